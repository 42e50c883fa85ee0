/*
 * Shows two small modal dialogs: one picks a line from a list, the other asks for a search text.
 * SelectFromTextList splits its text and passes the lines to SelectFromList, which fills a
 * TWinFORMSEL, runs it and turns its ChosenIndex into a position from 1. AskSearchText does the
 * same job for TWinSelDes and copies the typed text out on confirmation. The dialogs live on the
 * stack of these functions, so results are read before they return.
 */
#include "framework/lists/win_formsel.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace crv {

namespace {
// Marks separator rows; Qt::UserRole itself holds the line's index.
constexpr int kSeparatorRole = Qt::UserRole + 1;
}

TWinFORMSEL::TWinFORMSEL(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWinFORMSEL"));
  setWindowTitle(QStringLiteral(" Selezionare ..."));
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(this);
  title_->setObjectName(QStringLiteral("AdvSelVoci"));
  title_->setStyleSheet(QStringLiteral("font-weight: bold;"));
  layout->addWidget(title_);
  grid_ = new QTableWidget(0, 1, this);
  grid_->setObjectName(QStringLiteral("ListaVoci"));
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setShowGrid(false);
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("Si     "), this);
  ok->setObjectName(QStringLiteral("BOK"));
  auto* cancel = new QPushButton(QStringLiteral("No"), this);
  cancel->setObjectName(QStringLiteral("BCANCEL"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &TWinFORMSEL::Choose);
  connect(cancel, &QPushButton::clicked, this, &TWinFORMSEL::Cancel);
  connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { Choose(); });
  resize(420, 360);
}

void TWinFORMSEL::SetTitle(const QString& title) { title_->setText(title); }

void TWinFORMSEL::SetFontSize(int size) {
  QFont f = grid_->font();
  f.setPointSize(size);
  grid_->setFont(f);
}

// Can be called again with other lines: the row count is set anew and each cell replaced.
void TWinFORMSEL::LoadItems(const QStringList& lines) {
  QApplication::beep();
  grid_->setRowCount(int(lines.size()));
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    // A separator starts with the box-drawing dash, with 0xC4 (the same dash in DOS code pages) or
    // with "00.". It is shown as an empty row.
    const bool separator = line.startsWith(QChar(0x2500)) || line.startsWith(QChar(0xC4)) ||
                           line.startsWith(QLatin1String("00."));
    auto* item = new QTableWidgetItem(separator ? QString() : line.left(128));
    // Separators are counted too, so the index fits the caller's own list of lines.
    item->setData(Qt::UserRole, i);
    item->setData(kSeparatorRole, separator);
    // Leaves out the selectable flag. The row can still become the current one, which is why
    // Choose tests the separator role as well.
    if (separator) item->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(i, 0, item);
  }
  if (!lines.isEmpty()) grid_->setCurrentCell(0, 0);
}

// The one way to accept the dialog, so an accepted dialog has a valid ChosenIndex. On a separator
// or without a current row it stays open.
void TWinFORMSEL::Choose() {
  QTableWidgetItem* item = grid_->currentItem();
  if (!item || item->data(kSeparatorRole).toBool()) return;
  ChosenIndex = item->data(Qt::UserRole).toInt();
  accept();
}

void TWinFORMSEL::keyPressEvent(QKeyEvent* event) {
  // Taken before QDialog sees the keys, as its own handling of Enter would press a default button.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return Choose();
  if (event->key() == Qt::Key_Escape) return Cancel();
  QDialog::keyPressEvent(event);
}

int SelectFromList(const QString& title, const QStringList& lines, int fontSize) {
  TWinFORMSEL form;
  if (fontSize > 0) form.SetFontSize(fontSize);
  form.SetTitle(title);
  form.LoadItems(lines);
  form.Grid()->setFocus();
  if (form.exec() != QDialog::Accepted) return 0;
  // The third line has ChosenIndex 2 and gives 3, which leaves 0 free to mean cancelled.
  return form.ChosenIndex + 1;
}

