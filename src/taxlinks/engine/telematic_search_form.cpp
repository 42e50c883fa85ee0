/*
 * Holds the state behind the telematic import dialog and turns a search result into a chosen
 * return. Show loads the saved path, Search fills list through TelematicReader and takes the first
 * entry, Pick takes another, and Close saves the path. The entries are the "path ; yy ; offset"
 * texts, split again by Field.
 */
#include "taxlinks/engine/telematic_search_form.h"

#include <QFileInfo>

#include "platform/codepage.h"
#include "taxlinks/engine/gerico_engine.h"
#include "taxlinks/engine/link_files.h"
#include "taxlinks/engine/telematic_reader.h"

namespace crv {

namespace {

QString Field(const QString& line, int i) { return line.section(QLatin1Char(';'), i, i).trimmed(); }

}  // namespace

TelematicSearchForm::TelematicSearchForm(const QString& operatorFolder, RunProgress progress)
    : path(GericoPath(QStringLiteral("C:\\entratel\\documenti\\controllati\\"))),
      operatorFolder_(operatorFolder),
      progress_(std::move(progress)) {}

QString TelematicSearchForm::SearchPathFile() const { return InFolder(operatorFolder_, QStringLiteral("leggitel.dir")); }

Outcome TelematicSearchForm::Show() {
  bool read = false;
  const QStringList lines = FileLines(SearchPathFile(), &read);
  if (!read || lines.isEmpty() || lines.first().isEmpty()) return Outcome::Success();
  if (HasControlBytes(lines.first())) return DamagedLine(SearchPathFile(), 1);
  path = lines.first();
  return Outcome::Success();
}

void TelematicSearchForm::Close() const { WriteTextFile(SearchPathFile(), path + QStringLiteral("\r\n")); }

void TelematicSearchForm::Search() {
  // When the list is kept, new hits follow the old ones, so the first entry remains the earlier
  // search's.
  if (clearList) list.clear();
  TelematicReader::SearchTelematicFiles(path, list, subFolders, taxCode, model, yy, optimised, progress_);
  if (list.isEmpty()) return;
  file = Field(list.first(), 0);
  if (yy.isEmpty()) yy = Field(list.first(), 1);
  position = Field(list.first(), 2);
}

void TelematicSearchForm::Pick(int row) {
  // Cleared before the row check, so that an invalid row, such as -1 for no selection, leaves
  // nothing to elaborate.
  file.clear();
  if (row < 0 || row >= list.size()) return;
  file = Field(list.at(row), 0);
  yy = Field(list.at(row), 1);
  position = Field(list.at(row), 2);
}

bool TelematicSearchForm::CanElaborate() const { return !file.isEmpty() && QFileInfo(file).isFile(); }

}  // namespace crv
