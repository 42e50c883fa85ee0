#pragma once
#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "common/outcome.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabBar;
class QTableView;
class QEventLoop;

namespace crv {

class RuzevControl;
class TDataSet;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2 };

// A register on one table, or any other window; the others send the
// end-of-operation control events themselves and always cancel when asked
// to close.
enum TWindowKind { WK_Register = 1, WK_Other = 5 };

// What a window marks on the record it works on (its STATMODE): free, being
// modified, being deleted.
enum TRecordLock { RL_Free = 0, RL_Edit = 1, RL_Delete = 2 };

// The base of every program window: its controller Config, the key panel
// (F1-F12), the help line, the record cycle over the controller's status
// (browse, new, modify, delete) and the binding of controls to table
// columns. Every step is a virtual operation; at each step the matching
// controller event may veto it. A window declares its controls on
// LayoutArea() (registered with Config, named like their columns) and
// overrides the operations it needs; reading, writing and transactions are
// empty hooks here (TWinTabelle fills them for a table).
class TBaseform : public QWidget {
  Q_OBJECT
 public:
  explicit TBaseform(QWidget* parent = nullptr);
  ~TBaseform() override;

  // ---- components
  TRuzevConf* Config;
  QFrame* PANEL_MSG;
  QFrame* PANEL_HELP;
  QLabel* HelpText;
  QLineEdit* ChangeFocus;
  QFrame* PANEL_OK;
  QFrame* PANEL_KEY;
  std::array<QFrame*, 12> PANEL_F{};
  std::array<QLabel*, 12> DES_F{};
  std::array<QPushButton*, 12> PRESS_F{};
  QPushButton* BOK;
  QPushButton* BCANCEL;
  QWidget* RASTER_MASTER;
  QScrollArea* LAYOUT;
  QWidget* RASTER_QUERY;
  // Title bar of a docked list, with the list/card switch.
  QFrame* RASTER_QUERY_TITLE;
  QPushButton* BQUERY_FORM;
  QTableView* AUTOQUERY_LISTA;
  QTabBar* AUTOQUERY_TAB;
  QSplitter* SPLITTER_QUERY;
  QMenu *VIEWMNU, *NEWmnu, *PRINTMNU, *FINDMNU, *AUX2MNU, *AUX3MNU, *AUX4MNU;
  // The area that holds the window's fields (inside LAYOUT).
  QWidget* LayoutArea() const { return layoutArea_; }
  QPushButton* KeyButton(int key) const { return PRESS_F.at(key - 1); }
  QLabel* KeyLabel(int key) const { return DES_F.at(key - 1); }

  // ---- fields
  TWindowKind WindowKind = WK_Other;
  int ProcedureNo = 0;
  TKeyState KeyState{};
  TKeyState SavedKeyState{};
  std::array<int, 12> KeyColor{};
  bool KeepValues = false;
  bool DuplicateKey = false;
  bool ListDocked = false;
  bool CardMode = false;
  bool FilteredBrowse = false;
  bool ReadOnlyWindow = false;
  bool NoViewActions = false;
  std::array<bool, 6> ExtraKeyDefaults{};
  bool ConfirmedByF12 = false;
  bool F12NotConfirm = false;
  bool KeysOff = false;
  bool PageKeysOff = false;
  bool ForceSave = false;
  bool ContinuousEntry = false;
  bool LastNewDone = false, LastVarDone = false, LastDelDone = false;
  bool Prepared = false, Displayed = false, ShownOnce = false, WindowVisible = false,
       Closed = false;
  bool DescSearchDone = false;
  TDataSet* DataTable = nullptr;
  bool InMemoryTable = false;
  int OpeningParameter = 0;
  int LayoutHeight = 0;
  bool Duplicating = false;

  // Host callbacks, set by the main window when it embeds the window.
  std::function<void(int procedureNo, int mode)> OpenArchive;
  // OpenArchive for a window this one hands something to (the document it
  // is to register, say): handOver runs on the opened window once it is
  // prepared and before the mode's command starts. What it hands over stays
  // this window's; the opened window holds it only until it is given back.
  std::function<void(int procedureNo, int mode, const std::function<void(TBaseform& opened)>& handOver)>
      OpenArchiveHandingOver;
  std::function<void(TBaseform* window)> OnWindowClosed;
  std::function<void(TBaseform* window)> OnKeyPanelChanged;
  std::function<void(const QString& text)> OnStatusText;
  std::function<void(const QString& menuCode)> OnConsultation;

