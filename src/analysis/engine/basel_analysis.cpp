/*
 * Rebuilds a company's EU balance sheet for three years and works out from it the Basel tables,
 * the ratios with their judgements and two scores. The reference tables are loaded first; the
 * computation then fills the amounts of those same rows in place, clearing them at the start, so
 * loaded tables can serve another year. One store of values by CODORD links the steps: each row
 * evaluated goes into it and later formulas read it, so the order of tables, passes and rows
 * decides what a formula sees. Index 0 is the year Y-2 and index 2 the year Y.
 */
#include "analysis/engine/basel_analysis.h"

#include <algorithm>

#include "analysis/engine/reference_tables.h"
#include "common/rounding.h"
#include "data/ado_connection.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }

// An empty literal stands in for the column a table lacks, so that OKPERC is always at index 7 and
// CAMPOPCODE at 8.
Outcome ReadTable(TMAdoConnection& tables, const QString& table, QList<BaselRow>* rows) {
  rows->clear();
  const bool balance = table == "BILANCIOUEE", ratios = table == "BASILEA03";
  QString sql = QStringLiteral("SELECT COD, DES, CODORD, TIPORIGA, NRLIV, OKTOT, FORMULA, ") +
                (balance ? QStringLiteral("'', CAMPOPCODE") : QStringLiteral("OKPERC, ''"));
  if (ratios) sql += QStringLiteral(", TIPOGIUDIZIO, P1, P2, FORMULAP1, FORMULAP2");
  sql += " FROM " + table + " ORDER BY CODORD";
  QList<QVariantList> read;
  if (!tables.Select(sql, {}, &read) || read.isEmpty()) return ReferenceTableFailure(table);
  for (const QVariantList& r : read) {
    BaselRow row;
    row.COD = Text(r[0]);
    row.DES = Text(r[1]);
    row.CODORD = Text(r[2]);
    row.TIPORIGA = Text(r[3]);
    row.NRLIV = r[4].toInt();
    row.OKTOT = r[5].toInt();
    row.FORMULA = Text(r[6]);
    row.OKPERC = Text(r[7]);
    row.CAMPOPCODE = Text(r[8]);
    if (ratios) {
      row.TIPOGIUDIZIO = Text(r[9]);
      row.P1 = Amount(r[10]);
      row.P2 = Amount(r[11]);
      row.FORMULAP1 = Text(r[12]);
      row.FORMULAP2 = Text(r[13]);
    }
    rows->append(row);
  }
  // The database may collate differently from QString, so the order is settled here. Rows with
  // equal CODORD go by level, and those equal in both keep the order read.
  std::stable_sort(rows->begin(), rows->end(), [](const BaselRow& a, const BaselRow& b) {
    return a.CODORD != b.CODORD ? a.CODORD < b.CODORD : a.NRLIV < b.NRLIV;
  });
  return Outcome::Success();
}

// The change in per cent, (later - earlier) x 100 / earlier, worked out on
// the counts and rounded once by the company's rule.
void ComputeChanges(QList<BaselRow>& rows, bool euro) {
  // From 200 to 250 the change is 50 x 100 / 200 = 25. Scale makes up for dividing by a raw count.
  // VAR[2] is not touched, as three years give two changes.
  for (BaselRow& r : rows)
    for (int i = 0; i < 2; ++i)
      r.VAR[i] = RoundedFraction(2, r.SALDO[i + 1] - r.SALDO[i], 100 * Currency::Scale, r.SALDO[i].Raw(), euro);
}

void Store(BaselValues& values, const BaselRow& r) { values.Store(r.CODORD, r.SALDO); }

