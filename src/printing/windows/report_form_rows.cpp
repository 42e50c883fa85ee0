#include "printing/windows/report_form_rows.h"

#include <QFontMetrics>

#include "data/dataset.h"
#include "data/field.h"
#include "framework/db_grid.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"

namespace crv {

TMEditStr* ReportFormRows::Code(const QString& name, const QString& caption, int width, const QString& table,
                                TMEditStr** description, const QString& keyField) {
  TMEditStr* code = LinkedCode(name, caption, width, {table, QStringLiteral("DATI_TABELLE"), QString(), keyField});
  if (description) *description = code->Link.SyncField1.data();
  return code;
}

void FitGridColumns(TDBGrid& grid, TDataSet& data) {
  QFont mono = grid.font();
  mono.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
  mono.setStyleHint(QFont::TypeWriter);
  const QFontMetrics metrics(mono);
  for (int i = 0; i < data.FieldCount(); ++i) {
    TField* f = data.Fields(i);
    const int chars = f->DisplayWidth > 0 ? f->DisplayWidth : std::max(1, f->Size());
    grid.setColumnWidth(i, metrics.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 6);
  }
}

}  // namespace crv
