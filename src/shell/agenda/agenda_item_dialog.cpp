/*
 * Edits one appointment in a modal dialog. Execute chooses the table, fills the fields with
 * defaults for a new row or through LoadItem for an existing one, and blocks in exec until a
 * button or key closes the dialog. The save button runs SaveItem, whose result becomes the dialog
 * result and then the return value of Execute. LoadItem and SaveItem rely on the table, key and
 * agenda code that Execute sets beforehand, and both turn database exceptions into a quiet outcome
 * instead of letting them reach the event loop.
 */
#include "shell/agenda/agenda_item_dialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTimeEdit>

#include "common/clock.h"
#include "data/ado_table.h"
#include "data/data_control.h"
#include "data/field.h"
#include "framework/colour.h"
#include "framework/form_placement.h"
#include "shell/agenda/agenda_pictures.h"
#include "shell/agenda/planner_paint.h"

namespace crv {

namespace {
// Drops seconds and milliseconds, so 10:42:37 becomes 10:42.
QTime WholeMinute(const QTime& t) { return QTime(t.hour(), t.minute()); }
}  // namespace

// Builds the widgets only; no table is touched until Execute. The widgets belong to the dialog
// through Qt parentage and need no delete.
TWinAgendaItem::TWinAgendaItem(QWidget* parent) : QDialog(parent) {
  setObjectName("TWinAgendaItem");
  setWindowTitle("Nuovo appuntamento");
  auto* grid = new QGridLayout(this);

  LAB_TITOLO = new QLabel(this);
  LAB_TITOLO->setObjectName("LAB_TITOLO");
  QFont bold = LAB_TITOLO->font();
  bold.setBold(true);
  LAB_TITOLO->setFont(bold);
  grid->addWidget(LAB_TITOLO, 0, 0, 1, 6);

  EDIT_DATA = new QDateEdit(this);
  EDIT_DATA->setObjectName("EDIT_DATA");
  EDIT_DATA->setDisplayFormat("dd/MM/yyyy");
  EDIT_DATA->setCalendarPopup(true);
  EDIT_STARTTIME = new QTimeEdit(this);
  EDIT_STARTTIME->setObjectName("EDIT_STARTTIME");
  EDIT_STARTTIME->setDisplayFormat("HH:mm");
  EDIT_ENDTIME = new QTimeEdit(this);
  EDIT_ENDTIME->setObjectName("EDIT_ENDTIME");
  EDIT_ENDTIME->setDisplayFormat("HH:mm");
  auto* startLabel = new QLabel("dalle &ore", this);
  startLabel->setBuddy(EDIT_STARTTIME);
  auto* endLabel = new QLabel("&alle ore ", this);
  endLabel->setBuddy(EDIT_ENDTIME);
  auto* timeRow = new QHBoxLayout;
  timeRow->addWidget(EDIT_DATA);
  timeRow->addWidget(startLabel);
  timeRow->addWidget(EDIT_STARTTIME);
  timeRow->addWidget(endLabel);
  timeRow->addWidget(EDIT_ENDTIME);
  timeRow->addStretch(1);
  grid->addLayout(timeRow, 1, 0, 1, 6);

  EDIT_SUBJECT = new QLineEdit(this);
  EDIT_SUBJECT->setObjectName("EDIT_SUBJECT");
  EDIT_SUBJECT->setMaxLength(255);
  auto* subjectLabel = new QLabel("&Oggetto", this);
  subjectLabel->setBuddy(EDIT_SUBJECT);
  grid->addWidget(subjectLabel, 2, 0);
  grid->addWidget(EDIT_SUBJECT, 2, 1, 1, 5);

  EDIT_NOTES = new QPlainTextEdit(this);
  EDIT_NOTES->setObjectName("EDIT_NOTES");
  // Tab leaves the notes for the next field instead of typing a tab character.
  EDIT_NOTES->setTabChangesFocus(true);
  auto* notesLabel = new QLabel("&Note ", this);
  notesLabel->setBuddy(EDIT_NOTES);
  grid->addWidget(notesLabel, 3, 0, Qt::AlignTop);
  grid->addWidget(EDIT_NOTES, 3, 1, 1, 5);

  EDIT_IMAGE = new QComboBox(this);
  EDIT_IMAGE->setObjectName("EDIT_IMAGE");
  // Items are added in AgendaPictures order, so the combo index is the picture position that
  // LoadItem and SaveItem convert to and from IMAGE.
  for (const AgendaPicture& picture : AgendaPictures())
    EDIT_IMAGE->addItem(AgendaImageIcon(picture.image), picture.label);
  EDIT_SHAPE = new QComboBox(this);
  EDIT_SHAPE->setObjectName("EDIT_SHAPE");
  EDIT_SHAPE->addItems(AgendaShapeNames());
  auto* shapeLabel = new QLabel("&Style box", this);
  shapeLabel->setBuddy(EDIT_SHAPE);
  EDIT_COLOR = new QPushButton(this);
  EDIT_COLOR->setObjectName("EDIT_COLOR");
  EDIT_COLOR->setFixedSize(48, 22);
  auto* colourLabel = new QLabel("&Colore", this);
  colourLabel->setBuddy(EDIT_COLOR);
  connect(EDIT_COLOR, &QPushButton::clicked, this, &TWinAgendaItem::PickColour);
  grid->addWidget(EDIT_IMAGE, 4, 1);
  grid->addWidget(shapeLabel, 4, 2);
  grid->addWidget(EDIT_SHAPE, 4, 3);
  grid->addWidget(colourLabel, 4, 4);
  grid->addWidget(EDIT_COLOR, 4, 5);

  BOK = new QPushButton("salva", this);
  BOK->setObjectName("BOK");
  BOK->setToolTip("Conferma [F2]");
  BCANCEL = new QPushButton("esci", this);
  BCANCEL->setObjectName("BCANCEL");
  BCANCEL->setToolTip("Esci [ESC]");
  // Inside a QDialog push buttons are auto-default, and Enter in a field could press one. Switched
  // off here so that Enter neither saves nor leaves through these two.
  BOK->setAutoDefault(false);
  BCANCEL->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BOK);
  buttons->addWidget(BCANCEL);
  grid->addLayout(buttons, 5, 0, 1, 6);
  grid->setColumnStretch(1, 1);

