#pragma once
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <array>

#include "framework/window_base.h"
#include "shell/mainform/procedure_registry.h"
#include "shell/mainform/user_menu.h"

class QCalendarWidget;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QCheckBox;
class QAction;

namespace crv {

class TBaseform;
class TDataSet;
struct MainMenuLine;

// The program's home: main menu, the toolbar that drives the window in
// front, the dashboard shown while no window is in front, the title line
// and the company status bar. Windows of every subsystem are hosted in
// PANEL_VIEW; menus, buttons and keys run procedure numbers through
// RunProcedure. Created after the log-in with the run values set and the
// data module's connections open.
class TMainForm : public QMainWindow, public ProcedureHost {
  Q_OBJECT
 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // ---- title, status word and history year
  QFrame* PANEL_TITLE;
  QLabel* Titolo_testo;
  QFrame* PANEL_STATUS;
  QLabel* Status_testo;
  QFrame* PANEL_STORICO;
  QLabel* LAB_STORICO;
  // ---- window toolbar
  QFrame *PANEL_MENU, *PANEL_CURSOR, *PANEL_EDIT, *PANEL_MODE, *PANEL_OK, *PANEL_AUX;
  QPushButton *BFIND, *BFINDMNU, *BFIRST, *BPRIOR, *BNEXT, *BLAST, *BREFRESH, *BINFO;
  QPushButton *BNEW, *BNEWMNU, *BVAR, *BDEL, *BUNDO;
  QPushButton *BFORM, *BVIEW, *BVIEWMNU, *BPRINT, *BPRINTMNU;
  QPushButton *BOK, *BCANCEL;
  QPushButton *BAUX1, *BAUX2, *BAUX3, *BAUX4, *BAUX5, *BAUX6, *BAUX7;
  QPushButton *BAUX2MNU, *BAUX3MNU, *BAUX4MNU;
  // ---- view area
  QFrame* PANEL_FORM;
  QFrame* PANEL_VIEW;
  QFrame* PANEL_CRUSCOTTO;
  // ---- company status bar
  QFrame* PANEL_STATUSDITTA;
  QLabel *PANEL_DITTA, *PANEL_ANNO, *PANEL_USER, *PANEL_DATA, *PANEL_COD, *PANEL_WEB;
  // ---- dashboard
  QLabel *LAB_VERS, *LAB_PACCHETTO;
  QPushButton* BCLOSEMAIN;
  QTabWidget* AdvToolBarMenu;
  QWidget *ToolBar_Ditta, *ToolBar_Fiscali;
  QPushButton *PRESS_ANA, *PRESS_ANAELE, *BSELDITTACOD, *PRESS_SELDITTA;
  std::array<QPushButton*, 13> PRESS_F{};  // PRESS_F1..PRESS_F12 at 1..12
  QPushButton *BCOPIA, *BRECUPERA;
  QPushButton *BFISC_RED, *BFISC_BIL, *BFISC_ANN, *BFISC_770, *BFISC_ICI, *BFISC_F24, *BFISC_STA,
      *BFISC_AGR, *BFISC_SET, *BDOC_FISC;
  QPushButton *BLASTDITTE, *BPIANOCONTI, *BQUERYSTUDIO, *BPRINTREGIVA;
  QLabel* AGENDA_TITOLO;
  QTreeWidget* ListaAppuntamenti;
  QPushButton *BOPENAGENDA, *BNEWAGENDA, *BPRINTAGENDA;
  QCalendarWidget* CalendarioAppuntamenti;
  QTreeWidget* ListaUltimeDitte;
  // ---- VAT status panel
  QPushButton *IVA_BPERIODO, *IVA_BLASTCONS, *IVA_BRESET, *IVA_BCONSOLIDA, *IVA_BVISF24, *IVA_BNEXT,
      *IVA_BPRIOR;
  std::array<QFrame*, 3> IVA_P{};      // IVA_PACQ, IVA_PVEN, IVA_PCOR
  std::array<QLabel*, 3> IVA_PTEXT{};  // the register panel's text
  std::array<QCheckBox*, 3> IVA_TEST{};
  std::array<QFrame*, 3> IVA_IS{};
  QLabel *IVA_PSEGNO, *IVA_PTOTALE, *IVA_PSTATUS, *IVA_LABNOTE;
  QCheckBox* IVA_TESTF24;
  // ---- menus
  QMenu *mnuFile, *mnuArchivi, *mnuContabi, *mnuMAGAZZINO, *mnuParcelle, *mnuIva, *mnuGesCesp,
      *mnuQUERY, *mnuStampe, *mnuUtility, *mnuTRASF, *mnuManuale, *mnuUPDATE, *mnuHelp;
  // A menu item by its name (mnuGruppi, mnuMOVCON ...); nullptr when none.
  QAction* MenuItem(const QString& name) const;

