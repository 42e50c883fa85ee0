/*
 * Stores the initial or final statement of a year and keeps its journal entry in step with its
 * lines. EnsureStatement creates the PROSEM header, LoadStatementLines and
 * AddAutomaticStatementLines fill a dataset laid out by DefineStatementLines, and WriteStatement
 * replaces both the stored lines and the entry from that dataset. The year and the month derived
 * from the kind are the key shared by the header and line queries. The entry's id travels through
 * the callers: it comes out of WriteStatement and must be given back to the next save or to
 * DeleteStatementParts.
 */
#include "yearend/engine/costs_revenues_statement.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/currency.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/data_corvela.h"
#include "entry/engine/document_removal.h"
#include "ledger/engine/year_end_lines.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

Outcome Failure(const Prepared& p) { return Outcome::Failure(p.Error()); }

// Each builder row with an account and a difference, as a statement line.
int AppendBuilderRows(TMemDataSet& built, TMemDataSet& lines) {
  // Works on the net of the two sides, so a row with DARE 0 and AVERE 120 becomes a line with
  // RICAVI 120. Rows without an account, or with equal sides, are skipped and not counted.
  int added = 0;
  for (built.First(); !built.Eof(); built.Next()) {
    const QString account = built.FieldByName(F("KEYCONTO"))->AsString().trimmed();
    const Currency d = built.FieldByName(F("DARE"))->AsCurrency() - built.FieldByName(F("AVERE"))->AsCurrency();
    if (account.isEmpty() || d.Raw() == 0) continue;
    lines.Append();
    lines.FieldByName(F("KEYCONTO"))->SetAsString(account);
    if (d.Raw() > 0)
      lines.FieldByName(F("COSTI"))->SetAsCurrency(d);
    else
      lines.FieldByName(F("RICAVI"))->SetAsCurrency(Currency() - d);
    lines.Post();
    ++added;
  }
  return added;
}

}  // namespace

// Any kind other than kInitialStatement is taken as final, here and in the title, the date and the
// balance account.
QString StatementMonth(int kind) { return kind == kInitialStatement ? F("01") : F("12"); }

QString StatementDefaultTitle(int kind, int year) {
  return (kind == kInitialStatement ? QStringLiteral("ANNOTAZ. INIZ. COSTI/RIC. RILEV. AI FINI DEI REDDITI ANN0 ")
                                    : QStringLiteral("ANNOTAZ. FINALI COSTI/RIC. RILEV. AI FINI DEI REDDITI ANN0 ")) +
         QString::number(year);
}

QDate StatementEntryDate(const CompanyContext& company, int kind) {
  return kind == kInitialStatement ? company.YearStart() : company.YearEnd();
}

// A failed query also answers false, so false means that no row was seen.
bool StatementExists(CompanyContext& company, int year, int kind) {
  Prepared find(company.Connection(), QStringLiteral("SELECT 1 FROM PROSEM WHERE ANNO = ? AND MESE = ?"));
  return find.Query({QString::number(year), StatementMonth(kind)}) && find.Row();
}

// May be called again for the same year and kind: an existing header is left untouched, title
// included.
Outcome EnsureStatement(CompanyContext& company, int year, int kind, bool* created) {
  if (created) *created = false;
  if (StatementExists(company, year, kind)) return Outcome::Success();
  const QDateTime now = company.Now();
  const QString op = company.OperatorCode();
  Prepared insert(company.Connection(),
                  QStringLiteral("INSERT INTO PROSEM (ANNO, MESE, DES, IDDOC, NEWOP, NEWDATA, VAROP, VARDAT, "
                                 "FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, ?, 0, ?, ?, ?, ?, 1, 0, '')"));
  if (!insert.Execute({QString::number(year), StatementMonth(kind), StatementDefaultTitle(kind, year), op, now, op,
                       now}))
    return Failure(insert);
  // Set only once the insert has succeeded, so a failure reports false.
  if (created) *created = true;
  return Outcome::Success();
}

