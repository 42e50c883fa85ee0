/*
 * Keeps what a document leaves open as one NEWPART row and its instalments as NEWSCAD rows, with
 * the item's settled totals, its SALDO and the accounts' ANTICIPI moved in step. A save runs
 * WriteNewPart before WriteNewscadRows: instalment amounts reach the item through an UPDATE by
 * IDDOC, which finds nothing while the item is missing, and an item written afterwards would
 * replace the moved totals with those of its record. Deleting uses the same relative updates with
 * the sign turned. The residual rule stands twice, in OpenItemResidual and in the SQL of
 * MoveOpenItemTotals, and both must change together.
 */
#include "ledger/engine/open_items.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "common/instalments.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/iddoc_rows.h"
#include "data/prepared_statements.h"
#include "data/sql_functions.h"
#include "ledger/engine/document_edit.h"

namespace crv {
namespace {

// Amounts are bound as doubles and read back into Currency; the relative updates round to four
// decimals, so binary fractions do not pile up in the stored totals.
double D(Currency c) { return c.ToDouble(); }
Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

// The order is a contract with NewpartValues and FillNewpart, which work by position. A column
// added to one of the three alone shifts every later value into the wrong field, possibly without
// an SQL error.
const QStringList& NewpartColumns() {
  static const QStringList columns = {
      "OKMOVIVA",   "OKGIOCON",     "TIPOPART",     "KEYCONTO",       "CODAG",        "NRPART",
      "DATDOC",     "NRDOC",        "SERIE",        "NRPROT",         "CODATT",       "NRSEZ",
      "CODCENTRO",  "TOTFATT",      "TOTRIT",       "TRATTENUTE",     "SPESEBOLLI",   "SPESEINCASSO",
      "SPESETRASPORTO", "SPESEVARIE", "SPESEIMBALLO", "SPESECONTRASSEGNO", "TOTPART",  "ACCONTO",
      "ABBUONO",    "ANTICIPO",     "TOTPAGAMENTI", "TOTSTORNI",      "TOTABBUONI",   "TOTINSOLUTI",
      "SALDO",      "CODPAG",       "NRRATE",       "BANCA",          "TOTIMP",       "TOTIVA",
      "AUTORIP",    "OKNOTACRED",   "OKINSOLUTO"};
  return columns;
}

QVariantList NewpartValues(const TRecNewPart& r) {
  // Flags are stored as -1 for true; FillNewpart tests for not 0, so a stored 1 reads as true as
  // well.
  auto yes = [](bool b) { return b ? -1 : 0; };
  return {yes(r.OKMOVIVA), yes(r.OKGIOCON), r.TIPOPART, r.KEYCONTO, r.CODAG, r.NRPART,
          r.DATDOC, r.NRDOC, r.SERIE, r.NRPROT, r.CODATT, r.NRSEZ,
          r.CODCENTRO, D(r.TOTFATT), D(r.TOTRIT), D(r.TRATTENUTE), D(r.SPESEBOLLI), D(r.SPESEINCASSO),
          D(r.SPESETRASPORTO), D(r.SPESEVARIE), D(r.SPESEIMBALLO), D(r.SPESECONTRASSEGNO), D(r.TOTPART),
          D(r.ACCONTO), D(r.ABBUONO), D(r.ANTICIPO), D(r.TOTPAGAMENTI), D(r.TOTSTORNI), D(r.TOTABBUONI),
          D(r.TOTINSOLUTI), D(r.SALDO), r.CODPAG, r.NRRATE, r.BANCA, D(r.TOTIMP), D(r.TOTIVA),
          D(r.AUTORIP), yes(r.OKNOTACRED), yes(r.OKINSOLUTO)};
}

void FillNewpart(const Prepared& q, TRecNewPart& r) {
  int c = 0;
  r.OKMOVIVA = q.Int(c++) != 0;
  r.OKGIOCON = q.Int(c++) != 0;
  r.TIPOPART = q.Text(c++);
  r.KEYCONTO = q.Text(c++);
  r.CODAG = q.Text(c++);
  r.NRPART = q.Text(c++);
  r.DATDOC = DateFromSql(q.Value(c++));
  r.NRDOC = q.Text(c++);
  r.SERIE = q.Text(c++);
  r.NRPROT = q.Text(c++);
  r.CODATT = q.Text(c++);
  r.NRSEZ = q.Text(c++);
  r.CODCENTRO = q.Text(c++);
  // These eighteen amounts take columns 13 (TOTFATT) to 30 (SALDO). The index moves on by one at
  // each pointer, so the list must follow NewpartColumns exactly.
  for (Currency* a : {&r.TOTFATT, &r.TOTRIT, &r.TRATTENUTE, &r.SPESEBOLLI, &r.SPESEINCASSO, &r.SPESETRASPORTO,
                      &r.SPESEVARIE, &r.SPESEIMBALLO, &r.SPESECONTRASSEGNO, &r.TOTPART, &r.ACCONTO, &r.ABBUONO,
                      &r.ANTICIPO, &r.TOTPAGAMENTI, &r.TOTSTORNI, &r.TOTABBUONI, &r.TOTINSOLUTI, &r.SALDO})
    *a = Amount(q, c++);
  r.CODPAG = q.Text(c++);
  r.NRRATE = q.Int(c++);
  r.BANCA = q.Text(c++);
  r.TOTIMP = Amount(q, c++);
  r.TOTIVA = Amount(q, c++);
  r.AUTORIP = Amount(q, c++);
  r.OKNOTACRED = q.Int(c++) != 0;
  r.OKINSOLUTO = q.Int(c++) != 0;
}

// Returns the failure of the first text wider than its column, in the order of the list.
// WriteNewPart calls it before opening its transaction, so a refused record has touched no row.
Outcome CheckNewpartWidths(const TRecNewPart& r) {
  const struct {
    const char* column;
    const QString& value;
    int width;
  } texts[] = {{"TIPOPART", r.TIPOPART, 1}, {"KEYCONTO", r.KEYCONTO, 8}, {"CODAG", r.CODAG, 6},
               {"NRPART", r.NRPART, 12},    {"NRDOC", r.NRDOC, 8},       {"SERIE", r.SERIE, 1},
               {"CODATT", r.CODATT, 5},     {"NRSEZ", r.NRSEZ, 1},       {"CODCENTRO", r.CODCENTRO, 4},
               {"CODPAG", r.CODPAG, 4},     {"BANCA", r.BANCA, 8}};
  for (const auto& t : texts)
    if (Outcome w = CheckTextWidth(t.column, t.value, t.width); !w) return w;
  return Outcome::Success();
}

// Shared by the INSERT and the SELECT: InsertInstalment binds its values in this order after
// IDDOC, and InstalmentFromRow reads them back as positions 0 to 16.
const QString kInstalmentColumns = QStringLiteral(
    "NRRATA, KEYCONTO, TIPOPART, TIPORATA, CLASSE, DATSCAD, TOTRATA, NOTE, PAGAMENTI, STORNI, ABBUONI, INSOLUTI, "
    "SALDORATA, OKSTP, OKRAG, BANCA, OKNOTACRED");

TInstalment InstalmentFromRow(const Prepared& q) {
  TInstalment i;
  i.NRRATA = int(q.Int(0));
  i.KEYCONTO = q.Text(1);
  i.TIPOPART = q.Text(2);
  i.TIPORATA = int(q.Int(3));
  i.CLASSE = int(q.Int(4));
  i.DATSCAD = DateFromSql(q.Value(5));
  i.TOTRATA = Amount(q, 6);
  i.NOTE = q.Text(7);
  i.PAGAMENTI = Amount(q, 8);
  i.STORNI = Amount(q, 9);
  i.ABBUONI = Amount(q, 10);
  i.INSOLUTI = Amount(q, 11);
  i.SALDORATA = Amount(q, 12);
  i.OKSTP = int(q.Int(13));
  i.OKRAG = int(q.Int(14));
  i.BANCA = q.Text(15);
  i.OKNOTACRED = q.Int(16) != 0;
  return i;
}

// A column the set lacks is taken as empty, 0 or a default amount, so a narrower set is accepted.
// KEYCONTO, TIPOPART, CLASSE, SALDORATA and OKNOTACRED are not read at all, because
// WriteNewscadRows sets them itself.
TInstalment InstalmentFromSet(TDataSet& set) {
  auto text = [&set](const char* n) {
    TField* f = set.FindField(QLatin1String(n));
    return f ? f->AsString() : QString();
  };
  auto integer = [&set](const char* n) {
    TField* f = set.FindField(QLatin1String(n));
    return f && !f->IsNull() ? f->AsInteger() : 0;
  };
  auto amount = [&set](const char* n) {
    TField* f = set.FindField(QLatin1String(n));
    return f ? f->AsCurrency() : Currency();
  };
  TInstalment i;
  i.NRRATA = integer("NRRATA");
  i.TIPORATA = integer("TIPORATA");
  if (TField* f = set.FindField(QStringLiteral("DATSCAD"))) i.DATSCAD = f->AsDate();
  i.TOTRATA = amount("TOTRATA");
  i.NOTE = text("NOTE");
  i.PAGAMENTI = amount("PAGAMENTI");
  i.STORNI = amount("STORNI");
  i.ABBUONI = amount("ABBUONI");
  i.INSOLUTI = amount("INSOLUTI");
  i.OKSTP = integer("OKSTP");
  i.OKRAG = integer("OKRAG");
  i.BANCA = text("BANCA");
  return i;
}

// Writes the row and nothing else: the caller must have filled the derived fields and must move
// the item's totals. Eighteen values are bound, iddoc and then the seventeen of
// kInstalmentColumns; DATSCAD is the seventh, so a column put before it means moving the NULLIF
// along with it.
Outcome InsertInstalment(CompanyContext& company, qint64 iddoc, const TInstalment& i) {
  for (const Outcome& w : {CheckTextWidth("KEYCONTO", i.KEYCONTO, 8), CheckTextWidth("NOTE", i.NOTE, 30),
                           CheckTextWidth("BANCA", i.BANCA, 8)})
    if (!w) return w;
  // Written once; DATSCAD arrives as text, empty for a missing date, which
  // stays NULL.
  static const QString sql =
      QStringLiteral("INSERT INTO NEWSCAD (IDDOC, %1) VALUES (?, ?, ?, ?, ?, ?, NULLIF(?, ''), ?, ?, ?, ?, ?, ?, ?, "
                     "?, ?, ?, ?)")
          .arg(kInstalmentColumns);
  Prepared insert(company.Connection(), sql);
  insert.Add(iddoc).Add(qint64(i.NRRATA)).Add(i.KEYCONTO).Add(i.TIPOPART).Add(qint64(i.TIPORATA));
  insert.Add(qint64(i.CLASSE)).Add(SqlDate(i.DATSCAD)).Add(D(i.TOTRATA)).Add(i.NOTE).Add(D(i.PAGAMENTI));
  insert.Add(D(i.STORNI)).Add(D(i.ABBUONI)).Add(D(i.INSOLUTI)).Add(D(i.SALDORATA)).Add(qint64(i.OKSTP));
  insert.Add(qint64(i.OKRAG)).Add(i.BANCA).Add(qint64(i.OKNOTACRED ? -1 : 0));
  if (!insert.Run()) return Outcome::Failure(insert.Error());
  return Outcome::Success();
}

// The instalment upkeep of one row, in either direction.
Outcome MoveByInstalment(CompanyContext& company, qint64 iddoc, const TInstalment& i, int sign) {
  return MoveOpenItemTotals(company, iddoc, {i.PAGAMENTI, i.STORNI, i.ABBUONI, i.INSOLUTI}, sign);
}

}  // namespace

// What was returned unpaid is due again, hence the plus. With TOTPART 1000, ACCONTO 200,
// TOTPAGAMENTI 300 and TOTINSOLUTI 100 the residual is 1000 - 200 - 300 + 100 = 600.
Currency OpenItemResidual(const TRecNewPart& r) {
  return r.TOTPART - r.ACCONTO - r.ANTICIPO - r.AUTORIP - r.ABBUONO - r.TOTPAGAMENTI - r.TOTSTORNI - r.TOTABBUONI +
         r.TOTINSOLUTI;
}

Currency InstalmentResidual(const TInstalment& i) { return i.TOTRATA - i.PAGAMENTI - i.STORNI - i.ABBUONI + i.INSOLUTI; }

QString OpenItemKind(const QString& key) {
  if (key.startsWith(QLatin1String("C-"))) return QStringLiteral("C");
  if (key.startsWith(QLatin1String("F-"))) return QStringLiteral("F");
  return QStringLiteral("S");
}

Currency AccountAdvanceBalance(CompanyContext& company, const QString& key) {
  const QString kind = OpenItemKind(key);
  if (kind == "S") return Currency();
  // The prefix picks the table and mid(2) drops it: C-00012 looks up COD 00012 in CLIENTI, F-00012
  // the same code in FORNITO.
  Prepared read(company.Connection(), kind == "C" ? QStringLiteral("SELECT ANTICIPI FROM CLIENTI WHERE COD = ?")
                                                  : QStringLiteral("SELECT ANTICIPI FROM FORNITO WHERE COD = ?"));
  if (!read.Query({key.mid(2)}) || !read.Row()) return Currency();
  return Amount(read, 0);
}

namespace {
// The sum is made in the database on the balance as it stands, so no value read earlier can
// overwrite a newer one. ?1 is the signed amount, ?2 the code without its prefix.
QString AdvanceUpdateSql(const QString& table) {
  return QStringLiteral("UPDATE %1 SET ANTICIPI = %2 WHERE COD = ?2")
      .arg(table, RoundedSumSql(QStringLiteral("ANTICIPI"), QStringLiteral("?1"), 4));
}
}  // namespace

Outcome AddAccountAdvance(CompanyContext& company, const QString& key, int sign, Currency amount) {
  const QString kind = OpenItemKind(key);
  if (sign == 0 || amount.IsZero() || kind == "S") return Outcome::Success();
  static const QString customers = AdvanceUpdateSql(QStringLiteral("CLIENTI"));
  static const QString suppliers = AdvanceUpdateSql(QStringLiteral("FORNITO"));
  Prepared update(company.Connection(), kind == "C" ? customers : suppliers);
  // The sign goes into the bound amount, so one statement serves both ways: sign -1 with 60 binds
  // -60 and takes the advance off.
  if (!update.Execute({D(amount * sign), key.mid(2)})) return Outcome::Failure(update.Error());
  return Outcome::Success();
}

// The caller's record is changed on the way, and IDDOC and SALDO stay set even if a later step
// fails. The settled totals are stored as the record holds them, so it must carry the current ones
// when a row is rewritten.
Outcome WriteNewPart(DocumentEdit& edit, TRecNewPart& record) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  record.IDDOC = iddoc;
  if (Outcome w = CheckNewpartWidths(record); !w) return w;
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool found = false;
  {
    // If the stored row took 100 from one customer and the record takes 60 from another, the first
    // gets 100 back and the second loses 60. On the same account the two steps leave a net +40.
    QString oldKey;
    Currency oldAdvance;
    {
      Prepared read(company.Connection(), QStringLiteral("SELECT KEYCONTO, ANTICIPO FROM NEWPART WHERE IDDOC = ?"));
      if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
      if ((found = read.Row())) {
        oldKey = read.Text(0);
        oldAdvance = Amount(read, 1);
      }
    }
    // The old advance goes back before the new one is taken: moving an item
    // from one customer to another never leaves either short.
    if (found)
      if (Outcome r = AddAccountAdvance(company, oldKey, +1, oldAdvance); !r) return r;
    if (Outcome r = AddAccountAdvance(company, record.KEYCONTO, -1, record.ANTICIPO); !r) return r;
  }
  // Must come before NewpartValues below, which copies SALDO into the bound list; whatever
  // residual the caller had put there is dropped.
  record.SALDO = OpenItemResidual(record);
  static const IddocRowStatements statements(QStringLiteral("NEWPART"), NewpartColumns(), true);
  // A new document's item was just read to be missing: inserted at once.
  if (Outcome r = found ? WriteIddocRow(company, statements, iddoc, NewpartValues(record))
                        : InsertIddocRow(company, statements, iddoc, NewpartValues(record));
      !r)
    return r;
  return tx.Commit();
}

