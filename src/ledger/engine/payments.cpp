/*
 * Stores, loads and deletes payment operations in NEWPAG and NEWPAGRIG while keeping in step the
 * totals these rows feed: account advances, instalments and open items. A header write or delete
 * reads the stored advance first, so that exactly what was added is taken off. Line writes and
 * deletes first open an edit on the other documents they settle, then pair each row change with a
 * signed move of its amounts, and finally close those edits. The multi-step writes run in a
 * NestedTransaction and reach Commit only when every step has succeeded, so a step added here
 * should return its failure before that point.
 */
#include "ledger/engine/payments.h"

#include <QSet>

#include <memory>
#include <vector>

#include "books/company_context.h"
#include "common/dates.h"
#include "common/instalments.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/iddoc_rows.h"
#include "ledger/engine/open_items.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

// Amounts are bound to SQL as doubles and come back through Currency::FromDouble in Amount; the
// arithmetic between the two is done on Currency.
double D(Currency c) { return c.ToDouble(); }
Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

// The order of this list is a contract: NewpagValues binds and FillNewpag reads by position, so a
// column added or moved here must be added or moved in both. IDDOC is absent because it is the
// row's key and is passed separately.
const QStringList& NewpagColumns() {
  static const QStringList columns = {
      "OKMOVIVA", "OKGIOCON", "DATPAG", "CODCENTRO", "TIPOOPE", "CONTOPAG", "TOTINC", "TOTPAG", "TOTINSOLUTO",
      "ANTICIPO", "TOTSTORNI", "KEYCONTO", "CODRIF", "DATVERS", "NOTERIF", "CHECKRIF", "CODATT", "NRSEZ",
      "DATDOC", "NRDOC", "SERIE", "NRPROT", "TOTDOC", "CONTOVERS", "OKINSOLUTO", "OKNOTACRED", "RESTO"};
  return columns;
}

// Gives one value per entry of NewpagColumns, in the same order. A swap between two neighbours of
// the same type, such as TOTINC and TOTPAG, would compile and store each amount in the other's
// column.
QVariantList NewpagValues(const TRecNewPag& r) {
  // A true flag is stored as -1, not 1; readers therefore test for non-zero instead of comparing
  // with 1.
  auto yes = [](bool b) { return b ? -1 : 0; };
  return {yes(r.OKMOVIVA), yes(r.OKGIOCON), r.DATPAG, r.CODCENTRO, r.TIPOOPE, r.CONTOPAG, D(r.TOTINC),
          D(r.TOTPAG), D(r.TOTINSOLUTO), D(r.ANTICIPO), D(r.TOTSTORNI), r.KEYCONTO, r.CODRIF, r.DATVERS,
          r.NOTERIF, yes(r.CHECKRIF), r.CODATT, r.NRSEZ, r.DATDOC, r.NRDOC, r.SERIE, r.NRPROT, D(r.TOTDOC),
          r.CONTOVERS, r.OKINSOLUTO, yes(r.OKNOTACRED), D(r.RESTO)};
}

// Reads a row selected with NewpagColumns, the counter advancing once per column. One read skipped
// or added shifts every field after it.
void FillNewpag(const Prepared& q, TRecNewPag& r) {
  int c = 0;
  r.OKMOVIVA = q.Int(c++) != 0;
  r.OKGIOCON = q.Int(c++) != 0;
  r.DATPAG = DateFromSql(q.Value(c++));
  r.CODCENTRO = q.Text(c++);
  r.TIPOOPE = q.Int(c++);
  r.CONTOPAG = q.Text(c++);
  // Five adjacent amount columns are read in one loop, so the pointers must stand in column order,
  // TOTINC at position 6 through TOTSTORNI at position 10.
  for (Currency* a : {&r.TOTINC, &r.TOTPAG, &r.TOTINSOLUTO, &r.ANTICIPO, &r.TOTSTORNI}) *a = Amount(q, c++);
  r.KEYCONTO = q.Text(c++);
  r.CODRIF = q.Text(c++);
  r.DATVERS = DateFromSql(q.Value(c++));
  r.NOTERIF = q.Text(c++);
  r.CHECKRIF = q.Int(c++) != 0;
  r.CODATT = q.Text(c++);
  r.NRSEZ = q.Text(c++);
  r.DATDOC = DateFromSql(q.Value(c++));
  r.NRDOC = q.Text(c++);
  r.SERIE = q.Text(c++);
  r.NRPROT = q.Text(c++);
  r.TOTDOC = Amount(q, c++);
  r.CONTOVERS = q.Text(c++);
  // Unlike the other OK fields this one is a text of one character, so it is neither bound nor
  // read as a yes/no number.
  r.OKINSOLUTO = q.Text(c++);
  r.OKNOTACRED = q.Int(c++) != 0;
  r.RESTO = Amount(q, c++);
}

