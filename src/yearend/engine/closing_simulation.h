#pragma once
// The closing simulation: the year's balances by account class (SOTTOC.
// CLASSE) with the operator's forecasts, and the cost of sales, markup,
// totals, result and fiscal profit or loss worked out from them on every
// change. Nothing is written.
#include <QString>
#include <QStringList>
#include <map>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

class ClosingSimulation {
 public:
  explicit ClosingSimulation(int decimals = 2) : decimals_(decimals) {}

  // The fields a class fills, in the order they are filled, with the
  // class each one comes from.
  static const QStringList& ClassFields();
  // Every field, entered or worked out.
  static const QStringList& Fields();
  // The fields worked out only (never typed).
  static bool Computed(const QString& field);

  // Fills the class fields from the balances (costs as debit less credit,
  // revenues and the closing inventory the other way round; 0 for a class
  // without accounts), the forecasts of inventory and takings as those,
  // and the year's deductible (CALCAMM) and non-deductible (CALCNOAMM)
  // depreciation; then works everything out.
  Outcome Load(CompanyContext& company);

  double Value(const QString& field) const;
  // A value typed (or loaded): the fields that follow it are worked out
  // again, as the operator expects at once.
  void Set(const QString& field, double value);

 private:
  double V(const char* f) const { return Value(QString::fromLatin1(f)); }
  void Put(const char* f, double v) { values_[QString::fromLatin1(f)] = v; }
  double Round(double v) const;
  void Recalculate();

  int decimals_;
  std::map<QString, double> values_;
};

}  // namespace crv
