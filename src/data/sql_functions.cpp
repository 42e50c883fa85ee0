#include "data/sql_functions.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "common/currency.h"

namespace crv {
namespace {

// Reads the year, month and day of ISO date text ("yyyy-MM-dd", optionally
// followed by a time). Anything else is not a date.
bool ParseIsoDate(sqlite3_value* v, int* y, int* m, int* d) {
  if (sqlite3_value_type(v) != SQLITE_TEXT) return false;
  const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
  int n = sqlite3_value_bytes(v);
  if (n < 10 || t[4] != '-' || t[7] != '-') return false;
  auto digits = [&](int from, int count, int* out) {
    int r = 0;
    for (int i = from; i < from + count; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      r = r * 10 + (t[i] - '0');
    }
    *out = r;
    return true;
  };
  return digits(0, 4, y) && digits(5, 2, m) && digits(8, 2, d) && *m >= 1 && *m <= 12 &&
         *d >= 1 && *d <= 31;
}

void DatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv, int which) {
  int y, m, d;
  if (argc != 1 || !ParseIsoDate(argv[0], &y, &m, &d)) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int(ctx, which == 0 ? y : which == 1 ? m : d);
}

void YearFn(sqlite3_context* c, int n, sqlite3_value** v) { DatePart(c, n, v, 0); }
void MonthFn(sqlite3_context* c, int n, sqlite3_value** v) { DatePart(c, n, v, 1); }
void DayFn(sqlite3_context* c, int n, sqlite3_value** v) { DatePart(c, n, v, 2); }

// Jet's Int and Fix keep the argument's kind: an integer stays integer, a
// real gives a real (so INT(x*100)/100 is not an integer division).
void Rounder(sqlite3_context* ctx, sqlite3_value* v, bool floorMode) {
  switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
      sqlite3_result_null(ctx);
      return;
    case SQLITE_INTEGER:
      sqlite3_result_int64(ctx, sqlite3_value_int64(v));
      return;
    case SQLITE_FLOAT: {
      double x = sqlite3_value_double(v);
      sqlite3_result_double(ctx, floorMode ? std::floor(x) : std::trunc(x));
      return;
    }
    default:
      sqlite3_result_null(ctx);
  }
}

void IntFn(sqlite3_context* c, int, sqlite3_value** v) { Rounder(c, v[0], true); }
void FixFn(sqlite3_context* c, int, sqlite3_value** v) { Rounder(c, v[0], false); }

constexpr double kDecimalScales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// Writes units / 10^decimals as decimal text ending at end (the decimals,
// the point, the whole part, at least "0", the sign) and returns its start.
char* WriteDecimal(char* end, unsigned long long units, int decimals, bool negative) {
  char* p = end;
  for (int d = 0; d < decimals; ++d, units /= 10) *--p = char('0' + units % 10);
  *--p = '.';
  do {
    *--p = char('0' + units % 10);
    units /= 10;
  } while (units > 0);
  if (negative) *--p = '-';
  return p;
}

// The number SQLite reads from such a text (its own conversion): the digits
// as an integer divided by the power of ten in long double, then narrowed.
double DecimalValue(long long units, int decimals) {
  static constexpr long double kPowers[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L, 100000.0L, 1000000.0L};
  return double(static_cast<long double>(units) / kPowers[decimals]);
}

