#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "data/lists/list_context.h"
#include "data/lists/list_object.h"
#include "data/lists/list_sql_text.h"

namespace crv {

// The ruzev step: %MASTER, %ANNOFISC, %DATAINI ... replaced by their values
// (dates in the #mm/dd/yyyy# form that BindJetText binds).
QString ExpandListMacros(const QString& text, const QString& master, const ListCompanyValues& company);

// What a caller gives a list besides its definition.
struct ListQueryInputs {
  QString startField;
  QString likeValue;        // start value holding "%": a LIKE filter on startField
  QString pTableValue;      // %1 of WHERE.PTABLE
  QString rangeFrom, rangeTo;
  QString subselCondition;  // replaces WHERE.SUBSEL; its %1..%9 are subselParams
  QStringList subselParams; // %1..%9 of WHERE.SUBSEL
  QString objLinkCondition;
  QString objLinkValue;     // %1 of objLinkCondition
  QString extraCondition;
  QString preselectCondition;
  int startTab = 0;
};

// The SQL of one list: numbered slot lines that the filters of the list
// window replace one at a time, each carrying its own bound values.
class ListQuery {
 public:
  void Build(const TObjRec& def, const ListQueryInputs& in, const ListCompanyValues& company);

  QString Sql() const;
  QVariantList Values() const;
  QStringList LineTexts() const;  // SQL of each line, for display and tests
  const SqlFragment& Line(int number) const { return lines_.at(number - 1); }

  // Slot line numbers (1-based), 0 when absent.
  int TabLine = 0, CheckLine = 0, ChoiceLine = 0, HistoryLine = 0, PreselectLine = 0, OrderByLine = 0;

  // Field numbers (1-based FLD positions) of the "@PROG" columns, in order.
  QList<int> RunningTotalFields;
  QString OrderText;
  int SortState = 0;  // 0 none, 1 ascending, 2 descending
  int SortField = 0;

  int CurrentTab = 0;
  QStringList ActiveCheckTags;  // 15 entries
  QString ActiveChoiceTag;

  // Filters; each replaces its slot line. They return whether the line changed.
  bool SetTabFilter(int tab);
  bool SetCheckFilter(const QList<bool>& ticked);
  bool SetChoiceFilter(int item);
  bool SetHistoryShown(bool shown);
  void SetPreselectCondition(const QString& condition);
  // Title click on field f; nextFields are the fields of the next two grid
  // columns. False (nothing changed) when the list has running totals.
  bool SortByField(int field, const QList<int>& nextFields);

  // Empty tags are always active; else when a filter in force carries it.
  bool ColumnTagActive(const QString& tag) const;

  const TObjRec& Definition() const { return def_; }

 private:
  // The lines Build makes, in order.
  void AddSelectLine();
  void AddTableLines();
  void AddWhereLine(const ListQueryInputs& in);
  void AddFilterSlots(const QString& preselectCondition);
  void AddInitialOrder();

  SqlFragment Condition(const QString& text, const QStringList& params = {}) const;
  int AddLine(const SqlFragment& line);
  bool Replace(int line, const SqlFragment& text);
  SqlFragment HistoryText(bool shown) const;

  TObjRec def_;
  ListCompanyValues company_;
  QList<SqlFragment> lines_;
};

}  // namespace crv
