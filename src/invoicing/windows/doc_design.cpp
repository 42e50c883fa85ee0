// TDocDesign: the window, its toolbar and the page settings, the section
// lines, the margin guides and the grid.
#include "invoicing/windows/doc_design.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/windows/movable_controls.h"

namespace crv {

namespace {

// The range is set here, before a caller sets a value, because a spin box clamps to its range and
// a fresh one stops at 99. An empty hint leaves the box without a tooltip.
QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, const QString& hint = {}) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(QLatin1String(name));
  s->setRange(low, high);
  s->setToolTip(hint);
  return s;
}

// Checkable by default, for the buttons that hold a mode or a font style. The four arrow buttons
// pass false: they act on each click and must not stay down.
QToolButton* Tool(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                  bool checkable = true) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(caption);
  b->setToolTip(hint);
  b->setCheckable(checkable);
  return b;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

// A dotted silver line of the surface, never moved by the mouse.
TShapeMove* DottedLine(QWidget* parent, const QString& name) {
  auto* line = new TShapeMove(parent);
  line->setObjectName(name);
  line->setFrameShape(QFrame::NoFrame);
  line->setStyleSheet(QStringLiteral("border: 1px dotted silver;"));
  // Presses and moves go through the line to the surface below, so a click that lands on a grid or
  // margin line still reaches SurfaceMouseDown at the right place.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  return line;
}

}  // namespace

TDesignSurface::TDesignSurface(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Surface"));
  // Explicit roles: the scroll area's dark background must not reach the
  // page and the fields on it.
  setBackgroundRole(QPalette::Window);
  setForegroundRole(QPalette::WindowText);
  setAutoFillBackground(true);
  // The palette is copied, changed and set back on this widget alone; setAutoFillBackground above
  // is what makes Qt paint the white.
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  // Without tracking Qt sends move events only while a button is held, and the row and column
  // boxes would stand still as the pointer passes over the page.
  setMouseTracking(true);
}

// The surface decides nothing itself: the window sets the handler, and without one the press is
// dropped. The event is not handed to QWidget, which would ignore it and let it travel on to the
// scroll area.
void TDesignSurface::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(event);
}

void TDesignSurface::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove) OnMouseMove(event);
}

