#include "framework/export_file_dialog.h"

#include <QApplication>
#include <QFileDialog>

namespace crv {

QString ChooseExportFile(const QString& proposed, int* filterIndex) {
  QString selected = "Testo delimitato (*.CSV)";
  const QString name = QFileDialog::getSaveFileName(
      QApplication::activeWindow(), QString(), proposed, "File Testo (*.TXT);;Testo delimitato (*.CSV)", &selected);
  if (filterIndex) *filterIndex = selected.startsWith("File Testo") ? 1 : 2;
  return name;
}

}  // namespace crv
