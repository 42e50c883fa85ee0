// Two workstations print the same book definitively, each a range of its
// own: the first is held after its pages went out and before its store
// while the second (another process) prints and stores whole. The first
// print's pages carry the numbers the second used, so it stores nothing and
// tells the operator; printed again, it continues the second's numbering.
// The general journal, the purchase register and a multi-company book two
// companies print on.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "pdf_text.h"
#include "purchase_year.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/vat_register_print.h"
#include "printing/tools/book_start_fields.h"
#include "support/balanced_books.h"
#include "support/company_context_fixture.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

class BookNumberingStations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    ASSERT_TRUE(folder.isValid());
    test::SeedPurchaseYear(Ctx(), 90, 31);
  }
  void TearDown() override {
    InstallPageStreamObserver({});
    if (station.state() != QProcess::NotRunning) {
      station.kill();
      station.waitForFinished(test::kStuckMs);
    }
  }

  TMAdoConnection& Db() { return company.Db(); }
  CompanyContext& Ctx() { return company.Context(); }

  // At the first page this workstation paints, the other one prints with
  // these arguments and stores, whole, before this print goes on.
  void OtherStationPrintsMeanwhile(const QStringList& args) {
    stationArgs = args;
    stationPages = -1;
    InstallPageStreamObserver([this](int) {
      if (stationPages != -1) return;
      stationPages = 0;
      station.start(CRV_PRINT_STATION_PATH, stationArgs);
      ASSERT_TRUE(station.waitForFinished(120000));
      const QString out = QString::fromUtf8(station.readAllStandardOutput()).trimmed();
      ASSERT_EQ(station.exitCode(), 0) << QString::fromUtf8(station.readAllStandardError()).toStdString();
      ASSERT_TRUE(out.startsWith("stored ")) << out.toStdString();
      stationPages = out.mid(7).toInt();
    });
  }

  TRecSezionali Progressives(const QString& activity, const QString& reg, const QString& section) {
    TRecSezionali p;
    p.CODATT = activity;
    p.TIPOREG = reg;
    p.SEZ = section;
    p.ANNO = "2011";
    EXPECT_TRUE(LoadProgsez(Ctx(), p));
    return p;
  }
  int Count(const QString& sql) { return Db().SelectValue(sql).toInt(); }

  test::CompanyContextFixture company;
  QTemporaryDir folder;
  QProcess station;
  QStringList stationArgs;
  int stationPages = -1;
};

const QDate kJanuary(2011, 1, 1), kJune(2011, 6, 30), kJuly(2011, 7, 1), kDecember(2011, 12, 31);

TEST_F(BookNumberingStations, TheJournalOrTheRegisterPrintedMeanwhileIsNotStoredTwiceAndThePrintAgainRunsOn) {
  struct Book {
    const char* name;
    const char* station;
    QString table, reg, activity, section;
    // The print of this workstation, from the numbering given, into pdf.
    std::function<Outcome(const TBookStart* from, const QString& pdf, int* pages)> print;
  };
  const Book books[] = {
      {"journal", "journal", "GIOCON", "5", "*", "*",
       [this](const TBookStart* from, const QString& pdf, int* pages) {
         JournalChoice c = test::DefinitiveJournal(kJanuary, kJune);
         if (from) c.start = *from;
         return PrintJournalPdf(Ctx(), nullptr, c, pdf, pages);
       }},
      {"purchase register", "purchases", "MOVIVA", "1", "00001", "A",
       [this](const TBookStart* from, const QString& pdf, int* pages) {
         VatRegisterChoice c = test::DefinitivePurchases(kJanuary, kJune);
         if (from) c.start = *from;
         return PrintVatRegisterPdf(Ctx(), nullptr, c, pdf, pages);
       }},
  };
  for (const Book& b : books) {
    SCOPED_TRACE(b.name);
    const QString firstHalf = " WHERE DATREG <= '2011-06-30'", secondHalf = " WHERE DATREG >= '2011-07-01'";
    const QString marked = "SELECT count(*) FROM " + b.table + "%1 AND OKBOLL = -1";
    const int firstDocuments = Count("SELECT count(*) FROM " + b.table + firstHalf);
    ASSERT_GT(firstDocuments, 0);

    // Mine, January to June, held before its store while the other
    // workstation prints July to December.
    OtherStationPrintsMeanwhile({company.DatabasePath(), "-", b.station, "2011-07-01", "2011-12-31",
                                 folder.filePath(QString("%1-altra.pdf").arg(b.station))});
    int pages = 0;
    const Outcome refused = b.print(nullptr, folder.filePath(QString("%1-1.pdf").arg(b.station)), &pages);
    InstallPageStreamObserver({});
    ASSERT_GT(stationPages, 0);
    EXPECT_EQ(refused.Message(), BookPrintedMeanwhile().Message());
    EXPECT_EQ(refused.kind(), FailureKind::Changed);
    EXPECT_EQ(Count(marked.arg(firstHalf)), 0) << "nothing of mine is marked";
    EXPECT_EQ(Count(marked.arg(secondHalf)), Count("SELECT count(*) FROM " + b.table + secondHalf));
    const TRecSezionali theirs = Progressives(b.activity, b.reg, b.section);
    EXPECT_EQ(theirs.STPNRPAG, stationPages) << "the book holds the other workstation's pages";
    EXPECT_GE(theirs.STPDATREG, kJuly);

    // Printed again as a window shows the book now: after the other's pages
    // and numbers.
    TBookStart now;
    ASSERT_TRUE(ReadBookStart(Ctx(), nullptr, theirs, QString(), &now));
    const QString again = folder.filePath(QString("%1-2.pdf").arg(b.station));
    const Outcome printed = b.print(&now, again, &pages);
    ASSERT_TRUE(printed) << printed.Message().toStdString();
    ASSERT_GT(pages, 0);
    EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(again).value(0), QString("Pagina: %1/2011").arg(stationPages + 1)));
    EXPECT_EQ(Count(marked.arg(firstHalf)), firstDocuments);
    const TRecSezionali after = Progressives(b.activity, b.reg, b.section);
    EXPECT_EQ(after.STPNRPAG, stationPages + pages);
    if (b.table == "GIOCON") {
      // The entries run on after the other workstation's.
      EXPECT_EQ(after.STPNRDOC, theirs.STPNRDOC + firstDocuments);
      const QDate first = QDate::fromString(
          Db().SelectValue("SELECT min(DATREG) FROM GIOCON" + firstHalf).toString().left(10), Qt::ISODate);
      EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(again).value(0),
                               QString("%1 %2").arg(theirs.STPNRDOC + 1).arg(first.toString("dd/MM/yyyy"))));
    }
  }
}

