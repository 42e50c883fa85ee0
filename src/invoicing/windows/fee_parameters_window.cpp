/*
 * Edits the one row of fee-billing parameters kept in PARCPAR. The constructor binds the fields to
 * the table and ties the choice of section to the activity. FormCreate sees to it that the row
 * exists, because InitForm turns off adding and deleting and leaves only modification. FormKeyDown
 * opens a file chooser on F3 in the two print model fields and passes other keys to the base
 * window.
 */
#include "invoicing/windows/fee_parameters_window.h"

#include <QApplication>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/mail_mapi.h"
#include "data/ado_table.h"
#include "framework/mcombo_box.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "invoicing/engine/fee_billing_parameters.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinPARCPAR::TWinPARCPAR(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinPARCPAR");
  setWindowTitle(QStringLiteral("Parametri parcellazione"));
  ProcedureNo = kFeeParametersProcedure;
  Master->SetTableName(QStringLiteral("PARCPAR"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("PARCPAR");
  Config->ClassPrint = QStringLiteral("PARCPAR");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  auto* cod = r.Text("COD", QString(), 2);
  // The key field is hidden but has to exist, as PrimaryField points to it; with a single row
  // there is nothing for the operator to type here.
  cod->setVisible(false);
  Config->PrimaryField = cod;
  CODRIT = r.Code("CODRIT", QStringLiteral("Codice ritenuta"), 6, QStringLiteral("CODRIT"));
  r.Row();
  // Stored -1, 0, 1: the item's index less one.
  OKRIT = r.Choice("OKRIT", QStringLiteral("Ritenuta ?"),
                   {QStringLiteral("Su onorari"), QStringLiteral("Non applicare .."), QStringLiteral("Su onorari + Cpa")},
                   1);
  OKCASSA = r.YesNo("OKCASSA", QStringLiteral("Cpa ?"));
  r.Row();
  CODCAUPAG = r.Code("CODCAUPAG", QStringLiteral("Causale parcelle incassate"), 4, QStringLiteral("CAUIVA"));
  CODCAUPAG->Link.ObjName = QStringLiteral("VEN");
  CODCAUPAG->Required = true;
  r.Row();
  CODCAUCRE = r.Code("CODCAUCRE", QStringLiteral("Causale parcelle non incassate"), 4, QStringLiteral("CAUIVA"));
  CODCAUCRE->Link.ObjName = QStringLiteral("VEN");
  CODCAUCRE->Required = true;
  r.Row();
  CODIVAONO = r.VatCode("CODIVAONO", QStringLiteral("Codice iva onorari"));
  CODIVAONO->Required = true;
  r.Row();
  CODIVARIMB = r.VatCode("CODIVARIMB", QStringLiteral(".. iva rimb. spese"));
  CODIVARIMB->Required = true;
  r.Heading(QString::fromUtf8(" Attività, sezionale e serie registrazione parcelle emesse"));
  CODATT = r.Code("CODATT", QString::fromUtf8("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  r.Row();
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), QString(),
                 QStringLiteral("SEZIONALI"), QStringLiteral("SEZ"));
  NRSEZ->Link.ObjName = QStringLiteral("SEZVEN");
  // The %1 is filled from WhereP1, which the CODATT handler below keeps in step: with activity 01,
  // only sections whose CODATT is 01 and whose TIPOREG is '2' qualify.
  NRSEZ->Link.WhereSubsel = QStringLiteral("CODATT = %1 AND TIPOREG = '2'");
  NRSEZ->Required = true;
  SERIE = r.Upper("SERIE", QStringLiteral("Serie"), 1, 2);
  r.Heading(QStringLiteral(" Modelli di stampa"));
  MODPROF = r.Text("MODPROF", QStringLiteral("Parcelle proforma"), 35);
  r.Row();
  MODPARC = r.Text("MODPARC", QStringLiteral("Parcelle definitive"), 35);
  for (TMEditStr* model : {MODPROF, MODPARC}) model->HelpOnLine = QStringLiteral("[F3] Scelta del modello di stampa");
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->FocusNEW = CODRIT;
  Config->FocusVAR = CODRIT;
  NRSEZ->OnDefault = [this](QObject*) { NRSEZ->SetValue(QStringLiteral(".")); };
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    // The filter has to change before SetValue; the other way round, the section would be checked
    // against the activity just left.
    NRSEZ->Link.WhereP1 = now.trimmed();
    NRSEZ->SetValue(NRSEZ->Value());  // checked again against the new activity
  };
  ChooseModelFile = [] {
    QString name;
    return PickFileName(ConfigModelsFolder, QStringLiteral("Modelli di stampa (*.sdf)|*.SDF"), name);
  };
  resize(720, 520);
}

void TWinPARCPAR::FormCreate() {
  TWinTabelle::FormCreate();
  CompanyContext company = CurrentCompanyContext();
  if (const Outcome r = EnsureFeeBillingParameters(company); !r) ShowErrorBox(r.Message());
}

void TWinPARCPAR::InitForm() {
  TWinTabelle::InitForm();
  // Set after the base call, so these three values stand over whatever it put there.
  KeyState[keNew] = false;
  KeyState[keDel] = false;
  KeyState[keVar] = true;
}

bool TWinPARCPAR::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  QWidget* focused = QApplication::focusWidget();
  // F3 with Ctrl, Alt or Shift goes on to the base window; other modifiers, such as the keypad's,
  // don't count.
  const bool plain = !(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
  if (key == Qt::Key_F3 && plain && Config->EditMode() && (focused == MODPROF || focused == MODPARC)) {
    // The cast holds because the test above lets through only MODPROF and MODPARC, both TMEditStr.
    auto* field = static_cast<TMEditStr*>(focused);
    // An empty name means the choice was cancelled or no chooser is set: the field keeps its text,
    // and the key still counts as handled.
    if (const QString chosen = ChooseModelFile ? ChooseModelFile() : QString(); !chosen.isEmpty()) {
      field->SetValue(chosen);
      // Selected whole, so that typing on replaces the chosen name.
      field->selectAll();
    }
    return true;
  }
  return TWinTabelle::FormKeyDown(key, shift);
}

}  // namespace crv
