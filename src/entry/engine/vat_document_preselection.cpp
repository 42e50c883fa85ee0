/*
 * Turns the values chosen for a VAT-document list into a filter condition and a readable caption.
 * Both are built in the same pass, so a value left out of one is left out of the other.
 */
#include "entry/engine/vat_document_preselection.h"

#include <QStringList>

#include "data/lists/list_sql_text.h"

namespace crv {
namespace {

QString Quoted(const QString& value) {
  QString doubled = value;
  // Doubling comes before the outer quotes are added, or those would be doubled too.
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QString Day(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

}  // namespace

QString PreselectionCounterpartColumn(const QString& kind) {
  const QString k = kind.trimmed().toUpper();
  if (k == QLatin1String("VEN") || k == QLatin1String("COR")) return QStringLiteral("MOVIVA.CODCLI");
  if (k == QLatin1String("ACQ")) return QStringLiteral("MOVIVA.CODFOR");
  return {};
}

VatPreselection BuildVatPreselection(const QString& kind, const VatPreselectionValues& v) {
  QStringList conditions;
  VatPreselection out;
  // Blank values add nothing. The condition compares the code, while the caption shows the
  // description passed beside it.
  auto text = [&](const QString& column, const QString& value, const QString& label, const QString& shown) {
    if (value.trimmed().isEmpty()) return;
    conditions << column + QLatin1Char('=') + Quoted(value.trimmed());
    out.description += label + shown;
  };
  text(QStringLiteral("MOVIVA.CODATT"), v.CODATT, QStringLiteral(" attività: "), v.CODATT_DES);
  text(QStringLiteral("MOVIVA.NRSEZ"), v.NRSEZ, QStringLiteral(" sez: "), v.NRSEZ.trimmed());
  text(QStringLiteral("MOVIVA.ANNO"), v.ANNO, QStringLiteral(" anno: "), v.ANNO.trimmed());
  text(QStringLiteral("MOVIVA.CODCAU"), v.CODCAU, QStringLiteral(" cau: "), v.CODCAU_DES);
  // Each bound stands alone, so one invalid date leaves that side of the period open; both limits
  // include their day.
  if (v.from.isValid()) {
    conditions << QStringLiteral("MOVIVA.DATREG>=") + JetDateLiteral(v.from);
    out.description += QStringLiteral(" Dal: ") + Day(v.from);
  }
  if (v.to.isValid()) {
    conditions << QStringLiteral("MOVIVA.DATREG<=") + JetDateLiteral(v.to);
    out.description += QStringLiteral(" al: ") + Day(v.to);
  }
  const QString counterpart = PreselectionCounterpartColumn(kind);
  // A kind without a counterpart column ignores CODANA even when it is filled.
  if (!counterpart.isEmpty()) text(counterpart, v.CODANA, QStringLiteral(" Rag.Soc: "), v.CODANA_DES);
  text(QStringLiteral("MOVIVA.CODCENTRO"), v.CODCENTRO, QStringLiteral(" Centro: "), v.CODCENTRO_DES);
  // With nothing chosen this is an empty string, with no stray connective.
  out.condition = conditions.join(QStringLiteral(" and "));
  return out;
}

}  // namespace crv
