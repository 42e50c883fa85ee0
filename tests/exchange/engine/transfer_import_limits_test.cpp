// Received packages whose amounts would carry a balance of the receiver
// past the largest balance: refused whole, naming the account; those
// within it leave every balance the exact sum of the journal, as the
// trial balance reads it.
#include <gtest/gtest.h>

#include "common/amount_limits.h"
#include "data/generator_ids.h"
#include "data/prepared_statements.h"
#include "exchange/transfer_import_fixture.h"
#include "ledger/engine/journal_writer.h"
#include "printing/engine/trial_balance.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

const Currency kLargestLine = Currency::FromText("999999999999,99");

struct Sending {
  const char* name;
  int entriesPerPackage;  // each of kLargestLine, from 03-01-01 to 03-01-02
  int packages;
  int accepted;  // the packages the receiver takes, the first ones
};

class TransferImportLimitsTest : public TransferImportTest, public ::testing::WithParamInterface<Sending> {
 protected:
  void SetUp() override {
    TransferImportTest::SetUp();
    TMAdoConnection& sender = company_.Db();
    for (const char* sql : {"INSERT INTO MASTRI (COD, DES) VALUES ('03', 'DEPOSITI')",
                            "INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('03-01', '03', '01', 'DEPOSITI')",
                            "INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES "
                            "('03-01-01', '03', '01', '01', 'DEPOSITI VINCOLATI', 0), "
                            "('03-01-02', '03', '01', '02', 'FONDI DI TERZI', 0)",
                            "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
                            "('03-01-01', 'DEPOSITI VINCOLATI', 0, ''), ('03-01-02', 'FONDI DI TERZI', 0, '')"})
      ASSERT_TRUE(sender.Execute(sql)) << sql << ": " << sender.LastError().toStdString();
  }

  // count entries of the largest line at the sender, their lines written
  // as a sender of an earlier release wrote them: its own balances went
  // unchecked.
  void WriteLargeEntries(int count) {
    TMAdoConnection& sender = company_.Db();
    for (int i = 0; i < count; ++i) {
      const QDate date(2011, 9, 1 + i % 28);
      qint64 id = 0;
      ASSERT_TRUE(test::WithEdit(company_.Context(), id,
                                 [&](DocumentEdit& edit) { return WriteGiocon(edit, "DEPOSITO", "", "", date); }));
      ASSERT_TRUE(sender.Execute("UPDATE GIOCON SET CODCAU = 'G1', OKIVA = 0, VARDAT = ? WHERE IDDOC = ?",
                                 {TransferBooks::Stamp(date), id}));
      for (int line = 1; line <= 2; ++line)
        ASSERT_TRUE(sender.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, OKFISC, OKINI, KEYCONTO, DARE, "
                                   "AVERE, CODCENTRO, OKPROVV) VALUES (?, ?, ?, '2011', '09', -1, 0, ?, ?, ?, '', 0)",
                                   {id, line, date, line == 1 ? "03-01-01" : "03-01-02",
                                    line == 1 ? kLargestLine.ToDouble() : 0.0, line == 1 ? 0.0 : kLargestLine.ToDouble()}))
            << sender.LastError().toStdString();
    }
  }

  // A balance column of the receiver, read as the program reads an amount.
  Currency ReceivedBalance(const QString& key, const QString& column) {
    return Currency::FromDouble(
        receiver_->Db().SelectValue(QStringLiteral("SELECT %1 FROM SALDI WHERE KEYCONTO = ?").arg(column), {key}).toDouble());
  }
};

TEST_P(TransferImportLimitsTest, APackagePastTheLargestBalanceIsRefusedWholeNamingTheAccount) {
  const Sending s = GetParam();
  std::vector<QString> packages;
  for (int p = 0; p < s.packages; ++p) {
    WriteLargeEntries(s.entriesPerPackage);
    packages.push_back(Send());
  }
  CompanyContextFixture& receiver = Receiver();
  for (int p = 0; p < s.packages; ++p) {
    SCOPED_TRACE(p + 1);
    const QStringList before = CompanyState(receiver.Db());
    const Outcome r = Import(packages[size_t(p)]);
    if (p < s.accepted) {
      ASSERT_TRUE(r) << r.Message().toStdString();
      continue;
    }
    ASSERT_FALSE(r);
    // Both accounts would pass it: the first one moved is named.
    const QString refusal = r.Message();
    EXPECT_TRUE(refusal.startsWith("Importazione non eseguita, nessun dato modificato.\nSaldo del conto ")) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains("03-01-01 DEPOSITI VINCOLATI oltre il limite di 9.999.999.999.999,99") ||
                refusal.contains("03-01-02 FONDI DI TERZI oltre il limite di 9.999.999.999.999,99"))
        << refusal.toStdString();
    EXPECT_EQ(CompanyState(receiver.Db()), before);
  }
  // What was taken is the journal's exact sum, in the balances and in the
  // trial balance.
  const Currency taken = kLargestLine * (s.accepted * s.entriesPerPackage);
  EXPECT_EQ(ReceivedBalance("03-01-01", "DAREPROG").ToPlainText(4), taken.ToPlainText(4));
  EXPECT_EQ(ReceivedBalance("03-01-02", "AVEREFISC").ToPlainText(4), taken.ToPlainText(4));
  EXPECT_EQ(ReceivedBalance("03-01-01", "D09").ToPlainText(4), taken.ToPlainText(4));
  EXPECT_TRUE(CompareBalancesWithJournal(receiver.Db(), receiver.Context().YearStart()).isEmpty());
  TrialBalanceChoice year;
  year.DAT1 = QDate(2011, 1, 1);
  year.DAT2 = QDate(2011, 12, 31);
  AccountBalances rows;
  const Outcome read = CollectTrialBalance(receiver.Context(), year, &rows);
  ASSERT_TRUE(read) << read.Message().toStdString();
  Currency deposits = Currency::FromUnits(-1);
  for (const AccountBalance& b : rows)
    if (b.KEYCONTO == "03-01-01") deposits = b.TOTDARE;
  EXPECT_EQ(deposits.ToPlainText(4), (s.accepted > 0 ? taken : Currency::FromUnits(-1)).ToPlainText(4));
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, TransferImportLimitsTest,
    ::testing::Values(Sending{"FortyNineOfTheLargestInOnePackage", 49, 1, 0},
                      Sending{"FortyNineOfTheLargestInEachOfTwentyPackages", 49, 20, 0},
                      Sending{"OneOfTheLargestInEachOfTwentyPackages", 1, 20, 10},
                      Sending{"TenOfTheLargestInOnePackage", 10, 1, 1}),
    [](const ::testing::TestParamInfo<Sending>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crv::test
