#pragma once
#include "entry/windows/vat_document_window.h"

namespace crv {


// "Corrispettivi": the takings of a day in the receipts register, with no
// number, series or year of their own (section "A", dated by their day),
// collected in cash or on a customer's credit.
class TWinDOCCOR : public TWinVatDocument {
  Q_OBJECT
 public:
  explicit TWinDOCCOR(QWidget* parent = nullptr);

  TMEditStr *CODCLI, *NOTE, *CODCENTRO, *UNIPRO;
  TMComboBox* MODAGGPART;

  VatDocument CurrentDocument() override;

 protected:
  bool VatRowsMayGrowNow() override;
  void RebuildEntryLines() override;
  std::vector<TMEdit*> RepeatedFields() override;
  QWidget* RepeatFocus() override;
  void RowsRead() override;
  void ControlEvent(TRuzevControlEvent event) override;
  void FocusAfterVatRows() override;

 private:
  void DeriveFlags() override;};

inline constexpr int kTakingsProcedure = 304;

}  // namespace crv
