#include "vat/engine/annual_return_figures.h"

#include <QStringList>

#include "common/rounding.h"

namespace crv {

void AnnualReturnSink::Amount(const QString& key, Currency amount) {
  // The whole entry is replaced, so an amount also clears a text stored earlier under the same
  // key.
  rows_[{nratt_, key}] = AnnualReturnValue{RoundHalfUp(0, amount).ToDouble(), QString()};
}

void AnnualReturnSink::Marker(const QString& key, bool set) {
  rows_[{nratt_, key}] = AnnualReturnValue{0, set ? QStringLiteral("X") : QString()};
}

void AnnualReturnSink::Text(const QString& key, const QString& text) {
  rows_[{nratt_, key}] = AnnualReturnValue{0, text};
}

namespace {

// No texts means no filter. The description may contain the text anywhere, whereas the article
// must equal it once trimmed.
bool Mentions(const VatCodeInfo& code, const QStringList& texts) {
  if (texts.isEmpty()) return true;
  for (const QString& t : texts)
    if (code.DES.contains(t) || code.ART.trimmed() == t) return true;
  return false;
}

Currency SumRows(TMemDataSet& grid, const QString& field, const VatCodeTable& codes, int type,
                 const QStringList& texts, bool (*skip)(const VatCodeInfo&)) {
  Currency sum;
  for (grid.First(); !grid.Eof(); grid.Next()) {
    // Rows whose code is not in the table are skipped.
    const VatCodeInfo* code = codes.Find(grid.FieldByName(QStringLiteral("CODIVA"))->AsString().trimmed());
    if (!code || code->TIVA != type || (skip && skip(*code)) || !Mentions(*code, texts)) continue;
    sum += grid.FieldByName(field)->AsCurrency();
  }
  grid.First();
  return sum;
}

}  // namespace

Currency SumGridByVatType(const PeriodTotalsSheet& sheet, const VatCodeTable& codes, const QString& grid, int type,
                          const QString& list) {
  QStringList texts;
  for (const QString& t : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!t.trimmed().isEmpty()) texts << t.trimmed();
  // The grids are only read; their position is the sheet's browsing state.
  auto& s = const_cast<PeriodTotalsSheet&>(sheet);
  // The text list is not applied to non-deductible purchases.
  if (grid == QLatin1String("ACQIND")) return SumRows(s.ACQ, QStringLiteral("IMPIND"), codes, type, {}, nullptr);
  if (grid == QLatin1String("ACQ"))
    return SumRows(s.ACQ, QStringLiteral("IMPDET"), codes, type, texts,
                   [](const VatCodeInfo& c) { return c.OKMIN != 0; });
  // Takings are added without the reverse-charge test, but the kind and the texts still filter
  // them.
  if (grid == QLatin1String("VEN"))
    return SumRows(s.VEN, QStringLiteral("IMPDET"), codes, type, texts,
                   [](const VatCodeInfo& c) { return c.OKREV != 0; }) +
           SumRows(s.COR, QStringLiteral("IMPDET"), codes, type, texts, nullptr);
  // An unknown grid name gives zero, not an error.
  return Currency();
}

Currency AnnualFigures::V(int type, const char* list) const {
  return SumGridByVatType(sheet, codes, QStringLiteral("VEN"), type, QString::fromLatin1(list));
}
Currency AnnualFigures::A(int type, const char* list) const {
  return SumGridByVatType(sheet, codes, QStringLiteral("ACQ"), type, QString::fromLatin1(list));
}
Currency AnnualFigures::I(int type) const { return SumGridByVatType(sheet, codes, QStringLiteral("ACQIND"), type); }

}  // namespace crv
