/*
 * Places the sub-account balances of two years under the items of RICAUEE and derives the other
 * lists from those rows. LoadEuAnalysis builds the detail rows first, sums them into the test
 * table, and writes the profit and loss back into that table. It then builds the package list from
 * the details again and reads the IRAP schedule from the finished test table. Each step reads what
 * earlier ones wrote, so their order matters. SaveEuBalances stores the package list in a separate
 * call.
 */
#include "analysis/engine/eu_analysis.h"

#include "analysis/engine/reference_tables.h"

#include <QSet>
#include <algorithm>

#include "books/company_context.h"
#include "common/rounding.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }
QString Indent(int level) { return QString(2 * qMax(0, level), QChar(' ')); }

struct Item {
  QString COD, DES, CODORD, SG, CAMPOPCODE;
  int NRLIV = 0, OKTOT = 0, SEZ = 0;
};

// A sub-account with its unrounded balance, debit less credit. RICADARE is the item used for a
// debit balance, RICAAVERE the one for a credit balance.
struct Working {
  QString COD, DES, RICADARE, RICAAVERE, CODFISC;
  Currency balance;
};

// The sort is stable, so rows of one item keep the order in which they were appended.
void SortByOrder(QList<EuRow>& rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const EuRow& a, const EuRow& b) {
    return a.CODORD != b.CODORD ? a.CODORD < b.CODORD : a.NRLIV < b.NRLIV;
  });
}

bool HeadingItem(const Item& i) { return (i.NRLIV <= 6 && i.OKTOT == -1) || i.COD == "4."; }

// The closing dot stops "4.A.1" from matching "4.A.10".
QString HeadingKey(const QString& codord) { return codord.endsWith('.') ? codord : codord + "."; }

EuRow RowOfItem(const Item& item) {
  EuRow r;
  r.RICAUEE = item.COD;
  r.DESUEE = Indent(item.NRLIV) + item.DES;
  r.NRLIV = item.NRLIV;
  r.CODORD = item.CODORD;
  r.OKTOT = item.OKTOT;
  return r;
}

}  // namespace

// Balances arrive as debit less credit, so the factor makes the usual side of an item positive. A
// balance of -500 in "4.A.1", section 4, becomes 500, while a cost of 300 in "4.B.07" has its
// factor reversed to 1 and stays 300. The profit and loss formulas subtract costs on that basis.
int EuItemFactor(const QString& codord, int section) {
  int factor = section == 2 || section == 4 ? -1 : 1;
  const bool interest = codord.startsWith(QLatin1String("4.C.17")) && !codord.startsWith(QLatin1String("4.C.17B"));
  if (codord.startsWith(QLatin1String("4.B")) || interest || codord.startsWith(QLatin1String("4.D.19")) ||
      codord.startsWith(QLatin1String("4.E.21")) || codord.startsWith(QLatin1String("4.E.22")))
    factor = -factor;
  return factor;
}

