/*
 * Provides the two small code tables, cost centres and production units, that accounting movements
 * refer to. Both windows get their fields from one shared builder and add their own table, code
 * proposal and duplicate check. Deletion passes through the base window first and then through
 * RefuseUsed, which looks for the code in three movement tables. The two refusal functions are
 * free functions, so the check can be made without a window.
 */
#include "ledger/windows/cost_centres_window.h"

#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/table_tools.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

namespace {

// The three uses of a code, in the order they are checked.
bool RefuseUsed(const QString& column, const QString& code, const QString& lastMessage) {
  // The chain stops at the first check that refuses, so the operator sees one message: a code
  // found in both MOVIVA and MOVCON is reported for the VAT movements only. Only the last message
  // differs between the two kinds of code.
  return RefuseWhenUsed(QStringLiteral("MOVIVA"), column, code,
                        QStringLiteral("Ci sono movimenti iva collegati non è possibile cancellare")) ||
         RefuseWhenUsed(QStringLiteral("GIOCON"), column, code,
                        QStringLiteral("Ci sono movimenti in prima nota non è possibile cancellare")) ||
         RefuseWhenUsed(QStringLiteral("MOVCON"), column, code, lastMessage);
}

// A template because the two window classes each declare their own COD and DES, with no common
// base that holds them. It must run before the constructors set handlers on COD, since the field
// is created here.
template <typename Window>
void BuildCodeAndDescription(Window* w, const QString& codeCaption, int width, bool digits) {
  auto* area = new QWidget(w->LayoutArea());
  RegisterFormRows r(w, area);
  w->COD = digits ? r.Digits("COD", codeCaption, width) : r.Upper("COD", codeCaption, width, 5);
  w->COD->Required = true;
  w->COD->HelpOnLine = codeCaption;
  r.Row();
  w->DES = r.Text("DES", QStringLiteral("Descrizione"), 30);
  r.Stretch();
  auto* box = new QVBoxLayout(w->LayoutArea());
  box->addWidget(area);
  // The starting fields for new and changed records are left to the callers, which differ on them.
  w->Config->PrimaryField = w->COD;
  w->Config->PrimaryDes = w->DES;
  w->resize(600, 300);
}

}  // namespace

bool RefuseUsedCostCentre(const QString& code) {
  return RefuseUsed(QStringLiteral("CODCENTRO"), code,
                    QStringLiteral("Centro di costo movimentato non è possibile cancellare"));
}

bool RefuseUsedProductionUnit(const QString& code) {
  return RefuseUsed(QStringLiteral("UNIPRO"), code,
                    QStringLiteral("Unità produttiva movimentata non è possibile cancellare"));
}

TWinCENTRI::TWinCENTRI(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCENTRI");
  setWindowTitle(QStringLiteral("Centri di costo ricavo"));
  ProcedureNo = kCostCentresProcedure;
  Master->SetTableName(QStringLiteral("CENTRI"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("CENTRI");
  Config->ClassPrint = QStringLiteral("CENTRI");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice, B, 4");
  BuildCodeAndDescription(this, QStringLiteral("Codice centro di costo"), 4, false);
  // A new centre starts at its description, since OnDefault below already proposes the code.
  Config->FocusNEW = DES;
  Config->FocusVAR = DES;
  COD->OnDefault = [this](QObject*) { COD->SetValue(NextNumericCode(QStringLiteral("CENTRI"), 4)); };
  COD->OnValid = [this](QObject*, bool& abort) {
    // The check is for new records only: an existing centre would find its own row and be refused
    // on every change.
    if (Config->StatusForm() != sfNEW) return;
    const QString code = COD->Value().trimmed();
    if (code == QLatin1String("*")) {
      // A blank centre is stored as "*" in the cost-centre balances.
      ShowErrorBox(QStringLiteral("Codice riservato ad uso interno"));
      abort = true;
      return;
    }
    // An empty code is not looked up; the field's Required setting covers it.
    if (!code.isEmpty() && RefuseExistingCode(Master->Connection(), QStringLiteral("CENTRI"), code)) abort = true;
  };
}

// The movement tables are searched only when the base window already allows the deletion.
bool TWinCENTRI::CanDelete() { return TWinTabelle::CanDelete() && !RefuseUsedCostCentre(COD->Value()); }

TWinUniPro::TWinUniPro(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinUniPro");
  setWindowTitle(QStringLiteral("Unità produttive"));
  ProcedureNo = kProductionUnitsProcedure;
  Master->SetTableName(QStringLiteral("UNIPRO"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("UNIPRO");
  Config->ClassPrint = QStringLiteral("UNIPRO");
  BuildCodeAndDescription(this, QStringLiteral("Codice unità produttiva"), 2, true);
  Config->FocusNEW = COD;
  // A new unit starts at its code, so the proposed number can be replaced at once; a change starts
  // at the description.
  Config->FocusVAR = DES;
  COD->OnDefault = [this](QObject*) { COD->SetValue(NextNumericCode(QStringLiteral("UNIPRO"), 2)); };
  // As for the cost centres, only a new record is compared with the stored codes. There is no
  // reserved code to exclude here.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty() &&
        RefuseExistingCode(Master->Connection(), QStringLiteral("UNIPRO"), COD->Value()))
      abort = true;
  };
}

// True needs both the base window's consent and a code without uses. RefuseUsedProductionUnit has
// already told the operator why when it refuses.
bool TWinUniPro::CanDelete() { return TWinTabelle::CanDelete() && !RefuseUsedProductionUnit(COD->Value()); }

}  // namespace crv
