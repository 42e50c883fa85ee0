// Customer and supplier rules without a window: deletion refusals, the
// summary account's kind, the duplicate VAT number, postal codes and the
// advances of an account.
#include <gtest/gtest.h>

#include "data/data_control.h"
#include "ledger/engine/advances.h"
#include "ledger/engine/counterparties.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

using CounterpartiesTest = PostingTest;

// Customers and suppliers share the same numbers, so the register has to be part of each search:
// movements carry it in the C- or F- prefix, assets in separate columns. 000001 is refused twice
// as a customer and is free as a supplier.
TEST_F(CounterpartiesTest, DeletionRunsBothTests) {
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DARE) VALUES (1, 1, 'C-000001', 10), (2, 1, 'F-000002', 5)");
  Exec("INSERT INTO CESPITINEW (COD, DES, CODCLI, CODFOR) VALUES ('0001', 'AUTO', '000001', '000003')");
  const QString customerMoved = "Cliente movimentato non è possibile cancellare";
  const QString customerAsset = "Cliente utilizzato in archivio cespiti non è possibile cancellare";
  const QString supplierMoved = "Fornitore movimentato non è possibile cancellare";
  const QString supplierAsset = "Fornitore utilizzato in archivio cespiti non è possibile cancellare";
  struct Case {
    bool supplier;
    const char* code;
    QStringList expected;
  } cases[] = {
      {false, "000001", {customerMoved, customerAsset}},
      {false, "000002", {}},
      {true, "000002", {supplierMoved}},
      {true, "000003", {supplierAsset}},
      {true, "000001", {}},
  };
  // The call returns true with or without refusals, since both tests could run; an empty list is
  // what allows the deletion.
  for (const Case& c : cases) {
    QStringList messages;
    EXPECT_TRUE(CounterpartyDeleteRefusals(Company(), c.supplier, c.code, QString(), &messages)) << c.code;
    EXPECT_EQ(messages, c.expected) << (c.supplier ? "F-" : "C-") << c.code;
  }
  // 000009 has no movement here, so the one message left comes from the asset test that could not
  // run. The false return tells this case from a real use.
  Exec("DROP TABLE CESPITINEW");
  QStringList messages;
  EXPECT_FALSE(CounterpartyDeleteRefusals(Company(), false, "000009", QString(), &messages));
  EXPECT_EQ(messages, QStringList{customerAsset}) << "a test that cannot run refuses";
}

// TIPOCONTO must be 1 for the customers' register and 2 for the suppliers'. Another kind is
// refused, and so is 99-99-99, which is given no row here: an unknown account gets the same
// message as one of the wrong kind.
TEST_F(CounterpartiesTest, SummaryAccountOfTheRegistersKind) {
  Exec("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('20-01-01', 'CLIENTI', 1), "
       "('40-01-01', 'FORNITORI', 2), ('60-01-01', 'COSTI', 0)");
  struct Case {
    bool supplier;
    const char *account, *expected;
  } cases[] = {
      {false, "20-01-01", ""},
      {false, "40-01-01", "Il conto indicato non di tipo \"Riepilogo clienti\""},
      {true, "40-01-01", ""},
      {true, "60-01-01", "Il conto indicato non di tipo \"Riepilogo fornitori\""},
      {true, "99-99-99", "Il conto indicato non di tipo \"Riepilogo fornitori\""},
  };
  // An empty message means that the account is accepted; the return value only says that the check
  // could be made.
  for (const Case& c : cases) {
    QString message;
    ASSERT_TRUE(SummaryAccountRefusal(Company(), c.supplier, c.account, &message));
    EXPECT_EQ(message, QString::fromUtf8(c.expected)) << c.account;
  }
}

