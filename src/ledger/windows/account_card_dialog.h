#pragma once
#include <QDate>
#include <functional>

#include "data/mem_dataset.h"
#include "data/paged_dataset.h"
#include "framework/db_grid.h"
#include "framework/window_dialog.h"
#include "ledger/engine/account_card.h"
#include "ledger/windows/inquiry_support.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace crv {

class TDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TScheduling;

// "Analisi movimenti per sottoconto": the journal lines of one account with
// their running balance, ticks, counterparts, sign checks and the way back
// to each document. The list and sums come from the account card engine.
class TWinDlgSpunta : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgSpunta(QWidget* parent = nullptr);
  ~TWinDlgSpunta() override;

  // Runs the analysis modally on the account (empty: the remembered one).
  // Does nothing while another analysis is open.
  void ShowAccountMovements(const QString& account);
  // The steps of ShowAccountMovements before and after the modal run
  // (tests drive the dialog between them). Begin is false when another
  // analysis is open.
  bool BeginAnalysis(const QString& account);
  void EndAnalysis(bool confirmed);

  void LoadMovements();
  void ClearAnalysis();
  void ShowEntryDetails();
  void ToggleTick();
  void ModifyDocument();
  void GoToSign(int step);  // 0 first, 1 previous, 2 next, 3 last
  void StepAccount(bool forward);
  void PrintList();
  void ExportList();
  void ShowF24();
  QString PrintTitle() const;
  static bool AnalysisOpen();

  // Set by the caller before the run: the first "to" date, and the way to
  // open a document's procedure in modify mode (present only from the main
  // window; it shows "Varia docum.to").
  QDate PresetFrom, PresetTo;
  std::function<void(int procedure, qint64 iddoc)> OpenDocument;
  // The document picked with OK (0 none); remembered for the next opening.
  qint64 ChosenDocument = 0;
  // Replaceable for tests.
  InquiryInputBox InputBox;
  std::function<QString(const QString& proposed, int* filterIndex)> ChooseFile;
  // The F24 viewers: the tax forms' quadro viewer (false when it is not
  // there), else the plain F24 viewer; either may be empty.
  static std::function<bool(const QString& year, const QString& key)> ShowLinkedQuadro;
  static std::function<void(const QString& year, const QString& key)> ShowPlainF24;

  TMEditStr *CONTO, *CONTOPAG_DES, *IND, *CAP, *CITTA, *PROV, *CODCENTRO, *UNIPRO;
  TMEditDate *SELDAT1, *SELDAT2;
  QCheckBox *OKSTORICO, *OKRIC_SI, *OKRIC_NO, *OKCONTRO, *OKVERSEGNO, *OKINFODOC;
  QRadioButton *OKNEG, *OKPOS, *OKZERO;
  QLabel* LAB_CERCA;
  QPushButton *BLOAD, *BOKSPUNTA, *BFINDFIELD, *BPRINT, *BEXPORT, *BCONTOPREV, *BCONTONEXT, *BVAR, *BFISC_F24;
  QPushButton *BFIRST, *BPRIOR, *BNEXT, *BLAST;
  TPagedDataSet SaldoProg;
  TMemDataSet MOVCON_MEM, RIGIVA_MEM;
  TDBGrid *ListaSpunta, *ListaMovcon, *ListaRigiva;
  QWidget *PANEL_INFODOC, *PANEL_TOTIVA;
  QLabel *LAB_DOCIVA, *LAB_TOTIVA;
  TScheduling* Calendar;
  bool Loaded = false;
  const AccountCard& Card() const { return card_; }

 protected:
  bool ConfirmNew() override;
  void FormShow() override;
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift) override;

 private:
  void BuildLists();
  AccountCardFilter Filter() const;
  void FillList();
  void Reload();  // reload and come back to the same document
  void GoToDocument(qint64 iddoc);
  void GoToRow(int progriga);
  void AfterScroll();
  void SignChosen();
  BalanceSign ChosenSign() const;
  void ShowAddress();
  void CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const;

  AccountCard card_;
  bool loading_ = false;
  bool running_ = false;
};

}  // namespace crv
