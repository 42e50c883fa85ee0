// TDocDesign: the fields on the surface. Placing them from the field list,
// pictures, selecting, moving and snapping, storing into the design's
// field list, the pop-up menu, the properties and the field grid.
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "common/folders.h"
#include "common/font_families.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/colour.h"
#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/model_pictures.h"
#include "invoicing/windows/doc_design.h"

#include "invoicing/engine/model_check.h"
#include "invoicing/windows/field_position.h"
#include "invoicing/windows/field_properties.h"
#include "invoicing/windows/movable_controls.h"

namespace crv {

namespace {

// Turns field-list entries, pictures and loaded records into controls on the surface, and keeps
// control, design record and grid row in step. The field number ties them together: it is the key
// of controls_ and is read back from the end of the control's object name. A mouse press selects
// or places, and the release snaps the control and stores it. Moves and edited properties are
// checked against what the printer can print before Design.Store takes them, after which the model
// is marked modified and the grid refilled.
bool Kind(const ModelFieldRecord& r, const char* kind) {
  return r.TipoRec.trimmed().compare(QLatin1String(kind), Qt::CaseInsensitive) == 0;
}

// A record without a font name or with no positive size falls back to Courier New at 10 points.
// LineHeight measures this same font, so the fallback also decides how high the field is drawn.
QFont FontOf(const ModelFieldRecord& r) {
  QFont font(r.FontTipo.trimmed().isEmpty() ? QStringLiteral("Courier New") : r.FontTipo.trimmed());
  font.setPointSize(r.FontDim > 0 ? r.FontDim : 10);
  font.setBold(r.FontGrassetto);
  font.setItalic(r.FontItalic);
  font.setUnderline(r.FontSottolineato);
  return font;
}

// Values other than 1 and 2 count as left, so an unexpected stored byte still gives a usable
// alignment.
Qt::Alignment AlignmentOf(quint8 stored) {
  switch (stored) {
    case 1: return Qt::AlignRight | Qt::AlignVCenter;
    case 2: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// This scale is not the stored one read by AlignmentOf: centre is 2 there and 0 here, left is -1
// here, and only right is 1 in both.
int ListAlignmentOf(Qt::Alignment a) {
  if (a & Qt::AlignRight) return 1;
  if (a & Qt::AlignHCenter) return 0;
  return -1;
}

// What a data field, an expression or a barcode shows: its column padded or
// cut to its length (or its content when set).
QString DataText(const ModelFieldRecord& r) {
  // Kind L goes on showing its column even when it has a content.
  if (!r.Contenuto.trimmed().isEmpty() && !Kind(r, "L")) return r.Contenuto.trimmed();
  const int length = std::max(0, int(r.Lunghezza));
  // With a length of 5, "CODICE" is cut to "CODIC" and "IVA" is padded with two blanks. A length
  // of zero or less adds no padding and cuts at 25 characters instead.
  return PadRightWith(r.NomeCampo.trimmed(), QLatin1Char(' '), length).left(length > 0 ? length : 25);
}

}  // namespace

int TDocDesign::LineHeight(const ModelFieldRecord& record) const { return QFontMetrics(FontOf(record)).height(); }

// The control comes back without geometry and not yet shown, both of which are left to the caller.
// The tag steers later drawing: Redraw moves a text tagged 2 to the left edge.
TStaticTextMove* TDocDesign::MakeText(const ModelFieldRecord& r, int tag) {
  auto* text = new TStaticTextMove(Surface);
  text->setObjectName(r.Campo);
  text->Tag = tag;
  text->Move.Locked = false;
  Wire(text);
  return text;
}

void TDocDesign::Wire(QWidget* control) {
  TMoveState* move = nullptr;
  if (auto* t = qobject_cast<TStaticTextMove*>(control)) move = &t->Move;
  if (auto* p = qobject_cast<TImageMove*>(control)) move = &p->Move;
  // Only text and picture controls have a move state; anything else is left without handlers.
  if (!move) return;
  move->OnMouseDown = [this](QWidget* c, QMouseEvent* e) { FieldMouseDown(c, e); };
  move->OnMouseUp = [this](QWidget* c, QMouseEvent* e) { FieldMouseUp(c, e); };
  move->OnMouseMove = [this](QWidget* c, QMouseEvent* e) {
    // Row and column boxes follow the mouse only for a dot matrix model, the one case where
    // positions are shown as character cells.
    if (!Design.DotMatrix()) return;
    // The event position is relative to the control, so the control's own place is added to get a
    // point on the surface.
    const QPoint at = c->pos() + e->position().toPoint();
    Col->setText(QString::number(CellColumn(at.x())));
    Riga->setText(QString::number(CellRow(at.y())));
  };
  control->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(control, &QWidget::customContextMenuRequested, this,
          [this, control](const QPoint& at) { PopupMenu->popup(control->mapToGlobal(at)); });
}

QWidget* TDocDesign::MakeControl(const TDesignField& field) {
  const ModelFieldRecord r = RecordOf(field);
  QWidget* control = nullptr;
  if (Kind(r, "I")) {
    auto* picture = new TImageMove(Surface);
    picture->setObjectName(r.Campo);
    picture->Tag = r.NroLabel;
    picture->Move.Locked = false;
    Wire(picture);
    control = picture;
  } else {
    // A loaded fixed text is a text without border; a line of dashes stays a
    // separator line.
    int tag = 0;
    // Only fixed texts get a tag of their own: 2 when the content starts with four dashes, 1
    // otherwise. Data fields and expressions keep 0.
    if (Kind(r, "C")) tag = r.Contenuto.trimmed().startsWith(QLatin1String("----")) ? 2 : 1;
    control = MakeText(r, tag);
  }
  control->setGeometry(r.Left, r.Top, std::max(1, int(r.Width)), std::max(1, int(r.Height)));
  // For texts, Redraw works out the height from the number of lines, which can differ from the
  // stored one. That is why the stored size is put back afterwards unless the field sizes itself.
  Redraw(control, r);
  // A loaded field shows the size it was stored with.
  if (!r.AutoSize) control->resize(std::max(1, int(r.Width)), std::max(1, int(r.Height)));
  control->show();
  controls_.insert(r.Nro, control);
  return control;
}

// Brings a control into line with a record without storing anything. The caller passes the record,
// which may be one not yet in the design, as EditTextField does.
void TDocDesign::Redraw(QWidget* control, const ModelFieldRecord& r) {
  if (auto* picture = qobject_cast<TImageMove*>(control)) {
    const QString file = ModelPictureFile(ConfigModelsFolder, r.NomeImg);
    QPixmap pixmap(file);
    picture->Stretch = r.AutoStrech;
    picture->SetPicture(pixmap);
    // A picture that sizes itself takes the size of its bitmap. When the file cannot be loaded the
    // pixmap is null and the size in the record is used, so the control never shrinks to nothing.
    if (r.AutoSize && !pixmap.isNull())
      picture->resize(pixmap.size());
    else
      picture->resize(std::max(1, int(r.Width)), std::max(1, int(r.Height)));
    picture->setAutoFillBackground(!r.Trasparent);
    return;
  }
  auto* text = qobject_cast<TStaticTextMove*>(control);
  if (!text) return;
  // The test for an empty text lets the first drawing through, since a control just made shows
  // nothing yet.
  if (Kind(r, "E") && !text->text().isEmpty()) return;  // expressions show what they showed when loaded
  text->setFont(FontOf(r));
  text->setAlignment(AlignmentOf(r.Allineamento));
  QPalette p = text->palette();
  p.setColor(QPalette::WindowText, ColorFromBgr(r.FontColor));
  p.setColor(QPalette::Window, ColorFromBgr(r.FontSfondo));
  text->setPalette(p);
  // Transparency counts only for fixed texts; other fields are filled with their background colour
  // whatever the flag says.
  text->setAutoFillBackground(!r.Trasparent || !Kind(r, "C"));
  const int line = LineHeight(r);
  if (Kind(r, "C")) {
    text->setFrameShape(QFrame::NoFrame);
    text->setText(r.Contenuto);
    // The height follows the lines and not the stored height: 3 lines in a font 16 high give 48.
    // Zero lines are drawn as one.
    text->resize(std::max(1, int(r.Width)), std::max(1, int(r.Righe)) * line);
    // A separator line is drawn from the left edge whatever Left its record holds; only its
    // vertical place is kept.
    if (text->Tag == 2) text->move(1, text->y());
    return;
  }
  text->setFrameShape(QFrame::Box);
  text->setText(DataText(r));
  text->setToolTip(r.Campo + QStringLiteral("->") + r.NomeCampo.trimmed() + QStringLiteral(" Lun=") +
                   QString::number(r.Lunghezza));
  if (r.AutoSize)
    text->adjustSize();
  else
    text->resize(std::max(1, int(r.Width)), std::max(1, int(r.Righe)) * line);
  // Fixed texts have returned above, so data fields come to lie over them and can still be reached
  // with the mouse.
  text->raise();
}

void TDocDesign::EntryChosen(QTreeWidgetItem* item) {
  if (!item) return;
  // Entries outside the groups cannot be chosen; any click re-arms the last
  // chosen entry.
  if (item->parent()) ChosenEntry = TrailingNumber(item->text(0));
  if (ChosenEntry <= 0) return;
  PlaceMode = true;
  {
    // Signals are held back so that checking the button from code does not run what is connected
    // to its change.
    QSignalBlocker quiet(ModeInsertCampi);
    ModeInsertCampi->setChecked(true);
  }
  // With automatic columns or rows no click on the surface is needed, so the field is placed at
  // once. Clicking a group title or a top-level entry only arms the last choice.
  if (item->parent() && (AutoColonna->isChecked() || AutoRiga->isChecked())) PlaceField(clickPoint_);
}

void TDocDesign::SurfaceMouseDown(const QPoint& at, Qt::MouseButton button) {
  Q_UNUSED(button);
  // Picture mode comes first, so an armed field-list entry stays armed while a picture is being
  // inserted.
  if (PictureMode) {
    InsertPicture(at);
    return;
  }
  clickPoint_ = at;
  // A click on the surface names a place, so automatic placement is switched off before PlaceField
  // reads the buttons. The field then lands where the click was.
  if (AutoColonna->isChecked() || AutoRiga->isChecked()) NoAutoIns->setChecked(true);
  if (PlaceMode) PlaceField(at);
}

void TDocDesign::PlaceField(const QPoint& at) {
  int count = 0;
  // The entry is read again from the scratch file, and a number beyond its count places nothing.
  if (ChosenEntry <= 0 || !Session.ReadFieldListEntry(ScratchPath, ChosenEntry, &count) || ChosenEntry > count) return;
  TFieldListEntry entry;
  entry.number = ChosenEntry;
  entry.record = Session.CurrentFieldListEntry;
  const TFieldListEntry* listed = FieldList.Entry(ChosenEntry);
  const QString treeText = listed ? listed->TreeText() : entry.TreeText();
  const Placement placement = AutoColonna->isChecked() ? Placement::NextColumn
                              : AutoRiga->isChecked()  ? Placement::NextRow
                                                       : Placement::AtPoint;
  TNewFieldLook look;
  // Qt may append the foundry in brackets to a family name; the model is given the name without
  // it.
  look.fontName = FamilyWithoutFoundry(FontDefault->currentFont().family());
  // A name the model cannot hold would print in another font.
  if (const QString problem = ModelFontProblem(look.fontName); !problem.isEmpty()) {
    ShowErrorBox(QStringLiteral("Valore non valido: ") + problem);
    return;
  }
  look.fontSize = SizeDefault->currentText().toInt();
  look.italic = Corsivo->isChecked();
  look.bold = Grassetto->isChecked();
  look.underline = Sottolineato->isChecked();
  ModelFieldRecord probe;
  probe.FontTipo = look.fontName;
  // The probe uses the same fallback of 10 points as FontOf, so the line height passed on matches
  // the font the field is drawn in when the size box holds no number.
  probe.FontDim = look.fontSize > 0 ? look.fontSize : 10;
  // The next number is only tried here. NextNumber takes it once the field has been accepted, so a
  // refused field uses up no number.
  const TNewField f = NewFieldFromEntry(entry, treeText, Design.LastNumber + 1, placement, at, LastField,
                                        HorizontalRange(), LineHeight(probe), look, Design.Page);
  if (RefuseField(f.record)) return;
  Design.NextNumber();
  TStaticTextMove* text = MakeText(f.record, f.tag);
  text->setGeometry(f.record.Left, f.record.Top, f.record.Width, f.record.Height);
  text->show();
  controls_.insert(f.record.Nro, text);
  // Stored at once, before any selection.
  Design.Store(f.record);
  Redraw(text, f.record);
  // Redraw has set a text worked out from the record; the one that came with the new field
  // replaces it on screen.
  text->setText(f.text);
  // Taken after Redraw, which may have resized the control. The next automatic placement starts
  // from this rectangle.
  LastField = text->geometry();
  // One choice places one field; placing the same entry again takes another click in the tree.
  PlaceMode = false;
  {
    QSignalBlocker quiet(ModeInsertCampi);
    ModeInsertCampi->setChecked(false);
  }
  // Selected only after the store, because SelectControl looks the field up in the design to fill
  // the current record.
  SelectControl(text);
  MarkModified();
  RefreshGrid();
}

void TDocDesign::InsertPicture(const QPoint& at) {
  // The mode ends before the dialog opens, so a cancelled dialog does not leave the next click
  // inserting a picture.
  PictureMode = false;
  {
    QSignalBlocker quiet(SpeedButton1);
    SpeedButton1->setChecked(false);
  }
  const QString file = PictureDialog ? PictureDialog() : QString();
  if (file.isEmpty()) return;
  ModelFieldRecord r;
  TModelSession::ResetModelRecord(r);
  r.RecFlag = QStringLiteral("*");
  r.TipoRec = QStringLiteral("I");
  // The number is taken only once a file has been chosen, so cancelling leaves no hole in the
  // numbering.
  r.Nro = Design.NextNumber();
  r.Campo = QStringLiteral("Campo") + QString::number(r.Nro);
  r.NomeImg = file;
  r.Left = at.x();
  r.Top = at.y();
  // A size to start from. AutoSize lets Redraw replace it with the size of the bitmap, and 50 by
  // 50 remains when the bitmap cannot be loaded.
  r.Width = r.Height = 50;
  r.AutoSize = true;
  r.Sez = SectionOfTop(r.Top, Design.Page);
  auto* picture = new TImageMove(Surface);
  picture->setObjectName(r.Campo);
  picture->Move.Locked = false;
  Wire(picture);
  picture->setGeometry(r.Left, r.Top, 50, 50);
  Redraw(picture, r);
  // The size really drawn goes back into the record before the store; otherwise a bitmap of 200 by
  // 80 would be stored as 50 by 50.
  r.Width = picture->width();
  r.Height = picture->height();
  picture->show();
  // The picture goes beneath the fields so that it does not cover them, and the split and margin
  // lines are then lowered beneath the picture.
  picture->lower();
  for (QWidget* line : {RigaSplit1, RigaSplit2, TopMarg, LeftMarg}) line->lower();
  controls_.insert(r.Nro, picture);
  Design.Store(r);
  MarkModified();
  RefreshGrid();
}

void TDocDesign::FieldMouseDown(QWidget* control, QMouseEvent* event) {
  // While placing, a press on an existing field counts as a press on the surface at that point, so
  // fields can be placed over others. Without it the press would only select the field below.
  if (PlaceMode) {
    PlaceField(control->pos() + event->position().toPoint());
    return;
  }
  SelectControl(control);
}

// Makes a control the target of the menu, key moves and dialogs. The press selects with whichever
// button was used, so the pop-up menu acts on the field under the pointer.
void TDocDesign::SelectControl(QWidget* control) {
  const int number = TrailingNumber(control->objectName());
  SelectedName = control->objectName();
  SelectedNumber = number;
  if (auto* text = qobject_cast<TStaticTextMove*>(control)) {
    CurrentText = text;
    text->raise();
  } else {
    CurrentPicture = qobject_cast<TImageMove*>(control);
  }
  // A control whose number the design does not hold still becomes selected, but the session's
  // current record and the selected kind stay as they were.
  if (TDesignField* field = Design.Find(number)) {
    Session.CurrentModelField = RecordOf(*field);
    SelectedKind = field->record.TipoRec.trimmed();
  }
  LastField = control->geometry();
}

void TDocDesign::FieldMouseUp(QWidget* control, QMouseEvent* event) {
  // The right button belongs to the pop-up menu, so releasing it neither snaps nor stores.
  if (event->button() == Qt::RightButton) return;
  // The grid boxes count in tenths: a range of 800 with a grid value of 100 gives 80 columns, each
  // 10 wide. The integer division drops a last column that is not whole.
  const int columns = HorizontalRange() * 10 / GridX->value(), rows = VerticalRange() * 10 / GridY->value();
  const int left = SnapLeft(control->x(), SnapX->isChecked(), GridX->value(), columns, Design.DotMatrix());
  const int top = SnapTop(control->y(), SnapY->isChecked(), GridY->value(), rows, Design.DotMatrix());
  // The control has to be at the snapped place before StoreControl runs, which reads the position
  // from the control. Selecting comes last, so that LastField holds the final place even if the
  // move was refused.
  control->move(left, top);
  StoreControl(control);
  SelectControl(control);
}

void TDocDesign::StoreControl(QWidget* control) {
  const int number = TrailingNumber(control->objectName());
  TDesignField* field = Design.Find(number);
  // A control whose number the design does not know takes its remaining properties from the
  // session's current record.
  const ModelFieldRecord current = field ? RecordOf(*field) : Session.CurrentModelField;
  TControlState state;
  state.name = control->objectName();
  state.left = control->x();
  state.top = control->y();
  state.width = control->width();
  state.height = control->height();
  state.alignment = ListAlignment(current.Allineamento);
  state.fontName = current.FontTipo;
  state.fontSize = current.FontDim;
  state.fontColor = current.FontColor;
  state.backColor = current.FontSfondo;
  if (auto* text = qobject_cast<TStaticTextMove*>(control)) {
    state.text = text->text();
    state.tag = text->Tag;
    // For a text the alignment shown on screen replaces the one derived from the record; a picture
    // keeps the latter.
    state.alignment = ListAlignmentOf(text->alignment());
    // A move moves: the stored size changes only through the dialogs (the
    // control draws its text lines, not the stored box).
    if (field && !current.AutoSize) {
      // A box stored 40 high with one line may be drawn only 16 high. Taking the size from the
      // control would store 16 after a mere move.
      state.width = current.Width;
      state.height = current.Height;
    }
  } else if (auto* picture = qobject_cast<TImageMove*>(control)) {
    state.tag = picture->Tag;
  }
  const ModelFieldRecord stored = StoredField(current, state, Design.Page);
  // A click that does not move the field changes nothing.
  const bool moved = stored.Left != current.Left || stored.Top != current.Top;
  // Only the position is compared, so a change of size alone does not get past this point. A
  // control without a design field is stored in any case.
  if (field && !moved) return;
  // Moved where it would not print whole: back to where it was.
  if (field && RefuseChange(stored)) {
    // The record has not been touched yet, so its position is still the last accepted one.
    control->move(current.Left, current.Top);
    return;
  }
  // The flag is set before the store so that it already holds for this field. Answering no does
  // not stop the move from being stored.
  if (Design.AsksTextBackground(stored) &&
      AskConfirmation(QStringLiteral("Parametro Sfondo Testo non settato correttamete, Risolvi il problema in automatico ?")))
    Design.ClearTextBackground = true;
  Design.Store(stored);
  Session.CurrentModelField = stored;
  MarkModified();
  RefreshGrid();
}

// Meant for a field not yet in the design: the record is judged by itself against the page and the
// printer, and FieldError adds which field is concerned.
bool TDocDesign::RefuseField(const ModelFieldRecord& record) {
  const QString problem = DesignedFieldProblem(record, Design.Page, Design.Print);
  if (problem.isEmpty()) return false;
  ShowErrorBox(QStringLiteral("Valore non valido: ") + FieldError(record, problem));
  return true;
}

// Meant for a field already stored. The design judges the change and supplies the whole message,
// and the caller has to put back whatever it has already moved.
bool TDocDesign::RefuseChange(const ModelFieldRecord& record) {
  const QString problem = Design.ChangeProblem(record);
  if (problem.isEmpty()) return false;
  ShowErrorBox(QStringLiteral("Valore non valido: ") + problem);
  return true;
}

void TDocDesign::FineMove(int dx, int dy) {
  QWidget* control = Control(SelectedNumber);
  if (!control) return;
  const TDesignField* field = Design.Find(SelectedNumber);
  // Expressions are not moved in small steps; with the mouse they can still be dragged.
  if (field && Kind(field->record, "E")) return;
  const bool dot = Design.DotMatrix();
  // On a dot matrix model a step is one character cell, 10 wide and 18 high; otherwise it is a
  // single unit. A field at 30 moved right by one goes to 40 in the first case and to 31 in the
  // second.
  int left = control->x() + dx * (dot ? 10 : 1);
  int top = control->y() + dy * (dot ? 18 : 1);
  // The grid is left out by passing false, since a coarse grid would pull a small step back to
  // where it began. The dot matrix flag is still passed on.
  left = SnapLeft(left, false, GridX->value(), 0, dot);
  top = SnapTop(top, false, GridY->value(), 0, dot);
  control->move(left, top);
  // Goes through the same check as a move by mouse, so a step that would spoil the printing is
  // undone there.
  StoreControl(control);
}

void TDocDesign::ShowProprieta() {
  TDesignField* field = Design.Find(SelectedNumber);
  QWidget* control = Control(SelectedNumber);
  if (!field || !control) return;
  TPropert dialog(this);
  dialog.Fill(RecordOf(*field), SelectedName, Design.Page.AGHI);
  // The dialog can test a record while it is still open. The confirmed record is tested again
  // below, so nothing is stored on the dialog's word alone.
  dialog.CheckRecord = [this](const ModelFieldRecord& record) { return Design.ChangeProblem(record); };
  if (RunProperties)
    RunProperties(dialog);
  else
    dialog.exec();
  if (!dialog.Confirmed) return;
  if (RefuseChange(dialog.Record())) return;
  // When the field was given a number still free, its control moves to the new key, so that
  // Control finds it under the number the design will use.
  if (dialog.Record().Nro != SelectedNumber && !Design.Find(dialog.Record().Nro)) {
    controls_.remove(SelectedNumber);
    controls_.insert(dialog.Record().Nro, control);
  }
  Design.Store(dialog.Record());
  // Drawn as the file holds it, as it prints.
  const ModelFieldRecord record = RecordOf(*Design.Find(dialog.Record().Nro));
  Redraw(control, record);
  Session.CurrentModelField = record;
  SelectedKind = record.TipoRec;
  MarkModified();
  RefreshGrid();
}

void TDocDesign::DeleteField() {
  QWidget* control = Control(SelectedNumber);
  // The design is asked first: if it refuses, the control and the selection remain as they were.
  // The control is deleted only after it has left the map.
  if (const Outcome removed = Design.Remove(SelectedNumber); !removed) {
    ShowErrorBox(removed.Message());
    return;
  }
  controls_.remove(SelectedNumber);
  delete control;
  SelectedNumber = 0;
  SelectedName.clear();
  MarkModified();
  RefreshGrid();
}

void TDocDesign::EditTextField() {
  auto* text = qobject_cast<TStaticTextMove*>(Control(SelectedNumber));
  TDesignField* field = Design.Find(SelectedNumber);
  // Only fixed texts can be typed over on the surface; other kinds are changed through their
  // properties.
  if (!text || !field || !Kind(field->record, "C")) return;
  delete editor_.data();
  auto* editor = new TEditMove(Surface);
  editor->setObjectName(QStringLiteral("MODCAMPO"));
  editor->setGeometry(text->geometry());
  editor->setText(text->text());
  editor->Move.Locked = false;
  // The number is kept instead of the field pointer, because fields may be stored or removed while
  // the editor is open. On leaving, the field is looked up again and the text dropped if it is
  // gone.
  const int number = SelectedNumber;
  editor->OnExit = [this, number](TEditMove& e) {
    if (TDesignField* f = Design.Find(number)) {
      ModelFieldRecord r = RecordOf(*f);
      r.Contenuto = e.text();
      if (QWidget* control = Control(number)) Redraw(control, r);
      Design.Store(r);
      MarkModified();
      RefreshGrid();
    }
    // Deletion waits for the event loop because this runs in a callback of the editor itself.
    e.deleteLater();
  };
  editor->show();
  editor->setFocus();
  editor_ = editor;
}

void TDocDesign::EditPosition(int row) {
  // The row is used directly as an index into Design.Fields, which holds because RefreshGrid fills
  // the rows in that order.
  if (row < 0 || row >= Design.Fields.size()) return;
  TDesignField& field = Design.Fields[row];
  TWinPosCampo dialog(this);
  dialog.Fill(field.record.Top, field.record.Left, field.record.Height, field.record.Width);
  const bool confirmed = RunPosition ? RunPosition(dialog) : dialog.exec() == QDialog::Accepted;
  if (!confirmed) return;
  const QRect values = dialog.Values();
  ModelFieldRecord r = RecordOf(field);
  r.Top = values.y();
  r.Left = values.x();
  r.Height = values.height();
  r.Width = values.width();
  // The section depends on the height on the page, so it is worked out again from the new top
  // before the change is judged.
  r.Sez = SectionOfTop(r.Top, Design.Page);
  // Nothing has been drawn or stored yet, so a refusal needs no undoing.
  if (RefuseChange(r)) return;
  // A text field moves with its row; a picture keeps its place until the
  // model is loaded again.
  if (auto* text = qobject_cast<TStaticTextMove*>(Control(r.Nro))) {
    text->setGeometry(r.Left, r.Top, std::max(1, int(r.Width)), std::max(1, int(r.Height)));
    Redraw(text, r);
  }
  Design.Store(r);
  MarkModified();
  RefreshGrid();
}

void TDocDesign::ChangeDefaultFont() {
  // With nothing selected, or while a model loads, a change in the font box only sets the look of
  // the next field placed and leaves the existing ones alone.
  if (SelectedNumber <= 0 || loading_) return;
  if (!AskConfirmation(QStringLiteral("Si vuole cambiare il font nel fincato?"))) return;
  // The design changes its fields' font as a whole; when it refuses, the method ends before any
  // control is redrawn.
  if (const Outcome changed = Design.ChangeFont(FontDefault->currentFont().family()); !changed) {
    ShowErrorBox(QStringLiteral("Valore non valido: ") + changed.Message());
    return;
  }
  ProgressOpen(QStringLiteral("Cambio font in corso ..."), int(Design.Fields.size()));
  for (const TDesignField& field : Design.Fields) {
    ProgressStep();
    if (QWidget* control = Control(field.Number())) Redraw(control, RecordOf(field));
  }
  ProgressClose();
  MarkModified();
  RefreshGrid();
}

// Rebuilds the whole grid from the design, so it has to follow each change that was stored. Rows
// keep the order of Design.Fields, on which EditPosition relies.
void TDocDesign::RefreshGrid() {
  // Caption and value stand together, so a column is added or moved in one place. Captions are not
  // unique: the first S is the section and the second the separators, the first T the record type
  // and the second transparency. The alignment is passed separately because it is kept beside the
  // record, not in it.
  static const struct {
    const char* caption;
    std::function<QString(const ModelFieldRecord&, int alignment)> value;
  } kColumns[] = {
      {"T", [](const ModelFieldRecord& r, int) { return r.TipoRec; }},
      {"S", [](const ModelFieldRecord& r, int) { return r.Sez; }},
      {"Nro", [](const ModelFieldRecord& r, int) { return QString::number(r.Nro); }},
      {"L", [](const ModelFieldRecord& r, int) { return QString(r.Lettere ? "X" : ""); }},
      {"Tabella", [](const ModelFieldRecord& r, int) { return r.Tabella.trimmed(); }},
      {"NomeCampo", [](const ModelFieldRecord& r, int) { return r.NomeCampo.trimmed(); }},
      {"Lun", [](const ModelFieldRecord& r, int) { return QString::number(r.Lunghezza); }},
      {"Rg", [](const ModelFieldRecord& r, int) { return QString::number(r.Righe); }},
      {"Dc", [](const ModelFieldRecord& r, int) { return QString::number(r.Decimali); }},
      {"S", [](const ModelFieldRecord& r, int) { return QString(r.Separatori ? "X" : ""); }},
      {"Campo", [](const ModelFieldRecord& r, int) { return r.Campo; }},
      {"Contenuto", [](const ModelFieldRecord& r, int) { return r.Contenuto.trimmed(); }},
      {"LP", [](const ModelFieldRecord& r, int) { return QString(r.LastPage ? "X" : ""); }},
      {"SP", [](const ModelFieldRecord& r, int) { return QString(r.SegueFlag ? "X" : ""); }},
      {"Al", [](const ModelFieldRecord&, int a) { return QString::number(a); }},
      {"FontTipo", [](const ModelFieldRecord& r, int) { return r.FontTipo.trimmed(); }},
      {"Dim", [](const ModelFieldRecord& r, int) { return QString::number(r.FontDim); }},
      {"T", [](const ModelFieldRecord& r, int) { return QString(r.Trasparent ? "X" : ""); }},
      {"Width", [](const ModelFieldRecord& r, int) { return QString::number(r.Width); }},
      {"Height", [](const ModelFieldRecord& r, int) { return QString::number(r.Height); }},
      {"Left", [](const ModelFieldRecord& r, int) { return QString::number(r.Left); }},
      {"Top", [](const ModelFieldRecord& r, int) { return QString::number(r.Top); }},
      {"AS", [](const ModelFieldRecord& r, int) { return QString(r.AutoSize ? "X" : ""); }},
      {"AC", [](const ModelFieldRecord& r, int) { return QString(r.AutoStrech ? "X" : ""); }},
      {"NomeImg", [](const ModelFieldRecord& r, int) { return r.NomeImg.trimmed(); }},
      {"Valuta", [](const ModelFieldRecord& r, int) { return r.Valuta; }},
      {"TipoBarcode", [](const ModelFieldRecord& r, int) { return QString::number(r.TipoBarcode); }},
      {"Euro", [](const ModelFieldRecord& r, int) { return QString(r.Euro ? "X" : ""); }},
      {"Sfondo", [](const ModelFieldRecord& r, int) { return QString(r.Sfondo ? "X" : ""); }},
      {"ShowZero", [](const ModelFieldRecord& r, int) { return QString(r.ShowZero ? "X" : ""); }},
      {"FillZeroDx", [](const ModelFieldRecord& r, int) { return r.FillZeroDx; }},
      {"SfondoTesto", [](const ModelFieldRecord& r, int) { return QString(r.SfondoTesto ? "X" : ""); }},
  };
  const int columns = int(std::size(kColumns));
  ElencoCampi->setColumnCount(columns);
  QStringList captions;
  for (const auto& c : kColumns) captions << QLatin1String(c.caption);
  ElencoCampi->setHorizontalHeaderLabels(captions);
  ElencoCampi->setRowCount(int(Design.Fields.size()));
  for (int row = 0; row < Design.Fields.size(); ++row) {
    const TDesignField& f = Design.Fields[row];
    // The table owns the items it is given and deletes the one it held in that cell, so refilling
    // does not pile them up.
    for (int c = 0; c < columns; ++c)
      ElencoCampi->setItem(row, c, new QTableWidgetItem(kColumns[c].value(f.record, f.alignment)));
  }
}

}  // namespace crv