Outcome LoadNewPart(CompanyContext& company, qint64 iddoc, TRecNewPart& record) {
  record = TRecNewPart();
  Prepared read(company.Connection(), QStringLiteral("SELECT %1 FROM NEWPART WHERE IDDOC = ?")
                                          .arg(NewpartColumns().join(QStringLiteral(", "))));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  FillNewpart(read, record);
  // IDDOC is not among the selected columns, so FillNewpart leaves it alone and it is set here
  // once a row was found.
  record.IDDOC = iddoc;
  return Outcome::Success();
}

Outcome DeleteNewPart(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Success();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT KEYCONTO, ANTICIPO FROM NEWPART WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    // Without a row there is no advance to give back; the level opened above is still closed with
    // a commit.
    if (!read.Row()) return tx.Commit();
    // Account and advance come from the stored row, not from a record in the caller's hands, so
    // what goes back is what the row had taken.
    const QString key = read.Text(0);
    const Currency advance = Amount(read, 1);
    if (Outcome r = AddAccountAdvance(company, key, +1, advance); !r) return r;
  }
  if (Outcome r = DeleteIddocRow(company, "NEWPART", iddoc); !r) return r;
  return tx.Commit();
}

bool IsOpenItemUntouched(CompanyContext& company, qint64 iddoc) {
  if (iddoc == 0) return true;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT TOTPAGAMENTI, TOTSTORNI, TOTABBUONI, TOTINSOLUTI FROM NEWPART WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return false;
    if (!read.Row()) return true;
    // The totals are tested one by one because they can cancel out in SALDO: 50 paid and 50
    // returned unpaid leave the residual as it was, yet the item has been touched.
    for (int c = 0; c < 4; ++c)
      if (!Amount(read, c).IsZero()) return false;
  }
  Prepared printed(company.Connection(), QStringLiteral("SELECT Sum(OKSTP) AS TESTGEN FROM NEWSCAD WHERE IDDOC = ?"));
  if (!printed.Query({iddoc})) return false;
  // Sum over no instalments gives NULL, which counts as nothing printed.
  return !printed.Row() || printed.IsNull(0) || printed.Int(0) == 0;
}

