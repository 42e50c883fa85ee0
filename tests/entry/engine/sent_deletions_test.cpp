// A document deleted after it went out by a transfer leaves its deletion
// for the next transfer, whichever removal takes it; one never sent, one
// only received, or one written again under its id leaves none.
#include "entry/engine/auto_vat_document.h"
#include "entry/engine/document_removal.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/sent_deletions.h"
#include "../../ledger/engine/vat_fixture.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class SentDeletionTest : public VatPostingTest {
 protected:
  qint64 Sale(qint64 nrdoc) {
    AutoVatDocument d = BeginAutoVatDocument(Company(), "00001", "A", "", QDate(2011, 5, 10), "FV");
    d.CODCLI = "00012";
    d.DATDOC = QDate(2011, 5, 10);
    d.NRDOC = QString::number(nrdoc);
    d.TOTFATT = C(120);
    AddAutoVatLine(Company(), d, "20", "N", C(100), C(20), C(100));
    EXPECT_TRUE(BuildAutoVatEntryLines(Company(), d, true));
    VatDocumentSaveResult saved;
    const Outcome posted = PostAutoVatDocument(Company(), d, &saved);
    EXPECT_TRUE(posted) << posted.Message().toStdString();
    return saved.IDDOC;
  }
  qint64 Entry(qint64 idwizar = 0) {
    AutoEntry entry = BeginAutoEntry("GIROCONTO", "*", idwizar, QDate(2011, 5, 12), idwizar ? 22 : 0);
    AddAutoEntryLine(Company(), entry, "01-01-01", "D", "", C(50));
    AddAutoEntryLine(Company(), entry, "C-00012", "A", "", C(50));
    qint64 id = 0;
    EXPECT_TRUE(PostAutoEntry(Company(), entry, &id));
    return id;
  }
  // The header marks of a document, as an export or an import leaves them.
  void Mark(qint64 iddoc, int flag, bool imported = false) {
    Exec(QString("UPDATE MOVIVA SET FLAGTRASF = %1 WHERE IDDOC = %2").arg(flag).arg(iddoc));
    Exec(QString("UPDATE GIOCON SET FLAGTRASF = %1 WHERE IDDOC = %2").arg(flag).arg(iddoc));
    if (imported)
      Exec(QString("INSERT INTO IMP_IDDOC (FILIALE, TABNAME, ORIGID, DESTID, NOTIMPORT) VALUES ('XX', 'IDDOC', %1, %2, 0)")
               .arg(iddoc + 1000)
               .arg(iddoc));
  }
  QStringList Recorded() {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select("SELECT IDDOC, TABNAME, TIPOREG, NRDOC, FLAGTRASF FROM MOVCANC ORDER BY IDDOC", {}, &rows));
    QStringList out;
    for (const QVariantList& r : rows)
      out << QString("%1 %2 %3 %4 %5").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                                           r[4].toString());
    return out;
  }
};

// Which marks mean the document went out (or came in: its deletion goes
// back to where it came from), for both kinds of document.
TEST_F(SentDeletionTest, OnlyADocumentThatWentOutLeavesItsDeletion) {
  struct Case {
    const char* what;
    int flag;
    bool imported;
    bool recorded;
  } cases[] = {
      {"never sent", 1, false, false},     {"sent", 3, false, true},
      {"sent to the accountant", 4, false, true}, {"changed after it was sent", 2, false, true},
      {"received, unchanged", 3, true, true},     {"received and sent on", 4, true, true},
  };
  for (const Case& c : cases) {
    Exec("DELETE FROM MOVCANC");
    const qint64 sale = Sale(100 + c.flag), entry = Entry();
    Mark(sale, c.flag, c.imported);
    Mark(entry, c.flag, c.imported);
    bool told = false;
    ASSERT_TRUE(DocumentWentOut(Company(), sale, &told));
    EXPECT_EQ(told, c.recorded) << c.what;
    ASSERT_TRUE(test::RemovedVatDocument(Company(), sale));
    ASSERT_TRUE(test::RemovedJournalEntry(Company(), entry));
    const QStringList expected =
        c.recorded ? QStringList{QString("%1 MOVIVA 2 %2 1").arg(sale).arg(100 + c.flag), QString("%1 GIOCON   1").arg(entry)}
                   : QStringList{};
    QStringList sorted = expected;
    sorted.sort();
    QStringList got = Recorded();
    got.sort();
    EXPECT_EQ(got, sorted) << c.what;
    Exec("DELETE FROM IMP_IDDOC");
  }
}

// The removals that take journal entries without the entry windows record
// them too: the guided operations' entries of a payment table.
TEST_F(SentDeletionTest, AnAutomaticRemovalRecordsTheEntriesItTakes) {
  const qint64 first = Entry(41), second = Entry(41), other = Entry(42);
  Mark(first, 3);
  Mark(second, 1);
  Mark(other, 3);
  ASSERT_TRUE(ReverseWizardOperation(Company(), 41));
  EXPECT_EQ(Recorded(), QStringList{QString("%1 GIOCON   1").arg(first)});
}

// A document written again under its id is no deletion; one deleted again
// after its deletion was sent is to be sent again.
TEST_F(SentDeletionTest, AReplacedDocumentLeavesNoneAndADeletionRecordedAgainIsSentAgain) {
  const qint64 sale = Sale(7);
  Mark(sale, 3);
  ASSERT_TRUE(test::RemovedVatDocument(Company(), sale, nullptr, "LAST.IDDOC.IVA", DocumentRemoval::Replaced));
  EXPECT_TRUE(Recorded().isEmpty());

  const qint64 entry = Entry();
  Mark(entry, 3);
  ASSERT_TRUE(test::RemovedJournalEntry(Company(), entry));
  Exec(QString("UPDATE MOVCANC SET FLAGTRASF = 3 WHERE IDDOC = %1").arg(entry));
  // The same id posted again, sent, deleted again.
  Exec(QString("INSERT INTO GIOCON (IDDOC, DATREG, DESMOV, OKIVA, FLAGTRASF) VALUES (%1, '2011-06-01', 'DI NUOVO', 0, 3)")
           .arg(entry));
  ASSERT_TRUE(test::RemovedJournalEntry(Company(), entry));
  EXPECT_EQ(Recorded(), QStringList{QString("%1 GIOCON   1").arg(entry)});
  EXPECT_EQ(Db().SelectValue("SELECT DES FROM MOVCANC").toString(), "DI NUOVO");
}

// A deletion that cannot be recorded deletes nothing.
TEST_F(SentDeletionTest, ADeletionThatCannotBeRecordedLeavesTheDocument) {
  const qint64 sale = Sale(9);
  Mark(sale, 3);
  Exec("DROP TABLE MOVCANC");
  const Outcome r = test::RemovedVatDocument(Company(), sale);
  EXPECT_FALSE(r);
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?", {sale}).toInt(), 1);
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM GIOCON WHERE IDDOC = ?", {sale}).toInt(), 1);
}

}  // namespace
}  // namespace crv::test
