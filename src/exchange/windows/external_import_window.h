#pragma once
#include <QString>

#include <functional>
#include <map>
#include <memory>

#include "data/mem_dataset.h"
#include "exchange/engine/external_entries_import.h"
#include "framework/window_dialog.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace crv {

class CompanyContext;
class TMDBGrid;
class TMEditStr;
class TMMemo;

// " Importazione dati esterni in contabilità ..": the VAT documents of
// another package's record file, listed and checked against the open
// company with the mapping of its parameters page (kept in IMPEXT.TXT of
// the company folder, saved at every change), then posted all at once.
class TWinDlgImpTeam : public TWinDialog {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 311;
  explicit TWinDlgImpTeam(QWidget* parent = nullptr);
  ~TWinDlgImpTeam() override;

  // Prepares the window on the open company and shows it modally.
  void Execute();
  // Everything Execute does before showing; false, with the reason shown,
  // when the accounting parameters cannot be read.
  bool Prepare();
  void LoadSettings();
  void SaveSettings();
  ImportSettings Settings() const;

  void BLOADClick();
  void LoadSourceFile(const QString& path);
  void ResetList();
  void BPRINTClick();
  void BEXPORTClick();
  void BIMPORTClick();

  // The open dialog (filter "File da importare|*.TXT") starting in a
  // folder; empty when cancelled. Replaceable by tests.
  std::function<QString(const QString& folder)> ChooseSourceFile;

  QTabWidget* PageControl;
  QLabel* LAB_PATHORIG;
  TMDBGrid* ListaDettagli;
  TMemDataSet Dettagli;
  TMMemo* ERRORI;
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BIMPORT;
  // The 33 parameter fields by key.
  std::map<QString, TMEditStr*> Parameters;

 private:
  void BuildParametersPage(QWidget* page);
  void ShowButtons();

  std::unique_ptr<CompanyContext> company_;
  ExternalEntryFile file_;
  ExternalLoad load_;
  QString settingsPath_;
  bool loaded_ = false;
  bool loadingSettings_ = false;
};

}  // namespace crv
