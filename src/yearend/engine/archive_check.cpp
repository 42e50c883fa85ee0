/*
 * Scans the journal and VAT tables for rows whose partner row is missing and for journal entries
 * that do not balance, and removes on request those marked repairable. CheckArchives drives one
 * Scan through its steps; each step reads its table in key order and appends its findings through
 * Add. The list is the only link between scan and repair: RepairArchives takes the table name and
 * keys from its rows, looks each row up again and deletes it through the edit of its document.
 * DefineAnomalyList must have run first, since the rest reaches the fields by name.
 */
#include "yearend/engine/archive_check.h"

#include <set>

#include "books/company_context.h"
#include "common/currency.h"
#include "common/dates.h"
#include "common/template_line.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }
QString U(const char* text) { return QString::fromUtf8(text); }

// The placeholders are filled by position, so the order of the values in JournalLines (date,
// account, description, debit, credit) has to follow this one.
const char* const kLineInfo = "&_________ @_______ @_____________________________ #______________ #______________";
const char* const kHeaderInfo =
    "&_________ @_________________________________________________________________________";
// Takes eight values: register, two dates, protocol number and series joined by the slash,
// account, its description, total. The first field has room for the three letters of
// RegisterShortName.
const char* const kDocumentInfo =
    "@__ &_________ &_________ !_____/@ @_____ @_____________________________ #______________ ";
const char* const kVatLineInfo = "@_ @_________ #______________ #______________";

// Journal sums compared in ten-thousandths, as amounts are kept.
const char* const kLineSums =
    "SELECT IDDOC, count(*), round(sum(DARE) * 10000), round(sum(AVERE) * 10000) FROM MOVCON "
    "GROUP BY IDDOC ORDER BY IDDOC";

// Appends one anomaly. The repairable flag becomes OKAUTOCOR, the only thing that later lets
// RepairArchives touch the row; OKFATTO starts blank. Anomalies of a header pass 0 as idrig,
// having no line number.
void Add(TMemDataSet& list, const char* table, qint64 iddoc, int idrig, bool repairable, const QString& info,
         const char* bug) {
  list.Append();
  list.FieldByName(F("TABLENAME"))->SetAsString(F(table));
  list.FieldByName(F("IDDOC"))->SetAsInteger(int(iddoc));
  list.FieldByName(F("IDRIG"))->SetAsInteger(idrig);
  list.FieldByName(F("OKAUTOCOR"))->SetAsString(repairable ? F("X") : QString());
  list.FieldByName(F("OKFATTO"))->SetAsString(QString());
  list.FieldByName(F("INFO"))->SetAsString(info);
  list.FieldByName(F("BUG"))->SetAsString(U(bug));
  list.Post();
}

// An unknown register code is answered as it stands, so the information line still shows what the
// row holds.
QString RegisterShortName(const QString& kind) {
  if (kind == QLatin1String("1")) return F("Acq");
  if (kind == QLatin1String("2")) return F("Ven");
  if (kind == QLatin1String("3")) return F("Cor");
  if (kind == QLatin1String("4")) return F("Sos");
  return kind;
}

Currency Amount(const Prepared& p, int column) { return Currency::FromDouble(p.Double(column)); }

// The rows of table counted, for the step's bar.
Outcome RowCount(CompanyContext& company, const char* table, int* count) {
  // A table name cannot be bound as a parameter, so it is joined into the text; the callers here
  // pass literals.
  Prepared c(company.Connection(), QStringLiteral("SELECT count(*) FROM ") + F(table));
  if (!c.Query({})) return Outcome::Failure(c.Error());
  *count = c.Row() ? int(c.Int(0)) : 0;
  return Outcome::Success();
}

// One instance serves all the steps: stopped stays set once the operator stops, which ends the
// loop in CheckArchives. The company, the list and the progress are held by reference and must
// outlive it.
class Scan {
 public:
  Scan(CompanyContext& company, TMemDataSet& list, const ArchiveCheckProgress& progress)
      : company_(company), db_(company.Connection()), list_(list), progress_(progress) {}