// The order matters. BuildToolbar and BuildSides create the controls the connections below refer
// to, and the surface must exist before the lines laid on it. Connections come last, so the
// starting values set while building run no handler: GridX taking its 495 does not call DrawGrid
// while there is still no surface to draw on.
TDocDesign::TDocDesign(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDocDesign"));
  setWindowTitle(QStringLiteral(" Modello "));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("TopPanel"));
  BuildToolbar(panel);
  root->addWidget(panel);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  auto* left = new QWidget(splitter);
  BuildSides(left);
  auto* right = new QSplitter(Qt::Vertical, splitter);
  EventScrollbox1 = new QScrollArea(right);
  EventScrollbox1->setObjectName(QStringLiteral("EventScrollbox1"));
  // LayLines gives the surface its size from the page. A resizable widget would be fitted to the
  // viewport by the scroll area instead.
  EventScrollbox1->setWidgetResizable(false);
  EventScrollbox1->setBackgroundRole(QPalette::Dark);
  EventScrollbox1->horizontalScrollBar()->setSingleStep(9);
  EventScrollbox1->verticalScrollBar()->setSingleStep(18);
  // Created without a parent because setWidget hands it to the scroll area, which then owns and
  // deletes it.
  Surface = new TDesignSurface;
  EventScrollbox1->setWidget(Surface);
  ElencoCampi = new QTableWidget(right);
  ElencoCampi->setObjectName(QStringLiteral("ElencoCampi"));
  ElencoCampi->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ElencoCampi->setSelectionBehavior(QAbstractItemView::SelectRows);
  ElencoCampi->verticalHeader()->setVisible(false);
  ElencoCampi->setVisible(false);
  splitter->setStretchFactor(1, 1);
  root->addWidget(splitter, 1);

  RigaSplit1 = DottedLine(Surface, QStringLiteral("RigaSplit1"));
  RigaSplit2 = DottedLine(Surface, QStringLiteral("RigaSplit2"));
  // A new style sheet replaces the one DottedLine set, so the two section lines lose the dotted
  // border and show a single blue edge. They still let the mouse through.
  RigaSplit1->setStyleSheet(QStringLiteral("border-top: 1px solid blue;"));
  RigaSplit2->setStyleSheet(QStringLiteral("border-top: 1px solid blue;"));
  TopMarg = DottedLine(Surface, QStringLiteral("TopMarg"));
  LeftMarg = DottedLine(Surface, QStringLiteral("LeftMarg"));

  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  PopupMenu->addAction(QString::fromUtf8("Proprietà"), this, &TDocDesign::ShowProprieta);
  PopupMenu->addAction(QStringLiteral("Cancella"), this, &TDocDesign::DeleteField);
  // Does nothing on purpose: choosing it just closes the menu.
  PopupMenu->addAction(QStringLiteral("Annulla"), this, [] {});
  PopupMenu->addAction(QStringLiteral("Modifica Campo Testo"), this, &TDocDesign::EditTextField);

  Surface->OnMouseDown = [this](QMouseEvent* event) {
    SurfaceMouseDown(event->position().toPoint(), event->button());
  };
  Surface->OnMouseMove = [this](QMouseEvent* event) {
    // Positions are read out in cells only for a dot-matrix model. For the page printer the two
    // boxes keep whatever they last showed.
    if (!Design.DotMatrix()) return;
    const QPoint at = event->position().toPoint();
    Col->setText(QString::number(CellColumn(at.x())));
    Riga->setText(QString::number(CellRow(at.y())));
  };
  connect(ListaCampi, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { EntryChosen(item); });
  connect(ElencoCampi, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { EditPosition(row); });
  // The table was hidden above and the check box starts unticked, so the two agree from the start;
  // the signal's bool goes straight to setVisible.
  connect(GridCampi, &QCheckBox::toggled, ElencoCampi, &QWidget::setVisible);
  connect(Carica, &QPushButton::clicked, this, [this] { ChooseModel(); });
  connect(Salva, &QPushButton::clicked, this, &TDocDesign::SaveClick);
  connect(BCANCEL, &QPushButton::clicked, this, [this] { CloseQuestion(); });
  connect(Anteprima, &QPushButton::clicked, this, &TDocDesign::PreviewClick);
  connect(SpeedButton1, &QToolButton::toggled, this, [this](bool on) { PictureMode = on; });
  // ChosenEntry is read at the moment of the toggle: with no entry chosen (0 or less) the button
  // goes down but PlaceMode stays off.
  connect(ModeInsertCampi, &QToolButton::toggled, this, [this](bool on) { PlaceMode = on && ChosenEntry > 0; });
  // Without a grid there is nothing to snap to, so switching it off also unticks both snaps.
  // Switching it on again does not tick them back.
  connect(Griglia, &QCheckBox::toggled, this, [this](bool on) {
    if (on) {
      DrawGrid();
    } else {
      ClearGrid();
      SnapX->setChecked(false);
      SnapY->setChecked(false);
    }
  });
  // The signal also comes while the grid is off; DrawGrid checks Griglia itself and then draws
  // nothing.
  connect(GridX, &QSpinBox::valueChanged, this, [this] { DrawGrid(); });
  connect(GridY, &QSpinBox::valueChanged, this, [this] { DrawGrid(); });
  // The arguments are the horizontal and the vertical step, with y growing downwards as on screen,
  // so up is -1.
  connect(SVertUp, &QToolButton::clicked, this, [this] { FineMove(0, -1); });
  connect(SVertDown, &QToolButton::clicked, this, [this] { FineMove(0, 1); });
  connect(HorizLeft, &QToolButton::clicked, this, [this] { FineMove(-1, 0); });
  connect(HorizRight, &QToolButton::clicked, this, [this] { FineMove(1, 0); });
  connect(FontDefault, &QFontComboBox::currentFontChanged, this, [this] { ChangeDefaultFont(); });
  ConnectPageSettings();
  Salva->setEnabled(false);
}

TDocDesign::~TDocDesign() = default;

