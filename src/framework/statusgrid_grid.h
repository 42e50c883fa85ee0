#pragma once
#include <QString>
#include <QVariantMap>
#include <QVector>
#include <memory>
#include <vector>

#include "framework/statusgrid_item.h"
#include "framework/statusgrid_layout.h"

// The year-by-month status grid without its screen: settings, items, the
// column layout and the row of every item. The widget (TScheduling)
// derives from it and turns the repaint requests into painting.

namespace crv {

class TMAdoConnection;
class TMAdoQuery;

// Runs one grouped query of an item and gives back its rows keyed by
// SchedulingWeekKey(NRMESE, NRSETT), with VALEND (0 when the query has
// none). Errors are thrown to the caller; the query is closed either way.
class SchedulingQueryRunner {
 public:
  virtual ~SchedulingQueryRunner() = default;
  virtual SchedulingWeekSums Run(const QString& sql, const QVariantMap& params) = 0;
};

class Tsch_items {
 public:
  explicit Tsch_items(SchedulingGrid* grid) : grid_(grid) {}
  // New item at the end; the first item starts at level 0, later ones at 1.
  Tsch_item* Add();
  int Count() const { return int(items_.size()); }
  Tsch_item* Item(int index) const { return items_.at(size_t(index)).get(); }
  int IndexOf(const Tsch_item* item) const;
  // An active item leaves the grid before it is destroyed.
  void Delete(int index);
  void Clear();
  SchedulingGrid* Owner() const { return grid_; }

 private:
  friend class SchedulingGrid;
  SchedulingGrid* grid_;
  std::vector<std::unique_ptr<Tsch_item>> items_;
};

class SchedulingGrid {
 public:
  SchedulingGrid();
  virtual ~SchedulingGrid();
  SchedulingGrid(const SchedulingGrid&) = delete;
  SchedulingGrid& operator=(const SchedulingGrid&) = delete;

  Tsch_items& Items() { return items_; }
  const Tsch_items& Items() const { return items_; }

  int NrAnni() const { return nrAnni_; }
  void SetNrAnni(int years);
  int Anno() const { return anno_; }
  void SetAnno(int year) { anno_ = year; }
  QString Titolo() const { return titolo_; }
  void SetTitolo(const QString& title);
  double MaxvalGraph() const { return maxvalGraph_; }
  void SetMaxvalGraph(double value);

  int WidthMarker() const { return settings_.widthMarker; }
  void SetWidthMarker(int w) { ChangeLayout(settings_.widthMarker, w); }
  int WidthTitle() const { return settings_.widthTitle; }
  void SetWidthTitle(int w) { ChangeLayout(settings_.widthTitle, w); }
  int WidthMesi() const { return settings_.widthMesi; }
  void SetWidthMesi(int w) { ChangeLayout(settings_.widthMesi, w); }
  int WidthTrim() const { return settings_.widthTrim; }
  void SetWidthTrim(int w) { ChangeLayout(settings_.widthTrim, w); }
  int WidthAnno() const { return settings_.widthAnno; }
  void SetWidthAnno(int w) { ChangeLayout(settings_.widthAnno, w); }
  bool VisColMesi() const { return settings_.visColMesi; }
  void SetVisColMesi(bool v) { ChangeLayout(settings_.visColMesi, v); }
  bool VisColTrim() const { return settings_.visColTrim; }
  void SetVisColTrim(bool v) { ChangeLayout(settings_.visColTrim, v); }
  bool VisColAnno() const { return settings_.visColAnno; }
  void SetVisColAnno(bool v) { ChangeLayout(settings_.visColAnno, v); }

  QString TextRich() const { return textRich_; }
  void SetTextRich(const QString& t);
  QString TextProv() const { return textProv_; }
  void SetTextProv(const QString& t);
  QString TextDef() const { return textDef_; }
  void SetTextDef(const QString& t);
  QString MarkText(int mark) const;

  int DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int h);

  // The query every item runs on; not owned. Without one a load does nothing.
  SchedulingQueryRunner* QueryRunner() const { return runner_; }
  void SetQueryRunner(SchedulingQueryRunner* runner);
  // The usual case: the items' queries run on a connection of the window
  // (nullptr: none).
  void SetQueryConnection(TMAdoConnection* connection);
  // The window's query object: its connection runs the items' queries
  // (the grouped SQL binds values by name, so it does not go through the
  // query's own ? parameters). Not owned; nullptr: none.
  TMAdoQuery* Query() const { return query_; }
  void SetQuery(TMAdoQuery* query);

  const QVector<Tsch_InfoCol>& Columns() const { return columns_; }
  int ColCount() const { return int(columns_.size()); }
  int RowCount() const { return rowCount_; }
  int RowHeight(int row) const;
  Tsch_item* ItemAtRow(int row) const;
  int ColumnOfMonth(int yearIndex, int month) const;
  int ColumnOfYear(int yearIndex) const;
  // Cells are laid side by side with a 1-pixel grid line after each.
  QRect CellRect(int col, int row) const;
  QSize TotalSize() const;

  Tsch_item* FindItem(const QString& code) const;
  void RefreshItems();

  virtual void BuildColumns(int years);
  virtual void AfterLayout() {}
  void RenumberRows(Tsch_item* from);

  // Painting is suspended while a layout, renumbering or load runs.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  bool Updating() const { return updating_ > 0; }

  // Repaint requests; the widget paints, the plain grid ignores them.
  void RepaintCell(int col, int row);
  void RepaintRow(int row);
  void RepaintAll();

 protected:
  virtual void InvalidateCell(int col, int row) {}
  virtual void InvalidateRow(int row) {}
  virtual void InvalidateAll() {}
  // Column count, widths or row count changed.
  virtual void LayoutChanged() {}
  // The widget calls it once it is fully built.
  void CompleteCreation();

 private:
  template <typename T>
  void ChangeLayout(T& field, T value) {
    if (field == value) return;
    field = value;
    BuildColumns(nrAnni_);
  }
  void SetMarkText(QString& field, const QString& text);

  Tsch_items items_;
  SchedulingColumnSettings settings_;
  QVector<Tsch_InfoCol> columns_;
  int nrAnni_ = 1;
  int anno_ = 0;
  QString titolo_;
  double maxvalGraph_ = 0;
  QString textRich_ = QStringLiteral("!");
  QString textProv_ = QStringLiteral("o");
  QString textDef_ = QStringLiteral("X");
  int defaultRowHeight_ = kSchedulingDefaultRowHeight;
  int rowCount_ = kSchedulingFirstItemRow;
  int updating_ = 0;
  bool destroying_ = false;
  SchedulingQueryRunner* runner_ = nullptr;
  std::unique_ptr<SchedulingQueryRunner> ownedRunner_;
  TMAdoQuery* query_ = nullptr;
};

}  // namespace crv
