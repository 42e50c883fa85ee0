/*
 * Builds an input form from a field list, runs it modally and returns typed values. Execute parses
 * the list, replaces the widgets of the previous run and lays out a label and, where the field has
 * one, an edit per row. fields_ and edits_ run in parallel, so one index k serves both. FieldValue
 * converts and checks a text by its field type; CommitFocus and Confirm use it to hold the box
 * open on bad input, and Execute uses it again to collect the values once the box is accepted.
 */
#include "framework/lists/win_inpbox.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "framework/form_placement.h"
#include "framework/font_table.h"

namespace crv {

namespace {

void UpperCase(QLineEdit* e) {
  // textEdited is not raised by setText, so there is no loop; the cursor is put back because
  // setText moves it to the end.
  QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
    const int pos = e->cursorPosition();
    e->setText(t.toUpper());
    e->setCursorPosition(pos);
  });
}

QDate ParseDate(const QString& text) {
  for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "ddMMyyyy", "dd/MM/yy"}) {
    QDate d = QDate::fromString(text.trimmed(), QLatin1String(f));
    if (d.isValid()) {
      // Qt reads a two-digit year as 19xx: "05/03/24" gives 1924 and becomes 2024, while
      // "05/03/60" stays 1960. The shift applies to four-digit years before 1950 too.
      if (d.year() < 1950) d = d.addYears(100);
      return d;
    }
  }
  return {};
}

}  // namespace