// Returns the first text that does not pass its width check. WriteNewPag calls it before opening
// its transaction, so a refused record has moved no advance.
Outcome CheckNewpagWidths(const TRecNewPag& r) {
  const struct {
    const char* column;
    const QString& value;
    int width;
  } texts[] = {{"CODCENTRO", r.CODCENTRO, 4}, {"CONTOPAG", r.CONTOPAG, 8},   {"KEYCONTO", r.KEYCONTO, 8},
               {"CODRIF", r.CODRIF, 4},       {"NOTERIF", r.NOTERIF, 30},    {"CODATT", r.CODATT, 5},
               {"NRSEZ", r.NRSEZ, 1},         {"NRDOC", r.NRDOC, 8},         {"SERIE", r.SERIE, 1},
               {"CONTOVERS", r.CONTOVERS, 8}, {"OKINSOLUTO", r.OKINSOLUTO, 1}};
  for (const auto& t : texts)
    if (Outcome w = CheckTextWidth(t.column, t.value, t.width); !w) return w;
  return Outcome::Success();
}

// LineFromRow reads these columns by index, 0 for NRRIG through 11 for OKNOTACRED; a new column is
// safest at the end.
const QString kLineColumns = QStringLiteral(
    "NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, DATVAL, NOTE, PAGAMENTI, STORNI, ABBUONI, INSOLUTI, OKNOTACRED");

TPaymentLine LineFromRow(const Prepared& q) {
  TPaymentLine l;
  l.NRRIG = int(q.Int(0));
  l.IDDOCPART = q.Int(1);
  l.NRRATA = int(q.Int(2));
  l.KEYCONTO = q.Text(3);
  l.DATPAG = DateFromSql(q.Value(4));
  l.DATVAL = DateFromSql(q.Value(5));
  l.NOTE = q.Text(6);
  l.PAGAMENTI = Amount(q, 7);
  l.STORNI = Amount(q, 8);
  l.ABBUONI = Amount(q, 9);
  l.INSOLUTI = Amount(q, 10);
  l.OKNOTACRED = q.Int(11) != 0;
  return l;
}

// Builds a line from columns looked up by name, and a column the set lacks leaves its field at the
// default. DATVAL and OKNOTACRED are not read because WriteNewpagrigRows works them out for each
// line.
TPaymentLine LineFromSet(TDataSet& set) {
  auto field = [&set](const char* n) { return set.FindField(QLatin1String(n)); };
  auto amount = [&](const char* n) { return field(n) ? field(n)->AsCurrency() : Currency(); };
  auto integer = [&](const char* n) { return field(n) && !field(n)->IsNull() ? field(n)->AsLargeInt() : 0; };
  TPaymentLine l;
  l.NRRIG = int(integer("NRRIG"));
  l.IDDOCPART = integer("IDDOCPART");
  l.NRRATA = int(integer("NRRATA"));
  if (field("KEYCONTO")) l.KEYCONTO = field("KEYCONTO")->AsString();
  if (field("DATPAG")) l.DATPAG = field("DATPAG")->AsDate();
  if (field("NOTE")) l.NOTE = field("NOTE")->AsString();
  l.PAGAMENTI = amount("PAGAMENTI");
  l.STORNI = amount("STORNI");
  l.ABBUONI = amount("ABBUONI");
  l.INSOLUTI = amount("INSOLUTI");
  return l;
}

