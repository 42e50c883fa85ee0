// The balances at the size where a double stops holding every cent: up to
// the largest balance they stay the journal's exact sum, a posting that
// would carry one past it is refused naming the account, and nothing of
// that posting is left.
#include <gtest/gtest.h>

#include <map>

#include "common/amount_limits.h"
#include "ledger/engine/ledger_balances.h"
#include "posting_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

const Currency kLargestLine = Currency::FromText("999999999999,99");

class BalanceLimitTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00013', 'VERDI SPA', 4, '20-01-01')");
  }

  // One entry of March: every line's account and amount, debit when
  // positive, credit when negative.
  qint64 PostLines(const std::vector<std::pair<QString, Currency>>& moves, const QString& centre = QString()) {
    TEntryLines lines;
    for (const auto& [key, amount] : moves) {
      TEntryLine l;
      l.KEYCONTO = key;
      (amount > Currency() ? l.DARE : l.AVERE) = amount.Abs();
      lines.push_back(l);
    }
    return Post(QDate(2011, 3, 15), lines, centre);
  }

  // Every balance column of SALDI and SALDICENTRO read as the program
  // reads an amount, against the journal's lines of the year summed
  // exactly (the accounts and summary accounts the lines move): the
  // differences, empty when none.
  QStringList BalancesAgainstJournal() {
    QList<QVariantList> lines;
    EXPECT_TRUE(Db().Select("SELECT MOVCON.KEYCONTO, MOVCON.DARE, MOVCON.AVERE, DESCONTI.CONTORIEP, "
                            "coalesce(nullif(trim(MOVCON.CODCENTRO), ''), '*') FROM MOVCON JOIN DESCONTI "
                            "ON DESCONTI.KEYCONTO = MOVCON.KEYCONTO",
                            {}, &lines));
    std::map<QString, std::pair<Currency, Currency>> expected;  // "table|centre|key" -> debit, credit
    for (const QVariantList& l : lines) {
      QStringList keys{l[0].toString()};
      if (!l[3].toString().trimmed().isEmpty()) keys << l[3].toString().trimmed();
      for (const QString& key : keys)
        for (const QString& where : QStringList{"SALDI|", "SALDICENTRO|" + l[4].toString() + "|"}) {
          auto& sums = expected[where + key];
          sums.first += Currency::FromDouble(l[1].toDouble());
          sums.second += Currency::FromDouble(l[2].toDouble());
        }
    }
    QStringList differences;
    for (const auto& [where, sums] : expected) {
      const QStringList parts = where.split('|');
      const bool centre = parts[0] == "SALDICENTRO";
      for (const char* column : {"DAREPROG", "DAREFISC", "D03", "DPROG03", "AVEREPROG", "AVEREFISC", "A03", "APROG03"}) {
        const bool debit = column[0] == 'D';
        const QVariant stored =
            centre ? Value(QStringLiteral("SELECT %1 FROM SALDICENTRO WHERE CODCENTRO = ? AND KEYCONTO = ?").arg(column),
                           {parts[1], parts[2]})
                   : Value(QStringLiteral("SELECT %1 FROM SALDI WHERE KEYCONTO = ?").arg(column), {parts[1]});
        const Currency read = Currency::FromDouble(stored.toDouble());
        const Currency sum = debit ? sums.first : sums.second;
        if (read != sum)
          differences << QStringLiteral("%1 %2: %3 instead of %4")
                             .arg(where, column, read.ToPlainText(4), sum.ToPlainText(4));
      }
    }
    return differences;
  }

  QStringList State() {
    QStringList state;
    for (const char* table : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"}) state << table << DumpTable(Db(), table);
    return state;
  }
};

