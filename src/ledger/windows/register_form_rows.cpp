#include "ledger/windows/register_form_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/small_controls.h"
#include "framework/window_base.h"

namespace crv {

QStringList ItemTexts(std::initializer_list<const char*> texts) {
  QStringList items;
  for (const char* t : texts) items << QString::fromUtf8(t);
  return items;
}

RegisterFormRows::RegisterFormRows(TBaseform* form, QWidget* page) : form_(form), page_(page) {
  rows_ = new QVBoxLayout(page);
  rows_->setContentsMargins(6, 6, 6, 6);
  rows_->setSpacing(3);
}

void RegisterFormRows::Row() {
  if (row_) row_->addStretch(1);
  row_ = new QHBoxLayout;
  row_->setSpacing(4);
  rows_->addLayout(row_);
}

void RegisterFormRows::Heading(const QString& text) {
  if (row_) row_->addStretch(1);
  row_ = nullptr;
  auto* panel = new TMPanel(page_);
  panel->setText(text);
  rows_->addWidget(panel);
}

void RegisterFormRows::Stretch() {
  if (row_) row_->addStretch(1);
  row_ = nullptr;
  rows_->addStretch(1);
}

QVBoxLayout* RegisterFormRows::Layout() {
  if (row_) row_->addStretch(1);
  row_ = nullptr;
  return rows_;
}

void RegisterFormRows::Place(QWidget* widget, const QString& caption) {
  if (!row_) Row();
  if (!caption.isEmpty()) {
    auto* label = new QLabel(caption, page_);
    label->setObjectName(QStringLiteral("LABEL_") + widget->objectName());
    label->setBuddy(widget);
    row_->addWidget(label);
  }
  row_->addWidget(widget);
}

void RegisterFormRows::Add(QWidget* widget, const QString& caption) { Place(widget, caption); }

TMEditStr* RegisterFormRows::Text(const QString& name, const QString& caption, int width, int shown) {
  auto* edit = new TMEditStr(page_, form_->Config);
  edit->setObjectName(name);
  edit->setMaxLength(width);
  edit->SetLenVis(shown > 0 ? shown : std::min(width, 40));
  Place(edit, caption);
  return edit;
}

TMEditStr* RegisterFormRows::Upper(const QString& name, const QString& caption, int width, int shown) {
  TMEditStr* edit = Text(name, caption, width, shown);
  edit->SetInputType(esUCase);
  return edit;
}

TMEditStr* RegisterFormRows::Digits(const QString& name, const QString& caption, int width) {
  TMEditStr* edit = Text(name, caption, width, std::max(width, 3));
  edit->SetInputType(esTextNum);
  return edit;
}

TMEditNum* RegisterFormRows::Number(const QString& name, const QString& caption, int decimals, int shown) {
  auto* edit = new TMEditNum(page_, form_->Config);
  edit->setObjectName(name);
  edit->SetNrDec(decimals);
  edit->SetLenVis(shown);
  Place(edit, caption);
  return edit;
}

TMEditDate* RegisterFormRows::Date(const QString& name, const QString& caption) {
  auto* edit = new TMEditDate(page_, form_->Config);
  edit->setObjectName(name);
  edit->SetLenVis(10);
  Place(edit, caption);
  return edit;
}

TMComboBox* RegisterFormRows::Choice(const QString& name, const QString& caption, const QStringList& items,
                                     int split) {
  auto* box = new TMComboBox(page_, form_->Config);
  box->setObjectName(name);
  box->addItems(items);
  box->SetSplit(split);
  Place(box, caption);
  return box;
}

TMComboBox* RegisterFormRows::YesNo(const QString& name, const QString& caption) {
  return Choice(name, caption, {QStringLiteral("Si"), QStringLiteral("No")}, 1);
}

TMCheckBox* RegisterFormRows::Check(const QString& name, const QString& caption) {
  auto* box = new TMCheckBox(page_, form_->Config);
  box->setObjectName(name);
  box->setText(caption);
  Place(box, QString());
  return box;
}

TMEditStr* RegisterFormRows::Shown(const QString& name, const QString& caption, int chars) {
  auto* edit = NewDisplayEdit(page_, form_->Config, name, chars);
  Place(edit, caption);
  return edit;
}

TMEditStr* RegisterFormRows::Code(const QString& name, const QString& caption, int width, const QString& table,
                                  const QString& database, const QString& listName, const QString& keyField) {
  TMEditStr* code = Upper(name, caption, width, std::max(width, 3));
  TMEditStr* description = Shown(name + QStringLiteral("_DES"), QString(), 30);
  description->SetColorField(cfLinkTable);
  code->PTable = QStringLiteral("@LINK");
  code->Link.Table = table;
  code->Link.DataBase = database;
  code->Link.FieldKey = keyField;
  code->Link.FieldDes = QStringLiteral("DES");
  code->Link.LibName = listName.isEmpty() ? table : listName;
  code->Link.ObjName = QStringLiteral("DEFAULT");
  code->Link.SyncField1 = description;
  code->HelpOnLine = caption.trimmed() + QStringLiteral(", [F3] - Lista");
  return code;
}

TMEditStr* RegisterFormRows::Account(const QString& name, const QString& caption) {
  TMEditStr* code = Code(name, caption, 8, QStringLiteral("DESCONTI"), QString(), QStringLiteral("SOTTOC"),
                         QStringLiteral("KEYCONTO"));
  code->Link.AutoPTable = QStringLiteral("SOTTOC");
  code->HelpOnLine = caption.trimmed() + QStringLiteral(", [F3] Lista, [F4] Consulta, [F8] Nuovo");
  return code;
}

TMEditStr* RegisterFormRows::VatCode(const QString& name, const QString& caption) {
  TMEditStr* code = Code(name, caption, 2, QStringLiteral("CODIVA"));
  code->Link.AutoPTable = QStringLiteral("CODIVA");
  return code;
}

}  // namespace crv