// The line's amounts on its instalment and item, in either direction, as
// one nested level: a failure leaves both as they were. A line whose
// instalment is gone moves neither: the instalment's own update tells.
Outcome MoveByLine(CompanyContext& company, const TPaymentLine& line, int sign) {
  // This level sits inside the caller's own transaction, so the instalment and item updates stand
  // or fall together even when the caller has more lines to handle.
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  const TSettledAmounts amounts{line.PAGAMENTI, line.STORNI, line.ABBUONI, line.INSOLUTI};
  // The WHERE clause uses ?5 and ?6 because the four amounts come first; the Add calls below
  // follow that numbering. The text is the same for every line, so it is built once.
  static const QString sql = SettledTotalsUpdateSql(
      QStringLiteral("NEWSCAD"), {"PAGAMENTI", "STORNI", "ABBUONI", "INSOLUTI"}, QStringLiteral("SALDORATA"),
      QStringLiteral("coalesce(TOTRATA, 0)"), QStringLiteral("IDDOC = ?5 AND NRRATA = ?6"));
  {
    Prepared update(company.Connection(), sql);
    // The sign is applied to the bound values, so one statement serves both directions: a
    // PAGAMENTI of 100.00 is bound as 100.00 after a post and as -100.00 before a delete.
    update.Add(D(amounts.PAGAMENTI * sign)).Add(D(amounts.STORNI * sign)).Add(D(amounts.ABBUONI * sign));
    update.Add(D(amounts.INSOLUTI * sign)).Add(line.IDDOCPART).Add(qint64(line.NRRATA));
    if (!update.Run()) return Outcome::Failure(update.Error());
    // No row matched the document and instalment number, so the open item must stay untouched too;
    // otherwise its totals would count an amount that no instalment carries.
    if (update.Changes() == 0) return tx.Commit();
  }
  if (Outcome r = MoveOpenItemTotals(company, line.IDDOCPART, amounts, sign); !r) return r;
  return tx.Commit();
}

// The documents whose instalments the lines settle change with them: each
// is opened before the lines move its instalments (another operator
// holding it refuses the payment, naming it) and steps its version once
// after. The lines travel as the paying entry: the documents are not sent
// again for them.
class SettledDocuments {
 public:
  // Opens one edit per distinct document, however many lines settle it. If document 20 pays lines
  // on 7, 7, 9 and 20, only 7 and 9 are opened here: the second 7 is already in the set, and 20 is
  // under the caller's own edit.
  Outcome Open(CompanyContext& company, const DocumentEdit& paying, const TPaymentLines& lines) {
    for (const TPaymentLine& line : lines) {
      if (line.IDDOCPART == paying.Iddoc() || opened_.contains(line.IDDOCPART)) continue;
      opened_.insert(line.IDDOCPART);
      edits_.push_back(std::make_unique<DocumentEdit>(company, line.IDDOCPART, BookContent::None));
      if (!edits_.back()->Opened()) return edits_.back()->NamedRefusal();
    }
    return Outcome::Success();
  }
  // To be called after the last line has moved its amounts. It stops at the first edit that fails
  // to close, and the caller then returns without committing.
  Outcome Close() {
    for (const auto& edit : edits_)
      if (Outcome r = edit->Close(ChangeTravels::Apart); !r) return r;
    return Outcome::Success();
  }

 private:
  QSet<qint64> opened_;
  std::vector<std::unique_ptr<DocumentEdit>> edits_;
};

