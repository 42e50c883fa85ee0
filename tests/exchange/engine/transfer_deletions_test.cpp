// Deletions travel: documents the sender deletes after sending them are
// removed at the receiver by the next package, side records and balances
// included, unless the receiver printed them on a stamped book or changed
// them since, which the import names and leaves.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "books/paracon.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_removal.h"
#include "exchange/engine/kept_deletions.h"
#include "exchange/engine/received_deletion.h"
#include "exchange/engine/received_deletions.h"
#include "exchange/engine/transfer_deletions.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/transfer_import_fixture.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class TransferDeletionsTest : public TransferImportTest {
 protected:
  TMAdoConnection& SenderDb() { return company_.Db(); }
  qint64 Dest(qint64 theirs) {
    return receiver_->Db()
        .SelectValue("SELECT DESTID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC' AND ORIGID = ?", {theirs})
        .toLongLong();
  }
  // The n-th VAT document with a withholding (side records of its own),
  // the n-th journal-only entry.
  qint64 VatWithSides(int n) {
    return SenderDb()
        .SelectValue("SELECT IDDOC FROM MOVIVA WHERE OKCOMPTER = -1 ORDER BY IDDOC LIMIT 1 OFFSET ?", {n})
        .toLongLong();
  }
  qint64 JournalEntry(int n) {
    return SenderDb().SelectValue("SELECT IDDOC FROM GIOCON WHERE OKIVA = 0 ORDER BY IDDOC LIMIT 1 OFFSET ?", {n})
        .toLongLong();
  }
  bool Holds(TMAdoConnection& db, const QString& table, qint64 id) {
    return db.SelectValue(QString("SELECT count(*) FROM %1 WHERE IDDOC = ?").arg(table), {id}).toInt() > 0;
  }
  // The first package: sent, received by a new installation, imported.
  void FirstTransfer() {
    const QString package = Send();
    Receiver();
    const Outcome r = Import(package);
    ASSERT_TRUE(r) << r.Message().toStdString();
  }
  QStringList Notes(const TransferImportReport& report, const QString& containing) {
    QStringList found;
    for (const QString& n : report.notes)
      if (n.contains(containing)) found << n;
    return found;
  }
};

TEST_F(TransferDeletionsTest, DeletedAndChangedDocumentsLeaveTheReceiverAsTheSender) {
  FirstTransfer();
  ASSERT_EQ(Differences().toStdString(), "");
  // Two sent documents deleted by the program's own removers, one changed.
  const qint64 vat = VatWithSides(0), entry = JournalEntry(0), changed = JournalEntry(1);
  ASSERT_GT(vat, 0);
  ASSERT_GT(entry, 0);
  ASSERT_TRUE(Holds(receiver_->Db(), "COMPTER", Dest(vat)));
  ASSERT_TRUE(test::RemovedVatDocument(company_.Context(), vat));
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), entry));
  ASSERT_TRUE(SenderDb().Execute("UPDATE GIOCON SET DESMOV = 'CORRETTO', FLAGTRASF = 2, VARDAT = '2011-12-30 09:00:00' "
                                 "WHERE IDDOC = ?",
                                 {changed}));
  const QString second = Send();
  TransferImportReport report;
  const Outcome r = Import(second, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "");
  EXPECT_FALSE(Holds(receiver_->Db(), "MOVIVA", Dest(vat)));
  EXPECT_FALSE(Holds(receiver_->Db(), "COMPTER", Dest(vat)));
  EXPECT_FALSE(Holds(receiver_->Db(), "GIOCON", Dest(entry)));
  EXPECT_EQ(Notes(report, "cancellato dal trasmittente: eliminato").size(), 2) << report.Text().toStdString();
  EXPECT_TRUE(CompareBalancesWithJournal(receiver_->Db(), receiver_->Context().YearStart()).isEmpty());
  // Sent, the deletions are marked: the next package carries none.
  EXPECT_EQ(SenderDb().SelectValue("SELECT count(*) FROM MOVCANC WHERE FLAGTRASF = 3").toInt(), 2);
  // The same package again changes nothing.
  const QStringList after = CompanyState(receiver_->Db());
  ASSERT_TRUE(Import(second));
  QStringList again = CompanyState(receiver_->Db());
  EXPECT_EQ(again.mid(0, again.indexOf("IMP_DISCH")), after.mid(0, after.indexOf("IMP_DISCH")));
}

