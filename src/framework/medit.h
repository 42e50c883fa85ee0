#pragma once
#include <QLineEdit>

#include "framework/edit_keys.h"
#include "framework/ruzev_control.h"

namespace crv {

enum TColorField {
  cfNormal, cfCalc, cfLinkTable, cfReadOnly, cfDisabled, cfInput, cfMemo, cfInfoField1,
  cfInfoField2, cfInfoField3
};

// The keys seen in key-capture mode (and Enter, F3, F4, F8 outside it), so
// that the owner can tell how the field was left or a lookup asked for.
struct TKeyFlags {
  bool KeyEnter = false, KeyTab = false, KeyArrowUp = false, KeyArrowDown = false, KeyF2 = false,
       KeyShiftF2 = false, KeyF3 = false, KeyF4 = false, KeyF5 = false, KeyF6 = false,
       KeyF7 = false, KeyF8 = false, KeyF9 = false, KeyCtrlD = false, KeyEsc = false,
       KeyCtrlHome = false, KeyCtrlEnd = false, KeyPgUp = false, KeyPgDn = false,
       KeyCtrlPgUp = false, KeyCtrlPgDn = false, KeyCtrlLeft = false, KeyCtrlRight = false,
       KeyAlt = false;
  int AltKeyCode = 0;
};

// Base of the single-line data-entry edits: mode messages, colours by field
// kind, key filter by input kind, Enter as Tab, the exit validation cycle,
// help line with the lookup hints, security classes and key capture.
class TMEdit : public QLineEdit, public RuzevControl {
  Q_OBJECT
 public:
  explicit TMEdit(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  // Published settings (see also RuzevControl).
  QString PTable;
  QString PTableTitle;
  bool PTableNew = false;
  QPointer<TMEditStr> PTableLink;
  QPointer<TMEditStr> PTableMaster, PTableMasterDes;
  QString PTableServer, PTableMasterName, PTableLinkName, PTableViewField, PTableViewTitle;
  TColorField OldColorField = cfNormal;
  TConvalidEvent OnExitEnter;  // asked after Enter validated the field
  // Asked after Tab validated the field, the focus still on it: the field
  // opens what its exit leads to, then moves on when moveOn is set.
  TConvalidEvent OnExitTab;

  int LenVis() const { return lenVis_; }
  void SetLenVis(int n);
  TColorField ColorField() const { return colorField_; }
  void SetColorField(TColorField kind);
  bool InfoField() const { return infoField_; }
  void SetInfoField(bool on);
  bool NotEnableField() const { return notEnableField_; }
  void SetNotEnableField(bool on);
  bool KeyCapture() const { return keyCapture_; }
  void SetKeyCapture(bool on) { keyCapture_ = on; }
  bool Allowed() const { return allowed_; }
  InputKind GetInputKind() const { return inputKind_; }
  int DisplayKind() const { return displayKind_; }
  bool NegativeAllowed() const { return negativeAllowed_; }
  bool ReadOnlyByColour() const { return readOnlyByColour_; }

  TKeyFlags KeyFlags;
  void ResetKeyFlags() { KeyFlags = TKeyFlags(); }

  // Style operations (window code and the controller's groups).
  void DisableField();
  void EnableField();
  void SetReadOnlyStyle();
  void SetEditableStyle();

  virtual bool IsEmpty() const { return text().isEmpty(); }
  bool HasTypedText() const override { return focused_ && isModified() && !isReadOnly(); }
  bool ExitsInPlaceOn(const QKeyEvent& key) const override;
  // Shows the value as text.
  virtual void Display() {}
  void ApplyColors();

  void HandleModeMessage(int message) override;
  void Loaded() override;
  void GroupSetEditable() override { SetEditableStyle(); }
  void GroupSetReadOnly() override { SetReadOnlyStyle(); }
  void GroupEnable() override { EnableField(); }
  void GroupDisable() override { DisableField(); }

 protected:
  virtual void StoreValue() = 0;
  virtual void RestoreValue() = 0;
  virtual void ClearValue() = 0;
  virtual void InsertMode();
  virtual void VarMode();
  virtual void QueryMode();
  virtual void ViewMode();
  virtual void DoActive() { FireNotify(OnActive); }
  virtual void DoDefault() { FireNotify(OnDefault); }
  // The editing text of the value into the edit, and back.
  virtual void BeginEdit() {}
  virtual void EndEdit() {}
  // Steps of the exit that only the text edit has (check marks, tax codes,
  // the lookup list of a required code); true when the exit may go on.
  virtual bool CheckMarkRule() { return true; }
  virtual void WarnTaxCodes() {}
  virtual bool OpenListForRequired() { return false; }
  // Typed text after the filter (the text edit applies its character case).
  virtual QString AdjustTyped(const QString& text) const { return text; }
  // Help text with the lookup hints that apply.
  QString HelpWithHints() const;

  void SetInputKind(InputKind kind) { inputKind_ = kind; }
  void SetDisplayKind(int kind);
  void SetNegativeAllowed(bool on) { negativeAllowed_ = on; }
  void MarkRefused() { refused_ = true; }
  // Middle dots for a field the operator may not see.
  QString HiddenText() const { return QString(lenVis_, QChar(0xB7)); }
  void Refocus();

  void RunEntry() override;
  void RunExit() override;

  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void PostKey(int key, const QString& text = QString());
  bool CaptureKey(QKeyEvent* e);
  void EnterPressed(bool backwards);
  // Tab answered by OnExitTab.
  bool TabExitsInPlace(const QKeyEvent& key) const;
  // The exit run in place, then `then` asked whether to move on.
  void ExitInPlace(bool backwards, const TConvalidEvent& then);

  int lenVis_ = 15;
  TColorField colorField_ = cfNormal;
  bool infoField_ = false;
  bool notEnableField_ = false;
  bool keyCapture_ = false;
  bool allowed_ = true;
  bool readOnlyByColour_ = false;
  bool negativeAllowed_ = true;
  InputKind inputKind_ = InputKind::FreeText;
  int displayKind_ = 0;
  bool refused_ = false;
  bool mouseOver_ = false;
};

// The caption of the label that names the field on the screen (empty when
// none does).
QString FieldLabel(const QWidget& field);
// The name a required-field message gives: the field's help line, else
// the caption of its label.
QString RequiredFieldName(const TMEdit& edit);

}  // namespace crv
