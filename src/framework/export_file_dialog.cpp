/*
 * Takes a list export from the choice of a name, through a confirmation, to the written file. The
 * chooser is passed in, so the flow does not depend on the dialog itself.
 */
#include "framework/export_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

#include "framework/operator_boxes.h"
#include "common/output_files.h"
#include "data/table_tools.h"

namespace crv {

QString ChooseExportFile(const QString& proposed, int* filterIndex) {
  // Preselects the CSV filter; Qt overwrites the text with the filter the operator picks.
  QString selected = "Testo delimitato (*.CSV)";
  const QString name = QFileDialog::getSaveFileName(
      QApplication::activeWindow(), QString(), proposed, "File Testo (*.TXT);;Testo delimitato (*.CSV)", &selected);
  if (filterIndex) *filterIndex = selected.startsWith("File Testo") ? 1 : 2;
  return name;
}

bool ExportGridToFile(TDataSet& dataSet, const ExportFileChooser& chooser) {
  // The name of the earlier export, else a dated one in the operator's folder.
  static QString lastName;
  // CSV stands if the chooser leaves the index alone.
  int filter = 2;
  if (!chooser) return false;
  const QString name =
      chooser(lastName.isEmpty() ? DatedOutputFile(QStringLiteral("esporta"), QString()) : lastName, &filter);
  if (name.isEmpty()) return false;
  // Kept before the confirmation, so a name refused there is still proposed next time. An empty
  // name returned earlier and does not replace it.
  lastName = name;
  if (!AskConfirmation("Vuoi esportare la lista in: " + name)) return false;
  return WriteGridFile(dataSet, ExportFileName(name, filter), filter == 1 ? 0 : 1);
}

}  // namespace crv