// Packages imported out of order: the deletions of the newer one first,
// then the older package that still holds the documents. They stay out.
TEST_F(TransferDeletionsTest, AnOlderPackageImportedAfterTheDeletionsDoesNotBringTheDocumentsBack) {
  const QString first = Send();
  const qint64 vat = VatWithSides(0), entry = JournalEntry(0);
  ASSERT_GT(vat, 0);
  ASSERT_GT(entry, 0);
  ASSERT_TRUE(test::RemovedVatDocument(company_.Context(), vat));
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), entry));
  const QString second = Send();
  Receiver();
  const Outcome deletions = Import(second);
  ASSERT_TRUE(deletions) << deletions.Message().toStdString();
  TransferImportReport report;
  const Outcome older = Import(first, &report);
  ASSERT_TRUE(older) << older.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "");
  EXPECT_EQ(Notes(report, "non importato: cancellato dal trasmittente").size(), 2) << report.Text().toStdString();
  EXPECT_TRUE(CompareBalancesWithJournal(receiver_->Db(), receiver_->Context().YearStart()).isEmpty());
}

// What the receiver cannot remove stays, named with its reason; the rest
// of the package is imported.
TEST_F(TransferDeletionsTest, TheReceiverLeavesWhatItPrintedOrChangedAndSaysWhy) {
  FirstTransfer();
  struct Case {
    const char* what;
    qint64 id;
    const char* table;
    const char* atReceiver;  // what the receiver did to its copy
    const char* reason;      // "" removed
  } cases[] = {
      {"printed on the VAT register", VatWithSides(0), "MOVIVA", "UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?",
       "già stampato in definitivo sul registro iva"},
      {"printed on the journal", JournalEntry(0), "GIOCON", "UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?",
       "già stampato in definitivo sul libro giornale"},
      {"changed here", JournalEntry(1), "GIOCON",
       "UPDATE GIOCON SET DESMOV = 'RIVISTO', FLAGTRASF = 2, VARDAT = '2012-01-05 10:00:00' WHERE IDDOC = ?",
       "variato in questa sede dopo l'importazione"},
      {"untouched", VatWithSides(1), "MOVIVA", "", ""},
  };
  QList<qint64> kept;
  QHash<qint64, qint64> dest;  // the receiver's ids, as they were before the deletions
  for (const Case& c : cases) {
    ASSERT_GT(c.id, 0) << c.what;
    dest.insert(c.id, Dest(c.id));
    if (*c.atReceiver) ASSERT_TRUE(receiver_->Db().Execute(c.atReceiver, {Dest(c.id)})) << c.what;
    if (*c.reason) kept << c.id;
    const Outcome deleted = QString(c.table) == "MOVIVA" ? test::RemovedVatDocument(company_.Context(), c.id)
                                                         : test::RemovedJournalEntry(company_.Context(), c.id);
    ASSERT_TRUE(deleted) << c.what;
  }
  TransferImportReport report;
  const Outcome r = Import(Send(), &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  for (const Case& c : cases) {
    EXPECT_EQ(Holds(receiver_->Db(), c.table, dest[c.id]), *c.reason != 0) << c.what;
    const QStringList said = Notes(report, QString("(id %1) cancellato dal trasmittente").arg(dest[c.id]));
    ASSERT_EQ(said.size(), 1) << c.what << "\n" << report.Text().toStdString();
    EXPECT_TRUE(said[0].endsWith(*c.reason ? QString("non eliminato (%1)").arg(c.reason) : QString("eliminato")))
        << said[0].toStdString();
  }
  // Apart from what it kept, the receiver is the sender.
  EXPECT_EQ(Differences(kept).toStdString(), "");
  EXPECT_TRUE(CompareBalancesWithJournal(receiver_->Db(), receiver_->Context().YearStart()).isEmpty());
}

// What the receiver kept stays listed with its reason: every import tries
// it again, and the operator removes it once the obstacle is gone (a
// change made here no longer keeps it then) or keeps the document.
TEST_F(TransferDeletionsTest, AKeptDeletionStaysListedUntilTriedAgainOrResolvedByTheOperator) {
  FirstTransfer();
  const qint64 printed = JournalEntry(0), changed = JournalEntry(1), dismissed = JournalEntry(2), other = JournalEntry(3);
  const qint64 printedHere = Dest(printed), changedHere = Dest(changed);
  for (const qint64 id : {printed, dismissed})
    ASSERT_TRUE(receiver_->Db().Execute("UPDATE GIOCON SET OKBOLL = -1 WHERE IDDOC = ?", {Dest(id)}));
  ASSERT_TRUE(receiver_->Db().Execute("UPDATE GIOCON SET DESMOV = 'RIVISTO', FLAGTRASF = 2, VARDAT = "
                                      "'2012-01-05 10:00:00' WHERE IDDOC = ?",
                                      {Dest(changed)}));
  for (const qint64 id : {printed, changed, dismissed}) ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), id));
  TransferImportReport report;
  const QString first = Send();
  ASSERT_TRUE(Import(first, &report));
  const auto listed = [&] {
    QList<KeptDeletion> kept;
    EXPECT_TRUE(ReadKeptDeletions(receiver_->Db(), &kept));
    QMap<qint64, QString> out;  // the sender's id, the reason
    for (const KeptDeletion& k : kept) {
      EXPECT_EQ(k.sender, "00");
      EXPECT_EQ(k.here, Dest(k.theirs));
      out.insert(k.theirs, k.reason);
    }
    return out;
  };
  EXPECT_EQ(listed(), (QMap<qint64, QString>{{printed, "già stampato in definitivo sul libro giornale"},
                                             {changed, "variato in questa sede dopo l'importazione"},
                                             {dismissed, "già stampato in definitivo sul libro giornale"}}));
  EXPECT_TRUE(report.notes.contains(KeptDeletionsNote(3))) << report.Text().toStdString();
  // The same package again lists each once.
  TransferImportReport again;
  ASSERT_TRUE(Import(first, &again));
  EXPECT_EQ(listed().size(), 3);
  EXPECT_TRUE(again.notes.contains(KeptDeletionsNote(3))) << again.Text().toStdString();

  // The print is undone here: the next import, whatever it brings,
  // removes the document and takes it off the list.
  ASSERT_TRUE(receiver_->Db().Execute("UPDATE GIOCON SET OKBOLL = 0 WHERE IDDOC = ?", {Dest(printed)}));
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), other));
  TransferImportReport next;
  ASSERT_TRUE(Import(Send(), &next));
  EXPECT_FALSE(Holds(receiver_->Db(), "GIOCON", printedHere));
  EXPECT_EQ(Notes(next, "eliminato (cancellazione sospesa)").size(), 1) << next.Text().toStdString();
  EXPECT_EQ(listed().keys(), (QList<qint64>{changed, dismissed}));
  EXPECT_TRUE(next.notes.contains(KeptDeletionsNote(2))) << next.Text().toStdString();

  // The operator: a printed document stays refused, naming why; the
  // changed one goes on his word; the printed one he keeps.
  const Outcome refused = RemoveKeptDeletion(receiver_->Context(), "00", dismissed);
  EXPECT_FALSE(refused);
  EXPECT_TRUE(refused.Message().contains("già stampato in definitivo")) << refused.Message().toStdString();
  EXPECT_TRUE(RemoveKeptDeletion(receiver_->Context(), "00", changed));
  EXPECT_FALSE(Holds(receiver_->Db(), "GIOCON", changedHere));
  EXPECT_TRUE(DismissKeptDeletion(receiver_->Context(), "00", dismissed));
  EXPECT_TRUE(listed().isEmpty());
  EXPECT_TRUE(Holds(receiver_->Db(), "GIOCON", Dest(dismissed)));
  EXPECT_EQ(Differences({dismissed}).toStdString(), "");
  EXPECT_TRUE(CompareBalancesWithJournal(receiver_->Db(), receiver_->Context().YearStart()).isEmpty());
}

