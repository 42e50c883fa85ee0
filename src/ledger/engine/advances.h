#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;

// How a customer's or supplier's advance balance was built and used: the
// advances of its payments (NEWPAG.ANTICIPO) and the advances taken off
// its documents (NEWPART.ANTICIPO), by date, the payment first on the same
// day.
struct AdvanceMovement {
  QDate DATMOV;
  Currency INCREMENTI, UTILIZZO;
  QString NRDOC, SERIE;
  QDate DATDOC;
  qint64 NRPROT = 0;
  QString CODRIF, NOTERIF;
  int kind = 0;  // 1 a payment, 2 an open item
};

struct AdvanceTotals {
  Currency TOTINC, TOTUTI, RESIDUO;
};

// Reads the movements of the account in one query and sums them.
Outcome LoadAdvanceMovements(CompanyContext& company, const QString& account, QList<AdvanceMovement>* rows,
                             AdvanceTotals* totals);

}  // namespace crv
