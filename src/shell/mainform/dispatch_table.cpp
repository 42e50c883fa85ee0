/*
 * Holds the fixed list that tells how each numbered procedure of the main window is opened, and
 * looks entries up by number. The table is constant, so the references and pointers given out stay
 * valid while the program runs.
 */
#include "shell/mainform/dispatch_table.h"

namespace crv {

namespace {

constexpr auto W = DispatchKind::Window;
constexpr auto D = DispatchKind::Dialog;

// Numbers are unique, as the search stops at its first match. Rows that share a kind and text can
// differ in the fourth value alone, as 652 and 653 do with 1 and 2. The fifth value is given just
// for 671; the other rows take the member's default.
const std::vector<ProcedureDispatch> kTable = {
    {202, W, "", 0},
    {203, W, "", 0},
    {204, W, "", 0},
    {205, W, "", 0},
    {206, W, "", 0},
    {208, W, "", 0},
    {209, DispatchKind::CompanyRegistry, "", 0},
    {211, W, "", 0},
    {252, W, "", 0},
    {253, W, "PARACON", 0},
    {254, W, "", 0},
    {255, W, "CORDEF", 0},
    {256, W, "WIZPAGCF", 0},
    {257, W, "WIZPAGCF", 0},
    {258, W, "", 0},
    {259, W, "", 0},
    {260, W, "", 0},
    {265, W, "", 0},
    {266, W, "", 0},
    {267, W, "", 0},
    {268, W, "", 0},
    {269, W, "", 0},
    {270, W, "", 0},
    {271, W, "", 0},
    {272, W, "", 0},
    {273, W, "", 0},
    {302, W, "", 0},
    {303, W, "", 0},
    {304, W, "", 0},
    {305, W, "", 0},
    {306, W, "", 0},
    {307, W, "", 0},
    {308, W, "", 0},
    {309, W, "", 0},
    {311, D, "", 0},
    {352, W, "", 0},
    {353, W, "", 0},
    {354, D, "FATTDES", 0},
    {355, W, "", 2},
    {356, W, "", 1},
    {357, W, "", 3},
    {402, W, "", 0},
    {403, W, "", 0},
    {404, D, "FATTDES", 0},
    {405, W, "", 0},
    {406, W, "", 1},
    {407, W, "", 2},
    {408, W, "", 0},
    {454, W, "", 0},
    {503, W, "", 0},
    {504, W, "PROSPAMM", 0},
    {505, W, "", 0},
    {602, W, "", 0},
    {603, W, "", 0},
    {604, W, "", 0},
    {605, W, "", 0},
    {606, W, "", 0},
    {607, W, "", 0},
    {608, W, "", 0},
    {609, W, "", 0},
    {613, W, "", 0},
    {614, D, "AUTOSTP", 0},
    {652, W, "OPENCLOSE", 1},
    {653, W, "OPENCLOSE", 2},
    {654, W, "UTICONT", 0},
    {655, W, "UTICONT", 0},
    {656, W, "SAVEFISC", 0},
    {657, W, "UTICONT", 0},
    {658, W, "UTICONT", 0},
    {659, W, "UTICONT", 0},
    {660, W, "OPENCLOSE", 0},
    {662, W, "OPENCLOSE", 0},
    {667, W, "GENSTO", 0},
    {668, DispatchKind::HistoryYear, "", 0},
    {669, W, "NEWANNO", 0},
    {671, D, "MULTIDITTA", 0, true},
    {702, W, "TRASFCONT", 1},
    {703, W, "TRASFCONT", 1},
    {704, W, "TRASFCONT", 0},
    {705, W, "TRASFCONT", 0},
    {706, D, "TRASFCONT", 0},
    {707, D, "TRASFCONT", 0},
};

}  // namespace

const std::vector<ProcedureDispatch>& DispatchTable() { return kTable; }

const ProcedureDispatch* FindDispatch(int n) {
  // A plain scan that does not rely on the rows being sorted. A number without a row, such as 210,
  // gives nullptr, which callers must test before use.
  for (const auto& entry : kTable)
    if (entry.number == n) return &entry;
  return nullptr;
}

// Both ranges include their ends: 16 and 51 are commands, 17 and 50 are not. They lie below 202,
// the table's lowest number, so no number is both a command and a table entry.
bool IsToolbarCommand(int n) { return (n >= 1 && n <= 16) || (n >= 51 && n <= 60); }

}  // namespace crv