int SelectFromTextList(const QString& title, const QString& text, int fontSize) {
  QStringList lines;
  const QStringList items = text.split(QLatin1Char(','));
  for (int i = 0; i < items.size() && i < 100; ++i) {
    // "A,B,,C" offers A and B; C is lost behind the empty item. A text that starts with a comma
    // offers no line at all.
    if (items.at(i).isEmpty()) break;
    lines << items.at(i);
  }
  return SelectFromList(title, lines, fontSize);
}

TWinSelDes::TWinSelDes(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TWinSelDes"));
  setWindowTitle(QStringLiteral("Ricerca ..."));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  LabDes = new QLabel(QStringLiteral("Descrizione ... "), this);
  LabDes->setObjectName(QStringLiteral("LabDes"));
  FINDFIELD = new QLineEdit(this);
  FINDFIELD->setObjectName(QStringLiteral("FINDFIELD"));
  FINDFIELD->setMaxLength(43);
  FINDFIELD->setToolTip(QStringLiteral("Indicare il valore da cercare ..."));
  FINDFIELD->setMinimumWidth(FINDFIELD->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 30);
  // textEdited fires for typing but not for setText, so the handler does not call itself. setText
  // moves the cursor to the end, hence the saved position.
  connect(FINDFIELD, &QLineEdit::textEdited, FINDFIELD, [this](const QString& t) {
    const int pos = FINDFIELD->cursorPosition();
    FINDFIELD->setText(t.toUpper());
    FINDFIELD->setCursorPosition(pos);
  });
  connect(FINDFIELD, &QLineEdit::returnPressed, this, &QDialog::accept);
  row->addWidget(LabDes);
  row->addWidget(FINDFIELD, 1);
  layout->addLayout(row);
  auto* examples = new QFrame(this);
  examples->setObjectName(QStringLiteral("PANEL_ESEMPI"));
  examples->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(examples);
  grid->addWidget(new QLabel(QStringLiteral(" Esempi di ricerca per descrizione "), examples), 0, 0, 1, 2);
  const char* rows[][2] = {{" ZEMB ", " = elenca solo records che iniziano con ZEMB "},
                           {" %ZEMB ", " = elenca solo records che terminano con ZEMB "},
                           {" %ZEMB% ", " = elenca solo records che contengono ZEMB "}};
  // The bound matches the three rows of the array above; a further example needs both changed.
  for (int i = 0; i < 3; ++i) {
    auto* a = new QLabel(QString::fromLatin1(rows[i][0]), examples);
    a->setStyleSheet(QStringLiteral("font-weight: bold;"));
    grid->addWidget(a, i + 1, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(rows[i][1]), examples), i + 1, 1);
  }
  layout->addWidget(examples);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("cerca"), this);
  ok->setObjectName(QStringLiteral("BOK"));
  // Neither button is auto-default, so Enter in the field confirms through returnPressed alone.
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("esci"), this);
  cancel->setObjectName(QStringLiteral("BCANCEL"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool AskSearchText(const QString& caption, const QString& label, const QString& help,
                   const QString& prefill, QString& text) {
  TWinSelDes box;
  if (!caption.isEmpty()) box.setWindowTitle(caption);
  if (!label.isEmpty()) box.LabDes->setText(label);
  if (!help.isEmpty()) box.FINDFIELD->setToolTip(help);
  // setText does not trigger the upper-casing, so a lower-case prefill stays as it is until the
  // operator types.
  box.FINDFIELD->setText(prefill);
  box.FINDFIELD->setFocus(Qt::OtherFocusReason);
  if (box.exec() != QDialog::Accepted) return false;
  // Reached on confirmation only: after a cancel the caller's text is untouched. As prefill was
  // copied into the field earlier, both parameters may be the same string.
  text = box.FINDFIELD->text();
  return true;
}

}  // namespace crv
