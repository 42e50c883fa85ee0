// A long book print (and then the company's export) at one workstation
// while another saves a document every 100 ms, waiting on a lock as the
// program's save does: the print reads in short transactions and paints
// between them, so every save stands and saves go on while the pages are
// painted (the longest wait is reported, never bounded: a busy machine
// stretches it), the book holds exactly the documents there were when it
// read its list, and a definitive print whose range got entries meanwhile
// stores nothing. The pages are painted slowly (a pause after each) so
// that the print lasts several seconds on a small company.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <iostream>
#include <set>

#include "data/busy_wait.h"
#include "data/nested_transaction.h"
#include "exchange/engine/company_export.h"
#include "exchange/engine/company_export_file.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/section_progressives.h"
#include "pdf_text.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/vat_register_print.h"
#include "support/balanced_books.h"
#include "support/company_context_fixture.h"
#include "support/company_holder.h"
#include "support/document_edits.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

constexpr int kDocuments = 260;

class LongPrintStations : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Ctx().MutableParacon().NRDECBASE = 2;
    test::BookAccounts accounts;
    ASSERT_TRUE(test::SeedBookAccounts(Db(), 30, 30, &accounts));
    // A year of purchase documents, as the saving station writes them, each
    // described "FISSA <n> FINE".
    test::BalancedBookGenerator generator(accounts, QDate(2011, 1, 1), QDate(2011, 12, 31), 110);
    NestedTransaction tx(Db());
    for (int n = 1; n <= kDocuments; ++n) {
      const test::GeneratedEntry e = generator.Next(2 + generator.Below(4));
      qint64 iddoc = 0;
      ASSERT_TRUE(test::WithEdit(Ctx(), iddoc, [&](DocumentEdit& edit) {
        return WriteGiocon(edit, QStringLiteral("FISSA %1 FINE").arg(n), e.centre, "", e.date);
      }));
      ASSERT_TRUE(Db().Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, DESIVA) "
                               "VALUES (?, '1', '00001', 'A', '2011', ?, ?, ?, ?)",
                               {iddoc, e.date.toString("MM"), e.date, n, QString::number(e.lines.size())}));
      ASSERT_TRUE(test::WithEdit(
          Ctx(), iddoc, [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); }));
      ASSERT_TRUE(RecordSectionProtocol(Ctx(), {"00001", "1", "A", "2011", iddoc, n, e.date}));
    }
    ASSERT_TRUE(tx.Commit());
  }
  void TearDown() override {
    InstallPageStreamObserver({});
    if (saver.state() != QProcess::NotRunning) {
      saver.kill();
      saver.waitForFinished(test::kStuckMs);
    }
  }

  TMAdoConnection& Db() { return company.Db(); }
  CompanyContext& Ctx() { return company.Context(); }

  // Each page painted waits `ms`: the print takes its time. From the first
  // page on, savedWhilePrinting counts the saves the other workstation
  // finished while the print was under way.
  void SlowPages(int ms) {
    savedWhilePrinting = -1;
    InstallPageStreamObserver([this, ms](int) {
      const int saved = ReadSaves();
      savedWhilePrinting = savedWhilePrinting < 0 ? 0 : savedWhilePrinting + saved;
      QThread::msleep(ms);
    });
  }

  // The other workstation saves a document every 100 ms, waiting on a lock
  // as long as the program's save does; started once it saved its first.
  void StartSaver() {
    saver.start(CRV_POSTING_STATION_PATH, {company.DatabasePath(), "paced", "100", QString::number(kWriteBusyTimeoutMs),
                                           folder.filePath("stop"), "7"});
    ASSERT_TRUE(saver.waitForStarted(test::kStuckMs));
    while (!saver.canReadLine())
      ASSERT_TRUE(saver.waitForReadyRead(test::kStuckMs)) << QString::fromUtf8(saver.readAllStandardError()).toStdString();
  }
  // The saves it told of since the last call ("saved <iddoc> <ms>").
  int ReadSaves() {
    saver.waitForReadyRead(0);  // takes in what it wrote so far
    int saved = 0;
    while (saver.canReadLine()) {
      lastSaverLine = QString::fromUtf8(saver.readLine()).trimmed();
      saved += lastSaverLine.startsWith("saved ");
    }
    saves += saved;
    return saved;
  }
  // Stops it; the count of its saves. Every one of them stood; the longest
  // a save took is reported.
  int StopSaver() {
    QFile stop(folder.filePath("stop"));
    EXPECT_TRUE(stop.open(QIODevice::WriteOnly));
    stop.close();
    EXPECT_TRUE(saver.waitForFinished(test::kStuckMs));
    const QString errors = QString::fromUtf8(saver.readAllStandardError());
    EXPECT_EQ(saver.exitCode(), 0) << errors.toStdString();
    ReadSaves();
    EXPECT_TRUE(lastSaverLine.startsWith("done ")) << errors.toStdString();
    RecordProperty("saver", lastSaverLine.toStdString());
    std::cout << "the other workstation: " << lastSaverLine.toStdString() << " ms" << std::endl;
    return saves;
  }

  JournalChoice Journal(bool definitive) {
    JournalChoice c;
    c.kind = 1;
    c.ANNO = "2011";
    c.DAT1 = QDate(2011, 1, 1);
    c.DAT2 = QDate(2011, 12, 31);
    c.definitive = definitive;
    c.OKPROVV = definitive ? 0 : -1;
    c.company.name = "DITTA DI PROVA SRL";
    return c;
  }

  // The entries a journal PDF holds: "FISSA <n> FINE" as n, a saved one
  // ("REGISTRAZIONE <n> RIGHE <m>") as -n.
  static std::multiset<int> PrintedEntries(const QString& pdf) {
    static const QRegularExpression entry("(FISSA|REGISTRAZIONE)\\s*(\\d+)\\s*(FINE|RIGHE)");
    std::multiset<int> printed;
    for (const QString& page : test::PdfPageTexts(pdf))
      for (auto m = entry.globalMatch(page); m.hasNext();) {
        const auto found = m.next();
        printed.insert(found.captured(1) == "FISSA" ? found.captured(2).toInt() : -found.captured(2).toInt());
      }
    return printed;
  }

  test::CompanyContextFixture company;
  QTemporaryDir folder;
  QProcess saver;
  QString lastSaverLine;
  int saves = 0, savedWhilePrinting = -1;
};

