/*
 * Edits the single ANADITTA row and keeps its dependent fields filled. FormCreate first makes sure
 * that the row exists, seeding it from the common registry or, failing that, with the name in the
 * companies archive. While the row is being edited, a changed CAP looks up town and province and a
 * changed CODFISC is decoded into the birth fields, both through the shared municipality table.
 * Entering change mode offers to overwrite the visible fields from the registry. The lookups leave
 * the fields as they are when a connection is missing or nothing is found.
 */
#include "ledger/windows/register_heading_window.h"

#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "common/tax_codes.h"
#include "data/ado_connection.h"
#include "data/ado_table.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "ledger/engine/register_heading.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

// A municipality row of the shared table NEWCOM found by one column.
struct Municipality {
  // The order matters: FindMunicipality fills the struct by position from its SELECT of COD, DES,
  // CAP and PROV.
  QString code, name, postCode, province;
};

// The column name is joined into the SQL text, so it must be a constant of the code; only the
// value is bound. When several municipalities share a postal code, ORDER BY COD with LIMIT 1 gives
// the one with the lowest code.
std::optional<Municipality> FindMunicipality(TMAdoConnection* tables, const char* column, const QString& value) {
  if (!tables || !tables->Connected() || value.trimmed().isEmpty()) return std::nullopt;
  QList<QVariantList> rows;
  // A failed read is as no row: the fields keep their values.
  if (!tables->Select(QStringLiteral("SELECT COD, DES, CAP, PROV FROM NEWCOM WHERE ") + QString::fromLatin1(column) +
                          QStringLiteral(" = ? ORDER BY COD LIMIT 1"),
                      {value.trimmed()}, &rows) ||
      rows.isEmpty())
    return std::nullopt;
  const QVariantList& r = rows.first();
  return Municipality{r.value(0).toString().trimmed(), r.value(1).toString().trimmed(),
                      r.value(2).toString().trimmed(), r.value(3).toString().trimmed()};
}

}  // namespace

// Only the company connection is handed to Master. The other three are kept as plain pointers that
// this window does not delete, and each is tested for null and for being connected before it is
// used.
TWinANADITTA::TWinANADITTA(TMAdoConnection* company, TMAdoConnection* global, TMAdoConnection* tables,
                           TMAdoConnection* registry, QWidget* parent)
    : TWinTabelle(parent), global_(global), tables_(tables), registry_(registry) {
  setObjectName("WinANADITTA");
  setWindowTitle(QStringLiteral("Dati anagrafici intestazione registri"));
  WindowKind = WK_Register;
  ProcedureNo = kRegisterHeadingProcedure;
  Master->SetConnection(company);
  Master->SetTableName(QStringLiteral("ANADITTA"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassPrint = QStringLiteral("ANADITTA");

  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  RAGSOC = r.Upper("RAGSOC", QStringLiteral("Ragione sociale"), 61, 50);
  RAGSOC->Required = true;
  RAGSOC->HelpOnLine = QStringLiteral("Ragione sociale azienda");
  r.Row();
  INDANA = r.Text("INDANA", QStringLiteral("Indirizzo"), 30);
  INDANA->HelpOnLine = QStringLiteral("Indirizzo ( via, piazza, numero civico ... )");
  r.Row();
  CAP = r.Upper("CAP", QStringLiteral("Cap"), 5);
  CAP->HelpOnLine = QStringLiteral("Codice di avviamento postale");
  CITTA = r.Text("CITTA", QStringLiteral("Città"), 21);
  CITTA->HelpOnLine = QStringLiteral("Città");
  PR = r.Upper("PR", QStringLiteral("Pr"), 2, 3);
  PR->HelpOnLine = QStringLiteral("Sigla provincia ( Roma = RM )");
  r.Row();
  PIVA = r.Text("PIVA", QStringLiteral("Partita iva"), 12);
  PIVA->SetInputType(esPIva);
  PIVA->HelpOnLine = QStringLiteral("Partita iva");
  CODFISC = r.Upper("CODFISC", QStringLiteral("Codice fiscale"), 16);
  CODFISC->SetInputType(esCodFisc);
  CODFISC->HelpOnLine = QStringLiteral("Codice fiscale");
  // Kept with the row though not shown: the prints read the birth data.
  r.Row();
  // These controls are created like the visible ones, then hidden. FillBirthData later finds some
  // of them by name, so the names given here must match the ones it asks for.
  QList<QWidget*> hidden;
  TMEditStr* state = r.Code("STATO", QString(), 2, QStringLiteral("STATI"),
                            QStringLiteral("DATI_TABELLE"), 27);
  hidden << state << area->findChild<QWidget*>("STATO_DES");
  hidden << r.Upper("COGNOME", QString(), 35) << r.Upper("NOME", QString(), 30) << r.Date("DATNASC", QString())
         << r.Choice("SESSO", QString(), {QStringLiteral(".."), QStringLiteral("M"), QStringLiteral("F")})
         << r.Upper("COMNASC", QString(), 40) << r.Upper("PRNASC", QString(), 2) << r.Upper("CAPNASC", QString(), 5)
         << r.Choice("PF", QString(), {QStringLiteral("Si"), QStringLiteral("No")})
         << r.Upper("NATGIU", QString(), 2) << r.Text("PREFTEL", QString(), 4) << r.Text("NUMTEL", QString(), 10);
  // The description box of STATO is fetched with findChild, which gives null when no such child
  // exists, hence the test.
  for (QWidget* w : hidden)
    if (w) w->hide();
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryDes = RAGSOC;
  Config->FocusNEW = RAGSOC;
  Config->FocusVAR = RAGSOC;
  // The edit mode test keeps the display of a stored row from replacing its town and province with
  // the looked-up ones.
  CAP->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->EditMode()) FillFromPostCode();
  };
  CODFISC->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (Config->EditMode()) FillBirthData();
  };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_OnVarEditMode) OfferRegistryCopy();
  };
  resize(820, 360);
}

