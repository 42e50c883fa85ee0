#pragma once
// The definitive journal print the book-store tests and their station
// store: pages 13-15 of the journal on pages 101-103 of the multi-company
// book "L1", every unmarked journal entry marked.
#include "data/ado_connection.h"
#include "data/prepared_statements.h"
#include "printing/engine/official_book_store.h"

namespace crv::test {

inline Outcome StoreJournalOnBook(CompanyContext& company, TMAdoConnection& db, TMAdoConnection* global) {
  TBookPrint print;
  print.progressives = {"*", "5", "*", "2011"};
  print.lastDate = QDate(2011, 1, 31);
  print.lastNumber = 9;
  print.pages = 3;
  print.multiCompany = true;
  print.CODREG = "L1";
  print.start.typed.lastPage = 12;
  print.start.typed.firstBookPage = 101;
  if (Outcome read = ReadBookStart(company, global, print.progressives, print.CODREG, &print.start); !read)
    return read;
  return StoreBookPrint(company, global, print, [&db]() -> Outcome {
    Prepared mark(db, "UPDATE GIOCON SET OKBOLL = -1 WHERE coalesce(OKBOLL, 0) = 0");
    return mark.Execute({}) ? Outcome::Success() : Outcome::Failure(mark.Error());
  });
}

}  // namespace crv::test