// A deletion recorded while an export runs is not in its package: it stays
// unmarked and the next package carries it, also one of deletions alone
// written from a template of an earlier release.
TEST_F(TransferDeletionsTest, ADeletionRecordedDuringAnExportGoesInTheNextOne) {
  FirstTransfer();
  const qint64 before = JournalEntry(0), during = JournalEntry(1);
  ASSERT_TRUE(test::RemovedJournalEntry(company_.Context(), before));
  // Another workstation deletes a sent entry while the package is checked.
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(senderPath_));
  CompanyContext station(other, "0001", company_.Context().Paracon(), CompanyDecimals(), Session{"SYS", "SYS", "", {}});
  QString package;
  const Outcome sent = TransferBooks::SendYear(SenderDb(), run_, 2011, &package, {}, {}, [&](TransferStep step) {
    if (step == TransferStep::Check) EXPECT_TRUE(test::RemovedJournalEntry(station, during));
    return false;
  });
  ASSERT_TRUE(sent) << sent.Message().toStdString();
  const auto mark = [&](qint64 id) {
    return SenderDb().SelectValue("SELECT FLAGTRASF FROM MOVCANC WHERE IDDOC = ?", {id}).toInt();
  };
  EXPECT_EQ(mark(before), 3);
  EXPECT_EQ(mark(during), 1);
  const QString received = Outside(QFileInfo(package).fileName());
  ASSERT_TRUE(QFile::copy(package, received));
  ASSERT_TRUE(Import(received));
  EXPECT_FALSE(Holds(receiver_->Db(), "GIOCON", Dest(before)));
  EXPECT_TRUE(Holds(receiver_->Db(), "GIOCON", Dest(during)));

  // The next package holds that deletion alone, from a template that does
  // not know the table.
  {
    TMAdoConnection t;
    ASSERT_TRUE(t.Open(templatePath_));
    ASSERT_TRUE(t.Execute("DROP TABLE MOVCANC"));
  }
  const QString next = Send();
  EXPECT_EQ(mark(during), 3);
  TransferImportReport report;
  const Outcome r = Import(next, &report);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_FALSE(Holds(receiver_->Db(), "GIOCON", Dest(during)));
  EXPECT_EQ(Differences().toStdString(), "");
}