// Creates the controls first and lays them out in three rows afterwards. Tab follows the order of
// creation, not the place in a row, so moving a constructor call changes how the keyboard walks
// through the toolbar.
void TDocDesign::BuildToolbar(QWidget* panel) {
  auto* rows = new QVBoxLayout(panel);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  auto* second = new QHBoxLayout;
  rows->addLayout(top);
  rows->addLayout(second);
  auto button = [panel](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, panel);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  Carica = button("Carica", QStringLiteral("&Carica"));
  Salva = button("Salva", QStringLiteral("Salva"));
  BCANCEL = button("BCANCEL", QStringLiteral("Esci"));
  FontDefault = new QFontComboBox(panel);
  FontDefault->setObjectName(QStringLiteral("FontDefault"));
  FontDefault->setCurrentFont(QFont(QStringLiteral("Courier New")));
  SizeDefault = new QComboBox(panel);
  SizeDefault->setObjectName(QStringLiteral("SizeDefault"));
  SizeDefault->setToolTip(QStringLiteral("Dimensione carattere"));
  // Sizes missing from the list, such as 13, can be typed. The validator accepts 1 to 72, yet an
  // unfinished text (empty, or 0) can still stand in the box, so code that reads it may meet
  // something that is no size.
  SizeDefault->setEditable(true);
  for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) SizeDefault->addItem(QString::number(s));
  SizeDefault->setCurrentText(QStringLiteral("10"));
  SizeDefault->setValidator(new QIntValidator(1, 72, SizeDefault));
  Corsivo = Tool(panel, "Corsivo", QStringLiteral("C"), QStringLiteral("Corsivo"));
  Grassetto = Tool(panel, "Grassetto", QStringLiteral("G"), QStringLiteral("Grassetto"));
  Sottolineato = Tool(panel, "Sottolineato", QStringLiteral("S"), QStringLiteral("Sottolineato"));
  ModeInsertCampi = Tool(panel, "ModeInsertCampi", QStringLiteral("Campi"),
                         QStringLiteral("Selezionare per inserire dei campi sul tracciato"));
  SpeedButton1 = Tool(panel, "SpeedButton1", QStringLiteral("Immagine"),
                      QStringLiteral("Selezionare per inserire una immagine"));
  Griglia = Check(panel, "Griglia", QStringLiteral("Aggancia Griglia"));
  Griglia->setChecked(true);
  SnapX = Check(panel, "SnapX", QStringLiteral("Snap X"));
  SnapY = Check(panel, "SnapY", QStringLiteral("Snap Y"));
  // The lower limit of 5 also protects DrawGrid, which divides by this value and by GridY.
  GridX = Spin(panel, "GridX", 5, 1000);
  // Grid steps are in tenths of a pixel: 495 is a column every 49.5 pixels, and 180 below a row
  // every 18, the same 18 the vertical scroll bar steps by.
  GridX->setValue(495);
  GridY = Spin(panel, "GridY", 5, 500);
  GridY->setValue(180);
  TipoPagina = new QComboBox(panel);
  TipoPagina->setObjectName(QStringLiteral("TipoPagina"));
  // The order is relied on: ShowPageSettings selects index 1 for "Dettagli" and 0 for everything
  // else. The caption itself is what SetPageType receives, so rewording it changes more than the
  // screen.
  TipoPagina->addItems({QStringLiteral("A4"), QStringLiteral("Dettagli")});
  Cpi = new QComboBox(panel);
  Cpi->setObjectName(QStringLiteral("Cpi"));
  // The index, not the caption, is passed on as the model's pitch and read back from CPI as 0 to
  // 4. Inserting or reordering items would give existing models another pitch.
  Cpi->addItems({QStringLiteral("10 cpi"), QStringLiteral("12 cpi"), QStringLiteral("15 cpi"), QStringLiteral("17 cpi"),
                 QStringLiteral("20 cpi")});
  CAghi = new QComboBox(panel);
  CAghi->setObjectName(QStringLiteral("CAghi"));
  // The index is the printer code kept in AGHI: 0, 1 or 2. The direct settings in
  // ConnectPageSettings test for 2, the last item, so the order must stay.
  CAghi->addItems({QStringLiteral("Las/Ink"), QStringLiteral("Aghi"), QStringLiteral("Diretta")});
  // These limits only bound what can be typed. The range a setting must keep is checked by
  // RangeProblem in ConnectPageSettings, which can explain a refusal where a spin box would just
  // correct the number.
  ALarg = Spin(panel, "ALarg", 0, 999);
  ALung = Spin(panel, "ALung", 0, 99);
  ATest = Spin(panel, "ATest", 0, 99);
  PageAltez = Spin(panel, "PageAltez", 0, 999);
  PageLargh = Spin(panel, "PageLargh", 0, 999);
  TopMargine = Spin(panel, "TopMargine", 0, 999);
  LeftMargine = Spin(panel, "LeftMargine", 0, 999);
  PageTest = Spin(panel, "PageTest", 0, 999);
  Corpo = Spin(panel, "Corpo", 0, 999);
  RighiDoc = Spin(panel, "RighiDoc", 0, 999);
  NrRighe = Spin(panel, "NrRighe", 0, 99);
  // Copies and port use the same limits ShowPageSettings clamps to; change both together.
  Copia = Spin(panel, "Copia", 1, 9);
  Porta = Spin(panel, "Porta", 1, 3);
  const QString fine = QStringLiteral("Spostamento fine campo corrente");
  SVertUp = Tool(panel, "SVertUp", QStringLiteral("\u25B2"), fine, false);
  SVertDown = Tool(panel, "SVertDown", QStringLiteral("\u25BC"), fine, false);
  HorizLeft = Tool(panel, "HorizLeft", QStringLiteral("\u25C0"), fine, false);
  HorizRight = Tool(panel, "HorizRight", QStringLiteral("\u25B6"), fine, false);
  Anteprima = button("Anteprima", QStringLiteral("Visual. antepr."));

  auto labelled = [panel](QHBoxLayout* row, const QString& caption, QWidget* w) {
    row->addWidget(new QLabel(caption, panel));
    row->addWidget(w);
  };
  // The element type is written out because the list mixes widget classes and could not be
  // deduced; the four arrows further down are all tool buttons and need no such help.
  for (QWidget* w : std::initializer_list<QWidget*>{Carica, Salva, BCANCEL, FontDefault, SizeDefault, Corsivo,
                                                    Grassetto, Sottolineato, ModeInsertCampi, SpeedButton1, Griglia,
                                                    SnapX, SnapY, GridX, GridY})
    top->addWidget(w);
  top->addWidget(TipoPagina);
  top->addWidget(Cpi);
  top->addWidget(CAghi);
  top->addStretch(1);
  labelled(second, QStringLiteral("Larg"), ALarg);
  labelled(second, QStringLiteral("Altez."), ALung);
  labelled(second, QStringLiteral("Test"), ATest);
  labelled(second, QStringLiteral("Altez"), PageAltez);
  labelled(second, QStringLiteral("Larg"), PageLargh);
  labelled(second, QStringLiteral("Alto"), TopMargine);
  labelled(second, QStringLiteral("Sin"), LeftMargine);
  labelled(second, QStringLiteral("Test"), PageTest);
  labelled(second, QStringLiteral("Corpo"), Corpo);
  labelled(second, QStringLiteral("Righi"), RighiDoc);
  labelled(second, QStringLiteral("Nr Righi"), NrRighe);
  labelled(second, QStringLiteral("Copie"), Copia);
  labelled(second, QStringLiteral("Porta"), Porta);
  for (QWidget* w : {SVertUp, SVertDown, HorizLeft, HorizRight}) second->addWidget(w);
  second->addWidget(Anteprima);
  second->addStretch(1);

  auto* third = new QHBoxLayout;
  rows->addLayout(third);
  AutoColonna = new QRadioButton(QStringLiteral("Auto colonna"), panel);
  AutoColonna->setObjectName(QStringLiteral("AutoColonna"));
  AutoColonna->setToolTip(QStringLiteral("Inserimento nuovo campo una colonna dopo a destra dell'ultimo inserito"));
  NoAutoIns = new QRadioButton(QStringLiteral("Libero"), panel);
  NoAutoIns->setObjectName(QStringLiteral("NoAutoIns"));
  NoAutoIns->setChecked(true);
  AutoRiga = new QRadioButton(QStringLiteral("Auto riga"), panel);
  AutoRiga->setObjectName(QStringLiteral("AutoRiga"));
  AutoRiga->setToolTip(QStringLiteral("Inserimento nuovo campo una riga in giù dell'ultimo inserito"));
  // Radio buttons with the same parent exclude each other unless they are grouped. Without this
  // group and the one for the origin, choosing "Ordine" would clear the way of placing fields.
  auto* placing = new QButtonGroup(panel);
  for (QRadioButton* r : {AutoColonna, NoAutoIns, AutoRiga}) {
    placing->addButton(r);
    third->addWidget(r);
  }
  third->addSpacing(20);
  OrigineDocumenti = new QRadioButton(QStringLiteral("DDT / Fattura / Preventivo"), panel);
  OrigineDocumenti->setObjectName(QStringLiteral("OrigineDocumenti"));
  OrigineDocumenti->setChecked(true);
  OrigineOrdini = new QRadioButton(QStringLiteral("Ordine"), panel);
  OrigineOrdini->setObjectName(QStringLiteral("OrigineOrdini"));
  auto* origin = new QButtonGroup(panel);
  origin->addButton(OrigineDocumenti);
  origin->addButton(OrigineOrdini);
  third->addWidget(OrigineDocumenti);
  third->addWidget(OrigineOrdini);
  EleDoc = Check(panel, "EleDoc", QStringLiteral("Elenco Doc."));
  third->addWidget(EleDoc);
  third->addStretch(1);
}

