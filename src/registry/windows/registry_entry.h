#pragma once
#include <QString>
#include <QStringList>

#include "registry/engine/subject_rules.h"

class QWidget;

namespace crv {

class TBaseform;

// What the program reaches of the common registry windows. Without the
// registry database (it is optional) each says so and does nothing.

// The registry dialog of the subject with that tax code; presets apply to
// a subject the registry does not hold yet.
void RunCompanyRegistryDialog(const QString& taxCode, const NewSubjectPresets& presets = {},
                              QWidget* parent = nullptr);
// The registry search ("Ditte"): true with the chosen subject's tax code.
// The subjects the search listed stay for the dialog's previous and next.
bool SelectRegistrySubject(QString& taxCode);
QStringList PickedRegistrySubjects();
void SetPickedRegistrySubjects(const QStringList& codes);
// "Archivio domiciliazione atti" on the registry connection; nullptr
// (after saying so) without the registry database.
TBaseform* CreateDeedDomicilesWindow();
bool RegistryAvailable();

}  // namespace crv
