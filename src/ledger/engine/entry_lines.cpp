/*
 * Builds, copies and totals the debit and credit lines of an entry, held either in a dataset or in
 * a plain TEntryLines list. The list path appends without reading the database;
 * KeepDescribedEntryLines then looks up the descriptions and drops lines that have none, and
 * CopyEntryLines puts the lines it is given into a dataset. The dataset path does the lookup in
 * AppendEntryLine itself. Amounts go through RoundCompanyAmount when appended and when summed.
 */
#include "ledger/engine/entry_lines.h"

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/read_only_field.h"
#include "data/prepared_statements.h"

namespace crv {

// A negative amount fills a line too; only zero on both sides leaves it empty.
bool IsEntryLineFilled(const TEntryLine& line) {
  return !line.KEYCONTO.trimmed().isEmpty() && (!line.DARE.IsZero() || !line.AVERE.IsZero());
}

bool IsEntryLineFilled(TDataSet& lines) {
  try {
    TField* key = lines.FindField(QStringLiteral("KEYCONTO"));
    TField* debit = lines.FindField(QStringLiteral("DARE"));
    TField* credit = lines.FindField(QStringLiteral("AVERE"));
    // A missing KEYCONTO column reads as an unfilled line, while a missing amount column just does
    // not count.
    if (!key || key->AsString().trimmed().isEmpty()) return false;
    return (debit && !debit->AsCurrency().IsZero()) || (credit && !credit->AsCurrency().IsZero());
  } catch (const std::exception&) {
    return false;
  }
}

void WriteShownReadOnly(TField& field, const QVariant& value) {
  WriteReadOnlyField(field, [&] { field.SetValue(value); });
}

void CopyLineRows(TDataSet& from, TCustomMemDataSet& into) {
  // The source goes back to the row it stood on, although the loop walks it to the end.
  DisabledControls quietFrom(from, DisabledControls::RestorePosition);
  DisabledControls quiet(into);
  into.EmptyTable();
  // Columns are paired by name once, before the loop; an auto-increment target is left out, so it
  // is not given the source's number.
  std::vector<std::pair<TField*, TField*>> matched;
  for (int c = 0; c < from.FieldCount(); ++c)
    if (TField* to = into.FindField(from.Fields(c)->FieldName()); to && to->DataType() != ftAutoInc)
      matched.emplace_back(from.Fields(c), to);
  for (from.First(); !from.Eof(); from.Next()) {
    into.Append();
    for (const auto& [source, target] : matched) WriteShownReadOnly(*target, source->Value());
    into.Post();
  }
  into.First();
}

qint64 DocumentOfHeader(TDataSet& header) {
  if (!header.Active() || header.IsEmpty()) return 0;
  TField* id = header.FindField(QStringLiteral("IDDOC"));
  return id ? id->AsLargeInt() : 0;
}

Currency RoundCompanyAmount(const CompanyContext& company, Currency amount) {
  return RoundAmount(company.Decimals().amount, amount, company.Decimals().accountsInEuro);
}

AccountDescription ReadAccountDescription(CompanyContext& company, const QString& key) {
  AccountDescription result;
  if (key.isEmpty()) return result;
  Prepared read(company.Connection(), QStringLiteral("SELECT DES, TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?"));
  // A failed query and an unknown account give the same result: found false and an empty
  // description.
  if (!read.Query({key}) || !read.Row()) return result;
  result.found = true;
  result.description = read.Text(0);
  result.kind = int(read.Int(1));
  return result;
}

bool AppendEntryLine(CompanyContext& company, TDataSet& lines, const QString& account,
                     const QString& side, const QString& unit, const QString& note, Currency amount,
                     qint64 document) {
  if (amount.IsZero() || account.isEmpty()) return false;
  const AccountDescription described = ReadAccountDescription(company, account);
  if (described.description.isEmpty()) return false;
  const Currency rounded = RoundCompanyAmount(company, amount);
  try {
    lines.Append();
    lines.FieldByName(QStringLiteral("KEYCONTO"))->SetAsString(account);
    WriteShownReadOnly(*lines.FieldByName(QStringLiteral("DESCONTO")), described.description);
    TField* debit = lines.FieldByName(QStringLiteral("DARE"));
    TField* credit = lines.FieldByName(QStringLiteral("AVERE"));
    // A negative amount changes side instead of sign: -12.50 on "D" gives DARE 0 and AVERE 12.50.
    // A side other than "D" or "A" leaves both amounts unset.
    const bool positive = rounded > Currency();
    if (side == QLatin1String("D")) {
      debit->SetAsCurrency(positive ? rounded : Currency());
      credit->SetAsCurrency(positive ? Currency() : -rounded);
    } else if (side == QLatin1String("A")) {
      credit->SetAsCurrency(positive ? rounded : Currency());
      debit->SetAsCurrency(positive ? Currency() : -rounded);
    }
    if (TField* f = lines.FindField(QStringLiteral("NOTE"))) f->SetAsString(note);
    if (TField* f = lines.FindField(QStringLiteral("UNIPRO"))) f->SetAsString(unit);
    if (TField* f = lines.FindField(QStringLiteral("IDDOCRIF")); f && document != 0) f->SetValue(document);
    lines.Post();
  } catch (const std::exception&) {
    try {
      // A half-written record is cancelled so that the set is not left in insert state; a failure
      // of the cancel itself is swallowed, and the caller sees only false.
      if (lines.State() == dsInsert || lines.State() == dsEdit) lines.Cancel();
    } catch (const std::exception&) {
    }
    return false;
  }
  return true;
}

namespace {
// The widths of the entry-line set's text columns.
constexpr int kAccountWidth = 8, kDescriptionWidth = 30, kNoteWidth = 20, kUnitWidth = 2;
}  // namespace

bool AppendEntryLine(const CompanyContext& company, TEntryLines& lines, const QString& account,
                     const QString& side, const QString& unit, const QString& note, Currency amount,
                     qint64 document) {
  if (amount.IsZero() || account.isEmpty()) return false;
  // A text that is too long refuses the line rather than being cut. The account's description is
  // not looked up here, so an unknown account passes until KeepDescribedEntryLines.
  if (account.size() > kAccountWidth || note.size() > kNoteWidth || unit.size() > kUnitWidth) return false;
  const Currency rounded = RoundCompanyAmount(company, amount);
  TEntryLine line;
  line.KEYCONTO = account;
  line.NOTE = note;
  line.UNIPRO = unit;
  line.IDDOCRIF = document;
  const bool positive = rounded > Currency();
  const Currency onSide = positive ? rounded : Currency();
  const Currency onOther = positive ? Currency() : -rounded;
  if (side == QLatin1String("D")) {
    line.DARE = onSide;
    line.AVERE = onOther;
  } else if (side == QLatin1String("A")) {
    line.AVERE = onSide;
    line.DARE = onOther;
  }
  lines.push_back(std::move(line));
  return true;
}

QStringList KeepDescribedEntryLines(CompanyContext& company, TEntryLines& lines) {
  TEntryLines kept;
  kept.reserve(lines.size());
  QStringList dropped;
  for (TEntryLine& l : lines) {
    const AccountDescription described = ReadAccountDescription(company, l.KEYCONTO);
    // A description over 30 characters drops the line just as a missing one does; the account is
    // returned once per line dropped, so it can repeat.
    if (described.description.isEmpty() || described.description.size() > kDescriptionWidth) {
      dropped << l.KEYCONTO;
      continue;
    }
    l.DESCONTO = described.description;
    kept.push_back(std::move(l));
  }
  lines = std::move(kept);
  return dropped;
}

void CopyEntryLines(const TEntryLines& lines, TDataSet& set) {
  DisabledControls quiet(set);  // the grid hears once, when the lines are in
  if (!set.Active()) set.Open();
  // A memory set is emptied in one call; another kind has to be deleted row by row.
  if (auto* memory = dynamic_cast<TCustomMemDataSet*>(&set))
    memory->EmptyTable();
  else
    while (!set.IsEmpty()) set.Delete();
  // KEYCONTO, DARE and AVERE are used without a check, so the set must have them; the columns got
  // by FindField may be absent.
  TField* key = set.FieldByName(QStringLiteral("KEYCONTO"));
  TField* description = set.FindField(QStringLiteral("DESCONTO"));
  TField* debit = set.FieldByName(QStringLiteral("DARE"));
  TField* credit = set.FieldByName(QStringLiteral("AVERE"));
  TField* note = set.FindField(QStringLiteral("NOTE"));
  TField* unit = set.FindField(QStringLiteral("UNIPRO"));
  TField* centre = set.FindField(QStringLiteral("CODCENTRO"));
  TField* document = set.FindField(QStringLiteral("IDDOCRIF"));
  for (const TEntryLine& l : lines) {
    set.Append();
    key->SetAsString(l.KEYCONTO);
    if (description) WriteShownReadOnly(*description, l.DESCONTO);
    debit->SetAsCurrency(l.DARE);
    credit->SetAsCurrency(l.AVERE);
    if (note) note->SetAsString(l.NOTE);
    if (unit) unit->SetAsString(l.UNIPRO);
    if (centre && !l.CODCENTRO.isEmpty()) centre->SetAsString(l.CODCENTRO);
    if (document && l.IDDOCRIF != 0) document->SetValue(l.IDDOCRIF);
    set.Post();
  }
  set.First();
}

EntryLineTotals SumEntryLines(const CompanyContext& company, TDataSet& lines) {
  EntryLineTotals totals;
  // Index -1 marks a missing column, whose total then stays zero.
  const int debit = lines.FindField(QStringLiteral("DARE")) ? lines.FindField(QStringLiteral("DARE"))->Index() : -1;
  const int credit =
      lines.FindField(QStringLiteral("AVERE")) ? lines.FindField(QStringLiteral("AVERE"))->Index() : -1;
  TRecordBuffer row;
  try {
    const int count = lines.RecordCount();
    for (int n = 1; n <= count; ++n) {
      // An unreadable row or an exception ends the sum early, and the totals of the rows read so
      // far are still returned.
      if (!lines.ReadRecord(n, row)) break;
      if (debit >= 0) totals.debit += Currency::FromDouble(row[debit].toDouble());
      if (credit >= 0) totals.credit += Currency::FromDouble(row[credit].toDouble());
    }
  } catch (const std::exception&) {
  }
  // Rounding comes after the sum: at two decimals, three rows of 0.004 make 0.012 and give 0.01,
  // where rounding each row first would give 0.
  totals.debit = RoundCompanyAmount(company, totals.debit);
  totals.credit = RoundCompanyAmount(company, totals.credit);
  return totals;
}

}  // namespace crv
