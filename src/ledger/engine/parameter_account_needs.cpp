/*
 * Works out which parameter accounts the company's causals and withholding codes call for, and
 * lists those left empty together with who needs them. NeededByCausal turns one CAUIVA row into
 * column names, MissingNeededParameterAccounts gathers them by column and compares them with the
 * parameters, and MissingParameterAccountsWarning puts the result into words.
 */
#include "ledger/engine/parameter_account_needs.h"

#include <QList>
#include <QMap>
#include <QVariant>

#include "data/ado_connection.h"

namespace crv {
namespace {

// The columns a causal's documents post on.
QStringList NeededByCausal(const QVariantList& causal, const TRecParacon& p) {
  // The positions follow the SELECT in MissingNeededParameterAccounts: 1 is TIPOREG and 6 is
  // OKRIT. With TIPOREG 1, IVASOSP 3, DETCOSTI 80, DETIVA 100 and no other switch, the result is
  // CASSA, IVAACQ, IVASOSP and COSTIIND.
  const QString registerCode = causal[1].toString().trimmed();
  const int kind = causal[2].toInt();
  // An unset value counts as 1, the case that needs just the plain VAT account.
  const int suspended = causal[3].toInt() == 0 ? 1 : causal[3].toInt();
  const double costShare = causal[4].toDouble();
  const double vatShare = causal[5].toDouble();
  const bool withholding = causal[6].toInt() != 0;
  const bool professional = p.accountingType == 2 || p.accountingType == 3;
  const bool purchase = registerCode == QLatin1String("1");
  QStringList needed{QStringLiteral("CASSA")};
  // Register 3 ends here: its suspension, shares and withholding are not looked at.
  if (registerCode == QLatin1String("3")) return needed << QStringLiteral("IVAVEN");
  if (suspended == 1 || suspended == 3) needed << (purchase ? QStringLiteral("IVAACQ") : QStringLiteral("IVAVEN"));
  if (suspended == 2 || suspended == 3) needed << QStringLiteral("IVASOSP");
  if (purchase) {
    // An empty share converts to 0, so it counts as below 100 and asks for the account.
    if (costShare < 100) needed << QStringLiteral("COSTIIND");
    if (vatShare < 100 && !p.OKIVAINDCOSTI) needed << QStringLiteral("IVAIND");
    if (kind == 3 || professional) needed << QStringLiteral("COSTISOSP");
    if (withholding)
      needed << QStringList{"ENAVERS", "ENACOSTO", "INPSVERS1", "INPSVERS2", "INPSCOSTO", "ENPVERS", "ENPCOSTO"};
  } else {
    if (kind == 3 || professional) needed << QStringLiteral("COMPSOSP");
    if (withholding) needed << QStringList{"ENASUB", "DEBCPA", "RIMBSPESE"};
  }
  return needed;
}

}  // namespace

std::vector<MissingParameterAccount> MissingNeededParameterAccounts(TMAdoConnection& db,
                                                                    const TRecParacon& parameters) {
  QMap<QString, QStringList> neededBy;
  QList<QVariantList> causals;
  db.Select(QStringLiteral("SELECT COD, TIPOREG, TIPOOPE, IVASOSP, DETCOSTI, DETIVA, OKRIT FROM CAUIVA ORDER BY COD"),
            {}, &causals);
  for (const QVariantList& causal : causals)
    for (const QString& column : NeededByCausal(causal, parameters))
      neededBy[column] << QStringLiteral("causale ") + causal[0].toString().trimmed();
  // A fee with withholding may also be posted in the general journal,
  // whatever the causals.
  if (db.SelectValue(QStringLiteral("SELECT count(*) FROM CODRIT"), {}).toInt() > 0)
    for (const char* column : {"ENAVERS", "ENACOSTO", "INPSVERS1", "INPSVERS2", "INPSCOSTO", "ENPVERS", "ENPCOSTO"})
      neededBy[QString::fromLatin1(column)] << QStringLiteral("codici ritenuta");

  std::vector<MissingParameterAccount> missing;
  // Walking the table rather than the map gives the window's order, since the map is sorted by
  // column name. The stored pointer stays valid because the table is static.
  for (const ParameterAccount& a : ParameterAccounts()) {
    const QString column = QString::fromLatin1(a.column);
    if (!neededBy.contains(column) || !ParameterAccountOf(parameters, column).isEmpty()) continue;
    missing.push_back({&a, neededBy.value(column)});
  }
  return missing;
}

QString MissingParameterAccountsWarning(const std::vector<MissingParameterAccount>& missing) {
  if (missing.empty()) return QString();
  QString text = QStringLiteral("Conti non indicati nei parametri contabili, necessari alle registrazioni:");
  for (const MissingParameterAccount& m : missing) {
    // The withholding codes are added after the causals, so they drop out of the text once four
    // causals come before them.
    QStringList who = m.neededBy;
    // A long list of causals says no more than its first few.
    if (who.size() > 4) who = who.mid(0, 4) << QStringLiteral("...");
    text += QStringLiteral("\n- %1 (pagina %2): %3")
                .arg(QString::fromUtf8(m.account->caption), QString::fromUtf8(m.account->page), who.join(", "));
  }
  return text + QStringLiteral("\nI documenti che li richiedono non potranno essere registrati.");
}

}  // namespace crv
