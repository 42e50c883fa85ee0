/*
 * Shows one print-model field as editable controls and turns them back into a record. Data enters
 * through Fill, which copies the record, loads the controls and then applies the activation rules.
 * It leaves through Values, which BOKClick hands to ApplyProperties on a copy; record_ takes that
 * copy once nothing has refused it. The font family and the two colours are kept in fontName_,
 * textColour_ and backColour_, shared by the sample label and the font and colour dialogs. Fill
 * has to run before a confirmation, since BOKClick starts from the record and surface name it
 * stored.
 */
#include "invoicing/windows/field_properties.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include "common/font_families.h"
#include "framework/operator_boxes.h"
#include "framework/colour.h"

namespace crv {

namespace {

// Creates a named line edit; maxLength 0 leaves Qt's own limit. The capitals rule hangs on
// textEdited, which fires for typing but not for setText, so the handler doesn't call itself and
// text loaded by Fill keeps its case.
QLineEdit* Edit(QWidget* parent, const char* name, int maxLength = 0, bool upper = false) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  if (maxLength > 0) e->setMaxLength(maxLength);
  if (upper)
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
      // setText moves the cursor to the end, so the position is saved and restored: typing "b"
      // inside "AC" gives "AbC" with the cursor at 2, and "ABC" still has it at 2.
      const int at = e->cursorPosition();
      e->setText(t.toUpper());
      e->setCursorPosition(at);
    });
  return e;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(QLatin1String(name));
  return c;
}

// Creates a button that stays pressed. It is independent of its neighbours unless the caller puts
// it in a QButtonGroup, as is done for the three alignments but not for italic, bold and
// underline.
QToolButton* Tool(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(caption);
  b->setToolTip(hint);
  b->setCheckable(true);
  return b;
}

}  // namespace

