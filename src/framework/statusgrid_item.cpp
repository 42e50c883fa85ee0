/*
 * Holds one row of the status grid: its title and level, and per year the marks of months and
 * weeks and the week values, all reached by 1-based indexes. LoadData runs the item's queries year
 * by year through the grid's runner; ApplyValueSums and ApplyMarkResults turn the rows into values
 * and marks. Setters store a change and then ask the grid to repaint the cells or row concerned,
 * but only while the item is active, since an inactive one has no row. Setting a value may also
 * raise the graph maximum shared by the whole grid.
 */
#include "framework/statusgrid_item.h"

#include <algorithm>
#include <cmath>

#include "framework/statusgrid_grid.h"
#include "framework/statusgrid_query.h"

namespace crv {

namespace {

// Suspends painting for the scope, also when a query throws.
class UpdateScope {
 public:
  explicit UpdateScope(SchedulingGrid* grid) : grid_(grid) { grid_->BeginUpdate(); }
  ~UpdateScope() { grid_->EndUpdate(); }

 private:
  SchedulingGrid* grid_;
};

}  // namespace

Tsch_item::Tsch_item(SchedulingGrid* grid) : grid_(grid) {}

Tsch_item::~Tsch_item() = default;

QString Tsch_item::GetDisplayName() const {
  return cod_.isEmpty() ? QStringLiteral("Tsch_item") : cod_;
}

void Tsch_item::SetActive(bool active) {
  if (active == active_) return;
  // Stored before the call because RenumberRows reads the flag to decide whether this item gets a
  // row or -1.
  active_ = active;
  grid_->RenumberRows(this);
}

void Tsch_item::SetTipo(Tsch_TypeRow tipo) {
  if (tipo == tipo_) return;
  tipo_ = tipo;
  if (active_) grid_->RepaintRow(row_);
}

void Tsch_item::RepaintTitleCell(int column) {
  if (active_) grid_->RepaintCell(column, row_);
}

void Tsch_item::SetTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  RepaintTitleCell(1);
}

void Tsch_item::SetCod(const QString& cod) {
  cod_ = cod;
  // An empty title takes the code, once: after "A1", a later code "B2" leaves the title at "A1".
  if (title_.isEmpty()) SetTitle(cod);
}

void Tsch_item::SetnrLiv(int level) {
  level = std::clamp(level, 0, 5);
  nrLiv_ = level;
  // The level replaces the marker, so a marker of one's own has to be set after the level.
  SetMarker(SchedulingLevelMarker(level));
  if (active_) grid_->RepaintRow(row_);
}

void Tsch_item::SetMarker(const QString& marker) {
  if (marker == marker_) return;
  marker_ = marker;
  RepaintTitleCell(0);
}

void Tsch_item::SetQActive(bool active) {
  // Works as a trigger: true loads at once, false does nothing, and no state is kept.
  if (active) LoadData();
}

// ---- marks and values ----

int Tsch_item::GetMonthMark(int yearIndex, int month) const {
  if (!ValidYear(yearIndex) || !ValidMonth(month)) return kMarkNone;
  return years_[yearIndex].monthMark[month];
}

void Tsch_item::RepaintMonth(int yearIndex, int month) {
  if (active_) grid_->RepaintCell(grid_->ColumnOfMonth(yearIndex, month), row_);
}

void Tsch_item::SetMonthMark(int yearIndex, int month, int mark) {
  if (!ValidYear(yearIndex) || !ValidMonth(month)) return;
  int& stored = years_[yearIndex].monthMark[month];
  if (stored == mark) return;
  stored = mark;
  RepaintMonth(yearIndex, month);
}

int Tsch_item::GetYearMark(int yearIndex) const {
  return ValidYear(yearIndex) ? years_[yearIndex].yearMark : kMarkNone;
}

void Tsch_item::SetYearMark(int yearIndex, int mark) {
  if (!ValidYear(yearIndex)) return;
  int& stored = years_[yearIndex].yearMark;
  if (stored == mark) return;
  stored = mark;
  if (active_) grid_->RepaintCell(grid_->ColumnOfYear(yearIndex), row_);
}

