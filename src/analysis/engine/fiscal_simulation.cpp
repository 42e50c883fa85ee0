/*
 * Builds the grid that leads from the civil result to the fiscal result and the IRAP bases. A
 * first pass over the items, sorted by ORDCEE, writes the civil rows and gathers the sums behind
 * the interest, representation and professional limits. Those limits become computed rows of the
 * increases and decreases, which VariationSection lays out and totals. A second pass spreads the
 * items over the IRAP lines, which are copied into the grid last. LoadIrapLines has to fill the
 * lines beforehand; without them the bases are summed but get no rows.
 */
#include "analysis/engine/fiscal_simulation.h"

#include "analysis/engine/reference_tables.h"

#include <algorithm>

#include "common/rounding.h"
#include "data/ado_connection.h"

namespace crv {
namespace {

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }
Currency Units(qint64 n) { return Currency::FromUnits(n); }

// These classes stay out of the civil rows and sums, but the IRAP pass still takes their items.
bool OutsideCivilResult(const QString& ordcee) {
  return ordcee == "Y" || ordcee == "Z" || ordcee == "PY" || ordcee == "PZ";
}

QString LetterTitle(const QString& letter) {
  if (letter == "A") return QStringLiteral("Valore della produzione");
  if (letter == "B") return QStringLiteral("Costi della produzione");
  if (letter == "C") return QStringLiteral("Proventi e oneri finanziari");
  if (letter == "D") return QString::fromUtf8("Rettifiche valore attività finanziarie");
  if (letter == "E") return QStringLiteral("Proventi e oneri straordinari");
  if (letter == "P") return QStringLiteral("Professionisti");
  return QString();
}

SimulationRow Separator(const QString& title = QString()) {
  SimulationRow r;
  r.separator = true;
  r.TITCEE = title;
  r.item.TIPORIGA = QStringLiteral("T");
  return r;
}

// The display columns are copies, so a row can blank its class to show it once while r.item keeps
// the class code.
SimulationRow CopyOf(const FiscalItem& item) {
  SimulationRow r;
  r.item = item;
  r.COD = item.COD;
  r.DES = item.DES;
  r.SALDO = item.SALDO;
  r.ORDCEE = item.ORDCEE;
  r.DESCEE = item.DESCEE;
  return r;
}

// A section of increases or decreases: the flagged items by EU class, then
// the computed rows, each class totalled on its first row.
class VariationSection {
 public:
  // AddItems has to be called first, then AddComputed, then Finish: AddItems creates the row that
  // first_ points to, and the others use it unchecked. Rows are remembered by index because
  // appending can move them in memory.
  VariationSection(QList<SimulationRow>& rows, const QString& mark, const QString& title)
      : rows_(rows), mark_(mark), title_(title) {}

  // The items flagged for the section; TIPO "C" adds, "R" subtracts.
  void AddItems(const QList<FiscalItem>& items, bool increases) {
    for (const FiscalItem& item : items) {
      const bool flagged = increases ? item.RIPRAUM == "X" : item.RIPRDIM == "X";
      if (!flagged || item.SALDO.IsZero() || item.ORDCEE == "Y" || item.ORDCEE == "Z") continue;
      if (first_ < 0) rows_.append(Separator());
      SimulationRow r = CopyOf(item);
      // Only the row's copy loses the flags; the IRAP pass reads them from the items themselves.
      r.item.OKIRAP.clear();
      r.item.OKIRAP_SOC.clear();
      r.TITCEE = QStringLiteral("..");
      if (first_ < 0) {
        r.CODCEE = mark_;
        r.TITCEE = title_;
        // The size before the append is the index this row is about to get.
        first_ = int(rows_.size());
      }
      // The sign is the effect on the fiscal result, in both sections alike: a flagged cost of
      // 1,000 adds 1,000, a flagged revenue of 500 takes off 500. Another TIPO shows its row but
      // counts 0.
      const Currency amount = item.TIPO == "C" ? item.SALDO : item.TIPO == "R" ? -item.SALDO : Currency();
      // OpenClass resets the class total and notes the index of the coming row, so it has to run
      // before the amount is added and the row appended. Further rows of the class leave its
      // columns blank.
      if (!OpenClass(item.ORDCEE, item.DESCEE, true, &r)) {
        r.ORDCEE.clear();
        r.DESCEE.clear();
      }
      classTotal_ += amount;
      total_ += amount;
      rows_.append(r);
    }
    // Closing also clears class_, so the first computed row opens a class even if the last item
    // had the same code.
    CloseClass(true);
    // A section without items still gets a row for its mark, title and total. Its empty COD tells
    // AddComputed to fill it instead of appending.
    if (first_ < 0) {
      rows_.append(Separator());
      SimulationRow empty;
      empty.CODCEE = mark_;
      empty.TITCEE = title_;
      first_ = int(rows_.size());
      rows_.append(empty);
    }
  }

