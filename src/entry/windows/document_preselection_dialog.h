#pragma once
#include <functional>
#include <memory>

#include "entry/engine/vat_document_preselection.h"
#include "framework/lists/win_select.h"
#include "framework/window_dialog.h"

class QLabel;

namespace crv {

class TMEditDate;
class TMEditStr;

// The fields of the VAT documents' preselection: activity, section,
// year, causal, dates, counterpart and cost centre.
class TWinSelattForm : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinSelattForm(QWidget* parent = nullptr);
  // Modal, the values kept from the last time; true on OK.
  bool Execute();
  bool ConfirmNew() override;
  bool ConfirmVar() override;
  VatPreselectionValues Values() const;

  TMEditStr *CODATT, *CODATT_DES, *NRSEZ, *SEZIONALI_DES, *ANNO, *CODCAU, *DESIVA, *CODANA, *CODANA_DES, *CODCENTRO,
      *CENTRI_DES;
  TMEditDate *DADATA, *ADATA;
  QLabel* CODANA_LAB;
};

// "Seleziona movimenti ..": the preselection form "SELATT" the list engine
// runs before a list of purchase ("ACQ"), sales ("VEN") or takings ("COR")
// documents opens; its result is a MOVIVA condition and its description.
class TWinSELATT : public TWinSelect {
  Q_OBJECT
 public:
  explicit TWinSELATT(QWidget* parent = nullptr);
  ~TWinSELATT() override;

  // key "CODATT": no question, no condition. params: the register kind.
  bool Select(const QString& key, const QString& params) override;

  // Shows the form; true on OK. Tests answer it instead.
  std::function<bool(TWinSelattForm& form)> Ask;
  TWinSelattForm& Form();

 private:
  void SetUpKind(const QString& kind);
  std::unique_ptr<TWinSelattForm> form_;
  QString lastKind_;
};

}  // namespace crv
