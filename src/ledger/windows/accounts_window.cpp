/*
 * Builds the entry form for the accounts of CONTI, each identified by a pair of short codes,
 * MASTRO and CONTO. The constructor sets up the whole window: the master table, the edits, the
 * check on new pairs and the hook that derives the row's key before a post. A save therefore
 * passes two gates, the code checks while typing and the key when the row is written. Deletion
 * passes the base window's test first, then the refusals of the accounts engine.
 */
#include "ledger/windows/accounts_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_table.h"
#include "data/dataset.h"
#include "data/db_errors.h"
#include "framework/medit_str.h"
#include "ledger/engine/account_descriptions.h"
#include "ledger/engine/chart_of_accounts.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinCONTI::TWinCONTI(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCONTI");
  setWindowTitle(QStringLiteral("Conti"));
  ProcedureNo = kAccountsProcedure;
  Master->SetConnection(&CompanyDatabase());
  Master->SetTableName(QStringLiteral("CONTI"));
  Master->SetIndexName(QStringLiteral("FindKey"));
  Config->ClassView = QStringLiteral("CONTI");
  Config->ClassPrint = QStringLiteral("CONTI");
  Config->FindKeyName = QStringLiteral("FindKey");
  Config->SyncKey = QStringLiteral("PrimaryKey");
  Config->FindFieldName = QStringLiteral("MASTRO;CONTO");
  Config->FindDefInput = QStringLiteral("Codice mastro, C, 2; Codice conto, C, 2");
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  MASTRO = r.Upper("MASTRO", QStringLiteral("Codice mastro"), 2, 3);
  auto* ledgerName = r.Shown("MASTRO_DES", QString(), 30);
  LinkCompanyCode(MASTRO, QStringLiteral("MASTRI"), ledgerName);
  MASTRO->SetInputType(esTextNum);
  MASTRO->Required = true;
  MASTRO->NotEnableVar = true;
  MASTRO->PTableNew = true;
  MASTRO->HelpOnLine = QStringLiteral("Codice mastro, [F3] - Lista, [F8] - Nuovo");
  r.Row();
  CONTO = r.Upper("CONTO", QStringLiteral("Cod"), 2, 3);
  CONTO->SetInputType(esTextNum);
  CONTO->Required = true;
  CONTO->NotEnableVar = true;
  CONTO->HelpOnLine = QStringLiteral("Codice conto");
  DES = r.Text("DES", QStringLiteral("Descrizione conto"), 30);
  COD = r.Text("COD", QString(), 5);
  COD->setVisible(false);
  COD->NotWriteTable = true;  // the key follows the codes on every post
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->PrimaryField = CONTO;
  Config->PrimaryDes = DES;
  Config->FocusNEW = MASTRO;
  Config->FocusVAR = DES;
  // Both edits share this check because either can be filled last. With MASTRO "10" entered and
  // CONTO still empty it returns at once, and it queries the table when CONTO is validated too. It
  // is limited to new records, since the pair of a stored record would find its own row.
  auto refuseExisting = [this](QObject*, bool& abort) {
    if (Config->StatusForm() != sfNEW || MASTRO->Value().isEmpty() || CONTO->Value().isEmpty()) return;
    abort = RefuseExistingKey(CompanyDatabase(), QStringLiteral("CONTI"),
                              {QStringLiteral("MASTRO"), QStringLiteral("CONTO")}, {MASTRO->Value(), CONTO->Value()});
  };
  MASTRO->OnValid = refuseExisting;
  CONTO->OnValid = refuseExisting;
  // Every post of the row carries its key, except the lock and stamp posts
  // the framework makes itself.
  Master->BeforePost = [this](TDataSet& conti) {
    if (PostingStamp || OwnWriting) return;
    // Throwing here abandons the post, so a row whose key could not be set is not written.
    if (!SetLedgerAccountKey(conti)) throw EAbort();
  };
  resize(760, 300);
}

bool TWinCONTI::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QStringList refusals;
  // Failure of the test and business refusals come back separately; DeletionAllowed needs the
  // first to be a success and the second to be empty.
  const Outcome checked = AccountDeleteRefusals(company, MASTRO->Value(), CONTO->Value(), &refusals);
  return DeletionAllowed(checked, refusals);
}

}  // namespace crv