// Builds the left side: the tree of entries to place, the two cell boxes, read-only because the
// pointer's position fills them, and the switch for the table of fields.
void TDocDesign::BuildSides(QWidget* left) {
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(0, 0, 0, 0);
  ListaCampi = new QTreeWidget(left);
  ListaCampi->setObjectName(QStringLiteral("ListaCampi"));
  ListaCampi->setHeaderHidden(true);
  column->addWidget(ListaCampi, 1);
  auto* cells = new QHBoxLayout;
  Riga = new QLineEdit(left);
  Riga->setObjectName(QStringLiteral("Riga"));
  Riga->setReadOnly(true);
  Col = new QLineEdit(left);
  Col->setObjectName(QStringLiteral("Col"));
  Col->setReadOnly(true);
  cells->addWidget(new QLabel(QStringLiteral("Rig"), left));
  cells->addWidget(Riga);
  cells->addWidget(new QLabel(QStringLiteral("Col"), left));
  cells->addWidget(Col);
  column->addLayout(cells);
  GridCampi = Check(left, "GridCampi", QStringLiteral("Elenco Campi"));
  column->addWidget(GridCampi);
}

// Each handler follows one pattern: leave at once while loading_ is set, try the new value, and
// either mark the model modified or put the old value back and say why. The combo boxes use
// activated, which only a user's choice emits, so ShowPageSettings can set them without coming
// back here.
void TDocDesign::ConnectPageSettings() {
  connect(TipoPagina, &QComboBox::activated, this, [this](int index) {
    if (loading_) return;
    // The whole record is kept, not just the type, so a refusal undoes whatever SetPageType
    // changed in it.
    const ModelPageRecord kept = Design.Page;
    Design.SetPageType(TipoPagina->itemText(index));
    if (RefusePage(kept)) return;
    // The type decides whether the header and rows boxes are enabled, so the settings are shown
    // afresh after an accepted change.
    ShowPageSettings();
    MarkModified();
  });
  using Value = TModelDesign::PageValue;
  const struct {
    QSpinBox* box;
    Value value;
    const char* caption;
    TValueRange range;
  } pages[] = {{PageLargh, Value::Width, "Larg", kPageMillimetres},
               {PageAltez, Value::Height, "Altez", kPageMillimetres},
               {PageTest, Value::Header, "Test", kPagePartMillimetres},
               {Corpo, Value::Body, "Corpo", kPagePartMillimetres},
               {RighiDoc, Value::Rows, "Righi", kRowsPerPage},
               {NrRighe, Value::RowLines, "Nr Righi", kRowLines},
               {TopMargine, Value::MarginTop, "Alto", kPagePartMillimetres},
               {LeftMargine, Value::MarginLeft, "Sin", kPagePartMillimetres}};
  // The table is a local that is gone when the signals fire. Each row's values are therefore
  // copied and captured by value; capturing p by reference would leave it dangling.
  for (const auto& p : pages) {
    QSpinBox* box = p.box;
    const Value which = p.value;
    const QString caption = QLatin1String(p.caption);
    const TValueRange range = p.range;
    // editingFinished comes on Enter and on every loss of focus, also when nothing was typed.
    connect(box, &QSpinBox::editingFinished, this, [this, box, which, caption, range] {
      if (loading_) return;
      const ModelPageRecord kept = Design.Page;
      Design.SetPageValue(which, box->value());
      QString problem;
      // A page left as it was skips the checks, so passing through a box whose stored value is out
      // of range raises no message.
      if (Design.Page != kept) {
        // The number checked is the one in the box, what the user typed, rather than what
        // SetPageValue made of it.
        problem = RangeProblem(caption, box->value(), range);
        if (problem.isEmpty()) {
          const ModelPageRecord next = Design.Page;
          // PageChangeProblem is asked while the design still holds the old page, with the new one
          // as its argument. The new page is put back afterwards and stays if no problem was
          // found.
          Design.Page = kept;
          problem = Design.PageChangeProblem(next, Design.Print);
          Design.Page = next;
        }
      }
      if (!problem.isEmpty()) {
        // The old page must be back before RefuseSetting runs, since that fills the boxes from
        // Design.Page.
        Design.Page = kept;
        RefuseSetting(box, problem);
        return;
      }
      PageSettingChanged();
    });
  }
  // A pitch or printer with which the model's fields no longer fit the
  // page is refused, naming them.
  connect(Cpi, &QComboBox::activated, this, [this](int index) {
    if (loading_) return;
    const ModelPageRecord kept = Design.Page;
    Design.SetPageValue(TModelDesign::PageValue::Cpi, index);
    if (RefusePage(kept)) return;
    MarkModified();
  });
  connect(CAghi, &QComboBox::activated, this, [this](int index) {
    if (loading_) return;
    const ModelPageRecord kept = Design.Page;
    Design.SetPageValue(TModelDesign::PageValue::Printer, index);
    if (RefusePage(kept)) return;
    MarkModified();
  });
  const struct {
    QSpinBox* box;
    const char* caption;
    TValueRange range;
  } direct[] = {{ALarg, "Larg", kDotMatrixColumns}, {ALung, "Altez.", kDotMatrixLines},
                {ATest, "Test", kDotMatrixHeaderLines}, {Copia, "Copie", kCopies}, {Porta, "Porta", kPorts}};
  for (const auto& d : direct) {
    QSpinBox* box = d.box;
    const QString caption = QLatin1String(d.caption);
    const TValueRange range = d.range;
    connect(box, &QSpinBox::editingFinished, this, [this, box, caption, range] {
      if (loading_) return;
      // The five values are stored as one, so all boxes are read whichever was left. A stored
      // value its box cannot show counts as a change: 0 copies is shown as 1, so leaving any of
      // these boxes finds 1 against 0 and goes on to the checks below.
      const TDesignerPrintValues next{ALarg->value(), ALung->value(), ATest->value(), Copia->value(), Porta->value()};
      if (next == Design.Print) {
        MarkModified();
        return;
      }
      QString problem = RangeProblem(caption, box->value(), range);
      // The page as a whole only matters to the printer the model is for.
      if (problem.isEmpty() && Design.Page.AGHI == 2) problem = Design.PageChangeProblem(Design.Page, next);
      if (!problem.isEmpty()) {
        RefuseSetting(box, problem);
        return;
      }
      // Assigned only after the checks, so a refusal has nothing to undo here: RefuseSetting
      // simply shows the old values again.
      Design.Print = next;
      MarkModified();
    });
  }
}

