#pragma once
#include <QString>
#include <array>
#include <functional>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "vat/engine/annual_lists.h"

class QPushButton;
class QTabWidget;

namespace crv {

class TMComboBox;
class TMDBGrid;
class TMEditStr;

// " Allegati clienti e fornitori": the annual lists of customers and
// suppliers of a fiscal year with the ones excluded from them, their
// checks, print and export, and their save for the tax-return package.
// The lists and their save are the engine's (annual_lists.h).
class TWinDlgALLCliFor : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgALLCliFor(QWidget* parent = nullptr);

  // Installed at start-up by the shell; the buttons that need one stay
  // disabled without it.
  // Opens the customer (271) or supplier (272) register on a code in modify
  // mode; true when the operator confirmed a change.
  static std::function<bool(int procedure, const QString& code)> OpenRegister;
  // Opens a list window (file, section) with an extra condition and title.
  static std::function<void(const QString& list, const QString& condition, const QString& title)> OpenDocumentList;
  // Starts a module of the tax-return package for a year.
  static std::function<bool(const QString& year, const QString& module)> FiscalLink;
  // The program year, whose presentation year is chosen first.
  static QString ProgramYear;

  void Execute();
  void LoadLists();
  void ResetLists();
  void ApplyOrder();

  void BLOADClick();
  void BPRINTClick();
  void BEXPORTClick();
  void BSAVECLIFORClick();
  void BAUTOESCClick();
  void BFINDFIELDClick();
  void BVARDITTAClick();
  void BOPENFATTClick();
  void BFISC_CLIFORClick();

  TMComboBox *SELANNO, *ORDINA;
  TMEditStr* ANNO;
  QTabWidget* PageControl;
  // Customers, suppliers, excluded customers, excluded suppliers.
  std::array<TMemDataSet, 4> Lists;
  std::array<TMDBGrid*, 4> Grids{};
  QPushButton *BLOAD, *BPRINT, *BEXPORT, *BSAVECLIFOR, *BOPENFATT, *BAUTOESC, *BVARDITTA, *BFINDFIELD,
      *BFISC_CLIFOR;
  bool ListsLoaded = false;
  AnnualLists Loaded;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int OpenPage() const;
  bool CustomerPage() const { return OpenPage() % 2 == 0; }
  void SetActionsEnabled(bool enabled);
  void FocusGrid();
  void OnYearChosen();
};

}  // namespace crv
