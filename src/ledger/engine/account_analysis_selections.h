#pragma once
#include <QDate>
#include <QString>

namespace crv {

// What the account movements analysis remembers between its openings: the
// account, the period, the cost centre, the production unit and the
// history choice. Process-wide; emptied when another company is opened, so
// that no selection of one company is offered in another.
struct AccountAnalysisSelections {
  QString account;
  QDate from, to;
  QString costCentre;
  QString productionUnit;
  int history = 0;
};

AccountAnalysisSelections& RememberedAccountAnalysis();
void ResetAccountAnalysisSelections();

}  // namespace crv
