#pragma once
#include <functional>

#include "framework/window_dialog.h"
#include "invoicing/engine/fee_invoice_posting.h"

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditStr;

// "Emissione automatica parcelle": one run issues the final fee invoices
// of every client whose memo card matches the month, the category and the
// range of codes, all dated DATDOC and numbered on from NRDOC, each saved,
// posted and printed on its own before the next client.
class TWinPARCAUTO : public TWinNormal {
  Q_OBJECT
 public:
  explicit TWinPARCAUTO(QWidget* parent = nullptr);

  void InitDisplay() override;
  bool ConfirmNew() override;

  TMEditDate* DATDOC;
  TMEditStr *SERIE, *NRDOC, *SELCAT, *COD1, *COD2;
  TMComboBox* SELMESE;

  FeeIssueSelection Selection() const;
  // What the last run did.
  FeeIssueRun LastRun;

  // The print-options dialog of the run (false: cancelled) and the print
  // of one invoice; tests replace them.
  std::function<bool()> AskRunPrintOptions;
  std::function<bool(qint64 iddoc)> PrintInvoice;

 private:
  void DateChecked(bool& abort);

  FeeBillingSetup setup_;
};

inline constexpr int kFeeIssueProcedure = 408;

}  // namespace crv
