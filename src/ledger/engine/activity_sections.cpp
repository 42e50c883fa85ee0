/*
 * Keeps the 26 lettered sections of an activity's register as rows of SEZIONALI and moves them to
 * and from an array where index 0 is "A" and 25 is "Z". Reading fills the array by letter. Writing
 * walks the letters and, for each, compares the description with the row in the table to choose
 * between insert, update, delete and nothing. An empty description is the only sign that a section
 * does not exist, so both directions trim the text first. Writing and deleting each run in a
 * transaction of their own and commit last.
 */
#include "ledger/engine/activity_sections.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

QString SectionLetter(int index) { return QString(QChar('A' + index)); }

// Joins the three key parts with hyphens: activity "001", register "2", section "C" give
// "001-2-C". It is stored beside the separate columns, so it has to be built from the same values
// as they are.
QString SectionKeyLink(const QString& activity, const QString& registerType, const QString& section) {
  return activity + QLatin1Char('-') + registerType + QLatin1Char('-') + section;
}

Outcome ReadActivitySections(CompanyContext& company, const QString& activity, const QString& registerType,
                             SectionDescriptions* out) {
  // Cleared before the query, so letters without a row read as empty, and after a failed read the
  // caller holds no old descriptions.
  out->fill(QString());
  QList<QVariantList> rows;
  if (!company.Connection().Select(QStringLiteral("SELECT SEZ, DES FROM SEZIONALI WHERE CODATT = ? AND TIPOREG = ?"),
                                   {activity, registerType}, &rows))
    return Outcome::Failure(company.Connection().LastError());
  for (const QVariantList& row : rows) {
    const QString letter = row[0].toString().trimmed().toUpper();
    // The letter becomes an array index, so anything but one character from A to Z is skipped: "c
    // " is trimmed and raised to "C" and lands at index 2, while "AB" or "1" would fall outside
    // the array.
    if (letter.size() != 1 || letter[0] < QLatin1Char('A') || letter[0] > QLatin1Char('Z')) continue;
    (*out)[letter[0].unicode() - 'A'] = row[1].toString().trimmed();
  }
  return Outcome::Success();
}

Outcome WriteActivitySections(CompanyContext& company, const QString& activity, const QString& registerType,
                              const SectionDescriptions& descriptions) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QString now = SqlDateTime(company.Now());
  for (int i = 0; i < 26; ++i) {
    const QString section = SectionLetter(i);
    const QString description = descriptions[i].trimmed();
    bool ok = false;
    // A row gives a valid value and no row an invalid one; ok is what tells a missing row from a
    // failed query.
    const bool exists = db.SelectValue(QStringLiteral("SELECT 1 FROM SEZIONALI WHERE CODATT = ? AND TIPOREG = ? AND SEZ = ?"),
                                       {activity, registerType, section}, &ok)
                            .isValid();
    if (!ok) return Outcome::Failure(db.LastError());
    bool written = true;
    if (description.isEmpty()) {
      if (exists)
        written = db.Execute(QStringLiteral("DELETE FROM SEZIONALI WHERE CODATT = ? AND TIPOREG = ? AND SEZ = ?"),
                             {activity, registerType, section});
    } else if (exists) {
      // NEWOP and NEWDATA are left out, so the row keeps its creation stamp and only the change
      // stamp moves.
      written = db.Execute(QStringLiteral("UPDATE SEZIONALI SET DES = ?, KEYLINK = ?, VAROP = ?, VARDAT = ? "
                                          "WHERE CODATT = ? AND TIPOREG = ? AND SEZ = ?"),
                           {description, SectionKeyLink(activity, registerType, section), company.OperatorCode(), now,
                            activity, registerType, section});
    } else {
      written = db.Execute(QStringLiteral("INSERT INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES, KEYLINK, NEWOP, NEWDATA, "
                                          "VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '...')"),
                           {activity, registerType, section, description, SectionKeyLink(activity, registerType, section),
                            company.OperatorCode(), now, company.OperatorCode(), now});
    }
    if (!written) return Outcome::Failure(db.LastError());
  }
  return tx.Commit();
}

Outcome DeleteActivitySections(CompanyContext& company, const QString& activity) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // No filter on TIPOREG, which is how one statement covers both registers.
  if (!db.Execute(QStringLiteral("DELETE FROM SEZIONALI WHERE CODATT = ?"), {activity}))
    return Outcome::Failure(db.LastError());
  return tx.Commit();
}

}  // namespace crv
