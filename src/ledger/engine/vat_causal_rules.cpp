/*
 * Holds the decision tables for VAT causals and the checks on the self-invoice causal another
 * causal names. The first functions work on plain numbers and chain: register type and side give a
 * document kind, which gives the open-item handling. The checks that take a company read the named
 * causal from CAUIVA and apply the same kind of rule to it.
 */
#include "ledger/engine/vat_causal_rules.h"

#include "books/company_context.h"
#include "data/ado_connection.h"

namespace crv {

// Sales mirror purchases: side 1 on register 2 is an invoice (1), on register 1 a credit note (2).
// The side is tested first, so each case below can treat "not 1" as 2.
int CausalDocumentKind(int registerType, int side) {
  if (side != 1 && side != 2) return 0;
  switch (registerType) {
    case 1: return side == 1 ? 2 : 1;
    case 2: return side == 1 ? 1 : 2;
    case 3: return side == 1 ? 3 : 4;
    default: return 0;
  }
}

int CausalOpenItemMode(int documentKind) {
  switch (documentKind) {
    case 1:
    case 3: return 1;
    case 2:
    case 4: return 2;
    default: return 0;
  }
}

int CausalProposedSide(int registerType) {
  switch (registerType) {
    case 1: return 2;
    case 2:
    case 3: return 1;
    default: return 0;
  }
}

// Without a document kind, any open-item mode passes.
Outcome CheckCausalOpenItems(int documentKind, int openItemMode) {
  if (documentKind > 0 && openItemMode != 1 && openItemMode != 2)
    return Outcome::Failure(QString::fromUtf8(kOpenItemsModeMessage));
  return Outcome::Success();
}

Outcome CheckSelfInvoiceCausal(CompanyContext& company, const QString& code) {
  QList<QVariantList> rows;
  if (!company.Connection().Select(QStringLiteral("SELECT TIPOREG, OKAUTOFT FROM CAUIVA WHERE COD = ?"), {code},
                                   &rows))
    return Outcome::FailureOr(company.Connection().LastError(), QString::fromUtf8(kSelfInvoiceCausalMessage));
  // An unknown code passes here, so this check does not prove that the causal exists.
  if (rows.isEmpty()) return Outcome::Success();
  const bool sales = rows[0][0].toString().trimmed() == QLatin1String("2");
  const bool selfInvoice = rows[0][1].toInt() != 0;
  if (sales && selfInvoice) return Outcome::Success();
  return Outcome::Failure(QString::fromUtf8(kSelfInvoiceCausalMessage));
}

namespace {

const char* const kForeignSelfInvoices =
    "le autofatture di fornitori esteri (UE, San Marino, Vaticano) non entrerebbero in nessuna liquidazione iva";

}  // namespace

QString SelfInvoiceKindWarning(int registerType, bool selfInvoice, int kind) {
  if (registerType != 2 || !selfInvoice || kind != 0) return QString();
  return QStringLiteral("Causale autofattura senza tipologia: %1. Indicare la tipologia (es. 9. Intrastat Uee)")
      .arg(QString::fromUtf8(kForeignSelfInvoices));
}

// A missing kind is reported through *warning with a successful outcome; a failure means the query
// could not run. warning must not be null.
Outcome NamedSelfInvoiceKindWarning(CompanyContext& company, const QString& code, QString* warning) {
  warning->clear();
  if (code.trimmed().isEmpty()) return Outcome::Success();
  QList<QVariantList> rows;
  if (!company.Connection().Select(QStringLiteral("SELECT TIPOREG, OKAUTOFT, TIPOAUTOFT FROM CAUIVA WHERE COD = ?"),
                                   {code.trimmed()}, &rows))
    return Outcome::Failure(company.Connection().LastError());
  if (rows.isEmpty()) return Outcome::Success();
  const QVariantList& c = rows.first();
  // The general rule serves only as the test; the text is built anew so that it names the causal.
  if (SelfInvoiceKindWarning(c[0].toString().trimmed().toInt(), c[1].toInt() != 0, c[2].toInt()).isEmpty())
    return Outcome::Success();
  *warning = QStringLiteral("La causale autofattura %1 non ha tipologia: %2. Indicarne la tipologia")
                 .arg(code.trimmed(), QString::fromUtf8(kForeignSelfInvoices));
  return Outcome::Success();
}

}  // namespace crv