  // ---- commands (keys, buttons, the host's toolbar)
  bool DoNew(bool keepValues = false);
  bool DoVar();
  bool DoDel();
  bool DoUndo();
  bool DoLink();
  bool DoView();
  bool DoPrint();
  bool DoFind();
  bool DoQuery();
  bool DoRangeQuery();
  bool DoFirst();
  bool DoPrior();
  bool DoNext();
  bool DoLast();
  bool DoRefresh();
  bool DoInfo();
  bool DoGuide();
  bool DoExtra(int n);  // 1..6
  bool DoInitDisplay();
  bool DoConfirm();
  // A toolbar command (1-16, 51-57), only while its entry is on; 16 closes.
  bool RunWindowCommand(int code);
  void PrepareForm();
  bool CommitCurrentField();
  // A field changed, or text typed in the one being edited.
  bool DataChangedOrTyped() const;
  // A button's command that reads the fields: it runs after the exit
  // validation of the field being edited, and not at all when that refuses
  // (a button that takes no focus leaves the field focused).
  void ConnectCommand(QAbstractButton* button, std::function<void()> command);
  // The host's way to close an embedded window; true when it closed.
  bool RequestClose();
  void ShowStatusText(const QString& text);

  // ---- modal use
  int ShowModal();
  bool IsModal() const { return modalLoop_ != nullptr; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);

  // ---- key panel
  void UpdateKeyPanel();
  void SaveKeyState();
  void RestoreKeyState();
  void SetKeyButton(int key, bool enabled);
  bool KeyEnabled(int key) const;
  // The enables of F2/F12, F3, F6 and F9 that follow the key state.
  void SyncKeysWithState();
  void SetKeyCaption(int key, const QString& caption, const QString& hint = QString());

  // ---- binding of controls to columns
  bool ReadControls(TDataSet* dataSet);
  bool WriteControls(TDataSet* dataSet);
  bool ReadControl(RuzevControl* control, TDataSet* dataSet);
  bool WriteControl(RuzevControl* control, TDataSet* dataSet, bool force);
  // A control reading and writing its own dataset instead of the window's.
  void SetControlDataSet(RuzevControl* control, TDataSet* dataSet);
  TDataSet* ControlDataSet(RuzevControl* control) const;
  int ArchiveOfLink(const QString& table, const QString& autoTable, QString& value) const;
  void SearchByDescription(TMEditStr* descriptionEdit, TMEditStr* codeEdit,
                           const QString& fieldName);

