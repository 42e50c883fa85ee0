#pragma once
#include <QString>

#include <map>
#include <utility>

#include "common/currency.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/vat_code_table.h"

namespace crv {

// One IVA_ANN value: the amount in whole euros, or a text (a set marker
// "X", an ATECO code, a digit).
struct AnnualReturnValue {
  double VNUM = 0;
  QString VSTR;
  bool operator==(const AnnualReturnValue&) const = default;
};
// The rows of one save by (NRATT, CAMPO); a key written twice keeps the
// last value.
using AnnualReturnRows = std::map<std::pair<int, QString>, AnnualReturnValue>;

// Writes the keys of one activity number (1 for the company keys).
class AnnualReturnSink {
 public:
  AnnualReturnSink(AnnualReturnRows& rows, int nratt) : rows_(rows), nratt_(nratt) {}
  // Rounded to whole euros half up.
  void Amount(const QString& key, Currency amount);
  // "X" when set; an unset marker is written with an empty text.
  void Marker(const QString& key, bool set);
  void Text(const QString& key, const QString& text);

 private:
  AnnualReturnRows& rows_;
  int nratt_;
};

// The sum of the grid rows whose VAT code has the kind and, with a list
// ("8,9,41"), mentions one of its texts in its description or has it as
// its article. "ACQ": deductible purchases, minimum-regime codes left out;
// "ACQIND": non-deductible purchases; "VEN": sales, reverse-charge codes
// left out, plus every takings row. The totals rows never count.
Currency SumGridByVatType(const PeriodTotalsSheet& sheet, const VatCodeTable& codes, const QString& grid, int type,
                          const QString& list = QString());

// What the keys of a return year read: the settlement sheet after the
// annual period (of an activity, or of the company), and the figures of
// the save that do not come from the settlement.
struct AnnualFigures {
  AnnualFigures(const PeriodTotalsSheet& s, const VatCodeTable& c, int y) : sheet(s), codes(c), year(y) {}
  const PeriodTotalsSheet& sheet;
  const VatCodeTable& codes;
  int year;
  Currency AssetPurchases, AssetSales, Class0310Balance, Class0300Balance, CondominiumAmount;
  QString Ateco;
  // Other sales, kept unrounded for the line that subtracts them.
  Currency E30;

  Currency C(const char* name) const { return sheet.Value(QString::fromLatin1(name)); }
  const AnnualAccumulators& Acc() const { return sheet.Annual; }
  Currency V(int type, const char* list = "") const;
  Currency A(int type, const char* list = "") const;
  Currency I(int type) const;
};

}  // namespace crv
