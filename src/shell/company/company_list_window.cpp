/*
 * Shows the companies in a modal list and returns the code of the chosen one. LoadCompanies copies
 * the query's rows into the in-memory DITTE, and the grid, the searches, the sorting and the
 * record buttons then all work on that copy and its current row. Buttons, shortcut keys and header
 * clicks lead to the same few methods. Execute ties it together: it loads, runs the dialog, reads
 * the code from the current row and empties DITTE again.
 */
#include "shell/company/company_list_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "data/ado_query.h"
#include "data/disabled_controls.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/lists/win_inpbox.h"

namespace crv {

namespace {

// The texts of the accounting type and of the standard-archive mark.
class CompanyListDelegate : public QStyledItemDelegate {
 public:
  explicit CompanyListDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    // The base class fills in the text first; run later, it would overwrite the texts set below.
    // Only the painted option changes, so DITTE keeps the stored numbers.
    QStyledItemDelegate::initStyleOption(option, index);
    TField* field = grid_->Model()->ColumnField(index.column());
    if (!field) return;
    const QString stored = index.data(Qt::EditRole).toString();
    if (field->FieldName() == QLatin1String("TIPOCONT")) {
      option->text = AccountingTypeText(stored);
    } else if (field->FieldName() == QLatin1String("OKARCSTD")) {
      option->text = StandardArchiveText(stored);
      option->displayAlignment = Qt::AlignCenter;
    }
  }

 private:
  TDBGrid* grid_;
};

QPushButton* MenuButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  // A click leaves the keyboard focus where it was, so a list that had it keeps it.
  b->setFocusPolicy(Qt::NoFocus);
  // As narrow as the caption: the row of buttons fits the list's width.
  b->setMinimumWidth(b->fontMetrics().horizontalAdvance(caption) + 16);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  return b;
}

}  // namespace

QString AccountingTypeText(const QString& stored) {
  static const QStringList kinds = {"Ordinaria", "Semplificata", "Ord. profess.",
                                    "Sempl. profess."};
  bool isNumber = false;
  const int v = stored.toInt(&isNumber);
  // Empty text also converts to 0, so without isNumber it would show as "Ordinaria". "2" gives
  // "Ord. profess.", while "4" and "" give nothing.
  return isNumber && v >= 0 && v < kinds.size() ? kinds[v] : QString();
}

QString StandardArchiveText(const QString& stored) {
  if (stored == QLatin1String("0")) return QStringLiteral("No");
  if (stored == QLatin1String("-1")) return QStringLiteral("Si");
  return QString();
}

QString FindFieldInputList(const TField& field) {
  QString letter;
  switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
      letter = QStringLiteral("%");
      break;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
      letter = QStringLiteral("#");
      break;
    case ftDate:
    case ftDateTime:
      letter = QStringLiteral("D");
      break;
    default:
      letter = QStringLiteral("A");
  }
  int width = field.DisplayWidth;
  // A display width set on the field wins, then a string's own size, then 10. A currency field
  // without a width therefore ends in "#,10,2".
  if (width <= 0) width = field.DataType() == ftString ? field.Size() : 10;
  QString fieldList = field.DisplayName() + QLatin1Char(',') + letter + QLatin1Char(',') +
                 QString::number(width);
  if (letter == QLatin1String("#")) fieldList += QStringLiteral(",2");
  return fieldList;
}

