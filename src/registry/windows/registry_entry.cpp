/*
 * Opens the registry's dialogs and windows for the rest of the program, telling the operator when
 * the registry is not available. The subjects listed by the last successful search are kept in one
 * shared list, which the company dialog receives when it opens and again after each search made
 * from it.
 */
#include "registry/windows/registry_entry.h"

#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "data/mem_dataset.h"
#include "data/record_snapshot.h"
#include "framework/lookups/code_lookups.h"
#include "framework/lookups/list_results.h"
#include "registry/windows/current_registry.h"
#include "registry/windows/deed_domicile_window.h"
#include "registry/windows/subject_dialog.h"

namespace crv {

namespace {

// One list for the whole process, created at first use and kept between dialogs.
QStringList& Picked() {
  static QStringList codes;
  return codes;
}

void SayUnavailable() { ShowErrorBox(QStringLiteral("Archivio anagrafica comune non disponibile")); }

}  // namespace

bool RegistryAvailable() { return CurrentRegistryContext().has_value(); }

QStringList PickedRegistrySubjects() { return Picked(); }
void SetPickedRegistrySubjects(const QStringList& codes) { Picked() = codes; }

void RunCompanyRegistryDialog(const QString& taxCode, const NewSubjectPresets& presets, QWidget* parent) {
  if (!RegistryAvailable()) {
    SayUnavailable();
    return;
  }
  TWinDLGANAGRA dialog(parent);
  dialog.Presets = presets;
  dialog.PickedCodes = Picked();
  // The dialog holds its own copy of the list, so it must be refreshed after a search. Capturing
  // it by reference works because Execute ends before the dialog goes out of scope.
  dialog.SearchSubject = [&dialog](QString& found) {
    const bool chosen = SelectRegistrySubject(found);
    if (chosen) dialog.PickedCodes = Picked();
    return chosen;
  };
  dialog.Execute(taxCode);
}

bool SelectRegistrySubject(QString& taxCode) {
  std::optional<RegistryContext> context = CurrentRegistryContext();
  if (!context) {
    SayUnavailable();
    return false;
  }
  TMemDataSet listed;
  TMemDataSet* previous = ListResultDataset;
  // The search result is diverted to a local dataset. The former pointer must be restored before
  // any return, or it would be left pointing at a destroyed object.
  ListResultDataset = &listed;
  QString code;
  const bool chosen = SelectAnaPennark(code, true);
  ListResultDataset = previous;
  // A cancelled search leaves the earlier list as it was.
  if (!chosen || code.trimmed().isEmpty()) return false;
  QStringList codes;
  if (listed.Active() && listed.FindField(QStringLiteral("COD"))) {
    for (listed.First(); !listed.Eof(); listed.Next()) codes << listed.FieldByName(QStringLiteral("COD"))->AsString().trimmed();
  }
  Picked() = codes;
  taxCode = LastRecordSelect.FindField(QStringLiteral("CODFISC")) >= 0
                ? LastRecordSelect.FieldAsString(QStringLiteral("CODFISC")).trimmed()
                : QString();
  // The selected record may lack the tax code, so it is then read from ANADITTE by COD.
  if (taxCode.isEmpty()) {
    bool ok = false;
    taxCode = context->Registry()
                  .SelectValue(QStringLiteral("SELECT CODFISC FROM ANADITTE WHERE COD = ?"), {code.trimmed()}, &ok)
                  .toString()
                  .trimmed();
  }
  if (taxCode.isEmpty()) ShowErrorBox(QStringLiteral("Indicare il codice fiscale nella scheda della ditta"));
  return !taxCode.isEmpty();
}

TBaseform* CreateDeedDomicilesWindow() {
  if (!RegistryAvailable()) {
    SayUnavailable();
    return nullptr;
  }
  return new TWinDlgDomAtti(&DataControl->DBPennark);
}

}  // namespace crv
