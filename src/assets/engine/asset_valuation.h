#pragma once
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

#include "common/currency.h"

namespace crv {

class CompanyContext;

// Depreciation of a year over all assets (MOVCESPNEW.AMM and NOAMM of the
// year); 0 when there is none or on an error.
Currency SumDepreciationOfYear(CompanyContext& company, const QString& year);
Currency SumNonDeductibleDepreciationOfYear(CompanyContext& company, const QString& year);

// The value of the assets at the end of a year, for the fixed-asset prints
// and summaries: per asset bought by then, the increments and funds of its
// movements up to the year, combined with the asset's own carried-over
// figures. Read-only; every reader answers 0 or false instead of failing.
class TAssetValuation {
 public:
  // Opens the valuation of year; condition, when given, is one more SQL
  // condition on CESPITINEW with its bound values. The current asset is the
  // first one.
  void Open(CompanyContext& company, const QString& year, const QString& condition = QString(),
            const QVariantList& values = {});
  void Close();
  bool IsOpen() const { return open_; }
  // Makes the first asset of the valuation current.
  void SyncAssetToValuation();
  // Makes the asset current; false when it is not in the valuation.
  bool Locate(const QString& code);
  // A column of the current asset as an integer.
  int AssetIntegerValue(const QString& column) const;
  // "TOTINC", "QUOTEAMM", "QUOTENOAMM", "VALBENE", "RESIDUO",
  // "QUOTEAMM_ANNO", "QUOTENOAMM_ANNO", or a column of the current asset.
  Currency AssetValuationValue(const QString& name) const;

 private:
  struct Row {
    QString code;
    Currency totinc, quoteamm, quotenoamm;
  };
  bool MakeCurrent(size_t index);

  CompanyContext* company_ = nullptr;
  bool open_ = false;
  std::vector<Row> rows_;
  size_t current_ = 0;
  QVariantMap asset_;
};

}  // namespace crv
