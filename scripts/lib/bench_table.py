"""Prints the table of scripts/bench from the programs' JSON results."""
import json
import os
import re
import sys

GOAL = re.compile(r"goal: ratio (>=|<=) ([0-9.eE+-]+) \((.*)\) (met|NOT MET)")


def figure(value):
    if value is None:
        return "-"
    if abs(value) >= 100:
        return f"{value:,.0f}"
    return f"{value:.3g}"


def rows(folder, name_filter):
    for file in sorted(os.listdir(folder)):
        if not file.endswith(".json") or name_filter not in file:
            continue
        program = file[len("bench_"):-len(".json")]
        try:
            with open(os.path.join(folder, file)) as f:
                data = json.load(f)
        except (OSError, ValueError) as e:
            yield (program, "-", "-", "-", f"no result ({e.__class__.__name__})", "-")
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "mean":
                continue
            name = f"{program}/{b['name'].removeprefix('BM_')}"
            if b.get("error_occurred"):
                yield (name, "-", "-", "-", b.get("error_message", "error"), "no")
                continue
            goal = GOAL.search(b.get("label", ""))
            if "ratio" in b and goal:
                yield (name, figure(b.get("project")), figure(b.get("baseline")), f"{b['ratio']:.2f}",
                       f"{goal.group(1)} {goal.group(2)} ({goal.group(3)})",
                       "yes" if goal.group(4) == "met" else "NO")
            else:
                time = f"{b.get('real_time', 0):.3g} {b.get('time_unit', '')}/it"
                label = b.get("label", "")
                yield (name, time, "-", "-", label or "no baseline", "-")


def main():
    folder, name_filter = sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else ""
    table = [("benchmark", "project", "baseline", "ratio", "goal", "met")] + list(rows(folder, name_filter))
    widths = [max(len(r[i]) for r in table) for i in range(6)]
    for i, r in enumerate(table):
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
        if i == 0:
            print("  ".join("-" * w for w in widths))


main()
