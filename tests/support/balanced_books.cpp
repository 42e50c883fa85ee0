/*
 * Produces balanced journal entries for tests and checks stored account balances against the
 * journal. Accounts are either seeded into the database or loaded from it, and the resulting lists
 * feed a seeded generator that builds entries without touching the database. After a caller has
 * posted entries, the comparison recomputes each balance column from the journal lines in SQL and
 * lists every deviation from the two balance tables. Text dumps of tables and entry lines allow
 * direct comparison. The order of the balance columns is shared by queries and comparison and must
 * stay the same in both.
 */
#include "support/balanced_books.h"

#include <QMap>

#include <cmath>

#include "data/ado_connection.h"

namespace crv::test {
namespace {

QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

// Six totals followed by four groups of twelve months, D01 to APROG12, 54 columns in all. The list
// is built once and fixes the position of every value read later.
const QStringList& AmountColumns() {
  static const QStringList columns = [] {
    QStringList c{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG"};
    for (const char* prefix : {"D", "A", "DPROG", "APROG"})
      for (int m = 1; m <= 12; ++m) c << QLatin1String(prefix) + TwoDigits(m);
    return c;
  }();
  return columns;
}

// The expression summing one balance column over the moves.
QString SumOf(const QString& column) {
  // The first letter alone picks the side: names with D sum DARE, the others AVERE.
  const bool debit = column.startsWith('D');
  const QString amount = debit ? "DARE" : "AVERE";
  // The suffix tests must come before the month is read. DAREPROG ends in PROG and sums
  // everything, while DPROG03 only contains it and sums month 3. D03 also sums month 3, but only
  // lines with OKFISC set.
  if (column.endsWith("INI")) return QString("sum(CASE WHEN OKINI <> 0 THEN %1 ELSE 0 END)").arg(amount);
  if (column.endsWith("FISC")) return QString("sum(CASE WHEN OKFISC <> 0 THEN %1 ELSE 0 END)").arg(amount);
  if (column.endsWith("PROG")) return QString("sum(%1)").arg(amount);
  const QString month = column.right(2);
  if (column.contains("PROG"))
    return QString("sum(CASE WHEN CAST(MESE AS INTEGER) = %1 THEN %2 ELSE 0 END)").arg(month.toInt()).arg(amount);
  return QString("sum(CASE WHEN OKFISC <> 0 AND CAST(MESE AS INTEGER) = %1 THEN %2 ELSE 0 END)")
      .arg(month.toInt())
      .arg(amount);
}

using Balances = QMap<QString, QList<double>>;

// Expects two key columns, then TIPOCONTO, then the amounts, so TIPOCONTO lands at index 0 of the
// values. Rows are added to what the map already holds, so a map must be cleared before it is used
// for another table.
bool ReadBalances(TMAdoConnection& db, const QString& sql, const QVariantList& params, Balances* out,
                  QString* error) {
  QList<QVariantList> rows;
  if (!db.Select(sql, params, &rows)) {
    *error = db.LastError();
    return false;
  }
  for (const QVariantList& r : rows) {
    QList<double> values;
    for (int i = 2; i < r.size(); ++i) values << r[i].toDouble();
    out->insert(r[0].toString() + "|" + r[1].toString(), values);
  }
  return true;
}

// Goes through the keys of both sides, so a row present on one side only is found too. The absent
// row counts as zeros: it is reported only if the other side has an amount that is not zero.
void Compare(const QString& table, const Balances& stored, const Balances& expected, QStringList* differences) {
  QStringList keys = stored.keys() + expected.keys();
  keys.removeDuplicates();
  // One place more than the amount columns, because index 0 holds TIPOCONTO; this is also why the
  // amounts are read at i + 1.
  const QList<double> zeros(AmountColumns().size() + 1, 0.0);
  for (const QString& key : keys) {
    const QList<double> s = stored.value(key, zeros);
    const QList<double> e = expected.value(key, zeros);
    for (int i = 0; i < AmountColumns().size(); ++i)
      if (std::llround(s[i + 1] * 10000) != std::llround(e[i + 1] * 10000))
        *differences << QString("%1 %2 %3: %4 invece di %5")
                            .arg(table, key, AmountColumns()[i])
                            .arg(s[i + 1], 0, 'f', 4)
                            .arg(e[i + 1], 0, 'f', 4);
    // TIPOCONTO is compared where both sides have the row.
    if (stored.contains(key) && expected.contains(key) && s[0] != e[0])
      *differences << QString("%1 %2 TIPOCONTO: %3 invece di %4").arg(table, key).arg(s[0]).arg(e[0]);
  }
}

}  // namespace

// Writes the accounts, customers and centres in one nested transaction, so a failed statement
// leaves none of them behind. The lists in out may already be partly filled when it returns false;
// use them only after true.
bool SeedBookAccounts(TMAdoConnection& db, int subAccounts, int customers, BookAccounts* out) {
  *out = BookAccounts();
  out->customerSummary = QStringLiteral("20-01-01");
  out->centres = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3")};
  if (!db.BeginNested()) return false;
  bool ok = db.Execute("INSERT OR REPLACE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES (?, '20', '01', '01', "
                       "'CLIENTI ITALIA', 1)",
                       {out->customerSummary}) &&
            db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, 'CLIENTI ITALIA', 1, '')",
                       {out->customerSummary});
  for (int i = 0; ok && i < subAccounts; ++i) {
    // Five sub-accounts to an account and four accounts to a ledger: index 7 gives 01-02-03 and
    // index 20 gives 02-01-01. Keep the count at 380 or below, since index 380 would give
    // 20-01-01, the key of the customer summary.
    const QString ledger = TwoDigits(1 + i / 20), account = TwoDigits(1 + (i / 5) % 4), sub = TwoDigits(1 + i % 5);
    const QString key = ledger + "-" + account + "-" + sub;
    const QString des = QStringLiteral("SOTTOCONTO %1").arg(key);
    ok = db.Execute("INSERT OR REPLACE INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, TIPO) VALUES (?, ?, ?, ?, ?, 0)",
                    {key, ledger, account, sub, des}) &&
         db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 0, '')", {key, des});
    out->subAccounts << key;
  }
  // Customer keys are the five-digit code behind "C-", such as C-00001. Each customer names the
  // summary account in CONTORIEP, which the balance check follows to count its lines a second
  // time.
  for (int i = 1; ok && i <= customers; ++i) {
    const QString code = QStringLiteral("%1").arg(i, 5, 10, QChar('0'));
    const QString des = QStringLiteral("CLIENTE %1").arg(code);
    ok = db.Execute("INSERT OR REPLACE INTO CLIENTI (COD, DES, KEYCONTO, CONTORIEP) VALUES (?, ?, ?, ?)",
                    {code, des, "C-" + code, out->customerSummary}) &&
         db.Execute("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES (?, ?, 4, ?)",
                    {"C-" + code, des, out->customerSummary});
    out->customers << "C-" + code;
  }
  for (int i = 0; ok && i < out->centres.size(); ++i)
    ok = db.Execute("INSERT OR REPLACE INTO CENTRI (COD, DES) VALUES (?, ?)", {out->centres[i], "CENTRO " + out->centres[i]});
  if (!ok) {
    db.RollbackNested();
    return false;
  }
  return db.CommitNested();
}

