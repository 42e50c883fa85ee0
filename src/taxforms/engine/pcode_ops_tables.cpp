#include <QFile>

#include <cmath>

#include "common/rounding.h"
#include "taxforms/engine/number_text.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/engine/reclass_balances.h"

// Form-program opcodes that reach the quadro's data beyond its record: the
// values handed over to other quadri, the record-table commands on the
// data sections and the balances file of the reclassification.

namespace crv {
namespace {

// ---- Exports

// Appends an export entry of the instruction; false (said) when the list
// is full.
bool AppendExport(TPCodeRun& run) {
  QList<TExportEntry>& exports = run.machine.exports;
  if (exports.size() >= TPCodeMachine::kExportEntries) {
    run.quadro.ShowMessage(QStringLiteral("Code export overflow ..."));
    return false;
  }
  TExportEntry entry;
  entry.quadro = run.Text(1);
  entry.fieldOperand = QByteArray(TPCodeMachine::kOperandSize, '\0');
  if (run.n >= 3) {
    // The reference was compiled for the target quadro: kept as written.
    const PCodeOperand& target = run.ops[2];
    entry.fieldOperand.replace(0, std::min(target.length, TPCodeMachine::kOperandSize),
                               QByteArray(target.data, std::min(target.length, TPCodeMachine::kOperandSize)));
    const PCodeValue value = run.Value(3);
    entry.text = value.numeric ? GeneralNumberText(value.number) : value.text;
    entry.number = value.numeric ? value.number : ItalianNumber(value.text);
  }
  exports.append(entry);
  return true;
}

void ExpRep(TPCodeRun& run) { AppendExport(run); }

void ExpRepIdx(TPCodeRun& run) {
  if (AppendExport(run)) run.quadro.ShowMessage(QStringLiteral("function ExpRepIdx obsolete"));
}

// op 4 holds the value last exported: an unchanged value goes nowhere
// unless the force-export flag is on.
void AutoExpRep(TPCodeRun& run) {
  const PCodeValue last = run.Value(4);
  const bool unchanged = last.numeric ? last.number == run.Number(3) : last.text == run.Text(3);
  if (unchanged && !run.machine.forceExport) return;
  if (run.machine.exports.size() >= TPCodeMachine::kExportEntries) {
    run.quadro.ShowMessage(QStringLiteral("Code export overflow ..."));
    return;
  }
  run.Assign(4, run.Value(3));
  AppendExport(run);
}

// ---- Record tables

// The instruction's operands as the table commands read them: each value
// read when asked (a condition on the record being scanned), numbers also
// as text and texts also as numbers.
TTableOperands OperandsOf(TPCodeRun& run) {
  TTableOperands ops;
  ops.count = run.n;
  ops.value = [&run](int k) {
    const PCodeValue v = run.Value(k);
    if (v.numeric) return FieldValue{GeneralNumberText(v.number), v.number, kStorageDouble};
    return FieldValue{v.text, ItalianNumber(v.text), kStorageText};
  };
  ops.operand = [&run](int k) { return run.FieldBytes(k); };
  return ops;
}

bool Command(TPCodeRun& run, const QString& table, const char* command) {
  return run.quadro.RunTableCommand(table, QString::fromLatin1(command), OperandsOf(run));
}

template <const char* Word>
void TableRecordCommand(TPCodeRun& run) {
  const QString table = run.Text(1);
  run.quadro.SetLookupRecord(PCodeCut(run.Number(2)));
  if (run.n >= 3) {
    run.quadro.LookupCodeTable(table, run.Text(2), PCodeCut(run.Number(3)));
    if (run.n >= 4) run.AssignNumber(4, run.quadro.LookupRecord());
  }
  Command(run, table, Word);
}

constexpr char kGet[] = "GET", kPut[] = "PUT", kDel[] = "DEL", kNRec[] = "NREC", kLast[] = "LAST",
               kErase[] = "ERASE", kReset[] = "RESET", kLocate[] = "LOCATE", kInsert[] = "INSERT";

// op 1 := the last table number of the command on the table op 2.
template <const char* Word>
void TableNumberCommand(TPCodeRun& run) {
  const QString table = run.Text(2);
  if (!run.quadro.TableSlotNamed(table)) return;
  Command(run, table, Word);
  run.AssignNumber(1, run.machine.lastTableNumber);
}

template <const char* Word>
void TableCommand(TPCodeRun& run) {
  Command(run, run.Text(1), Word);
}

// CSUM over the table of op 2 ("/INC": added to op 1); thousands: the sum
// in thousands cut toward zero.
template <bool Thousands>
void TableSum(TPCodeRun& run) {
  QString table = run.Text(2);
  const bool incremental = table.endsWith(QLatin1String("/INC"));
  if (incremental) table.chop(4);
  if (!run.quadro.TableSlotNamed(table)) return;
  Command(run, table, "CSUM");
  double amount = run.machine.lastTableNumber;
  if (Thousands) amount = std::trunc(amount / 1000.0);
  if (run.n >= 5) amount = RoundAmount(PCodeCut(run.Number(5)), amount);
  if (incremental) amount = std::nearbyint((run.Number(1) + amount) * 10000.0) / 10000.0;
  run.AssignNumber(1, amount);
}

void TableCopyRec(TPCodeRun& run) { Command(run, run.Text(2), "COPYREC"); }

void SetRecTable(TPCodeRun& run) { run.quadro.SetTableRecord(PCodeCut(run.Number(1))); }

void TableSelect(TPCodeRun& run) {
  const int picked = run.quadro.SelectTableRecord(run.Text(2).trimmed(), PCodeRounded(run.Number(3)), run.Text(4),
                                                  run.n >= 5 ? run.Text(5) : QString());
  run.machine.resultFlag = picked != 0;
  run.AssignNumber(1, picked);
}

// ---- The balances file of the reclassification

void RicaInit(TPCodeRun& run) {
  // The folder comes from the engine configuration alone.
  const QString folder = run.quadro.ConfPCode() ? run.quadro.AnaDittaFolder() : QString();
  run.quadro.SetReclassPath(folder.isEmpty() ? QString() : folder + QLatin1Char('/') + run.Text(1) + QStringLiteral(".TXT"));
}

template <ReclassColumn Column>
void RicaSaldo(TPCodeRun& run) {
  const QString path = run.quadro.ReclassPath();
  if (path.isEmpty() || !QFile::exists(path)) {
    run.AssignNumber(1, 0);
    return;
  }
  double balance = 0;
  const Outcome read = ReadReclassBalance(path, ReclassSeparator(run.quadro.Environment().modelYear), run.Text(2), Column, &balance);
  if (!read) {
    run.quadro.ShowMessage(read.Message());
    return;
  }
  if (run.n == 3) balance = EuroModeRound(run.quadro, 0, balance * run.Number(3));
  run.AssignNumber(1, balance);
}

void RicaClose(TPCodeRun& run) { run.quadro.SetReclassPath(QString()); }

}  // namespace

void RegisterTableHandlers(PCodeDispatch& table) {
  table.Set(PCodeExpRep, &ExpRep);
  table.Set(PCodeExpRepIdx, &ExpRepIdx);
  table.Set(PCodeAutoExpRep, &AutoExpRep);
  table.Set(PCodeTableGet, &TableRecordCommand<kGet>);
  table.Set(PCodeTablePut, &TableRecordCommand<kPut>);
  table.Set(PCodeTableDel, &TableRecordCommand<kDel>);
  table.Set(PCodeTableNRec, &TableNumberCommand<kNRec>);
  table.Set(PCodeTableLast, &TableNumberCommand<kLast>);
  table.Set(PCodeTableLocate, &TableNumberCommand<kLocate>);
  table.Set(PCodeTableInsert, &TableNumberCommand<kInsert>);
  table.Set(PCodeTableErase, &TableCommand<kErase>);
  table.Set(PCodeTableReset, &TableCommand<kReset>);
  table.Set(PCodeTableCSum, &TableSum<false>);
  table.Set(PCodeTableTrunc, &TableSum<true>);
  table.Set(PCodeTableCopyRec, &TableCopyRec);
  table.Set(PCodeSetRecTable, &SetRecTable);
  table.Set(PCodeTableSelect, &TableSelect);
  table.Set(PCodeRicaInit, &RicaInit);
  table.Set(PCodeRicaSaldoFisc, &RicaSaldo<ReclassColumn::Fiscal>);
  table.Set(PCodeRicaSaldoIni, &RicaSaldo<ReclassColumn::Opening>);
  table.Set(PCodeRicaClose, &RicaClose);
}

}  // namespace crv