// The caller must have left the old value in Design, because the boxes are refilled from there.
// Focus returns to the refused box with its text selected, ready to be typed over.
void TDocDesign::RefuseSetting(QSpinBox* box, const QString& problem) {
  // The box shows the stored value again before the message takes the focus.
  ShowPageSettings();
  // Must come after ShowPageSettings, which ends by setting the flag to false.
  loading_ = true;  // the box losing the focus to the message changes nothing
  ShowErrorBox(QStringLiteral("Valore non valido: ") + problem);
  loading_ = false;
  box->setFocus();
  box->selectAll();
}

// Returns true when the change was refused: the old page is then back, the boxes show it, the user
// has been told, and the caller must stop. False means that the page did not change or that the
// new one is accepted and already in Design.
bool TDocDesign::RefusePage(const ModelPageRecord& kept) {
  if (Design.Page == kept) return false;
  const ModelPageRecord next = Design.Page;
  // The old page stands in the design only during the question, as in the handlers of the single
  // page values.
  Design.Page = kept;
  const QString problem = Design.PageChangeProblem(next, Design.Print);
  Design.Page = next;
  if (problem.isEmpty()) return false;
  Design.Page = kept;
  ShowPageSettings();
  ShowErrorBox(QStringLiteral("Valore non valido: ") + problem);
  return true;
}