TWinSelDitta2009::TWinSelDitta2009(TMAdoConnection* connection, QWidget* parent)
    : QDialog(parent), connection_(connection) {
  setObjectName("WinSelDitta2009");
  setWindowTitle(QStringLiteral("Seleziona ditta ..."));
  resize(503, 453);

  // These are the columns LoadCompanies selects, in the same order; keep the two lists in step.
  DITTE.SetFieldsDefinitionItems({QStringLiteral("COD;%1;4;0").arg(int(ftString)),
                                  QStringLiteral("DES;%1;50;0").arg(int(ftString)),
                                  QStringLiteral("TIPOCONT;%1;0;0").arg(int(ftInteger)),
                                  QStringLiteral("OKARCSTD;%1;0;0").arg(int(ftInteger))});

  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  auto* caption = new QFrame(this);
  caption->setObjectName("PANEL_CAPTION");
  auto* captionBox = new QHBoxLayout(caption);
  Titolo_testo = new QLabel(QStringLiteral("Archivio ditte ..."), caption);
  Titolo_testo->setObjectName("Titolo_testo");
  captionBox->addWidget(Titolo_testo);
  box->addWidget(caption);

  auto* menu = new QFrame(this);
  menu->setObjectName("PANEL_MENU");
  auto* menuBox = new QHBoxLayout(menu);
  BFIND = MenuButton(menu, "BFIND", "F3", "Ricerca \r\nper chiave [ F3 ]");
  BFINDFIELD = MenuButton(menu, "BFINDFIELD", "Alt-F3", "Ricerca valore\r\nsu colonna corrente [ Alt-F3 ]");
  BFIRST = MenuButton(menu, "BFIRST", "|<", "Primo record");
  BPRIOR = MenuButton(menu, "BPRIOR", "<", "Record precedente");
  BNEXT = MenuButton(menu, "BNEXT", ">", "Record seguente");
  BLAST = MenuButton(menu, "BLAST", ">|", "Ultimo record");
  BSORT = MenuButton(menu, "BSORT", "Ordina", "Ordina la lista \r\nsu colonna corrente");
  BOK = MenuButton(menu, "BOK", "Conferma", "Conferma");
  BCANCEL = MenuButton(menu, "BCANCEL", "Esci", "Esci");
  for (QPushButton* b : {BFIND, BFINDFIELD, BFIRST, BPRIOR, BNEXT, BLAST, BSORT}) menuBox->addWidget(b);
  menuBox->addStretch(1);
  menuBox->addWidget(BOK);
  menuBox->addWidget(BCANCEL);
  box->addWidget(menu);

  Lista = new TDBGrid(this);
  Lista->setObjectName("Lista");
  Lista->SetReadOnly(true);
  Lista->SetDataSet(&DITTE);
  Lista->setItemDelegate(new CompanyListDelegate(Lista));
  box->addWidget(Lista, 1);

  connect(BFIND, &QPushButton::clicked, this, [this] { BFINDClick(); });
  connect(BFINDFIELD, &QPushButton::clicked, this, [this] { BFINDFIELDClick(); });
  connect(BFIRST, &QPushButton::clicked, this, [this] { Move(0); });
  connect(BPRIOR, &QPushButton::clicked, this, [this] { Move(1); });
  connect(BNEXT, &QPushButton::clicked, this, [this] { Move(2); });
  connect(BLAST, &QPushButton::clicked, this, [this] { Move(3); });
  connect(BSORT, &QPushButton::clicked, this, [this] { BSORTClick(); });
  // Accepting is possible on an empty list too. Execute decides afterwards whether a company was
  // really chosen.
  connect(BOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  connect(Lista, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
  connect(Lista->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { OrderByColumn(column); });
}

TWinSelDitta2009::~TWinSelDitta2009() {
  // DITTE is a member and is destroyed before the QDialog base deletes its child widgets, so the
  // grid must let go of it here or it would outlive its dataset.
  Lista->SetDataSet(nullptr);
}

void TWinSelDitta2009::LoadCompanies() {
  QString sql = QStringLiteral("SELECT COD, DES, TIPOCONT, OKARCSTD\nFROM DITTE\n");
  QVariantList params;
  if (!Group.isEmpty()) {
    // NULL <> 'X' is not true in SQL, so without the IS NULL test the companies whose DISABLE was
    // never filled would drop out of the list.
    sql += QStringLiteral("WHERE GRUPPO = ?\nAND (DISABLE IS NULL OR DISABLE <> 'X')\n");
    params << Group;
  } else {
    sql += QStringLiteral("WHERE (DISABLE IS NULL OR DISABLE <> 'X')\n");
  }
  sql += QStringLiteral("ORDER BY DES");
  TMAdoQuery query(connection_);
  query.SetSql(sql, params);
  // Opened ahead of the query and outside the try, so that the fields exist for the labels below
  // even when the query throws.
  if (!DITTE.Active()) DITTE.Open();
  try {
    // Keeps the grid from following each row while the dataset fills; it ends with the block,
    // before the grid is refreshed.
    DisabledControls quiet(DITTE);
    query.Open();
    DITTE.LoadDataset(query);
    DITTE.First();
  } catch (const std::exception&) {
  }
  query.Close();

  DITTE.FieldByName("COD")->DisplayLabel = QStringLiteral("Codice");
  DITTE.FieldByName("DES")->DisplayLabel = QStringLiteral("Ditta");
  DITTE.FieldByName("DES")->DisplayWidth = 50;
  DITTE.FieldByName("TIPOCONT")->DisplayLabel = QStringLiteral("Contabilità");
  DITTE.FieldByName("OKARCSTD")->DisplayLabel = QStringLiteral("Arc. Std ?");
  Lista->Model()->Refresh();
  StyleGrid(Lista, false);
}

bool TWinSelDitta2009::Execute() {
  LoadCompanies();
  const bool chosen = exec() == QDialog::Accepted && DITTE.Active() && !DITTE.IsEmpty();
  // The code has to be read before DITTE is closed and emptied. After a cancelled list ChosenCode
  // keeps its earlier value, so callers must go by the return value.
  if (chosen) ChosenCode = DITTE.FieldByName("COD")->AsString();
  DITTE.Close();
  DITTE.EmptyTable();
  return chosen;
}

void TWinSelDitta2009::Move(int step) {
  // This runs from a button's signal, and exceptions must not pass through Qt's event loop, so
  // they end here.
  try {
    switch (step) {
      case 0: DITTE.First(); break;
      case 1: DITTE.Prior(); break;
      case 2: DITTE.Next(); break;
      default: DITTE.Last(); break;
    }
  } catch (const std::exception&) {
  }
}

bool TWinSelDitta2009::LocateFrom(const QString& fieldName, const QVariant& value) {
  try {
    // Without a case-insensitive option, "Ros" finds "Rossi" but "ROS" does not.
    return DITTE.Locate(fieldName, value, loPartialKey);
  } catch (const std::exception&) {
    return false;
  }
}

void TWinSelDitta2009::BFINDClick() {
  TWinINPBOX box(this);
  QVariantList values;
  try {
    if (!box.Execute(QStringLiteral("Ricerca ..."), QStringLiteral("Ragione sociale, B, 30"),
                     QStringLiteral("DES"), values))
      return;
  } catch (const std::exception&) {
    return;
  }
  if (!values.isEmpty() && !values[0].isNull()) LocateFrom(QStringLiteral("DES"), values[0]);
}

void TWinSelDitta2009::BFINDFIELDClick() {
  // With no column selected the index is negative, and qMax turns it into the first column.
  TField* field = Lista->Model()->ColumnField(qMax(0, Lista->SelectedIndex()));
  if (!field) return;
  TWinINPBOX box(this);
  QVariantList values;
  bool ok = false;
  try {
    ok = box.Execute(QStringLiteral("Ricerca ..."), FindFieldInputList(*field), field->FieldName(), values);
  } catch (const std::exception&) {
  }
  if (ok && !values.isEmpty() && !values[0].isNull()) LocateFrom(field->FieldName(), values[0]);
  // Reached after a cancelled or failed input box as well, so the arrow keys work in the list
  // again at once.
  Lista->setFocus();
}

void TWinSelDitta2009::BSORTClick() { OrderByColumn(qMax(0, Lista->SelectedIndex())); }

void TWinSelDitta2009::OrderByColumn(int column) {
  TField* field = Lista->Model()->ColumnField(column);
  if (!field) return;
  try {
    // The order follows the stored field, not the text the delegate paints: in TIPOCONT, 1
    // "Semplificata" comes before 2 "Ord. profess.".
    DITTE.SetOrderBy(field->FieldName());
  } catch (const std::exception&) {
  }
}

void TWinSelDitta2009::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  QPushButton* target = nullptr;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) target = BOK;
  else if (key == Qt::Key_Escape) target = BCANCEL;
  else if (key == Qt::Key_F3) target = event->modifiers() & Qt::AltModifier ? BFINDFIELD : BFIND;
  // Enter and Escape are taken before QDialog sees them, so Enter presses BOK and not whichever
  // button QDialog holds as its default. Other keys go on to the base class.
  if (!target) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
  if (target->isEnabled()) target->click();
}

