#pragma once
// TWinRATEI ("Gestione ratei e risconti"): the register of the company's
// accruals and deferrals (RATEI by description), each an amount over a
// period split by days between the fiscal year and the following ones.
// Items typed here get an internal reference from the IDDOC generator;
// an item a document owns (its accrual) is changed and deleted through
// that document (TWinDocumentPart).
#include "entry/windows/document_part_window.h"

namespace crv {

class AccrualForm;
class TMEditStr;

class TWinRATEI : public TWinDocumentPart {
  Q_OBJECT
 public:
  static constexpr int kProcedure = 308;
  explicit TWinRATEI(QWidget* parent = nullptr);

  void FormShow() override;

  AccrualForm* Form;
  TMEditStr *ANNOINI, *IDDOC;
};

}  // namespace crv
