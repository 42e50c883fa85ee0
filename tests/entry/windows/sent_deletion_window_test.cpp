// The operator deleting a document that went out by a transfer is told, by
// the window that deletes it, once he confirmed the deletion; the deletion
// is then recorded for the next transfer. Answering no tells nothing.
#include "books/company_context.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/windows/journal_window.h"
#include "entry/windows/sent_deletion_notice.h"
#include "purchase_window_fixture.h"

namespace crv::testing {
namespace {

TEST_F(PurchaseWindow, DeletingADocumentAlreadySentTellsTheOperatorOnceConfirmed) {
  struct Case {
    const char* what;
    int flag;
    bool told;
  } cases[] = {{"never sent", 1, false}, {"sent", 3, true}};
  int number = 200;
  for (const Case& c : cases) {
    TWinDOCACQ w;
    ASSERT_TRUE(OpenWindow(w));
    EnterInvoice(w, QString::number(++number));
    SaveDocument(w);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE NRDOC = ?", {QString::number(number)}).toLongLong();
    Exec(QString("UPDATE MOVIVA SET FLAGTRASF = %1 WHERE IDDOC = %2").arg(c.flag).arg(id));
    Exec(QString("UPDATE GIOCON SET FLAGTRASF = %1 WHERE IDDOC = %2").arg(c.flag).arg(id));
    boxes.informations.clear();
    boxes.questions.clear();
    Press(&w, Qt::Key_Delete);
    EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE IDDOC = ?", {id}).toInt(), 0) << c.what << Errors().toStdString();
    EXPECT_EQ(boxes.informations.contains(kSentDeletionNotice), c.told) << c.what;
    EXPECT_EQ(boxes.questions, QStringList{"Conferma cancellazione ?"}) << c.what;
    EXPECT_EQ(Value("SELECT count(*) FROM MOVCANC WHERE IDDOC = ?", {id}).toInt(), c.told ? 1 : 0) << c.what;
  }
}

// Answering no to the confirmation deletes nothing, records nothing and
// tells nothing of a deletion that will not be sent: the notice comes only
// after a yes.
TEST_F(PurchaseWindow, ASentDocumentKeptAfterTheNoticeStaysWhole) {
  TWinDOCACQ w;
  ASSERT_TRUE(OpenWindow(w));
  EnterInvoice(w);
  SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  Exec("UPDATE MOVIVA SET FLAGTRASF = 3");
  Exec("UPDATE GIOCON SET FLAGTRASF = 3");
  boxes.answers = {false};
  Press(&w, Qt::Key_Delete);
  EXPECT_FALSE(boxes.informations.contains(kSentDeletionNotice));
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(Count("MOVCANC"), 0);
}

// The general journal window: a journal entry sent, then deleted.
TEST_F(LedgerWindowTest, DeletingAJournalEntryAlreadySentTellsTheOperatorOnceConfirmed) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('03-01-01', 'BANCA', 0, ''), "
       "('60-01-02', 'CANCELLERIA', 0, '')");
  CompanyContext company = CurrentCompanyContext();
  JournalEntry e;
  e.DATREG = QDate(2011, 4, 12);
  e.DESMOV = "Cancelleria";
  const Currency c = Currency::FromDouble(80);
  e.lines = {{"60-01-02", "", c, {}, "", "", ""}, {"03-01-01", "", {}, c, "", "", ""}};
  ASSERT_TRUE(SaveJournalEntry(company, e).Ok());
  Exec(QString("UPDATE GIOCON SET FLAGTRASF = 3 WHERE IDDOC = %1").arg(e.IDDOC));
  TWinDocGio w;
  ASSERT_TRUE(OpenWindow(w));
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), e.IDDOC);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("GIOCON"), 0) << Errors().toStdString();
  EXPECT_TRUE(boxes.informations.contains(kSentDeletionNotice));
  EXPECT_EQ(Value("SELECT TABNAME || ' ' || DES || ' ' || FLAGTRASF FROM MOVCANC WHERE IDDOC = ?", {e.IDDOC}).toString(),
            "GIOCON Cancelleria 1");
}

}  // namespace
}  // namespace crv::testing