  bool stopped = false;

  // Any step other than 1 to 3 runs the VAT lines, so a fifth step needs its own case here. The
  // started callback is optional.
  Outcome Run(int step) {
    if (progress_.started) progress_.started(step);
    switch (step) {
      case 1: return JournalLines();
      case 2: return JournalHeaders();
      case 3: return VatDocuments();
      default: return VatLines();
    }
  }

 private:
  // Opens the bar with the table's row count, so it has to come before the first call of Next.
  Outcome Start(const char* table) {
    int count = 0;
    if (Outcome r = RowCount(company_, table, &count); !r) return r;
    progress_.rows.Phase(F(table), count);
    return Outcome::Success();
  }
  // After each row: the bar, then whether the operator stops.
  bool Next() {
    // The row is counted before the question is put, so a row already examined shows in the bar
    // even when the operator stops there.
    progress_.rows.Step();
    stopped = progress_.rows.Stopped();
    return !stopped;
  }

  // The left join keeps each journal line and gives 1 in the third column when GIOCON has no row
  // for its id. Only for such a line does a second query fetch the date, account and amounts, so
  // sound rows cost a single read.
  Outcome JournalLines() {
    if (Outcome r = Start("MOVCON"); !r) return r;
    Prepared rows(db_, QStringLiteral("SELECT m.IDDOC, m.IDRIG, g.IDDOC IS NULL FROM MOVCON m "
                                      "LEFT JOIN GIOCON g ON g.IDDOC = m.IDDOC ORDER BY m.IDDOC, m.IDRIG"));
    if (!rows.Query({})) return Outcome::Failure(rows.Error());
    for (; rows.Row(); rows.Next()) {
      if (rows.Int(2)) {
        Prepared line(db_, QStringLiteral("SELECT m.DATREG, m.KEYCONTO, d.DES, m.DARE, m.AVERE FROM MOVCON m "
                                          "LEFT JOIN DESCONTI d ON d.KEYCONTO = m.KEYCONTO "
                                          "WHERE m.IDDOC = ? AND m.IDRIG = ?"));
        if (!line.Query({rows.Int(0), rows.Int(1)})) return Outcome::Failure(line.Error());
        if (line.Row())
          Add(list_, "MOVCON", rows.Int(0), int(rows.Int(1)), true,
              FormatTemplate(F(kLineInfo), {DateFromSql(line.Value(0)), line.Text(1), line.Text(2),
                                            QVariant::fromValue(Amount(line, 3)), QVariant::fromValue(Amount(line, 4))}),
              "manca la testata nel giornale");
      }
      // A stop is answered as a success: the anomalies found so far stay in the list and stopped
      // tells the caller the rest.
      if (!Next()) return Outcome::Success();
    }
    // The loop ends both at the last row and on a read error; without this test a table read
    // halfway would pass for one read to its end.
    return rows.Error().isEmpty() ? Outcome::Success() : Outcome::Failure(rows.Error());
  }