TEST_F(LongPrintStations, SavesGoOnWhileTheJournalAndTheVatRegisterPrint) {
  StartSaver();
  SlowPages(350);
  int journalPages = 0;
  const QString journal = folder.filePath("giornale.pdf");
  const Outcome printed = PrintJournalPdf(Ctx(), nullptr, Journal(false), journal, &journalPages);
  ASSERT_TRUE(printed) << printed.Message().toStdString();
  EXPECT_GT(journalPages, 10);
  // The saves went on while the pages were painted: the print held no lock
  // from one page to the next.
  EXPECT_GE(savedWhilePrinting, 2);

  SlowPages(100);
  VatRegisterChoice vat;
  vat.kind = 1;
  vat.CODATT = "00001";
  vat.NRSEZ = "A";
  vat.ANNO = "2011";
  vat.DAT1 = QDate(2011, 1, 1);
  vat.DAT2 = QDate(2011, 12, 31);
  int vatPages = 0;
  const Outcome register_ = PrintVatRegisterPdf(Ctx(), nullptr, vat, folder.filePath("acquisti.pdf"), &vatPages);
  ASSERT_TRUE(register_) << register_.Message().toStdString();
  EXPECT_GT(vatPages, 1);

  // Then the company is exported, the saves still going on.
  CompanyExportInfo info;
  info.COD = "0001";
  info.DES = "DITTA DI PROVA SRL";
  info.CODOP = "SYS";
  info.DATEXP = QDateTime(QDate(2011, 6, 15), QTime(10, 30));
  const QString exported = folder.filePath("KV-0001.MDB");
  const Outcome export_ = WriteCompanyExport(company.DatabasePath(), exported, info);
  ASSERT_TRUE(export_) << export_.Message().toStdString();
  EXPECT_GE(StopSaver(), 10);  // the saves ran beside the prints

  // Every document of the fixture once, and of the saved ones those saved
  // before the print read its list: the first k of them, none later.
  const std::multiset<int> entries = PrintedEntries(journal);
  for (int n = 1; n <= kDocuments; ++n) ASSERT_EQ(entries.count(n), 1u) << "FISSA " << n;
  std::set<int> saved;
  for (int e : entries)
    if (e < 0) saved.insert(-e);
  EXPECT_EQ(entries.size(), size_t(kDocuments) + saved.size());
  if (!saved.empty()) EXPECT_EQ(*saved.rbegin(), int(saved.size())) << "the saved ones printed are the first ones";
  TMAdoConnection copy;
  ASSERT_TRUE(copy.Open(exported));
  EXPECT_GE(copy.SelectValue("SELECT count(*) FROM GIOCON").toInt(), kDocuments + int(saved.size()));
}