bool IsCustomerPaymentOperation(int kind) { return kind == 1 || kind == 4 || kind == 5; }

QString SettledTotalsUpdateSql(const QString& table, const QStringList& totals, const QString& residual,
                               const QString& base, const QString& where) {
  // Every SET expression reads the row as it was, so the residual is
  // computed from the moved totals written out again.
  QStringList sets;
  // Grows into base - ?1 total - ?2 total - ?3 total + ?4 total, where each total is its whole
  // rounded sum and not the column name. Naming the column would give the residual the amount from
  // before the move.
  QString rest = base;
  for (int k = 0; k < int(totals.size()); ++k) {
    const QString moved = RoundedSumSql(totals[k], QStringLiteral("?%1").arg(k + 1), 4);
    sets << totals[k] + QStringLiteral(" = ") + moved;
    // The fourth total (k is 3) holds what was returned unpaid, so it raises the residual; the
    // order of the totals passed in therefore matters.
    rest += (k == 3 ? QStringLiteral(" + ") : QStringLiteral(" - ")) + moved;
  }
  sets << residual + QStringLiteral(" = ") + RoundedSql(rest, 4);
  return QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(QStringLiteral(", ")), where);
}

// With TOTPART 1000, ACCONTO 200 and TOTPAGAMENTI 300, a payment of 100 with sign +1 sets
// TOTPAGAMENTI to 400 and SALDO to 1000 - 200 - 400 = 400. The same call with -1 brings back 300
// and 500. The base wraps its columns in coalesce because a single NULL would make the whole SALDO
// NULL. The first four parameters are the amounts, so iddoc is ?5.
Outcome MoveOpenItemTotals(CompanyContext& company, qint64 iddoc, const TSettledAmounts& a, int sign) {
  static const QString sql = SettledTotalsUpdateSql(
      QStringLiteral("NEWPART"), {"TOTPAGAMENTI", "TOTSTORNI", "TOTABBUONI", "TOTINSOLUTI"}, QStringLiteral("SALDO"),
      QStringLiteral("coalesce(TOTPART, 0) - coalesce(ACCONTO, 0) - coalesce(ANTICIPO, 0) - coalesce(AUTORIP, 0) "
                     "- coalesce(ABBUONO, 0)"),
      QStringLiteral("IDDOC = ?5"));
  Prepared update(company.Connection(), sql);
  update.Add(D(a.PAGAMENTI * sign)).Add(D(a.STORNI * sign)).Add(D(a.ABBUONI * sign)).Add(D(a.INSOLUTI * sign));
  if (!update.Add(iddoc).Run()) return Outcome::Failure(update.Error());
  return Outcome::Success();
}