  // A computed row of the class: it takes the section's first row while
  // that is still empty; contribution moves the totals.
  void AddComputed(const QString& code, const QString& description, Currency amount, const QString& classCode,
                   const QString& classDescription, Currency contribution) {
    SimulationRow r;
    int index = first_;
    if (!rows_[first_].COD.isEmpty()) {
      r.TITCEE = QStringLiteral("..");
      index = int(rows_.size());
      rows_.append(r);
    }
    SimulationRow& row = rows_[index];
    row.COD = code;
    row.DES = description;
    row.SALDO = amount;
    // Only the class before is compared, so rows of one class have to be added one after the
    // other. The code must not be empty, or it would match the closed state and open nothing.
    if (classCode != class_) {
      CloseClass(false);
      class_ = classCode;
      classFirst_ = index;
      classTotal_ = Currency();
      row.ORDCEE = classCode;
      row.DESCEE = classDescription;
    }
    // The contribution is separate from the amount shown, because a decrease can show a positive
    // quota and still lower the total.
    classTotal_ += contribution;
    total_ += contribution;
  }

  // The section's total on its first row, when not 0.
  Currency Finish() {
    CloseClass(false);
    if (!total_.IsZero()) rows_[first_].TOTCEE = total_;
    return total_;
  }

 private:
  // True when the row opens a class of items.
  bool OpenClass(const QString& code, const QString& description, bool always, SimulationRow* row) {
    if (classFirst_ >= 0 && code == class_) return false;
    CloseClass(always);
    class_ = code;
    classFirst_ = int(rows_.size());
    classTotal_ = Currency();
    row->ORDCEE = code;
    row->DESCEE = description;
    return true;
  }
  void CloseClass(bool always) {
    // Classes of items get their total even at 0; computed classes show it only when it differs
    // from 0.
    if (classFirst_ >= 0 && (always || !classTotal_.IsZero())) rows_[classFirst_].TOTALE = classTotal_;
    classFirst_ = -1;
    class_.clear();
  }

