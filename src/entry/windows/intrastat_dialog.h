#pragma once
#include <QDate>

#include "common/currency.h"
#include "data/mem_dataset.h"
#include "entry/windows/side_dialog.h"
#include "framework/row_grid_dialog.h"

class QPushButton;
class QTabWidget;

namespace crv {

class TMCheckBox;
class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Operazioni intracomunitarie": the Intrastat data of a purchase (kind
// "1") or a sale (kind "2") with an EU counterpart: a goods or services
// header and the lines with their amounts and nomenclature, written as the
// document's INTRAACQ or INTRAVEN rows. A new document is proposed the
// values remembered from the last one.
class TWinDlgIntra : public TRowGridDialog, public TSideDialog {
  Q_OBJECT
 public:
  explicit TWinDlgIntra(const QString& kind, QWidget* parent = nullptr);

  QString Kind;
  QString CounterpartCode;
  QDate DocRegistrationDate;
  Currency DocTaxableTotal;

  void SetOperationKind();
  bool Execute(bool editing, int callerState);
  void ClearDocument();
  void InitDefaults();
  void SetServiceMode(bool services);
  void LoadLastValues();
  void ShowTotals();

  Outcome LoadForDocument(qint64 iddoc) override;
  void ClearDialog() override { ClearDocument(); }
  void SetDocument(const SideDialogDocument& document) override;
  bool ExecuteDialog(bool editing, int callerState) override { return Execute(editing, callerState); }
  void HandTo(VatDocumentSides& sides) override;
  // Stale when the counterpart or registration date changed, or, for
  // services, the invoice number or date.
  bool ConfirmedFor(const SideDialogDocument& document) const override;
  QString RevalidateMessage() const override;

  TMEditStr *CODDITTA, *STATO, *PROV, *ORIG, *DEST, *NRDOC, *SERIE, *NRFATT, *PP;
  TMEditDate *DATREG, *DATDOC;
  TMEditNum *TOTIMP, *TOTIMPRIP, *TOTVALRIP;
  TMComboBox *NAT, *TRASPORTO, *COD, *MODEROG, *MODINC;
  TMCheckBox* OKSERVIZI;
  QTabWidget* TabControl;
  // Opens the documentation viewer; enabled when the folder of the
  // year's documents was there as the dialog was made.
  QPushButton* BHELP;
  QString DocumentationFolder;
  TMDBGrid* ListaIntra;
  TMemDataSet MOVINTRA_MEM, MOVINTRA_SAVE;

 private:
  QString CounterpartCountry() const;
  void AppendLine(Currency total, const QString& nomenclature);

  QString lastNomenclature_;
  bool loading_ = false;
};

}  // namespace crv