int TWinSelDitta2009::HeightForRows(int screenHeight) const {
  // Everything but the rows, then the rows and one empty row below them.
  const int chrome = height() - Lista->viewport()->height();
  const int rows = DITTE.Active() ? DITTE.RecordCount() : 0;
  const int wanted = chrome + (rows + 1) * Lista->verticalHeader()->defaultSectionSize();
  // With 100 pixels of chrome and 20 rows of 24, wanted is 100 + 21 * 24 = 604, which fits a
  // screen of 768 (limit 760). On a screen of 150 both limits become 142; the qMin keeps the lower
  // one from passing the upper.
  return qBound(qMin(kMinimumHeight, screenHeight - 8), wanted, screenHeight - 8);
}

void TWinSelDitta2009::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // There may be no active window, for instance before the main window is shown; the primary
  // screen is used then.
  QWidget* main = QApplication::activeWindow();
  QScreen* screen = main ? main->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // Along the right edge of the screen, from the top, as tall as its rows.
  const QRect area = screen->availableGeometry();
  // On an area 1920 wide starting at 0, a window 503 wide goes to x = 1413. The 8 pixels
  // HeightForRows holds back are the margins of 4 above and below.
  setGeometry(area.x() + area.width() - width() - 4, area.y() + 4, width(), HeightForRows(area.height()));
}

}  // namespace crv
