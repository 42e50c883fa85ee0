// The rules of the chart of accounts and of the payment types without a
// window: next sub-account, deletion refusals, reclassification coherence.
#include <gtest/gtest.h>

#include "ledger/engine/chart_of_accounts.h"
#include "posting_fixture.h"

namespace crv::test {
namespace {

using ChartOfAccountsTest = PostingTest;

// Each case isolates one rule of the numbering. The last sub-account of the same ledger and
// account decides the next code and also lends the new one its fields. 05-11-40 is the control: a
// search by ledger alone would find 40 instead of 12 for 05-10.
TEST_F(ChartOfAccountsTest, NextSubAccountOfTheLedgerAndAccount) {
  Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CLASSE, CODFISC, RICADARE, RICAAVERE) VALUES "
       "('05-10-03', '05', '10', '03', 'A', '0100', 'A1001', 'AA.II.1', ''), "
       "('05-10-12', '05', '10', '12', 'B', '0300', 'D4001', 'CEB.6', 'PD.7'), "
       "('05-11-40', '05', '11', '40', 'C', '0000', '', '', ''), "
       "('06-01-XY', '06', '01', 'XY', 'D', '0000', '', '', ''), "
       "('07-01-99', '07', '01', '99', 'E', '0000', '', '', '')");
  struct Case {
    const char *ledger, *account, *expected, *classe;
  } cases[] = {
      {"05", "10", "13", "0300"},  // after 12
      {"05", "12", "01", ""},      // none yet
      {"06", "01", "01", "0000"},  // the last is not a number
      {"07", "01", "00", "0000"},  // 100 keeps its last two digits
  };
  for (const Case& c : cases) {
    NextSubAccount next;
    ASSERT_TRUE(NextSubAccountCode(Company(), c.ledger, c.account, &next)) << c.ledger << c.account;
    EXPECT_EQ(next.code, c.expected) << c.ledger << "-" << c.account;
    EXPECT_EQ(next.CLASSE, c.classe) << c.ledger << "-" << c.account;
  }
  // 05-10 has two rows with different defaults. The values must be those of 05-10-12, the last
  // one, and not the A1001 and AA.II.1 of 05-10-03.
  NextSubAccount next;
  ASSERT_TRUE(NextSubAccountCode(Company(), "05", "10", &next));
  EXPECT_EQ(next.CODFISC, "D4001");
  EXPECT_EQ(next.RICADARE, "CEB.6");
  EXPECT_EQ(next.RICAAVERE, "PD.7");
}

// The kind passed in chooses the linked-party test: 1 looks for customers, 2 for suppliers, and 0
// and 3 for neither. The tests for movements and withholdings do not depend on it. The lists are
// compared in order, so the linked-party message has to come before the one about movements.
TEST_F(ChartOfAccountsTest, SubAccountDeletionRunsEveryTest) {
  Exec("INSERT INTO CLIENTI (COD, DES, CONTORIEP) VALUES ('000001', 'ROSSI', '20-01-01')");
  Exec("INSERT INTO FORNITO (COD, DES, CONTORIEP) VALUES ('000001', 'BIANCHI', '40-01-01')");
  // The movement on 60-01-01 belongs to no case. It would show up as a wrong refusal on 40-01-01
  // if the search were not limited to the key.
  Exec("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DARE) VALUES (1, 1, '20-01-01', 10), (2, 1, '60-01-01', 5)");
  // 1040 keeps its two accounts apart, and the case on 70-02-02 reaches it through RITSUB alone.
  // 1041 has one account in both columns, which must not give the message twice.
  Exec("INSERT INTO CODRIT (COD, DES, RITVERS, RITSUB) VALUES ('1040', 'PROF', '70-01-01', '70-02-02'), "
       "('1041', 'AGENTI', '70-03-03', '70-03-03')");
  const QString customers = "Ci sono clienti collegati non è possibile cancellare";
  const QString suppliers = "Ci sono fornitori collegati non è possibile cancellare";
  const QString moved = "Sottoconto movimentato non è possibile cancellare";
  const QString withholding = "Sottoconto utilizzato in archivio ritenute,  non è possibile cancellare";
  struct Case {
    const char* key;
    int kind;
    QStringList expected;
  } cases[] = {
      {"20-01-01", 1, {customers, moved}},
      {"20-01-01", 0, {moved}},  // the customers' test only for a customers' summary
      {"40-01-01", 2, {suppliers}},
      {"40-01-01", 1, {}},
      {"70-02-02", 0, {withholding}},
      {"70-03-03", 0, {withholding}},  // paid and owed on it: said once
      {"80-01-01", 3, {}},
  };
  // True means that the tests could run, not that the deletion is allowed; the refusal is in the
  // messages.
  for (const Case& c : cases) {
    QStringList messages;
    EXPECT_TRUE(SubAccountDeleteRefusals(Company(), c.key, c.kind, &messages)) << c.key;
    EXPECT_EQ(messages, c.expected) << c.key << " kind " << c.kind;
  }
}