void DefineStatementLines(TMemDataSet& lines) {
  // The dataset is closed and its definitions cleared first, so calling this again on a used
  // dataset does not add the fields twice. Lines it held must be loaded again.
  if (lines.Active()) lines.Close();
  TFieldDefs& d = lines.FieldDefs();
  d.Clear();
  d.Add(F("KEYCONTO"), ftString, 8);
  d.Add(F("DESCONTO"), ftString, 30);
  d.Add(F("COSTI"), ftCurrency);
  d.Add(F("RICAVI"), ftCurrency);
  d.Add(F("ANNOTAZIONI"), ftString, 40);
  d.Add(F("TIPORIG"), ftInteger);
  lines.Open();
}

// Replaces what the dataset holds. The left join keeps a line whose account has no description,
// with DESCONTO empty. TIPORIG is not stored, so it is not filled here.
Outcome LoadStatementLines(CompanyContext& company, int year, int kind, TMemDataSet& lines) {
  lines.EmptyTable();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT r.KEYCONTO, d.DES, r.COSTI, r.RICAVI, r.ANNOTAZIONI FROM PROSEMRIG r "
                               "LEFT JOIN DESCONTI d ON d.KEYCONTO = r.KEYCONTO WHERE r.ANNO = ? AND r.MESE = ? "
                               "ORDER BY r.IDRIG"));
  if (!read.Query({QString::number(year), StatementMonth(kind)})) return Failure(read);
  for (; read.Row(); read.Next()) {
    lines.Append();
    lines.FieldByName(F("KEYCONTO"))->SetAsString(read.Text(0));
    // Cut to the width DefineStatementLines gives the field.
    lines.FieldByName(F("DESCONTO"))->SetAsString(read.Text(1).left(30));
    lines.FieldByName(F("COSTI"))->SetAsCurrency(Currency::FromDouble(read.Double(2)));
    lines.FieldByName(F("RICAVI"))->SetAsCurrency(Currency::FromDouble(read.Double(3)));
    lines.FieldByName(F("ANNOTAZIONI"))->SetAsString(read.Text(4));
    lines.Post();
  }
  lines.First();
  // The loop also ends when reading breaks off, so the error is checked before the lines count as
  // complete.
  return read.Error().isEmpty() ? Outcome::Success() : Failure(read);
}

