/*
 * Values assets at the end of a year from two sources: the movements of MOVCESPNEW summed per
 * asset up to that year, and the carried-over figures on the asset's own card. Open reads the sums
 * into memory once and makes the first asset current; Locate moves to another and reloads its
 * card. The value readers combine the current sums with that card, so they answer 0 until an asset
 * has been made current.
 */
#include "assets/engine/asset_valuation.h"

#include "books/company_context.h"
#include "books/company_years.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

Currency SumOfYear(CompanyContext& company, const char* column, const QString& year) {
  // The column name is pasted into the SQL because a name cannot be bound; total() gives 0 rather
  // than null for a year without rows.
  Prepared sum(company.Connection(),
               QStringLiteral("SELECT total(%1) FROM MOVCESPNEW WHERE ANNO = ?").arg(QLatin1String(column)));
  if (!sum.Query({year}) || !sum.Row()) return Currency();
  return Currency::FromDouble(sum.Double(0));
}

Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

}  // namespace

Currency SumDepreciationOfYear(CompanyContext& company, const QString& year) { return SumOfYear(company, "AMM", year); }
Currency SumNonDeductibleDepreciationOfYear(CompanyContext& company, const QString& year) {
  return SumOfYear(company, "NOAMM", year);
}

void TAssetValuation::Open(CompanyContext& company, const QString& year, const QString& condition,
                           const QVariantList& values) {
  Close();
  company_ = &company;
  bool ok = false;
  const int y = year.toInt(&ok);
  if (!ok) return;
  QVariantList bound{year, YearBounds(company, y).last};
  bound += values;
  // The year test stands in the join, not in WHERE, so an asset without movements up to the year
  // keeps its row with sums of 0.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT CESPITINEW.COD, total(MOVCESPNEW.INC), total(MOVCESPNEW.AMM), "
                               "total(MOVCESPNEW.NOAMM) FROM CESPITINEW LEFT JOIN MOVCESPNEW ON CESPITINEW.COD = "
                               "MOVCESPNEW.COD AND MOVCESPNEW.ANNO <= ? WHERE CESPITINEW.DATACQ <= ?%1 "
                               "GROUP BY CESPITINEW.COD ORDER BY CESPITINEW.COD")
                    .arg(condition.isEmpty() ? QString() : QStringLiteral(" AND (") + condition + QStringLiteral(")")));
  if (!read.Query(bound)) return;
  for (bool row = read.Row(); row; row = read.Next())
    rows_.push_back({read.Text(0), Currency::FromDouble(read.Double(1)), Currency::FromDouble(read.Double(2)),
                     Currency::FromDouble(read.Double(3))});
  if (!read.Error().isEmpty()) {
    rows_.clear();
    return;
  }
  // Set before the call below, which does nothing while open_ is false.
  open_ = true;
  SyncAssetToValuation();
}

void TAssetValuation::Close() {
  open_ = false;
  rows_.clear();
  asset_.clear();
  current_ = 0;
}

void TAssetValuation::SyncAssetToValuation() {
  if (open_ && !rows_.empty()) MakeCurrent(0);
}

bool TAssetValuation::Locate(const QString& code) {
  if (!open_) return false;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].code == code) return MakeCurrent(i);
  return false;
}

bool TAssetValuation::MakeCurrent(size_t index) {
  // Cleared first, so that a failed read leaves the readers answering 0 instead of the previous
  // asset's figures.
  asset_.clear();
  current_ = index;
  Prepared read(company_->Connection(), QStringLiteral("SELECT * FROM CESPITINEW WHERE COD = ?"));
  if (!read.Query({rows_[index].code}) || !read.Row()) return false;
  for (int c = 0; c < read.ColumnCount(); ++c) asset_.insert(read.ColumnName(c).toUpper(), read.Value(c));
  return true;
}

int TAssetValuation::AssetIntegerValue(const QString& column) const {
  if (!open_ || asset_.isEmpty()) return 0;
  return asset_.value(column.toUpper()).toInt();
}

Currency TAssetValuation::AssetValuationValue(const QString& name) const {
  if (!open_ || asset_.isEmpty() || current_ >= rows_.size()) return Currency();
  const Row& v = rows_[current_];
  auto a = [&](const char* column) { return Amount(asset_.value(QLatin1String(column))); };
  const QString n = name.toUpper();
  if (n == QLatin1String("TOTINC")) return v.totinc + a("RIPTOTINC");
  // RIPQUOTEAMM holds both carried-over funds, hence the subtraction: with 100 from movements and
  // 300 carried over, 50 of it non-deductible, the deductible fund is 350.
  if (n == QLatin1String("QUOTEAMM")) return v.quoteamm + a("RIPQUOTEAMM") - a("RIPQUOTENOAMM");
  if (n == QLatin1String("QUOTENOAMM")) return v.quotenoamm + a("RIPQUOTENOAMM");
  if (n == QLatin1String("VALBENE")) return a("TOTACQ") + a("RIPTOTINC") + v.totinc;
  // RIPQUOTENOAMM is not subtracted again, being inside RIPQUOTEAMM: a cost of 1000, movements of
  // 100 and 20 and 300 carried over leave 580.
  if (n == QLatin1String("RESIDUO"))
    return a("TOTACQ") + a("RIPTOTINC") + v.totinc - v.quoteamm - v.quotenoamm - a("RIPQUOTEAMM");
  if (n == QLatin1String("QUOTEAMM_ANNO")) return v.quoteamm;
  if (n == QLatin1String("QUOTENOAMM_ANNO")) return v.quotenoamm;
  return Amount(asset_.value(n));
}

}  // namespace crv