// Rebuilds the lists from TIPOCONTO, using the kinds the seeding writes: 0 for sub-accounts, 1 for
// the customer summary and 4 for customers.
bool LoadBookAccounts(TMAdoConnection& db, BookAccounts* out) {
  *out = BookAccounts();
  QList<QVariantList> rows;
  if (!db.Select("SELECT KEYCONTO, TIPOCONTO FROM DESCONTI ORDER BY KEYCONTO", {}, &rows)) return false;
  for (const QVariantList& r : rows) {
    const QString key = r[0].toString();
    const int kind = r[1].toInt();
    if (kind == 0) out->subAccounts << key;
    if (kind == 1) out->customerSummary = key;
    if (kind == 4) out->customers << key;
  }
  if (!db.Select("SELECT COD FROM CENTRI ORDER BY COD", {}, &rows)) return false;
  for (const QVariantList& r : rows) out->centres << r[0].toString();
  // The generator picks from both lists without checking them, so either one being empty counts as
  // failure. Centres may be missing; the entries then carry none.
  return !out->subAccounts.isEmpty() && !out->customers.isEmpty();
}

BalancedBookGenerator::BalancedBookGenerator(const BookAccounts& accounts, const QDate& yearStart,
                                             const QDate& yearEnd, quint32 seed, double outsideShare)
    : accounts_(accounts), yearStart_(yearStart), yearEnd_(yearEnd), outsideShare_(outsideShare), random_(seed) {}

