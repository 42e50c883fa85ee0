// The ledger balances store, to the last bit, what the posting rule gives
// when applied plainly: per line and balance row one statement adding the
// amounts and rounding with SQLite's round (the writer rounds the same way
// at less cost, see RoundedSql). The plain rule runs beside the writer on
// copies of SALDI and SALDICENTRO; every stored value is compared by its
// type and its bits, after posts and deletes of random documents: new rows,
// opening entries, dates outside the fiscal year, an account on several
// lines, summary accounts (one missing, one written with blanks), sums past
// 10^8.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "ledger/engine/ledger_balances.h"
#include "posting_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

class BalanceBitsTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    // A summary account written with blanks around it.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('C-00077', 'NERI SPA', 4, ' 20-01-01 ')");
    for (const char* table : {"SALDI", "SALDICENTRO"})
      Exec(QStringLiteral("CREATE TABLE PLAIN_%1 AS SELECT * FROM %1").arg(table));
    Exec("CREATE UNIQUE INDEX PLAIN_SALDI_KEY ON PLAIN_SALDI (KEYCONTO)");
    Exec("CREATE UNIQUE INDEX PLAIN_SALDICENTRO_KEY ON PLAIN_SALDICENTRO (CODCENTRO, KEYCONTO)");
  }

  QList<QVariantList> PlainRows(const QString& sql, const QVariantList& params = {}) {
    QList<QVariantList> rows;
    EXPECT_TRUE(Db().Select(sql, params, &rows)) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return rows;
  }

  // One balance row's move by the plain rule: insert with zeros or add
  // (sign +1), subtract from an existing row (sign -1).
  void PlainMove(bool withCentre, const QString& centre, const QString& account, int kind, int month,
                 const QList<double>& amounts, int sign) {
    const QString mm = QStringLiteral("%1").arg(month, 2, 10, QChar('0'));
    const QStringList changed{"DAREINI", "AVEREINI", "DAREFISC", "AVEREFISC", "DAREPROG", "AVEREPROG",
                              "D" + mm,  "A" + mm,   "DPROG" + mm, "APROG" + mm};
    const QString table = withCentre ? "PLAIN_SALDICENTRO" : "PLAIN_SALDI";
    QVariantList keys = withCentre ? QVariantList{centre, account} : QVariantList{account};
    QVariantList values;
    for (double v : amounts) values << v;
    if (sign > 0) {
      QStringList columns = withCentre ? QStringList{"CODCENTRO", "KEYCONTO"} : QStringList{"KEYCONTO"};
      const QString conflict = columns.join(", ");
      columns << "TIPOCONTO";
      QStringList placeholders(columns.size(), "?"), sets{"TIPOCONTO = excluded.TIPOCONTO"};
      for (const QString& c : BalanceAmountColumns()) {
        columns << c;
        placeholders << (changed.contains(c) ? "?" : "0");
        if (changed.contains(c)) sets << QStringLiteral("%1 = round(coalesce(%1, 0) + excluded.%1, 4)").arg(c);
      }
      Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) DO UPDATE SET %5")
               .arg(table, columns.join(", "), placeholders.join(", "), conflict, sets.join(", ")),
           keys + QVariantList{kind} + values);
    } else {
      QStringList sets{"TIPOCONTO = ?"};
      for (const QString& c : changed) sets << QStringLiteral("%1 = round(coalesce(%1, 0) - ?, 4)").arg(c);
      Exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
               .arg(table, sets.join(", "), withCentre ? "CODCENTRO = ? AND KEYCONTO = ?" : "KEYCONTO = ?"),
           QVariantList{kind} + values + keys);
    }
  }

  // The journal lines of iddoc moved by the plain rule.
  void PlainPosting(qint64 iddoc, int sign) {
    const auto rows = PlainRows(
        "SELECT DATREG, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, OKFISC, OKINI FROM MOVCON WHERE IDDOC = ? "
        "ORDER BY IDRIG",
        {iddoc});
    for (const QVariantList& r : rows) {
      if (r[0].toDate() < Company().YearStart()) continue;
      const double d = r[3].toDouble(), a = r[4].toDouble();
      const bool fiscal = r[6].toInt() != 0, opening = r[7].toInt() != 0;
      const QList<double> amounts{opening ? d : 0, opening ? a : 0, fiscal ? d : 0, fiscal ? a : 0, d, a,
                                  fiscal ? d : 0, fiscal ? a : 0, d, a};
      const auto account = PlainRows("SELECT TIPOCONTO, CONTORIEP FROM DESCONTI WHERE KEYCONTO = ?", {r[2]});
      if (account.isEmpty()) continue;
      const QString centre = r[5].toString().trimmed().isEmpty() ? "*" : r[5].toString().trimmed();
      const int kind = account[0][0].toInt();
      const QString summary = account[0][1].toString().trimmed();
      for (bool withCentre : {false, true}) {
        PlainMove(withCentre, centre, r[2].toString(), kind, r[1].toInt(), amounts, sign);
        if (summary.isEmpty()) continue;
        const auto summaryRow = PlainRows("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?", {summary});
        PlainMove(withCentre, centre, summary, summaryRow.isEmpty() ? kind : summaryRow[0][0].toInt(),
                  r[1].toInt(), amounts, sign);
      }
    }
  }

  // Every balance value of table that differs from its plain copy, by type
  // or by bits; empty when none.
  QStringList DifferentBits(const QString& table, const QString& keys) {
    const QString columns = keys + ", TIPOCONTO, " + BalanceAmountColumns().join(", ");
    const auto stored = PlainRows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, keys));
    const auto plain = PlainRows(QStringLiteral("SELECT %1 FROM PLAIN_%2 ORDER BY %3").arg(columns, table, keys));
    QStringList differences;
    if (stored.size() != plain.size())
      differences << QStringLiteral("%1: %2 rows, plain %3").arg(table).arg(stored.size()).arg(plain.size());
    for (qsizetype i = 0; i < std::min(stored.size(), plain.size()); ++i)
      for (qsizetype c = 0; c < stored[i].size(); ++c) {
        const QVariant& s = stored[i][c];
        const QVariant& p = plain[i][c];
        bool same = s.typeId() == p.typeId();
        if (same && s.typeId() == QMetaType::Double) {
          const double x = s.toDouble(), y = p.toDouble();
          same = std::memcmp(&x, &y, sizeof x) == 0;
        } else if (same) {
          same = s == p;
        }
        if (!same)
          differences << QStringLiteral("%1 %2 column %3: %4 (%5), plain %6 (%7)")
                             .arg(table, stored[i][0].toString())
                             .arg(c)
                             .arg(s.toString(), s.typeName())
                             .arg(p.toString(), p.typeName());
      }
    return differences;
  }
};

