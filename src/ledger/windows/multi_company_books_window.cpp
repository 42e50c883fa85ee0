/*
 * Edits the MULTIAZ register of books on a connection handed in by the caller, not on the current
 * company's database. The stored figures are the total and the used pages; the residue is derived
 * from them on screen. ShowResidue is the one place that computes it, and it is called after a
 * record is read and whenever either figure changes.
 */
#include "ledger/windows/multi_company_books_window.h"

#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

TWinMULTIAZ::TWinMULTIAZ(TMAdoConnection* global, QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinMULTIAZ");
  setWindowTitle(QStringLiteral("Restione registri multiaziendali"));
  ProcedureNo = kMultiCompanyBooksProcedure;
  // The duplicate check further down asks Master for this same connection, so the code is looked
  // up in the database the record is saved to.
  Master->SetConnection(global);
  Master->SetTableName(QStringLiteral("MULTIAZ"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("MULTIAZ");
  Config->ClassPrint = QStringLiteral("MULTIAZ");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice registro, B, 4");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Cod."), 4, 5);
  COD->Required = true;
  COD->HelpOnLine = QStringLiteral("Codice registro");
  DES = r.Text("DES", QString(), 30);
  DES->Required = true;
  DES->HelpOnLine = QStringLiteral("Descrizione registro");
  r.Row();
  r.Date("DATVID", QStringLiteral("vidimato il"))->HelpOnLine = QStringLiteral("Data vidimazione");
  r.Text("PRESSO", QStringLiteral("presso .."), 50, 35)->HelpOnLine = QStringLiteral("Vidimato presso ...");
  r.Row();
  TOTPAG = r.Number("TOTPAG", QStringLiteral("tot.pag."), 0, 7);
  TOTPAG->HelpOnLine = QStringLiteral("Totale pagine vidimate");
  TOTUTI = r.Number("TOTUTI", QStringLiteral("utilizzate"), 0, 7);
  TOTUTI->HelpOnLine = QStringLiteral("Totale pagine utilizzate");
  RESIDUO = r.Number("RESIDUO", QStringLiteral("residuo"), 0, 7);
  RESIDUO->HelpOnLine = QStringLiteral("Totale pagine utilizzabili");
  // Worked out, never stored.
  RESIDUO->NotReadTable = true;
  RESIDUO->NotWriteTable = true;
  RESIDUO->setReadOnly(true);
  RESIDUO->SetColorField(cfCalc);
  // Keeps the keyboard and the mouse from entering a field the operator cannot fill in.
  RESIDUO->setFocusPolicy(Qt::NoFocus);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  // The check is limited to new records, since a stored book would find its own code. abort is set
  // when the code is refused and otherwise left as it came.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty() &&
        RefuseExistingCode(Master->Connection(), QStringLiteral("MULTIAZ"), COD->Value()))
      abort = true;
  };
  // The values passed to these handlers are ignored. ShowResidue reads both fields afresh, so it
  // does not matter which of the two changed.
  TOTPAG->OnChangeValue = [this](QObject*, double, double) { ShowResidue(); };
  TOTUTI->OnChangeValue = [this](QObject*, double, double) { ShowResidue(); };
  // RESIDUO is not read from the table, so without this call moving to another record could leave
  // the previous record's residue on screen.
  Config->onAfterRead = [this](QObject*, bool&) { ShowResidue(); };
  resize(700, 260);
}

// With 100 pages in TOTPAG and 37 in TOTUTI the field shows 63. The difference is not clamped, so
// more used pages than total pages show as a negative number. The silent scope is opened before
// SetValue because it has to be alive while the value is written.
void TWinMULTIAZ::ShowResidue() {
  SilentScope silent(Config);
  RESIDUO->SetValue(TOTPAG->Value() - TOTUTI->Value());
}

}  // namespace crv
