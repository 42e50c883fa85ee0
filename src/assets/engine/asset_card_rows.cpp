/*
 * Fills in-memory row sets from queries and looks up single figures in other tables. For each kind
 * of row a Define function lays out and opens the set, and must run before the matching Load
 * function, which queries the table and hands the result to CopyRows. The row loads report a
 * failure as an Outcome, while the single lookups answer with zero or with found left false.
 */
#include "assets/engine/asset_card_rows.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// The rows of a query copied into the set by column name.
Outcome CopyRows(Prepared& read, TMemDataSet& rows) {
  DisabledControls quiet(rows);
  rows.EmptyTable();
  for (; read.Row(); read.Next()) {
    rows.Append();
    for (int c = 0; c < read.ColumnCount(); ++c) {
      TField* f = rows.FindField(read.ColumnName(c));
      // A null column, or one the set does not define, is passed over, so null stays distinct from
      // 0 or empty text.
      if (!f || read.IsNull(c)) continue;
      // Date columns need converting from their SQL form; one that gives no valid date leaves the
      // field unset.
      if (f->DataType() != ftDate) f->SetValue(read.Value(c));
      else if (const QDate d = DateFromSql(read.Value(c)); d.isValid()) f->SetAsDate(d);
    }
    // Derived from TIPO, so it has to follow the column loop. The leasing set has no TIPOMOV and
    // skips this step.
    if (TField* kind = rows.FindField(F("TIPOMOV"))) kind->SetAsString(RowKindShortText(rows.FieldByName(F("TIPO"))->AsString()));
    rows.Post();
  }
  rows.First();
  // Checked after the loop because a read that breaks off midway ends it just as the last row
  // does. The rows copied until then stay in the set.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  return Outcome::Success();
}

}  // namespace

void DefineCardRowSet(TMemDataSet& rows) {
  // An open set is closed before its fields are replaced, so the function can be called again on
  // the same set.
  if (rows.Active()) rows.Close();
  TFieldDefs& d = rows.FieldDefs();
  d.Clear();
  d.Add(F("ANNO"), ftString, 4);
  d.Add(F("NRIG"), ftInteger);
  d.Add(F("TIPO"), ftString, 1);
  d.Add(F("TIPOMOV"), ftString, 10);
  d.Add(F("DES"), ftString, 30);
  for (const char* amount : {"PERC", "INC", "AMM", "NOAMM"}) d.Add(F(amount), ftFloat);
  rows.Open();
}

Outcome LoadCardRows(CompanyContext& company, const QString& code, TMemDataSet& rows) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT ANNO, NRIG, TIPO, DES, PERC, INC, AMM, NOAMM FROM MOVCESPNEW WHERE COD = ? "
                               "ORDER BY ANNO, NRIG"));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  return CopyRows(read, rows);
}

// Kinds run from 1 to 7: " 3 " gives texts[2], "amm Rid". 0, 8, a letter or an empty text give an
// empty result.
QString RowKindShortText(const QString& kind) {
  static const char* const texts[] = {"amm Nor", "amm Ant", "amm Rid", "manuale", "residuo", "inc/dec", "inc Fdo"};
  bool ok = false;
  const int k = kind.trimmed().toInt(&ok);
  return ok && k >= 1 && k <= 7 ? QString::fromLatin1(texts[k - 1]) : QString();
}

void DefineCardLeasingSet(TMemDataSet& rows) {
  if (rows.Active()) rows.Close();
  TFieldDefs& d = rows.FieldDefs();
  d.Clear();
  d.Add(F("DATREG"), ftDate);
  d.Add(F("NRPROT"), ftInteger);
  d.Add(F("DATDOC"), ftDate);
  d.Add(F("NRDOC"), ftString, 8);
  d.Add(F("SERIE"), ftString, 1);
  for (const char* amount : {"TOTIMP", "TOTIVADET", "TOTIVAIND"}) d.Add(F(amount), ftFloat);
  rows.Open();
}

Outcome LoadCardLeasing(CompanyContext& company, const QString& code, TMemDataSet& rows) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT DATREG, NRPROT, DATDOC, NRDOC, SERIE, TOTIMP, TOTIVADET, TOTIVAIND FROM "
                               "CESPITILEASING WHERE COD = ? ORDER BY DATREG, IDDOC"));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  return CopyRows(read, rows);
}

Currency VatRateOfCode(CompanyContext& company, const QString& code) {
  if (code.trimmed().isEmpty()) return Currency();
  Prepared read(company.Connection(), QStringLiteral("SELECT PERCIVA FROM CODIVA WHERE COD = ?"));
  // A failed query and an unknown code both end in 0, so the caller cannot tell them from a real
  // rate of 0.
  if (!read.Query({code.trimmed()}) || !read.Row()) return Currency();
  return Currency::FromDouble(read.Double(0));
}

DeductibleClass ReadDeductibleClass(TMAdoConnection& sharedTables, const QString& code) {
  DeductibleClass c;
  QList<QVariantList> rows;
  // A blank code, a failed query and a missing row all return with found false. Test found before
  // using the figures, since a class may truly hold 0.
  if (code.trimmed().isEmpty() ||
      !sharedTables.Select(QStringLiteral("SELECT PERC, TETTOMAX FROM CESPDED WHERE COD = ?"), {code.trimmed()}, &rows) ||
      rows.isEmpty())
    return c;
  c.found = true;
  c.PERC = Currency::FromDouble(rows[0][0].toDouble());
  c.TETTOMAX = Currency::FromDouble(rows[0][1].toDouble());
  return c;
}

}  // namespace crv
