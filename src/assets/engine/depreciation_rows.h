#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct TRecQuoteAmm;

// One yearly row of an asset (MOVCESPNEW) as the row editor adds, changes
// and deletes it. Rows 0 and -1 belong to the automatic update; rows added
// by hand number from 1.

struct AssetRow {
  QString ANNO;
  QString TIPO;  // "1" .. "7"
  QString DES;
  Currency PERC, INC, AMM, NOAMM;
  QDate DATACQ;  // document date of an increase or decrease
};

// Which fields the editor lets the operator type for a kind of row.
struct RowKindFields {
  bool INC = false;     // kind 6
  bool quotas = false;  // rate and both quotas: kinds 4 and 7
  bool DATDOC = false;  // kind 6
};
RowKindFields EditableFieldsOfKind(const QString& kind);

// The number a row added by hand takes: after the last row of the asset's
// year, at least 1.
Outcome NextManualRowNumber(CompanyContext& company, const QString& code, const QString& year, int* nrig);

// What deleting a row takes: a row of the automatic update (numbered below
// 1 or marked OKAUTOCREATE) is deleted after a question; a row of a
// purchase invoice (IDDOC above 0) is refused; any other goes at once.
enum class RowDeletion { Missing, AskFirst, Refused, Direct };
Outcome ClassifyRowDeletion(CompanyContext& company, const QString& code, const QString& year, int nrig,
                            RowDeletion* kind);
inline constexpr char kAutomaticRowQuestion[] = "Movimento generato in automatico\rEliminare ?";
inline constexpr char kPurchaseRowRefusal[] = "Rigo generato da registrazione fatture di acquisto";

Outcome ReadAssetRow(CompanyContext& company, const QString& code, const QString& year, int nrig, AssetRow* row,
                     bool* found);
// Appends the row after the year's last one; nrig receives its number.
Outcome AddAssetRow(CompanyContext& company, const QString& code, const AssetRow& row, int* nrig);
// Rewrites the row (code, year, nrig) from the values, its year included;
// found is false when there is no such row (nothing written).
Outcome ChangeAssetRow(CompanyContext& company, const QString& code, const QString& year, int nrig,
                       const AssetRow& row, bool* found);
Outcome DeleteAssetRow(CompanyContext& company, const QString& code, const QString& year, int nrig, bool* deleted);

// The quota record of a card as the row editor proposes from it: entry
// year the fiscal year holding DATACQ, its rates, cost, increases, non-depreciable part, the
// deductible fund, its residual (0 for an asset with a sale value), cap and
// category. found is false for a missing card.
Outcome QuotaRecordOfCard(CompanyContext& company, const QString& code, TRecQuoteAmm* record, bool* found);

// A year before the fiscal year that holds the purchase date is refused.
bool YearBeforePurchase(const CompanyContext& company, const QString& year, const QDate& purchase);
inline constexpr char kYearBeforePurchase[] = "Anno inferiore alla data di acquisti del cespite";

}  // namespace crv