  // The headers and the sums of their lines, both read in IDDOC order and
  // walked side by side.
  Outcome JournalHeaders() {
    if (Outcome r = Start("GIOCON"); !r) return r;
    Prepared headers(db_, QStringLiteral("SELECT IDDOC, DATREG, DESMOV, OKIVA FROM GIOCON ORDER BY IDDOC"));
    // The sums are compared as whole ten-thousandths, because sums of doubles can differ in the
    // last digits: 0.1 + 0.2 and 0.3 both give 3000.
    Prepared sums(db_, F(kLineSums));
    if (!headers.Query({})) return Outcome::Failure(headers.Error());
    if (!sums.Query({})) return Outcome::Failure(sums.Error());
    for (; headers.Row(); headers.Next()) {
      // Sums with a smaller id belong to lines without a header, which step 1 lists, and are
      // passed over. With headers 5 and 8 and sums 5, 6 and 8, header 8 skips the sum of 6 and
      // meets its own. Both queries must keep the same order by IDDOC.
      const qint64 iddoc = headers.Int(0);
      while (sums.Row() && sums.Int(0) < iddoc) sums.Next();
      // False when the header has no lines: with header 7 and the next sum at 8, the sums cursor
      // waits there for header 8.
      const bool lines = sums.Row() && sums.Int(0) == iddoc;
      auto info = [&] { return FormatTemplate(F(kHeaderInfo), {DateFromSql(headers.Value(1)), headers.Text(2)}); };
      if (!lines) {
        // The tests exclude one another, so a header is listed once at most, with the first fault
        // found. Only this one is repairable, as nothing hangs on a header without lines.
        Add(list_, "GIOCON", iddoc, 0, true, info(), "la scrittura non contiene righi");
      } else if (sums.Int(2) != sums.Int(3)) {
        Add(list_, "GIOCON", iddoc, 0, false, info(), "la scrittura non quadra");
      } else if (headers.Int(3) == -1) {
        // Only a header with OKIVA at -1 is expected to have a VAT document, so the others cost no
        // query.
        Prepared document(db_, QStringLiteral("SELECT 1 FROM MOVIVA WHERE IDDOC = ?"));
        if (!document.Query({iddoc})) return Outcome::Failure(document.Error());
        if (!document.Row()) Add(list_, "GIOCON", iddoc, 0, false, info(), "manca la scrittura iva collegata");
      }
      if (!Next()) return Outcome::Success();
    }
    if (!headers.Error().isEmpty()) return Outcome::Failure(headers.Error());
    // If the sums broke off early, the headers after that point could look as if they had no
    // lines; the error therefore fails the whole step.
    return sums.Error().isEmpty() ? Outcome::Success() : Outcome::Failure(sums.Error());
  }

  // Looks only for the journal header. These anomalies are listed as not repairable, so the repair
  // leaves the documents alone.
  Outcome VatDocuments() {
    if (Outcome r = Start("MOVIVA"); !r) return r;
    Prepared rows(db_, QStringLiteral("SELECT v.IDDOC, g.IDDOC IS NULL FROM MOVIVA v "
                                      "LEFT JOIN GIOCON g ON g.IDDOC = v.IDDOC ORDER BY v.IDDOC"));
    if (!rows.Query({})) return Outcome::Failure(rows.Error());
    for (; rows.Row(); rows.Next()) {
      if (rows.Int(1)) {
        Prepared d(db_, QStringLiteral("SELECT v.TIPOREG, v.DATREG, v.DATDOC, v.NRPROT, v.SERIE, v.CODANA, c.DES, "
                                       "v.TOTFATT FROM MOVIVA v LEFT JOIN DESCONTI c ON c.KEYCONTO = v.CODANA "
                                       "WHERE v.IDDOC = ?"));
        if (!d.Query({rows.Int(0)})) return Outcome::Failure(d.Error());
        if (d.Row())
          Add(list_, "MOVIVA", rows.Int(0), 0, false,
              FormatTemplate(F(kDocumentInfo),
                             {RegisterShortName(d.Text(0)), DateFromSql(d.Value(1)), DateFromSql(d.Value(2)),
                              d.Int(3), d.Text(4), d.Text(5), d.Text(6), QVariant::fromValue(Amount(d, 7))}),
              "manca il collegamento al giornale");
      }
      if (!Next()) return Outcome::Success();
    }
    return rows.Error().isEmpty() ? Outcome::Success() : Outcome::Failure(rows.Error());
  }