  // The dialog closes whether or not the save worked; Rejected is how a failed save reaches the
  // caller of Execute.
  connect(BOK, &QPushButton::clicked, this, [this] { done(SaveItem() ? Accepted : Rejected); });
  connect(BCANCEL, &QPushButton::clicked, this, &QDialog::reject);
  SetSwatchColor(QColor());
  resize(520, 300);
}

// Removing a filter that is not installed does nothing, so this also holds when Execute never ran
// or has already removed it.
TWinAgendaItem::~TWinAgendaItem() { qApp->removeEventFilter(this); }

bool TWinAgendaItem::eventFilter(QObject* watched, QEvent* e) {
  // Key preview: F2 and Esc work from every field.
  if (e->type() != QEvent::KeyPress || !isVisible()) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  // The filter sits on the application and sees the keys of every window. Only this dialog and its
  // children count; isAncestorOf is false for a separate window such as the colour dialog, which
  // therefore keeps its own Esc.
  if (!w || (w != this && !isAncestorOf(w))) return false;
  auto* ke = static_cast<QKeyEvent*>(e);
  if (ke->modifiers() != Qt::NoModifier) return false;
  if (ke->key() == Qt::Key_F2) {
    if (BOK->isEnabled()) BOK->click();
    // The key is consumed even when the button is disabled, so it goes no further.
    return true;
  }
  if (ke->key() == Qt::Key_Escape) {
    BCANCEL->click();
    return true;
  }
  return false;
}

// White is only how an unset colour is shown: swatch_ stays invalid, which lets SaveItem tell "no
// colour" from a white the operator picked.
void TWinAgendaItem::SetSwatchColor(const QColor& colour) {
  swatch_ = colour;
  const QString shown = colour.isValid() ? colour.name() : QStringLiteral("#FFFFFF");
  EDIT_COLOR->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080;").arg(shown));
}

void TWinAgendaItem::PickColour() {
  const QColor chosen = QColorDialog::getColor(swatch_.isValid() ? swatch_ : Qt::white, this);
  // Cancelling the colour dialog yields an invalid colour, and the swatch then keeps what it had.
  if (chosen.isValid()) SetSwatchColor(chosen);
}

// The caller's table is borrowed and left open afterwards; a table made here lives only for this
// call.
bool TWinAgendaItem::Execute(const QString& code, const QString& title, TDataSet* table,
                             qint64 key) {
  if (!AgendaDatabaseOpen || !DataControl) return false;
  code_ = code;
  key_ = key;
  table_ = table;
  if (!table_) {
    ownTable_ = std::make_unique<TMAdoTable>(&DataControl->DBAGENDA);
    ownTable_->SetTableName("AGENDA");
    ownTable_->SetIndexName("PrimaryKey");
    try {
      ownTable_->Open();
    } catch (const std::exception&) {
      // Nothing has been shown yet and table_ is still null, so dropping the table is all the
      // cleanup needed.
      ownTable_.reset();
      return false;
    }
    table_ = ownTable_.get();
  }
  LAB_TITOLO->setText(" " + title);
  if (key_ <= 0) {
    const QDateTime now = Now();
    EDIT_DATA->setDate(now.date());
    EDIT_STARTTIME->setTime(WholeMinute(now.time()));
    // The time wraps at midnight: opened at 23:50 it proposes 00:05, which SaveItem places on the
    // following day.
    EDIT_ENDTIME->setTime(WholeMinute(now.time()).addSecs(15 * 60));
    setWindowTitle(" Nuovo appuntamento");
  } else {
    setWindowTitle(" Varia appuntamento");
    // Runs before exec so that the operator sees the stored values from the start.
    LoadItem();
  }
  EDIT_SUBJECT->setFocus(Qt::OtherFocusReason);
  // Installed just for the time the dialog is up; the matching removal follows exec.
  qApp->installEventFilter(this);
  KeepDialogSize(this);
  const bool saved = exec() == Accepted;
  qApp->removeEventFilter(this);
  if (ownTable_) {
    ownTable_->Close();
    ownTable_.reset();
  }
  // Cleared because the table may be gone by now: the dialog's own has just been destroyed and a
  // borrowed one belongs to the caller.
  table_ = nullptr;
  return saved;
}