// Two client companies on one multi-company book: the other company's print
// took the book's pages meanwhile, so this company's print is refused
// although its own progressives did not move; printed again, it takes the
// book's pages after the other company's.
TEST_F(BookNumberingStations, AMultiCompanyBookPrintedMeanwhileByAnotherCompanyIsNotUsedTwice) {
  TMAdoConnection global;
  const QString globalPath = company.Installation().GlobalDatabase();
  ASSERT_TRUE(global.Open(globalPath)) << global.LastError().toStdString();
  ASSERT_TRUE(global.Execute("INSERT INTO MULTIAZ (COD, DES, TOTPAG, TOTUTI) VALUES ('L1', 'LIBRO UNICO', 500, 0)"));
  Ctx().MutableParacon().OKMULTIAZ = true;
  test::CompanyContextFixture other(2011, QDate(2011, 6, 15), "0002");
  ASSERT_TRUE(other.Ok()) << other.Error().toStdString();
  test::SeedPurchaseYear(other.Context(), 60, 77);

  auto print = [&](const QString& pdf, int* pages) {
    JournalChoice c = test::DefinitiveJournal(kJanuary, kDecember, "L1");
    EXPECT_TRUE(ReadBookStart(Ctx(), &global, JournalBookKey(c), "L1", &c.start));
    return PrintJournalPdf(Ctx(), &global, c, pdf, pages);
  };
  OtherStationPrintsMeanwhile({other.DatabasePath(), globalPath, "journal", "2011-01-01", "2011-12-31",
                               folder.filePath("altra-ditta.pdf"), "L1"});
  int pages = 0;
  const Outcome refused = print(folder.filePath("ditta-1.pdf"), &pages);
  InstallPageStreamObserver({});
  ASSERT_GT(stationPages, 0);
  EXPECT_EQ(refused.Message(), BookPrintedMeanwhile().Message());
  EXPECT_EQ(Count("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1"), 0);
  EXPECT_EQ(Progressives("*", "5", "*").STPNRPAG, 0);
  EXPECT_EQ(global.SelectValue("SELECT count(*) FROM MOVMULTIAZ WHERE COD = 'L1' AND CODDITTA = '0001'").toInt(), 0);
  EXPECT_EQ(global.SelectValue("SELECT TOTUTI FROM MULTIAZ WHERE COD = 'L1'").toInt(), stationPages);

  const Outcome printed = print(folder.filePath("ditta-2.pdf"), &pages);
  ASSERT_TRUE(printed) << printed.Message().toStdString();
  EXPECT_EQ(global.SelectValue("SELECT UTIPAG1 || '-' || UTIPAG2 || ' ' || STPPAG1 || '-' || STPPAG2 FROM MOVMULTIAZ "
                               "WHERE COD = 'L1' AND CODDITTA = '0001'")
                .toString(),
            QString("%1-%2 1-%3").arg(stationPages + 1).arg(stationPages + pages).arg(pages));
  EXPECT_EQ(global.SelectValue("SELECT TOTUTI FROM MULTIAZ WHERE COD = 'L1'").toInt(), stationPages + pages);
  EXPECT_EQ(Count("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1"), Count("SELECT count(*) FROM GIOCON"));
}

}  // namespace
}  // namespace crv
