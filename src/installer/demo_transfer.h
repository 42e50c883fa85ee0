#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

// The office sent its client the corrections of January back ("Esporta
// rettifiche effettuate a cliente") in the first days of February: a
// transfer written, checked, packed and marked by the export itself, in the
// company folder of the installed company code (year its fiscal year), so
// the consultation of the exports lists it and the later months are still
// to send.
Outcome ExportDemoTransfer(const QString& code, int year);

}  // namespace crv