// The end of an accepted page value. Showing the settings also moves the section lines and redraws
// the grid to the new measures.
void TDocDesign::PageSettingChanged() {
  // Stored values are at least 1: show them as stored.
  ShowPageSettings();
  MarkModified();
}

// Copies Design into the controls and then lays out the surface. loading_ keeps the handlers quiet
// meanwhile, for instance when a box that has the focus is disabled and loses it. The flag ends as
// false whatever it was before, so calls do not nest.
void TDocDesign::ShowPageSettings() {
  loading_ = true;
  const ModelPageRecord& p = Design.Page;
  // Case and surrounding blanks do not matter, and an empty or unknown type is shown as A4.
  TipoPagina->setCurrentIndex(p.Tipo.trimmed().compare(QLatin1String("Dettagli"), Qt::CaseInsensitive) == 0 ? 1 : 0);
  const bool details = TipoPagina->currentIndex() == 1;
  PageTest->setEnabled(!details);
  RighiDoc->setEnabled(!details);
  PageLargh->setValue(p.LARGHEZZA);
  PageAltez->setValue(p.ALTEZZA);
  PageTest->setValue(p.TESTATA);
  Corpo->setValue(p.CORPO);
  RighiDoc->setValue(p.RIGHIDOC);
  NrRighe->setValue(p.NrRighe);
  TopMargine->setValue(p.MARGINETOP);
  LeftMargine->setValue(p.MARGINELEFT);
  // A code outside the list shows as the nearest item; the stored value itself is not touched.
  CAghi->setCurrentIndex(std::clamp(int(p.AGHI), 0, 2));
  // With printer code 0 the pitch is not shown, and the box keeps its last choice.
  if (p.AGHI > 0) Cpi->setCurrentIndex(std::clamp(int(p.CPI), 0, 4));
  ALarg->setValue(Design.Print.columns);
  ALung->setValue(Design.Print.lines);
  ATest->setValue(Design.Print.headerLines);
  Copia->setValue(std::clamp(Design.Print.copies, 1, 9));
  Porta->setValue(std::clamp(Design.Print.port, 1, 3));
  loading_ = false;
  LayLines();
  if (Griglia->isChecked()) DrawGrid();
}