  QList<SimulationRow>& rows_;
  QString mark_, title_;
  int first_ = -1;
  int classFirst_ = -1;
  QString class_;
  Currency classTotal_, total_;
};

// Adds an amount to an IRAP line and to the total of the group it adds into.
void AddToIrapLine(QList<IrapLine>& lines, const QString& code, Currency amount, bool withSign) {
  // Only the first line with the code is changed, and a code without a line changes nothing. With
  // sign, a cost of 500 arrives as -500, and a line with SEGNO -1 grows by 500.
  for (IrapLine& line : lines) {
    if (line.COD.compare(code, Qt::CaseInsensitive) != 0) continue;
    const Currency added = withSign ? amount * line.SEGNO.ToDouble() : amount;
    line.SALDO += added;
    // The total of a group sits on its first line, which need not be the line that received the
    // amount.
    if (!line.INCGRUPPO.isEmpty())
      for (IrapLine& group : lines)
        if (group.GRUPPO == line.INCGRUPPO) {
          group.TOTALE += added;
          break;
        }
    return;
  }
}

void AppendIrapRows(QList<SimulationRow>& rows, const QList<IrapLine>& lines, const QString& mark,
                    const QString& title, Currency base) {
  // The base goes on the first line's row. With no lines nothing is appended, and the base is then
  // found only in the result.
  bool first = true;
  for (const IrapLine& line : lines) {
    SimulationRow r;
    r.TITCEE = QStringLiteral("..");
    if (first) {
      r.CODCEE = mark;
      r.TITCEE = title;
      r.INFOTIT = QStringLiteral("=");
      r.TOTCEE = base;
      first = false;
    }
    r.ORDCEE = line.GRUPPO;
    r.DESCEE = line.DESGRUPPO;
    r.TOTALE = line.TOTALE;
    r.COD = line.COD;
    r.DES = line.DES;
    r.SALDO = line.SALDO;
    rows.append(r);
  }
}

Currency Smaller(Currency a, Currency b) { return a < b ? a : b; }

}  // namespace

Outcome LoadIrapLines(TMAdoConnection& tables, int accountingKind, QList<IrapLine>* irap,
                      QList<IrapLine>* irapCompanies) {
  irap->clear();
  irapCompanies->clear();
  auto load = [&tables](const QString& model, const QString& section, QList<IrapLine>* lines) {
    QList<QVariantList> rows;
    // The lines of the 2010 return serve every year.
    if (!tables.Select(QStringLiteral("SELECT CODORD, GRUPPO, DESGRUPPO, COD, DES, INCGRUPPO, SEGNO FROM IRAP2010DIC "
                                      "WHERE MODELLO = ? AND SEZIONE = ? ORDER BY CODORD"),
                       {model, section}, &rows))
      return ReferenceTableFailure(QStringLiteral("IRAP2010DIC"));
    for (const QVariantList& r : rows)
      lines->append({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]), Text(r[5]), Amount(r[6]), {}, {}});
    return Outcome::Success();
  };
  // These kinds have a single set of lines. irapCompanies stays empty, so later posts to it find
  // no line and do nothing.
  if (accountingKind == 2 || accountingKind == 3) return load(QStringLiteral("740"), QStringLiteral("S3"), irap);
  if (Outcome r = load(QStringLiteral("740"), QStringLiteral("S1"), irap); !r) return r;
  return load(QStringLiteral("760"), QStringLiteral("S2"), irapCompanies);
}

// Each band's share worked out exactly and rounded once: a product rounded
// to four decimals first can be a cent off (1.3 % of 250,001.15 is
// 3,250.01495, so 3,250.01).
Currency RepresentationCeiling(Currency r, bool euro) {
  // The bands are 1.3 % up to 10 million, 0.5 % up to 50 million and 0.1 % beyond; 130,000 and
  // 200,000 are the full first and second bands. For 60 million: 10,000 + 130,000 + 200,000 =
  // 340,000.
  if (r <= Units(10000000)) return RoundedFraction(2, r, 13, 1000, euro);
  if (r <= Units(50000000)) return RoundedFraction(2, r - Units(10000000), 5, 1000, euro) + Units(130000);
  return RoundedFraction(2, r - Units(50000000), 1, 1000, euro) + Units(130000) + Units(200000);
}

