#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

#include "framework/colour_scheme.h"
#include "framework/ruzev_types.h"

namespace crv {

class RuzevControl;

// The per-window controller (the component named Config): window status,
// colour scheme, registered data controls, change counters, required
// fields, notify codes and groups, and the window's framework events.
class TRuzevConf : public QObject {
  Q_OBJECT
 public:
  explicit TRuzevConf(QObject* parent = nullptr);
  ~TRuzevConf() override;

  // Published settings.
  QPointer<TMEditStr> PrimaryField;
  QPointer<TMEditStr> PrimaryDes;
  QString FindKeyName, SyncKey, FindFieldName, FindDefInput;
  bool DisableCaFree = false;
  bool DisableConfOK = false;
  bool DisableConfCANCEL = false;
  // Delete without asking: the window that hands its deletion over asked.
  bool DisableConfDEL = false;
  QPointer<QWidget> FocusNEW;
  QPointer<QWidget> FocusVAR;
  QString Vers, FileConf;
  bool AbortSetFocus = false;
  bool InvalidateField = false;
  TEnableButton EnableButton = TEnableButton().set();
  TEnableSecurity EnableSecurity = TEnableSecurity().set(Normale);
  QString ClassView, ClassPrint;

  // Run-time state.
  RuzevControl* CurrentControl = nullptr;
  RuzevControl* LastControl = nullptr;
  bool Silent = false;
  bool CollectNotify = false;
  bool NoDefaults = false;
  bool InClear = false, InInsertMode = false, InVarMode = false, InViewMode = false,
       InStore = false, InRestore = false;

  // Events.
  TNotifyShowHelp OnHelpOnLine;
  TNotifyEvent OnChangeData;
  TNotifyChangeStatus OnChangeStatus;
  TOnSelView OnSelView;
  TOnNew OnNew;
  TOnDisplay OnDisplay;
  TOnTestRecord OnTestRecord;
  TConvalidEvent onAfterRead, onBeforeRead, onAfterWrite, onBeforeWrite, onAfterDelete,
      onBeforeDelete;
  TConvalidEvent onTableOpen, onTableClose, onTableInsert, onTableEdit, onTablePost, onTableFirst,
      onTableLast, onTableNext, onTablePrior;
  TNotifyEvent onTableCancel, onTableRefresh;
  TConvalidEvent onLinkMasterQuery;
  TNotifyEvent onInitForm, onInitDisplay;
  TConvalidEvent onFormNEW, onFormNEWOK, onFormNEWCANCEL, onFormVAR, onFormVAROK,
      onFormVARCANCEL, onFormDEL, onFormDELOK, onFormDELCANCEL;
  TConvalidEvent onFIND, onPRINT, onVIEW, onFORM;
  TNotifyEvent onEnterField, onExitField;
  TOnGridColTestRecord onGridColTestRecord;
  TOnGridColNew onGridColNew;
  TOnGridColSelView onGridColSelView;
  TOnGridColDisplay onGridColDisplay;
  TConvalidEvent onformVALID;
  TConvalidEvent onTransInit, onTransCommit, onTransAbort;
  TOnRuzevControlEvent OnControlEvent;
  TExecNotifyCode OnExecNotifyCode;
  TOnRuzevPressKey OnPressKey;

  // Registered controls, in registration order: each data control (see
  // IsRuzevControl) registers itself when given this controller.
  RuzevControl* GetControl(int index) const;
  int ControlCount() const { return controls_.size(); }
  void AddControl(RuzevControl* control);
  void RemoveControl(RuzevControl* control);
  // Tells every control that the window has created them all.
  void FormLoaded();

  // Mode broadcasts.
  void Broadcast(int message);
  void ClearValues();
  void StoreOriginalValues();
  void RestoreOriginalValues();
  void SetControlsInsertMode();
  void SetControlsVarMode();
  void SetControlsViewMode();
  // The operator cancelled the document: the rows being typed in its grids
  // are dropped, never posted nor checked.
  void DropRowsBeingTyped();

  // Change counting.
  void AddChange(int step, bool webData);
  bool HasChanges() const { return nrChangeNormal_ != 0; }
  int NrChangeNormal() const { return nrChangeNormal_; }
  int NrChangeWeb() const { return nrChangeWeb_; }
  bool IsChangeData() const { return isChangeData_; }
  void SetNrChangeNormal(int n);
  void SetNrChangeWeb(int n);
  void SetIsChangeData(bool on);

  // Status and help.
  TStatusForm StatusForm() const { return status_; }
  void SetStatusForm(TStatusForm status);
  // Counts the moves from one status to another: a control tells by it
  // whether the window moved on to another record while it waited.
  int StatusMoves() const { return statusMoves_; }
  bool EditMode() const { return editMode_; }
  void DoHelpOnLine(const QString& text);

  // Required fields, notify codes, groups, pages.
  bool CheckRequiredFields();
  void MarkNotifyCode(int code);
  void ExecNotifyCodes();
  void ClearNotifyCodes();
  bool NotifyMarked(int code) const { return code >= 1 && code <= 30 && marks_[code - 1]; }
  void SetGroupEditable(int code);
  void SetGroupReadOnly(int code);
  void EnableGroupFields(int code);
  void DisableGroupFields(int code);
  void SelectNextPage();
  void SelectPrevPage();

  // Colours.
  const TMColorField& ColorField() const { return colorField_; }
  void SetColorField(const TMColorField& scheme);
  bool DefaultColor() const { return defaultColor_; }
  void SetDefaultColor(bool on);


 private:
  template <typename F>
  void ForGroup(int code, F action);

  QList<RuzevControl*> controls_;
  std::array<bool, 30> marks_{};
  int nrChangeNormal_ = 0;
  int nrChangeWeb_ = 0;
  bool isChangeData_ = false;
  TStatusForm status_ = sfNORMAL;
  int statusMoves_ = 0;
  bool editMode_ = false;
  TMColorField colorField_;
  bool defaultColor_ = true;
};

}  // namespace crv
