#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>
#include <functional>

namespace crv {

// The appointments of a day for the logged-in operator's agenda and the
// shared agenda "0000": those starting that day and those running across
// it, by start time.
struct AgendaOfDayQuery {
  QString sql;
  QVariantList params;
};
AgendaOfDayQuery BuildAgendaOfDayQuery(const QDate& day);

// Opens the day's appointments query on the agenda database; false when the
// agenda database is not open or the query fails. The agenda's own query
// (shown by the main window) is opened through the installed opener; with
// none installed the statement is only run to check it.
bool OpenAgendaOfDay(const QDate& day);

using AgendaQueryOpener = std::function<bool(const AgendaOfDayQuery& query)>;
void InstallAgendaQueryOpener(AgendaQueryOpener opener);

}  // namespace crv