// The lines are read from the dataset and the rows rebuilt from nothing, so what is missing from
// the dataset is gone after the save. The PROSEM row is not written here: the caller gets the new
// id through *entry.
Outcome WriteStatement(CompanyContext& company, int year, int kind, const QString& title, qint64 previousEntry,
                       TMemDataSet& lines, qint64* entry) {
  *entry = 0;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (previousEntry > 0) {
    // Another operator changing the entry keeps it.
    DocumentEdit edit(company, previousEntry, BookContent::None);
    if (Outcome r = DeleteJournalEntry(company, edit); !r) return r;
  }
  const QString y = QString::number(year), month = StatementMonth(kind);
  {
    // Erasing the old rows lets IDRIG restart from 1 in dataset order, which is the order
    // LoadStatementLines reads back.
    Prepared erase(company.Connection(), QStringLiteral("DELETE FROM PROSEMRIG WHERE ANNO = ? AND MESE = ?"));
    if (!erase.Execute({y, month})) return Failure(erase);
  }
  const TRecParacon& paracon = company.Paracon();
  AutoEntry posting = BeginAutoEntry(title, QStringLiteral("*"), 0, StatementEntryDate(company, kind));
  Currency debits, credits;
  int idrig = 0;
  for (lines.First(); !lines.Eof(); lines.Next()) {
    const QString account = lines.FieldByName(F("KEYCONTO"))->AsString().trimmed();
    const Currency costs = lines.FieldByName(F("COSTI"))->AsCurrency();
    const Currency revenues = lines.FieldByName(F("RICAVI"))->AsCurrency();
    Prepared write(company.Connection(),
                   QStringLiteral("INSERT INTO PROSEMRIG (ANNO, MESE, IDRIG, KEYCONTO, COSTI, RICAVI, ANNOTAZIONI) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    if (!write.Execute({y, month, ++idrig, account, costs.ToDouble(), revenues.ToDouble(),
                        lines.FieldByName(F("ANNOTAZIONI"))->AsString()}))
      return Failure(write);
    // The row keeps both columns while the entry takes only their difference: COSTI 100 and RICAVI
    // 30 are stored as they are and posted as a debit of 70. A line without an account, or with no
    // difference, is stored but not posted.
    const Currency d = costs - revenues;
    if (account.isEmpty() || d.Raw() == 0) continue;
    const bool debit = d.Raw() > 0;
    const Currency amount = debit ? d : Currency() - d;
    if (!AddAutoEntryLine(company, posting, account, debit ? F("D") : F("A"), QString(), amount))
      return Outcome::Failure(QStringLiteral("Conto ") + account + QStringLiteral(" inesistente: prospetto non salvato"));
    (debit ? debits : credits) += amount;
  }
  // With nothing to post no entry is made and *entry stays 0.
  if (debits.Raw() != 0 || credits.Raw() != 0) {
    const QString counter = kind == kInitialStatement ? paracon.PATRINI : paracon.PATREND;
    // The balance account takes the side that is short: debits of 500 and credits of 200 put 300
    // on it in credit.
    const bool more = debits.Raw() > credits.Raw();
    const Currency rest = more ? debits - credits : credits - debits;
    // Equal sides already balance, so the entry goes without a line on the balance account.
    if (rest.Raw() != 0 &&
        !AddAutoEntryLine(company, posting, counter, more ? F("A") : F("D"), QString(), rest))
      return Outcome::Failure(QStringLiteral("Conto ") + counter +
                              QStringLiteral(" inesistente: prospetto non salvato"));
    qint64 posted = 0;
    // An outcome of success without a valid id is also a failure, since the caller could not find
    // the entry again to replace it.
    if (Outcome r = PostAgreeingAutoEntry(company, posting, &posted); !r || posted <= 0)
      return FailureWithReason(QStringLiteral("Errore durante la registrazione del prospetto"), r);
    *entry = posted;
  }
  return tx.Commit();
}

// The entry goes first, so one that cannot be deleted stops the removal before the lines are
// touched. An entry of 0 means none was posted, and only the lines are erased.
Outcome DeleteStatementParts(CompanyContext& company, int year, int kind, qint64 entry) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (entry > 0) {
    DocumentEdit edit(company, entry, BookContent::None);
    if (Outcome r = DeleteJournalEntry(company, edit); !r) return r;
  }
  Prepared erase(company.Connection(), QStringLiteral("DELETE FROM PROSEMRIG WHERE ANNO = ? AND MESE = ?"));
  if (!erase.Execute({QString::number(year), StatementMonth(kind)})) return Failure(erase);
  return tx.Commit();
}

// Lines are appended to those already in the dataset, and calling it twice is not checked for
// duplicates. Nothing is stored until WriteStatement runs.
Outcome AddAutomaticStatementLines(CompanyContext& company, StatementAutoLines which, TMemDataSet& lines,
                                   int* added) {
  *added = 0;
  TMemDataSet built;
  DefineEntryLineSet(built);
  const int year = company.FiscalYear();
  // Copies one builder's rows into the statement before the next builder receives the same
  // dataset. If a later kind fails, the lines of the earlier kinds stay appended and counted in
  // *added.
  auto take = [&](const YearEndLines& made) {
    if (!made.outcome) return made.outcome;
    if (made.filled) *added += AppendBuilderRows(built, lines);
    return Outcome::Success();
  };
  switch (which) {
    case StatementAutoLines::AccrualOpenings:
      for (int kind : {1, 2})
        if (Outcome r = take(BuildAccrualOpeningLines(company, kind, built)); !r) return r;
      break;
    case StatementAutoLines::Depreciation:
      return take(BuildDepreciationEntryLines(company, year, false, built));
    case StatementAutoLines::AccrualClosings:
      for (int kind : {1, 2, 3, 4})
        if (Outcome r = take(BuildAccrualClosingLines(company, year, kind, built)); !r) return r;
      break;
  }
  return Outcome::Success();
}

}  // namespace crv