// The window flags ask for a title without the system close button, so leaving goes through the
// two buttons or the keyboard. The controls are children of the dialog and are deleted with it.
TPropert::TPropert(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("TPropert"));
  setWindowTitle(QStringLiteral("Proprieta Campo"));
  auto* grid = new QGridLayout(this);
  int row = 0;
  // Puts a caption at `column` and its control in the next one, on the current row; `row` is
  // captured by reference, so each ++row moves the later calls down. Campo, with column 2 and span
  // 3, has its caption in column 2 and its edit in columns 3 to 5.
  auto add = [&](const QString& caption, QWidget* w, int column = 0, int span = 1) {
    grid->addWidget(new QLabel(caption, this), row, column);
    grid->addWidget(w, row, column + 1, 1, span);
  };
  Nro = Edit(this, "Nro");
  Campo = Edit(this, "Campo", 0, true);
  Tabella = Edit(this, "Tabella", 25, true);
  // The limit holds for text set in code too: QLineEdit cuts a longer Contenuto to 80 characters
  // when Fill loads it.
  Contenuto = Edit(this, "Contenuto", 80);
  Tipo = Edit(this, "Tipo", 1, true);
  Sez = Edit(this, "Sez", 2, true);
  Len = Edit(this, "Len");
  Righe = Edit(this, "Righe");
  Largh = Edit(this, "Largh");
  Altez = Edit(this, "Altez");
  Len->setToolTip(QStringLiteral("Numero caratteri"));
  Righe->setToolTip(QStringLiteral("Numero righe"));
  Sez->setToolTip(QStringLiteral("Sezione"));
  Decimali = new QSpinBox(this);
  Decimali->setObjectName(QStringLiteral("Decimali"));
  // A spin box pulls setValue into its range, so a record with 12 decimals would show, and give
  // back through Values, 9.
  Decimali->setRange(0, 9);
  Decimali->setToolTip(QStringLiteral("Numero cifre decimali"));
  FrameWidth = new QSpinBox(this);
  FrameWidth->setObjectName(QStringLiteral("FrameWidth"));
  FrameWidth->setRange(1, 9);

  add(QStringLiteral("Nro"), Nro);
  add(QStringLiteral("Nome campo"), Campo, 2, 3);
  ++row;
  add(QStringLiteral("Tabella"), Tabella);
  add(QStringLiteral("Tipo"), Tipo, 2);
  add(QStringLiteral("Sezione"), Sez, 4);
  ++row;
  add(QStringLiteral("Contenuto"), Contenuto, 0, 5);
  ++row;
  add(QStringLiteral("Numero caratteri"), Len);
  add(QStringLiteral("Numero righe"), Righe, 2);
  add(QStringLiteral("Numero cifre decimali"), Decimali, 4);
  ++row;
  add(QStringLiteral("Larghezza"), Largh);
  add(QStringLiteral("Altezza"), Altez, 2);
  add(QStringLiteral("Bordo"), FrameWidth, 4);
  ++row;

  auto* frames = new QGroupBox(QStringLiteral("Bordi"), this);
  auto* framesRow = new QHBoxLayout(frames);
  FrameTop = Check(frames, "FrameTop", QStringLiteral("Sopra"));
  FrameLeft = Check(frames, "FrameLeft", QStringLiteral("Sinistra"));
  FrameRight = Check(frames, "FrameRight", QStringLiteral("Destra"));
  FrameBottom = Check(frames, "FrameBottom", QStringLiteral("Sotto"));
  for (QWidget* w : {FrameTop, FrameLeft, FrameRight, FrameBottom}) framesRow->addWidget(w);
  grid->addWidget(frames, row, 0, 1, 3);
  auto* aligns = new QGroupBox(QStringLiteral("Allineamento"), this);
  auto* alignRow = new QHBoxLayout(aligns);
  Sinistra = Tool(aligns, "Sinistra", QStringLiteral("Sin."), QStringLiteral("Allinea a sinistra"));
  Centro = Tool(aligns, "Centro", QStringLiteral("Centro"), QStringLiteral("Centra"));
  Destra = Tool(aligns, "Destra", QStringLiteral("Des."), QStringLiteral("Allinea a destra"));
  // A button group is exclusive by default: pressing one alignment releases the other, and
  // Alignment() relies on at most one being down.
  auto* alignGroup = new QButtonGroup(this);
  for (QToolButton* b : {Sinistra, Centro, Destra}) {
    alignGroup->addButton(b);
    alignRow->addWidget(b);
  }
  grid->addWidget(aligns, row, 3, 1, 3);
  ++row;

  Carattere = new QLabel(QStringLiteral("Esempio ..."), this);
  Carattere->setObjectName(QStringLiteral("Carattere"));
  // A label doesn't paint its own background by default; without this the background colour set by
  // ShowSample would not be seen.
  Carattere->setAutoFillBackground(true);
  Carattere->setMinimumHeight(40);
  Carattere->setFrameShape(QFrame::Box);
  grid->addWidget(Carattere, row, 0, 1, 6);
  ++row;
  Font = Edit(this, "Font");
  Font->setReadOnly(true);
  Punti = Edit(this, "Punti");
  UpDown2 = new QSpinBox(this);
  UpDown2->setObjectName(QStringLiteral("UpDown2"));
  UpDown2->setRange(1, 254);
  UpDown2->setToolTip(QStringLiteral("Aumenta/Diminuisce carattere"));
  ApriDlgFont = new QPushButton(QStringLiteral("Carattere ..."), this);
  ApriDlgFont->setObjectName(QStringLiteral("ApriDlgFont"));
  add(QStringLiteral("Font"), Font);
  add(QStringLiteral("Punti"), Punti, 2);
  grid->addWidget(UpDown2, row, 4);
  grid->addWidget(ApriDlgFont, row, 5);
  ++row;
  Corsivo = Tool(this, "Corsivo", QStringLiteral("C"), QStringLiteral("Corsivo"));
  Grassetto = Tool(this, "Grassetto", QStringLiteral("G"), QStringLiteral("Grassetto"));
  Sottolineato = Tool(this, "Sottolineato", QStringLiteral("S"), QStringLiteral("Sottolineato"));
  Testo = new QPushButton(QStringLiteral("Colore testo"), this);
  Testo->setObjectName(QStringLiteral("Testo"));
  Sfondo = new QPushButton(QStringLiteral("Colore sfondo"), this);
  Sfondo->setObjectName(QStringLiteral("Sfondo"));
  grid->addWidget(Corsivo, row, 0);
  grid->addWidget(Grassetto, row, 1);
  grid->addWidget(Sottolineato, row, 2);
  grid->addWidget(Testo, row, 3);
  grid->addWidget(Sfondo, row, 4);
  ++row;

  Trasparente = Check(this, "Trasparente", QStringLiteral("Trasparente"));
  AutoSize = Check(this, "AutoSize", QStringLiteral("AutoSize"));
  Stretch = Check(this, "Stretch", QStringLiteral("Stretch"));
  Separatori = Check(this, "Separatori", QStringLiteral("Separatori"));
  InLettere = Check(this, "InLettere", QStringLiteral("Lettere"));
  Euro = Check(this, "Euro", QStringLiteral("Euro / Lire"));
  Segue = Check(this, "Segue", QStringLiteral("Segue"));
  LastPage = Check(this, "LastPage", QStringLiteral("Ult. Pagina"));
  SfondoImg = Check(this, "SfondoImg", QStringLiteral("Sfondo (Immagine)"));
  SfondoTesto = Check(this, "SfondoTesto", QStringLiteral("Sfondo (Testo)"));
  ShowZero = Check(this, "ShowZero", QStringLiteral("Show Zero"));
  FillZeroDx = Check(this, "FillZeroDx", QStringLiteral("Fill Zero Dx"));
  const QList<QCheckBox*> checks = {Trasparente, AutoSize, Stretch, Separatori, InLettere, Euro,
                                    Segue,       LastPage, SfondoImg, SfondoTesto, ShowZero, FillZeroDx};
  // Twelve boxes in rows of six: box 7 lands on row + 1, column 1. The block takes two rows, hence
  // the step of 2 after it.
  for (int i = 0; i < checks.size(); ++i) grid->addWidget(checks[i], row + i / 6, i % 6);
  row += 2;
  TipoBarcode = new QComboBox(this);
  TipoBarcode->setObjectName(QStringLiteral("TipoBarcode"));
  // The position in this list is the stored value: Fill selects by r.TipoBarcode and Values
  // returns currentIndex. Reordering would change the meaning of saved records, and a new entry
  // goes at the end, with the clamp to 0..5 in Fill widened.
  TipoBarcode->addItems({QStringLiteral("No Barcode"), QStringLiteral("Ean 13"), QStringLiteral("Code 128A"),
                         QStringLiteral("Code 39"), QStringLiteral("Interleave 2 of 5"), QStringLiteral("Ean 8")});
  add(QStringLiteral("Tipo BARCODE"), TipoBarcode, 0, 2);
  BOK = new QPushButton(QStringLiteral("conf."), this);
  BOK->setObjectName(QStringLiteral("BOK"));
  BOK->setToolTip(QStringLiteral("Conferma [F2]"));
  BOK->setDefault(true);
  BCANCEL = new QPushButton(QStringLiteral("esci"), this);
  BCANCEL->setObjectName(QStringLiteral("BCANCEL"));
  BCANCEL->setToolTip(QStringLiteral("Esci [ESC]"));
  grid->addWidget(BOK, row, 4);
  grid->addWidget(BCANCEL, row, 5);

  FontDialog = [this](QFont& font) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok) font = chosen;
    return ok;
  };
  ColorDialog = [this](QColor& colour) {
    const QColor chosen = QColorDialog::getColor(colour, this);
    // An invalid colour is how QColorDialog reports a cancel; the caller's colour is then left as
    // it was.
    if (chosen.isValid()) colour = chosen;
    return chosen.isValid();
  };
  connect(BOK, &QPushButton::clicked, this, &TPropert::BOKClick);
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  connect(Sez, &QLineEdit::textChanged, this, &TPropert::SectionChanged);
  connect(Contenuto, &QLineEdit::textChanged, this, [this] { ShowSample(); });
  connect(Punti, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t.toInt() > 0) {
      // Without the blocker the spin box would write its clamped value back into Punti during
      // typing, turning 300 into 254. Zero, empty or non-numeric text doesn't get this far and
      // leaves the spin box alone.
      QSignalBlocker quiet(UpDown2);
      UpDown2->setValue(std::clamp(t.toInt(), 1, 254));
      ShowSample();
    }
  });
  connect(UpDown2, &QSpinBox::valueChanged, this, [this](int v) {
    // setText doesn't emit textEdited, so this does not loop back into the Punti handler above.
    Punti->setText(QString::number(v));
    ShowSample();
  });
  connect(ApriDlgFont, &QPushButton::clicked, this, &TPropert::ChooseFont);
  connect(Testo, &QPushButton::clicked, this, [this] { ChooseColour(false); });
  connect(Sfondo, &QPushButton::clicked, this, [this] { ChooseColour(true); });
  for (QToolButton* b : {Sinistra, Centro, Destra, Corsivo, Grassetto, Sottolineato})
    connect(b, &QToolButton::toggled, this, [this] { ShowSample(); });
  connect(TipoBarcode, &QComboBox::currentIndexChanged, this, [this](int i) {
    // A field is printed either as a barcode or in words: choosing a type from index 1 up unticks
    // InLettere, while "No Barcode" leaves it alone. The signal also comes when Fill changes the
    // index.
    if (i > 0) InLettere->setChecked(false);
  });
}