// For a row inserted on its own. WriteNewscadRows moves the sum of its rows itself, so calling
// this for them as well would count their amounts twice.
Outcome NEWSCADAfterPost(CompanyContext& company, qint64 iddoc, const TInstalment& instalment) {
  return MoveByInstalment(company, iddoc, instalment, +1);
}

Outcome NEWSCADBeforeDelete(CompanyContext& company, qint64 iddoc, const TInstalment& instalment) {
  return MoveByInstalment(company, iddoc, instalment, -1);
}

Outcome WriteNewscadRows(DocumentEdit& edit, const QString& key, const TInstalments& instalments, bool creditNote) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc <= 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The instalments' amounts go onto the item in one update: amounts of
  // four decimals add up exactly, as the update of each one would.
  TSettledAmounts moved;
  // Works on a copy, so the caller's list keeps its own values while the derived fields are set
  // here. Two instalments of 500, the first with PAGAMENTI 500, get SALDORATA 0 and 500, and the
  // item's TOTPAGAMENTI rises by 500.
  for (TInstalment i : instalments) {
    i.KEYCONTO = key;
    i.TIPOPART = OpenItemKind(key);
    i.CLASSE = InstalmentClassOfPaymentType(i.TIPORATA);
    i.SALDORATA = InstalmentResidual(i);
    i.OKNOTACRED = creditNote;
    if (Outcome r = InsertInstalment(company, iddoc, i); !r) return r;
    moved.PAGAMENTI += i.PAGAMENTI;
    moved.STORNI += i.STORNI;
    moved.ABBUONI += i.ABBUONI;
    moved.INSOLUTI += i.INSOLUTI;
  }
  // An empty list moves nothing, so the item keeps the SALDO that WriteNewPart gave it.
  if (!instalments.empty())
    if (Outcome r = MoveOpenItemTotals(company, iddoc, moved, +1); !r) return r;
  return tx.Commit();
}