// The value date of a line: the due date of a bank instalment, else the
// payment date.
Outcome ValueDate(CompanyContext& company, const TPaymentLine& line, QDate* date) {
  *date = line.DATPAG;
  Prepared read(company.Connection(),
                QStringLiteral("SELECT TIPORATA, DATSCAD FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
  if (!read.Query({line.IDDOCPART, line.NRRATA})) return Outcome::Failure(read.Error());
  if (read.Row()) {
    const int kind = InstalmentClassOfPaymentType(int(read.Int(0)));
    if (kind == 1 || kind == 2 || kind == 4) *date = DateFromSql(read.Value(1));
  }
  return Outcome::Success();
}

}  // namespace

Outcome NEWPAGRIGAfterPost(CompanyContext& company, const TPaymentLine& line) { return MoveByLine(company, line, +1); }

// The line must carry the amounts as they were posted, since they are subtracted as given. It has
// to run while the stored row is still part of the operation, with the row's deletion in the same
// transaction.
Outcome NEWPAGRIGBeforeDelete(CompanyContext& company, const TPaymentLine& line) {
  return MoveByLine(company, line, -1);
}

Outcome WriteNewPag(DocumentEdit& edit, TRecNewPag& record) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  // The caller's record takes the document's number here, before the checks, so it stays set even
  // when the write is then refused.
  record.IDDOC = iddoc;
  if (Outcome w = CheckNewpagWidths(record); !w) return w;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool found = false;
  {
    QString oldKey;
    Currency oldAdvance;
    {
      Prepared read(company.Connection(), QStringLiteral("SELECT KEYCONTO, ANTICIPO FROM NEWPAG WHERE IDDOC = ?"));
      if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
      if ((found = read.Row())) {
        oldKey = read.Text(0);
        oldAdvance = Amount(read, 1);
      }
    }
    // The old advance leaves the account it was stored under, which may differ from the record's.
    // With 100.00 stored on account A and a record of 150.00 on B, A loses 100.00 and B gains
    // 150.00; on one unchanged account the net effect is +50.00.
    if (found)
      if (Outcome r = AddAccountAdvance(company, oldKey, -1, oldAdvance); !r) return r;
    if (Outcome r = AddAccountAdvance(company, record.KEYCONTO, +1, record.ANTICIPO); !r) return r;
  }
  static const IddocRowStatements statements(QStringLiteral("NEWPAG"), NewpagColumns(), true);
  // A new operation's row was just read to be missing: inserted at once.
  if (Outcome r = found ? WriteIddocRow(company, statements, iddoc, NewpagValues(record))
                        : InsertIddocRow(company, statements, iddoc, NewpagValues(record));
      !r)
    return r;
  return tx.Commit();
}

Outcome LoadNewPag(CompanyContext& company, qint64 iddoc, TRecNewPag& record) {
  record = TRecNewPag();
  Prepared read(company.Connection(), QStringLiteral("SELECT %1 FROM NEWPAG WHERE IDDOC = ?")
                                          .arg(NewpagColumns().join(QStringLiteral(", "))));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  // A missing row counts as success, so the caller can't tell it from the outcome; record.IDDOC is
  // assigned only when a row was found.
  if (!read.Row()) return Outcome::Success();
  FillNewpag(read, record);
  record.IDDOC = iddoc;
  return Outcome::Success();
}

Outcome DeleteNewPag(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  {
    // The account and the advance are known only from the row, so they must be read before it is
    // deleted.
    Prepared read(company.Connection(), QStringLiteral("SELECT KEYCONTO, ANTICIPO FROM NEWPAG WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if (!read.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Operazione di pagamento non trovata"));
    const QString key = read.Text(0);
    const Currency advance = Amount(read, 1);
    if (Outcome r = AddAccountAdvance(company, key, -1, advance); !r) return r;
  }
  if (Outcome r = DeleteIddocRow(company, "NEWPAG", iddoc); !r) return r;
  return tx.Commit();
}

Outcome DeletePaymentOperationIfAny(CompanyContext& company, DocumentEdit& paying) {
  if (!paying.Opened()) return paying.Refusal();
  const qint64 iddoc = paying.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The lines go first, while the paying document's edit is open; an operation with no lines
  // passes through this step unchanged.
  if (Outcome r = DeleteNewpagrigRows(company, paying); !r) return r;
  // DeleteNewPag reports a missing row as NotFound, which here would also undo the deletion of the
  // lines. Looking first turns the missing header into a plain success.
  Prepared find(company.Connection(), QStringLiteral("SELECT 1 FROM NEWPAG WHERE IDDOC = ?"));
  if (!find.Query({iddoc})) return Outcome::Failure(find.Error());
  if (find.Row())
    if (Outcome r = DeleteNewPag(paying); !r) return r;
  return tx.Commit();
}