  // ---- procedure dispatch (ProcedureHost)
  void RunProcedure(int n) override;
  void RunConsultation(const QString& code, int tag) override;
  void OpenProcedureFor(int n, int mode, TDataSet* callerTable) override;
  // OpenProcedureFor with handOver run on the opened window before the
  // mode's command.
  void OpenProcedureHandingOver(int n, int mode, TDataSet* callerTable,
                                const std::function<void(TBaseform&)>& handOver);
  QWidget* HostWidget() override { return this; }
  // Whether procedure n can run here now (its window or dialog exists).
  static bool ProcedureAvailable(int n);

  // ---- window hosting
  bool OpenWindow(int n, const ProcedureWindowFactory& factory, bool inFront);
  void RunWindowCommand(int code);
  void WindowClosed(TBaseform* window);
  void ShowCurrentWindow();
  void UpdateToolbar(TBaseform* window);
  // True after showing "Occorre prima completare l'operazione in corso
  // nella finestra corrente ..." when the window in front is editing.
  bool RequireNoEdit();
  // Asks the window in front to close; false after "Occorre chiudere prima
  // la finestra corrente" when it stays.
  bool CloseCurrentWindowFirst();
  // Closes every hosted window, kept ones included; false when one stays.
  bool CloseAllWindows();
  TBaseform* CurrentWindow() const { return current_; }
  TBaseform* SecondaryWindow() const { return secondary_; }
  QList<TBaseform*> OpenWindows() const;

  // ---- title, panels, lists
  void SetTitleText(const QString& text);
  void SetStatusText(const QString& text);
  // A notice of the program's own in the status bar (the update check's).
  void ShowStatusBarNotice(const QString& text);
  QString TitleText() const;
  void RefreshStatusPanels();
  void RefreshLists();
  void RefreshAgenda();
  void RefreshVatPanel();
  void SetListsNeedRefresh() { listsNeedRefresh_ = true; }
  void ShowCompanyMenus(bool on);
  void ApplyCompanyMenus();
  // The books' menus and buttons hidden or off, as for a company that
  // cannot keep books.
  void HideBooks();
  bool CheckCompanyReady();
  // Enables each menu item by its rules and by whether its work exists.
  void RefreshMenuAvailability();

  // ---- VAT panel period (year empty: the current period)
  QString VatYear() const { return vatYear_; }
  int VatPeriod() const { return vatPeriod_; }
  void SetVatPeriod(const QString& year, int period);
  void VatNext();
  void VatPrior();

