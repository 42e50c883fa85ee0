#pragma once
#include <QString>

#include <functional>
#include <memory>

#include "data/ado_query.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/working_files.h"
#include "framework/window_dialog.h"

class QLabel;
class QLineEdit;
class QTabBar;

namespace crv {

class CompanyContext;
class TDBGrid;

// "Importazione dati contabilità": a received transfer chosen with F11,
// checked whole before anything is shown, listed by kind of content, and
// imported on confirmation (questions first, then one transaction).
// Opened with the transfer kind as its opening parameter.
class TWinImpMovcon : public TWinNormal {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 702;
  explicit TWinImpMovcon(QWidget* parent = nullptr);
  ~TWinImpMovcon() override;

  void InitDisplay() override;
  void PRESS_F11Click() override;
  // "Pag. attesa": the payments received for documents that never
  // arrived, which the operator may clear (TWinPagAttesa).
  void PRESS_F10Click() override;
  // "Variati": the documents changed here and at the sender between two
  // packages, whose received versions wait for a choice (TWinVariati).
  void PRESS_F7Click() override;
  bool ConfirmNew() override;
  void TabControlChange();
  // Opens the received package at path (F11 after the source dialog).
  bool OpenPackage(const QString& archive);

  int Kind = 1;
  bool FileChosen = false;
  QString FileName;  // the transfer database's name (received_packages.h)
  QString Note;

  // The operator's side, replaceable by tests: the package chosen (empty:
  // none), the sender's note shown, the register window opened for the
  // import's questions.
  std::function<QString()> ChoosePackage;
  std::function<void(const QString& note)> ShowNote;
  std::function<void(int procedure, int mode)> OpenRegisterWindow;

  QLabel *LAB_IMPFILE, *LAB_DATIMP;
  QLineEdit *DATAORA, *MOV_DAL, *MOV_AL, *MONETABASE, *NOMEPROC, *VERSIONE, *SEDE;
  QTabBar* TabControl;
  TDBGrid* ListaQuery;
  TMAdoQuery Query;

  // The tab's query and column list (the register type bound).
  struct TabList {
    const char* caption;
    const char* sql;
    const char* registerType;  // bound, or nullptr
    const char* columns;
  };
  static const TabList kTabs[14];

 private:
  void CloseTransfer();
  // The current company's site at this installation.
  QString OwnSite() const;
  QString operatorFolder_;
  QString database_;
  std::unique_ptr<ExchangeRun> run_;  // holds the unpacked copy while it is open
  std::unique_ptr<CompanyContext> company_;  // the import's, as long as it lives
  std::unique_ptr<TransferImport> import_;
};

// Applies a column list ("Title,type,width,align;...") to the fields of a
// dataset in order: the title as written, width + 1 unless "00", "#"
// shown with thousands.
void ApplyColumnSpec(TDataSet& data, const QString& spec);

}  // namespace crv
