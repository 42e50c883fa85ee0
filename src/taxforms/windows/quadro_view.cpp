/*
 * Shows an engine quadro in a scroll area and takes input through editors that are reused from
 * field to field. The engine drives the view as its TQuadroScreen: ShowEditor lays an editor over
 * the current field, and when the controller reports an exit, FieldLeft packs the value and the
 * ending key for ExitField and carries out the answer. current_ decides which editor counts, and
 * exits from another one are ignored. The constructor registers the view with the quadro last,
 * once label, editors and cell size are ready.
 */
#include "taxforms/windows/quadro_view.h"

#include <QScrollBar>

#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "taxforms/engine/colour_kinds.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxforms/windows/quadro_label.h"

namespace crv {
namespace {

TypeEditStr TextInputOf(TEditorSetup::TextInput input) {
  switch (input) {
    case TEditorSetup::UpperCase: return esUCase;
    case TEditorSetup::Digits: return esTextNum;
    case TEditorSetup::TaxCode: return esCodFisc;
    case TEditorSetup::VatNumber: return esPIva;
    default: return esNormal;
  }
}

}  // namespace

TPCodeQuadroView::TPCodeQuadroView(TPCodeQuadro& quadro, TRuzevConf* conf, QWidget* parent)
    : QScrollArea(parent), quadro_(quadro), conf_(conf) {
  setObjectName(QStringLiteral("PCodeQuadro"));
  QPalette p = palette();
  const TRgb background = QuadroBackground();
  p.setColor(QPalette::Window, QColor(background.r, background.g, background.b));
  setPalette(p);
  setAutoFillBackground(true);
  setFrameShape(QFrame::NoFrame);
  label_ = new TPCodeLabelSez(quadro.LabelItems());
  label_->move(0, 0);
  setWidget(label_);
  // The label keeps a size of its own, set in RepaintLabel, and the scroll bars follow from it.
  setWidgetResizable(false);
  label_->onClick = [this](int ordinal) { quadro_.ClickSlot(ordinal); };
  label_->viewerColours = [this] { return quadro_.Session().viewMode; };
  // The editors are children of the label, so they scroll with it and are placed in its pixel
  // coordinates.
  text_ = new TMEditStr(label_, conf);
  text_->setObjectName(QStringLiteral("QuadroEditStr"));
  number_ = new TMEditNum(label_, conf);
  number_->setObjectName(QStringLiteral("QuadroEditNum"));
  date_ = new TMEditDate(label_, conf);
  date_->setObjectName(QStringLiteral("QuadroEditDate"));
  for (TMEdit* e : {static_cast<TMEdit*>(text_), static_cast<TMEdit*>(number_), static_cast<TMEdit*>(date_)}) {
    e->hide();
    e->SetKeyCapture(true);
  }
  BindToConf();
  MeasureCharacterCell();
  quadro_.SetScreen(this);
}

TPCodeQuadroView::~TPCodeQuadroView() {
  // Another view may have become the quadro's screen since; that registration must stay.
  if (quadro_.Screen() == this) quadro_.SetScreen(nullptr);
  if (conf_) conf_->onExitField = nullptr;
}

void TPCodeQuadroView::BindToConf() {
  if (!conf_) return;
  conf_->onEnterField = [](QObject*) {};
  conf_->onExitField = [this](QObject* editor) { FieldLeft(editor); };
}

void TPCodeQuadroView::MeasureCharacterCell() {
  quadro_.SetCharacterCell(label_->CharWidth(), label_->CharHeight());
  // One scroll step moves by one text row.
  verticalScrollBar()->setSingleStep(label_->CharHeight());
}

void TPCodeQuadroView::ShowEditor(const TEditorSetup& s) {
  // This also clears current_, so an exit reported while the next editor is being prepared is
  // dropped by FieldLeft.
  HideEditor();
  TMEdit* editor = nullptr;
  // Any kind other than Number is edited as text.
  if (s.kind == TEditorSetup::Number) {
    number_->SetNrDec(s.decimals);
    number_->SetEnableSep(s.thousands);
    number_->SetValue(Currency::FromDouble(s.number));
    editor = number_;
  } else {
    text_->SetInputType(TextInputOf(s.textInput));
    // The text editor still carries the previous field's link, which has to go before this field's
    // link, if it has one, is set.
    text_->Link = TMLink();
    text_->PTable.clear();
    if (!s.linkTable.isEmpty()) {
      text_->Link.Table = s.linkTable;
      text_->Link.DataBase = s.linkDatabase;
      text_->Link.FieldKey = s.linkKeyField;
      text_->Link.FieldDes = s.linkDescriptionField;
      text_->Link.LibName = s.linkTable;
      text_->Link.ObjName = QStringLiteral("DEFAULT");
      text_->PTable = QStringLiteral("@LINK");
    }
    text_->SetValue(s.text);
    editor = text_;
  }
  const int w = label_->CharWidth(), h = label_->CharHeight();
  editor->setFont(label_->font());
  // The editor reaches just past the field's cells: 3 characters of 10x20 pixels give a box of
  // 35x24, starting 2 pixels up and to the left.
  editor->setGeometry(s.left - 2, s.top - 2, s.width * w + 5, h + 4);
  // A setup with zero width still gets room for one character.
  editor->setMaxLength(qMax(1, s.width));
  editor->SetLenVis(qMax(1, s.width));
  editor->SetRuzevConf(conf_);
  if (conf_) {
    conf_->SetControlsInsertMode();
    conf_->SetStatusForm(sfNEW);
  }
  editor->SetKeyCapture(true);
  editor->setReadOnly(s.readOnly);
  // Sent after the value is loaded, so that the loaded value is the starting point for IsChange in
  // FieldLeft.
  editor->HandleModeMessage(MM_STOREVALUE);
  editor->HelpOnLine = s.helpLine;
  current_ = editor;
  editor->show();
  editor->raise();
  editor->setFocus();
  editor->selectAll();
  if (conf_) conf_->DoHelpOnLine(s.helpLine);
  // The vertical margin keeps one more text row in sight around the field.
  ensureWidgetVisible(editor, 0, h);
}

void TPCodeQuadroView::HideEditor() {
  if (current_) current_->hide();
  current_ = nullptr;
}

void TPCodeQuadroView::SetEditorValue(const QString& text, double number) {
  // Does nothing when neither the number nor the text editor is current.
  if (current_ == number_) number_->SetValue(Currency::FromDouble(number));
  else if (current_ == text_) text_->SetValue(text);
}

void TPCodeQuadroView::HoldRepaint(bool held) { label_->setUpdatesEnabled(!held); }

void TPCodeQuadroView::RepaintLabel() {
  label_->resize(label_->sizeHint());
  label_->update();
}

// The item number is ignored and the whole label is repainted.
void TPCodeQuadroView::RepaintItem(int) { label_->update(); }

int TPCodeQuadroView::ScrollPosition() const { return verticalScrollBar()->value(); }
void TPCodeQuadroView::SetScrollPosition(int pixels) { verticalScrollBar()->setValue(pixels); }
// The full scrollable height: a 1000-pixel label in a 400-pixel viewport has a maximum of 600, and
// 600 + 400 gives 1000.
int TPCodeQuadroView::ScrollRange() const { return verticalScrollBar()->maximum() + viewport()->height(); }
int TPCodeQuadroView::ViewHeight() const { return viewport()->height(); }

void TPCodeQuadroView::StoreOriginalValues() {
  if (conf_) conf_->StoreOriginalValues();
}

// The first flag set wins, so the order matters: Shift+F2 is tested before F2, and KeyAlt,
// reported as CtrlChar, comes last so that a named key takes precedence.
TInputKey TPCodeQuadroView::KeyOf(const TKeyFlags& f) {
  if (f.KeyEnter) return TInputKey::Enter;
  if (f.KeyTab) return TInputKey::Tab;
  if (f.KeyArrowUp) return TInputKey::Up;
  if (f.KeyArrowDown) return TInputKey::Down;
  if (f.KeyPgUp) return TInputKey::PgUp;
  if (f.KeyPgDn) return TInputKey::PgDn;
  if (f.KeyCtrlHome) return TInputKey::CtrlHome;
  if (f.KeyCtrlEnd) return TInputKey::CtrlEnd;
  if (f.KeyCtrlPgUp) return TInputKey::CtrlPgUp;
  if (f.KeyCtrlPgDn) return TInputKey::CtrlPgDn;
  if (f.KeyCtrlLeft) return TInputKey::CtrlLeft;
  if (f.KeyCtrlRight) return TInputKey::CtrlRight;
  if (f.KeyShiftF2) return TInputKey::ShiftF2;
  if (f.KeyF2) return TInputKey::F2;
  if (f.KeyF3) return TInputKey::F3;
  if (f.KeyF4) return TInputKey::F4;
  if (f.KeyF5) return TInputKey::F5;
  if (f.KeyF6) return TInputKey::F6;
  if (f.KeyF7) return TInputKey::F7;
  if (f.KeyF8) return TInputKey::F8;
  if (f.KeyF9) return TInputKey::F9;
  if (f.KeyCtrlD) return TInputKey::CtrlD;
  if (f.KeyEsc) return TInputKey::Esc;
  if (f.KeyAlt) return TInputKey::CtrlChar;
  return TInputKey::None;
}

void TPCodeQuadroView::FieldLeft(QObject* sender) {
  auto* editor = qobject_cast<TMEdit*>(sender);
  if (!editor || editor != current_) return;
  TFieldExit exit;
  exit.key = KeyOf(editor->KeyFlags);
  if (editor->KeyFlags.KeyAlt) exit.keyChar = QChar(editor->KeyFlags.AltKeyCode);
  exit.writable = !editor->isReadOnly();
  exit.changed = editor->IsChange();
  if (editor == number_) {
    exit.number = number_->Value().ToDouble();
    // Fifteen significant digits hide binary rounding noise: 0.30000000000000004 becomes "0.3".
    exit.text = QString::number(exit.number, 'g', 15);
  } else if (editor == date_) {
    // 5 March 2024 is handed over as "05032024", an invalid date as an empty string.
    exit.text = date_->Date().isValid() ? date_->Date().toString(QStringLiteral("ddMMyyyy")) : QString();
  } else {
    exit.text = text_->Value();
  }
  // ExitField can call back into this view, changing the current editor, or lead to the window
  // being destroyed. The editor dies with the view, so once the guarded pointer is null no member
  // may be touched.
  const QPointer<TMEdit> left = editor;
  const TFieldExitResult r = quadro_.ExitField(exit);
  if (!left) return;
  // Each answer is applied only while the editor that was left is still the current one; otherwise
  // it would land on another field's editor.
  if (r.setValue && left == current_) SetEditorValue(r.text, r.number);
  if (r.openEditorLink && left == text_ && current_ == text_) text_->SelectFromList();
  if (r.clearHelp && conf_) conf_->DoHelpOnLine(QString());
  if (r.stay && left == current_ && left->isVisible()) {
    // Entered again: what it shows now is what it starts from.
    left->ResetKeyFlags();
    left->HandleModeMessage(MM_STOREVALUE);
    left->setFocus();
    if (r.select) left->selectAll();
  }
}

}  // namespace crv
