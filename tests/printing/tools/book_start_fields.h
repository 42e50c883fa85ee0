#pragma once
// The definitive prints the book-numbering tests and their print station
// make; each numbers after the start it reads: the last page and number of
// the book's progressives and, on a multi-company book, the pages that book
// has used.
#include <QDate>
#include <QString>

#include "printing/engine/journal_print.h"
#include "printing/engine/vat_register_print.h"

namespace crv::test {

inline JournalChoice DefinitiveJournal(const QDate& from, const QDate& to, const QString& CODREG = QString()) {
  JournalChoice c;
  c.kind = 1;
  c.ANNO = "2011";
  c.DAT1 = from;
  c.DAT2 = to;
  c.definitive = true;
  c.OKPROVV = 0;
  c.CODREG = CODREG;
  c.company.name = "DITTA DI PROVA SRL";
  return c;
}

inline VatRegisterChoice DefinitivePurchases(const QDate& from, const QDate& to, const QString& CODREG = QString()) {
  VatRegisterChoice c;
  c.kind = 1;
  c.CODATT = "00001";
  c.NRSEZ = "A";
  c.ANNO = "2011";
  c.DAT1 = from;
  c.DAT2 = to;
  c.definitive = true;
  c.CODREG = CODREG;
  c.company.name = "DITTA DI PROVA SRL";
  return c;
}

}  // namespace crv::test
