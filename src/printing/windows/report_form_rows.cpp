#include "printing/windows/report_form_rows.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/dataset.h"
#include "data/field.h"
#include "framework/db_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/mradio_button.h"
#include "framework/window_base.h"

namespace crv {

ReportFormRows::ReportFormRows(TBaseform* form, QWidget* page) : form_(form), page_(page) {
  rows_ = new QVBoxLayout(page);
  rows_->setContentsMargins(8, 8, 8, 8);
}

void ReportFormRows::Row() {
  row_ = new QHBoxLayout;
  rows_->addLayout(row_);
}

void ReportFormRows::Stretch() {
  if (row_) row_->addStretch(1);
  rows_->addStretch(1);
}

void ReportFormRows::Place(QWidget* widget, const QString& caption) {
  if (!row_) Row();
  if (!caption.isEmpty()) {
    auto* label = new QLabel(caption, page_);
    label->setBuddy(widget);
    row_->addWidget(label);
  }
  row_->addWidget(widget);
}

TMRadioButton* ReportFormRows::Radio(const QString& name, const QString& title, const QStringList& items,
                                     int columns) {
  auto* radio = new TMRadioButton(page_, form_->Config);
  radio->setObjectName(name);
  radio->setTitle(title);
  radio->SetItems(items);
  radio->SetColumns(columns);
  Place(radio, QString());
  return radio;
}

TMEditDate* ReportFormRows::Date(const QString& name, const QString& caption) {
  auto* edit = new TMEditDate(page_, form_->Config);
  edit->setObjectName(name);
  edit->SetLenVis(10);
  Place(edit, caption);
  return edit;
}

TMComboBox* ReportFormRows::Choice(const QString& name, const QString& caption, const QStringList& items,
                                   int split) {
  auto* box = new TMComboBox(page_, form_->Config);
  box->setObjectName(name);
  box->addItems(items);
  box->SetSplit(split);
  Place(box, caption);
  return box;
}

TMEditStr* ReportFormRows::Text(const QString& name, const QString& caption, int width) {
  auto* edit = new TMEditStr(page_, form_->Config);
  edit->setObjectName(name);
  edit->setMaxLength(width);
  edit->SetLenVis(width);
  Place(edit, caption);
  return edit;
}

TMEditStr* ReportFormRows::Code(const QString& name, const QString& caption, int width, const QString& table,
                                TMEditStr** description, const QString& keyField) {
  auto* code = new TMEditStr(page_, form_->Config);
  code->setObjectName(name);
  code->setMaxLength(width);
  code->SetLenVis(std::max(width, 3));
  code->SetInputType(esUCase);
  Place(code, caption);
  auto* des = new TMEditStr(page_, form_->Config);
  des->setObjectName(name + QStringLiteral("_DES"));
  des->SetLenVis(30);
  des->SetColorField(cfLinkTable);
  des->SetReadOnlyStyle();
  Place(des, QString());
  code->PTable = QStringLiteral("@LINK");
  code->Link.Table = table;
  code->Link.DataBase = QStringLiteral("DATI_TABELLE");
  code->Link.FieldKey = keyField;
  code->Link.FieldDes = QStringLiteral("DES");
  code->Link.LibName = table;
  code->Link.ObjName = QStringLiteral("DEFAULT");
  code->Link.SyncField1 = des;
  if (description) *description = des;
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
