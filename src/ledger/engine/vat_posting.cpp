/*
 * Gathers in one VatPosting what the journal lines of a VAT document are built from: copies of the
 * causal, header and withholding, the sums of the VAT lines and the withholding code's accounts.
 */
#include "ledger/engine/vat_posting.h"

#include "books/company_context.h"
#include "data/prepared_statements.h"
#include "ledger/engine/vat_lines.h"

namespace crv {
namespace {

// The counterpart's own cost or revenue account (CONTROPARTITA), empty when
// it has none.
QString CounterpartAccount(CompanyContext& company, const VatDocumentHeader& d) {
  const bool purchase = d.TIPOREG == QLatin1String("1");
  const bool sale = d.TIPOREG == QLatin1String("2");
  const QString& code = purchase ? d.CODFOR : d.CODCLI;
  // Other registers, daily takings included, stop here; the choice above would otherwise have
  // given them the customer code.
  if ((!purchase && !sale) || code.isEmpty()) return QString();
  Prepared read(company.Connection(), purchase ? QStringLiteral("SELECT CONTROPARTITA FROM FORNITO WHERE COD = ?")
                                               : QStringLiteral("SELECT CONTROPARTITA FROM CLIENTI WHERE COD = ?"));
  // A failed read and an unknown counterpart both answer empty, which leaves the causal's
  // KEYCONTO1 standing.
  if (!read.Query({code}) || !read.Row()) return QString();
  return read.Text(0).trimmed();
}

}  // namespace

VatPosting PrepareVatPosting(CompanyContext& company, const TRecCauiva& causal, const VatDocumentHeader& document,
                             const TVatLines& vatLines, const TRecCompter& withholding) {
  VatPosting posting;
  posting.causal = causal;
  if (const QString own = CounterpartAccount(company, document); !own.isEmpty()) posting.causal.KEYCONTO1 = own;
  posting.document = document;
  posting.totals = SumVatLines(company, vatLines);
  posting.withholding = withholding;
  // With a withholding of 0 the code's accounts stay at their defaults.
  if (!withholding.TOTRIT.IsZero())
    LoadWithholdingCodeOn(company.Connection(), withholding.CODRIT, posting.withholdingCode);
  return posting;
}

}  // namespace crv
