// A payment picks the first instalment of a purchase on one workstation
// (the journal's "Dettaglio pagamenti") while another station drops,
// lowers, deletes, groups, prints or moves what was picked, each in its own
// process, in the order a go file forces. The payment is saved as the operator saw the
// instalment or not at all: never a payment of an instalment that is gone
// or paid beyond what it is.
#include <functional>

#include "../settlement_station_process.h"
#include "books/paracon.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/save_vat_document.h"
#include "purchase_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

class InstalmentPaymentStations : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    Company().MutableParacon().openItemsOff = false;
  }

  // The payment of the picked row in cash, as the journal window saves it.
  Outcome SavePayment(const SettledInstalment& picked) {
    JournalEntry paid;
    paid.DATREG = QDate(2011, 5, 2);
    paid.DESMOV = "Pagamento rata 1";
    paid.TIPOOPE = "02";
    paid.flags.OKPAGAME = true;
    paid.lines = {TEntryLine{"F-00001", "", picked.amount, Currency(), "", "", ""},
                  TEntryLine{"01-01-01", "", Currency(), picked.amount, "", "", ""}};
    PaymentOperation op;
    op.TIPOOPE = 2;
    op.KEYCONTO = "F-00001";
    op.CONTOPAG = "01-01-01";
    op.DATPAG = paid.DATREG;
    op.TOTDOC = picked.amount;
    paid.sides.payments = EntrySideRecords::Payments{op, {picked}};
    return SaveJournalEntry(Company(), paid);
  }

  // The instalments of iddoc as "number amount/paid", and what the
  // payment lines and the item hold for it, read from the tables.
  std::string Settled(qint64 iddoc) {
    const QString instalments =
        Value("SELECT group_concat(NRRATA || ' ' || printf('%.2f', TOTRATA) || '/' || printf('%.2f', PAGAMENTI), "
              "', ') FROM (SELECT * FROM NEWSCAD WHERE IDDOC = ? ORDER BY NRRATA)",
              {iddoc})
            .toString();
    const QString lines = Value("SELECT printf('%.2f', coalesce(sum(PAGAMENTI), 0)) FROM NEWPAGRIG WHERE IDDOCPART = ?",
                                {iddoc})
                              .toString();
    const QString item =
        Value("SELECT printf('%.2f', TOTPAGAMENTI) FROM NEWPART WHERE IDDOC = ?", {iddoc}).toString();
    return (instalments + " | lines " + lines + " | item " + item).toStdString();
  }
};

TEST_F(InstalmentPaymentStations, APaymentIsSavedAsThePickedInstalmentStillIsOrRefused) {
  const QString gone = "Un altro posto di lavoro ha eliminato la rata 1 della fattura %1 del 08/03/2011: ricaricare "
                       "i dati e ripetere l'operazione";
  const QString changed = "Un altro posto di lavoro ha modificato la rata 1 della fattura %1 del 08/03/2011: "
                          "ricaricare i dati e ripetere l'operazione";
  const char* untouched = "1 406.66/0.00, 2 406.67/0.00, 3 406.67/0.00 | lines 0.00 | item 0.00";
  struct Case {
    const char* name;
    QStringList action;  // the other station's, %1 its protocol, %2 the document
    QString refused;     // empty: the payment is saved
    const char* settled; // the purchase's instalments and payments afterwards
  };
  const Case cases[] = {
      {"three instalments become two", {"purchase", "%1", "%2", "610", "610"}, changed,
       "1 610.00/0.00, 2 610.00/0.00 | lines 0.00 | item 0.00"},
      {"the purchase deleted", {"delete", "%2"}, gone, " | lines 0.00 | item "},
      {"the first instalment lowered by 10,00", {"purchase", "%1", "%2", "396.66", "406.67", "416.67"}, changed,
       "1 396.66/0.00, 2 406.67/0.00, 3 416.67/0.00 | lines 0.00 | item 0.00"},
      // Its residual unchanged, what the payment rests on is not.
      {"the first instalment grouped into another",
       {"sql", "UPDATE NEWSCAD SET OKRAG = -1 WHERE IDDOC = %2 AND NRRATA = 1"}, changed, untouched},
      {"the first instalment printed on a bill", {"sql", "UPDATE NEWSCAD SET OKSTP = -1 WHERE IDDOC = %2 AND NRRATA = 1"},
       changed, untouched},
      {"the first instalment due later", {"sql", "UPDATE NEWSCAD SET DATSCAD = '2011-06-30' WHERE IDDOC = %2 AND NRRATA = 1"},
       changed, untouched},
      // What the payment does not touch may change meanwhile.
      {"the last two instalments merged", {"purchase", "%1", "%2", "406.66", "813.34"}, "",
       "1 406.66/406.66, 2 813.34/0.00 | lines 406.66 | item 406.66"},
      {"saved again unchanged", {"purchase", "%1", "%2", "406.66", "406.67", "406.67"}, "",
       "1 406.66/406.66, 2 406.67/0.00, 3 406.67/0.00 | lines 406.66 | item 406.66"},
  };
  int nr = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VatDocument purchase = PurchaseInInstalments(++nr, {406.66, 406.67, 406.67});
    ASSERT_TRUE(SaveVatDocument(Company(), purchase));
    QStringList action;
    for (QString a : c.action)
      action << a.replace("%1", QString::number(nr)).replace("%2", QString::number(purchase.IDDOC));
    SettlementStation other;
    ASSERT_TRUE(other.Start(company_.DatabasePath(), action)) << other.Failure().toStdString();

    // The operator picks instalment 1 and is proposed its residual.
    SettledInstalment picked;
    picked.IDDOC = purchase.IDDOC;
    picked.NRRATA = 1;
    ASSERT_TRUE(ReadSettledInstalment(Company(), picked));
    ASSERT_EQ(PaymentPickRefusal(Company(), PaymentKind(2), {}, picked), "");
    picked.amount = ProposedPayment(PaymentKind(2), picked, picked.SALDORATA);
    ASSERT_EQ(picked.amount, C(406.66));

    ASSERT_EQ(other.Release().toStdString(), "done") << other.Failure().toStdString();
    const qint64 entries = Count("GIOCON");
    const Outcome saved = SavePayment(picked);
    if (c.refused.isEmpty()) {
      EXPECT_TRUE(saved) << saved.Message().toStdString();
      EXPECT_EQ(Count("GIOCON"), entries + 1);
    } else {
      EXPECT_TRUE(saved.Message().endsWith(c.refused.arg(100 + nr))) << saved.Message().toStdString();
      EXPECT_EQ(saved.kind(), FailureKind::Changed);
      EXPECT_EQ(Count("GIOCON"), entries) << "no journal entry of the payment";
    }
    EXPECT_EQ(Settled(purchase.IDDOC), c.settled);
    EXPECT_EQ(Value("SELECT count(*) FROM NEWPAGRIG r WHERE NOT EXISTS (SELECT 1 FROM NEWSCAD s "
                    "WHERE s.IDDOC = r.IDDOCPART AND s.NRRATA = r.NRRATA)")
                  .toInt(),
              0)
        << "no payment line names an instalment that is gone";
    EXPECT_EQ(Value("SELECT count(*) FROM NEWPAG p WHERE NOT EXISTS (SELECT 1 FROM GIOCON g WHERE g.IDDOC = p.IDDOC)")
                  .toInt(),
              0);
    EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
}

}  // namespace
}  // namespace crv::test