// A definitive journal of the year while the other workstation saves
// documents of the year: an entry saved after the print read its list
// would be numbered after December by the next print, so the print stores
// nothing (no mark, no progressive) and says why. Printed again once the
// saves stop, it marks exactly what it printed: every entry, once.
TEST_F(LongPrintStations, ADefinitiveJournalWhoseYearGetsEntriesWhileItPrintsStoresNothingThenPrintsThemAll) {
  StartSaver();
  SlowPages(350);
  int pages = 0;
  const QString journal = folder.filePath("giornale.pdf");
  const Outcome refused = PrintJournalPdf(Ctx(), nullptr, Journal(true), journal, &pages);
  EXPECT_GE(StopSaver(), 10);
  EXPECT_FALSE(refused);
  EXPECT_EQ(refused.kind(), FailureKind::Changed);
  EXPECT_EQ(refused.Message(), PrintChangedMeanwhile().Message());
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), 0);
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = '5' AND STPNRPAG > 0").toInt(), 0);

  InstallPageStreamObserver({});
  const Outcome printed = PrintJournalPdf(Ctx(), nullptr, Journal(true), journal, &pages);
  ASSERT_TRUE(printed) << printed.Message().toStdString();
  const std::multiset<int> entries = PrintedEntries(journal);
  QList<QVariantList> rows;
  ASSERT_TRUE(Db().Select("SELECT DESMOV, coalesce(OKBOLL, 0) FROM GIOCON", {}, &rows));
  static const QRegularExpression number("(FISSA|REGISTRAZIONE) (\\d+)");
  int saved = 0;
  for (const QVariantList& row : rows) {
    const auto m = number.match(row[0].toString());
    ASSERT_TRUE(m.hasMatch()) << row[0].toString().toStdString();
    const int key = m.captured(1) == "FISSA" ? m.captured(2).toInt() : -m.captured(2).toInt();
    EXPECT_EQ(entries.count(key), 1u) << row[0].toString().toStdString();
    EXPECT_EQ(row[1].toInt(), -1) << row[0].toString().toStdString();
    saved += key < 0;
  }
  EXPECT_EQ(entries.size(), size_t(rows.size()));
  EXPECT_GT(saved, 0) << "the entries saved during the first print are on the book";
}

// A writer holding its commit past the busy timeout: the print says the
// company is busy, never the engine's text, and prints once it lets go.
TEST_F(LongPrintStations, APrintMeetingACommitInProgressSaysTheCompanyIsBusy) {
  Db().SetBusyTimeout(300);
  const QString journal = folder.filePath("giornale.pdf");
  int pages = 0;
  {
    test::CompanyHolder writer;
    ASSERT_TRUE(writer.Hold(CRV_COMPANY_HOLDER_PATH, company.DatabasePath(), "write"));
    const Outcome busy = PrintJournalPdf(Ctx(), nullptr, Journal(true), journal, &pages);
    EXPECT_FALSE(busy);
    EXPECT_EQ(busy.Message(), kCompanyBusyRead);
    EXPECT_EQ(pages, 0);
    EXPECT_FALSE(QFile::exists(journal));
    ASSERT_TRUE(writer.Release());
  }
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), 0);
  const Outcome printed = PrintJournalPdf(Ctx(), nullptr, Journal(true), journal, &pages);
  ASSERT_TRUE(printed) << printed.Message().toStdString();
  EXPECT_GT(pages, 1);
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(), kDocuments);
}

}  // namespace
}  // namespace crv
