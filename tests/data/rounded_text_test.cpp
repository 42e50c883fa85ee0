#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>

#include "data/ado_connection.h"
#include "data/sql_functions.h"

namespace crv {
namespace {

// Steps a statement whose row holds two values (columns 0 and 1) and their
// typeof (2 and 3), then resets it: empty when both values have the same
// bits and type, else what each held, after what.
std::string SteppedPairMismatch(sqlite3* db, sqlite3_stmt* s, const std::string& what, const char* first,
                                const char* second) {
  std::string mismatch;
  if (sqlite3_step(s) != SQLITE_ROW) {
    mismatch = std::string("no row: ") + sqlite3_errmsg(db);
  } else {
    const double a = sqlite3_column_double(s, 0), b = sqlite3_column_double(s, 1);
    const std::string aType = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
    const std::string bType = reinterpret_cast<const char*>(sqlite3_column_text(s, 3));
    if (std::memcmp(&a, &b, sizeof a) != 0 || aType != bType) {
      char shown[160];
      std::snprintf(shown, sizeof shown, ": %s %.17g (%s), %s %.17g (%s)", first, a, aType.c_str(), second, b,
                    bType.c_str());
      mismatch = what + shown;
    }
  }
  sqlite3_reset(s);
  return mismatch;
}

// RoundedSql must give what round gives, to the last bit: the balance
// upkeep uses it in round's place. Compared on one statement per count of
// decimals.
class RoundedTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("rounding.sqlite"), true)) << db.LastError().toStdString();
  }
  void TearDown() override {
    for (sqlite3_stmt* s : byDecimals) sqlite3_finalize(s);
  }
  sqlite3_stmt* Both(int decimals) {
    sqlite3_stmt*& s = byDecimals[decimals + 1];
    if (!s) {
      const QByteArray sql = QStringLiteral("SELECT round(?1, %1), %2, typeof(round(?1, %1)), typeof(%2)")
                                 .arg(decimals)
                                 .arg(RoundedSql(QStringLiteral("?1"), decimals))
                                 .toUtf8();
      if (sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &s, nullptr) != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db.Handle());
    }
    return s;
  }

  // Empty when both give the same bits, else what each gave.
  std::string RoundedTextMismatch(double x, int decimals) {
    sqlite3_stmt* both = Both(decimals);
    if (!both) return "not prepared";
    sqlite3_bind_double(both, 1, x);
    char what[64];
    std::snprintf(what, sizeof what, "x=%.17g n=%d", x, decimals);
    return SteppedPairMismatch(db.Handle(), both, what, "round", "rounded text");
  }

  QTemporaryDir dir;
  TMAdoConnection db;
  sqlite3_stmt* byDecimals[34] = {};
};

TEST_F(RoundedTextTest, EdgeValuesRoundAsRoundDoes) {
  const double edges[] = {0.0,
                          -0.0,
                          0.00005,
                          -0.00005,
                          0.00004999,
                          -0.00001,
                          1.23455,
                          2.5,
                          -2.5,
                          0.5,
                          1e-20,
                          99999999.99995,
                          123456789.123456,
                          -98765432.10987,
                          4503599627370496.0,
                          4503599627370497.0,
                          -4503599627370497.0,
                          1e300,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::denorm_min()};
  for (double x : edges)
    for (int decimals : {-1, 0, 1, 2, 4, 6, 7, 12, 32}) EXPECT_EQ(RoundedTextMismatch(x, decimals), "");
}

// Running balances as the upkeep keeps them (each sum rounded to four
// decimals, amounts of up to four decimals added and taken away), and
// values of every magnitude with arbitrary fractions.
TEST_F(RoundedTextTest, SumsOfAmountsAndArbitraryValuesRoundAsRoundDoes) {
  std::mt19937_64 random(20261214);
  int mismatches = 0;
  double balance = 0;
  for (int i = 0; i < 100000 && mismatches < 5; ++i) {
    const double amount = double(qint64(random() % 2000000000ULL) - 1000000000LL) / 10000.0;
    const std::string mismatch = RoundedTextMismatch(balance + amount, 4);
    if (!mismatch.empty()) {
      ADD_FAILURE() << mismatch;
      ++mismatches;
    }
    sqlite3_stmt* both = Both(4);
    sqlite3_bind_double(both, 1, balance + amount);
    ASSERT_EQ(sqlite3_step(both), SQLITE_ROW);
    balance = sqlite3_column_double(both, 0);
    sqlite3_reset(both);
  }
  std::uniform_real_distribution<double> fraction(-1.0, 1.0);
  for (int i = 0; i < 100000 && mismatches < 5; ++i) {
    const double x = fraction(random) * std::pow(10.0, double(int(random() % 24) - 8));
    const std::string mismatch = RoundedTextMismatch(x, int(random() % 9));
    if (!mismatch.empty()) {
      ADD_FAILURE() << mismatch;
      ++mismatches;
    }
  }
}