// Width of the drawing area in pixels: the page plus 30. A pageWidthMm_ above 0 takes the place of
// the model's own width; 0 means there is none.
int TDocDesign::HorizontalRange() const {
  const int width = pageWidthMm_ > 0 ? pageWidthMm_ : Design.Page.LARGHEZZA;
  return MmToPixels(width) + 30;
}

int TDocDesign::VerticalRange() const {
  const int height = pageHeightMm_ > 0 ? pageHeightMm_ : Design.Page.ALTEZZA;
  const int range = MmToPixels(height) + 90;
  // Rounded down to whole steps of 18 pixels. A page of 1123 pixels gives 1213 with the extra 90;
  // the remainder is 7, so the result is 1206, or 67 steps.
  return range - range % 18;
}

// The surface is never smaller than the viewport, so a small page leaves no dark strip beside it.
// The lines still end at the page's own range.
void TDocDesign::LayLines() {
  const int width = HorizontalRange(), height = VerticalRange();
  Surface->resize(std::max(width, EventScrollbox1->viewport()->width()),
                  std::max(height, EventScrollbox1->viewport()->height()));
  const ModelPageRecord& p = Design.Page;
  RigaSplit1->setGeometry(0, MmToPixels(p.TESTATA), width, 2);
  // The body starts where the header ends, so its lower edge is the sum: a header of 60 mm and a
  // body of 150 mm put this line at 210 mm.
  RigaSplit2->setGeometry(0, MmToPixels(p.TESTATA + p.CORPO), width, 2);
  TopMarg->setGeometry(0, MmToPixels(p.MARGINETOP), width, 1);
  LeftMarg->setGeometry(MmToPixels(p.MARGINELEFT), 0, 1, height);
  // Sent to the bottom of the stack so that they do not cover the fields.
  for (QWidget* line : {RigaSplit1, RigaSplit2, TopMarg, LeftMarg}) line->lower();
}

