#pragma once
#include <functional>
#include <memory>

#include "books/f24_form.h"
#include "common/outcome.h"
#include "data/mem_dataset.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/journal_filter.h"
#include "entry/engine/journal_side_lines.h"
#include "entry/windows/side_dialog_host.h"
#include "entry/windows/document_window.h"

class QAction;
class QFrame;
class QLabel;
class QPushButton;

namespace crv {

class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TWinAUTOMOV;
class TWinQueryMovcon;

// The tax package's F24 forms as the journal reaches them, installed by
// the program at start-up; without it no form is marked.
struct JournalF24Form {
  QString IDKEY, FILENAME;
  int NRREC = 0;
  bool OKCONT = false, NOPAG = false, sent = false;
};
struct JournalF24Link {
  // Marks (posted) or unmarks the form idKey as posted on date; a failure
  // carries its reason.
  std::function<Outcome(const QString& idKey, bool posted, const QDate& date)> MarkPosted;
  // Opens the package for the current company: the package's company
  // code, or the refusal. ClosePackage follows in every case.
  std::function<Outcome(QString* fiscalCompany)> OpenPackage;
  std::function<void()> ClosePackage;
  // The company's forms listed under caption; false when none was chosen.
  std::function<bool(const QString& fiscalCompany, const QString& caption, JournalF24Form* chosen)> ChooseForm;
  // Reads the chosen form with its posting accounts.
  std::function<bool(const QString& fiscalCompany, const JournalF24Form& form, TRecF24* read)> ReadForm;
  // Shows a form in the tax forms.
  std::function<void(const QString& year, const QString& idKey)> ShowForm;
};
JournalF24Link& JournalF24();

// The guided payroll posting (procedure 307) as the journal opens it on a
// payroll card: mode 2 modify, 3 show, run and close, 6 consult. The
// result is the entry number it leaves (0: none). Installed by the
// subsystem that provides the procedure; empty while it is not there.
using PayrollWizardRun = std::function<qint64(int mode, qint64 card)>;
PayrollWizardRun& JournalPayrollWizard();

// An operation type of the shared tables: the switches the journal reads.
struct JournalOperationType {
  bool found = false;
  QString COD, DES, AUTO;
  int TIPOPAG = 0;
  bool OKMODIFY = true, OKCOMPTER = false, OKRATEI = false, OKPAGAME = false, OKNEWPART = false,
       OKINSOLUTO = false;
};
JournalOperationType ReadOperationType(const QString& code);

// "Prima nota": the general journal entries of the company, one GIOCON
// header and its MOVCON lines with the side records an operation type
// calls for. The rules and the writing live in entry/engine; the window
// collects the operator's lines and saves the entry in its transaction,
// marking it at Varia and Elimina as every document window does.
class TWinDocGio : public TWinDocument {
  Q_OBJECT
 public:
  explicit TWinDocGio(QWidget* parent = nullptr);
  ~TWinDocGio() override;

  bool CanModify() override;
  bool CanDelete() override;
  bool ConfirmNew() override;
  bool ConfirmVar() override;
  bool DeleteRecord() override;
  bool FormValid() override;
  // The journal filter (Alt+F5): asks its values and browses the entries
  // that match; while it is active the command (or Esc) ends it.
  bool ExtraCommand1() override;
  void FormShow() override;
  // F11 "Mastrini": the account ledgers.
  void PRESS_F11Click() override;
  void ConfigChangeStatus(TRuzevConf* sender, TStatusForm oldStatus, TStatusForm newStatus) override;
  // The F24 form is marked only once the entry's transaction committed.
  void AfterNewPosted() override;
  void AfterVarPosted() override;
  void AfterDeleted() override;