  // ---- controller handlers (bound to Config by the constructor)
  void ConfigHelpOnLine(TRuzevConf* sender, const QString& msg);
  virtual void ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus,
                                  TStatusForm newStatus);
  void ConfigTestRecord(TMEditStr* sender, const QString& tableName, const QString& value,
                        QString& linkDes, bool& okFind);
  void ConfigSelView(TMEditStr* sender, const QString& tableTitle, const QString& tableName,
                     QString& value, bool& abortSel);
  void ConfigNew(TMEditStr* sender, QString& value, bool& abortNew);
  void ConfigDisplay(TMEditStr* sender, const QString& value);
  void ConfigGridColTestRecord(TMDBGrid* lista, TMGridLink* linkCol, const QString& value,
                               bool& okFind);
  void ConfigGridColSelView(TMDBGrid* lista, TMGridLink* linkCol, QString& selValue,
                            bool& abortSel);
  void ConfigGridColNew(TMDBGrid* lista, TMGridLink* linkCol, QString& newValue, bool& abortNew);
  void ConfigGridColDisplay(TMDBGrid* lista, TMGridLink* linkCol, const QString& value);

  // ---- popups shown by the host at a screen position
  void ShowNewMenu(int x, int y);
  void ShowViewMenu(int x, int y);
  void ShowFindMenu(int x, int y);
  void ShowPrintMenu(int x, int y);
  void ShowAux2Menu(int x, int y);
  void ShowAux3Menu(int x, int y);
  void ShowAux4Menu(int x, int y);
  // List menu items: the hint holds "list,section".
  void ViewMenuItemClick(const QString& hint);
  void FindMenuItemClick(const QString& hint);
  void PrintMenuItemClick(const QString& hint);

  // ---- virtual operations, in slot order
  virtual void BOKClick();
  virtual void BCANCELClick();
  virtual void PRESS_F1Click();
  virtual void PRESS_F2Click();
  virtual void PRESS_F3Click();
  virtual void PRESS_F4Click();
  virtual void PRESS_F6Click();
  virtual void PRESS_F8Click();
  virtual void PRESS_F12Click();
  // Key handler of the window (it sees keys before its controls); returns
  // true when the key was consumed.
  virtual bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  virtual void PRESS_F5Click() {}
  virtual void PRESS_F7Click() {}
  virtual void PRESS_F9Click();
  virtual void PRESS_F10Click() {}
  virtual void PRESS_F11Click();

  virtual bool StartNew(bool keepValues);
  virtual bool ConfirmNew();
  virtual bool CancelNew();
  virtual bool StartVar();
  virtual bool ConfirmVar();
  virtual bool CancelVar();
  virtual bool StartDel();
  virtual bool ConfirmDel();
  virtual bool CancelDel();
  virtual bool ValidateInput();
  virtual bool CanLeave();
  virtual bool UndoChanges();
  virtual bool LinkRecord();
  virtual bool ViewList();
  virtual bool PrintRecord();
  virtual bool FindRecord();
  virtual bool QueryRecord() { return true; }
  virtual bool RangeQuery() { return true; }
  bool ShowMoved(int step, bool moved);
  virtual bool ShowFirst();
  virtual bool ShowPrior();
  virtual bool ShowNext();
  virtual bool ShowLast();
  virtual bool RefreshRecord();
  virtual bool ShowRecordInfo() { return true; }
  virtual bool ShowGuide();
  virtual bool ExtraCommand1() { return true; }
  virtual bool ExtraCommand2() { return true; }
  virtual bool ExtraCommand3() { return true; }
  virtual bool ExtraCommand4() { return true; }
  virtual bool ExtraCommand5() { return true; }
  virtual bool ExtraCommand6() { return true; }
  virtual bool TransInit();
  virtual bool TransCommit();
  virtual bool TransAbort();
  // What the database answered when a step of the record cycle failed (the
  // transaction could not begin or commit, the tables could not open); the
  // cycle shows it when another workstation held the company (a typed
  // record stays, saving again works).
  FailureText StorageFailure;
  virtual bool FormValid();
  virtual bool DeleteRecord() { return true; }
  virtual bool WriteRecord() { return true; }
  virtual bool TableInsert();
  virtual bool TableEdit();
  virtual bool TablePost();
  virtual bool TableCancel();
  virtual bool TableOpen();
  virtual bool TableClose();
  virtual bool TableFirst();
  virtual bool TablePrior();
  virtual bool TableNext();
  virtual bool TableLast();
  virtual bool TableRefresh();
  virtual void AfterNewPosted() {}
  virtual void AfterVarPosted() {}
  virtual void AfterDeleted() {}
  virtual void SetNormalState();
  virtual void InitForm();
  virtual void InitDisplay();
  virtual void FocusFirstField();
  virtual bool LockRecord(TRecordLock mode) { return true; }
  virtual bool CanNew() { return true; }
  virtual bool CanModify() { return true; }
  virtual bool CanDelete() { return true; }
  // Why Del deletes nothing in a window another window opened to show one
  // of its records: the record is deleted where it lives.
  virtual QString NotDeletedWhileConsulted();
  virtual void ArrangeLayout() {}
  virtual void KeyPanelChanged() {}
  virtual int GotoSelectedKey() { return 0; }
  virtual void WindowShown() {}
  virtual bool ReadRecord() { return true; }
  // The parts of the record the table stands on that live in other tables
  // (a document's rows), read whole before any of the record is shown; false
  // when one could not be read, and the screen keeps what it showed.
  virtual bool StageRecord() { return true; }
  // Set by ReadRecord when the record could not be read whole and nothing
  // of it was shown.
  bool RecordUnread = false;
  // After a move whose record could not be read whole: the table goes back
  // to the record on screen (step as TableStep numbers it).
  virtual void ReturnToShownRecord(int step) {}
  virtual bool OpenDockedList(const QString& listName, const QString& section) { return true; }
  virtual void CloseDockedList() {}

  // Form events.
  virtual void FormCreate();
  virtual void FormShow();
  virtual bool FormCloseQuery();
  virtual void FormClose();

  // The manual of the window (<manuals folder>/<ClassPrint>.pdf).
  QString GuideFile() const;
  // Opens a document with the desktop; replaced by tests.
  static std::function<void(const QString& path)> OpenDocument;

 protected:
  // Fires a veto event with the listener code; true when vetoed.
  bool Vetoed(const TConvalidEvent& event, TFrameworkEvent code);
  // Writes the record being inserted or modified: the single save of
  // ConfirmNew and ConfirmVar (see window_cycle.cpp).
  bool SaveRecord(bool inserting);
  // The error box; while one of the window's transactions is open it is
  // shown once the outermost has ended, so no box holds the database's
  // write lock while the operator reads it. The same holds for the other
  // notices below.
  void ShowWindowError(const QString& text);
  void ShowWindowError(const FailureText& failure);
  void ShowWindowError(const Outcome& failure) { ShowWindowError(failure.Reason()); }
  void ReportBadField(const QString& name);
  void FireNotify(const TNotifyEvent& event, TFrameworkEvent code);
  void SendControlEvent(TRuzevControlEvent event);
  void SetStatus(TStatusForm status);
  // Runs FormCreate once (after the derived constructors built the controls).
  void EnsureCreated();
  void SetLastDone(bool* own, bool* shared, bool value);
  bool EnableF11OutsideEdit() const;

  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  friend class WindowTransaction;
  void HoldNotice(std::function<void()> notice);
  void ShowHeldNotices();
  int openTransactions_ = 0;
  std::vector<std::function<void()>> heldNotices_;

  void BuildForm();
  void PostKeyTo(QWidget* target, int key);
  void PostKeyToCurrentControl(int key);
  TStatusForm statusBeforeList_ = sfNORMAL;
  QWidget* layoutArea_ = nullptr;
  QHash<RuzevControl*, TDataSet*> controlDataSets_;
  bool created_ = false;
  QEventLoop* modalLoop_ = nullptr;
  int modalResult_ = mrNone;
};