  // ---- commands of the menus and the dashboard
  void LoadUserMenu();
  const UserMenu& UserMenuData() const { return userMenu_; }
  bool UserMenuLoaded() const { return userMenuLoaded_; }
  void UserMenuClick(int tag);
  void ManualClick(const QString& fileName);
  // <program folder>/MANUALE/<file name>, as found on disk.
  static QString ManualPath(const QString& fileName);
  void MaintenanceClick(const QString& item);
  void ChangeFiscalYearClick();
  void SummaryRegisterClick();
  void FeeBillingClick(int procedure);
  void CloseAllThenRun(int procedure);
  void ListsClick();
  // The list file of "Liste": VIEWCON2 for the simplified accounting types,
  // else VIEWCON.
  static QString ListsFileName();
  void RegistryClick();
  void FiscalButtonClick(const QString& module);
  void PrintedReturnsClick();
  void ExportCompanyClick();
  void ImportCompanyClick();
  void RegistryReimportClick();
  void TeamSystemImportClick();
  void ShowCalculator();
  // Company change: the given company, or the operator's choice in the
  // docked company list when code is empty.
  void ChangeCompany(const QString& code);
  // The posting tables are closed before the company database changes.
  void ClosePostingTables();
  void CompanyChoiceClick() { ChangeCompany(QString()); }
  void CompanyByCode();
  void RecentCompanyChosen(const QString& code) { ChangeCompany(code); }
  void ChooseHistoryYear();
  void HistoryChoiceClick() { RunProcedure(668); }
  void LeaveHistoryClick();
  void NewAppointmentClick();
  void AppointmentDoubleClick();

  // The first show: schema update hooks, global updates, the company.
  void FirstShow();
  // What the window shows until the first show has opened the company: the
  // operator's, none of a company's menus, and the company being opened.
  void ShowOpeningCompany();
  bool Shown() const { return shown_; }
  // The main window's key preview; true when the key was consumed.
  bool MainKeyDown(int key, Qt::KeyboardModifiers mods);

  // Recent companies shown at most.
  static constexpr int kRecentCompanyRows = 15;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void InitMainForm();
  void BuildTitle(QWidget* parent);
  void BuildToolbar(QWidget* parent);
  void BuildStatusBar(QWidget* parent);
  void BuildMenus();
  void BuildDashboard();
  void BuildVatPanel(QWidget* parent);
  // An entry of the menu table: its action, what it runs, its rules.
  QAction* AddMenuEntry(QMenu* menu, const MainMenuLine& line);
  void SetItemRule(const QString& name, bool enabled);
  void SetItemVisible(const QString& name, bool visible);
  bool CommandAvailable(const QString& name) const;
  // A dashboard button enabled by the company rules and by whether its work
  // exists (buttons without a registered check follow the rules only).
  void SetButtonRule(QPushButton* button, bool enabled);
  void AddButtonCheck(QPushButton* button, std::function<bool()> available);
  QList<QPushButton*> CompanyButtons() const;
  void ApplyTitleColour();
  void PopupMenuOf(QMenu* (TBaseform::*menu), QPushButton* partner);
  void ToolbarButtonClick(QPushButton* button, int code);
  void RunQuickButton(QPushButton* button, const std::function<void()>& action);
  void WireWindow(TBaseform* window);
  // The window of a procedure, built; nullptr with the reason in failure
  // when it could not be built or could not read what it needs.
  TBaseform* BuildWindow(const ProcedureWindowFactory& factory, FailureText* failure);
  // A window that failed its opening goes, and nothing of it stays on screen.
  void DropFailedWindow(TBaseform* window);
  void SetPagerEnabled(bool on);
  bool CloseHostedWindow(TBaseform* window);
  void RunCompanyRegistry();
  void AfterHistoryChange();
  // After a company choice the main window takes the keyboard back (no
  // window manager gives it back when the choice's dialog closes) and
  // gives it to the window in front, else to the dashboard.
  void TakeKeyboardBack();
  void RunVatSettlement();

  QPointer<TBaseform> current_;
  QPointer<TBaseform> secondary_;
  QList<QPointer<TBaseform>> openWindows_;
  QHash<TBaseform*, QPointer<QWidget>> lastFocus_;
  QHash<QString, QAction*> items_;
  QHash<QPushButton*, std::function<bool()>> buttonProcedures_;
  bool shown_ = false;
  bool firstShowQueued_ = false;
  bool listsNeedRefresh_ = true;
  bool windowInFront_ = false;
  bool openingForAnother_ = false;
  bool closing_ = false;
  bool userMenuLoaded_ = false;
  UserMenu userMenu_;
  QString vatYear_;
  int vatPeriod_ = 0;
};

}  // namespace crv
