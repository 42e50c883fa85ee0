#pragma once
// What the official books' print windows show alike: the panel that names
// the print chosen and the fields of the book's last print on the stamped
// book.
#include <QString>

#include "common/outcome.h"
#include "printing/engine/official_book_store.h"

class QLabel;

namespace crv {

class CompanyContext;
class TMAdoConnection;
class TMEditDate;
class TMEditStr;
struct TRecSezionali;

// A listing (drafts, nothing chosen) in grey and lower case, a trial print
// "di prova", a definitive one in capitals.
enum class BookTitleKind { Listing, Trial, Definitive };
void ShowBookTitle(QLabel* panel, const QString& title, BookTitleKind kind);

// The fields that show a book's last print; series may be null.
struct TLastPrintFields {
  TMEditDate* date = nullptr;
  TMEditStr* page = nullptr;
  TMEditStr* number = nullptr;
  TMEditStr* series = nullptr;
};
// Reads the progressives of the record's key (activity, register, section,
// year) and shows their last print. False when they cannot be read: the
// fields keep what they showed.
bool ShowLastBookPrint(const TLastPrintFields& fields, TRecSezionali& progressives);

// What a book's print window showed of the book's stored numbering (the
// last print, the multi-company book's first page), to read again when it
// prints: another workstation may have printed the book since.
class TShownBookNumbering {
 public:
  // ShowLastBookPrint, keeping what it showed.
  bool Show(const TLastPrintFields& fields, TRecSezionali& progressives);
  // The multi-company book chosen, its first page proposed after `used`.
  void BookProposed(const QString& book, int used);

  // As a print begins: reads the start of the key's book (and of the book
  // CODREG, when given) into *start, the one place the print numbers from.
  // A field the operator typed other than the window showed is his start
  // (start->typed). When another workstation moved the book since it was
  // shown, the fields show the new numbering; the print goes on from it
  // when the operator had left them as shown, otherwise it stops
  // (BookPrintedElsewhere) for the operator to look at them again. moved
  // (may be null): the book's progressives moved since they were shown.
  Outcome Refresh(CompanyContext& company, TMAdoConnection* global, const TLastPrintFields& fields,
                  TMEditStr* firstBookPage, const TRecSezionali& key, const QString& CODREG, TBookStart* start,
                  bool* moved = nullptr);

 private:
  TRecSezionali shown_;
  bool progressivesShown_ = false;
  QString book_;
  int bookUsed_ = 0;
};
// The book printed meanwhile by another workstation, shown again for the
// operator to look at before he prints (ChangedSinceSeen).
Outcome BookPrintedElsewhere();

// The register section field bound to the activity's sections of the VAT
// register registerType ("1" purchases, "2" sales); an empty type leaves
// the field without a lookup, disabled, its description emptied.
void BindSectionToActivity(TMEditStr* section, TMEditStr* description, const QString& activity,
                           const QString& registerType);

}  // namespace crv