TEST_F(RoundedTextTest, BlankGivesBlank) {
  EXPECT_FALSE(db.SelectValue("SELECT " + RoundedSql("NULL", 4)).isValid());
}

// RoundedSumSql must give what RoundedSql gives for coalesce(x, 0) + y, to
// the last bit and of the same type, whatever x and y hold: the balances
// store one where they stored the other.
class RoundedSumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(db.Open(dir.filePath("sums.sqlite"), true)) << db.LastError().toStdString();
    for (int decimals : {-1, 0, 2, 4}) {
      const QByteArray sql = QStringLiteral("SELECT %1, %2, typeof(%1), typeof(%2)")
                                 .arg(RoundedSumSql("?1", "?2", decimals),
                                      RoundedSql("coalesce(?1, 0) + ?2", decimals))
                                 .toUtf8();
      sqlite3_stmt* s = nullptr;
      ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &s, nullptr), SQLITE_OK)
          << sqlite3_errmsg(db.Handle());
      both[decimals] = s;
    }
  }
  void TearDown() override {
    for (auto& [decimals, s] : both) sqlite3_finalize(s);
  }
  // A value bound as SQLite would hold it: NULL, an integer, a double or a text.
  struct Operand {
    int type = SQLITE_NULL;
    double real = 0;
    long long whole = 0;
    const char* text = "";
  };
  static void BindOperand(sqlite3_stmt* s, int index, const Operand& v) {
    if (v.type == SQLITE_INTEGER) sqlite3_bind_int64(s, index, v.whole);
    else if (v.type == SQLITE_FLOAT) sqlite3_bind_double(s, index, v.real);
    else if (v.type == SQLITE_TEXT) sqlite3_bind_text(s, index, v.text, -1, SQLITE_TRANSIENT);
    else sqlite3_bind_null(s, index);
  }
  // Empty when both give the same bits and type.
  std::string SumMismatch(const Operand& x, const Operand& y, int decimals) {
    sqlite3_stmt* s = both[decimals];
    BindOperand(s, 1, x);
    BindOperand(s, 2, y);
    char what[120];
    std::snprintf(what, sizeof what, "x=%.17g/%lld (%d) y=%.17g/%lld (%d) n=%d", x.real, x.whole, x.type, y.real,
                  y.whole, y.type, decimals);
    return SteppedPairMismatch(db.Handle(), s, what, "sum", "expression");
  }
  static Operand Real(double v) { return {SQLITE_FLOAT, v, 0, ""}; }
  static Operand Whole(long long v) { return {SQLITE_INTEGER, 0, v, ""}; }
  static Operand Text(const char* v) { return {SQLITE_TEXT, 0, 0, v}; }

  QTemporaryDir dir;
  TMAdoConnection db;
  std::map<int, sqlite3_stmt*> both;
};

TEST_F(RoundedSumTest, AmountsAreSummedByTheFunctionWhereTheEngineReadsThemAsExpected) {
  // Where ROUNDED_TEXT gives amounts as numbers, so does ROUNDED_SUM, and
  // the expression is left for the rest.
  const bool numbers = db.SelectValue("SELECT typeof(ROUNDED_TEXT(1.25, 4))").toString() == "real";
  EXPECT_EQ(db.SelectValue("SELECT ROUNDED_SUM(1.5, 2.25, 4)").isValid(), numbers);
  EXPECT_FALSE(db.SelectValue("SELECT ROUNDED_SUM(1.5, 2.25, 2)").isValid());
  EXPECT_FALSE(db.SelectValue("SELECT ROUNDED_SUM('1.5', 2.25, 4)").isValid());
}

