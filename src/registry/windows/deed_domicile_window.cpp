/*
 * Edits the domiciles for deeds and keeps the copies held by the subjects in step. Each save
 * passes through PropagateToSubjects, whose failure aborts the save, and each deletion through
 * CanDelete, which asks whether the domicile is in use. Without a registry connection both refuse.
 */
#include "registry/windows/deed_domicile_window.h"

#include <QVBoxLayout>

#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "data/ado_table.h"
#include "framework/medit_str.h"
#include "registry/engine/deed_domiciles.h"
#include "registry/windows/address_rules.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinDlgDomAtti::TWinDlgDomAtti(TMAdoConnection* registry, QWidget* parent)
    : TWinTabelle(parent), registry_(registry) {
  setObjectName("WinDlgDomAtti");
  setWindowTitle(QStringLiteral("Archivio domiciliazione atti"));
  ProcedureNo = kDeedDomicilesProcedure;
  Master->SetConnection(registry);
  Master->SetTableName(kDeedDomicilesTable);
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("DOMATTI");
  Config->ClassPrint = QStringLiteral("DOMATTI");
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  COD = r.Upper("COD", QString(), 2, 3);
  COD->Required = true;
  COD->HelpOnLine = QStringLiteral("Codice domiciliazione, [F3] - Lista");
  ATTICOGNOME = r.Upper("ATTICOGNOME", QStringLiteral("Cognome oppure ufficio o ragione sociale"), 42, 34);
  r.Row();
  // Fields whose pointer is not kept are still reachable by control name, which is how
  // PropagateToSubjects reads the address.
  r.Upper("ATTINOME", QStringLiteral("Nome"), 22);
  r.Upper("ATTICODFISC", QStringLiteral("Codice fiscale"), 16)->SetInputType(esCodFisc);
  r.Row();
  r.TownLine(QStringLiteral("ATTI"), AddressEntry::TownLookedUp, QStringLiteral("ATTICODCOM"));
  r.Row();
  r.StreetLine(QStringLiteral("ATTI"));
  r.Heading(QStringLiteral(" Indirizzo estero"));
  r.Upper("ATTISTATO", QStringLiteral("Stato estero"), 25);
  r.Upper("ATTISTATOCOD", QStringLiteral("Stato cod"), 6);
  r.Row();
  r.Upper("ATTISTATODES", QStringLiteral("Stato federato, provincia, contea"), 32);
  r.Upper("ATTISTATOLOC", QStringLiteral("Località di residenza estera"), 25);
  r.Row();
  r.Upper("ATTISTATOIND", QStringLiteral("Indirizzo estero"), 39);
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->PrimaryField = COD;
  Config->PrimaryDes = ATTICOGNOME;
  Config->FocusNEW = COD;
  Config->FocusVAR = ATTICOGNOME;
  COD->OnDefault = [this](QObject*) { CODDefault(); };
  // The copies in the subjects are written inside the save: a failure
  // undoes the domicile's change too.
  Config->onAfterWrite = [this](QObject*, bool& abort) { abort = !PropagateToSubjects(); };
  resize(1040, 440);
}

void TWinDlgDomAtti::CODDefault() {
  // With no registry connection there is no code to propose and the field is left as it is.
  if (registry_) COD->SetValue(NextDeedDomicileCode(*registry_));
}

// Collects the address columns from the form's controls, not from the table, and hands them to the
// engine with the domicile's code. The result is inverted into abort by the onAfterWrite hook, so
// false undoes the save.
bool TWinDlgDomAtti::PropagateToSubjects() {
  if (!registry_) return false;
  RegistryRow values;
  for (const QString& column : DeedAddressColumns()) values.insert(column, FieldText(this, column));
  bool opened = false;
  RowProgress progress;
  // The progress window opens only if the engine calls start; the flag remembers it, so
  // ProgressClose is not called for a window that was never opened.
  progress.start = [&opened](int total) {
    ProgressOpen(QStringLiteral("Aggiorna domicilio notifica atti in anagrafica ditte"), total);
    opened = true;
  };
  progress.step = [] { ProgressStep(); };
  const Outcome r = PropagateDeedDomicile(*registry_, COD->Value(), values, progress);
  if (opened) ProgressClose();
  if (!r) ShowErrorBox(r.Message());
  return r.Ok();
}

bool TWinDlgDomAtti::CanDelete() {
  if (!TWinTabelle::CanDelete() || !registry_) return false;
  // Starts as true so that the domicile counts as in use until the engine says otherwise.
  bool inUse = true;
  const Outcome r = DeedDomicileInUse(*registry_, COD->Value(), &inUse);
  // A failed check refuses the deletion with its own reason, apart from the message for a domicile
  // in use.
  if (!r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (inUse) {
    ShowErrorBox(QString::fromUtf8(kDeedDomicileInUseMessage));
    return false;
  }
  return true;
}

}  // namespace crv
