/*
 * Carries out the opcodes that compute values and write them into fields. Handlers read operands
 * by position through the TPCodeRun and write through its assignments, or through Adjust when a
 * running total only moves by a difference. Replace and SplitCalc pass through AssignReplacing,
 * which heeds the trunc switch that TruncEnable and TruncDisable set in the machine. The machine
 * also holds the event's old and new values for Inc and Dec, and eventsEnabled, which decides how
 * much the clearing of blocks and rows may touch. Row opcodes treat consecutive field numbers as a
 * table of fixed width.
 */
#include <cmath>

#include "common/currency.h"
#include "common/rounding.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_numbers.h"
#include "taxforms/engine/pcode_obj.h"
#include "taxforms/engine/pcode_quadro.h"

// Form-program opcodes on field values: assignments, arithmetic, rounding,
// blocks of fields and rows of repeated fields.

namespace crv {
namespace {

// Marked as text, so a cleared field receives an empty text and not the number 0.
const PCodeValue kEmpty{QString(), 0, false};

PCodeValue Num(double v) { return {QString(), v, true}; }

// value × 10^d cut toward zero; a product that lands a hair below a whole
// number through binary fractions (0.29 × 100) counts as that number.
double CutToDecimals(double value, double d) {
  const double scale = std::pow(10.0, d);
  double x = value * scale;
  const double whole = std::nearbyint(x);
  // The tolerance is 1e-9 up to 1 and then grows with the value. A product that is not that close
  // to a whole number is cut: -2.57 to one decimal goes through -25.7 and -25 to -2.5.
  if (std::fabs(x - whole) < 1e-9 * std::max(1.0, std::fabs(x))) x = whole;
  return std::trunc(x) / scale;
}

// Replace's rule: with the trunc switch on, a whole-number amount field
// ("#" without decimals) receives thousandths cut to units.
void AssignReplacing(TPCodeRun& run, const TFieldAddress& target, PCodeValue value) {
  // Comes before FieldRecord because SplitCalc computes its target, which may fall outside the
  // quadro's fields.
  if (!run.ValidField(target)) return;
  const TFieldRecord& f = run.quadro.FieldRecord(target.field);
  if (run.machine.truncSwitch && f.TypeChar() == QLatin1Char('#') && f.Decimals() == 0) {
    const double number = value.numeric ? value.number : ItalianNumber(value.text);
    // 12900 becomes 12.9 and is stored as 12. A text is read as an Italian number first, so it is
    // cut in the same way.
    value = Num(CutToDecimals(number / 1000.0, 0));
  }
  run.AssignAt(target, value);
}

void Adjust(TPCodeRun& run, const TFieldAddress& target, double added, double removed) {
  if (run.ValidField(target)) run.quadro.AdjustFieldNumber(target.Encode(), added, removed);
}

void Reset(TPCodeRun& run) {
  for (int k = 1; k <= run.n; ++k) run.Assign(k, QString(), 0);
}

void Replace(TPCodeRun& run) {
  const int kind = run.Kind(1);
  // Kind 15 is a text property and 16 a numeric one. With any other kind op 1 must be a field, or
  // nothing happens.
  if (kind == 15 || kind == 16) {
    // An object property of the host.
    TPCodeObj* host = run.quadro.PCodeObj();
    if (!host) return;
    const QString spec = run.RawText(1);
    const qsizetype arrow = spec.indexOf(QStringLiteral("->"));
    // "obj->prop" gives OBJ and PROP; without an arrow the whole text is the object and the
    // property stays empty.
    const QString object = (arrow < 0 ? spec : spec.left(arrow)).toUpper();
    const QString property = arrow < 0 ? QString() : spec.mid(arrow + 2).toUpper();
    bool error = false;
    if (kind == 15) host->SetValStr(run.quadro, object, property, run.Text(2), error);
    else host->SetValNum(run.quadro, object, property, Currency::FromDouble(run.Number(2)), error);
    // Only the property branch reports in resultFlag; a plain field assignment leaves the flag
    // alone.
    run.machine.resultFlag = !error;
    return;
  }
  if (run.IsField(1)) AssignReplacing(run, run.Field(1), run.Value(2));
}

void SplitCalc(TPCodeRun& run) {
  if (!run.IsField(1)) return;
  const TFieldAddress field = run.Field(1);
  const int k = ProgramInt(run.Number(2));
  TFieldAddress target;
  // Below storage 11 the offset counts field numbers, so field 40 with offset 2 means field 42.
  // From 11 on the field stays the same and its position moves, from 5 to 7 for the same offset.
  if (field.storage < 11) {
    target = run.FieldOfNumber(field.field + k);
  } else {
    target = field;
    target.position += k;
  }
  AssignReplacing(run, target, run.Value(3));
}

// Op 2 is the old contribution to a total and op 3 the new one: 20 and 50 add 50 and remove 20, a
// net 30 more. AutoDec swaps the two, for a net 30 less.
void AutoInc(TPCodeRun& run) {
  if (run.IsField(1)) Adjust(run, run.Field(1), run.Number(3), run.Number(2));
}
void AutoDec(TPCodeRun& run) {
  if (run.IsField(1)) Adjust(run, run.Field(1), run.Number(2), run.Number(3));
}
// The same exchange with the running event's values, so a total follows the field being changed
// without being summed again.
void Inc(TPCodeRun& run) {
  if (run.IsField(1)) Adjust(run, run.Field(1), run.machine.eventNewValue, run.machine.eventOldValue);
}
void Dec(TPCodeRun& run) {
  if (run.IsField(1)) Adjust(run, run.Field(1), run.machine.eventOldValue, run.machine.eventNewValue);
}

void Arr(TPCodeRun& run) {
  const int d = ProgramInt(run.Number(3));
  run.AssignNumber(1, EuroModeRound(run.quadro, d, run.Number(2)));
}
// Rounds half up whatever the quadro, whereas Arr lets EuroModeRound consult it.
void ArrEuro(TPCodeRun& run) {
  const int d = ProgramInt(run.Number(3));
  run.AssignNumber(1, RoundHalfUp(d, run.Number(2)));
}
void ArrIva(TPCodeRun& run) { run.AssignNumber(1, EuroModeRound(run.quadro, 0, run.Number(2))); }
void CalcIva(TPCodeRun& run) {
  // Op 3 is a percentage: 1000 at 20 gives 200 before the rounding.
  run.AssignNumber(1, EuroModeRound(run.quadro, 0, run.Number(2) * run.Number(3) / 100.0));
}

void SgRep(TPCodeRun& run) {
  // Read before either target is written, so op 3 may be one of them. A value of 5 gives 5 and 0,
  // and -5 gives 0 and 5.
  const double v = run.Number(3);
  run.AssignNumber(1, v >= 0 ? v : 0);
  run.AssignNumber(2, v >= 0 ? 0 : -v);
}

template <bool Smallest>
void MinMax(TPCodeRun& run) {
  // The winner is kept as a whole value beside its number, so a text operand is assigned as text.
  // Comparisons are strict: among equals the first stays.
  PCodeValue best = run.Value(2);
  double bestNumber = run.Number(2);
  for (int k = 3; k <= run.n; ++k) {
    const double v = run.Number(k);
    if (Smallest ? v < bestNumber : v > bestNumber) {
      bestNumber = v;
      best = run.Value(k);
    }
  }
  run.Assign(1, best);
}

// Takes the first operand after the target whose number is not 0: of 0, 7 and 9 it assigns 7. When
// all are 0 the target becomes 0.
void AutoRep(TPCodeRun& run) {
  for (int k = 2; k <= run.n; ++k) {
    if (run.Number(k) != 0) {
      run.Assign(1, run.Value(k));
      return;
    }
  }
  run.AssignNumber(1, 0);
}

// Has three forms. Without op 3 the value is cut to whole thousands, 12900 giving 12; with op 3 at
// 0 or more it is cut to that many decimals, 3.149 with 2 giving 3.14; a negative op 3 goes to
// RoundUpFrom06 with its sign turned.
void Trunc(TPCodeRun& run) {
  const double value = run.Number(2);
  if (run.n < 3) {
    run.AssignNumber(1, CutToDecimals(value / 1000.0, 0));
    return;
  }
  const double d = run.Number(3);
  if (d >= 0) run.AssignNumber(1, CutToDecimals(value, d));
  else run.AssignNumber(1, RoundUpFrom06(ProgramInt(-d), value));
}

void TruncEnable(TPCodeRun& run) { run.machine.truncSwitch = true; }
void TruncDisable(TPCodeRun& run) { run.machine.truncSwitch = false; }
void SetEuroColor(TPCodeRun& run) { run.quadro.SetEuroColor(); }
void SetLireColor(TPCodeRun& run) { run.quadro.SetLireColor(); }

void IdxCalc(TPCodeRun& run) {
  const int k = ProgramInt(run.Number(1));
  // Goes straight to AssignAt, so the trunc switch has no effect here, unlike in Replace.
  if (k >= 1) run.AssignAt(run.FieldOfNumber(k), run.Value(2));
}

void IdxGet(TPCodeRun& run) {
  if (!run.IsField(2)) return;
  const TFieldAddress f = run.Field(2);
  // Matches the split in SplitCalc: what is returned is the same number that an offset there would
  // move.
  run.AssignNumber(1, f.storage < 11 ? f.field : f.position);
}

void BlockSomma(TPCodeRun& run) {
  // Adds whole ten-thousandths so that binary fractions do not pile up: 0.1 and 0.2 add as 1000
  // and 2000 and give 0.3. Each field is rounded to four decimals before it is added.
  long double sum = 0;
  for (int f = run.FieldNumber(2); f >= 1 && f <= run.FieldNumber(3); ++f)
    sum += std::nearbyint(static_cast<long double>(run.ValueAt(run.FieldOfNumber(f)).number) * 10000.0L);
  run.AssignNumber(1, double(sum / 10000.0L));
}

void BlockIsEmpty(TPCodeRun& run) {
  bool empty = true;
  for (int f = run.FieldNumber(2); empty && f >= 1 && f <= run.FieldNumber(3); ++f) {
    const PCodeValue v = run.ValueAt(run.FieldOfNumber(f));
    empty = v.text.isEmpty() && v.number == 0;
  }
  // If takes any number but 0 as true, so -1 means empty. A range without fields counts as empty
  // too.
  run.AssignNumber(1, empty ? -1 : 0);
}

void ClearField(TPCodeRun& run, int field) { run.AssignAt(run.FieldOfNumber(field), kEmpty); }

void BlockReset(TPCodeRun& run) {
  // With events on, only fields of attribute 1 are cleared; with events off, the whole range.
  // ClearRow is looser: with events on it spares only attribute 2.
  for (int f = run.FieldNumber(1); f >= 1 && f <= run.FieldNumber(2); ++f)
    if (run.quadro.FieldRecord(f).Attributes() == 1 || !run.machine.eventsEnabled) ClearField(run, f);
}

void GetCol(TPCodeRun& run) {
  if (!run.IsField(2)) return;
  TFieldAddress f = run.Field(2);
  const int k = ProgramInt(run.Number(3));
  // Columns count from 1, so column 1 is the field's own position; with 10 stored bytes a column,
  // column 3 lies 20 further on.
  f.position += (k - 1) * StoredBytesOf(f.storageType, f.length);
  run.Assign(1, run.ValueAt(f));
}

void CalcRiga(TPCodeRun& run) {
  const int first = run.FieldNumber(1);
  if (first == 0) return;
  // Rows count from 1 and the width is the number of values given. With first field 10, row 3 and
  // four values, q is 2 and the fields filled are 18 to 21.
  const int q = ProgramInt(run.Number(2) - 1);
  const int width = run.n - 2;
  for (int j = 0; j < width; ++j) run.AssignAt(run.FieldOfNumber(first + q * width + j), run.Value(3 + j));
}

// Clears a row of a block, but not the fields kept while events are on.
void ClearRow(TPCodeRun& run, int start, int width) {
  for (int f = start; f < start + width; ++f)
    if (!(run.quadro.FieldRecord(f).Attributes() == 2 && run.machine.eventsEnabled)) ClearField(run, f);
}

// A key column's text: a number reads as its text, 0 as empty.
QString KeyText(const PCodeValue& v) {
  if (!v.numeric) return v.text;
  // Reading 0 as empty lets BlockScan treat a row with a numeric key of 0 as free.
  return v.number == 0 ? QString() : GeneralNumberText(v.number);
}

// Ops 2 to 4 give the table's first field, rows and width. GETRIG, PUTRIG and DELRIG take a row
// number in op 5, while ADD, INS, INC and DEL take a key there and look for it in the first
// column. Column values start at op 6.
void BlockScan(TPCodeRun& run) {
  const QString word = run.Text(1).trimmed().toUpper();
  const int first = run.FieldNumber(2);
  const int rows = ProgramInt(run.Number(3));
  const int width = ProgramInt(run.Number(4));
  run.machine.resultFlag = false;
  if (first == 0 || width <= 0) return;
  // With first field 20 and width 5, row 3 starts at field 30.
  auto rowStart = [&](int r) { return first + (r - 1) * width; };
  if (word == QLatin1String("GETRIG") || word == QLatin1String("PUTRIG") || word == QLatin1String("DELRIG")) {
    const int r = ProgramInt(run.Number(5));
    if (r < 1) return;
    const int start = rowStart(r);
    if (word == QLatin1String("DELRIG")) {
      ClearRow(run, start, width);
      run.machine.resultFlag = true;
      return;
    }
    for (int i = 1; i <= run.n - 5; ++i) {
      if (word == QLatin1String("GETRIG")) run.Assign(5 + i, run.ValueAt(run.FieldOfNumber(start + i - 1)));
      else run.AssignAt(run.FieldOfNumber(start + i - 1), run.Value(5 + i));
    }
    if (word == QLatin1String("PUTRIG")) run.machine.resultFlag = true;
    return;
  }
  const QString key = run.Text(5);
  // With the keys "A", empty and "B", INS of "B" finds row 3 and INS of "C" takes the free row 2.
  // The search must therefore go on past a free row, except for ADD, which wants only that.
  int firstFree = 0, found = 0;
  for (int r = 1; r <= rows; ++r) {
    const QString text = KeyText(run.ValueAt(run.FieldOfNumber(rowStart(r))));
    if (text.isEmpty() && firstFree == 0) {
      firstFree = r;
      if (word == QLatin1String("ADD")) break;
    }
    if (word != QLatin1String("ADD") && text == key) {
      found = r;
      break;
    }
  }
  // Stays 0 when the table is full and the key is not in it, or when INC has an empty key; nothing
  // is written then and resultFlag stays false.
  int target = 0;
  if (word == QLatin1String("ADD")) target = firstFree;
  else if (word == QLatin1String("INS")) target = found ? found : firstFree;
  else if (word == QLatin1String("INC")) target = key.isEmpty() ? 0 : found ? found : firstFree;
  else if (word == QLatin1String("DEL")) {
    if (found) {
      ClearRow(run, rowStart(found), width);
      run.machine.resultFlag = true;
    }
    return;
  } else {
    return;
  }
  if (target == 0) return;
  const int start = rowStart(target);
  run.AssignAt(run.FieldOfNumber(start), PCodeValue{key, 0, false});
  // Column c takes op c + 4, so column 2 comes from op 6; columns with no operand left keep their
  // content.
  for (int c = 2; c <= width && c + 4 <= run.n; ++c) {
    const PCodeValue v = run.Value(c + 4);
    const bool skip = !v.numeric && v.text == QLatin1String("@NULL");
    const TFieldAddress column = run.FieldOfNumber(start + c - 1);
    // INC accumulates in columns that are not text: 100 with an operand of 25 becomes 125. Its
    // text columns are replaced, as with INS.
    if (word == QLatin1String("INC") && column.storageType != kStorageText)
      Adjust(run, column, v.numeric ? v.number : ItalianNumber(v.text), 0);
    else if (!skip)
      run.AssignAt(column, v);
  }
  run.machine.resultFlag = true;
}

// Makes the listed fields exclude one another: when the event's text is "X", the others are
// cleared. lastSelection receives the operand position of the event's field, or stays 0 if the
// text differs or the field is not listed.
void AutoCheck(TPCodeRun& run) {
  const bool events = run.machine.eventsEnabled;
  // Events are off so that clearing the other fields does not set off events of their own; the
  // earlier state is put back at the end, not simply switched on.
  run.machine.eventsEnabled = false;
  run.machine.lastSelection = 0;
  const int eventField = run.quadro.RunningEventField();
  if (run.machine.eventCurrentText.trimmed() == QLatin1String("X")) {
    for (int k = 1; k <= run.n; ++k) {
      if (!run.IsField(k)) continue;
      if (run.FieldNumber(k) == eventField) run.machine.lastSelection = k;
      else run.Assign(k, QString(), 0);
    }
  }
  run.machine.eventsEnabled = events;
}

}  // namespace

void RegisterFieldHandlers(PCodeDispatch& table) {
  table.Set(PCodeReset, &Reset);
  table.Set(PCodeReplace, &Replace);
  // Calc is Replace under another opcode, trunc switch and host properties included.
  table.Set(PCodeCalc, &Replace);
  table.Set(PCodeSplitCalc, &SplitCalc);
  table.Set(PCodeAutoInc, &AutoInc);
  table.Set(PCodeAutoDec, &AutoDec);
  table.Set(PCodeInc, &Inc);
  table.Set(PCodeDec, &Dec);
  table.Set(PCodeArr, &Arr);
  table.Set(PCodeArrEuro, &ArrEuro);
  table.Set(PCodeArrIva, &ArrIva);
  table.Set(PCodeCalcIva, &CalcIva);
  table.Set(PCodeSgRep, &SgRep);
  table.Set(PCodeMin, &MinMax<true>);
  table.Set(PCodeMax, &MinMax<false>);
  table.Set(PCodeAutoRep, &AutoRep);
  table.Set(PCodeTrunc, &Trunc);
  table.Set(PCodeTruncEnable, &TruncEnable);
  table.Set(PCodeTruncDisable, &TruncDisable);
  table.Set(PCodeSetEuroColor, &SetEuroColor);
  table.Set(PcodeSetLireColor, &SetLireColor);
  table.Set(PCodeIDXCalc, &IdxCalc);
  table.Set(PCodeIDXGet, &IdxGet);
  table.Set(PCodeBlockSomma, &BlockSomma);
  table.Set(PCodeBlockIsEmpty, &BlockIsEmpty);
  table.Set(PCodeBlockReset, &BlockReset);
  table.Set(PCodeGetCol, &GetCol);
  table.Set(PCodeCalcRiga, &CalcRiga);
  table.Set(PCodeBlockScan, &BlockScan);
  table.Set(PCodeAutoCheck, &AutoCheck);
}

}  // namespace crv
