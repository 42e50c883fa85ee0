#pragma once
#include <optional>
#include <functional>

#include "common/notice.h"
#include "data/mem_dataset.h"
#include "framework/window_tabelle.h"
#include "invoicing/engine/fee_invoice.h"

class QPushButton;

namespace crv {

class TMComboBox;
class TMDBGrid;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TField;

// "Emissione parcelle": pro-forma (mode 1, "Parcelle proforma") or final
// fee invoices (mode 2, "Parcelle definitive") of the company's clients.
// The rows come from the tariff and the client's memo card; the figures
// are computed as the operator types; a final invoice is numbered in the
// fee-billing section and posted with its save. The invoice is written by
// the fee-invoice engine inside the window's save transaction.
class TWinPARCFAT : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinPARCFAT(int mode, QWidget* parent = nullptr);

  bool FinalMode() const { return mode_ == 2; }
  void InitForm() override;
  void FormShow() override;
  bool PrintRecord() override;
  bool DeleteRecord() override;
  bool StartNew(bool keepValues) override;
  void AfterNewPosted() override;
  void AfterVarPosted() override;

  // The invoice the controls show.
  FeeInvoice CurrentInvoice();
  // Starts a final invoice from a pro-forma (the button "da parcelle
  // proforma .."); false when none was chosen.
  bool ConvertProforma(qint64 proformaId);

  TMEditStr *IDDOC, *CODCLI, *CODCLI_DES, *CODCLI_IND, *CODCLI_CAP, *CODCLI_CITTA, *CODCLI_PR;
  TMEditStr *ANNO, *SERIE, *NRDOC;
  TMEditDate* DATDOC;
  TMComboBox *SelProforma, *OKCLIRIT, *OKCLICPA, *PAGATA;
  TMEditNum *PERCRIT, *PERCCPA, *ONORARI, *RIMBORSI, *IVA, *CPA, *TOTFATT, *IMPIRPEF, *TOTRIT, *NETTO;
  TMemDataSet PARCFATRIG_MEM;
  TMDBGrid* Lista;
  QPushButton* BSELPROFORMA;

  // Chooses a pro-forma to convert (the list "PARCPRO"): its IDDOC, 0 for
  // none. Tests replace it.
  std::function<qint64()> ChooseProforma;
  // Prints the invoice; tests replace it.
  std::function<bool(qint64 iddoc)> PrintInvoice;

  const FeeBillingSetup& Setup() const { return setup_; }

 private:
  // The invoice the master stands on, read before any of the record is
  // shown; the read of the record shows it.
  bool StageRecord() override;
  // The invoice iddoc (an empty one for 0); false after a failure, shown.
  bool ReadInvoice(qint64 iddoc, FeeInvoice* invoice);
  std::optional<FeeInvoice> stagedInvoice_;
  qint64 stagedId_ = 0;
  void LoadSetup();
  void NewInvoiceDefaults();
  void ClientChanged();
  void ShowRows(const QList<FeeInvoiceRow>& rows);
  QList<FeeInvoiceRow> Rows();
  void Recompute();
  void ShowFigures(const FeeInvoice& invoice);
  void ProposeNumber();
  void RowFieldValidate(TField* field, bool& abort);
  bool SaveInvoice();
  void ShowSaved();
  void ConversionClick();

  int mode_;
  FeeBillingSetup setup_;
  bool setupLoaded_ = false;
  bool quiet_ = false;          // the window sets its own controls
  bool clearing_ = false;       // a new invoice empties the controls
  qint64 convertingFrom_ = 0;   // the pro-forma being converted
  Notices saveMessages_;
};

inline constexpr int kProformaProcedure = 406;
inline constexpr int kFinalFeeInvoiceProcedure = 407;

}  // namespace crv
