// A definitive print of a book while another workstation (another process)
// posts, changes or deletes a document of the print's range after the print
// laid its pages out and before it stores them: the book would number a
// document of June after December, or print what is no longer there. The
// print stores nothing (no mark, no progressive) and says so with a refusal
// of the kind a row changed since it was seen carries; printed again, the
// book holds every document in date order.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "other_station.h"
#include "pdf_text.h"
#include "purchase_year.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/vat_register_print.h"
#include "printing/tools/book_start_fields.h"
#include "support/balanced_books.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

const QDate kYearStart(2011, 1, 1), kYearEnd(2011, 12, 31), kJune15(2011, 6, 15);

// A definitive print of the year of a book: its rows' table and register.
struct PrintedBook {
  const char* name;
  QString table, reg;
  std::function<Outcome(CompanyContext&, const QString& pdf, int* pages)> print;
};

const PrintedBook kJournalBook{"journal", "GIOCON", "5",
                               [](CompanyContext& company, const QString& pdf, int* pages) {
                                 JournalChoice c = test::DefinitiveJournal(kYearStart, kYearEnd);
                                 if (Outcome checked = CheckJournalChoice(company, c); !checked) return checked;
                                 return PrintJournalPdf(company, nullptr, c, pdf, pages);
                               }};
const PrintedBook kPurchaseBook{"purchase register", "MOVIVA", "1",
                                [](CompanyContext& company, const QString& pdf, int* pages) {
                                  return PrintVatRegisterPdf(company, nullptr,
                                                             test::DefinitivePurchases(kYearStart, kYearEnd), pdf,
                                                             pages);
                                }};

TEST(BookOrderStations, ADocumentOfTheRangeTouchedBetweenLayoutAndStoreRefusesTheDefinitivePrint) {
  struct Case {
    const PrintedBook& book;
    const char* mode;
    int existing;  // the document changed or deleted: the n-th by date; 0: a new one of 15 June
  } cases[] = {
      {kJournalBook, "post", 0},
      {kJournalBook, "change", 20},
      {kJournalBook, "delete", 40},
      {kPurchaseBook, "post", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.book.name) + " " + c.mode);
    test::CompanyContextFixture company;
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    test::SeedPurchaseYear(company.Context(), 60, 53, kJune15);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TMAdoConnection& db = company.Db();
    auto count = [&db](const QString& sql) { return db.SelectValue(sql).toInt(); };
    const QDate date =
        c.existing == 0
            ? kJune15
            : QDate::fromString(db.SelectValue(QString("SELECT DATREG FROM GIOCON ORDER BY DATREG, IDDOC LIMIT 1 "
                                                       "OFFSET %1")
                                                   .arg(c.existing))
                                    .toString()
                                    .left(10),
                                Qt::ISODate);
    ASSERT_TRUE(date.isValid());

    int pages = 0;
    Outcome refused = Outcome::Success();
    {
      test::OtherStation other(CRV_ENTRY_STATION_PATH, company.DatabasePath(), c.mode, date, folder);
      ASSERT_TRUE(other.Ready()) << other.Errors().toStdString();
      refused = c.book.print(company.Context(), folder.filePath("prima.pdf"), &pages);
      ASSERT_TRUE(other.Done()) << other.Errors().toStdString();
    }
    EXPECT_FALSE(refused.Ok());
    EXPECT_EQ(refused.kind(), FailureKind::Changed);
    EXPECT_EQ(refused.Message(), PrintChangedMeanwhile().Message());
    EXPECT_EQ(count("SELECT count(*) FROM " + c.book.table + " WHERE OKBOLL = -1"), 0) << "nothing marked";
    EXPECT_EQ(count("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = '" + c.book.reg + "' AND STPNRPAG > 0"), 0);

    // Printed again: every document of the year on the book, in date order.
    const QString again = folder.filePath("di-nuovo.pdf");
    const Outcome printed = c.book.print(company.Context(), again, &pages);
    ASSERT_TRUE(printed) << printed.Message().toStdString();
    const int documents = count("SELECT count(*) FROM " + c.book.table);
    EXPECT_EQ(count("SELECT count(*) FROM " + c.book.table + " WHERE OKBOLL = -1"), documents);
    if (c.book.table == "GIOCON" && c.existing == 0) {
      const int before = count("SELECT count(*) FROM GIOCON WHERE DATREG < '2011-06-15'");
      const QString text = test::PdfPageTexts(again).join('\n');
      EXPECT_TRUE(test::PdfHas(text, QString("%1 15/06/2011 POSTATA DA UN'ALTRA POSTAZIONE").arg(before + 1)))
          << "the entry of 15 June numbered in its place";
    }
  }
}

}  // namespace
}  // namespace crv