// Whether this engine reads texts of four decimals (the amounts') as
// DecimalValue: checked on values of both signs, among them any where a
// division in double alone would give another number (SQLite 3.40 reads
// them so; another release may read them otherwise, and then gets the
// texts themselves).
constexpr int kAmountDecimals = 4;
bool ReadsAmountsAsDecimalValue(sqlite3* db) {
  sqlite3_stmt* cast = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT CAST(?1 AS REAL)", -1, &cast, nullptr) != SQLITE_OK) return false;
  bool same = true;
  int plain = 0, telling = 0;
  for (long long step = 0; step < 4000 && same && telling < 4; ++step) {
    const long long units = 1000003 + step * 7919;
    const bool differs = DecimalValue(units, kAmountDecimals) != double(units) / kDecimalScales[kAmountDecimals];
    if (!differs && plain >= 16) continue;
    (differs ? telling : plain) += 1;
    for (bool negative : {false, true}) {
      char text[32];
      char* begin = WriteDecimal(text + sizeof text, (unsigned long long)units, kAmountDecimals, negative);
      sqlite3_bind_text(cast, 1, begin, int(text + sizeof text - begin), SQLITE_TRANSIENT);
      const double expected = DecimalValue(negative ? -units : units, kAmountDecimals);
      double read = 0;
      same = sqlite3_step(cast) == SQLITE_ROW && sqlite3_column_type(cast, 0) == SQLITE_FLOAT;
      if (same) read = sqlite3_column_double(cast, 0);
      same = same && std::memcmp(&expected, &read, sizeof read) == 0;
      sqlite3_reset(cast);
      if (!same) break;
    }
  }
  sqlite3_finalize(cast);
  return same;
}

// ROUNDED_TEXT(x, n): when x lies next to a value of n decimals (1 to 6,
// below 10^8 in size, within 0.4 of the last decimal's unit), that value:
// the number round(x, n) arrives at, which reads it back from its own
// printed text, given as text or, at four decimals where the engine is known
// to read such texts as DecimalValue (the function's user data), as that
// number at once; else
// NULL, and round itself decides (a value near a half, a large one). The
// amounts the writers add are sums of amounts at four decimals: they lie
// next to their decimal value, and this costs a fraction of round's printf.
// RoundedSql writes the expression that uses it.
void RoundedTextFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) return;
  const int decimals = sqlite3_value_int(argv[1]);
  const double x = sqlite3_value_double(argv[0]);
  const double magnitude = std::fabs(x);
  if (decimals < 1 || decimals > 6 || !(magnitude < 1e8)) return;
  const double scaled = magnitude * kDecimalScales[decimals];
  const double units = std::nearbyint(scaled);
  // The product errs by far less than the margin left to a half.
  if (!(std::fabs(scaled - units) < 0.4)) return;
  const auto whole = static_cast<long long>(units);
  // A zero keeps its text: the engine gives a negative one its sign.
  if (sqlite3_user_data(ctx) && decimals == kAmountDecimals && whole != 0) {
    sqlite3_result_double(ctx, DecimalValue(x < 0.0 ? -whole : whole, decimals));
    return;
  }
  char text[32];
  char* begin = WriteDecimal(text + sizeof text, (unsigned long long)whole, decimals, x < 0.0);
  sqlite3_result_text(ctx, begin, int(text + sizeof text - begin), SQLITE_TRANSIENT);
}

// What ROUNDED_SUM needs to know of the engine: the numbers it reads from
// "0.0000" and "-0.0000" (a sum that rounds to zero is given as such a
// text and read back). Present only where ROUNDED_TEXT gives amounts at
// four decimals as DecimalValue.
struct RoundedSumEngine {
  double zero = 0, negativeZero = 0;
};

