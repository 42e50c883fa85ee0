// The sums of amounts the balances and the reports make in SQL: exact to
// the amount however large the values, within a bound where one is set.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "common/currency.h"
#include "data/ado_connection.h"
#include "data/sql_functions.h"
#include "data/sql_statement.h"

namespace crv {
namespace {

constexpr qint64 kNoBound = std::numeric_limits<qint64>::max();

class AmountSumsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("sums.sqlite"), true)) << db.LastError().toStdString();
  }
  void TearDown() override {
    for (sqlite3_stmt* s : statements) sqlite3_finalize(s);
  }
  sqlite3_stmt* Prepare(const QString& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.Handle(), sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.Handle());
    statements.push_back(s);
    return s;
  }
  // A balance column moved by BoundedSumSql as the upkeep moves it.
  bool Move(sqlite3_stmt* bounded, double* balance, double amount, FailureText* error = nullptr) {
    sqlite3_bind_double(bounded, 1, *balance);
    sqlite3_bind_double(bounded, 2, amount);
    const int rc = sqlite3_step(bounded);
    const bool row = rc == SQLITE_ROW;
    if (row) *balance = sqlite3_column_double(bounded, 0);
    else if (error) *error = FailureText(EngineFailureKind(rc), QString::fromUtf8(sqlite3_errmsg(db.Handle())));
    sqlite3_reset(bounded);
    return row;
  }

  QTemporaryDir dir;
  TMAdoConnection db;
  std::vector<sqlite3_stmt*> statements;
};

// Below 10^8 the bounded sum stores the very bits the balances always
// stored, whatever the operands hold.
TEST_F(AmountSumsTest, BelowAHundredMillionTheBoundedSumIsTheRoundedSum) {
  sqlite3_stmt* both = Prepare(QStringLiteral("SELECT %1, %2, typeof(%1), typeof(%2)")
                                   .arg(BoundedSumSql("?1", "?2", kNoBound), RoundedSumSql("?1", "?2", 4)));
  ASSERT_TRUE(both);
  const QVariant operands[] = {QVariant(),    0.0,       -0.0,        0.1,           -0.00004,   0.00005,
                               1234.5678,     -1234.5678, 99999999.9999, 0.30000000000000004, qint64(0),
                               qint64(-7),    QString("12.5"), QString("abc"), QString("")};
  const auto bind = [&](int index, const QVariant& v) {
    if (!v.isValid()) sqlite3_bind_null(both, index);
    else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(both, index, v.toDouble());
    else if (v.typeId() == QMetaType::LongLong) sqlite3_bind_int64(both, index, v.toLongLong());
    else sqlite3_bind_text(both, index, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
  };
  for (const QVariant& x : operands)
    for (const QVariant& y : operands) {
      bind(1, x);
      bind(2, y);
      ASSERT_EQ(sqlite3_step(both), SQLITE_ROW) << sqlite3_errmsg(db.Handle());
      const double a = sqlite3_column_double(both, 0), b = sqlite3_column_double(both, 1);
      EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x.toString().toStdString() << " + " << y.toString().toStdString();
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(both, 2)),
                   reinterpret_cast<const char*>(sqlite3_column_text(both, 3)));
      sqlite3_reset(both);
    }
}

// A balance carried up to 10^13 by amounts of cents, added and taken away:
// after every step it reads back as the exact sum (a double sum, rounded
// to four decimals, drifts by up to a tenth of a cent each time up there).
TEST_F(AmountSumsTest, LargeBalancesStayTheExactSumOfTheirAmounts) {
  sqlite3_stmt* bounded = Prepare("SELECT " + BoundedSumSql("?1", "?2", kNoBound));
  ASSERT_TRUE(bounded);
  std::mt19937_64 random(20261216);
  double balance = 0;
  Currency exact;
  int mismatches = 0;
  for (int i = 0; i < 20000 && mismatches < 5; ++i) {
    // Cents of up to 10^12, mostly added, so the balance climbs to about 10^13.
    const qint64 cents = qint64(random() % 100000000000000ULL) * (random() % 5 == 0 ? -1 : 1);
    const Currency amount = Currency::FromRaw(cents * 100);
    if ((exact + amount).Abs() > Currency::FromUnits(10'000'000'000'000)) continue;
    ASSERT_TRUE(Move(bounded, &balance, amount.ToDouble()));
    exact += amount;
    if (Currency::FromDouble(balance) != exact) {
      ADD_FAILURE() << "step " << i << ": " << Currency::FromDouble(balance).ToPlainText(4).toStdString()
                    << " instead of " << exact.ToPlainText(4).toStdString();
      ++mismatches;
    }
  }
  EXPECT_GT(exact, Currency::FromUnits(1'000'000'000'000));
}