  TMEditDate* DATREG;
  TMEditStr *IDDOC, *TIPOOPE, *DESMOV, *CODCENTRO, *UNIPRO, *CODCAU, *INFODES;
  TMComboBox *OKINI, *OKPROVV;
  TMEditNum *TOTDARE, *TOTAVERE, *SALDO, *INFOFISC, *INFOCORR;
  TMemDataSet MOVCON_MEM;
  TMDBGrid* ListaMovcon;
  QPushButton *BDETTAGLI, *BF24, *BINSF24, *BPAGHE;
  JournalLinkFlags Flags, OldFlags;
  TSideDialogHost SideDialogs{Config};
  // The lines of a causal as the causal-amounts dialog gives them (false
  // when not confirmed); a test may answer it instead.
  std::function<bool(const QString& causal, TEntryLines& lines)> CausalLines;
  // The filter's values as the query dialog gives them, with the account's
  // and the centre's descriptions (false when not confirmed); a test may
  // answer it instead.
  std::function<bool(JournalFilter& filter, QString* accountDes, QString* centreDes)> AskFilter;
  // Shown instead of the toolbar's place while the filter is active.
  QFrame* PANEL_FILTER;
  QLabel* FILTER_INFO;

  JournalEntry CurrentEntry();
  SideDialogDocument SideDocument();
  static SideDialogFlags LinkedSlots(const JournalLinkFlags& flags);
  bool OpenSideDialog(SideDialogSlot slot) { return SideDialogs.Open(slot); }
  // The lines a confirmed side dialog stands for, in place of the grid's.
  void LinesFromSideDialog(SideDialogSlot slot);
  void ApplyBuiltLines(const BuiltJournalLines& built);
  // "Dettagli": each linked dialog in turn; the result of the last one.
  bool OpenDetails();
  void UpdateEntryTotals();
  // "Lista F24" and "Registraz. pag.ti F24".
  void ListF24Forms();
  void PostF24Payment();
  // "Rilevazione paghe": a new payroll posted through the guided procedure.
  void NewPayroll();

 private:
  void OperationTypeChanged();
  void CausalChanged();
  void UnitChanged(const QString& oldValue, const QString& newValue);
  void ApplyLines(const TEntryLines& lines);
  void HandOverHeader(SideDialogSlot slot, TSideDialog& dialog);
  bool SideDialogFits(SideDialogSlot slot, TSideDialog& dialog, const SideDialogDocument& header);
  // The journal lines of the record the master stands on, read into the
  // staged set before any of the record is shown; ReadRows shows them.
  bool StageRecord() override;
  bool ReadRows();
  TMemDataSet stagedEntry_;
  qint64 stagedIddoc_ = -1;  // the document of the staged lines (-1: none)
  bool SideDialogsConfirmed();
  // A change keeps the instalments of its open item already settled; the
  // refusal is shown.
  bool SettledItemKept(CompanyContext& company);
  bool ConfirmWith(const std::function<bool()>& confirm);
  void LineFieldChanged(TField* field);
  bool rebuilding_ = false;
  FailureText saveFailure_;  // of its kind: a busy company is told as the save answers it
  Notices saveMessages_;  // the side records' notices, shown after the commit
  // Carried to the next entry after one was added.
  QDate lastDate_;
  QString lastCausal_;
  bool followsAdded_ = false;
  // The entry being added came from a posted F24 form: no next one follows.
  bool fromF24_ = false;
  // A payroll entry changed by hand keeps its operation type.
  bool payrollTypeLocked_ = false;
  QAction* payrollAction_ = nullptr;
  // The F24 form the entry pays, as read and as it is now, and the marks
  // its save or deletion leaves to write after the commit.
  QString idKeyF24_, oldIdKeyF24_;
  struct F24Mark {
    QString key;
    bool posted = false;
    QDate date;
  };
  std::vector<F24Mark> pendingF24_;
  void WritePendingF24Marks();
  void AfterCommit();
  void SetHeaderEditable(bool editable);
  void ApplyKeptParameters();
  int OKWIZAR_ = 0, CODWIZAR_ = 0;
  qint64 IDWIZAR_ = 0;
  // A window of its own while it shows: made on first use, no parent.
  std::unique_ptr<TWinAUTOMOV> causalDialog_;
  std::unique_ptr<TWinQueryMovcon> queryDialog_;
  void EndFilter();
};

inline constexpr int kGeneralJournalProcedure = 306;

}  // namespace crv