// The number RoundedSql gives for coalesce(x, 0) + y at four decimals, where
// it can be told at once: numbers added as SQLite adds them (two integers
// as an integer, else as doubles), a sum below 10^8 lying next to a value of
// four decimals. False leaves it to that expression: texts, an integer
// overflow, a larger sum, one ROUNDED_TEXT would leave to round.
bool RoundedSumAtOnce(const RoundedSumEngine& engine, sqlite3_value* x, sqlite3_value* y, double* out) {
  const int xType = sqlite3_value_type(x), yType = sqlite3_value_type(y);
  const bool xNumber = xType == SQLITE_INTEGER || xType == SQLITE_FLOAT || xType == SQLITE_NULL;
  if (!xNumber || (yType != SQLITE_INTEGER && yType != SQLITE_FLOAT)) return false;
  double sum = 0;
  if (xType != SQLITE_FLOAT && yType == SQLITE_INTEGER) {
    long long whole = 0;
    if (__builtin_add_overflow(xType == SQLITE_NULL ? 0LL : (long long)sqlite3_value_int64(x),
                               (long long)sqlite3_value_int64(y), &whole))
      return false;
    sum = double(whole);
  } else {
    sum = (xType == SQLITE_NULL ? 0.0 : sqlite3_value_double(x)) + sqlite3_value_double(y);
  }
  const double magnitude = std::fabs(sum);
  if (!(magnitude < 1e8)) return false;
  const double scaled = magnitude * kDecimalScales[kAmountDecimals];
  const double units = std::nearbyint(scaled);
  if (!(std::fabs(scaled - units) < 0.4)) return false;
  const auto whole = static_cast<long long>(units);
  if (whole == 0) *out = sum < 0.0 ? engine.negativeZero : engine.zero;
  else *out = DecimalValue(sum < 0.0 ? -whole : whole, kAmountDecimals);
  return true;
}

// ROUNDED_SUM(x, y, n): the number RoundedSql gives for coalesce(x, 0) + y
// at n decimals, computed in one call, or NULL to leave it to that
// expression: the balances add an amount to each of ten columns per row
// written, and the sum, ROUNDED_TEXT and the cast each cost a step of the
// statement. Only numbers are added here (see RoundedSumAtOnce); n other
// than four goes back too.
void RoundedSumFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* engine = static_cast<const RoundedSumEngine*>(sqlite3_user_data(ctx));
  if (!engine || sqlite3_value_type(argv[2]) != SQLITE_INTEGER || sqlite3_value_int(argv[2]) != kAmountDecimals)
    return;
  double sum = 0;
  if (RoundedSumAtOnce(*engine, argv[0], argv[1], &sum)) sqlite3_result_double(ctx, sum);
}

using Wide = __int128;

// A number as the count of ten-thousandths of the amount it holds: an
// integer exactly, a real as Currency::FromDouble reads it. False for
// anything else and for a count beyond 64 bits.
bool AmountCount(sqlite3_value* v, Wide* count) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
      *count = 0;
      return true;
    case SQLITE_INTEGER: {
      long long scaled = 0;
      if (__builtin_mul_overflow((long long)sqlite3_value_int64(v), (long long)Currency::Scale, &scaled)) return false;
      *count = scaled;
      return true;
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_value_double(v);
      if (!(std::fabs(d) < 9.2e14)) return false;
      *count = Currency::FromDouble(d).Raw();
      return true;
    }
    default:
      return false;
  }
}

Wide Magnitude(Wide v) { return v < 0 ? -v : v; }

// The statement fails with the text, and a code of its own that tells the
// refusal from any other failure.
void RefuseSum(sqlite3_context* ctx) {
  sqlite3_result_error(ctx, kSumBeyondBound, -1);
  sqlite3_result_error_code(ctx, SQLITE_TOOBIG);
}

