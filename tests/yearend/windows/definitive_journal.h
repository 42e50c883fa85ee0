#pragma once
// The general journal printed definitively from the first day of the year
// to a date, as the journal print window prints it: its entries marked as
// printed on the book. And the marks unlocked again from a date.
#include <QDate>
#include <QTemporaryDir>

#include "books/company_context.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/print_marks_unlock.h"
#include "printing/tools/book_start_fields.h"

namespace crv::testing {

inline Outcome PrintJournalDefinitively(CompanyContext& company, const QDate& to) {
  QTemporaryDir folder;
  if (!folder.isValid()) return Outcome::Failure(QStringLiteral("no folder for the print"));
  JournalChoice choice = test::DefinitiveJournal(QDate(to.year(), 1, 1), to);
  if (Outcome r = CheckJournalChoice(company, choice); !r) return r;
  if (Outcome r = ReadJournalStart(company, nullptr, &choice); !r) return r;
  int pages = 0;
  return PrintJournalPdf(company, nullptr, choice, folder.filePath(QStringLiteral("giornale.pdf")), &pages);
}

inline Outcome UnlockJournalFrom(CompanyContext& company, const QDate& from) {
  UnlockChoice choice;
  choice.mode = 4;
  choice.ANNO = QString::number(from.year());
  choice.DAT1 = from;
  int unlocked = 0;
  return UnlockPrintMarks(company, choice, &unlocked);
}

}  // namespace crv::testing
