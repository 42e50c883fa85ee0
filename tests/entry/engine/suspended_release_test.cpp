// A professional's fees and costs held suspended until the money moves:
// payment operations of due dates release them in proportion to what they
// settle, to the cent, and deleting an operation takes its part back.
#include "suspended_release_fixture.h"

#include "entry/engine/suspended_holding.h"

namespace crv::test {
namespace {

using SuspendedRelease = SuspendedReleaseTest;

TEST_F(SuspendedRelease, PartialPaymentsReleaseTheHeldAmountsToTheCentAndADeletionTakesItsPartBack) {
  struct Case {
    const char* document;
    std::vector<double> payments;
    double releasedAfterDeletion, vatAfterDeletion;  // the last payment deleted
  } const cases[] = {
      {"sale", {1506.09}, 0, 0},
      {"sale", {500, 1006.09}, 409.84, 0},
      {"sale", {333.33, 666.67, 506.09}, 819.67, 0},
      {"purchase", {1506.09}, 0, 0},
      {"purchase", {500, 1006.09}, 409.84, 0},
      {"purchase", {333.33, 666.67, 506.09}, 819.67, 0},
      {"sale with suspended VAT", {333.33, 666.67, 506.09}, 819.67, 180.33},
  };
  for (int accountingKind : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << accountingKind << ", " << c.document << " in "
                                      << c.payments.size() << " payments");
      ClearDocuments();
      Company().MutableParacon().accountingType = accountingKind;
      const bool sale = QString(c.document) != "purchase";
      const bool suspendedVat = QString(c.document) == "sale with suspended VAT";
      const QString held = sale ? "71-01-01" : "61-01-01", economic = sale ? "70-01-01" : "60-01-01";
      const int sign = sale ? -1 : 1;  // a sale holds a credit, a purchase a debit
      const qint64 document = Document(c.document);
      std::vector<qint64> entries;
      for (double amount : c.payments) entries.push_back(Settle(document, sale, amount));

      // Settled whole: everything released, as the invoice's own collection does.
      EXPECT_EQ(Balance(held), Currency());
      EXPECT_EQ(Balance(economic), C(sign * kHeld));
      if (suspendedVat) {
        EXPECT_EQ(Balance("29-01-01"), Currency());
        EXPECT_EQ(Balance("28-01-01"), C(-kVat));
      }
      ExpectBalancesMatchJournal();

      // The last operation opened again for a change releases what it
      // released when saved, not a second time.
      {
        PaymentOperation operation;
        SettledInstalments rows;
        TRecNewPag header;
        ASSERT_TRUE(LoadPaymentOperation(Company(), entries.back(), &operation, &rows, header));
        JournalLineRequests again;
        ASSERT_TRUE(PaymentReleaseLines(Company(), rows, entries.back(), &again));
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(C(sign * again.front().amount.ToDouble()),
                  C(Value("SELECT ifnull(sum(DARE - AVERE), 0) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ?",
                          {entries.back(), economic})
                        .toDouble()));
      }

      ASSERT_TRUE(RemoveJournalEntry(Company(), entries.back()));
      EXPECT_EQ(Balance(economic), C(sign * c.releasedAfterDeletion));
      EXPECT_EQ(Balance(held), C(sign * (kHeld - c.releasedAfterDeletion)));
      if (suspendedVat) {
        EXPECT_EQ(Balance("28-01-01"), C(-c.vatAfterDeletion));
        EXPECT_EQ(Balance("29-01-01"), C(-(kVat - c.vatAfterDeletion)));
      }
      ExpectBalancesMatchJournal();
    }
  }
}

