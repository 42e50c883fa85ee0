/*
 * Builds the entry form over the company's MASTRI table and adds two checks to what TWinTabelle
 * already does. The constructor binds the table, lays out the fields and hangs the handlers on
 * them. From then on the base window drives the form, and this code steps in when a code is
 * validated, when a default is wanted and when a deletion is asked for.
 */
#include "ledger/windows/ledgers_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinMASTRI::TWinMASTRI(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinMASTRI");
  setWindowTitle(QStringLiteral("Mastri"));
  ProcedureNo = kLedgersProcedure;
  Master->SetConnection(&CompanyDatabase());
  Master->SetTableName(QStringLiteral("MASTRI"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("MASTRI");
  Config->ClassPrint = QStringLiteral("MASTRI");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice mastro, C, 2");
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Cod"), 2, 3);
  COD->SetInputType(esTextNum);
  COD->Required = true;
  COD->NotEnableVar = true;
  COD->HelpOnLine = QStringLiteral("Codice mastro");
  DES = r.Text("DES", QStringLiteral("Descrizione mastro"), 30);
  r.Row();
  TIPO = r.Choice("TIPO", QStringLiteral("Tipologia"), {QStringLiteral("Patrimoniale"), QStringLiteral("Economico")});
  TIPO->SetSplit(-1);  // 1 "Patrimoniale", 2 "Economico"
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  COD->OnValid = [this](QObject*, bool& abort) {
    // The key is looked up during entry of a new record alone, because a stored ledger would find
    // its own code in MASTRI and be refused. An empty code passes here, since Required is set on
    // the field.
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty())
      abort = RefuseExistingKey(CompanyDatabase(), QStringLiteral("MASTRI"), {QStringLiteral("COD")}, {COD->Value()});
  };
  TIPO->OnDefault = [this](QObject*) { TIPO->SetValue(1); };
  resize(760, 300);
}

// The base window's refusal ends the matter before the engine is asked. The outcome travels beside
// the list because a check that failed may also leave the list empty, and that must not read as
// "no objections".
bool TWinMASTRI::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QStringList refusals;
  const Outcome checked = LedgerDeleteRefusals(company, COD->Value(), &refusals);
  return DeletionAllowed(checked, refusals);
}

}  // namespace crv