// One transaction of a window's record cycle, held by a scope: TransInit
// when it begins, TransAbort when it ends without a successful Commit
// (TableCancel first, once a table step was started). The window's notices
// wait for the end of the outermost one.
class WindowTransaction {
 public:
  explicit WindowTransaction(TBaseform& form);
  ~WindowTransaction();
  WindowTransaction(const WindowTransaction&) = delete;
  WindowTransaction& operator=(const WindowTransaction&) = delete;

  bool Began() const { return began_; }
  // From here on a rollback cancels the table step too.
  void CancelTableOnRollback() { cancelTable_ = true; }
  // TransCommit; false when refused (the scope then rolls back).
  bool Commit();

 private:
  TBaseform& form_;
  bool began_ = false;
  bool committed_ = false;
  bool cancelTable_ = false;
};

// What a step of the record cycle that failed tells: that another
// workstation held the company, when it did (saving or trying again
// works), not that the server failed.
FailureText BusyOr(const FailureText& failure, const QString& text);

// Raises the controller's Silent flag for a scope.
class SilentScope {
 public:
  explicit SilentScope(TRuzevConf* conf) : conf_(conf), saved_(conf->Silent) { conf_->Silent = true; }
  ~SilentScope() { conf_->Silent = saved_; }
  SilentScope(const SilentScope&) = delete;
  SilentScope& operator=(const SilentScope&) = delete;

 private:
  TRuzevConf* conf_;
  bool saved_;
};

}  // namespace crv