// The search leaves out the code passed in, so that saving a row again does not find the row
// itself as its own duplicate.
TEST_F(CounterpartiesTest, SameVatNumberOnAnotherRowWithQuotesAsText) {
  Exec("INSERT INTO CLIENTI (COD, DES, PIVA) VALUES ('000001', 'L''ALBERO SRL', '01234567890'), "
       "('000002', 'ALTRO', 'X'' OR ''1''=''1')");
  QString name;
  ASSERT_TRUE(OtherCounterpartyWithVat(Company(), "CLIENTI", "01234567890", "000003", &name));
  EXPECT_EQ(name, "L'ALBERO SRL");
  // The name still holds the result of the call before, so the empty string also shows that it is
  // reset when nothing is found.
  ASSERT_TRUE(OtherCounterpartyWithVat(Company(), "CLIENTI", "01234567890", "000001", &name));
  EXPECT_EQ(name, "") << "its own row does not count";
  // 000002 has exactly this text as its VAT number. Only that row may answer; read as SQL, the
  // condition would be true for the other row too.
  ASSERT_TRUE(OtherCounterpartyWithVat(Company(), "CLIENTI", "X' OR '1'='1", "000009", &name));
  EXPECT_EQ(name, "ALTRO");
  ASSERT_TRUE(OtherCounterpartyWithVat(Company(), "CLIENTI", "' OR 1=1 --", "000009", &name));
  EXPECT_EQ(name, "");
}

// Payments (kind 1) and uses by documents (kind 2) come from two tables and are merged by date. Of
// the six rows four remain: document 12 has no advance and document 13 belongs to another account.
TEST_F(CounterpartiesTest, AdvancesOfAnAccount) {
  // 1,000 received on 10 March, 600 of it used by the invoice of 15 March;
  // on 20 March a payment and a use of the same day, the payment first.
  Exec("INSERT INTO NEWPAG (IDDOC, KEYCONTO, DATPAG, ANTICIPO, CODRIF, NOTERIF) VALUES "
       "(10, 'C-000001', '2011-03-10', 1000, 'BON', 'bonifico'), (11, 'C-000001', '2011-03-20', 50, '', ''), "
       "(12, 'C-000001', '2011-03-12', 0, '', 'no advance'), (13, 'C-000002', '2011-03-10', 70, '', '')");
  Exec("INSERT INTO NEWPART (IDDOC, KEYCONTO, DATDOC, NRDOC, SERIE, NRPROT, ANTICIPO) VALUES "
       "(20, 'C-000001', '2011-03-15', '15', 'A', 7, 600), (21, 'C-000001', '2011-03-20', '16', '', 8, 25)");
  QList<AdvanceMovement> rows;
  AdvanceTotals totals;
  ASSERT_TRUE(LoadAdvanceMovements(Company(), "C-000001", &rows, &totals));
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].DATMOV, QDate(2011, 3, 10));
  EXPECT_EQ(rows[0].INCREMENTI, Currency::FromDouble(1000));
  EXPECT_EQ(rows[0].NOTERIF, "bonifico");
  EXPECT_EQ(rows[1].DATMOV, QDate(2011, 3, 15));
  EXPECT_EQ(rows[1].UTILIZZO, Currency::FromDouble(600));
  EXPECT_EQ(rows[1].NRDOC, "15");
  EXPECT_EQ(rows[1].NRPROT, 7);
  EXPECT_EQ(rows[2].kind, 1) << "the payment of the 20th before its use";
  EXPECT_EQ(rows[3].kind, 2);
  // Received 1000 + 50 = 1050, used 600 + 25 = 625, left 1050 - 625 = 425.
  EXPECT_EQ(totals.TOTINC, Currency::FromDouble(1050));
  EXPECT_EQ(totals.TOTUTI, Currency::FromDouble(625));
  EXPECT_EQ(totals.RESIDUO, Currency::FromDouble(425));

  // The rows and totals of the other account are passed in again and must come back empty and at
  // zero.
  ASSERT_TRUE(LoadAdvanceMovements(Company(), "05-01-01", &rows, &totals));
  EXPECT_TRUE(rows.isEmpty());
  EXPECT_EQ(totals.RESIDUO, Currency());
}

}  // namespace
}  // namespace crv::test