int Tsch_item::GetWeekMark(int yearIndex, int month, int week) const {
  if (!ValidYear(yearIndex) || !ValidMonth(month) || !ValidWeek(week)) return kMarkNone;
  return years_[yearIndex].weekMark[month][week];
}

void Tsch_item::SetWeekMark(int yearIndex, int month, int week, int mark) {
  if (!ValidYear(yearIndex) || !ValidMonth(month) || !ValidWeek(week)) return;
  int& stored = years_[yearIndex].weekMark[month][week];
  if (stored == mark) return;
  stored = mark;
  RepaintMonth(yearIndex, month);
}

double Tsch_item::GetWeekValue(int yearIndex, int month, int week) const {
  if (!ValidYear(yearIndex) || !ValidMonth(month) || !ValidWeek(week)) return 0;
  return years_[yearIndex].weekValue[month][week];
}

double Tsch_item::GetPrevWeekValue(int yearIndex, int month, int week) const {
  // Read from the neighbour each time, so a week whose own value did not
  // change still starts its line where the week before ends.
  if (week > 1) return GetWeekValue(yearIndex, month, week - 1);
  if (month > 1) return GetWeekValue(yearIndex, month - 1, 4);
  // January continues from the December of the year shown before it.
  return yearIndex > 1 ? GetWeekValue(yearIndex - 1, 12, 4) : 0;
}

void Tsch_item::SetWeekValue(int yearIndex, int month, double value, int week) {
  if (!ValidYear(yearIndex) || !ValidMonth(month) || !ValidWeek(week)) return;
  // The maximum grows with a fifth to spare: from 0, a value of 100 sets it to 120, 110 then
  // leaves it alone and -150 raises it to 180. It is not lowered here when values shrink.
  if (grid_->MaxvalGraph() < std::fabs(value)) grid_->SetMaxvalGraph(std::fabs(value) * 1.2);
  double& stored = years_[yearIndex].weekValue[month][week];
  if (stored == value) return;
  stored = value;
  RepaintMonth(yearIndex, month);
  // The next week's line starts at this value.
  if (week == 4) {
    // After December the line goes on in January of the next year; if that year is not shown, no
    // column is found and the request is dropped.
    if (month < 12) RepaintMonth(yearIndex, month + 1);
    else RepaintMonth(yearIndex + 1, 1);
  }
}

bool Tsch_item::MonthHasNoMarks(const YearData& d, int month) const {
  // Which marks count depends on the row type: the month's own for sch_check, those of its four
  // weeks for sch_prog. Other types report none.
  switch (tipo_) {
    case sch_check:
      return d.monthMark[month] == kMarkNone;
    case sch_prog:
      for (int w = 1; w <= 4; ++w)
        if (d.weekMark[month][w] != kMarkNone) return false;
      return true;
    default:
      return true;
  }
}

bool Tsch_item::HasNoMarks(int yearIndex, int month) const {
  if (!ValidYear(yearIndex)) return true;
  const YearData& d = years_[yearIndex];
  // A month of 0 or less asks about the whole year; one above 12 counts as unmarked.
  if (month <= 0) {
    for (int m = 1; m <= 12; ++m)
      if (!MonthHasNoMarks(d, m)) return false;
    return true;
  }
  if (!ValidMonth(month)) return true;
  return MonthHasNoMarks(d, month);
}

// ---- loading ----

void Tsch_item::LoadData() {
  if (!grid_->QueryRunner()) return;
  // Reset once per load, not per year, so a running total carries from December into the next
  // January.
  runningTotal_ = 0;
  {
    // The inner block ends the suspension before the repaint below, which would otherwise be
    // dropped. If a query throws, painting resumes too, but years already loaded keep their new
    // data.
    UpdateScope scope(grid_);
    for (int year = grid_->Anno(); year < grid_->Anno() + grid_->NrAnni(); ++year) LoadYear(year);
  }
  if (active_) grid_->RepaintRow(row_);
}

