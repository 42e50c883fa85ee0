// The history archive of a closed year: the year's movements move whole to
// the history copy, or (on any failure) stay in the company database with
// no history file left behind.
#include "yearend/engine/history_archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/busy_wait.h"
#include "year_end_fixture.h"

namespace crv::test {
namespace {

class HistoryArchive : public YearEndTest {
 protected:
  void SetUp() override {
    YearEndTest::SetUp();
    PostBook(20);
    // Movements of the year to move, and of the one before it that stay.
    for (const auto& [iddoc, date] : {std::pair{9001, "2010-03-15"}, std::pair{9002, "2010-11-30"}, std::pair{9003, "2009-05-05"}}) {
      Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (?, ?, 'VECCHIA')", {iddoc, date});
      Exec("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, OKFISC) VALUES "
           "(?, 1, ?, substr(?, 1, 4), substr(?, 6, 2), ?, 50, 0, -1), (?, 2, ?, substr(?, 1, 4), substr(?, 6, 2), ?, "
           "0, 50, -1)",
           {iddoc, date, date, date, accounts_.subAccounts[0], iddoc, date, date, date, accounts_.subAccounts[1]});
    }
    transfer_.companyDatabase = DatabasePath();
    transfer_.historyDatabase = QDir(folder_.path()).filePath("STO-2010/KV-0001-STO2010.MDB");
    transfer_.safetyCopy = QDir(folder_.path()).filePath("config/userSYS/KV-0001.MDB");
    transfer_.year = 2010;
    transfer_.companyCode = "0001";
    transfer_.decimals = Company().Decimals();
    transfer_.session = Company().CurrentSession();
  }
  // The transfer with the test's own connection closed, as the program's.
  Outcome Transfer() {
    Db().Close();
    const Outcome r = TransferYearToHistory(transfer_, {});
    EXPECT_TRUE(Db().Open(DatabasePath()));
    return r;
  }
  QString Dates(TMAdoConnection& db) {
    bool ok = false;
    return db.SelectValue("SELECT group_concat(DISTINCT substr(DATREG, 1, 4)) FROM (SELECT DATREG FROM MOVCON "
                          "ORDER BY DATREG)",
                          {}, &ok)
        .toString();
  }

  QTemporaryDir folder_;
  HistoryTransfer transfer_;
};

TEST_F(HistoryArchive, TheYearMovesWholeToItsHistoryCopy) {
  const Outcome r = Transfer();
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Dates(Db()), "2009,2011");
  EXPECT_EQ(Count("GIOCON", "DATREG BETWEEN '2010-01-01' AND '2010-12-31'"), 0);
  TMAdoConnection history;
  ASSERT_TRUE(history.Open(transfer_.historyDatabase));
  EXPECT_EQ(Dates(history), "2010");
  EXPECT_EQ(history.SelectValue("SELECT ANNOFISCALE FROM PARACON WHERE COD = '01'", {}).toInt(), 2010);
  EXPECT_EQ(CompareBalancesWithJournal(history, QDate(2010, 1, 1)), QStringList());
  EXPECT_FALSE(QFile::exists(transfer_.safetyCopy));
  EXPECT_FALSE(QFile::exists(transfer_.historyDatabase + ".tmp"));
  EXPECT_EQ(HistoryTransferRefusal(2010, 2011, "SONO SICURO", transfer_.historyDatabase, DatabasePath()),
            "Trasferimento a storico già effettuato");
}

TEST_F(HistoryArchive, ADeletionThatFailsKeepsTheYearInTheCompany) {
  // Only the company's own deletion of the year fails (the history copy
  // deletes the other years).
  Exec("CREATE TRIGGER fail BEFORE DELETE ON MOVCON WHEN old.DATREG BETWEEN '2010-01-01' AND '2010-12-31' "
       "BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  const QStringList before = Dump({"GIOCON", "MOVCON", "SALDI", "PARACON"});
  const Outcome r = Transfer();
  EXPECT_FALSE(r);
  EXPECT_TRUE(r.Message().startsWith("Errore durante l'eliminazione dei movimenti trasferiti a storico"))
      << r.Message().toStdString();
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "SALDI", "PARACON"}), before);
  EXPECT_FALSE(QFile::exists(transfer_.historyDatabase));
  EXPECT_FALSE(QFile::exists(transfer_.safetyCopy));
  EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(HistoryArchive, ACompanyHeldAtTheDeletionIsPutBackAndStaysBusy) {
  // Another station holds the company for writing once the history copy
  // stands, and lets it go as the safety copy is put back.
  const QStringList before = Dump({"GIOCON", "MOVCON", "SALDI", "PARACON"});
  Db().Close();
  TMAdoConnection holder;
  RunProgress progress;
  progress.step = [&] {
    if (holder.Connected() || !QFile::exists(transfer_.historyDatabase)) return;
    ASSERT_TRUE(holder.Open(DatabasePath()));
    holder.SetBusyTimeout(0);
    ASSERT_TRUE(holder.Execute("BEGIN IMMEDIATE")) << holder.LastError().toStdString();
  };
  progress.phase = [&](const QString& text, int) {
    if (text == QLatin1String("Ripristino copia di sicurezza ditta in corso")) holder.Close();
  };
  const Outcome r = TransferYearToHistory(transfer_, progress);
  ASSERT_TRUE(Db().Open(DatabasePath()));
  // The operator reads that the company was busy and was put back; the
  // kind says trying again works.
  EXPECT_EQ(r.kind(), FailureKind::Busy) << r.Message().toStdString();
  EXPECT_EQ(r.Message().kind(), FailureKind::Busy);
  EXPECT_EQ(r.Message(), kCompanyBusyWrite + QStringLiteral("\rRipristino copia di sicurezza .."));
  EXPECT_EQ(Dump({"GIOCON", "MOVCON", "SALDI", "PARACON"}), before);
  EXPECT_FALSE(QFile::exists(transfer_.historyDatabase));
  EXPECT_FALSE(QFile::exists(transfer_.safetyCopy));
}

