// A workstation that prints a book definitively into a PDF file and stores
// it, numbered after the start it reads: the last page and number of the
// book's progressives and, on a multi-company book, the pages the book has
// used.
//
//   crv_print_station <company database> <global database or -> <book> <from> <to> <pdf> [book code]
//     book: journal (the general journal) or purchases (the purchase
//     register of activity 00001, section A); from and to: yyyy-mm-dd of
//     2011; with a book code the company prints on that multi-company book.
//     Prints "stored <pages>" once the print is stored.
#include <QDate>
#include <QGuiApplication>
#include <QStringList>

#include <iostream>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/vat_register_print.h"
#include "printing/tools/book_start_fields.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 7)
    return Fail("uso: crv_print_station <ditta> <globale|-> journal|purchases <dal> <al> <pdf> [registro]");
  const QString book = args[3];
  const QDate from = QDate::fromString(args[4], Qt::ISODate), to = QDate::fromString(args[5], Qt::ISODate);
  const QString pdf = args[6];
  const QString CODREG = args.size() > 7 ? args[7] : QString();

  TMAdoConnection db, global;
  if (!db.Open(args[1])) return Fail("ditta: " + db.LastError());
  const bool withGlobal = args[2] != "-";
  if (withGlobal && !global.Open(args[2])) return Fail("globale: " + global.LastError());
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  paracon.OKMULTIAZ = !CODREG.isEmpty();
  paracon.NRDECBASE = 2;
  Session session{"SYS", "AMMINISTRATORE", "STAZ2", QString()};
  CompanyContext company(db, "0002", paracon, CompanyDecimals(), session);
  TMAdoConnection* books = withGlobal ? &global : nullptr;

  int pages = 0;
  Outcome printed = Outcome::Success();
  if (book == "journal") {
    JournalChoice c = test::DefinitiveJournal(from, to, CODREG);
    if (Outcome checked = CheckJournalChoice(company, c); !checked) return Fail(checked.Message());
    if (Outcome read = ReadJournalStart(company, books, &c); !read) return Fail(read.Message());
    printed = PrintJournalPdf(company, books, c, pdf, &pages);
  } else if (book == "purchases") {
    VatRegisterChoice c = test::DefinitivePurchases(from, to, CODREG);
    if (Outcome read = ReadVatRegisterStart(company, books, &c); !read) return Fail(read.Message());
    printed = PrintVatRegisterPdf(company, books, c, pdf, &pages);
  } else {
    return Fail("registro sconosciuto: " + book);
  }
  if (!printed) return Fail("stampa: " + printed.Message());
  std::cout << "stored " << pages << std::endl;
  return 0;
}
