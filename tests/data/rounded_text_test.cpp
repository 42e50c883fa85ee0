#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "data/ado_connection.h"
#include "data/sql_functions.h"

namespace crv {
namespace {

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
    std::string mismatch;
    if (sqlite3_step(both) != SQLITE_ROW) {
      mismatch = std::string("no row: ") + sqlite3_errmsg(db.Handle());
    } else {
      const double byRound = sqlite3_column_double(both, 0), byText = sqlite3_column_double(both, 1);
      const std::string roundType = reinterpret_cast<const char*>(sqlite3_column_text(both, 2));
      const std::string textType = reinterpret_cast<const char*>(sqlite3_column_text(both, 3));
      if (std::memcmp(&byRound, &byText, sizeof byRound) != 0 || roundType != textType) {
        char shown[160];
        std::snprintf(shown, sizeof shown, "x=%.17g n=%d: round %.17g (%s), rounded text %.17g (%s)", x, decimals,
                      byRound, roundType.c_str(), byText, textType.c_str());
        mismatch = shown;
      }
    }
    sqlite3_reset(both);
    return mismatch;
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

}  // namespace
}  // namespace crv
