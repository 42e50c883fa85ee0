#pragma once
#include <QString>
#include <array>
#include <memory>

#include "framework/window_dialog.h"
#include "vat/engine/vat_year_parameters.h"

class QPushButton;

namespace crv {

class CompanyContext;
class TMEditNum;
class TMEditStr;

// " Credito iniziale iva e plafond": a year's credit brought from the
// previous year and its export plafond. Changing the year, reloading and
// OK each offer to save the figures shown under the year they belong to.
class TWinDlgParaiva : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgParaiva(QWidget *parent = nullptr);
  ~TWinDlgParaiva() override;

  void Execute();
  void ReloadYear();
  void OfferSave(const QString &year);
  void UpdateTotals();

  bool ConfirmVar() override;

  bool Loaded() const { return loaded_; }

  TMEditStr *ANNOREG, *OKDEF;
  TMEditNum *CREDIVA, *PLAINI, *PLATOT, *PLAUTI, *PLARES;
  std::array<TMEditNum *, 12> PLA{}, UTI{}, UTI_IMP{};
  QPushButton *BLOAD, *BPARAVENT;

 private:
  void ShowFigures();
  void ReadFigures();
  void ApplyEditability();

  std::unique_ptr<CompanyContext> company_;
  VatYearParameters figures_;
  bool loaded_ = false;
  bool loading_ = false;
};

}  // namespace crv
