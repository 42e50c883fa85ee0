# Runs every test suite of the build once more, in two halves (gtest's
# shards), each half a single process with its tests in shuffled order, the
# halves side by side: a test that leans on what an earlier test of the same
# process left behind (a locale, a process-wide value, a service pointing at
# a window gone) fails here while it passes alone under ctest. Halves keep
# the slowest suite (the on-screen tests, which wait on typed keys) from
# setting the pace alone. The order comes from the seed printed, and
# CRV_SHUFFLE_SEED=<n> repeats another one (the halves split the suite by
# its tests' places, the same for every seed). Ends with the line
# "N passed, N failed" over all the suites (a test that crashed its process
# counts as failed, and so does a half still running after 15 minutes, a
# test waiting on a window nobody answers); returns non-zero when any failed.

# How many tests, or halves of suites, run side by side.
test_jobs() { echo $(($(nproc) * 2)); }

run_shuffled_suites() {
  local seed="${CRV_SHUFFLE_SEED:-1}" started=$SECONDS
  local logs="$BUILD_DIR/shuffled"
  rm -rf "$logs"
  mkdir -p "$logs"
  echo "Each half of each suite as one shuffled process, seed $seed (logs in $logs)"
  # The suites are the test programs ctest knows in this build: a program
  # left in the build folder by another branch's tree is no suite of ours.
  # Each is run as two lines, "program half", the halves numbered 1 and 2.
  ctest --test-dir "$BUILD_DIR" -N -V |
    sed -n 's/^[0-9]*: Test command: \([^ ]*\).*/\1/p' |
    grep '/test_[^/]*$' | sort -u | awk '{ print $0 " 1"; print $0 " 2" }' |
    xargs -P "$(test_jobs)" -L 1 bash -c \
      'name=$(basename "$3").$4; GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$(($4 - 1)) timeout -k 10 900 "$3" --gtest_shuffle --gtest_random_seed="$1" > "$2/$name.log" 2>&1; echo $? > "$2/$name.rc"' \
      _ "$seed" "$logs"

  local passed=0 failed=0 log name run ok skipped bad rc
  for log in "$logs"/*.log; do
    name="$(basename "$log" .log)"
    run=$(grep -c '^\[ RUN      \]' "$log" || true)
    ok=$(grep -cE '^\[       OK \] .* \([0-9]+ ms\)$' "$log" || true)
    skipped=$(grep -cE '^\[  SKIPPED \] .* \([0-9]+ ms\)$' "$log" || true)
    bad=$((run - ok - skipped))
    rc="$(cat "$logs/$name.rc" 2>/dev/null || echo 1)"
    if [ "$bad" -eq 0 ] && [ "$rc" -ne 0 ]; then
      echo "$name: ended with code $rc after its tests"
      bad=1
    fi
    if [ "$bad" -gt 0 ]; then
      echo "$name: $bad failed in the shuffled run (see $log):"
      grep -E '^\[  FAILED  \] .* \([0-9]+ ms\)$' "$log" | sed 's/^/  /' || true
      [ "$rc" -gt 128 ] && echo "  the process ended on signal $((rc - 128)) during: $(grep '^\[ RUN      \]' "$log" | tail -1)"
    fi
    passed=$((passed + ok))
    failed=$((failed + bad))
  done
  echo "the shuffled runs took $((SECONDS - started)) s"
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
