#pragma once
// What a definitive print of an official book writes once its pages went
// out: the marks of what it printed, the book's progressives (last page,
// last date and number) and, for a company printing on a multi-company
// book, the book's row, together or not at all. No write is held while the
// pages are made.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "common/outcome.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/printed_content.h"

namespace crv {

class CompanyContext;
class TMAdoConnection;

// Where the operator typed a print to start in place of the book's stored
// numbering (or, for an archive copy that is no book print, where the
// archive's pages run on): the print numbers from it. Unset: from the book.
struct TTypedBookStart {
  std::optional<int> lastPage;       // the page after which the pages run
  std::optional<int> lastNumber;     // the number after which the entries run
  std::optional<int> firstBookPage;  // the first page on the multi-company book
};

// Where a book's print takes its numbering from, the one place: the book's
// print progressives as stored when the print began and, printed on a
// multi-company book, the pages that book had used, unless the operator
// typed otherwise. A definitive print stores against the same start: another
// workstation's definitive print of the book moves it, and a print whose
// start moved carries page and entry numbers already on the book.
struct TBookStart {
  TRecSezionali progressives;  // the key, then the values read
  QString CODREG;              // the multi-company book; empty: none read
  int usedPages = 0;           // its TOTUTI (0 for a book not in the register)
  bool read = false;
  TTypedBookStart typed;

  int LastPage() const;
  int LastNumber() const;
  int FirstBookPage() const;
};

// Reads the start of the key's book and, with a book code and the global
// database, the pages that book has used: short reads, no transaction kept.
// What was typed (start->typed) stays.
Outcome ReadBookStart(CompanyContext& company, TMAdoConnection* global, const TRecSezionali& key,
                      const QString& CODREG, TBookStart* start);
// A last page or number as typed: a whole number, 0 when empty, not a
// number or below 0.
int LastPageOfText(const QString& typed);
// The progressives of the book's prints alike: page, date, number and
// series of the last one (not the protocol counters postings move).
bool SamePrintProgressives(const TRecSezionali& a, const TRecSezionali& b);

struct TBookPrint {
  TRecSezionali progressives;  // the key; the rest is read and updated
  QDate lastDate;              // STPDATREG
  int lastNumber = 0;          // STPNRDOC
  QString lastSeries;          // STPSERIE
  int pages = 0;               // pages printed
  bool multiCompany = false;
  QString CODREG;              // the multi-company book
  // Read when the print began; its pages ran on from start.LastPage(), on
  // the multi-company book from start.FirstBookPage().
  TBookStart start;
};

// writeMarks runs inside the company's transaction and fails when a row is
// no longer unmarked. In the same transaction the book's progressives and
// the multi-company book's used pages are read again: moved since the
// start, nothing is stored (BookPrintedMeanwhile).
Outcome StoreBookPrint(CompanyContext& company, TMAdoConnection* global, const TBookPrint& print,
                       const std::function<Outcome()>& writeMarks);

// A print that continues a book's page numbering without being the book's
// print (the VAT summaries at the foot of the issued-invoice register): the
// book's last page becomes start.LastPage() + pages, the rest of its
// progressives kept, only while they are still the start's and, in the same
// transaction, stillAsPrinted (when given) finds what the pages show
// unchanged.
Outcome AdvanceBookPages(CompanyContext& company, const TBookStart& start, int pages,
                         const std::function<Outcome()>& stillAsPrinted = {});

}  // namespace crv
