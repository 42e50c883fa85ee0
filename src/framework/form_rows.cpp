/*
 * Builds a page as a column of rows and fills them with data-entry controls. The typed methods
 * create their control through Make, which names it, gives it the current group and dataset, and
 * hands it to Place for the current row. Place opens a row when none is open, while headings,
 * stretches and Layout() close it first. Bind and Group change only what is made afterwards, so
 * they are called before the controls they concern.
 */
#include "framework/form_rows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "framework/mradio_button.h"
#include "framework/small_controls.h"
#include "framework/window_base.h"

namespace crv {

// The layout installs itself on the page, so the page must not have a layout yet.
FormRows::FormRows(TBaseform* form, QWidget* page, int margin) : form_(form), page_(page) {
  rows_ = new QVBoxLayout(page);
  rows_->setContentsMargins(margin, margin, margin, margin);
  rows_->setSpacing(3);
}

void FormRows::EndRow() {
  // The trailing stretch takes the spare width and keeps the controls packed to the left.
  if (row_) row_->addStretch(1);
  row_ = nullptr;
}

void FormRows::Row() {
  EndRow();
  // Created without a parent; addLayout below gives it to the column.
  row_ = new QHBoxLayout;
  row_->setSpacing(4);
  rows_->addLayout(row_);
}

void FormRows::Heading(const QString& text) {
  EndRow();
  auto* panel = new TMPanel(page_);
  panel->setText(text);
  rows_->addWidget(panel);
}

void FormRows::Stretch() {
  // Closing the row sends the next control to a new row below the stretch.
  EndRow();
  rows_->addStretch(1);
}

QVBoxLayout* FormRows::Layout() {
  EndRow();
  return rows_;
}

void FormRows::Place(QWidget* widget, const QString& caption) {
  if (!row_) Row();
  if (!caption.isEmpty()) {
    auto* label = new QLabel(caption, page_);
    // Built from the widget's own name, so the widget must be named before it is placed: "COD"
    // gives "LABEL_COD".
    label->setObjectName(QStringLiteral("LABEL_") + widget->objectName());
    label->setBuddy(widget);
    row_->addWidget(label);
  }
  row_->addWidget(widget);
}

// Only places the widget: the current dataset and notify group are not applied to it.
void FormRows::Add(QWidget* widget, const QString& caption) { Place(widget, caption); }

template <typename T>
T* FormRows::Make(const QString& name, const QString& caption) {
  // The form's Config is passed to each control, so the form must have it before rows are filled.
  auto* control = new T(page_, form_->Config);
  control->setObjectName(name);
  control->NotifyCode = group_;
  // With no current dataset the control is left unbound at this point.
  if (dataSet_) form_->SetControlDataSet(control, dataSet_);
  Place(control, caption);
  return control;
}

// The controls the subclasses make through Make.
template TMEditStr* FormRows::Make<TMEditStr>(const QString&, const QString&);
template TMComboBox* FormRows::Make<TMComboBox>(const QString&, const QString&);
template TMMemo* FormRows::Make<TMMemo>(const QString&, const QString&);

TMEditStr* FormRows::Text(const QString& name, const QString& caption, int width, int shown) {
  auto* edit = Make<TMEditStr>(name, caption);
  edit->MaxChars = width;
  // Without a shown length the field is as wide as its text, up to 40: a width of 60 shows 40
  // characters but still accepts 60.
  edit->SetLenVis(shown > 0 ? shown : std::min(width, 40));
  return edit;
}

TMEditStr* FormRows::Upper(const QString& name, const QString& caption, int width, int shown) {
  TMEditStr* edit = Text(name, caption, width, shown);
  edit->SetInputType(esUCase);
  return edit;
}

TMEditNum* FormRows::Number(const QString& name, const QString& caption, int decimals, int shown) {
  auto* edit = Make<TMEditNum>(name, caption);
  edit->SetNrDec(decimals);
  edit->SetLenVis(shown);
  return edit;
}

TMEditDate* FormRows::Date(const QString& name, const QString& caption) {
  auto* edit = Make<TMEditDate>(name, caption);
  edit->SetLenVis(10);
  return edit;
}

TMComboBox* FormRows::Choice(const QString& name, const QString& caption, const QStringList& items, int split) {
  auto* box = Make<TMComboBox>(name, caption);
  box->addItems(items);
  box->SetSplit(split);
  return box;
}

TMCheckBox* FormRows::Check(const QString& name, const QString& caption) {
  // The empty caption avoids a separate label, since the box carries its own text.
  auto* box = Make<TMCheckBox>(name, QString());
  box->setText(caption);
  return box;
}

TMRadioButton* FormRows::Radio(const QString& name, const QString& title, const QStringList& items, int columns) {
  // The caption goes to the title, so no label is placed beside the group.
  auto* radio = Make<TMRadioButton>(name, QString());
  radio->setTitle(title);
  radio->SetItems(items);
  radio->SetColumns(columns);
  return radio;
}

// Does not go through Make, so neither the current dataset nor the notify group is applied.
TMEditStr* FormRows::Shown(const QString& name, const QString& caption, int chars) {
  auto* edit = NewDisplayEdit(page_, form_->Config, name, chars);
  Place(edit, caption);
  return edit;
}

// Makes the code first and the description next, so they stand side by side in the current row.
// The code's Link then holds where to look and which edit receives the description.
TMEditStr* FormRows::LinkedCode(const QString& name, const QString& caption, int width, const CodeLink& link,
                                int descriptionChars) {
  // At least 3 characters are shown, while the typed length stays at width: a 2-character code
  // shows 3 and accepts 2.
  TMEditStr* code = Upper(name, caption, width, std::max(width, 3));
  TMEditStr* description = nullptr;
  if (descriptionChars > 0) {
    // The suffix ties the pair together: a code named "AGE" gets "AGE_DES". The empty caption
    // keeps a label from coming between them.
    description = Shown(name + QStringLiteral("_DES"), QString(), descriptionChars);
    description->SetColorField(cfLinkTable);
  }
  code->PTable = QStringLiteral("@LINK");
  code->Link.Table = link.table;
  code->Link.DataBase = link.database;
  code->Link.FieldKey = link.keyField;
  code->Link.FieldDes = QStringLiteral("DES");
  code->Link.LibName = link.listName.isEmpty() ? link.table : link.listName;
  code->Link.ObjName = QStringLiteral("DEFAULT");
  // Null when no description was asked for.
  code->Link.SyncField1 = description;
  code->HelpOnLine = caption.trimmed() + QStringLiteral(", [F3] - Lista");
  return code;
}

}  // namespace crv
