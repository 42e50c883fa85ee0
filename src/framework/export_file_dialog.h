#pragma once
#include <QString>

#include <functional>

namespace crv {

class TDataSet;

// The save dialog of a list export: TXT or CSV. Returns the chosen name
// (empty: given up) and the filter index (1 TXT, 2 CSV).
QString ChooseExportFile(const QString& proposed, int* filterIndex);

// Asks for a file and a format (TXT or CSV), confirms ("Vuoi esportare la
// lista in: <name>") and writes the visible fields of the dataset. The
// chooser gets the proposed name and returns the chosen one (empty: given
// up) and the filter index; ChooseExportFile is the program's.
using ExportFileChooser = std::function<QString(const QString& proposed, int* filterIndex)>;
bool ExportGridToFile(TDataSet& dataSet, const ExportFileChooser& chooser);

}  // namespace crv