TEST_F(HistoryArchive, AKilledTransferLeavesTheCompanyAsItWasAndARerunCompletes) {
  Db().Close();
  const QString pristine = folder_.filePath("ditta-prima.db");
  ASSERT_TRUE(QFile::copy(DatabasePath(), pristine));
  // The steps of a whole transfer, counted on copies of the files.
  int total = 0;
  {
    HistoryTransfer counting = transfer_;
    counting.companyDatabase = folder_.filePath("conta/ditta.db");
    counting.historyDatabase = folder_.filePath("conta/STO-2010/KV-0001-STO2010.MDB");
    counting.safetyCopy = folder_.filePath("conta/KV-0001.MDB");
    ASSERT_TRUE(QDir().mkpath(folder_.filePath("conta")));
    ASSERT_TRUE(QFile::copy(pristine, counting.companyDatabase));
    RunProgress progress;
    progress.step = [&] { ++total; };
    ASSERT_TRUE(TransferYearToHistory(counting, progress));
  }
  ASSERT_GT(total, 3);
  // The station killed at every step, the last one with the company's
  // deletion written but not committed.
  for (int steps = 1; steps <= total; ++steps) {
    SCOPED_TRACE(steps);
    for (const QString& file : {DatabasePath(), DatabasePath() + "-journal", transfer_.historyDatabase,
                                transfer_.safetyCopy})
      QFile::remove(file);
    ASSERT_TRUE(QFile::copy(pristine, DatabasePath()));
    ASSERT_TRUE(Db().Open(DatabasePath()));
    const QStringList before = Dump();
    Db().Close();
    ASSERT_NO_FATAL_FAILURE(KillStationAtItsStop(
        {DatabasePath(), "history", "2010", QString::number(steps), transfer_.historyDatabase, transfer_.safetyCopy}));

    ASSERT_TRUE(Db().Open(DatabasePath()));
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Value("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(HistoryTransferRefusal(2010, 2011, "SONO SICURO", transfer_.historyDatabase, DatabasePath()), "");
    const Outcome r = Transfer();
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(Dates(Db()), "2009,2011");
    TMAdoConnection history;
    ASSERT_TRUE(history.Open(transfer_.historyDatabase));
    EXPECT_EQ(Dates(history), "2010");
    EXPECT_EQ(CompareBalancesWithJournal(history, QDate(2010, 1, 1)), QStringList());
    EXPECT_FALSE(QFile::exists(transfer_.historyDatabase + ".tmp"));
    EXPECT_FALSE(QFile::exists(transfer_.safetyCopy));
  }
}

TEST_F(HistoryArchive, AHistoryFileOfOtherDocumentsStillRefusesTheTransfer) {
  // A history file whose documents are not the company's of the year is a
  // year moved before: nothing is made again over it.
  ASSERT_TRUE(Transfer());
  Exec("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (9100, '2010-06-30', 'DOPO')");
  EXPECT_EQ(HistoryTransferRefusal(2010, 2011, "SONO SICURO", transfer_.historyDatabase, DatabasePath()),
            "Trasferimento a storico già effettuato");
  const Outcome r = Transfer();
  EXPECT_EQ(r.Message(), "Trasferimento a storico già effettuato");
  TMAdoConnection history;
  ASSERT_TRUE(history.Open(transfer_.historyDatabase));
  EXPECT_EQ(Dates(history), "2010");
  EXPECT_EQ(Count("GIOCON", "IDDOC = 9100"), 1);
}

TEST_F(HistoryArchive, RefusalsBeforeTheTransfer) {
  const struct {
    int year;
    const char* confirmation;
    const char* refusal;
  } cases[] = {
      {1979, "SONO SICURO", "Anno errato"},
      {0, "SONO SICURO", "Anno errato"},
      {2011, "SONO SICURO", "L'esercizio corrente ed i successivi non possono essere trasferiti a storico"},
      {2010, "SONO SICURO X", "Bisogna scrivere SONO SICURO nella casella per potere proseguire"},
      {2010, "sono sicuro", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HistoryTransferRefusal(c.year, 2011, c.confirmation, transfer_.historyDatabase, DatabasePath()), c.refusal)
        << c.year;
}

}  // namespace
}  // namespace crv::test