TEST_F(ChartOfAccountsTest, LedgerAndAccountWithChildrenStay) {
  Exec("INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('05-10', '05', '10', 'CONTO')");
  Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES ('05-10-01', '05', '10', '01', 'SOTTO')");
  QStringList messages;
  ASSERT_TRUE(LedgerDeleteRefusals(Company(), "05", &messages));
  EXPECT_EQ(messages, QStringList{"Ci sono conti collegati non è possibile cancellare"});
  // The list still holds the message about ledger 05, so an empty result also proves that the call
  // clears what it is given.
  ASSERT_TRUE(LedgerDeleteRefusals(Company(), "06", &messages));
  EXPECT_TRUE(messages.isEmpty());
  ASSERT_TRUE(AccountDeleteRefusals(Company(), "05", "10", &messages));
  EXPECT_EQ(messages, QStringList{"Ci sono sottoconti collegati non è possibile cancellare"});
  ASSERT_TRUE(AccountDeleteRefusals(Company(), "05", "11", &messages));
  EXPECT_TRUE(messages.isEmpty());
}

// Only the first use found is reported. RB30 is in all three tables and gives the message of the
// issued documents, BO60 is in both kinds of order and gives the customers' one, and RD reaches
// the suppliers' orders.
TEST_F(ChartOfAccountsTest, PaymentTypeUsesInTheirOrder) {
  Exec("INSERT INTO DOCFATT (IDDOC, TCODPAG) VALUES (1, 'RB30')");
  Exec("INSERT INTO TORDCLI (IDORD, TCODPAG) VALUES (1, 'RB30'), (2, 'BO60')");
  Exec("INSERT INTO TORDFOR (IDORD, TCODPAG) VALUES (1, 'RB30'), (2, 'BO60'), (3, 'RD')");
  Exec("INSERT INTO CLIENTI (COD, DES, CODPAG) VALUES ('000001', 'ROSSI', 'CONT')");
  struct Case {
    const char *code, *expected;
  } cases[] = {
      {"RB30", "Tipo di pagamento utilizzato in documenti emessi non è possibile cancellare"},
      {"BO60", "Tipo di pagamento utilizzato in ordini clienti non è possibile cancellare"},
      {"RD", "Tipo di pagamento utilizzato in ordini fornitori non è possibile cancellare"},
      {"CONT", ""},  // a customer's default payment type does not hold it
  };
  for (const Case& c : cases) {
    QString message;
    EXPECT_TRUE(PaymentTypeDeleteRefusal(Company(), c.code, &message)) << c.code;
    EXPECT_EQ(message, QString::fromUtf8(c.expected)) << c.code;
  }
}

// A missing table makes a test impossible, and the answer must then lean towards keeping the
// record: the call returns false and still leaves a message to show.
TEST_F(ChartOfAccountsTest, ATestThatCannotRunRefuses) {
  Exec("DROP TABLE TORDFOR");
  QString message;
  // This test stores no use of RB30, so no earlier table gives a reason to stop before TORDFOR is
  // needed.
  EXPECT_FALSE(PaymentTypeDeleteRefusal(Company(), "RB30", &message));
  EXPECT_FALSE(message.isEmpty());
  Exec("DROP TABLE CODRIT");
  QStringList messages;
  EXPECT_FALSE(SubAccountDeleteRefusals(Company(), "80-01-01", 0, &messages));
  EXPECT_FALSE(messages.isEmpty());
  // It starts as false and must come back true: a lookup that fails reports the key as present, so
  // a caller that reads only the flag does not take it for free.
  bool exists = false;
  EXPECT_FALSE(KeyExists(Db(), "CODRIT", {"COD"}, {"1040"}, &exists));
  EXPECT_TRUE(exists);
}

TEST_F(ChartOfAccountsTest, KeysWithQuotesAreValues) {
  Exec("INSERT INTO PAGAME (COD, DES) VALUES ('A''B', 'QUOTE')");
  bool exists = false;
  ASSERT_TRUE(KeyExists(Db(), "PAGAME", {"COD"}, {"A'B"}, &exists));
  EXPECT_TRUE(exists);
  // Pasted into the statement, this text would close the literal and its OR would match the row
  // just inserted. Taken as a value it equals no COD.
  ASSERT_TRUE(KeyExists(Db(), "PAGAME", {"COD"}, {"X' OR '1'='1"}, &exists));
  EXPECT_FALSE(exists);
}

// Blanks, Z and Y are dropped and the codes left must be equal, without regard to case. Z, blank,
// B2, Y leaves B2 alone and is coherent, and so is a list with nothing left; A1 and B2 together
// are not, wherever they stand.
TEST(ReclassificationCoherence, EmptyZAndYAreIgnored) {
  struct Case {
    QStringList codes;
    bool coherent;
  } cases[] = {
      {{"A1", "", "A1", ""}, true},
      {{"A1", "", "B2", ""}, false},
      {{"A1", "Z", "", ""}, true},
      {{"Z", "", "B2", "Y"}, true},
      {{"", "", "", ""}, true},
      {{"a1", "A1", "", ""}, true},
      {{"", "A1", "", "B2"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReclassificationsCoherent(c.codes), c.coherent) << c.codes.join('|').toStdString();
}

}  // namespace
}  // namespace crv::test