// Returns 0 to n - 1. For n of 1 or less it returns 0 without drawing a number, so the sequence
// for a seed also depends on the sizes of the account lists.
int BalancedBookGenerator::Below(int n) { return n <= 1 ? 0 : int(random_() % quint32(n)); }

// Builds one entry with the customer line first and lineCount - 1 sub-account lines after it. The
// order of the draws is part of the result: adding or moving one changes the later entries of the
// same seed. A lineCount of 1 gives a single customer line without an amount.
GeneratedEntry BalancedBookGenerator::Next(int lineCount) {
  GeneratedEntry e;
  // Both ends count: 1 January to 31 December 2011 gives 365 days, with offsets 0 to 364.
  const int days = int(yearStart_.daysTo(yearEnd_)) + 1;
  e.date = yearStart_.addDays(Below(days));
  // A share of 0.25 sends about 250 of 1000 entries outside the year, 1 to 60 days before its
  // start or after its end. With a share of 0 nothing is drawn here.
  if (outsideShare_ > 0 && Below(1000) < int(outsideShare_ * 1000))
    e.date = Below(2) == 0 ? yearStart_.addDays(-1 - Below(60)) : yearEnd_.addDays(1 + Below(60));
  // The one extra value stands for no centre. With three centres the draw is 0 to 3, and 3 leaves
  // the field empty.
  const int centre = Below(accounts_.centres.size() + 1);
  e.centre = centre < accounts_.centres.size() ? accounts_.centres[centre] : QString();
  e.description = QStringLiteral("REGISTRAZIONE %1 RIGHE %2").arg(++counter_).arg(lineCount);
  // Signed amounts (debit positive) of the sub-account lines; the customer
  // line takes the opposite of their sum.
  Currency sum;
  TEntryLines others;
  for (int i = 1; i < lineCount; ++i) {
    TEntryLine line;
    line.KEYCONTO = accounts_.subAccounts[Below(accounts_.subAccounts.size())];
    // The raw value counts ten-thousandths, so one cent is 100. Amounts run from 0.01 to
    // 100,000.00 and are never zero.
    const Currency amount = Currency::FromRaw(qint64(1 + Below(10000000)) * 100);  // cents
    if (Below(2) == 0) {
      line.DARE = amount;
      sum += amount;
    } else {
      line.AVERE = amount;
      sum -= amount;
    }
    others.push_back(line);
  }
  // If debits and credits cancel out, the customer line would have no amount. One unit added to
  // both the first line and the sum gives it one and keeps the entry balanced.
  if (sum.IsZero() && !others.empty()) {
    others.front().DARE += Currency::FromUnits(1);
    sum += Currency::FromUnits(1);
  }
  TEntryLine customer;
  customer.KEYCONTO = accounts_.customers[Below(accounts_.customers.size())];
  // Lines of 50 debit and 20 credit leave a sum of 30, so the customer gets 30 in credit and both
  // sides reach 50. A negative sum is turned round, so the amount written is positive.
  if (sum > Currency())
    customer.AVERE = sum;
  else
    customer.DARE = -sum;
  e.lines.push_back(customer);
  for (const TEntryLine& l : others) e.lines.push_back(l);
  // Adds the debit side only; the credit side is equal by construction.
  for (const TEntryLine& l : e.lines) e.total += l.DARE;
  return e;
}

