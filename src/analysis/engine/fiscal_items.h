#pragma once
#include <QHash>
#include <QList>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A fiscal item of FISC2007 with the totals the fiscal reclassification run
// gives it (SALDOPREC the year before, SALDO the year), in presentation
// sign: revenues and liabilities read positive.
struct FiscalItem {
  QString COD, DES, GRUPPO, TIPO, ORDCEE, DESCEE;
  QString OKRED, OKIRAP, OKIRAP_SOC;
  QString IRAS1, IRA740, IRARIP740, IRA750, IRARIP750, IRA760, IRARIP760, IRA761, IRARIP761;
  QString ROL, INTROL, TETTOSPESERAP, OKSPESERAP, RIPRAUM, RIPRDIM;
  int TIPOSPESERAP = 0;
  Currency SALDOPREC, SALDO;
  QString TIPORIGA;

  // -1 for revenue ("R") and liability ("P") items, +1 for the others.
  int PresentationSign() const { return TIPO == "R" || TIPO == "P" ? -1 : 1; }
};

// The fiscal items of the company's kind, in COD order: professionals
// (accounting kind 2 and 3) keep the items whose GRUPPO is not "I", the
// other companies those whose GRUPPO is not "P". Totals at 0.
Outcome LoadFiscalItems(TMAdoConnection& tables, int accountingKind, QList<FiscalItem>* items);

// The items by code (upper case), for the run's look-ups.
class FiscalItemIndex {
 public:
  explicit FiscalItemIndex(QList<FiscalItem>& items);
  // nullptr for a code the list lacks.
  FiscalItem* Find(const QString& code);

 private:
  QList<FiscalItem>& items_;
  QHash<QString, int> rows_;
};

}  // namespace crv