// A package of an earlier release has no deletions to read; a damaged
// deletion refuses the package before anything is written.
TEST_F(TransferDeletionsTest, AnEarlierPackageIsReadAndADamagedDeletionRefused) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QString inside = Outside("work");
  QDir().mkpath(inside);
  QString database;
  ASSERT_TRUE(UnzipTransferFile(package, inside, &database));
  const auto repack = [&](const QString& sql) {
    TMAdoConnection db;
    EXPECT_TRUE(db.Open(database));
    EXPECT_TRUE(db.Execute(sql)) << db.LastError().toStdString();
    db.Close();
    const QString zip = Outside("edited/" + QFileInfo(package).fileName());
    QDir().mkpath(Outside("edited"));
    QFile::remove(zip);
    EXPECT_TRUE(ZipTransferFile(database, zip));
    return zip;
  };
  const QStringList before = CompanyState(receiver.Db());
  const Outcome refused = Import(repack("INSERT INTO MOVCANC (IDDOC, TABNAME, FLAGTRASF) VALUES (5, 'CESPIT', 1)"));
  EXPECT_FALSE(refused);
  EXPECT_TRUE(refused.Message().contains("MOVCANC")) << refused.Message().toStdString();
  EXPECT_EQ(CompanyState(receiver.Db()), before);
  const Outcome read = Import(repack("DROP TABLE MOVCANC"));
  ASSERT_TRUE(read) << read.Message().toStdString();
  EXPECT_EQ(Differences().toStdString(), "");
}

}  // namespace
}  // namespace crv::test
