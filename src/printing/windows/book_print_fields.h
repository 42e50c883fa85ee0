#pragma once
// What the official books' print windows show alike: the panel that names
// the print chosen and the fields of the book's last print on the stamped
// book.
#include <QString>

class QLabel;

namespace crv {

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

}  // namespace crv