TWinINPBOX::TWinINPBOX(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWinINPBOX"));
  auto* layout = new QVBoxLayout(this);
  panel_ = new QWidget(this);
  panel_->setObjectName(QStringLiteral("PANEL"));
  layout->addWidget(panel_, 1);
  auto* panelOk = new QWidget(this);
  panelOk->setObjectName(QStringLiteral("PANEL_OK"));
  auto* okLayout = new QHBoxLayout(panelOk);
  okLayout->addStretch();
  ok_ = new QPushButton(QStringLiteral("cerca"), panelOk);
  ok_->setObjectName(QStringLiteral("BOK"));
  ok_->setToolTip(QStringLiteral("Conferma [F2]"));
  ok_->setAutoDefault(false);
  cancel_ = new QPushButton(QStringLiteral("esci"), panelOk);
  cancel_->setObjectName(QStringLiteral("BCANCEL"));
  cancel_->setToolTip(QStringLiteral("Esci [ESC]"));
  cancel_->setAutoDefault(false);
  okLayout->addWidget(ok_);
  okLayout->addWidget(cancel_);
  layout->addWidget(panelOk);
  connect(ok_, &QPushButton::clicked, this, &TWinINPBOX::Confirm);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Returns a null value with valid set to true for an empty field or one without an edit: empty is
// allowed, unreadable is not.
QVariant TWinINPBOX::FieldValue(int k, bool* valid) const {
  *valid = true;
  QLineEdit* e = edits_.value(k);
  if (!e) return {};
  const QString text = e->text().trimmed();
  const QString type = fields_.at(k).type;
  // A date of which only the slashes are left counts as empty.
  if (text.isEmpty() || (type == QLatin1String("D") && QString(text).remove(QLatin1Char('/')).trimmed().isEmpty()))
    return {};
  if (type == QLatin1String("D")) {
    const QDate d = ParseDate(e->text());
    *valid = d.isValid();
    return d;
  }
  if (type == QLatin1String("!") || type == QLatin1String("#") || type == QLatin1String("%")) {
    bool ok = false;
    QString t = e->text().trimmed();
    // Numbers are read the Italian way: points group thousands and the comma is the decimal mark,
    // so "1.234,50" becomes 1234.5 and "1.5" becomes 15.
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    *valid = ok;
    return v;
  }
  // Text keeps its outer blanks; the trimmed copy served only for the empty test.
  return e->text();
}

bool TWinINPBOX::CommitFocus() {
  QWidget* current = focusWidget();
  // With a button in focus the cast gives null. That is either not found or matches the slot of a
  // field without edit, which FieldValue accepts.
  const int k = int(edits_.indexOf(qobject_cast<QLineEdit*>(current)));
  if (k < 0) return true;
  bool valid = true;
  FieldValue(k, &valid);
  if (!valid) {
    ShowErrorBox(QStringLiteral("Valore non valido"));
    current->setFocus();
  }
  return valid;
}

void TWinINPBOX::Confirm() {
  if (!CommitFocus()) return;
  // CommitFocus looked at one field; this pass checks them all and moves the focus to the first
  // bad one.
  for (int k = 0; k < edits_.size(); ++k) {
    bool valid = true;
    FieldValue(k, &valid);
    if (!valid) {
      ShowErrorBox(QStringLiteral("Valore non valido"));
      if (edits_.at(k)) edits_.at(k)->setFocus();
      return;
    }
  }
  accept();
}

void TWinINPBOX::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_F12:
      Confirm();
      return;
    case Qt::Key_Escape:
      reject();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter walks through the form and confirms on the last edit, whereas F2 and F12 confirm
      // from anywhere.
      if (focusWidget() == edits_.value(edits_.size() - 1)) {
        Confirm();
      } else {
        focusNextChild();
      }
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

bool TWinINPBOX::Execute(const QString& caption, const QString& fieldList, const QString& names, QVariantList& values) {
  setWindowTitle(caption);
  // Parsed before the panel is emptied, so an exception for a bad list leaves the former fields in
  // place.
  fields_ = ParseInpBoxFieldList(fieldList);
  // A box can be executed again: the old widgets go first, and edits_ is cleared because its
  // pointers are then dangling.
  qDeleteAll(panel_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
  edits_.clear();
  const QFont font = NamedFont(QStringLiteral("Verdana"), 8);
  const QFontMetrics fm(font);
  // A first pass places the labels and finds the widest. If that is 100 pixels wide, labelRight is
  // 182 and the edits start at 192.
  int labelRight = 66;
  QList<QLabel*> labels;
  for (int i = 0; i < fields_.size(); ++i) {
    auto* l = new QLabel(fields_.at(i).label, panel_);
    l->setFont(font);
    l->adjustSize();
    l->move(82, 16 + 30 * i);
    labelRight = qMax(labelRight, 82 + l->width());
    labels << l;
  }
  int right = 0, bottom = 0;
  for (int i = 0; i < fields_.size(); ++i) {
    const InpBoxField& f = fields_.at(i);
    if (!f.HasEdit()) {
      // The null entry keeps edits_ in step with fields_.
      edits_ << nullptr;
      continue;
    }
    auto* e = new QLineEdit(panel_);
    e->setObjectName(QStringLiteral("FIELD%1").arg(i));
    // A date needs 10 characters (dd/MM/yyyy) whatever length is given. Other fields take at least
    // 1, and the drawn width stops at 40.
    const int chars = f.type == QLatin1String("D") ? 10 : qMax(1, f.length);
    e->setMaxLength(f.type == QLatin1String("D") ? 10 : qMax(1, f.length));
    e->resize(fm.horizontalAdvance(QLatin1Char('W')) * qMin(chars, 40) + 12, 22);
    e->move(labelRight + 10, 14 + 30 * i);
    const QString& t = f.type;
    if (t == QLatin1String("B") || t == QLatin1String("CF") || t == QLatin1String("PW")) UpperCase(e);
    if (t == QLatin1String("C") || t == QLatin1String("P"))
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (t == QLatin1String("CF"))
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")), e));
    if (t == QLatin1String("PW")) e->setEchoMode(QLineEdit::Password);
    if (t == QLatin1String("!") || t == QLatin1String("#") || t == QLatin1String("%"))
      e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), e));
    e->setAlignment(t == QLatin1String("!") || t == QLatin1String("#") || t == QLatin1String("%") ? Qt::AlignRight
                                                                                               : Qt::AlignLeft);
    edits_ << e;
    right = qMax(right, e->x() + e->width());
    bottom = qMax(bottom, e->y() + e->height());
  }
  FieldCount = int(fields_.size());
  panel_->setMinimumSize(right + 20, bottom + 10);
  resize(qMax(width(), right + 116), qMax(height(), bottom + 40 + 36));
  // Cleared before the box runs, so a cancel does not leave the previous results behind.
  FilledCount = FirstEmpty = 0;
  FilledNames.clear();
  FilledValues.clear();
  for (QLineEdit* e : edits_)
    if (e) {
      e->setFocus();
      break;
    }
  KeepDialogSize(this);
  if (exec() != QDialog::Accepted) return false;
  QVariantList fieldValues;
  for (int k = 0; k < fields_.size(); ++k) {
    bool valid = true;
    // Confirm has checked the fields already, so the flag is not looked at again.
    fieldValues << FieldValue(k, &valid);
  }
  const InpBoxResults r = ComputeInpBoxResults(fieldValues, names);
  FilledCount = r.FilledCount;
  FirstEmpty = r.FirstEmpty;
  FilledNames = r.FilledNames;
  FilledValues = r.FilledValues;
  while (values.size() < fieldValues.size()) values << QVariant();
  // Entries of values beyond the field count survive: with five entries and two fields, the last
  // three keep their content.
  for (int k = 0; k < fieldValues.size(); ++k) values[k] = fieldValues.at(k);
  return true;
}

}  // namespace crv