Outcome WriteNewscadRows(DocumentEdit& edit, const QString& key, TDataSet& set, bool creditNote) {
  TInstalments instalments;
  // The set is read to its end before the other overload opens a transaction. An exception from
  // the set becomes a failure here, with no row written.
  try {
    DisabledControls quiet(set);
    set.First();
    while (!set.Eof()) {
      instalments.push_back(InstalmentFromSet(set));
      set.Next();
    }
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return WriteNewscadRows(edit, key, instalments, creditNote);
}

Outcome LoadNewscadLines(CompanyContext& company, qint64 iddoc, TInstalments& instalments) {
  instalments.clear();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT %1 FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA").arg(kInstalmentColumns));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  for (; read.Row(); read.Next()) instalments.push_back(InstalmentFromRow(read));
  // A failed step ends the loop just as the last row does, so the error is asked for afterwards.
  // On failure the list may hold part of the rows.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

Outcome LoadNewscadLines(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& set) {
  return LoadRowsIntoSet(company, QStringLiteral("SELECT * FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA"), {iddoc},
                         set);
}

Outcome DeleteNewscadRows(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The rows are loaded whole before the first one is deleted, so the loop does not read from a
  // table it is changing. What comes off the item is what the rows hold now.
  TInstalments rows;
  if (Outcome r = LoadNewscadLines(company, iddoc, rows); !r) return r;
  for (const TInstalment& i : rows) {
    // The subtraction and the DELETE share one transaction: if the second fails, the first is
    // rolled back with it and the totals still match the rows.
    if (Outcome r = NEWSCADBeforeDelete(company, iddoc, i); !r) return r;
    Prepared erase(company.Connection(), QStringLiteral("DELETE FROM NEWSCAD WHERE IDDOC = ? AND NRRATA = ?"));
    if (!erase.Execute({iddoc, i.NRRATA})) return Outcome::Failure(erase.Error());
  }
  return tx.Commit();
}

}  // namespace crv