  // Works as JournalLines does, with MOVIVA as the header table. The join on CODIVA is a left one
  // too, so a line whose VAT code is not in the archive is still listed, with a blank description.
  Outcome VatLines() {
    if (Outcome r = Start("RIGIVA"); !r) return r;
    Prepared rows(db_, QStringLiteral("SELECT r.IDDOC, r.IDRIG, v.IDDOC IS NULL FROM RIGIVA r "
                                      "LEFT JOIN MOVIVA v ON v.IDDOC = r.IDDOC ORDER BY r.IDDOC, r.IDRIG"));
    if (!rows.Query({})) return Outcome::Failure(rows.Error());
    for (; rows.Row(); rows.Next()) {
      if (rows.Int(2)) {
        Prepared line(db_, QStringLiteral("SELECT r.CODIVA, c.DESIVA, r.IMP, r.IVA FROM RIGIVA r "
                                          "LEFT JOIN CODIVA c ON c.COD = r.CODIVA WHERE r.IDDOC = ? AND r.IDRIG = ?"));
        if (!line.Query({rows.Int(0), rows.Int(1)})) return Outcome::Failure(line.Error());
        if (line.Row())
          Add(list_, "RIGIVA", rows.Int(0), int(rows.Int(1)), true,
              FormatTemplate(F(kVatLineInfo), {line.Text(0), line.Text(1), QVariant::fromValue(Amount(line, 2)),
                                               QVariant::fromValue(Amount(line, 3))}),
              "manca la testata nel documento Iva");
      }
      if (!Next()) return Outcome::Success();
    }
    return rows.Error().isEmpty() ? Outcome::Success() : Outcome::Failure(rows.Error());
  }

  CompanyContext& company_;
  TMAdoConnection& db_;
  TMemDataSet& list_;
  const ArchiveCheckProgress& progress_;
};

// Whether the row the anomaly names is still there.
Outcome RowExists(TMAdoConnection& db, const QString& table, qint64 iddoc, int idrig, bool* exists) {
  // Only the two line tables are searched by IDRIG as well; for a header the argument is ignored.
  // The number of values bound below follows the same flag as the text of the query.
  const bool line = table == QLatin1String("MOVCON") || table == QLatin1String("RIGIVA");
  Prepared find(db, QStringLiteral("SELECT 1 FROM ") + table +
                        (line ? QStringLiteral(" WHERE IDDOC = ? AND IDRIG = ?") : QStringLiteral(" WHERE IDDOC = ?")));
  if (!find.Query(line ? QVariantList{iddoc, idrig} : QVariantList{iddoc})) return Outcome::Failure(find.Error());
  *exists = find.Row();
  return Outcome::Success();
}

}  // namespace

void DefineAnomalyList(TMemDataSet& list) {
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  // Without this a second call on the same dataset would add every field twice.
  d.Clear();
  d.Add(F("TABLENAME"), ftString, 16);
  d.Add(F("IDDOC"), ftInteger);
  d.Add(F("IDRIG"), ftInteger);
  d.Add(F("OKAUTOCOR"), ftString, 1);
  d.Add(F("OKFATTO"), ftString, 1);
  d.Add(F("INFO"), ftString, 90);
  d.Add(F("BUG"), ftString, 40);  // the longest text is 34
  list.Open();
}

// The step numbers are shared with Scan::Run and ArchiveCheckStepBar; a step added or moved has to
// change in all three and in kArchiveCheckSteps.
QString ArchiveCheckStepLabel(int step) {
  switch (step) {
    case 1: return F("1: Verifica righi giornale");
    case 2: return F("2: Verifica testate giornale");
    case 3: return F("3: Verifica movimenti iva");
    default: return F("4: Verifica righi iva");
  }
}

QString ArchiveCheckStepBar(int step) {
  switch (step) {
    case 1: return F("Movimenti di generale");
    case 2: return F("Testate giornale");
    case 3: return F("Movimenti iva");
    default: return F("Righi iva");
  }
}

// A failure in a step leaves the rows already listed in place and the result as reset, with both
// flags false.
Outcome CheckArchives(CompanyContext& company, TMemDataSet& list, const ArchiveCheckProgress& progress,
                      ArchiveCheckResult* result) {
  *result = ArchiveCheckResult();
  list.EmptyTable();
  Scan scan(company, list, progress);
  for (int step = 1; step <= kArchiveCheckSteps && !scan.stopped; ++step)
    if (Outcome r = scan.Run(step); !r) return r;
  result->interrupted = scan.stopped;
  // The flag is worked out from the finished list, also after a stop, so a partial list can be
  // repaired too.
  for (list.First(); !list.Eof(); list.Next())
    if (list.FieldByName(F("OKAUTOCOR"))->AsString() == QLatin1String("X")) result->repairable = true;
  list.First();
  return Outcome::Success();
}

