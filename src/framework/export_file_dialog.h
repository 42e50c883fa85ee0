#pragma once
#include <QString>

namespace crv {

// The save dialog of a list export: TXT or CSV. Returns the chosen name
// (empty: given up) and the filter index (1 TXT, 2 CSV).
QString ChooseExportFile(const QString& proposed, int* filterIndex);

}  // namespace crv