TEST_F(BalanceBitsTest, RandomPostsAndDeletesStoreThePlainRulesBits) {
  std::mt19937 random(20261214);
  auto below = [&random](int n) { return int(random() % unsigned(n)); };
  const QStringList keys{"01-01-01", "05-01-01", "20-01-01", "C-00012", "C-00099", "C-00077", "77-77-77", "09-01-01"};
  const QStringList centres{"", "", "C1", "C2"};
  // Cents that sum badly in binary, amounts near and past 10^8, and random ones.
  const double awkward[] = {0.1, 0.2, 0.3, 0.7, 1.15, 2.675, 1234.56, 0.01, 99999999.99, 49999999.995};
  auto amount = [&]() -> double {
    if (below(3) == 0) return awkward[below(std::size(awkward))];
    return below(100000000) / 100.0;
  };
  std::vector<qint64> live;
  for (int step = 0; step < 240; ++step) {
    if (!live.empty() && below(6) == 0) {
      const size_t k = size_t(below(int(live.size())));
      PlainPosting(live[k], -1);
      ASSERT_TRUE(test::WithEdit(Company(), live[k], [&](DocumentEdit& edit) { return DeleteGiocon(edit); }));
      live.erase(live.begin() + qsizetype(k));
      continue;
    }
    TEntryLines lines;
    const int count = 1 + below(6);
    for (int i = 0; i < count; ++i) {
      const bool debit = below(2) == 0;
      lines.push_back(Line(keys[below(keys.size())], debit ? amount() : 0, debit ? 0 : amount()));
    }
    // A month of 2010 (before the fiscal year), of 2011 or of 2012.
    const QDate date(2010 + below(3), 1 + below(12), 1 + below(28));
    const qint64 iddoc = Post(date, lines, centres[below(centres.size())], below(8) == 0);
    ASSERT_GT(iddoc, 0) << lastOutcome_.toStdString();
    PlainPosting(iddoc, +1);
    live.push_back(iddoc);
  }
  const QStringList differences =
      DifferentBits("SALDI", "KEYCONTO") + DifferentBits("SALDICENTRO", "CODCENTRO, KEYCONTO");
  EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 10).join('\n').toStdString();
  EXPECT_GT(Count("SALDI"), 4);
}

}  // namespace
}  // namespace crv::test