// Walks the list twice: first to delete, noting the position of each row dealt with, then, after
// the commit, to mark those rows. A return before the commit therefore leaves no row marked as
// done.
Outcome RepairArchives(CompanyContext& company, TMemDataSet& list, const RunProgress& progress, int* repaired,
                       LeftDocuments* left) {
  *repaired = 0;
  progress.Phase(F("Correzione automatica"), list.RecordCount());
  std::vector<int> fixed;  // positions in the list
  {
    NestedTransaction tx(company.Connection());
    if (!tx.Began()) return tx.BeginFailure();
    // Lines are removed with the other lines of their id (none has a
    // header): one delete per id, each line marked.
    std::set<std::pair<QString, qint64>> removed, kept;
    // Counts the skipped rows as well, and advances in the loop header so that a continue cannot
    // put it out of step with the list.
    int position = 0;
    for (list.First(); !list.Eof(); list.Next(), ++position) {
      progress.Step();
      if (list.FieldByName(F("OKAUTOCOR"))->AsString() != QLatin1String("X") ||
          list.FieldByName(F("OKFATTO"))->AsString() == QLatin1String("X"))
        continue;
      const QString table = list.FieldByName(F("TABLENAME"))->AsString();
      const qint64 iddoc = list.FieldByName(F("IDDOC"))->AsInteger();
      const int idrig = list.FieldByName(F("IDRIG"))->AsInteger();
      if (!removed.count({table, iddoc})) {
        bool exists = false;
        if (Outcome r = RowExists(company.Connection(), table, iddoc, idrig, &exists); !r) return r;
        // The list may be older than the archive. The id is not noted as removed here, so another
        // listed line of it is still tried.
        if (!exists) continue;
        // Noted before the edit opens, so that a refused document is not tried again for each of
        // its lines; kept then tells refused ids from deleted ones.
        removed.insert({table, iddoc});
        // What a printed book or a closed period shows of the document is
        // left to it.
        const bool vat = table == QLatin1String("RIGIVA");
        DocumentEdit edit(company, iddoc, vat ? BookContent::VatRegister : BookContent::Journal);
        if (!edit.Opened()) {
          // A refusal accepted here leaves this document alone and the run goes on; another one
          // ends the run and, with no commit, undoes the removals.
          if (LeftByRefusal(edit, left)) {
            kept.insert({table, iddoc});
            continue;
          }
          return edit.Refusal();
        }
        // MOVIVA has no branch because its anomalies are never added as repairable.
        Outcome r = Outcome::Success();
        if (table == QLatin1String("MOVCON"))
          r = DeleteMovconRows(edit);
        else if (vat)
          r = DeleteRigivaRows(edit);
        else if (table == QLatin1String("GIOCON"))
          r = DeleteGiocon(edit);
        if (!r) return r;
        if (r = edit.Close(); !r) return r;
      } else if (kept.count({table, iddoc})) {
        continue;
      }
      fixed.push_back(position);
    }
    if (Outcome r = tx.Commit(); !r) return r;
  }
  // Marked only once the removals are kept.
  int position = 0;
  // The positions were noted in rising order, so one index is enough: with positions 0 and 3, rows
  // 0 and 3 are marked and the loop ends.
  size_t next = 0;
  for (list.First(); !list.Eof() && next < fixed.size(); list.Next(), ++position)
    if (fixed[next] == position) {
      // The mark also makes a second repair on the same list pass over this row.
      list.Edit();
      list.FieldByName(F("OKFATTO"))->SetAsString(F("X"));
      list.Post();
      ++next;
    }
  *repaired = int(fixed.size());
  list.First();
  return Outcome::Success();
}

}  // namespace crv
