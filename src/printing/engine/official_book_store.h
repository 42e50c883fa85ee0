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

// Where a definitive print's numbering starts: the book's print
// progressives as stored when the print began and, printed on a
// multi-company book, the pages that book had used. Another workstation's
// definitive print of the same book moves them; a print whose start moved
// carries page and entry numbers already on the book.
struct TBookStart {
  TRecSezionali progressives;  // the key, then the values read
  QString CODREG;              // the multi-company book; empty: none read
  int usedPages = 0;           // its TOTUTI (0 for a book not in the register)
  bool read = false;
};

// Reads the start of the key's book and, with a book code and the global
// database, the pages that book has used: short reads, no transaction kept.
Outcome ReadBookStart(CompanyContext& company, TMAdoConnection* global, const TRecSezionali& key,
                      const QString& CODREG, TBookStart* start);
// The progressives of the book's prints alike: page, date, number and
// series of the last one (not the protocol counters postings move).
bool SamePrintProgressives(const TRecSezionali& a, const TRecSezionali& b);
extern const char* const kBookPrintedMeanwhile;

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
  TBookStart start;            // read when the print began
};

// writeMarks runs inside the company's transaction and fails when a row is
// no longer unmarked. In the same transaction the book's progressives and
// the multi-company book's used pages are read again: moved since the
// start, nothing is stored (kBookPrintedMeanwhile).
Outcome StoreBookPrint(CompanyContext& company, TMAdoConnection* global, const TBookPrint& print,
                       const std::function<Outcome()>& writeMarks);

// A print that continues a book's page numbering without being the book's
// print (the VAT summaries at the foot of the issued-invoice register): the
// book's last page becomes lastPage + pages, the rest of its progressives
// kept, only while they are still the start's.
Outcome AdvanceBookPages(CompanyContext& company, const TBookStart& start, int lastPage, int pages);

}  // namespace crv