Outcome LoadEuAnalysis(CompanyContext& company, TMAdoConnection& tables, const EuAnalysisInputs& in,
                       const RunProgress& progress, EuAnalysis* out) {
  *out = EuAnalysis();
  TMAdoConnection& db = company.Connection();
  const bool euro = company.Decimals().accountsInEuro;
  auto failed = [](TMAdoConnection& c, const char* text) { return Outcome::FailureOr(c.LastError(), QString::fromUtf8(text)); };

  // The EU items, by code and in order.
  QList<Item> items;
  QHash<QString, int> byCode;
  QList<QVariantList> read;
  // The items come from the reference tables' connection, the balances below from the company's.
  // An empty table counts as a failure, since no balance could be placed.
  if (!tables.Select(QStringLiteral("SELECT COD, DES, CODORD, SG, CAMPOPCODE, NRLIV, OKTOT, SEZ FROM RICAUEE "
                                    "ORDER BY CODORD"),
                     {}, &read) ||
      read.isEmpty())
    return ReferenceTableFailure(QStringLiteral("RICAUEE"));
  for (const QVariantList& r : read) {
    byCode.insert(Text(r[0]).toUpper(), int(items.size()));
    items.append({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]), r[5].toInt(), r[6].toInt(), r[7].toInt()});
  }
  // The pointer is good only while items is left unchanged. Two lookups of one code give the same
  // pointer, which the comparison of yearItem and prevItem relies on.
  auto find = [&](const QString& code) -> const Item* {
    const auto it = byCode.constFind(code.trimmed().toUpper());
    return it == byCode.constEnd() ? nullptr : &items[it.value()];
  };

  // The balances of the year before, and of the year.
  QHash<QString, Currency> previous;
  if (!db.Select(QStringLiteral("SELECT KEYCONTO, DAREFISC, AVEREFISC FROM SALDIFISC WHERE ANNO = ? AND "
                                "IFNULL(TIPOCONTO, 0) < 4 ORDER BY KEYCONTO"),
                 {QString::number(in.year - 1)}, &read))
    return failed(db, "Errore di lettura dei saldi fiscali");
  // A QHash has no defined order, so the keys are also kept as read. The separate list also lets
  // the loop further down reuse read for its own queries.
  QStringList previousOrder;
  for (const QVariantList& r : read) {
    previous.insert(Text(r[0]).toUpper(), RoundAmount(2, Amount(r[1]) - Amount(r[2]), euro));
    previousOrder << Text(r[0]);
  }
  // Both variants return nine columns, so one loop reads either. The saved one gives only
  // sub-accounts with a SALDIFISC row of the year, because the WHERE on B.ANNO drops the unmatched
  // ones; the other gives every sub-account, with missing amounts read as 0.
  const QString columns = QStringLiteral("SELECT SOTTOC.COD, SOTTOC.DES, SOTTOC.RICADARE, SOTTOC.RICAAVERE, SOTTOC.CODFISC, ");
  const QString sql = in.saved ? columns + QStringLiteral("B.DAREFISC, B.AVEREFISC, 0, 0 FROM SOTTOC LEFT JOIN SALDIFISC B "
                                                         "ON B.KEYCONTO = SOTTOC.COD WHERE B.ANNO = ? ORDER BY SOTTOC.COD")
                               : columns + QStringLiteral("B.DAREFISC, B.AVEREFISC, B.DARENOTE, B.AVERENOTE FROM SOTTOC "
                                                         "LEFT JOIN SALDI B ON B.KEYCONTO = SOTTOC.COD ORDER BY SOTTOC.COD");
  if (!db.Select(sql, in.saved ? QVariantList{QString::number(in.year)} : QVariantList{}, &read))
    return failed(db, "Errore di lettura dei saldi dei sottoconti");
  QList<Working> working;
  QSet<QString> listed;
  for (const QVariantList& r : read) {
    working.append({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]),
                    Amount(r[5]) - Amount(r[6]) + Amount(r[7]) - Amount(r[8])});
    listed.insert(Text(r[0]).toUpper());
  }
  // Sub-accounts that have a balance of the year before only.
  for (const QString& key : previousOrder) {
    if (listed.contains(key.toUpper())) continue;
    if (!db.Select(QStringLiteral("SELECT COD, DES, RICADARE, RICAAVERE, CODFISC FROM SOTTOC WHERE COD = ?"), {key}, &read))
      return failed(db, "Errore di lettura del piano dei conti");
    // A balance whose key has no SOTTOC row is left out.
    if (read.isEmpty()) continue;
    const QVariantList& r = read.first();
    working.append({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]), Currency()});
  }

  // The detail rows.
  progress.Phase(QStringLiteral("Analisi in corso .."), int(working.size()));
  QList<EuRow>& details = out->details;
  for (const Working& w : working) {
    progress.Step();
    // Rounded before its sign is tested, so a remainder that rounds to 0 takes no side.
    const Currency cur = RoundAmount(2, w.balance, euro);
    const Currency prev = previous.value(w.COD.toUpper());
    const Item* debit = find(w.RICADARE);
    const Item* credit = find(w.RICAAVERE);
    // Each year chooses its own side: with 100 this year and -40 the year before, the year goes to
    // the debit item and the earlier balance to the credit item.
    const Item* yearItem = cur > Currency() ? debit : cur < Currency() ? credit : nullptr;
    const Item* prevItem = prev > Currency() ? debit : prev < Currency() ? credit : nullptr;
    // A year without an item of its own borrows the other year's, so a sub-account with 40 before
    // and 0 now gets one row holding both amounts.
    if (!yearItem) yearItem = prevItem;
    if (!prevItem) prevItem = yearItem;
    // True when at least one of the two balances has an item on its own side.
    const bool placed = (debit && (cur > Currency() || prev > Currency())) ||
                        (credit && (cur < Currency() || prev < Currency()));
    auto append = [&](const Item* item, Currency before, Currency year) {
      EuRow r = RowOfItem(*item);
      // The factor belongs to the item, not the sub-account, so the two rows of a split
      // sub-account may have opposite factors.
      const int factor = EuItemFactor(item->CODORD, item->SEZ);
      r.SALDOINI = before * factor;
      r.SALDOFISC = year * factor;
      r.KEYCONTO = w.COD;
      r.DESCONTO = w.DES;
      r.RICAFISC = w.CODFISC;
      r.DESRICA = in.fiscalDescriptions.value(w.CODFISC.toUpper());
      details.append(r);
    };
    if (placed && yearItem && !(cur.IsZero() && prev.IsZero())) {
      if (yearItem == prevItem) {
        append(yearItem, prev, cur);
      } else {
        // Each row carries one year and leaves the other at 0, so no balance is counted twice in
        // the sums.
        append(yearItem, Currency(), cur);
        append(prevItem, prev, Currency());
      }
    } else if (!in.nonZeroOnly) {
      // Reached by sub-accounts with two zero balances or with no item on the side of their
      // balance. A single known item is used; if the two differ, the credit item is taken.
      if (debit && (!credit || credit == debit))
        append(debit, prev, cur);
      else if (credit)
        append(credit, prev, cur);
    }
  }
  SortByOrder(details);
  // Needs the sorted list, where rows of one item are neighbours. The first keeps the full
  // description, which the test table later copies. It compares RICAUEE, which stays unchanged.
  for (int i = 1; i < details.size(); ++i)
    if (details[i].RICAUEE == details[i - 1].RICAUEE) details[i].DESUEE = Indent(details[i].NRLIV) + "..";
  for (const Item& item : items) {
    if (!HeadingItem(item)) continue;
    const QString key = HeadingKey(item.CODORD);
    // A heading is added only if some row lies below it: "4.B" appears once "4.B.07" does. Heading
    // rows have no KEYCONTO and zero amounts.
    if (std::any_of(details.begin(), details.end(), [&key](const EuRow& r) { return r.CODORD.startsWith(key); }))
      details.append(RowOfItem(item));
  }
  SortByOrder(details);

  // The test table and its totals.
  QList<EuRow>& test = out->test;
  QHash<QString, int> testRows;
  for (const EuRow& d : details) {
    auto it = testRows.constFind(d.RICAUEE.toUpper());
    // The first row of an item creates the test row and supplies its description; later ones only
    // add their amounts.
    if (it == testRows.constEnd()) {
      EuRow r;
      r.RICAUEE = d.RICAUEE;
      r.DESUEE = d.DESUEE;
      it = testRows.insert(d.RICAUEE.toUpper(), int(test.size()));
      test.append(r);
    }
    EuRow& r = test[it.value()];
    r.CODORD = d.CODORD;
    r.TIPORIGA = d.TIPORIGA;
    r.NRLIV = d.NRLIV;
    r.OKTOT = d.OKTOT;
    r.CAMPOPCODE.clear();
    r.SALDOINI += d.SALDOINI;
    r.SALDOFISC += d.SALDOFISC;
  }
  SortByOrder(test);
  progress.Phase(QStringLiteral("Test bilancio riclassificato"), int(test.size()));
  // The totals are summed from this copy, taken before any total is written.
  const QList<EuRow> saved = test;
  for (EuRow& r : test) {
    progress.Step();
    // The "4." row gets no prefix sum; the profit or loss is worked out below, with the sign of
    // each part.
    if (r.OKTOT != -1 || r.CODORD == "4.") continue;
    Currency before, year;
    for (const EuRow& s : saved)
      if (s.CODORD.startsWith(r.CODORD) && !(s.OKTOT == -1)) {
        before += s.SALDOINI;
        year += s.SALDOFISC;
      }
    r.SALDOINI = before;
    r.SALDOFISC = year;
  }

  // The profit and loss of each year and the balance test.
  auto rowOf = [&test](const QString& codord) -> EuRow* {
    for (EuRow& r : test)
      if (r.CODORD == codord) return &r;
    return nullptr;
  };
  Currency results[2];
  // The same formulas run twice, on SALDOINI for the year before and on SALDOFISC for the year.
  for (int pass = 0; pass < 2; ++pass) {
    auto amount = [pass](EuRow& r) -> Currency& { return pass == 0 ? r.SALDOINI : r.SALDOFISC; };
    auto v = [&](const char* codord) {
      EuRow* r = rowOf(QString::fromLatin1(codord));
      return r ? amount(*r) : Currency();
    };
    // A missing row is silently skipped here and read as 0 by v, so the formulas use the local
    // amounts c, d and e rather than reading them back.
    auto set = [&](const char* codord, Currency value) {
      if (EuRow* r = rowOf(QString::fromLatin1(codord))) amount(*r) = value;
    };
    Currency c17;
    if (rowOf(QStringLiteral("4.C.17"))) {
      // Takes "4.C.17B" out of the "4.C.17" total so that it can be added with its own sign. With
      // 100 in the total, 30 of it from "4.C.17B", c17 is 70 and the two lower c by 40. This must
      // run once per pass, or the 30 would come off again.
      c17 = v("4.C.17") - v("4.C.17B");
      set("4.C.17", c17);
    }
    const Currency c = v("4.C.15") + v("4.C.16") - c17 + v("4.C.17B");
    set("4.C", c);
    const Currency d = v("4.D.18") - v("4.D.19");
    set("4.D", d);
    const Currency e = v("4.E.20") - v("4.E.21");
    set("4.E", e);
    const Currency r = v("4.A") - v("4.B") + c + d + e - v("4.E.22");
    results[pass] = r;
    EuBalanceTest& t = pass == 0 ? out->before : out->year;
    t.assets = v("1.");
    t.liabilities = v("2.");
    t.difference = t.assets - t.liabilities;
    t.result = r;
    // Zero when the books agree: assets 1000, liabilities 900 and a profit of 100 leave no
    // mismatch.
    t.mismatch = t.difference - r;
  }
  // Written after both passes because the row holds both years. Without a row in the test table,
  // one is made from the RICAUEE item and put at the end.
  if (EuRow* profit = rowOf(QStringLiteral("4.E.23"))) {
    profit->SALDOINI = results[0];
    profit->SALDOFISC = results[1];
  } else {
    for (const Item& item : items)
      if (item.CODORD == "4.E.23") {
        EuRow r;
        r.RICAUEE = item.COD;
        r.DESUEE = item.DES;
        r.CODORD = item.CODORD;
        r.NRLIV = item.NRLIV;
        r.OKTOT = item.OKTOT;
        r.SALDOINI = results[0];
        r.SALDOFISC = results[1];
        test.append(r);
        break;
      }
  }

  // The list for the tax-return package: sums of the detail rows only.
  QList<EuRow>& link = out->link;
  for (const Item& item : items) {
    if (item.CAMPOPCODE.isEmpty()) continue;
    EuRow r = RowOfItem(item);
    r.CAMPOPCODE = item.CAMPOPCODE;
    r.SEZ = item.SEZ;
    // The sign is only recorded in the row; neither the sums below nor SaveEuBalances apply it.
    r.SEGNO = Currency::FromUnits(item.SG == "-" ? -1 : 1);
    link.append(r);
  }
  progress.Phase(QStringLiteral("Analisi bilancio fiscale"), int(link.size()));
  progress.Phase(QStringLiteral("Calcolo saldi bilancio fiscale"), int(link.size()));
  for (EuRow& r : link) {
    progress.Step();
    for (const EuRow& d : details)
      if (!d.KEYCONTO.isEmpty() && d.CODORD.startsWith(r.CODORD)) {
        r.SALDOINI += d.SALDOINI;
        r.SALDOFISC += d.SALDOFISC;
      }
  }
  for (const Item& item : items) {
    if (!HeadingItem(item)) continue;
    const QString key = HeadingKey(item.CODORD);
    const bool under = std::any_of(link.begin(), link.end(), [&key](const EuRow& r) { return r.CODORD.startsWith(key); });
    const bool exact = std::any_of(link.begin(), link.end(), [&item](const EuRow& r) { return r.CODORD == item.CODORD; });
    // Headings come in after the sums and keep zero amounts. An item with a CAMPOPCODE is already
    // in the list and so counts as exact; the rows added here therefore have an empty code, which
    // SaveEuBalances skips.
    if (!under || exact) continue;
    EuRow r = RowOfItem(item);
    r.CAMPOPCODE = item.CAMPOPCODE;
    r.SEZ = item.SEZ;
    r.SEGNO = Currency::FromUnits(item.SG == "-" ? -1 : 1);
    link.append(r);
  }
  SortByOrder(link);

  // The IRAP schedule of the value of production.
  auto fb = [&rowOf](const char* codord) {
    EuRow* r = rowOf(QString::fromLatin1(codord));
    return r ? r->SALDOFISC : Currency();
  };
  QList<EuIrapRow>& irap = out->irap;
  // Returns the amount so that a line can be listed and added to its total in one statement.
  auto add = [&irap](const QString& cod, const QString& des, const QString& kind, Currency amount) {
    irap.append({cod, des, kind, amount});
    return amount;
  };
  Currency positive;
  positive += add("Q1", "Ricavi delle vendite e delle prestazioni", QString(), fb("4.A.1"));
  positive += add("Q2", "Variazioni delle rimanenze", QString(), fb("4.A.2"));
  positive += add("Q3", "Variazioni di lavoro in corso su ordinazione", QString(), fb("4.A.3"));
  positive += add("Q4", "Incrementi di immobilizzazioni per lavori interni", QString(), fb("4.A.4"));
  positive += add("Q5", "Altri ricavi e proventi", QString(), fb("4.A.5.a") + fb("4.A.5.b"));
  add("Q6", "Totale componenti positivi", "T", positive);
  add(QString(), QString(), "S", Currency());
  Currency negative;
  negative += add("Q7", "Costi per materie prime, merci, ecc.", QString(), fb("4.B.06"));
  negative += add("Q8", "Costi per servizi", QString(), fb("4.B.07"));
  negative += add("Q9", "Costi per il godimento di beni di terzi", QString(), fb("4.B.08"));
  negative += add("Q10", "Ammortamenti delle immobilizzazioni materiali", QString(), fb("4.B.10.b"));
  negative += add("Q11", "Ammortamenti delle immobilizzazioni immateriali", QString(), fb("4.B.10.a"));
  negative += add("Q12", "Variazioni delle rimanenze", QString(), fb("4.B.11.a") + fb("4.B.11.b"));
  negative += add("Q13", "Accantonamenti deducibili (artt. 105 e 107 del Tuir)", QString(), fb("4.B.13"));
  negative += add("Q14", "Oneri diversi di gestione", QString(), fb("4.B.14"));
  add("Q15", "Totale componenti negativi", "T", negative);
  add(QString(), QString(), "S", Currency());
  // The "4.B" amounts are positive for costs, thanks to their factor, hence the subtraction.
  add(">", "Valore della produzione lorda", "V", positive - negative);
  return Outcome::Success();
}

