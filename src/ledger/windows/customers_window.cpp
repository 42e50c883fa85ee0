/*
 * Turns the shared counterparty window into the customer register with a title, a procedure number
 * and one extra field.
 */
#include "ledger/windows/customers_window.h"

#include "framework/mcombo_box.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinCLIENTI::TWinCLIENTI(QWidget* parent) : TWinCounterparty(false, parent) {
  setObjectName("WinCLIENTI");
  setWindowTitle(QStringLiteral("Archivio clienti"));
  ProcedureNo = kCustomersProcedure;
  // Runs here because a virtual call made from the base constructor would not reach this class's
  // AddOwnFields.
  Build();
}

void TWinCLIENTI::AddOwnFields(FieldRows& r) {
  r.Row();
  CONDOMINIO = r.Choice("CONDOMINIO", QStringLiteral("Condominio"), {QStringLiteral("Si"), QStringLiteral("No")});
  CONDOMINIO->SetSplit(1);
}

}  // namespace crv