// When the row is not found the fields stay as they are and the dialog still opens; a save then
// appends a row.
void TWinAgendaItem::LoadItem() {
  try {
    if (!table_->Active()) table_->Open();
    if (!table_->Locate("KEYFIELD", key_)) return;
    EDIT_SUBJECT->setText(table_->FieldByName("SUBJECT")->AsString());
    const int position = PicturePositionOfImage(table_->FieldByName("IMAGE")->AsInteger());
    // An image outside the list gives -1, and the combo keeps its current choice.
    if (position >= 0) EDIT_IMAGE->setCurrentIndex(position);
    const int shape = table_->FieldByName("SHAPE")->AsInteger() - 1;
    // SHAPE 1 to 3 selects index 0 to 2; an unset 0 becomes -1 and is skipped.
    if (shape >= 0 && shape < EDIT_SHAPE->count()) EDIT_SHAPE->setCurrentIndex(shape);
    const int colour = table_->FieldByName("COLOR")->AsInteger();
    SetSwatchColor(colour > 0 ? ColorFromBgr(colour) : QColor());
    const QDateTime start = table_->FieldByName("STARTTIME")->AsDateTime();
    const QDateTime end = table_->FieldByName("ENDTIME")->AsDateTime();
    EDIT_DATA->setDate(start.date());
    EDIT_STARTTIME->setTime(start.time());
    EDIT_ENDTIME->setTime(end.time());
    EDIT_NOTES->setPlainText(table_->FieldByName("NOTES")->AsString());
  } catch (const std::exception&) {
    // The fields keep what they show.
  }
}

bool TWinAgendaItem::SaveItem() {
  try {
    if (!table_->Active()) table_->Open();
    // Locate also moves the table to the row, which Edit then changes.
    if (key_ > 0 && table_->Locate("KEYFIELD", key_)) {
      table_->Edit();
    } else {
      // A row deleted meanwhile by another workstation is made again.
      table_->Append();
      // Set only on an appended row; an edited one keeps the agenda it belongs to.
      table_->FieldByName("AGENDA")->SetAsString(code_);
    }
    const QDate day = EDIT_DATA->date();
    table_->FieldByName("SUBJECT")->SetAsString(EDIT_SUBJECT->text());
    table_->FieldByName("IMAGE")->SetAsInteger(ImageOfPicturePosition(EDIT_IMAGE->currentIndex()));
    table_->FieldByName("SHAPE")->SetAsInteger(EDIT_SHAPE->currentIndex() + 1);
    // 0 stands for no colour and is read back by LoadItem as an invalid one.
    table_->FieldByName("COLOR")->SetAsInteger(swatch_.isValid() ? BgrFromColor(swatch_) : 0);
    table_->FieldByName("STARTTIME")->SetAsDateTime(QDateTime(day, WholeMinute(EDIT_STARTTIME->time())));
    // An end time before the start time is on the next day (an appointment
    // begun at 23:50 ends at 00:05 after midnight, not before it began).
    const QTime startTime = WholeMinute(EDIT_STARTTIME->time());
    const QTime endTime = WholeMinute(EDIT_ENDTIME->time());
    // The comparison is strict, so equal times such as 09:00 and 09:00 stay on the same day.
    table_->FieldByName("ENDTIME")->SetAsDateTime(
        QDateTime(endTime < startTime ? day.addDays(1) : day, endTime));
    table_->FieldByName("NOTES")->SetAsString(EDIT_NOTES->toPlainText());
    table_->Post();
    return true;
  } catch (const std::exception&) {
    // Cancel can throw as well, for instance on a lost connection; swallowing that keeps the false
    // result below.
    try {
      if (table_->Active() && table_->State() != dsBrowse) table_->Cancel();
    } catch (const std::exception&) {
    }
    return false;
  }
}

}  // namespace crv