// The four passes over a Basel table: rows without a pass code first.
void EvaluatePasses(QList<BaselRow>& rows, BaselValues& values, std::array<QStringList, 3>& messages, bool euro) {
  // Rows whose COD is none of the four passes, or that have no formula, keep these zeros.
  for (BaselRow& r : rows) r.SALDO = r.VAR = {};
  for (const char* pass : {"", "T1", "T2", "T3"})
    for (BaselRow& r : rows) {
      if (r.COD != QLatin1String(pass) || r.FORMULA.isEmpty()) continue;
      for (int y = 0; y < 3; ++y)
        r.SALDO[y] = EvalFormula(r.FORMULA, y, r.OKPERC == "X", values, &messages[y], euro);
      // Stored at once, so a row further down the same pass can use the new amount, but a row
      // above cannot.
      Store(values, r);
    }
}

}  // namespace

bool ReadSavedEuBalances(TMAdoConnection& company, const QString& year, QHash<QString, Currency>* balances) {
  balances->clear();
  QList<QVariantList> rows;
  if (!company.Select(QStringLiteral("SELECT CAMPOPCODE, SALDOFISC FROM SALDIUE WHERE ANNO = ?"), {year}, &rows))
    return false;
  // Keys are in upper case, and the lookup must do the same. If a code occurs twice in the year,
  // the last row read wins.
  for (const QVariantList& r : rows) balances->insert(Text(r[0]).toUpper(), Amount(r[1]));
  return true;
}

QString BaselResult::MessagesText(int year) const {
  QStringList lines;
  for (int y = 0; y < 3; ++y)
    if (!messages[y].isEmpty())
      lines << QStringLiteral("Esercizio %1:\n").arg(year - 2 + y) + messages[y].join(QLatin1Char('\n'));
  return lines.join(QStringLiteral("\n\n"));
}

Outcome LoadBaselReferenceTables(TMAdoConnection& tables, BaselTables* out) {
  *out = BaselTables();
  // All four tables or none: a failure empties what was already read.
  for (auto [table, rows] : {std::pair{"BILANCIOUEE", &out->balance}, std::pair{"BASILEA01", &out->basel},
                             std::pair{"BASILEA02", &out->analysis}, std::pair{"BASILEA03", &out->ratios}})
    if (Outcome r = ReadTable(tables, QString::fromLatin1(table), rows); !r) {
      *out = BaselTables();
      return r;
    }
  // The codes are rewritten before the prefix is cut from them, so "1.C.II.4B" shows as "4-bis) ".
  for (BaselRow& r : out->balance) {
    if (r.COD == "1.C.II.4B") r.COD = QStringLiteral("1.C.II.4-bis");
    if (r.COD == "1.C.II.4T") r.COD = QStringLiteral("1.C.II.4-ter");
    if (r.COD == "4.C.17B") r.COD = QStringLiteral("4.C.17-bis");
    if (r.NRLIV > 0 && !r.COD.isEmpty()) r.DES = r.COD.section('.', -1) + ") " + r.DES;
  }
  // Runs after the prefix is added, so the blanks come before it: level 3 gets 4.
  for (QList<BaselRow>* rows : {&out->balance, &out->basel, &out->analysis, &out->ratios})
    for (BaselRow& r : *rows)
      if (r.NRLIV > 1) r.DES = QString(2 * r.NRLIV - 2, QChar(' ')) + r.DES;
  return Outcome::Success();
}