void Tsch_item::LoadYear(int year) {
  SchedulingQueryRunner* runner = grid_->QueryRunner();
  const int yearIndex = year - grid_->Anno() + 1;
  if (!runner || !ValidYear(yearIndex)) return;
  const QVariantMap params = SchedulingParams(*this, year);
  // Without conditions the value query also sets the marks; with them, only the mark queries do.
  const bool hasConditions =
      !qWhereDef_.isEmpty() || !qWhereProv_.isEmpty() || !qWhereRich_.isEmpty();
  if (!qExpr_.isEmpty())
    ApplyValueSums(yearIndex, runner->Run(SchedulingValueSql(*this), params), !hasConditions);
  if (!hasConditions) return;
  SchedulingWeekSums def, prov, rich;
  // The mark queries all run before their results are applied, so a throw here leaves the year's
  // old marks in place.
  if (!qWhereDef_.isEmpty()) def = runner->Run(SchedulingMarkSql(*this, qWhereDef_), params);
  if (!qWhereProv_.isEmpty()) prov = runner->Run(SchedulingMarkSql(*this, qWhereProv_), params);
  if (!qWhereRich_.isEmpty()) rich = runner->Run(SchedulingMarkSql(*this, qWhereRich_), params);
  ApplyMarkResults(yearIndex, qWhereDef_.isEmpty() ? nullptr : &def,
                   qWhereProv_.isEmpty() ? nullptr : &prov, qWhereRich_.isEmpty() ? nullptr : &rich);
}

void Tsch_item::ApplyValueSums(int yearIndex, const SchedulingWeekSums& sums, bool setMarks) {
  if (!ValidYear(yearIndex)) return;
  for (int m = 1; m <= 12; ++m) {
    bool monthFound = false;
    for (int w = 1; w <= 4; ++w) {
      const auto it = sums.constFind(SchedulingWeekKey(m, w));
      const bool found = it != sums.constEnd();
      double value = 0;
      // The running total also fills weeks without a row: sums of 10 in week 1 and 5 in week 3
      // give 10, 10, 15, 15. For other expression types such a week gets 0. Marks go only to weeks
      // that have a row.
      if (qExprType_ == sch_QExprProg) {
        if (found) runningTotal_ += it.value();
        value = runningTotal_;
      } else if (found) {
        value = it.value();
      }
      SetWeekValue(yearIndex, m, value, w);
      if (setMarks) SetWeekMark(yearIndex, m, w, found ? kMarkProv : kMarkNone);
      monthFound = monthFound || found;
    }
    if (setMarks) SetMonthMark(yearIndex, m, monthFound ? kMarkProv : kMarkNone);
  }
}

void Tsch_item::ApplyMarkResults(int yearIndex, const SchedulingWeekSums* def,
                                 const SchedulingWeekSums* prov, const SchedulingWeekSums* rich) {
  if (!ValidYear(yearIndex)) return;
  // Marks are written directly, not through the setters, and the row is repainted once at the end.
  YearData& d = years_[yearIndex];
  for (int m = 1; m <= 12; ++m) {
    d.monthMark[m] = kMarkNone;
    for (int w = 1; w <= 4; ++w) d.weekMark[m][w] = kMarkNone;
  }
  // Later conditions override earlier ones in the same week.
  const std::pair<const SchedulingWeekSums*, int> passes[] = {
      {def, kMarkDef}, {prov, kMarkProv}, {rich, kMarkRich}};
  for (const auto& [found, mark] : passes) {
    if (!found) continue;
    for (auto it = found->constBegin(); it != found->constEnd(); ++it) {
      // A key is month * 8 + week: 26 gives month 3, week 2. Keys outside the twelve months and
      // four weeks are skipped.
      const int m = it.key() / 8, w = it.key() % 8;
      if (ValidMonth(m) && ValidWeek(w)) d.weekMark[m][w] = mark;
    }
  }
  // A month shows the most urgent mark of its weeks (1 before 2 before 3).
  for (int m = 1; m <= 12; ++m) {
    int lowest = kMarkNone;
    for (int w = 1; w <= 4; ++w) {
      const int mark = d.weekMark[m][w];
      // Unmarked weeks are passed over: marks 3, none, 2, none give the month 2.
      if (mark != kMarkNone && (lowest == kMarkNone || mark < lowest)) lowest = mark;
    }
    d.monthMark[m] = lowest;
  }
  if (active_) grid_->RepaintRow(row_);
}

}  // namespace crv
