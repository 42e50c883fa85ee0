/*
 * Builds the statement and bound values for one day, then passes both to an installed callback or,
 * with none, runs them directly on the agenda connection.
 */
#include "data/agenda_of_day.h"

#include "common/dates.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"

namespace crv {

namespace {
AgendaQueryOpener& Opener() {
  static AgendaQueryOpener opener;
  return opener;
}
}  // namespace

AgendaOfDayQuery BuildAgendaOfDayQuery(const QDate& day) {
  AgendaOfDayQuery q;
  q.sql = QStringLiteral(
      "SELECT * FROM AGENDA\n"
      "WHERE (AGENDA = ? OR AGENDA = ?)\n"
      "AND ((STARTTIME >= ? AND STARTTIME < ?) OR (STARTTIME <= ? AND ENDTIME >= ?))\n"
      "ORDER BY STARTTIME");
  const QString d = SqlDate(day), next = SqlDate(day.addDays(1));
  // Bound by position, so this order must follow the placeholders. For 5 March, an appointment
  // from 4 to 6 March fails the first range but meets the second.
  q.params = {OperatorCode, QStringLiteral("0000"), d, next, d, d};
  return q;
}

void InstallAgendaQueryOpener(AgendaQueryOpener opener) { Opener() = std::move(opener); }

bool OpenAgendaOfDay(const QDate& day) {
  if (!DataControl || !AgendaDatabaseOpen || !DataControl->DBAGENDA.Connected()) return false;
  const AgendaOfDayQuery query = BuildAgendaOfDayQuery(day);
  if (Opener()) return Opener()(query);
  QList<QVariantList> rows;
  return DataControl->DBAGENDA.Select(query.sql, query.params, &rows);
}

}  // namespace crv
