#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

namespace crv {

class TDataSet;
class TMAdoConnection;

// One row of the AGENDA table.
struct AgendaRow {
  qint64 key = 0;
  QString agenda;
  QDateTime start;
  QDateTime end;
  QString subject;
  QString notes;
  int resource = 0;
  int color = 0;  // blue-green-red; 0 or less: planner default
  int image = 0;  // 0 or less: planner default
  int shape = 0;  // shape position + 1; 0 or less: planner default
};

// The rows of agenda code that overlap [from, to), by start time. False when
// the query fails (rows left empty).
bool ReadAgendaRows(TMAdoConnection& db, const QString& code, const QDateTime& from,
                    const QDateTime& to, QList<AgendaRow>* rows);

// The current record of a dataset on AGENDA.
AgendaRow AgendaRowOf(const TDataSet& dataSet);

}  // namespace crv
