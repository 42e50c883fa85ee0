/*
 * Checks the fee memo card engine through a fixture database. Each database test makes its own
 * fixture, stops with a fatal assertion if the fixture is not ready, inserts rows with plain SQL,
 * calls the engine on the fixture's context, and then looks at the returned records or at the
 * tables themselves. Reading the tables directly shows how values are stored, which a write
 * followed by a read would hide.
 */
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "books/company_context.h"
#include "invoicing/engine/memo_cards.h"
#include "invoicing/fee_invoice_fixture.h"

using namespace crv;

namespace {

Currency Amount(const char* text) { return Currency::FromText(QString::fromLatin1(text)); }

}  // namespace

TEST(MemoCards, FirstSaveCreatesTheCardAndItemsAreRenumbered) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  MemoCard card;
  QList<MemoCardItem> items;
  // A client without a card is not an error: the read succeeds and says so through found.
  ASSERT_TRUE(ReadMemoCard(company.Context(), "000012", &card, &items).Ok());
  EXPECT_FALSE(card.found);
  EXPECT_TRUE(items.isEmpty());

  // Items left numbered 5, 7 and 9 by earlier edits come back as 1, 2, 3.
  for (int n : {5, 7, 9})
    ASSERT_TRUE(company.Db().Execute("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) "
                                     "VALUES ('000012', ?, 'T1', ?, 10, '')",
                                     {n, QStringLiteral("Voce %1").arg(n)}));
  ASSERT_TRUE(ReadMemoCard(company.Context(), "000012", &card, &items).Ok());
  ASSERT_EQ(items.size(), 3);
  card.CATFAT = "MENS";
  card.OKRIT = false;
  card.months[2] = true;  // March
  items[1].OKMEM = "X";
  // The text form has a decimal comma, while the table below shows the stored amount as 12.5.
  items[2].IMPORTO = Amount("12,5");
  ASSERT_TRUE(WriteMemoCard(company.Context(), "000012", card, items).Ok());

  EXPECT_EQ(company.Db()
                .SelectValue("SELECT group_concat(NRRIG || ':' || DES || ':' || IFNULL(OKMEM, '') || ':' || IMPORTO, '|') "
                             "FROM (SELECT * FROM PARCSCHEDEMOV WHERE CODCLI = '000012' ORDER BY NRRIG)")
                .toString(),
            "1:Voce 5::10.0|2:Voce 7:X:10.0|3:Voce 9::12.5");
  MemoCard again;
  ASSERT_TRUE(ReadMemoCard(company.Context(), "000012", &again, &items).Ok());
  EXPECT_TRUE(again.found);
  EXPECT_EQ(again.CATFAT, "MENS");
  EXPECT_FALSE(again.OKRIT);
  EXPECT_TRUE(again.months[2]);
  EXPECT_FALSE(again.months[3]);
  // Index 2 of months is column OK03 and index 3 is OK04; true is stored as -1 and false as 0.
  EXPECT_EQ(company.Db().SelectValue("SELECT OK03 || '|' || OK04 FROM PARCSCHEDE WHERE CODCLI = '000012'").toString(),
            "-1|0");

  // A second save updates the one card row.
  again.CATFAT = "TRIM";
  // The items now carry 1, 2, 3 from the read above. Dropping the first leaves 2 and 3, which the
  // save must turn into 1 and 2 while removing the third row.
  items.removeFirst();
  ASSERT_TRUE(WriteMemoCard(company.Context(), "000012", again, items).Ok());
  EXPECT_EQ(company.Db().SelectValue("SELECT COUNT(*) || CATFAT FROM PARCSCHEDE").toString(), "1TRIM");
  EXPECT_EQ(company.Db().SelectValue("SELECT group_concat(NRRIG) FROM PARCSCHEDEMOV").toString(), "1,2");
}

TEST(MemoCards, MarkIsXOrNothing) {
  struct Case {
    const char* mark;
    bool accepted;
  } cases[] = {{"", true}, {" ", true}, {"X", true}, {"x", false}, {"S", false}, {"XX", false}};
  for (const Case& c : cases) EXPECT_EQ(IsMemoMark(c.mark), c.accepted) << c.mark;
}

TEST(MemoCards, InvoiceListShowsFinalInvoicesOnly) {
  test::FeeInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  // The row with PROFORMA '1' must stay out of the list. Number 17, expected below, is not
  // inserted here, so the fixture supplies it.
  ASSERT_TRUE(company.Db().Execute("INSERT INTO PARCFAT (PROFORMA, IDDOC, CODCLI, ANNO, NRDOC, DATDOC, TOTFATT, PAGATA) "
                                   "VALUES ('1', 6, '000012', '2011', 0, '2011-05-01', 500, 0), "
                                   "('2', 7, '000012', '2011', 3, '2011-02-01', 800, -1)"));
  QList<ClientFeeInvoice> invoices;
  ASSERT_TRUE(ReadClientFeeInvoices(company.Context(), "000012", &invoices).Ok());
  ASSERT_EQ(invoices.size(), 2);
  EXPECT_EQ(invoices[0].NRDOC, 3);  // by date
  // The stored -1 reads back as true.
  EXPECT_TRUE(invoices[0].PAGATA);
  EXPECT_EQ(invoices[1].NRDOC, 17);
  EXPECT_EQ(invoices[1].TOTFATT, Amount("1492,45"));
  EXPECT_FALSE(invoices[1].PAGATA);
}
