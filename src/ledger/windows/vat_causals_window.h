#pragma once
#include "framework/window_tabelle.h"

class QLabel;

namespace crv {

class TMComboBox;
class TMEditNum;
class TMEditStr;

// "Causali iva": the causals that classify every VAT document (register,
// side, document kind, special regimes) and the defaults the entry windows
// propose.
class TWinCAUIVA : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCAUIVA(QWidget* parent = nullptr);

  bool CanNew() override;
  bool CanModify() override;
  bool CanDelete() override;
  void FormShow() override;

  TMEditStr *COD, *DES, *DESIVA, *ULTANA, *AUTOFTCOD, *AUTOFTSEZ, *KEYCONTO1, *KEYCONTO2, *KEYCONTO3;
  TMComboBox *TIPOREG, *SEGNO, *TIPODOC, *MESEINC, *TIPOOPE, *NOVOLAFF, *OKRIT, *MODAGGPART, *OKCESP, *OKBENI,
      *OKMERCE, *IVASOSP, *OKIVADIFF, *OKAUTOFT, *TIPOAUTOFT, *NOALL, *SOLOALL;
  TMEditNum *DETCOSTI, *DETIVA;
  QLabel* LABEL_ULTANA = nullptr;

 private:
  // Labels, look-ups and enabled states that follow the register type;
  // proposeSide (an operator's change of the type, or a new causal) also
  // proposes the side and what follows from it.
  void ApplyRegisterType(bool proposeSide);
  void DeriveDocumentKind();
  void ApplyOperationKind();
  void OKAUTOFTChangeValue(int newValue);
  void AUTOFTCODValid(bool& abort);
  // A self-invoice causal of kind 0, or a purchase causal naming one: the
  // self-invoices of foreign suppliers would be settled nowhere.
  void WarnOfUnsettledSelfInvoices();
  bool ChangesAllowed();
  bool applying_ = false;
};

inline constexpr int kVatCausalsProcedure = 269;

}  // namespace crv
