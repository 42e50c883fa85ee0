#pragma once
#include <functional>

#include "framework/window_tabelle.h"

class QPushButton;

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;

// "Imposte da pagare": the taxes the company pays with the F24 form
// (VERSTRIB), the VAT of a period, withholdings and anything added by
// hand, in due-date order.
class TWinVERSTRIB : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinVERSTRIB(QWidget* parent = nullptr);

  bool CanModify() override { return true; }
  bool CanDelete() override;

  // Opens the withholding document a row pays (view mode, where its
  // payment data can be changed); true when they changed. Replaced by
  // tests.
  std::function<bool(qint64 idcompter)> OpenWithholding;

  TMEditStr *COD, *DES, *ANNO, *CODTRIB, *CODF24, *OKAUTO, *IDCOMPTER;
  TMEditDate *DATSCAD, *DATREG, *DATVERS;
  TMComboBox *TIPOVERS, *PERIODO, *METCALCACC;
  TMEditNum *DAVERS, *INTERESSI, *TOTVERS, *INTTRIM, *INTRAVV, *INTREGO;
  QPushButton *BFISC_F24, *BCOMPTER;

 private:
  void SplitInterest();
  void PeriodChanged();
  void UpdateButtons();
  void CompterClicked();
  int previousKind_ = 0;
};

// "Tabella codici ritenute": the withholding codes (CODRIT) whose rates
// the withholding dialog proposes and whose accounts the postings use.
class TWinCODRIT : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCODRIT(QWidget* parent = nullptr);

  TMEditStr *COD, *DES, *RITVERS, *RITSUB;
  TMEditNum *PERCRIT, *PERCIMP;
};

inline constexpr int kTaxesToPayProcedure = 454;
inline constexpr int kWithholdingCodesProcedure = 266;

}  // namespace crv