void TDocDesign::ClearGrid() {
  // The lines are deleted at once and leave the surface by themselves, but the list would keep
  // dead pointers; it has to be emptied before the next call deletes them again.
  qDeleteAll(gridLines_);
  gridLines_.clear();
}

// Rebuilds the grid from nothing, so it can be called after any change of step or page. Clearing
// comes before the test, so a call with the grid off still removes old lines.
void TDocDesign::DrawGrid() {
  ClearGrid();
  if (!Griglia->isChecked()) return;
  const int width = HorizontalRange(), height = VerticalRange();
  // Pixels are multiplied by ten first to match the steps. A width of 824 with a step of 495 gives
  // 8240 / 495, so 16 columns, the incomplete last one being dropped.
  const int columns = width * 10 / GridX->value(), rows = height * 10 / GridY->value();
  for (int n = 1; n <= columns; ++n) {
    TShapeMove* line = DottedLine(Surface, QStringLiteral("Colonna") + QString::number(n));
    line->setGeometry(GridLine(n, GridX->value(), 1), 0, 1, height);
    line->setCursor(Qt::SplitHCursor);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    line->show();
    line->lower();
    gridLines_ << line;
  }
  for (int n = 1; n <= rows; ++n) {
    TShapeMove* line = DottedLine(Surface, QStringLiteral("Riga") + QString::number(n));
    line->setGeometry(2, GridLine(n, GridY->value(), -2), width, 1);
    line->setCursor(Qt::SplitVCursor);
    line->show();
    line->lower();
    gridLines_ << line;
  }
}

void TDocDesign::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The event comes both when the window gains and when it loses activation; only gaining counts.
  // asking_ keeps the window from starting over when it becomes active again during one of its own
  // questions.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !asking_)
    QTimer::singleShot(0, this, [this] { Activate(); });
}

void TDocDesign::Activate() {
  // The call was queued, so the window may have begun closing or been hidden since.
  if (closing_ || !isVisible()) return;
  EventScrollbox1->horizontalScrollBar()->setValue(0);
  EventScrollbox1->verticalScrollBar()->setValue(0);
  PlaceMode = false;
  PictureMode = false;
  {
    // The signal is blocked because PictureMode was reset just above; the button only has to
    // follow it.
    QSignalBlocker quiet(SpeedButton1);
    SpeedButton1->setChecked(false);
  }
  // The viewport may have another size than when the lines were last laid, and the surface has to
  // fill it.
  LayLines();
  if (Design.ModelPath.isEmpty() && !asking_) AskForModel();
}

void TDocDesign::keyPressEvent(QKeyEvent* event) {
  // QDialog would reject the dialog at once on Escape. Here the key takes the same way as the
  // "Esci" button, through CloseQuestion, and other keys keep their usual effect.
  if (event->key() == Qt::Key_Escape) {
    CloseQuestion();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace crv