// BOUNDED_SUM(x, y, bound): coalesce(x, 0) + y for an amount column and an
// amount, as ROUNDED_SUM gives it below 10^8; from there on, where a
// double sum (and round after it) drifts from the amounts by more each
// time, the sum of the two amounts as read (AmountCount), given as the
// number nearest to it. A sum that grows past bound ten-thousandths,
// either sign, fails the statement with kSumBeyondBound. NULL (the plain expression
// decides, unbounded) for a text that is no number, and below 10^8 for what
// ROUNDED_SUM leaves to round.
void BoundedSumFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
  const auto* engine = static_cast<const RoundedSumEngine*>(sqlite3_user_data(ctx));
  const Wide bound = sqlite3_value_int64(argv[2]);
  double quick = 0;
  // Below 10^8 (10^12 ten-thousandths) every bound the program sets holds.
  if (engine && bound >= Wide(1'000'000'000'000) && RoundedSumAtOnce(*engine, argv[0], argv[1], &quick)) {
    sqlite3_result_double(ctx, quick);
    return;
  }
  sqlite3_value* x = argv[0];
  if (sqlite3_value_type(x) == SQLITE_TEXT) sqlite3_value_numeric_type(x);
  const int xType = sqlite3_value_type(x), yType = sqlite3_value_type(argv[1]);
  if (xType == SQLITE_TEXT || xType == SQLITE_BLOB || (yType != SQLITE_INTEGER && yType != SQLITE_FLOAT)) return;
  Wide a = 0, b = 0;
  // A sum past the bound that comes nearer to zero is taken: a balance
  // written past it before (by a release that set none) can still be
  // brought back.
  if (!AmountCount(x, &a) || !AmountCount(argv[1], &b) ||
      (Magnitude(a + b) > bound && Magnitude(a + b) > Magnitude(a))) {
    RefuseSum(ctx);
    return;
  }
  const Wide sum = a + b;
  // Below 10^8 a sum next to a value of four decimals was given above (on
  // this engine): what remains is round's to decide, as it always was.
  if (Magnitude(sum) < Wide(1'000'000'000'000)) return;
  sqlite3_result_double(ctx, DecimalValue(static_cast<long long>(sum), kAmountDecimals));
}

// AMOUNT_SUM(x): the exact sum of the amounts of a group as a count of
// ten-thousandths (Currency::FromRaw reads it), each value read as the
// amount it holds and a NULL as zero, the count kept wider than 64 bits
// until the end; NULL over no rows, as SUM. A value or a total beyond 64
// bits of ten-thousandths fails the statement with kSumBeyondBound.
struct AmountSumState {
  Wide total = 0;
  bool failed = false;
};

void AmountSumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* state = static_cast<AmountSumState*>(sqlite3_aggregate_context(ctx, sizeof(AmountSumState)));
  if (!state) {
    sqlite3_result_error_nomem(ctx);
    return;
  }
  sqlite3_value* v = argv[0];
  // A text or blob that is no number adds nothing, as SUM takes it.
  const int type = sqlite3_value_numeric_type(v);
  if (type == SQLITE_TEXT || type == SQLITE_BLOB) return;
  Wide count = 0;
  if (state->failed || !AmountCount(v, &count)) {
    state->failed = true;
    return;
  }
  state->total += count;  // each below 2^63: 2^64 rows never overflow it
}

void AmountSumFinal(sqlite3_context* ctx) {
  auto* state = static_cast<AmountSumState*>(sqlite3_aggregate_context(ctx, 0));
  if (!state) return;  // no rows
  if (state->failed || Magnitude(state->total) > Wide(std::numeric_limits<long long>::max())) {
    RefuseSum(ctx);
    return;
  }
  sqlite3_result_int64(ctx, static_cast<long long>(state->total));
}

// The numbers this engine reads from the texts of a rounded zero; false
// when they cannot be read.
bool ReadRoundedZeros(sqlite3* db, RoundedSumEngine* engine) {
  sqlite3_stmt* cast = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT CAST(?1 AS REAL), CAST(?2 AS REAL)", -1, &cast, nullptr) != SQLITE_OK)
    return false;
  char positive[32], negative[32];
  char* p = WriteDecimal(positive + sizeof positive, 0, kAmountDecimals, false);
  char* n = WriteDecimal(negative + sizeof negative, 0, kAmountDecimals, true);
  sqlite3_bind_text(cast, 1, p, int(positive + sizeof positive - p), SQLITE_TRANSIENT);
  sqlite3_bind_text(cast, 2, n, int(negative + sizeof negative - n), SQLITE_TRANSIENT);
  const bool read = sqlite3_step(cast) == SQLITE_ROW && sqlite3_column_type(cast, 0) == SQLITE_FLOAT &&
                    sqlite3_column_type(cast, 1) == SQLITE_FLOAT;
  if (read) {
    engine->zero = sqlite3_column_double(cast, 0);
    engine->negativeZero = sqlite3_column_double(cast, 1);
  }
  sqlite3_finalize(cast);
  return read;
}