void SimulateFiscalResult(QList<FiscalItem>& items, const QList<MultiYearItem>& multiYear,
                          const SimulationOptions& o, SimulationResult* result) {
  QList<SimulationRow>& rows = result->rows;
  rows.clear();
  const bool euro = o.accountsInEuro;
  // The loops below start a class when the code differs from the row before, so unsorted items
  // would open the same class several times. The sort is stable, which keeps the order within a
  // class, and it reorders the caller's own list.
  std::stable_sort(items.begin(), items.end(), [](const FiscalItem& a, const FiscalItem& b) {
    return a.ORDCEE.compare(b.ORDCEE, Qt::CaseInsensitive) < 0;
  });

  // 1. The civil result by EU group and class.
  Currency totciv, rol, interestIncome, interestExpense, revenueBase, revenues;
  // Indexed by TIPOSPESERAP from 1 to 20; element 0 is unused, and the range test in the loop
  // keeps other values out.
  Currency expense[21];
  Currency x102, x103, x281, x282, x282b, x283, x283b;
  QString letter, ordcee;
  int letterFirst = -1, classFirst = -1;
  Currency letterTotal, classTotal;
  for (const FiscalItem& item : items) {
    // Leaving out zero balances changes the rows shown but none of the sums.
    if (OutsideCivilResult(item.ORDCEE) || (o.nonZeroOnly && item.SALDO.IsZero())) continue;
    const QString itemLetter = item.ORDCEE.left(1).toUpper();
    // The separator has to go in before the index of the letter's first row is taken. Nothing else
    // may be appended until the row itself goes in at the end of the loop, or the totals would
    // land on the wrong row.
    if (letterFirst >= 0 && itemLetter != letter) rows.append(Separator());
    SimulationRow r = CopyOf(item);
    if (letterFirst < 0 || itemLetter != letter) {
      if (letterFirst >= 0) rows[letterFirst].TOTCEE = letterTotal;
      r.CODCEE = itemLetter;
      r.TITCEE = LetterTitle(itemLetter);
      letter = itemLetter;
      letterFirst = int(rows.size());
      letterTotal = Currency();
    } else {
      r.TITCEE = QStringLiteral("..");
    }
    if (classFirst < 0 || item.ORDCEE != ordcee) {
      if (classFirst >= 0) rows[classFirst].TOTALE = classTotal;
      ordcee = item.ORDCEE;
      classFirst = int(rows.size());
      classTotal = Currency();
    } else {
      r.ORDCEE.clear();
      r.DESCEE.clear();
    }
    // Whatever is not a revenue counts as a cost: revenues of 1,000 and costs of 400 leave 600.
    const Currency amount = item.TIPO == "R" ? item.SALDO : -item.SALDO;
    classTotal += amount;
    letterTotal += amount;
    totciv += amount;
    // The operating result is summed with its sign, while the interest and expense sums below take
    // the balances as they are.
    if (item.ROL == "A" || item.ROL == "B") rol += amount;
    if (item.TETTOSPESERAP == "X") revenueBase += item.SALDO;
    if (item.OKSPESERAP == "X" && item.TIPOSPESERAP >= 1 && item.TIPOSPESERAP <= 20)
      expense[item.TIPOSPESERAP] += item.SALDO;
    if (item.INTROL == "A") interestIncome += item.SALDO;
    if (item.INTROL == "P") interestExpense += item.SALDO;
    if (item.TIPO == "R") revenues += item.SALDO;
    const QString code = item.COD.toUpper();
    // These balances are kept one by one for the professionals' limits further down.
    Currency* own = code == "X102" ? &x102 : code == "X103" ? &x103 : code == "X281" ? &x281 : code == "X282" ? &x282
                    : code == "X282B" ? &x282b : code == "X283" ? &x283 : code == "X283B" ? &x283b : nullptr;
    if (own) *own += item.SALDO;
    rows.append(r);
  }
  // The loop writes a total only when the next class or letter begins, so the last ones are
  // written here. Both indexes are still -1 when no item was taken.
  if (classFirst >= 0) rows[classFirst].TOTALE = classTotal;
  if (letterFirst >= 0) rows[letterFirst].TOTCEE = letterTotal;
  rows.append(Separator());
  SimulationRow civil;
  civil.CODCEE = QStringLiteral("T");
  civil.TITCEE = QStringLiteral("Utile o perdita");
  civil.INFOTIT = QStringLiteral("=");
  civil.ORDCEE = QStringLiteral("<<");
  civil.TOTCEE = totciv;
  rows.append(civil);

  // 3. The interest limit on the gross operating result.
  InterestLimit& limit = result->limit;
  limit = InterestLimit();
  const bool limitApplies = o.year >= 2008 && o.interestLimit;
  const QString yearText = QString::number(o.year);
  if (limitApplies) {
    // Neither by hand nor from the package: nothing carried.
    limit.ROL_ECC = o.manualRolExcess ? o.manualRolEcc
                    : o.link         ? o.link->ReadRolEcc(o.packageCompany, yearText)
                                     : Currency();
    limit.INT_RIP = o.manualCarriedInterest ? o.manualIntRip
                    : o.link               ? o.link->ReadIntRip(o.packageCompany, yearText)
                                           : Currency();
    limit.ROL_TOT = rol;
    // A negative operating result gives no allowance instead of reducing the limit.
    limit.ROL_30 = rol < Currency() ? Currency() : RoundedFraction(2, rol, 3, 10, euro);
    limit.ROL_FRANC = o.year == 2008 ? Units(10000) : o.year == 2009 ? Units(5000) : Currency();
    limit.ROL_LIM = limit.ROL_30 + limit.ROL_FRANC + limit.ROL_ECC;
    const Currency net = interestExpense - interestIncome + limit.INT_RIP;
    if (net > Currency()) {
      // Example for 2009 with nothing carried: an operating result of 100,000 gives 30,000 + 5,000
      // = 35,000. Expense of 50,000 less income of 5,000 is 45,000 net, so 35,000 is deductible
      // and 10,000 is not.
      limit.INT_DED = Smaller(net, limit.ROL_LIM);
      limit.INT_IND = net - limit.INT_DED;
    } else {
      // Interest income covers the expense and the carried interest, so INT_IND stays 0 and no
      // increase follows.
      limit.INT_DED = interestExpense;
    }
    limit.INT_PAS = interestExpense;
    limit.INT_ATT = interestIncome;
  }

  // 4. Representation and food-and-lodging expenses.
  struct Computed {
    const char* code;
    const char* description;
    Currency amount;
  };
  QList<Computed> representation;
  Currency nonDeductible;  // E
  if (o.year >= 2008) {
    // Each share the exact product rounded once, as the ceiling.
    const Currency subject = RoundedFraction(0, expense[4], 3, 4, euro) + expense[2];
    // With a revenue base of 1,000,000 the ceiling is 13,000. Expenses of 8,000 in type 4 and
    // 9,000 in type 2 make 6,000 + 9,000 = 15,000 subject to it, so 2,000 is in excess; the
    // remaining quarter of type 4, another 2,000, is added on its own row.
    const Currency ceiling = RepresentationCeiling(revenueBase, euro);
    if (ceiling < subject) representation.append({"VA-002", "Spese rappr. quota eccedente limite massimo", subject - ceiling});
    if (expense[4] > Currency())
      representation.append(
          {"VA-003", "Quota ind: Spese vitto e alloggio spese rappr.", RoundedFraction(2, expense[4], 1, 4, euro)});
    if (expense[3] > Currency())
      representation.append(
          {"VA-004", "Quota ind: Spese vitto e alloggio no rappr.", RoundedFraction(2, expense[3], 1, 4, euro)});
    if (expense[6] > Currency())
      representation.append({"VA-005", "Spese rappresentanza interamente non deducibili", expense[6]});
    if (expense[7] > Currency()) representation.append({"VA-006", "Iva non detr. spese vitto e alloggio no rappr.", expense[7]});
    // The sum is kept as well as the rows, because the IRAP base takes it in one amount.
    for (const Computed& c : representation) nonDeductible += c.amount;
  }

  // 5. Professionals' limits, at four decimals.
  Currency professional;  // P
  if (o.accountingKind == 2 || o.accountingKind == 3) {
    // The limits are percentages of the revenues without X102 and X103.
    const Currency c = revenues - x102 - x103;
    Currency a, b, d;
    if (o.year < 2009) {
      a = Smaller(c * 2 / 100, x281);
      b = Smaller(c / 100, x282 + x282b);
      d = (x283 + x283b) / 2;
    } else {
      // From 2009 on, three quarters of the expense is the most that can be deducted, before the
      // limit on revenues. With 100,000 of revenues and X281 at 3,000, the choice is between 2,000
      // and 2,250, so 2,000 is deducted and 1,000 is not. X282B is not cut to three quarters.
      a = Smaller(c * 2 / 100, x281 * 0.75);
      b = Smaller(c / 100, x282 * 0.75 + x282b);
      // Three quarters of X283 plus X283B, halved: rounded once, at the
      // fourth decimal.
      d = (x283 * 3 + x283b * 4) / 8;
    }
    // What remains after the three deductible parts is the non-deductible expense.
    const Currency p = x281 + x282 + x282b + x283 + x283b - a - b - d;
    if (p > Currency()) professional = p;
  }

  // The package's carried quotas of the multi-year items.
  struct Carried {
    const MultiYearItem* item;
    FiscalPackageLink::CarriedQuotas quotas;
  };
  // Holds pointers into multiYear, which must stay unchanged while the list is in use. Without a
  // package link it stays empty.
  QList<Carried> carried;
  if (o.link)
    for (const MultiYearItem& m : multiYear) {
      FiscalPackageLink::CarriedQuotas q;
      if (o.link->ReadRicapluri(o.packageCompany, m.COD, yearText, &q)) carried.append({&m, q});
    }
  const QString others = QStringLiteral("Altre variazioni ...");
  const QString earlier = QStringLiteral("Riporti anni prec.ti ...");

  // 2. Increases.
  VariationSection increases(rows, QStringLiteral("+"), QStringLiteral("Variazioni in aumento"));
  // Sections append to the same grid, so this one has to be finished before the decreases begin.
  increases.AddItems(items, true);
  if (limit.INT_IND > Currency())
    increases.AddComputed(QStringLiteral("VA-001"), QStringLiteral("Interessi passivi indeducibili (su base ROL)"),
                          limit.INT_IND, QStringLiteral("VA"), others, limit.INT_IND);
  for (const Computed& c : representation)
    increases.AddComputed(QString::fromLatin1(c.code), QString::fromUtf8(c.description), c.amount, QStringLiteral("VA"),
                          others, c.amount);
  if (professional > Currency())
    increases.AddComputed(QStringLiteral("VA-007"), QStringLiteral("Spese rappresentanza, vitto e alloggio non deducibili "),
                          professional, QStringLiteral("VA"), others, professional);
  // The item's sign chooses the section: -1 adds the carried quota here, 1 takes it off among the
  // decreases.
  for (const Carried& c : carried)
    if (c.item->SEGNO == -Units(1) && !c.quotas.quota.IsZero())
      increases.AddComputed(c.item->COD, c.item->DES, c.quotas.quota, QStringLiteral("VP"), earlier, c.quotas.quota);
  result->VARAUM = increases.Finish();

  // 6. Decreases.
  VariationSection decreases(rows, QStringLiteral("-"), QStringLiteral("Variazioni in diminuzione"));
  decreases.AddItems(items, false);
  // The carried interest is taken off in full because the net above already includes it: the part
  // that doesn't fit the limit comes back as VA-001. With 4,000 more carried in, the increase
  // rises from 10,000 to 14,000 and this row takes off 4,000.
  if (limitApplies && limit.INT_RIP > Currency())
    decreases.AddComputed(QStringLiteral("VD-001"), QStringLiteral("Interessi passivi non deducibili dich. anno precedente"),
                          -limit.INT_RIP, QStringLiteral("VD"), others, -limit.INT_RIP);
  // The row shows the quota as positive, but it lowers the section's total.
  for (const Carried& c : carried)
    if (c.item->SEGNO == Units(1) && !c.quotas.quota.IsZero())
      decreases.AddComputed(c.item->COD, c.item->DES, c.quotas.quota, QStringLiteral("VP"), earlier, -c.quotas.quota);
  result->VARDIM = decreases.Finish();

  // 7. The fiscal result.
  result->TOTCIV = totciv;
  // VARDIM already carries its minus, so it is added: 10,000 + 1,000 - 500 gives 10,500.
  result->IMPRED = totciv + result->VARAUM + result->VARDIM;
  rows.append(Separator());
  SimulationRow fiscal;
  fiscal.CODCEE = QStringLiteral("=");
  fiscal.TITCEE = QStringLiteral("Risultato fiscale");
  fiscal.INFOTIT = QStringLiteral("=");
  fiscal.ORDCEE = QStringLiteral("<<");
  fiscal.TOTCEE = result->IMPRED;
  rows.append(fiscal);

  // 8. The IRAP bases.
  for (QList<IrapLine>* lines : {&result->irap, &result->irapCompanies})
    for (IrapLine& line : *lines) line.SALDO = line.TOTALE = Currency();
  // The lines were set back to 0 just above, so a second run on the same result doesn't pile up
  // amounts.
  Currency ira, irasrl;
  for (const FiscalItem& item : items) {
    // No class is left out here, and the sign follows the same rule as in the civil result.
    const Currency m = item.TIPO == "R" ? item.SALDO : -item.SALDO;
    if (item.OKIRAP == "X") ira += m;
    if (item.OKIRAP_SOC == "X") irasrl += m;
    if (!item.IRAS1.isEmpty()) AddToIrapLine(result->irap, item.IRAS1, m, true);
    if (!item.IRA760.isEmpty()) AddToIrapLine(result->irapCompanies, item.IRA760, m, true);
    QString second = item.IRARIP760;
    // A leading sign is cut off to get the line's code and has no effect on the amount; the sign
    // comes from the line's SEGNO.
    if (second.startsWith('+') || second.startsWith('-')) second = second.mid(1);
    if (!second.isEmpty()) AddToIrapLine(result->irapCompanies, second, m, true);
  }
  // 9. Quotas up to 2007 that the package carries.
  if (o.link && (o.accountingKind == 0 || o.accountingKind == 1))
    for (const Carried& c : carried) {
      const Currency q = c.quotas.quotaTo2007;
      if (c.item->OKIRAP != "X" || q.IsZero()) continue;
      const bool increase = c.item->SEGNO == -Units(1);
      // The bases take the quota with its direction, while the lines get it as a plain amount,
      // since VA-001 and VD-001 already tell increase from decrease.
      ira += increase ? q : -q;
      irasrl += increase ? q : -q;
      const QString line = increase ? QStringLiteral("VA-001") : QStringLiteral("VD-001");
      AddToIrapLine(result->irap, line, q, false);
      AddToIrapLine(result->irapCompanies, line, q, false);
    }
  // 10. The non-deductible expenses.
  if (nonDeductible > Currency()) {
    // This and the professionals' amount go into the first base alone; IRASRL is left as it is.
    ira += nonDeductible;
    AddToIrapLine(result->irap, QStringLiteral("Q6"), -nonDeductible, false);
  }
  if (professional > Currency()) {
    ira += professional;
    AddToIrapLine(result->irap, QStringLiteral("ID-001"), professional, true);
  }
  result->IRA = ira;
  result->IRASRL = irasrl;
  // 11. The IRAP rows of the grid.
  rows.append(Separator(QStringLiteral("..")));
  // The rows copy the lines' balances and totals, so each post to the lines has to be done by now.
  AppendIrapRows(rows, result->irap, QStringLiteral("1"), QStringLiteral("Base imponibile Irap (1)"), ira);
  rows.append(Separator(QStringLiteral("..")));
  AppendIrapRows(rows, result->irapCompanies, QStringLiteral("2"), QStringLiteral("Base imponibile Irap (2) srl"),
                 irasrl);
}

}  // namespace crv