// Amounts at and past the largest balance, posted as entries one after
// the other: those within it keep every balance the journal's exact sum;
// the one that would carry an account past it is refused, naming the
// account, and leaves the books as they were.
TEST_F(BalanceLimitTest, EntriesUpToTheLargestBalanceStayExactAndTheOnePastItIsRefused) {
  using Moves = std::vector<std::pair<QString, Currency>>;
  const Currency cent = Currency::FromText("0,01");
  const auto repeated = [](int n, const QString& key, Currency amount) { return Moves(size_t(n), {key, amount}); };
  const auto joined = [](Moves a, const Moves& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Currency nine = kLargestLine * 9;
  struct Case {
    const char* name;
    std::vector<Moves> entries;  // posted in order; only the last may be refused
    const char* refused;         // the account the last names, empty when all are taken
  } cases[] = {
      {"ten of the largest lines, then the cents up to the largest balance",
       {{{"01-01-01", kLargestLine}, {"05-01-01", -kLargestLine}},
        joined(repeated(9, "01-01-01", kLargestLine), repeated(9, "05-01-01", -kLargestLine)),
        {{"01-01-01", kLargestBalance - kLargestLine * 10}, {"05-01-01", -(kLargestBalance - kLargestLine * 10)}}},
       ""},
      {"a cent past the largest balance",
       {joined(repeated(10, "01-01-01", kLargestLine), repeated(10, "05-01-01", -kLargestLine)),
        {{"01-01-01", kLargestBalance - kLargestLine * 10 + cent},
         {"05-01-01", -(kLargestBalance - kLargestLine * 10 + cent)}}},
       "01-01-01 CASSA"},
      {"forty-nine of the largest lines in one entry",
       {joined(repeated(49, "01-01-01", kLargestLine), repeated(49, "05-01-01", -kLargestLine))},
       "01-01-01 CASSA"},
      {"credits past the largest balance",
       {{{"01-01-01", nine}, {"05-01-01", -nine}},
        {{"05-01-01", -(kLargestLine + cent * 100)}, {"01-01-01", kLargestLine + cent * 100}}},
       "05-01-01 MERCI C/VENDITE"},
      {"two customers within it whose summary account would pass it",
       {{{"C-00012", nine}, {"05-01-01", -nine}}, {{"C-00013", kLargestLine * 2}, {"05-01-01", -kLargestLine * 2}}},
       "20-01-01 CLIENTI ITALIA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* table : {"GIOCON", "MOVCON", "SALDI", "SALDICENTRO"}) Exec(QStringLiteral("DELETE FROM %1").arg(table));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const bool last = i + 1 == c.entries.size();
      const QStringList before = State();
      const qint64 iddoc = PostLines(c.entries[i]);
      if (last && *c.refused) {
        EXPECT_EQ(iddoc, 0);
        EXPECT_TRUE(lastOutcome_.startsWith(QStringLiteral("Saldo del conto ") + c.refused + " oltre il limite di "))
            << lastOutcome_.toStdString();
        EXPECT_TRUE(lastOutcome_.contains("9.999.999.999.999,99")) << lastOutcome_.toStdString();
        EXPECT_EQ(State(), before);
      } else {
        EXPECT_GT(iddoc, 0) << lastOutcome_.toStdString();
      }
    }
    EXPECT_EQ(BalancesAgainstJournal().join('\n').toStdString(), "");
  }
}

// Taking the entries off again leaves the balances at zero, not at the
// drift of the sums (a cost centre's row as well).
TEST_F(BalanceLimitTest, DeletingLargeEntriesLeavesTheBalancesAtZero) {
  const Currency awkward[] = {Currency::FromText("999999999999,99"), Currency::FromText("987654321098,77"),
                              Currency::FromText("123456789012,35"), Currency::FromText("555555555555,55")};
  std::vector<qint64> posted;
  for (int i = 0; i < 9; ++i) {
    const Currency a = awkward[i % 4];
    posted.push_back(PostLines({{"01-01-01", a}, {"C-00012", -a}}, i % 2 ? "C1" : ""));
    ASSERT_GT(posted.back(), 0) << lastOutcome_.toStdString();
  }
  EXPECT_EQ(BalancesAgainstJournal().join('\n').toStdString(), "");
  for (qint64 iddoc : posted)
    ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
  EXPECT_EQ(Value("SELECT count(*) FROM SALDI WHERE DAREPROG <> 0 OR AVEREPROG <> 0 OR D03 <> 0 OR A03 <> 0").toInt(), 0);
  EXPECT_EQ(Value("SELECT count(*) FROM SALDICENTRO WHERE DAREPROG <> 0 OR AVEREPROG <> 0").toInt(), 0);
}

// A balance an earlier release let pass the largest one takes no more, but
// a deletion that brings it back towards zero goes through.
TEST_F(BalanceLimitTest, ABalanceAlreadyPastTheLargestOneCanOnlyComeBack) {
  const qint64 iddoc = PostLines({{"01-01-01", kLargestLine}, {"05-01-01", -kLargestLine}});
  ASSERT_GT(iddoc, 0) << lastOutcome_.toStdString();
  const Currency earlier = kLargestLine * 48;
  for (const char* column : {"DAREPROG", "DAREFISC", "D03", "DPROG03"})
    Exec(QStringLiteral("UPDATE SALDI SET %1 = ? WHERE KEYCONTO = '01-01-01'").arg(column),
         {(earlier + kLargestLine).ToDouble()});
  EXPECT_EQ(PostLines({{"01-01-01", Currency::FromText("0,01")}, {"05-01-01", -Currency::FromText("0,01")}}), 0);
  EXPECT_TRUE(lastOutcome_.startsWith("Saldo del conto 01-01-01 CASSA oltre il limite")) << lastOutcome_.toStdString();
  ASSERT_TRUE(test::WithEdit(Company(), iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
  EXPECT_EQ(Currency::FromDouble(Balance("01-01-01", "DAREPROG")).ToPlainText(4), earlier.ToPlainText(4));
  EXPECT_EQ(Currency::FromDouble(Balance("05-01-01", "AVEREPROG")).ToPlainText(4), Currency().ToPlainText(4));
}

}  // namespace
}  // namespace crv::test