void IifFn(sqlite3_context* c, int, sqlite3_value** v) {
  bool cond = sqlite3_value_type(v[0]) != SQLITE_NULL && sqlite3_value_double(v[0]) != 0.0;
  sqlite3_result_value(c, cond ? v[1] : v[2]);
}

}  // namespace

QString RoundedSumSql(const QString& column, const QString& addend, int decimals) {
  return QStringLiteral("coalesce(ROUNDED_SUM(%1, %2, %3), %4)")
      .arg(column, addend, QString::number(decimals),
           RoundedSql(QStringLiteral("coalesce(%1, 0) + %2").arg(column, addend), decimals));
}

QString BoundedSumSql(const QString& column, const QString& addend, qint64 bound) {
  return QStringLiteral("coalesce(BOUNDED_SUM(%1, %2, %3), %4)")
      .arg(column, addend, QString::number(bound),
           RoundedSql(QStringLiteral("coalesce(%1, 0) + %2").arg(column, addend), kAmountDecimals));
}

bool IsSumBeyondBound(const FailureText& error) { return error.kind() == FailureKind::Refused; }

QString RoundedSql(const QString& expression, int decimals) {
  return QStringLiteral("CAST(coalesce(ROUNDED_TEXT(%1, %2), round(%1, %2)) AS REAL)")
      .arg(expression, QString::number(decimals));
}

bool RegisterSqlFunctions(sqlite3* db) {
  if (!db) return false;
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  struct Fn {
    const char* name;
    int args;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
  };
  const Fn fns[] = {{"YEAR", 1, YearFn}, {"MONTH", 1, MonthFn}, {"DAY", 1, DayFn},
                    {"INT", 1, IntFn},   {"FIX", 1, FixFn}};
  for (const Fn& f : fns)
    if (sqlite3_create_function_v2(db, f.name, f.args, flags, nullptr, f.fn, nullptr, nullptr,
                                   nullptr) != SQLITE_OK)
      return false;
  // How texts are read as numbers is the library's, the same on every
  // handle: probed on the first one only, not at each connection's opening.
  static const bool readsDecimalValues = ReadsAmountsAsDecimalValue(db);
  if (sqlite3_create_function_v2(db, "ROUNDED_TEXT", 2, flags, readsDecimalValues ? db : nullptr, RoundedTextFn, nullptr, nullptr,
                                 nullptr) != SQLITE_OK)
    return false;
  static const RoundedSumEngine* const sumEngine = [db]() -> const RoundedSumEngine* {
    static RoundedSumEngine engine;
    return readsDecimalValues && ReadRoundedZeros(db, &engine) ? &engine : nullptr;
  }();
  if (sqlite3_create_function_v2(db, "ROUNDED_SUM", 3, flags, const_cast<RoundedSumEngine*>(sumEngine), RoundedSumFn,
                                 nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  if (sqlite3_create_function_v2(db, "BOUNDED_SUM", 3, flags, const_cast<RoundedSumEngine*>(sumEngine), BoundedSumFn,
                                 nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  if (sqlite3_create_function_v2(db, "AMOUNT_SUM", 1, flags, nullptr, nullptr, AmountSumStep, AmountSumFinal,
                                 nullptr) != SQLITE_OK)
    return false;
  // iif is built in from SQLite 3.32 on.
  if (sqlite3_libversion_number() < 3032000 &&
      sqlite3_create_function_v2(db, "IIF", 3, flags, nullptr, IifFn, nullptr, nullptr,
                                 nullptr) != SQLITE_OK)
    return false;
  return true;
}

}  // namespace crv