// An operation removed on the way gives back what it released; the ones
// after it share that again, and the one that settles the rest takes all
// the document still holds: a document wholly settled has released every
// cent it held, and the suspended account keeps none of it.
TEST_F(SuspendedRelease, ADocumentSettledWholeAfterARemovalHasReleasedEveryCent) {
  struct Case {
    const char* document;
    std::vector<double> payments;
    int removed;                    // the payment removed
    std::vector<double> released;   // by each payment as saved
    double again, releasedAgain;    // paid once more after the removal
  } const cases[] = {
      {"sale", {300, 300, 668.80}, 1, {236.44, 236.45, 527.11}, 300, 236.45},
      {"purchase", {300, 300, 668.80}, 1, {236.44, 236.45, 527.11}, 300, 236.45},
      {"sale", {300, 300, 668.80}, 0, {236.44, 236.45, 527.11}, 300, 236.44},
      {"sale", {300, 300}, 0, {236.44, 236.45}, 968.80, 763.55},
      {"sale with suspended VAT", {100, 100, 1068.80}, 1, {78.81, 78.82, 842.37}, 100, 78.82},
  };
  for (int accountingKind : {2, 3}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << accountingKind << ", " << c.document << ", payment "
                                      << c.removed + 1 << " of " << c.payments.size() << " removed");
      ClearDocuments();
      Company().MutableParacon().accountingType = accountingKind;
      const bool sale = QString(c.document) != "purchase";
      const bool suspendedVat = QString(c.document) == "sale with suspended VAT";
      const QString held = sale ? "71-01-01" : "61-01-01", economic = sale ? "70-01-01" : "60-01-01";
      const int sign = sale ? -1 : 1;
      auto released = [&](qint64 entry) {
        return C(sign * Value("SELECT ifnull(sum(DARE - AVERE), 0) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ?",
                              {entry, economic})
                            .toDouble());
      };
      // Fees of 1,000.00 with 268.80 VAT: 1,268.80 to collect in two instalments.
      const qint64 document = Document(c.document, 1000, 268.80, {634.40, 634.40});
      std::vector<qint64> entries;
      for (size_t k = 0; k < c.payments.size(); ++k) {
        entries.push_back(Settle(document, sale, c.payments[k]));
        EXPECT_EQ(released(entries.back()), C(c.released[k])) << "payment " << k + 1;
      }
      ASSERT_TRUE(RemoveJournalEntry(Company(), entries[c.removed]));
      const qint64 again = Settle(document, sale, c.again);
      EXPECT_EQ(released(again), C(c.releasedAgain));

      EXPECT_EQ(Value("SELECT sum(SALDORATA) FROM NEWSCAD WHERE IDDOC = ?", {document}).toDouble(), 0);
      EXPECT_EQ(Balance(held), Currency());
      EXPECT_EQ(Balance(economic), C(sign * 1000));
      if (suspendedVat) {
        EXPECT_EQ(Balance("29-01-01"), Currency());
        EXPECT_EQ(Balance("28-01-01"), C(-268.80));
      }
      ExpectBalancesMatchJournal();
    }
  }
}

// One operation settling two documents of one number and series, of
// different years: each release line names its document, so each keeps
// what the other released apart and releases, to the cent, what it held.
TEST_F(SuspendedRelease, TwoDocumentsOfOneNumberAndSeriesOfDifferentYearsReleaseEachTheirOwn) {
  Company().MutableParacon().accountingType = 2;
  const qint64 older = Document("sale", 1000, 0, {500, 500}, 2011);
  const qint64 newer = Document("sale", 600, 0, {300, 300}, 2012);
  ASSERT_EQ(Value("SELECT count(DISTINCT NRDOC || '/' || SERIE) FROM MOVIVA").toInt(), 1);
  auto whole = [&](qint64 document, int nrrata) {
    SettledInstalment row;
    row.IDDOC = document;
    row.NRRATA = nrrata;
    EXPECT_TRUE(ReadSettledInstalment(Company(), row));
    row.amount = row.SALDORATA;
    return row;
  };
  auto held = [&](qint64 document) {
    SuspendedHolding holding;
    EXPECT_TRUE(ReadSuspendedHolding(Company(), document, 0, &holding));
    return holding.held;
  };
  const qint64 first = SettleRows({whole(older, 1), whole(newer, 1)}, true, 800);
  EXPECT_EQ(Value("SELECT group_concat(IDDOCRIF || ':' || printf('%g', DARE), ' ') FROM (SELECT * FROM MOVCON "
                  "WHERE IDDOC = ? AND KEYCONTO = '71-01-01' ORDER BY IDRIG)",
                  {first})
                .toString(),
            QString("%1:500 %2:300").arg(older).arg(newer));
  EXPECT_EQ(held(older), C(500));
  EXPECT_EQ(held(newer), C(300));

  SettleRows({whole(older, 2), whole(newer, 2)}, true, 800);
  EXPECT_EQ(held(older), Currency());
  EXPECT_EQ(held(newer), Currency());
  EXPECT_EQ(Balance("71-01-01"), Currency());
  EXPECT_EQ(Balance("70-01-01"), C(-1600));
}

