#pragma once
// What a definitive print of an official book writes once its pages went
// out: the marks of what it printed, the book's progressives (last page,
// last date and number) and, for a company printing on a multi-company
// book, the book's row, together or not at all. No write is held while the
// pages are made.
#include <QDate>
#include <QString>
#include <functional>

#include "common/outcome.h"
#include "ledger/engine/section_progressives.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

struct TBookPrint {
  TRecSezionali progressives;  // the key; the rest is read and updated
  QDate lastDate;              // STPDATREG
  int lastNumber = 0;          // STPNRDOC
  QString lastSeries;          // STPSERIE
  int lastPage = 0;            // the book's last page before the print
  int pages = 0;               // pages printed
  bool multiCompany = false;
  QString CODREG;              // the multi-company book, PAGINI its first page
  int PAGINI = 0;
};

// writeMarks runs inside the company's transaction and fails when a row is
// no longer unmarked.
Outcome StoreBookPrint(CompanyContext& company, TMAdoConnection* global, const TBookPrint& print,
                       const std::function<Outcome()>& writeMarks);

}  // namespace crv
