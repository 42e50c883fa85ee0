/*
 * Asks for the position and size of a field in a small dialog with four whole-number boxes. A
 * caller puts the current figures in with Fill, runs the dialog and, once it is accepted, reads
 * them back with Values; nothing is applied here.
 */
#include "invoicing/windows/field_position.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace crv {

namespace {

QLineEdit* Number(QWidget* parent, const char* name) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // Seven characters fit both ends of the range below, as the minus sign takes one: -999999 and
  // 9999999.
  e->setMaxLength(7);
  e->setValidator(new QIntValidator(-999999, 9999999, e));
  e->setAlignment(Qt::AlignRight);
  return e;
}

}  // namespace

TWinPosCampo::TWinPosCampo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWinPosCampo"));
  setWindowTitle(QStringLiteral("Posizionamento Campo"));
  auto* form = new QFormLayout(this);
  Alto = Number(this, "Alto");
  Sinistra = Number(this, "Sinistra");
  Altezza = Number(this, "Altezza");
  Largh = Number(this, "Largh");
  form->addRow(QStringLiteral("Alto"), Alto);
  form->addRow(QStringLiteral("Sinistra"), Sinistra);
  form->addRow(QStringLiteral("Altezza"), Altezza);
  form->addRow(QStringLiteral("Largh."), Largh);
  auto* buttons = new QHBoxLayout;
  BOK = new QPushButton(QStringLiteral("conf."), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setDefault(true);
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName(QStringLiteral("BCANCEL"));
  buttons->addWidget(BOK);
  buttons->addWidget(BCANCEL);
  form->addRow(buttons);
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void TWinPosCampo::Fill(int top, int left, int height, int width) {
  Alto->setText(QString::number(top));
  Sinistra->setText(QString::number(left));
  Altezza->setText(QString::number(height));
  Largh->setText(QString::number(width));
}

// QRect wants x, y, width, height, while Fill takes top, left, height, width: Fill(10, 20, 5, 80)
// comes back as QRect(20, 10, 80, 5). An empty box reads as 0, which is what toInt gives for text
// that is no number.
QRect TWinPosCampo::Values() const {
  return QRect(Sinistra->text().toInt(), Alto->text().toInt(), Largh->text().toInt(), Altezza->text().toInt());
}

}  // namespace crv