void ComputeBaselAnalysis(TMAdoConnection& company, int year, BaselTables* t, BaselResult* result, bool euro) {
  *result = BaselResult();
  for (BaselRow& r : t->balance) r.SALDO = r.VAR = {};
  // The saved balances of the three years.
  for (int y = 0; y < 3; ++y) {
    QHash<QString, Currency> saved;
    // A year that cannot be read is treated like one with no balances: zeros, and saved stays
    // false.
    if (!ReadSavedEuBalances(company, QString::number(year - 2 + y), &saved)) continue;
    result->saved[y] = !saved.isEmpty();
    for (BaselRow& r : t->balance)
      if (!r.CAMPOPCODE.isEmpty()) r.SALDO[y] = saved.value(r.CAMPOPCODE.toUpper());
  }
  // Totals over the saved rows below each total, a point added to its key.
  const QList<BaselRow> saved = t->balance;
  for (BaselRow& r : t->balance) {
    if (r.OKTOT != -1 || !r.FORMULA.isEmpty() || r.CODORD == "4.") continue;
    // The point keeps whole parts of the code together: "1.C" takes in "1.C.II" but not "1.CB".
    const QString key = r.CODORD.endsWith('.') ? r.CODORD : r.CODORD + ".";
    std::array<Currency, 3> sum{};
    for (const BaselRow& s : saved)
      if (s.CODORD.startsWith(key))
        for (int y = 0; y < 3; ++y) sum[y] += s.SALDO[y];
    r.SALDO = sum;
  }
  BaselValues values;
  // Every row is stored before the first formula runs, so a formula can name a row in any
  // position.
  for (const BaselRow& r : t->balance) Store(values, r);
  for (BaselRow& r : t->balance) {
    if (r.FORMULA.isEmpty()) continue;
    for (int y = 0; y < 3; ++y) r.SALDO[y] = EvalFormula(r.FORMULA, y, false, values, &result->messages[y], euro);
    Store(values, r);
  }
  // The result of the year belongs to the equity.
  const BaselValues::Years result29 = values.Values(QStringLiteral("2.A.9"));
  // With 100 in "2.A" and 30 in "2.A.9", "2.A" becomes 130, and "2." also rises by 30. This
  // follows the formulas, so those of the balance sheet see the equity without the result and the
  // Basel tables see it included.
  for (BaselRow& r : t->balance)
    if (r.CODORD == "2.A" || r.CODORD == "2.") {
      for (int y = 0; y < 3; ++y) r.SALDO[y] += result29[y];
      Store(values, r);
    }
  ComputeChanges(t->balance, euro);
  // The analysis comes second, so its formulas can use the Basel rows.
  for (QList<BaselRow>* rows : {&t->basel, &t->analysis}) {
    EvaluatePasses(*rows, values, result->messages, euro);
    ComputeChanges(*rows, euro);
  }
  EvaluatePasses(t->ratios, values, result->messages, euro);
  // No changes are computed for the ratios, because VAR takes the judgements. A TIPOGIUDIZIO other
  // than A, B or C gives 0; C works out its two limits from formulas for each year.
  for (BaselRow& r : t->ratios)
    for (int y = 0; y < 3; ++y) {
      const Currency v = r.SALDO[y];
      int judgement = 0;
      if (r.TIPOGIUDIZIO == "A") judgement = JudgeHigherBetter(r.P2, r.P1, v);
      if (r.TIPOGIUDIZIO == "B") judgement = JudgeLowerBetter(r.P2, r.P1, v);
      if (r.TIPOGIUDIZIO == "C")
        judgement = JudgeHigherBetter(EvalFormula(r.FORMULAP2, y, false, values, &result->messages[y], euro),
                                      EvalFormula(r.FORMULAP1, y, false, values, &result->messages[y], euro), v);
      r.VAR[y] = Currency::FromUnits(judgement);
    }
  for (int y = 0; y < 3; ++y) {
    // A missing code adds its message once a year, even if a formula has already reported it.
    auto ratio = [&](const char* codord) {
      const QString key = QString::fromLatin1(codord);
      if (!values.Contains(key)) {
        const QString message = QStringLiteral("Nome di campo: ") + key + QStringLiteral(" errato");
        if (!result->messages[y].contains(message)) result->messages[y].append(message);
      }
      return values.Values(key)[y];
    };
    ScoreRatios& r = result->scores.ratios[y];
    r = {ratio("P17.004"), ratio("P17.005"), ratio("P17.006"), ratio("P17.007"), ratio("P17.008")};
    // Checked only after the ratios are read, so missing codes are reported for such a year too.
    if (!result->saved[y]) {  // zeros would read as a rating
      r = {};
      continue;
    }
    result->scores.z[y] = InsolvencyScore(r);
    result->scores.em[y] = RatingScore(r);
  }
}

}  // namespace crv
