#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"

namespace crv {

// A journal entry is one GIOCON header and its MOVCON lines, tied by the
// document's IDDOC. Every document of the books (purchases, sales, takings,
// journal entries, automatic and year-end postings) ends up as one.
//
// The shape of one posting, inside the caller's transaction:
//
//   NestedTransaction tx(company.Connection());       // BEGIN IMMEDIATE when outermost
//   DeleteMovconRows(company, iddoc);                  // a rewrite: old lines off the balances
//   WriteGiocon(company, iddoc, description, centre, unit, date);   // draws iddoc when 0
//   WriteMovconRows(company, iddoc, lines, centre, okprovv, date);  // lines onto the balances
//   ... the document's other rows (VAT rows, open items, ...) ...
//   return tx.Commit();
//
// Each writer opens a nested level of its own: a writer that fails rolls its
// level back, which makes the outermost commit fail, so a document is
// written whole or not at all.

// One line of an entry-line set (the columns of the tpMOVCON shape).
struct TEntryLine {
  QString KEYCONTO;
  QString DESCONTO;
  Currency DARE;
  Currency AVERE;
  QString NOTE;
  QString UNIPRO;
  QString CODCENTRO;
  // The document the line refers to (MOVCON.IDDOCRIF): the release of a
  // suspended amount names the document it releases; 0 for none.
  qint64 IDDOCRIF = 0;
};
using TEntryLines = std::vector<TEntryLine>;

// A MOVCON row as written and as the balance upkeep reads it.
struct TMovconRow {
  qint64 IDDOC = 0;
  int IDRIG = 0;        // position of the line in its set, from 1; gaps kept
  QDate DATREG;
  QString ANNO;         // year of DATREG, 4 digits
  QString MESE;         // month of DATREG, 2 digits
  QString CODCENTRO;
  QString KEYCONTO;
  Currency DARE;
  Currency AVERE;
  QString UNIPRO;
  QString NOTE;
  qint64 IDDOCRIF = 0;  // NULL when 0
  bool OKFISC = false;  // DATREG inside the fiscal year
  bool OKINI = false;   // line of an opening entry
  int OKPROVV = 0;
};

}  // namespace crv
