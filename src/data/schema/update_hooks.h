#pragma once
#include <QString>
#include <functional>

#include "data/schema/update_protocol.h"

namespace crv {

class TDataControl;

// The update environment of the running program: named locks ACTIVE<name>.lck
// in the program folder, exclusive company access through AZ<company>.LOK,
// the progress window (Esc cancels a lock wait), the instalment classes of
// the posting rules, and the notices the caller gives (the program's show
// boxes).
UpdateEnvironment ProgramUpdateEnvironment(const QString& operatorCode,
                                           const QString& companyCode,
                                           UpdateNotices notices = {});

// Hooks the three updaters into the data module's connections
// (CompanyUpdateHook, GlobalUpdateHook, RegistryUpdateHook); the company
// hook asks currentCompanyCode which company it is updating.
void InstallSchemaUpdateHooks(TDataControl& dataControl,
                              std::function<QString()> currentCompanyCode,
                              UpdateNotices notices = {});

}  // namespace crv
