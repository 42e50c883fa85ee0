// A document's version and its mark. Every writer of a stored document's
// parts moves the version a station keeps of it; one that changes the
// document's own rows marks it for the next transfer, as the document's own
// save does, whichever export sent it; taking or freeing the mark of
// a station changing it moves nothing. The mark sits on one header of the
// document, whichever window takes it.
#include <functional>
#include <string>

#include "entry/engine/document_lock.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/save_vat_document.h"
#include "entry/engine/withholding_payment_data.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/document_edit.h"
#include "ledger/engine/withholding_records.h"
#include "sales_fixture.h"
#include "support/document_removals.h"
#include "support/logged_in.h"

namespace crv::test {
namespace {

class DocumentVersions : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    Company().MutableParacon().openItemsOff = false;
  }

  // A purchase due in two instalments that went out by a transfer.
  qint64 SentPurchase(int nr) {
    VatDocument d = PurchaseInInstalments(nr, {610, 610});
    EXPECT_TRUE(SaveVatDocument(Company(), d));
    Exec("UPDATE MOVIVA SET FLAGTRASF = 3 WHERE IDDOC = ?", {d.IDDOC});
    Exec("UPDATE GIOCON SET FLAGTRASF = 3 WHERE IDDOC = ?", {d.IDDOC});
    return d.IDDOC;
  }

  // The first instalment of iddoc paid in cash by a journal entry.
  qint64 PayFirstInstalment(qint64 iddoc) {
    SettledInstalment first;
    first.IDDOC = iddoc;
    first.NRRATA = 1;
    EXPECT_TRUE(ReadSettledInstalment(Company(), first));
    first.amount = C(610);
    JournalEntry paid = InstalmentSettledInCash(first);
    const Outcome r = SaveJournalEntry(Company(), paid);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return paid.IDDOC;
  }

  QString Marks(qint64 iddoc) {
    return Value("SELECT (SELECT FLAGTRASF FROM MOVIVA WHERE IDDOC = ?1) || '/' || "
                 "(SELECT FLAGTRASF FROM GIOCON WHERE IDDOC = ?1)",
                 {iddoc})
        .toString();
  }
};

TEST_F(DocumentVersions, EveryWriterOfAPartMovesTheVersionAndMarksWhatTravelsWithTheDocument) {
  struct Case {
    const char* name;
    std::function<void(qint64 iddoc)> before;  // done first, then the document is read as seen
    std::function<Outcome(qint64 iddoc)> write;
    // FLAGTRASF of MOVIVA and GIOCON after it. A change of the document's
    // rows marks its VAT header changed (2), the journal header keeps the
    // mark it went out with; a payment travels as its own entry and leaves
    // both marks; posted anew, the document is written here (1/1).
    enum { Changed, KeptAsSent, PostedAnew } marks = Changed;
  };
  qint64 payment = 0;
  const Case cases[] = {
      {"a payment of an instalment", [](qint64) {},
       [&](qint64 iddoc) {
         PayFirstInstalment(iddoc);
         return Outcome::Success();
       },
       Case::KeptAsSent},
      {"the payment deleted", [&](qint64 iddoc) { payment = PayFirstInstalment(iddoc); },
       [&](qint64) { return RemoveJournalEntry(Company(), payment); }, Case::KeptAsSent},
      {"the paid mark of a settling document",
       [](qint64) {}, [&](qint64 iddoc) {
         Notices said;
         return MarkSettledInvoice(Company(), iddoc, true, QDate(2011, 5, 2), false, &said);
       }},
      {"its withholding's payment data",
       [&](qint64 iddoc) {
         Exec("INSERT INTO COMPTER (IDDOC, OKMOVIVA, TIPOMOV, CODANA, DATREG, DATDOC, DES, CODRIT, ONORARI, IMPIRPEF, "
              "PERCIMP, PERCRIT, TOTRIT, NETTO, TOTFATT, TOTPAG) VALUES (?, -1, 'F', 'F-00001', '2011-03-10', "
              "'2011-03-08', 'CONSULENZA', '1040', 1000, 1000, 100, 20, 200, 1020, 1220, 1020)",
              {iddoc});
       },
       [&](qint64 iddoc) {
         TRecCompter shown;
         EXPECT_TRUE(LoadCompter(Company(), iddoc, shown));
         Notices said;
         QString code;
         return SaveWithholdingPaymentData(Company(), iddoc,
                                           {QDate(2011, 3, 10), QDate(2011, 4, 16), Currency::FromUnits(200)}, false,
                                           &said, &code, WithholdingSeenIn(shown));
       }},
      // Changed twice in one second of its clock and posted anew in the
      // same second, as a fee invoice is: its new rows bear the stamp its
      // first version had.
      {"posted again under its id",
       [&](qint64 iddoc) {
         DocumentEdit changed(Company(), iddoc, BookContent::None);
         ASSERT_TRUE(changed.Close());
       },
       [&](qint64 iddoc) {
         DocumentEdit edit(Company(), iddoc, BookContent::Both);
         QVariant stamp;
         if (Outcome r = LatestDocumentStamp(Company(), iddoc, &stamp); !r) return r;
         const int protocol = Value("SELECT NRPROT FROM MOVIVA WHERE IDDOC = ?", {iddoc}).toInt();
         if (Outcome r = DeleteVatDocument(Company(), edit, nullptr, "LAST.IDDOC.IVA", DocumentRemoval::Replaced); !r)
           return r;
         VatDocument again = PurchaseInInstalments(protocol, {610, 610});
         again.IDDOC = iddoc;
         if (Outcome r = SaveVatDocument(Company(), again); !r) return r;
         return edit.Close(ChangeTravels::WithTheDocument, stamp);
       },
       Case::PostedAnew},
  };
  int nr = 1;
  // Sent by a transfer to or from the office (3), or to the accountant (4).
  for (const int sent : {3, 4}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", sent as " + std::to_string(sent));
      const qint64 iddoc = SentPurchase(nr++);
      c.before(iddoc);
      Exec("UPDATE MOVIVA SET FLAGTRASF = ? WHERE IDDOC = ?", {sent, iddoc});
      Exec("UPDATE GIOCON SET FLAGTRASF = ? WHERE IDDOC = ?", {sent, iddoc});
      DocumentAsSeen seen;
      ASSERT_TRUE(ReadDocumentAsSeen(Db(), iddoc, &seen));
      ASSERT_TRUE(CheckDocumentAsSeen(Db(), seen));
      const Outcome written = c.write(iddoc);
      ASSERT_TRUE(written) << written.Message().toStdString();
      const Outcome now = CheckDocumentAsSeen(Db(), seen);
      EXPECT_EQ(now.kind(), FailureKind::Changed) << now.Message().toStdString();
      const QString expected = c.marks == Case::PostedAnew  ? QStringLiteral("1/1")
                               : c.marks == Case::KeptAsSent ? QStringLiteral("%1/%1").arg(sent)
                                                             : QStringLiteral("2/%1").arg(sent);
      EXPECT_EQ(Marks(iddoc), expected);
    }
  }
}