// Lines written before they named their document, and those of a company
// whose upkeep has not yet added the column (another workstation held it),
// are known by the document's note as they always were.
TEST_F(SuspendedRelease, LinesThatNameNoDocumentAreKnownByItsNote) {
  for (const char* how : {"written before", "a company without the column"}) {
    SCOPED_TRACE(how);
    ClearDocuments();
    Company().MutableParacon().accountingType = 2;
    const bool without = QString(how) == "a company without the column";
    if (without) Exec("ALTER TABLE MOVCON DROP COLUMN IDDOCRIF");
    const qint64 document = Document("sale", 1000, 0, {500, 500});
    const qint64 first = Settle(document, true, 500);
    if (!without) Exec(QString("UPDATE MOVCON SET IDDOCRIF = NULL WHERE IDDOC = %1").arg(first));
    SuspendedHolding holding;
    ASSERT_TRUE(ReadSuspendedHolding(Company(), document, 0, &holding));
    EXPECT_EQ(holding.held, C(500));
    Settle(document, true, 500);
    EXPECT_EQ(Balance("71-01-01"), Currency());
    EXPECT_EQ(Balance("70-01-01"), C(-1000));
    ExpectBalancesMatchJournal();
  }
}

// Ordinary and simplified companies keep their own ways: no release lines.
TEST_F(SuspendedRelease, NothingIsReleasedInTheOtherAccountingKinds) {
  const qint64 document = Document("sale");
  SettledInstalment row;
  row.IDDOC = document;
  row.NRRATA = 1;
  ASSERT_TRUE(ReadSettledInstalment(Company(), row));
  row.amount = row.SALDORATA;
  for (int accountingKind : {0, 1, 2}) {
    Company().MutableParacon().accountingType = accountingKind;
    JournalLineRequests lines;
    ASSERT_TRUE(PaymentReleaseLines(Company(), {row}, 0, &lines));
    EXPECT_EQ(lines.size(), accountingKind == 2 ? 2u : 0u) << accountingKind;
  }
}

// Values in, lines out: of what the document still holds, the share the
// operation settles of what is left; the last takes the rest.
TEST(SuspendedReleaseLines, TheOperationSettlingTheRestTakesTheRemainder) {
  TRecParacon p;
  p.COMPSOSP = "71-01-01";
  p.COSTISOSP = "61-01-01";
  SuspendedDocument d;
  d.economicAccount = "70-01-01";
  d.held = Currency::FromDouble(100);
  d.total = Currency::FromDouble(3);
  Currency released;
  for (int k = 0; k < 3; ++k) {
    d.held = Currency::FromDouble(100) - released;
    d.settledBefore = Currency::FromDouble(k);
    d.settledNow = Currency::FromDouble(1);
    const JournalLineRequests lines = SuspendedReleaseLines({d}, p, 2, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].account, "71-01-01");
    EXPECT_EQ(lines[0].side, "D");
    EXPECT_EQ(lines[1].account, "70-01-01");
    EXPECT_EQ(lines[1].side, "A");
    EXPECT_EQ(lines[0].amount, Currency::FromDouble(k == 1 ? 33.34 : 33.33));
    released += lines[0].amount;
  }
  EXPECT_EQ(released, Currency::FromDouble(100));
}

}  // namespace
}  // namespace crv::test
