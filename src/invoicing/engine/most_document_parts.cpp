/*
 * Fills both counts from one query and a constant; when the query fails, `most` stays untouched.
 */
#include "invoicing/engine/most_document_parts.h"

#include <algorithm>

#include "books/company_context.h"
#include "data/prepared_statements.h"

namespace crv {

Outcome ReadMostDocumentParts(CompanyContext& company, TPartCounts* most) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT max(coalesce((SELECT max(NRRATE) FROM PAGAME), 0), "
                               "coalesce((SELECT max(NRRATA) FROM NEWSCAD), 0))"));
  if (!read.Query({})) return Outcome::Failure(read.Error());
  // With both tables empty the coalesces yield 0, which is raised to 1.
  most->instalments = int(std::max<qint64>(1, read.Row() ? read.Int(0) : 0));
  most->vatRates = kVatRates;
  return Outcome::Success();
}

}  // namespace crv