// A sum that grows past the bound, on either side, fails the statement.
TEST_F(AmountSumsTest, ASumGrowingPastTheBoundFailsTheStatementEitherSide) {
  const Currency bound = Currency::FromText("9999999999999,99");
  sqlite3_stmt* bounded = Prepare("SELECT " + BoundedSumSql("?1", "?2", bound.Raw()));
  ASSERT_TRUE(bounded);
  const Currency cent = Currency::FromText("0,01");
  struct Case {
    Currency balance, amount;
    bool taken;
  } cases[] = {
      {bound - cent, cent, true},           {bound, cent, false},
      {-bound, cent, true},                 {-bound + cent, -cent * 2, false},
      {Currency(), bound, true},            {Currency::FromUnits(5), Currency::FromUnits(-3), true},
      {bound, -bound * 2, true},            {Currency::FromUnits(1), bound, false},
      // Past it already (written with no bound): back towards zero only.
      {bound * 3, -cent, true},             {bound * 3, cent, false},
      {-bound * 3, bound, true},            {-bound * 3, -cent, false},
  };
  for (const Case& c : cases) {
    double balance = c.balance.ToDouble();
    FailureText error;
    const bool taken = Move(bounded, &balance, c.amount.ToDouble(), &error);
    EXPECT_EQ(taken, c.taken) << c.balance.ToPlainText().toStdString() << " + " << c.amount.ToPlainText().toStdString();
    if (taken) EXPECT_EQ(Currency::FromDouble(balance), c.balance + c.amount);
    else EXPECT_TRUE(IsSumBeyondBound(error)) << error.toStdString();
  }
}

// AMOUNT_SUM adds the amounts as they are, however large and however
// many: the count of ten-thousandths of their exact sum.
TEST_F(AmountSumsTest, AmountSumIsTheExactSumOfTheAmounts) {
  ASSERT_TRUE(db.Execute("CREATE TABLE LINES (GRP INTEGER, AMOUNT REAL)"));
  const char* const awkward[] = {"999999999999,99", "987654321098,77", "123456789012,35", "555555555555,55",
                                 "0,1",             "0,2",             "-0,3",            "700000000000,01"};
  std::map<int, Currency> expected;
  std::mt19937 random(7);
  for (int i = 0; i < 400; ++i) {
    const int group = int(random() % 4);
    const Currency amount = Currency::FromText(awkward[random() % std::size(awkward)]);
    ASSERT_TRUE(db.Execute("INSERT INTO LINES VALUES (?, ?)", {group, amount.ToDouble()}));
    expected[group] += amount;
  }
  ASSERT_TRUE(db.Execute("INSERT INTO LINES VALUES (0, NULL), (1, 5)"));
  expected[1] += Currency::FromUnits(5);
  QList<QVariantList> rows;
  ASSERT_TRUE(db.Select("SELECT GRP, AMOUNT_SUM(AMOUNT) FROM LINES GROUP BY GRP", {}, &rows));
  ASSERT_EQ(rows.size(), 4);
  for (const QVariantList& r : rows)
    EXPECT_EQ(Currency::FromRaw(r[1].toLongLong()).ToPlainText(4), expected[r[0].toInt()].ToPlainText(4)) << r[0].toInt();
  // Over no rows NULL, as SUM; a total past a Currency fails, naming why.
  EXPECT_FALSE(db.SelectValue("SELECT AMOUNT_SUM(AMOUNT) FROM LINES WHERE GRP = 9").isValid());
  ASSERT_TRUE(db.Execute("INSERT INTO LINES SELECT 5, 9e13 FROM LINES LIMIT 11"));
  bool ok = true;
  db.SelectValue("SELECT AMOUNT_SUM(AMOUNT) FROM LINES WHERE GRP = 5", {}, &ok);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(IsSumBeyondBound(db.LastError())) << db.LastError().toStdString();
}

}  // namespace
}  // namespace crv
