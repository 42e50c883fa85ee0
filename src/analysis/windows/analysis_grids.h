#pragma once
#include <QString>
#include <QList>
#include <QPointer>
#include <initializer_list>
#include <utility>

#include "common/currency.h"
#include "data/field.h"

class QWidget;

namespace crv {

class TDataSet;
class TMDBGrid;
class TMemDataSet;
class TRuzevConf;

// The result grids of the analysis windows: in-memory sets defined by a
// list of columns and shown read-only in a styled grid.
struct GridColumn {
  const char* name;
  const char* caption;  // nullptr: a hidden column
  TFieldType type = ftString;
  int size = 0;
};
void DefineGridSet(TMemDataSet& set, std::initializer_list<GridColumn> columns);
// A grid of the window's controller on the set, read-only unless asked.
TMDBGrid* NewAnalysisGrid(QWidget* parent, TRuzevConf* conf, const QString& name, TMemDataSet* set,
                          bool readOnly = true);

// The window's own refill of its grids' sets: while it lives, the row checks
// the grids apply to the operator's editing are suspended on every grid of
// the window, then put back as they were.
class WindowGridsRefill {
 public:
  explicit WindowGridsRefill(QWidget* window);
  ~WindowGridsRefill();
  WindowGridsRefill(const WindowGridsRefill&) = delete;
  WindowGridsRefill& operator=(const WindowGridsRefill&) = delete;

 private:
  QList<std::pair<QPointer<QObject>, bool>> saved_;  // the grids and their states
};

// Field writers of a record being appended.
void SetText(TDataSet& set, const char* field, const QString& value);
void SetAmount(TDataSet& set, const char* field, Currency value);
void SetNumber(TDataSet& set, const char* field, double value);
QString TextOf(TDataSet& set, const char* field);

}  // namespace crv