// Loads in two passes: first the plain values, then the activation rules, which may untick and
// disable what was just loaded. Confirmed is lowered here, so a dialog filled again doesn't carry
// over an earlier confirmation.
void TPropert::Fill(const ModelFieldRecord& r, const QString& surfaceName, int aghi) {
  record_ = r;
  surfaceName_ = surfaceName;
  Confirmed = false;
  // Type "I", whatever its case, shows the record's Campo as its name; the other types show
  // NomeCampo.
  const bool picture = r.TipoRec.trimmed().toUpper() == QLatin1String("I");
  Nro->setText(QString::number(r.Nro));
  Campo->setText(picture ? r.Campo.trimmed() : r.NomeCampo.trimmed());
  Tabella->setText(r.Tabella.trimmed());
  Contenuto->setText(r.Contenuto);
  Tipo->setText(r.TipoRec.trimmed());
  Sez->setText(r.Sez.trimmed());
  Len->setText(QString::number(r.Lunghezza));
  // At least one row, corrected in record_ as well as on screen, so the activation rules and the
  // later confirmation start from the same number.
  if (record_.Righe < 1) record_.Righe = 1;
  Righe->setText(QString::number(record_.Righe));
  Decimali->setValue(r.Decimali);
  Largh->setText(QString::number(r.Width));
  Altez->setText(QString::number(r.Height));
  FrameWidth->setValue(std::max(1, r.FrameWidth));
  FrameTop->setChecked(r.DrawTop);
  FrameLeft->setChecked(r.DrawLeft);
  FrameRight->setChecked(r.DrawRight);
  FrameBottom->setChecked(r.DrawBottom);
  (r.Allineamento == 1 ? Destra : r.Allineamento == 2 ? Centro : Sinistra)->setChecked(true);
  fontName_ = r.FontTipo.trimmed();
  textColour_ = ColorFromBgr(r.FontColor);
  backColour_ = ColorFromBgr(r.FontSfondo);
  Font->setText(fontName_);
  Punti->setText(QString::number(r.FontDim));
  {
    // Punti already shows the record's own size. With the signal on, the spin box would replace it
    // by the clamped one: a FontDim of 0 stays "0" in Punti while the spin box shows 1.
    QSignalBlocker quiet(UpDown2);
    UpDown2->setValue(std::clamp(r.FontDim, 1, 254));
  }
  Corsivo->setChecked(r.FontItalic);
  Grassetto->setChecked(r.FontGrassetto);
  Sottolineato->setChecked(r.FontSottolineato);
  Trasparente->setChecked(r.Trasparent);
  AutoSize->setChecked(r.AutoSize);
  Stretch->setChecked(r.AutoStrech);
  Separatori->setChecked(r.Separatori);
  InLettere->setChecked(r.Lettere);
  Euro->setChecked(r.Euro);
  Segue->setChecked(r.SegueFlag);
  LastPage->setChecked(r.LastPage);
  SfondoImg->setChecked(r.Sfondo);
  SfondoTesto->setChecked(r.SfondoTesto);
  ShowZero->setChecked(r.ShowZero);
  // This flag is text in the record; just "1" counts as on, so an empty string unticks the box.
  FillZeroDx->setChecked(r.FillZeroDx == QLatin1String("1"));
  TipoBarcode->setCurrentIndex(std::clamp(r.TipoBarcode, 0, 5));
  // The activation rules.
  const TPropertyActivation a = PropertyActivation(record_, Campo->text(), aghi);
  if (a.noAutoSize) {
    AutoSize->setChecked(false);
    record_.AutoSize = false;
  }
  TipoBarcode->setEnabled(a.barcode);
  // Disabling a control doesn't clear it, and Values reads disabled controls too; the value is
  // reset so that a choice the rules exclude isn't written back.
  if (!a.barcode) TipoBarcode->setCurrentIndex(0);
  SfondoImg->setEnabled(a.pictureBackground);
  if (!a.pictureBackground) SfondoImg->setChecked(false);
  // Needed again although Sez signals its changes: SfondoTesto was loaded after Sez, and an
  // unchanged section sends no signal.
  SectionChanged();
  for (QCheckBox* c : {Euro, Separatori, InLettere}) {
    c->setEnabled(a.money);
    if (!a.money) c->setChecked(false);
  }
  // The signals sent during loading may have drawn the sample from half-loaded values; this call
  // draws it with the final ones.
  ShowSample();
}

