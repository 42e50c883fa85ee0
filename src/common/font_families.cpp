#include "common/font_families.h"

namespace crv {

// Liberation Sans, Mono, Serif and Sans Narrow have the metrics of Arial,
// Courier New, Times New Roman and Arial Narrow. No free family has Verdana's
// metrics: DejaVu Sans, of the same screen-first design (large x-height, wide
// open letters), comes nearest, where Liberation Sans would be a tenth
// narrower; Tahoma is Verdana drawn narrower, and so is DejaVu Sans
// Condensed. MS Sans Serif was a bitmap font whose TrueType heir, Microsoft
// Sans Serif, has Arial's widths.
const std::vector<FontFamilyMapping>& FontFamilyTable() {
  static const std::vector<FontFamilyMapping> table = {
      {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans")},
      {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow")},
      {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("Courier"), QStringLiteral("Liberation Mono")},
      {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
      {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
      {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")},
  };
  return table;
}

QString FamilyWithoutFoundry(const QString& family) {
  QString name = family.trimmed();
  if (name.endsWith(QLatin1Char(']'))) {
    const qsizetype open = name.lastIndexOf(QLatin1Char('['));
    if (open > 0) name = name.left(open).trimmed();
  }
  return name;
}

QString InstalledFontFamily(const QString& named) {
  const QString name = FamilyWithoutFoundry(named);
  if (name.isEmpty()) return QStringLiteral("Liberation Sans");
  for (const FontFamilyMapping& m : FontFamilyTable())
    if (m.named.compare(name, Qt::CaseInsensitive) == 0) return m.installed;
  return name;
}

}  // namespace crv
