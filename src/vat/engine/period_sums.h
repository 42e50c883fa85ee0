#pragma once
#include <QString>
#include <QVariant>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "data/mem_dataset.h"
#include "vat/engine/period_queries.h"
#include "vat/engine/period_totals_sheet.h"

namespace crv {

class TMAdoConnection;
class VatCodeTable;

// One result row of a period query: its key columns as text and the four
// amounts.
struct PeriodSumRow {
  QString key[3];
  Currency IMPDET, IVADET, IMPIND, IVAIND;
  Currency Total() const { return IMPDET + IVADET + IMPIND + IVAIND; }
};

Outcome ReadPeriodSums(TMAdoConnection& db, PeriodQueryId id, const PeriodFilter& filter,
                       std::vector<PeriodSumRow>* rows);

// Appends a grid row for a VAT code: CODIVA, and DESIVA and (withRate)
// PERCIVA from the code's table row when it has one. Leaves the row in
// insert state for the caller to fill and post.
void AppendCodeRow(TMemDataSet& grid, const VatCodeTable& codes, const QString& code, bool withRate = true);
// Appends and posts a totals row ("»", "totali ..", TIPORIGA "T"); fill
// sets its amounts before the post.
template <typename Fill>
void AppendTotalsRow(TMemDataSet& grid, Fill fill) {
  grid.Append();
  grid.FieldByName("CODIVA")->SetAsString(kTotalsCode);
  grid.FieldByName("DESIVA")->SetAsString(kTotalsDescription);
  grid.FieldByName("TIPORIGA")->SetAsString(QStringLiteral("T"));
  fill(grid);
  grid.Post();
}

}  // namespace crv
