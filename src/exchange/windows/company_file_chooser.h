#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// How the company export and import ask for a file: the program's file
// dialogs, or a test's script.
class CompanyFileChooser {
 public:
  virtual ~CompanyFileChooser() = default;
  // The save dialog, starting in startFolder (empty: where the operator
  // was last) with the name preset; empty when cancelled. The dialog asks
  // itself before an existing file is replaced.
  virtual QString ChooseExportFile(const QString& startFolder, const QString& presetName, const QString& filter) = 0;
  // The open dialog; empty when cancelled.
  virtual QString ChooseImportFile(const QString& filter) = 0;
};

// The program's dialogs.
class DialogCompanyFileChooser : public CompanyFileChooser {
 public:
  QString ChooseExportFile(const QString& startFolder, const QString& presetName, const QString& filter) override;
  QString ChooseImportFile(const QString& filter) override;

 private:
  QString lastFolder_;
};

// A filter written as "description|mask|description|mask|..." (a last
// description may come without a mask: every file) turned into the file
// dialog's filters. Masks match without regard to letter case, so
// "KV-*.mdb" shows KV-0001.MDB.
QStringList DialogNameFilters(const QString& filter);

}  // namespace crv
