#pragma once
#include <QDate>

#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "registry/engine/partner_roles.h"

namespace crv {

class TMEditDate;
class TMEditNum;
class TMEditStr;

// What the registry dialog tells the partner dialog about the company.
struct PartnerCompany {
  QString code, name, taxCode;
  double currentPercent = 0;  // the current shares plus the owner's
  bool familyBusiness = false;  // IMPRFAM or IMPRCON "X"
  QDate compositionStart;
  int rows = 0;  // rows of the composition's grid
  int kind = 0;
  int referenceYear = 0;
};

// The dialog " Gestione dati soci": one partner or officer of a company
// (a row of ANASOCI).
class TWinDLGANASOC : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGANASOC(QWidget* parent = nullptr);

  PartnerCompany Company;

  // Shows the partner (empty: a new one) of the composition modally; true
  // when it ended with a successful save.
  bool Edit(const QString& partner, const QString& composition);
  bool Prepare(const QString& partner, const QString& composition);
  bool Save();
  // Deletes the partner's row; tells the operator.
  static bool Delete(const QString& company, const QString& partner, const QString& composition);

  bool ConfirmVar() override;
  bool ConfirmNew() override;

  TMEditStr *IKANA, *COD, *QUALIFICA, *OKSOCI, *OKAMM, *OKCOLL, *OKASS, *INPSCODSOG, *NRSTO;
  TMEditDate *PARTEDAL, *PARTEAL;
  TMEditNum *QUOTAPERC, *QUOTAUTILI, *QUOTAPERD;
  TMemDataSet Row;

 private:
  void ApplyRoleFlags();
  void ApplyPartnerRule();
  void ShowPartner();

  PartnerRoles roles_;
  QString previousPartner_;
  bool saved_ = false;
};

// The dialog " Crea nuova situazione composizione": the start of the next
// composition, after the current one's start.
class TWinDlgAnastoSoc : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDlgAnastoSoc(QWidget* parent = nullptr);

  QDate CurrentStart;
  // True with the new start in PARTEDAL when confirmed.
  bool Execute();
  bool Check();
  bool ConfirmVar() override;
  bool ConfirmNew() override;

  TMEditDate* PARTEDAL;
};

}  // namespace crv