// The mark sits on the VAT header of a document, on the journal header of
// an entry alone: taken by one operator it refuses another while his log-in
// lives, it is taken over by its own operator, and by another once its
// operator is no longer connected (saying whose it was), and neither it nor
// its release is a change of the document. Taking it says whether the
// document moved since seen.
TEST_F(DocumentVersions, TheMarkOfAStationChangingADocumentIsOneAndMovesNothing) {
  VatDocument purchase = Invoice(1);
  ASSERT_TRUE(SaveVatDocument(Company(), purchase));
  JournalEntry entry;
  entry.DATREG = QDate(2011, 4, 12);
  entry.DESMOV = "Cancelleria";
  entry.lines = {TEntryLine{"60-01-01", "", C(150), Currency(), "", "", ""},
                 TEntryLine{"01-01-01", "", Currency(), C(150), "", "", ""}};
  ASSERT_TRUE(SaveJournalEntry(Company(), entry));
  const Session rossi{"ROSSI", "ROSSI", "0000FFFF", QString()};
  CompanyContext other(Db(), "0001", Company().Paracon(), CompanyDecimals(), rossi, [] { return QDateTime(); });
  LoggedIn here("SYS", "0001");
  ASSERT_TRUE(here.Ok());

  const struct {
    const char* name;
    qint64 iddoc;
    const char* held;  // where the mark shows
  } documents[] = {{"purchase", purchase.IDDOC, "SELECT STATMODE || ' ' || STATOP FROM MOVIVA WHERE IDDOC = ?"},
                   {"journal entry", entry.IDDOC, "SELECT STATMODE || ' ' || STATOP FROM GIOCON WHERE IDDOC = ?"}};
  for (const auto& d : documents) {
    SCOPED_TRACE(d.name);
    DocumentAsSeen seen;
    ASSERT_TRUE(ReadDocumentAsSeen(Db(), d.iddoc, &seen));
    bool moved = true;
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Change, &seen, &moved));
    EXPECT_FALSE(moved);
    EXPECT_EQ(Value(d.held, {d.iddoc}).toString(), "1 SYS");
    const Outcome held = LockDocument(other, d.iddoc, DocumentLockMode::Delete);
    EXPECT_EQ(held.Message(), "Record bloccato dall' operatore: SYS");
    EXPECT_EQ(held.kind(), FailureKind::Held) << "a window tells it from any other refusal";
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Delete));
    EXPECT_EQ(Value(d.held, {d.iddoc}).toString(), "2 SYS");
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Free));
    EXPECT_EQ(Value(d.held, {d.iddoc}).toString(), "0 ...");
    EXPECT_TRUE(CheckDocumentAsSeen(Db(), seen)) << "a mark is no change";

    DocumentEdit changed(other, d.iddoc, BookContent::None);
    ASSERT_TRUE(changed.Close());
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Change, &seen, &moved));
    EXPECT_TRUE(moved);
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Free));

    // ROSSI, never logged in, left his mark as a killed station does.
    ASSERT_TRUE(LockDocument(other, d.iddoc, DocumentLockMode::Change));
    Notices released;
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Delete, nullptr, nullptr, &released));
    EXPECT_EQ(NoticeTexts(released), QStringList{"Blocco del record lasciato da ROSSI, non più connesso: liberato"});
    EXPECT_EQ(Value(d.held, {d.iddoc}).toString(), "2 SYS");
    ASSERT_TRUE(LockDocument(Company(), d.iddoc, DocumentLockMode::Free));
  }
  EXPECT_EQ(LockDocument(Company(), 999999, DocumentLockMode::Change).kind(), FailureKind::NotFound);
}

}  // namespace
}  // namespace crv::test