Outcome WriteNewpagrigRows(CompanyContext& company, DocumentEdit& paying, const TPaymentLines& lines,
                           bool creditNote) {
  if (!paying.Opened()) return paying.Refusal();
  const qint64 iddoc = paying.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  SettledDocuments settled;
  // All settled documents are opened before the first insert, so a refusal comes before any total
  // has been moved.
  if (Outcome r = settled.Open(company, paying, lines); !r) return r;
  // Each line is a copy, because the loop sets DATVAL, OKNOTACRED and INSOLUTI on it; the caller's
  // lines keep their values.
  for (TPaymentLine line : lines) {
    if (Outcome w = CheckTextWidth("KEYCONTO", line.KEYCONTO, 8); !w) return w;
    if (Outcome w = CheckTextWidth("NOTE", line.NOTE, 30); !w) return w;
    if (Outcome r = ValueDate(company, line, &line.DATVAL); !r) return r;
    line.OKNOTACRED = creditNote;
    // Cleared also so that the move below adds no INSOLUTI to the instalment. The stored row has
    // none, and a later deletion, which works from that row, takes off the same amounts that were
    // added here.
    line.INSOLUTI = Currency();  // not written: the row's INSOLUTI stays empty
    // The dates arrive as texts, empty for a missing one, which stays NULL.
    Prepared insert(company.Connection(),
                    QStringLiteral("INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, DATVAL, "
                                   "NOTE, PAGAMENTI, STORNI, ABBUONI, OKNOTACRED) "
                                   "VALUES (?, ?, ?, ?, ?, NULLIF(?, ''), NULLIF(?, ''), ?, ?, ?, ?, ?)"));
    insert.Add(iddoc).Add(qint64(line.NRRIG)).Add(line.IDDOCPART).Add(qint64(line.NRRATA)).Add(line.KEYCONTO);
    insert.Add(SqlDate(line.DATPAG)).Add(SqlDate(line.DATVAL)).Add(line.NOTE).Add(D(line.PAGAMENTI));
    insert.Add(D(line.STORNI)).Add(D(line.ABBUONI)).Add(qint64(creditNote ? -1 : 0));
    if (!insert.Run()) return Outcome::Failure(insert.Error());
    if (Outcome r = NEWPAGRIGAfterPost(company, line); !r) return r;
  }
  if (Outcome r = settled.Close(); !r) return r;
  return tx.Commit();
}

Outcome WriteNewpagrigRows(CompanyContext& company, DocumentEdit& paying, TDataSet& set, bool creditNote) {
  TPaymentLines lines;
  // The whole set is read before anything is written, and an exception from the dataset becomes a
  // failed Outcome, so callers have only one kind of error to handle.
  try {
    DisabledControls quiet(set);
    set.First();
    while (!set.Eof()) {
      lines.push_back(LineFromSet(set));
      set.Next();
    }
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return WriteNewpagrigRows(company, paying, lines, creditNote);
}

Outcome LoadNewpagrigLines(CompanyContext& company, qint64 iddoc, TPaymentLines& lines) {
  lines.clear();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1 FROM NEWPAGRIG WHERE IDDOC = ? ORDER BY NRRIG").arg(kLineColumns));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) lines.push_back(LineFromRow(read));
  // The loop ends both at the last row and on a read error, so the error is checked afterwards.
  // Without this, DeleteNewpagrigRows could take a partial list for the whole operation.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome LoadNewpagrigLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& set) {
  return LoadRowsIntoSet(company, QStringLiteral("SELECT * FROM NEWPAGRIG WHERE IDDOC = ? ORDER BY NRRIG"), {iddoc},
                         set);
}

Outcome DeleteNewpagrigRows(CompanyContext& company, DocumentEdit& paying) {
  if (!paying.Opened()) return paying.Refusal();
  const qint64 iddoc = paying.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  TPaymentLines lines;
  // Loaded in full up front because the settled documents must all be known and opened before the
  // first line is taken off.
  if (Outcome r = LoadNewpagrigLines(company, iddoc, lines); !r) return r;
  SettledDocuments settled;
  if (Outcome r = settled.Open(company, paying, lines); !r) return r;
  for (const TPaymentLine& line : lines) {
    // Reversing the amounts and deleting the row alternate line by line. If a later line fails,
    // the return without Commit covers the earlier ones as well, so no row is left whose amounts
    // have already been taken off.
    if (Outcome r = NEWPAGRIGBeforeDelete(company, line); !r) return r;
    Prepared erase(company.Connection(), QStringLiteral("DELETE FROM NEWPAGRIG WHERE IDDOC = ? AND NRRIG = ?"));
    if (!erase.Execute({iddoc, line.NRRIG})) return Outcome::Failure(erase.Error());
  }
  if (Outcome r = settled.Close(); !r) return r;
  return tx.Commit();
}

}  // namespace crv
