#include "framework/export_file_dialog.h"

#include <QFileDialog>

#include "common/operator_boxes.h"
#include "data/table_tools.h"

namespace crv {

QString ChooseExportFile(const QString& proposed, int* filterIndex) {
  QString selected = "Testo delimitato (*.CSV)";
  const QString name = QFileDialog::getSaveFileName(
      nullptr, QString(), proposed, "File Testo (*.TXT);;Testo delimitato (*.CSV)", &selected);
  if (filterIndex) *filterIndex = selected.startsWith("File Testo") ? 1 : 2;
  return name;
}

bool ExportGridToFile(TDataSet& dataSet, const ExportFileChooser& chooser) {
  static QString lastName = "esporta";
  int filter = 2;
  if (!chooser) return false;
  const QString name = chooser(lastName, &filter);
  if (name.isEmpty()) return false;
  lastName = name;
  if (!AskConfirmation("Vuoi esportare la lista in: " + name)) return false;
  return WriteGridFile(dataSet, ExportFileName(name, filter), filter == 1 ? 0 : 1);
}

}  // namespace crv
