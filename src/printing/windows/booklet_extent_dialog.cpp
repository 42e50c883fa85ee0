/*
 * Asks which part of a booklet an output should take and keeps the answer as one extent value.
 * Choose is the single place where the answer changes: it sets the value, the four check boxes and
 * the colours of the figures together. Clicks on the boxes and Prepare both go through it, so the
 * display and the value cannot drift apart. Execute prepares the dialog for a mode, runs it
 * modally and tells whether it was accepted.
 */
#include "printing/windows/booklet_extent_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace crv {

namespace {

// The name becomes the object name, by which the label can be found among the dialog's children.
// The label starts without text, and the minimum width keeps an empty panel visible.
QLabel* Panel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Sunken);
  label->setMinimumWidth(60);
  return label;
}

}  // namespace

TWinVisualPDFSelPrint::TWinVisualPDFSelPrint(QWidget* parent) : QDialog(parent) {
  setObjectName("WinVisualPDFSelPrint");
  auto* box = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  IMAGE = new QLabel(this);
  IMAGE->setObjectName("IMAGE");
  top->addWidget(IMAGE, 0, Qt::AlignTop);
  // Each row is one extent: its box on the left, its figures on the right. The page row has a
  // single figure, so that panel spans both columns.
  auto* grid = new QGridLayout;
  OKALL = new QCheckBox(QStringLiteral("Tutti i documenti del fascicolo"), this);
  OKALL->setObjectName("OKALL");
  OKDOC = new QCheckBox(QStringLiteral("Documento corrente"), this);
  OKDOC->setObjectName("OKDOC");
  OKPAGE = new QCheckBox(QStringLiteral("Solo la pagina corrente"), this);
  OKPAGE->setObjectName("OKPAGE");
  OKGROUP = new QCheckBox(QStringLiteral("Tutte i documenti del gruppo corrente"), this);
  OKGROUP->setObjectName("OKGROUP");
  NRDOC = Panel(this, "NRDOC");
  TOTPAG = Panel(this, "TOTPAG");
  DOCCUR = Panel(this, "DOCCUR");
  DOCCUR_TOTPAG = Panel(this, "DOCCUR_TOTPAG");
  PAGINA = Panel(this, "PAGINA");
  GRUPPO = Panel(this, "GRUPPO");
  GROUP_TOTPAG = Panel(this, "GROUP_TOTPAG");
  grid->addWidget(OKALL, 0, 0);
  grid->addWidget(NRDOC, 0, 1);
  grid->addWidget(TOTPAG, 0, 2);
  grid->addWidget(OKDOC, 1, 0);
  grid->addWidget(DOCCUR, 1, 1);
  grid->addWidget(DOCCUR_TOTPAG, 1, 2);
  grid->addWidget(OKPAGE, 2, 0);
  grid->addWidget(PAGINA, 2, 1, 1, 2);
  grid->addWidget(OKGROUP, 3, 0);
  grid->addWidget(GRUPPO, 3, 1);
  grid->addWidget(GROUP_TOTPAG, 3, 2);
  top->addLayout(grid, 1);
  box->addLayout(top);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  // Has no caption until Prepare gives it the one of the mode.
  BOK = new QPushButton(this);
  BOK->setObjectName("BOK");
  BOK->setDefault(true);
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName("BCANCEL");
  buttons->addWidget(BOK);
  buttons->addWidget(BCANCEL);
  box->addLayout(buttons);

  // The four boxes exclude each other; the clicked one stays checked.
  const std::pair<QCheckBox*, TBookletExtent> boxes[] = {{OKALL, TBookletExtent::All},
                                                         {OKDOC, TBookletExtent::Document},
                                                         {OKPAGE, TBookletExtent::Page},
                                                         {OKGROUP, TBookletExtent::Group}};
  // Connected to clicked, which setChecked does not emit, so the setChecked calls in Choose cannot
  // call it again. Clicking the box already chosen would uncheck it, and Choose checks it again.
  // The extent is captured by an initializer because C++17 does not let a lambda capture a
  // structured binding directly.
  for (const auto& [check, extent] : boxes)
    connect(check, &QCheckBox::clicked, this, [this, extent = extent] { Choose(extent); });
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void TWinVisualPDFSelPrint::Prepare(int mode) {
  struct ModeText {
    const char* caption;
    const char* ok;
    QStyle::StandardPixmap picture;
  };
  // The order is the mode number: the entry at index 0 belongs to mode 1.
  static const ModeText modes[] = {{" Stampa ..", "stampa", QStyle::SP_FileDialogDetailedView},
                                   {" Copia su file ..", "copia", QStyle::SP_DialogSaveButton},
                                   {" Invia email ..", "invia", QStyle::SP_ArrowRight},
                                   {" Genera file pdf ..", "crea", QStyle::SP_FileIcon}};
  // A mode out of range takes the nearest entry: 0 is raised to 1 and gives index 0, 7 is lowered
  // to 4 and gives index 3.
  const ModeText& m = modes[std::clamp(mode, 1, 4) - 1];
  setWindowTitle(QString::fromUtf8(m.caption));
  BOK->setText(QString::fromUtf8(m.ok));
  IMAGE->setPixmap(style()->standardIcon(m.picture).pixmap(32, 32));
  // Chosen anew each time, so the extent of an earlier run does not carry over.
  Choose(TBookletExtent::Document);
}

// Sets all four boxes each time, not just the new one, which is what keeps exactly one of them
// checked.
void TWinVisualPDFSelPrint::Choose(TBookletExtent extent) {
  extent_ = extent;
  OKALL->setChecked(extent == TBookletExtent::All);
  OKDOC->setChecked(extent == TBookletExtent::Document);
  OKPAGE->setChecked(extent == TBookletExtent::Page);
  OKGROUP->setChecked(extent == TBookletExtent::Group);
  // The figures of the chosen extent in black, the others grey.
  auto paint = [](bool chosen, std::initializer_list<QLabel*> labels) {
    for (QLabel* label : labels)
      label->setStyleSheet(chosen ? QStringLiteral("color: black") : QStringLiteral("color: #C0C0C0"));
  };
  paint(extent == TBookletExtent::All, {NRDOC, TOTPAG});
  paint(extent == TBookletExtent::Document, {DOCCUR, DOCCUR_TOTPAG});
  paint(extent == TBookletExtent::Page, {PAGINA});
  paint(extent == TBookletExtent::Group, {GRUPPO, GROUP_TOTPAG});
}

// Extent() is the answer only when this returns true; after a cancel it still holds whatever box
// was clicked last.
bool TWinVisualPDFSelPrint::Execute(int mode) {
  Prepare(mode);
  return exec() == QDialog::Accepted;
}

}  // namespace crv
