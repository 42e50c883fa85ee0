#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

#include "shell/agenda/agenda_rows.h"
#include "shell/agenda/planner_item.h"

namespace crv {

class TDataSet;
class TMAdoConnection;

// The three kinds of agenda a tab opens.
enum class AgendaKind { Operator, Shared, Deadlines };
AgendaKind AgendaKindOfCode(const QString& code);

// How the window shows an agenda kind.
struct AgendaLook {
  bool sideBars;        // hour bars, items captioned with their time
  int newImage;         // IMAGE of items the planner creates
  bool popupMenu;       // the week planner's item menu
  bool dayPlanner;      // the day planner beside the week
  int style;            // planner style
  bool plannerEditing;  // insertion, deletion and moves by the planner
};
AgendaLook LookOfAgenda(AgendaKind kind);

enum class PlannerKind { Week, Day, Month };

// Fields to item: how a row shows in a planner.
PlannerItem ItemFromRow(const AgendaRow& row, AgendaKind kind, PlannerKind planner);

// Item to fields: writes an item the planner created or changed into the
// current record of a dataset in edit or insert state.
void StoreItemFields(TDataSet& table, const PlannerItem& item, const QString& agendaCode,
                     PlannerKind planner);

// Writes an item back into its row (located by KEYFIELD) through the
// item-to-fields binding; false when the row is gone or the write fails.
bool WriteItemBack(TDataSet& table, const PlannerItem& item, const QString& agendaCode,
                   PlannerKind planner);

// The rows of one agenda over a number of days from a first day, as items
// of one planner.
class TAgendaDaySource {
 public:
  TAgendaDaySource(PlannerKind planner, int days) : planner_(planner), days_(days) {}
  void SetConnection(TMAdoConnection* db) { db_ = db; }
  void SetAgenda(const QString& code) { code_ = code; }
  void SetFirstDay(const QDate& day) { first_ = day; }
  QDate FirstDay() const { return first_; }
  int Days() const { return days_; }
  void SetDays(int days) { days_ = days; }
  void SetActive(bool on) { active_ = on; }
  bool Active() const { return active_; }
  PlannerKind Planner() const { return planner_; }
  // The items of the range (empty when inactive or the read fails).
  QList<PlannerItem> Items() const;

 private:
  PlannerKind planner_;
  int days_;
  TMAdoConnection* db_ = nullptr;
  QString code_;
  QDate first_;
  bool active_ = false;
};

}  // namespace crv
