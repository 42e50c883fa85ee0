#pragma once
#include <QHash>
#include <QString>
#include <QVariantMap>
#include <array>

// One row of the year-by-month status grid: what it queries and the marks
// and week values loaded for each shown year.

namespace crv {

class SchedulingGrid;

enum Tsch_TypeRow { sch_check, sch_prog, sch_graphBar, sch_graphLine };
enum Tsch_QTypeExpr { sch_QExprPer, sch_QExprProg };

// Marks: 0 none, 1 TextRich, 2 TextProv, 3 TextDef.
constexpr int kMarkNone = 0;
constexpr int kMarkRich = 1;
constexpr int kMarkProv = 2;
constexpr int kMarkDef = 3;

// Result of one grouped query of a year: the sum per (month, week) for the
// value query, presence only for a mark query.
using SchedulingWeekSums = QHash<int, double>;
inline int SchedulingWeekKey(int month, int week) { return month * 8 + week; }

class Tsch_item {
 public:
  explicit Tsch_item(SchedulingGrid* grid);
  ~Tsch_item();
  Tsch_item(const Tsch_item&) = delete;
  Tsch_item& operator=(const Tsch_item&) = delete;

  SchedulingGrid* Grid() const { return grid_; }
  // The item's display name: its code, or the collection's default name.
  QString GetDisplayName() const;

  bool Active() const { return active_; }
  void SetActive(bool active);
  // Grid row of an active item; -1 when inactive.
  int Row() const { return row_; }

  Tsch_TypeRow Tipo() const { return tipo_; }
  void SetTipo(Tsch_TypeRow tipo);
  QString Title() const { return title_; }
  void SetTitle(const QString& title);
  QString Cod() const { return cod_; }
  void SetCod(const QString& cod);
  QString GroupName() const { return groupName_; }
  void SetGroupName(const QString& name) { groupName_ = name; }
  int nrLiv() const { return nrLiv_; }
  void SetnrLiv(int level);
  QString Marker() const { return marker_; }
  void SetMarker(const QString& marker);

  QString QTableName() const { return qTableName_; }
  void SetQTableName(const QString& v) { qTableName_ = v; }
  QString QFieldDate() const { return qFieldDate_; }
  void SetQFieldDate(const QString& v) { qFieldDate_ = v; }
  QString QExpr() const { return qExpr_; }
  void SetQExpr(const QString& v) { qExpr_ = v; }
  Tsch_QTypeExpr QExprType() const { return qExprType_; }
  void SetQExprType(Tsch_QTypeExpr v) { qExprType_ = v; }
  QString QWhereExpr() const { return qWhereExpr_; }
  void SetQWhereExpr(const QString& v) { qWhereExpr_ = v; }
  QString QWhereDef() const { return qWhereDef_; }
  void SetQWhereDef(const QString& v) { qWhereDef_ = v; }
  QString QWhereProv() const { return qWhereProv_; }
  void SetQWhereProv(const QString& v) { qWhereProv_ = v; }
  QString QWhereRich() const { return qWhereRich_; }
  void SetQWhereRich(const QString& v) { qWhereRich_ = v; }
  QString QWhereP1() const { return qWhereP1_; }
  void SetQWhereP1(const QString& v) { qWhereP1_ = v; }
  QString QWhereP2() const { return qWhereP2_; }
  void SetQWhereP2(const QString& v) { qWhereP2_ = v; }
  QString QWhereP3() const { return qWhereP3_; }
  void SetQWhereP3(const QString& v) { qWhereP3_ = v; }
  // Values the conditions refer to by name (":CONTO"), bound into every
  // query of the item: conditions carry no literal values.
  QVariantMap QParams() const { return qParams_; }
  void SetQParams(const QVariantMap& params) { qParams_ = params; }

  bool QActive() const { return false; }
  // True loads the item's data; the property itself stays False.
  void SetQActive(bool active);

  int GetMonthMark(int yearIndex, int month) const;
  void SetMonthMark(int yearIndex, int month, int mark);
  int GetYearMark(int yearIndex) const;
  void SetYearMark(int yearIndex, int mark);
  int GetWeekMark(int yearIndex, int month, int week) const;
  void SetWeekMark(int yearIndex, int month, int week, int mark);
  double GetWeekValue(int yearIndex, int month, int week) const;
  // The value of the week before (week 4 of the month before for week 1,
  // of the year before for January; 0 before the first year): the start of
  // the week's line segment.
  double GetPrevWeekValue(int yearIndex, int month, int week) const;
  void SetWeekValue(int yearIndex, int month, double value, int week);
  bool HasNoMarks(int yearIndex, int month) const;

  // Runs the item's queries for every shown year; nothing without a query.
  void LoadData();
  void LoadYear(int year);

  // What a load does with the query results of one year; public so that
  // the rules can be checked without a database.
  void ApplyValueSums(int yearIndex, const SchedulingWeekSums& sums, bool setMarks);
  void ApplyMarkResults(int yearIndex, const SchedulingWeekSums* def, const SchedulingWeekSums* prov,
                        const SchedulingWeekSums* rich);
  double RunningTotal() const { return runningTotal_; }
  void SetRunningTotal(double total) { runningTotal_ = total; }

 private:
  friend class SchedulingGrid;
  struct YearData {
    std::array<int, 13> monthMark{};
    std::array<std::array<int, 5>, 13> weekMark{};
    std::array<std::array<double, 5>, 13> weekValue{};
    int yearMark = 0;
  };
  static bool ValidYear(int yearIndex) { return yearIndex >= 1 && yearIndex <= 3; }
  static bool ValidMonth(int month) { return month >= 1 && month <= 12; }
  static bool ValidWeek(int week) { return week >= 1 && week <= 4; }
  bool MonthHasNoMarks(const YearData& d, int month) const;
  void RepaintMonth(int yearIndex, int month);
  void RepaintTitleCell(int column);

  SchedulingGrid* grid_;
  bool active_ = true;
  int row_ = -1;
  Tsch_TypeRow tipo_ = sch_check;
  QString title_, cod_, groupName_, marker_;
  int nrLiv_ = 0;
  QString qTableName_, qFieldDate_, qExpr_, qWhereExpr_;
  Tsch_QTypeExpr qExprType_ = sch_QExprPer;
  QString qWhereDef_, qWhereProv_, qWhereRich_, qWhereP1_, qWhereP2_, qWhereP3_;
  QVariantMap qParams_;
  std::array<YearData, 4> years_{};
  double runningTotal_ = 0;
};

}  // namespace crv
