/*
 * Copies a company's heading data from the common registry into its own database.
 * RegistryRegisterHeading looks the subject up by tax code and returns trimmed values;
 * EnsureRegisterHeadingRow writes such a heading as the fixed row, but only when that row is
 * missing. An existing row is left as it is, so calling it again changes nothing.
 */
#include "ledger/engine/register_heading.h"

#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "data/audit_stamps.h"
#include "data/db_errors.h"
#include "data/nested_transaction.h"
#include "data/street_address.h"

namespace crv {

std::optional<RegisterHeading> RegistryRegisterHeading(TMAdoConnection& registry, const QString& taxCode) {
  if (taxCode.trimmed().isEmpty() || !registry.Connected()) return std::nullopt;
  QList<QVariantList> rows;
  if (!registry.Select(QStringLiteral("SELECT DES, DOMTIPOLOGIA, DOMVIA, DOMNUMCIV, DOMFRAZIONE, DOMCAP, DOMCITTA, "
                                      "DOMPR, PIVA, CODFISC FROM ANADITTE WHERE CODFISC = ? ORDER BY COD"),
                       {taxCode.trimmed()}, &rows) ||
      rows.isEmpty())
    return std::nullopt;
  // When several subjects share the tax code, the one with the lowest COD is taken, because the
  // query orders by it.
  const QVariantList& r = rows.first();
  auto text = [&r](int i) { return r.value(i).toString().trimmed(); };
  RegisterHeading heading;
  heading.name = text(0);
  heading.address = BuildStreetAddress(text(1), text(2), text(3), text(4));
  heading.postCode = text(5);
  heading.town = text(6);
  heading.province = text(7);
  heading.vatNumber = text(8);
  heading.taxCode = text(9);
  return heading;
}

Outcome EnsureRegisterHeadingRow(TMAdoConnection& company, const RegisterHeading& heading, bool* created) {
  if (created) *created = false;
  const QString row = QString::fromLatin1(kRegisterHeadingRow);
  bool ok = false;
  const QVariant found =
      company.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ANADITTA WHERE COD = ?"), {row}, &ok);
  // A failed count must not pass for zero, or the code below would try to add a row that may
  // already exist.
  if (!ok) return Outcome::Failure(company.LastError());
  if (found.toInt() > 0) return Outcome::Success();
  NestedTransaction tx(company);
  if (!tx.Began()) return tx.BeginFailure();
  TMAdoTable table(&company);
  try {
    table.SetTableName(QStringLiteral("ANADITTA"));
    table.SetIndexName(QStringLiteral("PrimaryKey"));
    table.Open();
    table.Append();
    // The throw leads to the catch below, so a failed stamp skips Post and ends like any other
    // table error.
    if (!StampNewRecord(table)) throw EDatabaseError("stamp");
    // The widths are those of the registry or narrower: a longer value is
    // cut to the column rather than losing the whole row.
    auto put = [&table](const char* column, const QString& value) {
      TField* field = table.FieldByName(QString::fromLatin1(column));
      // A column that reports no positive width takes the value whole; with a width of 2, "Roma"
      // is stored as "Ro".
      const int width = field->Size();
      field->SetAsString(width > 0 ? value.left(width) : value);
    };
    put("COD", row);
    put("RAGSOC", heading.name);
    put("INDANA", heading.address);
    put("CAP", heading.postCode);
    put("CITTA", heading.town);
    put("PR", heading.province);
    put("PIVA", heading.vatNumber);
    put("CODFISC", heading.taxCode);
    table.Post();
    table.Close();
  } catch (const std::exception& e) {
    // This path returns without reaching Commit, and created stays false.
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  const Outcome committed = tx.Commit();
  // The row counts as created only once the commit has succeeded.
  if (committed && created) *created = true;
  return committed;
}

}  // namespace crv
