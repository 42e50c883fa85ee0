/*
 * Asks the operator for a company file through Qt's file dialogs. Both choosers turn the
 * "description|mask" text into dialog filters, set up their own dialog and hand it to RunDialog,
 * which returns the path or an empty string. The folder of the last accepted file is shared by
 * saving and opening, so one starts where the other ended.
 */
#include "exchange/windows/company_file_chooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace crv {

namespace {

// "KV-*.mdb" -> "[Kk][Vv]-*.[Mm][Dd][Bb]": the dialog's masks follow the
// file system's letter case.
QString CaseFreeMask(const QString& mask) {
  QString out;
  for (const QChar c : mask) {
    // Digits, signs and letters without two cases pass unchanged, so the wildcard and the dot keep
    // their meaning.
    if (c.isLetter() && c.toLower() != c.toUpper())
      out += QLatin1Char('[') + c.toUpper() + c.toLower() + QLatin1Char(']');
    else
      out += c;
  }
  return out;
}

QString RunDialog(QFileDialog& dialog, QString* lastFolder) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Hides the masks in parentheses, so the operator reads the description without the bracketed
  // letters.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // A cancelled dialog leaves lastFolder as it was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString chosen = dialog.selectedFiles().first();
  *lastFolder = QFileInfo(chosen).absolutePath();
  return chosen;
}

}  // namespace

QStringList DialogNameFilters(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Steps by description and mask pairs: "dati|KV-*.mdb|cartella" has three parts, so i = 0 takes
  // the mask KV-*.mdb, while i = 2 finds none and gives "cartella (*)".
  for (int i = 0; i < parts.size(); i += 2) {
    const QString mask = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
    QStringList masks;
    // The upper-case mask comes first: the save dialog gives a typed name
    // the first mask's suffix, and the company files are KV-0001.MDB.
    for (const QString& m : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts))
      masks << m.trimmed().toUpper() << CaseFreeMask(m.trimmed());
    if (masks.isEmpty()) masks << QStringLiteral("*");
    filters << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

QString DialogCompanyFileChooser::ChooseExportFile(const QString& startFolder, const QString& presetName,
                                                   const QString& filter) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // AnyFile lets the operator type the name of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(DialogNameFilters(filter));
  dialog.setDirectory(startFolder.isEmpty() ? lastFolder_ : startFolder);
  dialog.selectFile(presetName);
  return RunDialog(dialog, &lastFolder_);
}

QString DialogCompanyFileChooser::ChooseImportFile(const QString& filter) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(DialogNameFilters(filter));
  if (!lastFolder_.isEmpty()) dialog.setDirectory(lastFolder_);
  return RunDialog(dialog, &lastFolder_);
}

}  // namespace crv
