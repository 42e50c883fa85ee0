/*
 * Reads the reclassification codes of one SOTTOC row and writes back those that changed. The write
 * rereads the row, compares it by position with the wanted codes and builds an UPDATE from the
 * differences, so an unchanged row opens no transaction. The column names, the list of wanted
 * values and the SELECT of the write therefore have to keep the same order.
 */
#include "analysis/engine/sub_account_codes.h"

#include <QStringList>

#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {
namespace {

// PERCIND must stay at index 3, because the write loop recognises the percentage by that position.
const char* const kCodeColumns[] = {"CLASSE", "CODFISC", "RICAFISCIND", "PERCIND", "RICAPLURI",
                                    "RICACOMODO", "RICACAPITALE", "RICADARE", "RICAAVERE"};

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The codes in the order of kCodeColumns, as stored values.
QVariantList Values(const SubAccountCodes& c) {
  return {c.CLASSE, c.CODFISC, c.RICAFISCIND, c.PERCIND.ToDouble(), c.RICAPLURI,
          c.RICACOMODO, c.RICACAPITALE, c.RICADARE, c.RICAAVERE};
}

}  // namespace

Outcome ReadSubAccountCodes(TMAdoConnection& company, const QString& code, SubAccountCodes* codes, bool* found) {
  *codes = SubAccountCodes();
  *found = false;
  QList<QVariantList> rows;
  if (!company.Select(QStringLiteral("SELECT COD, DES, CLASSE, CODFISC, RICAFISCIND, PERCIND, RICAPLURI, RICACOMODO, "
                                     "RICACAPITALE, RICADARE, RICAAVERE FROM SOTTOC WHERE COD = ?"),
                      {code.trimmed()}, &rows))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura del sottoconto ") + code);
  if (rows.isEmpty()) return Outcome::Success();
  // COD and DES come first here, so the codes start at index 2 and PERCIND is r[5], unlike in the
  // write's SELECT.
  const QVariantList& r = rows.first();
  *codes = {Text(r[0]).trimmed(), Text(r[1]).trimmed(), Text(r[2]).trimmed(), Text(r[3]).trimmed(),
            Text(r[4]).trimmed(), Currency::FromDouble(r[5].toDouble()), Text(r[6]).trimmed(),
            Text(r[7]).trimmed(), Text(r[8]).trimmed(), Text(r[9]).trimmed(), Text(r[10]).trimmed()};
  *found = true;
  return Outcome::Success();
}

Outcome WriteChangedSubAccountCodes(TMAdoConnection& company, const SubAccountCodes& codes, bool* changed) {
  *changed = false;
  QList<QVariantList> rows;
  if (!company.Select(QStringLiteral("SELECT CLASSE, CODFISC, RICAFISCIND, PERCIND, RICAPLURI, RICACOMODO, "
                                     "RICACAPITALE, RICADARE, RICAAVERE FROM SOTTOC WHERE COD = ?"),
                      {codes.COD}, &rows))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di lettura del sottoconto ") + codes.COD);
  // A missing row is a failure here, while the read reports it as a success with found false.
  if (rows.isEmpty()) return Outcome::Failure(QStringLiteral("Codice sottoconto ") + codes.COD + " errato");
  const QVariantList stored = rows.first();
  const QVariantList wanted = Values(codes);
  QStringList sets;
  QVariantList values;
  for (int i = 0; i < wanted.size(); ++i) {
    const bool percentage = i == 3;
    // Comparing as Currency keeps digits beyond the fourth decimal from counting as a change: a
    // stored 33.33333 equals 33.3333. For the texts a stored NULL equals an empty code and is left
    // NULL.
    const bool differs = percentage ? Currency::FromDouble(stored[i].toDouble()) != codes.PERCIND
                                    : Text(stored[i]) != wanted[i].toString();
    if (!differs) continue;
    sets << QString::fromLatin1(kCodeColumns[i]) + " = ?";
    values << wanted[i];
  }
  if (sets.isEmpty()) return Outcome::Success();
  // The code is bound last because its placeholder follows those of the SET list: a changed CLASSE
  // and PERCIND give two values, then COD.
  values << codes.COD;
  NestedTransaction tx(company);
  if (!tx.Began()) return tx.BeginFailure();
  if (!company.Execute("UPDATE SOTTOC SET " + sets.join(", ") + " WHERE COD = ?", values))
    return Outcome::FailureOr(company.LastError(), QStringLiteral("Errore di scrittura del sottoconto ") + codes.COD);
  if (Outcome committed = tx.Commit(); !committed) return committed;
  *changed = true;
  return Outcome::Success();
}

}  // namespace crv