// The text background is offered in section "T" alone, so leaving that section also drops the
// tick.
void TPropert::SectionChanged() {
  const bool header = Sez->text().trimmed().toUpper() == QLatin1String("T");
  SfondoTesto->setEnabled(header);
  if (!header) SfondoTesto->setChecked(false);
}

// The record's codes don't follow the order of the buttons: 0 is left, 1 right, 2 centre. With
// neither Destra nor Centro pressed the answer is left.
int TPropert::Alignment() const { return Destra->isChecked() ? 1 : Centro->isChecked() ? 2 : 0; }

// Redraws the sample from the controls and the three stored values, changing none of them, so
// handlers may call it freely. An empty family falls back to Courier New, and an empty or zero
// size becomes 1, as Qt wants a point size above zero.
void TPropert::ShowSample() {
  QFont font(fontName_.isEmpty() ? QStringLiteral("Courier New") : fontName_);
  font.setPointSize(std::max(1, Punti->text().toInt()));
  font.setItalic(Corsivo->isChecked());
  font.setBold(Grassetto->isChecked());
  font.setUnderline(Sottolineato->isChecked());
  Carattere->setFont(font);
  QPalette p = Carattere->palette();
  p.setColor(QPalette::WindowText, textColour_);
  p.setColor(QPalette::Window, backColour_);
  Carattere->setPalette(p);
  Carattere->setAlignment((Alignment() == 1 ? Qt::AlignRight : Alignment() == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignVCenter);
  // Type "C" is the one whose Contenuto is shown as text; the others leave the sample blank, with
  // its colours still visible.
  const bool fixedText = Tipo->text().trimmed().toUpper() == QLatin1String("C");
  Carattere->setText(fixedText ? Contenuto->text() : QString());
}

void TPropert::ChooseFont() {
  QFont font(fontName_);
  font.setPointSize(std::max(1, Punti->text().toInt()));
  font.setItalic(Corsivo->isChecked());
  font.setBold(Grassetto->isChecked());
  font.setUnderline(Sottolineato->isChecked());
  // The dialog works on the local font. A cancel, or no dialog function set, returns before any
  // control changes.
  if (!FontDialog || !FontDialog(font)) return;
  // The family as the model keeps it: no foundry.
  fontName_ = FamilyWithoutFoundry(font.family());
  Font->setText(fontName_);
  Punti->setText(QString::number(font.pointSize()));
  Corsivo->setChecked(font.italic());
  Grassetto->setChecked(font.bold());
  Sottolineato->setChecked(font.underline());
  ShowSample();
}

void TPropert::ChooseColour(bool background) {
  // A copy is handed over, so the stored colour changes after a confirmed choice and not before.
  QColor colour = background ? backColour_ : textColour_;
  if (!ColorDialog || !ColorDialog(colour)) return;
  (background ? backColour_ : textColour_) = colour;
  ShowSample();
}

// Takes a snapshot of the controls without checking it. Sizes and counts typed in line edits stay
// text, so that ApplyProperties can refuse one that isn't a number; the colours go back to the BGR
// form Fill read them from.
TPropertyValues TPropert::Values() const {
  TPropertyValues v;
  v.nro = Nro->text();
  v.tipo = Tipo->text();
  v.sez = Sez->text();
  v.tabella = Tabella->text();
  v.contenuto = Contenuto->text();
  v.len = Len->text();
  v.righe = Righe->text();
  v.largh = Largh->text();
  v.altez = Altez->text();
  v.decimali = Decimali->value();
  v.frameWidth = FrameWidth->value();
  v.alignment = Alignment();
  v.frameTop = FrameTop->isChecked();
  v.frameLeft = FrameLeft->isChecked();
  v.frameRight = FrameRight->isChecked();
  v.frameBottom = FrameBottom->isChecked();
  v.fontName = fontName_;
  v.fontSize = Punti->text().toInt();
  v.fontColor = BgrFromColor(textColour_);
  v.backColor = BgrFromColor(backColour_);
  v.italic = Corsivo->isChecked();
  v.bold = Grassetto->isChecked();
  v.underline = Sottolineato->isChecked();
  v.transparent = Trasparente->isChecked();
  v.autoSize = AutoSize->isChecked();
  v.stretch = Stretch->isChecked();
  v.separators = Separatori->isChecked();
  v.words = InLettere->isChecked();
  v.euro = Euro->isChecked();
  v.follows = Segue->isChecked();
  v.lastPage = LastPage->isChecked();
  v.pictureBackground = SfondoImg->isChecked();
  v.textBackground = SfondoTesto->isChecked();
  v.showZero = ShowZero->isChecked();
  v.fillZero = FillZeroDx->isChecked();
  v.barcode = TipoBarcode->currentIndex();
  return v;
}

// Both checks run on a copy: after a refusal record_ and Confirmed are as before, the dialog stays
// open and the operator can correct the values.
void TPropert::BOKClick() {
  ModelFieldRecord changed = record_;
  if (Outcome applied = ApplyProperties(Values(), surfaceName_, &changed); !applied) {
    ShowErrorBox(applied.Message());
    return;
  }
  // CheckRecord sees the record with the new values already applied. When it isn't set, the empty
  // string stands for "accepted".
  if (const QString problem = CheckRecord ? CheckRecord(changed) : QString(); !problem.isEmpty()) {
    ShowErrorBox(QStringLiteral("Valore non valido: ") + problem);
    return;
  }
  // Stored before accept(), because accept() emits signals whose handlers may already read
  // Record() and Confirmed.
  record_ = changed;
  Confirmed = true;
  accept();
}

// F2 confirms as the button does. Other keys go to QDialog, which gives Escape its cancel and
// Enter the default button.
void TPropert::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    BOKClick();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace crv
