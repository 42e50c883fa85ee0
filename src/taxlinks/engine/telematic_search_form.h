#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "common/run_progress.h"

namespace crv {

// What the import dialog holds and does, without widgets: the search path
// (kept in leggitel.dir of the operator's folder), the return's keys, the
// three search options, the list of returns found and the one chosen. The
// search tells its advance through progress.
class TelematicSearchForm {
 public:
  explicit TelematicSearchForm(const QString& operatorFolder, RunProgress progress = {});

  QString path;
  QString taxCode, model, yy, file, position;
  bool optimised = true, subFolders = true, clearList = true;
  QStringList list;

  // The dialog shown: the last search path from leggitel.dir (a damaged
  // file is named and leaves the path as it was).
  Outcome Show();
  // The dialog closed: the search path written back.
  void Close() const;
  // "Ricerca": the list (emptied first when asked) and the first return.
  void Search();
  // A line of the list chosen: its file, year and position.
  void Pick(int row);
  // "&Elabora" is enabled while the chosen file exists.
  bool CanElaborate() const;

  QString SearchPathFile() const;

 private:
  QString operatorFolder_;
  RunProgress progress_;
};

}  // namespace crv
