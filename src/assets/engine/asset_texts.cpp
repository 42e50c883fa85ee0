/*
 * Turns stored codes into short display texts: a movement kind through a fixed table, an account
 * key through a lookup in DESCONTI.
 */
#include "assets/engine/asset_texts.h"

#include "books/company_context.h"
#include "data/prepared_statements.h"

namespace crv {

QString AssetOperationText(const QString& kind) {
  static const char* const texts[] = {"amm.ord.",   "amm.ant.",   "amm.rid.", "amm.to man",
                                      "amm.to res", "rivalutaz.", "inc f.do"};
  bool ok = false;
  const int k = kind.trimmed().toInt(&ok);
  // Kind 1 is entry 0 of the table; text that is no number or lies outside 1 to 7 gives an empty
  // string.
  return ok && k >= 1 && k <= 7 ? QString::fromLatin1(texts[k - 1]) : QString();
}

Outcome AccountDescriptionOf(CompanyContext& company, const QString& key, QString* description) {
  Prepared read(company.Connection(), QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
  if (!read.Query({key})) return Outcome::Failure(read.Error());
  *description = read.Row() ? read.Text(0).trimmed() : QString();
  return Outcome::Success();
}

}  // namespace crv
