#pragma once
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"
#include "registry/engine/partner_roles.h"

class QTabWidget;

namespace crv {

class TMComboBox;
class TMEditDate;
class TMEditStr;
class TMRXDBGrid;

// The person dialog " Gestione dati anagrafica comune": the base data of
// one subject (ANADITTE only), shown, changed or created from the
// reference fields of the registry and partner dialogs (F4, F8).
class TWinDLGANANEW : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGANANEW(QWidget* parent = nullptr);

  // The subject being edited by the caller: its tax code may not become
  // this one's.
  QString CallerCode, CallerTaxCode;

  // Shows the subject (code) or an empty one modally; true when it ended
  // with a successful save, the subject's code then in COD.
  bool Run(const QString& code);
  // Ready for the subject without showing it (tests; Run calls it).
  bool Prepare(const QString& code);
  bool Save();

  bool ConfirmVar() override;
  bool ConfirmNew() override;

  TMEditStr *CODFISC, *COD, *DES;
  TMComboBox* TIPOSOG;
  TMEditStr *COGNOME, *NOME, *RAGSOC, *NASCCOD, *DOMDIV, *DOMCOD, *CODREG;
  TMEditDate *DATNASC, *LEGDATVAR;
  TMComboBox *SESSO, *INDCORTIPO;
  TMEditStr *OKAZIENDA, *OKPROF;
  QTabWidget* PAGINE;
  TMRXDBGrid* GRID_LINKS;
  TMemDataSet Subject, Links;

 private:
  void Build();
  void ConnectRules();
  bool ReadSubject(const QString& code);
  void TaxCodeEntered();
  void ApplyKindRule();
  void ApplyDomicileRule();
  void ApplyCorrespondenceRule();
  void UpdateDescription();
  void TakeUnchanged();

  PartnerRoles roles_;
  bool reading_ = false;
  bool existing_ = false;
  bool saved_ = false;
};

}  // namespace crv