TEST_F(RoundedSumTest, EveryKindOfOperandSumsAsTheExpressionDoes) {
  const Operand operands[] = {Operand(),
                              Real(0.0),
                              Real(-0.0),
                              Real(0.1),
                              Real(-0.00004),
                              Real(0.00005),
                              Real(1234.5678),
                              Real(-1234.5678),
                              Real(99999999.9999),
                              Real(0.30000000000000004),
                              Real(1e300),
                              Real(std::numeric_limits<double>::infinity()),
                              Real(-std::numeric_limits<double>::infinity()),
                              Whole(0),
                              Whole(-7),
                              Whole(100000000),
                              Whole(std::numeric_limits<long long>::max()),
                              Text("12.5"),
                              Text("abc"),
                              Text("")};
  for (const Operand& x : operands)
    for (const Operand& y : operands)
      for (int decimals : {-1, 0, 2, 4}) EXPECT_EQ(SumMismatch(x, y, decimals), "");
}

// Running balances as the upkeep keeps them: each sum rounded, amounts of
// up to four decimals added and taken away, zeros among them.
TEST_F(RoundedSumTest, RunningBalancesSumAsTheExpressionDoes) {
  std::mt19937_64 random(20261215);
  int mismatches = 0;
  double balance = 0;
  for (int i = 0; i < 200000 && mismatches < 5; ++i) {
    const long long units = random() % 4 == 0 ? 0 : (long long)(random() % 2000000000ULL) - 1000000000LL;
    const double amount = double(units) / 10000.0;
    const std::string mismatch = SumMismatch(Real(balance), Real(amount), 4);
    if (!mismatch.empty()) {
      ADD_FAILURE() << mismatch;
      ++mismatches;
    }
    sqlite3_stmt* s = both[4];
    BindOperand(s, 1, Real(balance));
    BindOperand(s, 2, Real(amount));
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    balance = sqlite3_column_double(s, 1);
    sqlite3_reset(s);
    if (random() % 1000 == 0) balance = 0;
  }
}

// The upkeep statements that once rounded with round(coalesce(x, 0) + y, 4)
// or round(coalesce(x, 0) - y, 4) now store RoundedSumSql's value: the very
// bits and type the old text stored, for totals added to and taken from.
TEST_F(RoundedSumTest, UpkeepStatementsStoreWhatRoundStored) {
  struct Form {
    const char* old;
    const char* addend;
  } forms[] = {{"round(coalesce(?1, 0) + ?2, 4)", "?2"}, {"round(coalesce(?1, 0) - ?2, 4)", "-?2"}};
  for (const Form& form : forms) {
    SCOPED_TRACE(form.old);
    const QByteArray sql = QStringLiteral("SELECT %1, %2, typeof(%1), typeof(%2)")
                               .arg(QString::fromLatin1(form.old),
                                    RoundedSumSql("?1", QString::fromLatin1(form.addend), 4))
                               .toUtf8();
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &s, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.Handle());
    const Operand operands[] = {Operand(), Real(0.0),        Real(-0.0),  Real(0.00005),  Real(-1234.5678),
                                Real(99999999.9999), Real(0.30000000000000004), Whole(-7),
                                Whole(100000000), Text("12.5")};
    for (const Operand& x : operands)
      for (const Operand& y : operands) {
        BindOperand(s, 1, x);
        BindOperand(s, 2, y);
        char what[120];
        std::snprintf(what, sizeof what, "x=%.17g/%lld (%d) y=%.17g/%lld (%d)", x.real, x.whole, x.type, y.real,
                      y.whole, y.type);
        EXPECT_EQ(SteppedPairMismatch(db.Handle(), s, what, "old", "new"), "");
      }
    // A running total as the upkeep keeps it, each step stored and read back.
    std::mt19937_64 random(20261214);
    double total = 0;
    int mismatches = 0;
    for (int i = 0; i < 50000 && mismatches < 5; ++i) {
      const double amount = double((long long)(random() % 2000000000ULL) - 1000000000LL) / 10000.0;
      BindOperand(s, 1, Real(total));
      BindOperand(s, 2, Real(amount));
      char what[80];
      std::snprintf(what, sizeof what, "total=%.17g amount=%.17g", total, amount);
      if (const std::string m = SteppedPairMismatch(db.Handle(), s, what, "old", "new"); !m.empty()) {
        ADD_FAILURE() << m;
        ++mismatches;
      }
      BindOperand(s, 1, Real(total));
      BindOperand(s, 2, Real(amount));
      ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
      total = sqlite3_column_double(s, 1);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
}

}  // namespace
}  // namespace crv
