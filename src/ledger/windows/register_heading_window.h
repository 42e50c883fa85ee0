#pragma once
#include "framework/window_tabelle.h"

namespace crv {

class TMEditStr;

// "Dati anagrafici intestazione registri": the one row of ANADITTA of the
// company database, printed in the headings of the company's official
// registers. The row is made at the first opening (from the common registry
// when it knows the company's tax code); afterwards it is only changed,
// and can be filled again from the registry on request.
class TWinANADITTA : public TWinTabelle {
  Q_OBJECT
 public:
  // registry may be null: the common registry database is optional.
  TWinANADITTA(TMAdoConnection* company, TMAdoConnection* global, TMAdoConnection* tables,
               TMAdoConnection* registry, QWidget* parent = nullptr);

  void FormCreate() override;
  void InitForm() override;
  bool CanNew() override { return false; }
  bool CanDelete() override { return false; }

  TMEditStr *RAGSOC, *INDANA, *CAP, *CITTA, *PR, *PIVA, *CODFISC;

 private:
  // The company's tax code and name in the office's companies archive.
  QString CompanyColumn(const char* column) const;
  void FillFromPostCode();
  void FillBirthData();
  void OfferRegistryCopy();
  TMAdoConnection *global_, *tables_, *registry_;
};

inline constexpr int kRegisterHeadingProcedure = 252;

}  // namespace crv