// The column is joined into the SQL, so pass only literals. No connection gives an empty string,
// as does a company without a row, and FormCreate takes an empty name as still to be found.
QString TWinANADITTA::CompanyColumn(const char* column) const {
  if (!global_ || !global_->Connected()) return QString();
  return global_
      ->SelectValue(QStringLiteral("SELECT ") + QString::fromLatin1(column) + QStringLiteral(" FROM DITTE WHERE COD = ?"),
                    {CurrentCompanyCode})
      .toString()
      .trimmed();
}

void TWinANADITTA::FormCreate() {
  TWinTabelle::FormCreate();
  TMAdoConnection* company = Master->Connection();
  if (!company || !company->Connected()) return;
  RegisterHeading heading;
  // A heading found in the registry is taken whole. Without one, just the name is filled, from
  // DITTE.DES, and the other fields start empty.
  if (registry_ && registry_->Connected())
    if (auto fromRegistry = RegistryRegisterHeading(*registry_, CompanyColumn("CODFISC"))) heading = *fromRegistry;
  if (heading.name.isEmpty()) heading.name = CompanyColumn("DES");
  // A failure is shown but does not close the window.
  const Outcome made = EnsureRegisterHeadingRow(*company, heading, nullptr);
  if (!made) ShowErrorBox(made.Message());
}

// The keys are switched off after the base call, so that whatever it sets for them does not win.
void TWinANADITTA::InitForm() {
  TWinTabelle::InitForm();
  // One row, changed only.
  KeyState[keNew] = false;
  KeyState[keDel] = false;
}

void TWinANADITTA::FillFromPostCode() {
  if (auto found = FindMunicipality(tables_, "CAP", CAP->Value())) {
    CITTA->SetValue(found->name);
    PR->SetValue(found->province);
  }
}

void TWinANADITTA::FillBirthData() {
  QString municipality, sex;
  QDate born;
  // Only a 16-character personal code carries birth data; an 11-digit company code stops here, and
  // so does one that cannot be decoded, leaving the birth fields untouched.
  if (CODFISC->Value().size() != 16 || !DecodeTaxCode(CODFISC->Value(), &municipality, &sex, &born)) return;
  if (auto* date = findChild<TMEditDate*>("DATNASC")) date->SetValue(born);
  // The values are positions in the list "..", "M", "F": M gives 1 and anything else gives 2.
  if (auto* kind = findChild<TMComboBox*>("SESSO")) kind->SetValue(sex == QLatin1String("M") ? 1 : 2);
  // The tax code holds a municipality code, not a name, so the search is by COD here and not by
  // CAP. If it is not found, date and sex stay filled and the place keeps its old values.
  if (auto found = FindMunicipality(tables_, "COD", municipality)) {
    findChild<TMEditStr*>("CAPNASC")->SetValue(found->postCode);
    findChild<TMEditStr*>("COMNASC")->SetValue(found->name);
    findChild<TMEditStr*>("PRNASC")->SetValue(found->province);
  }
}

// Into the form only: the copy is saved with the change, or lost with it.
void TWinANADITTA::OfferRegistryCopy() {
  if (!registry_ || !registry_->Connected()) return;
  if (!AskConfirmation(QStringLiteral("Sincronizza dati con anagrafica comune"), 0)) return;
  const auto heading = RegistryRegisterHeading(*registry_, CompanyColumn("CODFISC"));
  if (!heading) return;
  RAGSOC->SetValue(heading->name);
  INDANA->SetValue(heading->address);
  // CAP goes in before CITTA and PR: should its change handler look up the postal code, the
  // registry's own town and province are still written last and stand.
  CAP->SetValue(heading->postCode);
  CITTA->SetValue(heading->town);
  PR->SetValue(heading->province);
  PIVA->SetValue(heading->vatNumber);
  CODFISC->SetValue(heading->taxCode);
}

}  // namespace crv