// An empty list means that both tables agree with the journal. A failed query returns a list with
// one message, so a caller testing for emptiness cannot take it for agreement.
QStringList CompareBalancesWithJournal(TMAdoConnection& db, const QDate& yearStart) {
  QStringList differences;
  QString error;
  QStringList sums;
  for (const QString& c : AmountColumns()) sums << SumOf(c);
  // Every line of an account with a DESCONTI row, once for the account and
  // once more for its summary account (whose own TIPOCONTO wins when it has
  // a row).
  const QString moves = QStringLiteral(
      "SELECT m.KEYCONTO AS K, coalesce(nullif(trim(m.CODCENTRO), ''), '*') AS C, d.TIPOCONTO AS T, m.DARE, "
      "m.AVERE, m.OKFISC, m.OKINI, m.MESE FROM MOVCON m JOIN DESCONTI d ON d.KEYCONTO = m.KEYCONTO "
      "WHERE m.DATREG >= ?1 "
      "UNION ALL SELECT d.CONTORIEP, coalesce(nullif(trim(m.CODCENTRO), ''), '*'), "
      "coalesce(s.TIPOCONTO, d.TIPOCONTO), m.DARE, m.AVERE, m.OKFISC, m.OKINI, m.MESE "
      "FROM MOVCON m JOIN DESCONTI d ON d.KEYCONTO = m.KEYCONTO LEFT JOIN DESCONTI s ON s.KEYCONTO = d.CONTORIEP "
      "WHERE m.DATREG >= ?1 AND coalesce(d.CONTORIEP, '') <> ''");
  // The date is only a lower limit: lines after the end of the year still count. It is bound once
  // although the query uses ?1 in two places, because both name the same parameter.
  const QString date = yearStart.toString("yyyy-MM-dd");
  Balances stored, expected;
  // SALDI: per account.
  if (!ReadBalances(db, QString("SELECT KEYCONTO, '', TIPOCONTO, %1 FROM SALDI").arg(AmountColumns().join(", ")), {},
                    &stored, &error) ||
      !ReadBalances(db, QString("SELECT K, '', max(T), %1 FROM (%2) GROUP BY K").arg(sums.join(", "), moves), {date},
                    &expected, &error))
    return {QStringLiteral("lettura SALDI: ") + error};
  Compare("SALDI", stored, expected, &differences);
  // Emptied because reading only adds rows. Keys now include the centre, and the journal side
  // writes '*' for a blank or null one, so SALDICENTRO must store such lines under '*'.
  stored.clear();
  expected.clear();
  if (!ReadBalances(db,
                    QString("SELECT KEYCONTO, CODCENTRO, TIPOCONTO, %1 FROM SALDICENTRO").arg(AmountColumns().join(", ")),
                    {}, &stored, &error) ||
      !ReadBalances(db, QString("SELECT K, C, max(T), %1 FROM (%2) GROUP BY K, C").arg(sums.join(", "), moves),
                    {date}, &expected, &error))
    return {QStringLiteral("lettura SALDICENTRO: ") + error};
  Compare("SALDICENTRO", stored, expected, &differences);
  return differences;
}

// Rows come in rowid order, so two dumps can be compared line by line; the table must have a
// rowid. The name is placed in the statement itself, since a table name cannot be a bound
// parameter.
QStringList DumpTable(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  QStringList out;
  if (!db.Select(QString("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), {}, &rows))
    return {QStringLiteral("errore: ") + db.LastError()};
  for (const QVariantList& r : rows) {
    QStringList cells;
    // Keeps a missing value apart from an empty text, which would otherwise look the same in the
    // dump.
    for (const QVariant& v : r) cells << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
    out << cells.join('|');
  }
  return out;
}

// Converts the stored rows to entry lines and uses the overload below, so a posted entry and a
// generated one are written alike. Sorting by IDRIG keeps the lines in a fixed order.
QStringList JournalLinesText(TMAdoConnection& db, qint64 iddoc) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? ORDER BY IDRIG"), {iddoc},
                 &rows))
    return {QStringLiteral("query failed: ") + db.LastError()};
  TEntryLines lines;
  for (const QVariantList& r : rows) {
    TEntryLine l;
    l.KEYCONTO = r[0].toString();
    l.DARE = Currency::FromDouble(r[1].toDouble());
    l.AVERE = Currency::FromDouble(r[2].toDouble());
    lines.push_back(l);
  }
  return JournalLinesText(lines);
}

// Keys are trimmed and amounts get two decimals, so padding in a stored key does not show up as a
// difference.
QStringList JournalLinesText(const TEntryLines& lines) {
  QStringList out;
  for (const TEntryLine& l : lines)
    out << QStringLiteral("%1 %2 %3").arg(l.KEYCONTO.trimmed(), l.DARE.ToPlainText(2), l.AVERE.ToPlainText(2));
  return out;
}

}  // namespace crv::test