Outcome SaveEuBalances(CompanyContext& company, const QString& year, const QList<EuRow>& link) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  auto failed = [&db] { return Outcome::FailureOr(db.LastError(), QString::fromUtf8(kEuSaveFailed)); };
  // Clearing the year first is what makes saving repeatable: the insert below adds to an existing
  // row, so a second save would otherwise double the amounts.
  if (!db.Execute(QStringLiteral("DELETE FROM SALDIUE WHERE ANNO = ?"), {year})) return failed();
  for (const EuRow& r : link) {
    const QString code = r.CAMPOPCODE.trimmed();
    if (code.isEmpty()) continue;
    const int sign = code == QLatin1String("A.IX.A.P") ? -1 : 1;
    // Rows sharing a code add up: 100 and 50 under one CAMPOPCODE are stored as 150. The conflict
    // clause needs a unique key on ANNO and CAMPOPCODE.
    if (!db.Execute(QStringLiteral("INSERT INTO SALDIUE (ANNO, CAMPOPCODE, SALDOINI, SALDOFISC) VALUES (?, ?, ?, ?) "
                                   "ON CONFLICT (ANNO, CAMPOPCODE) DO UPDATE SET SALDOINI = SALDOINI + excluded.SALDOINI, "
                                   "SALDOFISC = SALDOFISC + excluded.SALDOFISC"),
                    {year, code, (r.SALDOINI * sign).ToDouble(), (r.SALDOFISC * sign).ToDouble()}))
      return failed();
  }
  // Reached only when every statement has succeeded.
  return tx.Commit();
}

}  // namespace crv
