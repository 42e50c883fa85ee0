// A purchase due in two instalments is open on one workstation while
// another pays the first. Whatever the first station's window saw, the
// save or deletion it then makes is held to what was paid, by the writer
// itself: the paid instalment is never dropped or changed under its
// payment.
#include <functional>

#include "books/paracon.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/save_vat_document.h"
#include "ledger/engine/open_items.h"
#include "purchase_fixture.h"
#include "support/balanced_books.h"
#include "support/document_removals.h"

namespace crv::test {
namespace {

class SettledPurchaseStations : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    Company().MutableParacon().openItemsOff = false;
    ASSERT_TRUE(other_.Open(company_.DatabasePath())) << other_.LastError().toStdString();
    TRecParacon paracon;
    ASSERT_TRUE(ReadParacon(other_, "01", &paracon));
    paracon.openItemsOff = false;
    const Session session{"SYS", "AMMINISTRATORE", "0000ABCD", company_.Installation().Root()};
    const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
    otherStation_ = std::make_unique<CompanyContext>(other_, "0001", paracon, CompanyDecimals(), session,
                                                     [now] { return now; });
  }

  // Invoice nr of 1,220.00 due in two instalments of 610.00, 30 April and
  // 31 May, saved as the first station's window holds it.
  VatDocument SavedPurchase(int nr) {
    VatDocument d = Invoice(nr);
    d.flags.OKRATE = true;
    TRecNewPart item;
    item.OKMOVIVA = true;
    item.KEYCONTO = "F-00001";
    item.TIPOPART = OpenItemKind(item.KEYCONTO);
    item.TOTFATT = item.TOTPART = C(1220);
    item.NRRATE = 2;
    TInstalment first, second;
    first.NRRATA = 1;
    first.DATSCAD = QDate(2011, 4, 30);
    second.NRRATA = 2;
    second.DATSCAD = QDate(2011, 5, 31);
    first.TOTRATA = first.SALDORATA = second.TOTRATA = second.SALDORATA = C(610);
    d.sides.openItem = VatDocumentSides::OpenItem{item, {first, second}};
    const Outcome saved = SaveVatDocument(Company(), d);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return d;
  }

  // The other station pays the first instalment in cash and commits.
  void OtherStationPaysFirstInstalment(qint64 iddoc) {
    SettledInstalment first;
    first.IDDOC = iddoc;
    first.NRRATA = 1;
    ASSERT_TRUE(ReadSettledInstalment(*otherStation_, first));
    first.amount = C(610);
    JournalEntry paid = InstalmentSettledInCash(first);
    const Outcome r = SaveJournalEntry(*otherStation_, paid);
    ASSERT_TRUE(r) << r.Message().toStdString();
  }

  std::string Books() {
    QStringList all;
    for (const char* t : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG", "SALDI"})
      all << QString(t) << DumpTable(Db(), t);
    return all.join('\n').toStdString();
  }

  // Number, due date, amount and paid of each instalment of iddoc.
  QString Instalments(qint64 iddoc) {
    return Value("SELECT group_concat(NRRATA || ' ' || DATSCAD || ' ' || printf('%.2f', TOTRATA) || '/' || "
                 "printf('%.2f', PAGAMENTI), ', ') FROM (SELECT * FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA)",
                 {iddoc})
        .toString();
  }

  TMAdoConnection other_;
  std::unique_ptr<CompanyContext> otherStation_;
};

TEST_F(SettledPurchaseStations, AnInstalmentPaidMeanwhileHoldsTheSaveOrDeletion) {
  const std::string changed = "Non è possibile modificare la rata 1 poiché risulta pagata o movimentata";
  const std::string itemGone = "Non è possibile eliminare le scadenze del documento poiché risultano pagate o movimentate";
  struct Case {
    const char* name;
    std::function<Outcome(CompanyContext&, VatDocument&)> act;
    std::string refused;      // empty: the change goes through
    const char* instalments;  // after an accepted change
  };
  auto save = [](std::function<void(VatDocument&)> change) {
    return [change](CompanyContext& c, VatDocument& d) {
      change(d);
      return SaveVatDocument(c, d);
    };
  };
  const Case cases[] = {
      {"first due date moved",
       save([](VatDocument& d) { d.sides.openItem->instalments[0].DATSCAD = QDate(2011, 5, 15); }), changed, ""},
      {"instalments merged into one", save([](VatDocument& d) {
         d.sides.openItem->instalments.pop_back();
         d.sides.openItem->instalments[0].TOTRATA = d.sides.openItem->instalments[0].SALDORATA = C(1220);
         d.sides.openItem->item.NRRATE = 1;
       }),
       changed, ""},
      {"open item taken away", save([](VatDocument& d) {
         d.flags.OKRATE = false;
         d.sides.openItem.reset();
       }),
       itemGone, ""},
      {"paid at once", save([](VatDocument& d) {
         d.flags.OKRATE = false;
         d.sides.openItem.reset();
         d.PAGONLINE = 1;
         d.CONTOPAG = "01-01-01";
       }),
       "Non è possibile eliminare la rata 1 poiché risulta pagata o movimentata", ""},
      {"deleted from the window",
       [](CompanyContext& c, VatDocument& d) { return DeleteEntryDocument(c, "1", d.IDDOC); }, itemGone, ""},
      {"deleted by a procedure", [](CompanyContext& c, VatDocument& d) { return test::RemovedVatDocument(c, d.IDDOC); },
       itemGone, ""},
      // What is still open may be rescheduled; the payment stays on the
      // first instalment.
      {"second due date moved",
       save([](VatDocument& d) { d.sides.openItem->instalments[1].DATSCAD = QDate(2011, 6, 30); }), "",
       "1 2011-04-30 610.00/610.00, 2 2011-06-30 610.00/0.00"},
      {"saved again as it was read", save([](VatDocument&) {}), "",
       "1 2011-04-30 610.00/610.00, 2 2011-05-31 610.00/0.00"},
  };
  int nr = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VatDocument read = SavedPurchase(nr++);
    ASSERT_GT(read.IDDOC, 0);
    ASSERT_NO_FATAL_FAILURE(OtherStationPaysFirstInstalment(read.IDDOC));
    const std::string before = Books();
    const Outcome r = c.act(Company(), read);
    if (!c.refused.empty()) {
      EXPECT_EQ(r.Message().toStdString(), c.refused);
      EXPECT_EQ(Books(), before);
    } else {
      ASSERT_TRUE(r) << r.Message().toStdString();
      EXPECT_EQ(Instalments(read.IDDOC).toStdString(), c.instalments);
      EXPECT_EQ(Value("SELECT count(*) FROM NEWPAGRIG WHERE IDDOCPART = ? AND NRRATA = 1", {read.IDDOC}).toInt(), 1);
    }
    EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
}

}  // namespace
}  // namespace crv::test
