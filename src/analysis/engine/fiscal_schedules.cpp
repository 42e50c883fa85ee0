/*
 * Fills the fiscal schedules of one company and year from two sources: the sub-account balances
 * coded with a schedule item, and the assets of the register. LoadScheduleItems lays down the item
 * rows first, because the builders add only to items they find and pass over a code without one. A
 * builder sums into the head row of an item and hangs one contribution per account or asset on it.
 * The multi-year builder also posts its results into the reclassified lists and fiscal items
 * handed in by the caller. Schedule::Rows flattens the items into one list.
 */
#include "analysis/engine/fiscal_schedules.h"

#include "analysis/engine/fiscal_shares.h"
#include "analysis/engine/reference_tables.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "assets/engine/asset_valuation.h"

namespace crv {
namespace {

// Null and blank values both come out as an empty string, so isEmpty is the one test needed
// afterwards.
QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }
// A null column counts as 0, since a null variant converts to 0.0.
Currency Amount(const QVariant& v) { return Currency::FromDouble(v.toDouble()); }
const Currency kOne = Currency::FromUnits(1);

// An asset of the register as the schedules read it.
struct Asset {
  QString COD, DES, CODCAT;
  // TITUTI tells how the asset is held: 0 owned, 1 leasing, 2 loan for use, 3 rental. OKCOM is the
  // number of the COM- item the asset goes to, OKPARA the row of the table of BENI codes, and
  // AMMANNO is a flag that is set at -1.
  int TITUTI = 0, AMMANNO = 0, OKCOM = 0, OKPARA = 0, PERCSPESE = 0;
  Currency value, PERCDED, TETTOMAX;
  QDate DATACQ, DATINI, DATVEN, DATEND, LDATINI, LDATEND;

  // The prefix sets an asset apart from an account code in CONTO: asset 12 is LEA-12 when leased,
  // and ANN-12 when owned with AMMANNO -1. A TITUTI outside 1 to 3 gets one of the last two
  // prefixes.
  QString Key() const {
    switch (TITUTI) {
      case 1: return "LEA-" + COD;
      case 2: return "COM-" + COD;
      case 3: return "NOL-" + COD;
      default: return (AMMANNO == -1 ? "ANN-" : "PRO-") + COD;
    }
  }
  // The value that counts for an owned asset: within its deductible
  // ceiling, then its deductible percentage.
  Currency DeductibleValue(bool euro) const {
    Currency v = value;
    // Assets that are not owned count in full, whatever ceiling or percentage they carry.
    if (TITUTI != 0) return v;
    // The ceiling has to come before the percentage, and a ceiling of 0 means none. A value of
    // 30,000 with ceiling 18,000 and 40 % becomes 18,000, then 7,200; the other way round it would
    // be 12,000 and stay under the ceiling.
    if (TETTOMAX > Currency() && TETTOMAX < v) v = TETTOMAX;
    // PERCDED 0 means no percentage is set, so the value stays whole instead of dropping to 0.
    if (!PERCDED.IsZero()) v = DeductibleValueShare(v, PERCDED, euro);
    return v;
  }
};

// The order of the arguments is their priority: the first valid date wins, not the earliest. An
// invalid result means no date at all, which DaysAdjustment takes as open on that side.
QDate FirstOf(std::initializer_list<QDate> dates) {
  for (const QDate& d : dates)
    if (d.isValid()) return d;
  return QDate();
}

// The assets with their value at the year (the valuation when it holds the
// asset, else VALBENE), in code order.
Outcome ReadAssets(CompanyContext& company, const QString& year, QList<Asset>* assets) {
  assets->clear();
  QList<QVariantList> rows;
  if (!company.Connection().Select(
          QStringLiteral("SELECT COD, DES, CODCAT, TITUTI, AMMANNO, OKCOM, OKPARA, PERCSPESE, VALBENE, PERCDED, "
                         "TETTOMAX, DATACQ, DATINI, DATVEN, DATEND, LDATINI, LDATEND FROM CESPITINEW ORDER BY COD"),
          {}, &rows))
    return Outcome::FailureOr(company.Connection().LastError(), QStringLiteral("Errore di lettura dei cespiti"));
  TAssetValuation valuation;
  valuation.Open(company, year);
  for (const QVariantList& r : rows) {
    Asset a;
    a.COD = Text(r[0]);
    a.DES = Text(r[1]);
    a.CODCAT = Text(r[2]);
    a.TITUTI = r[3].toInt();
    a.AMMANNO = r[4].toInt();
    a.OKCOM = r[5].toInt();
    a.OKPARA = r[6].toInt();
    // Null is kept apart from 0, because 0 is an expense class of its own; the multi-year schedule
    // leaves out assets with a negative class.
    a.PERCSPESE = r[7].isNull() ? -1 : r[7].toInt();
    a.value = valuation.Locate(a.COD) ? valuation.AssetValuationValue(QStringLiteral("VALBENE")) : Amount(r[8]);
    a.PERCDED = Amount(r[9]);
    a.TETTOMAX = Amount(r[10]);
    // The pointers follow columns 11 to 16 of the SELECT. A change of order in one place has to be
    // made in the other, or the dates land in the wrong fields without any error.
    QDate* dates[] = {&a.DATACQ, &a.DATINI, &a.DATVEN, &a.DATEND, &a.LDATINI, &a.LDATEND};
    for (int i = 0; i < 6; ++i) *dates[i] = DateFromSql(r[11 + i]);
    assets->append(a);
  }
  valuation.Close();
  return Outcome::Success();
}

// The description of a sub-account for a contribution.
ScheduleRow& Contribute(ScheduleItem& item, const QString& key, const QString& description) {
  // This row is either the head row or a new one at the end. Appending can move the rows in
  // memory, so a reference to the head taken earlier must not be used after this call; the
  // builders finish with the head before they contribute.
  ScheduleRow& row = item.NewContribution();
  row.CONTO = key;
  row.DESCONTO = description;
  // Account 1234 under item COM-05 gets COM-05:1234, so the same account keeps distinct keys under
  // different items.
  row.IDKEY = item.Head().COD + ":" + key;
  return row;
}

// Reads an account's lines from the first day of the company's year up to, but not including, the
// first day of the next. Columns 0 to 2 are date, debit and credit; with document dates, columns 3
// to 5 add OKIVA and the id and date of the VAT document.
Outcome JournalRows(CompanyContext& company, int year, const QString& key, bool withDocumentDates,
                    QList<QVariantList>* rows) {
  // IFNULL is needed because a null OKINI compared with -1 gives null, and the line would be
  // dropped along with the opening ones.
  const QString sql =
      withDocumentDates
          ? QStringLiteral("SELECT MOVCON.DATREG, MOVCON.DARE, MOVCON.AVERE, GIOCON.OKIVA, MOVIVA.IDDOC, MOVIVA.DATDOC "
                           "FROM MOVCON LEFT JOIN GIOCON ON GIOCON.IDDOC = MOVCON.IDDOC "
                           "LEFT JOIN MOVIVA ON MOVIVA.IDDOC = MOVCON.IDDOC "
                           "WHERE MOVCON.KEYCONTO = ? AND IFNULL(MOVCON.OKINI, 0) <> -1 AND MOVCON.DATREG >= ? "
                           "AND MOVCON.DATREG < ? ORDER BY MOVCON.DATREG")
          : QStringLiteral("SELECT MOVCON.DATREG, MOVCON.DARE, MOVCON.AVERE FROM MOVCON WHERE MOVCON.KEYCONTO = ? "
                           "AND IFNULL(MOVCON.OKINI, 0) <> -1 AND MOVCON.DATREG >= ? AND MOVCON.DATREG < ?");
  if (!company.Connection().Select(sql, {key, SqlDate(YearBounds(company, year).first), SqlDate(YearBounds(company, year + 1).first)}, rows))
    return Outcome::FailureOr(company.Connection().LastError(),
                              QStringLiteral("Errore di lettura dei movimenti del conto ") + key);
  return Outcome::Success();
}

}  // namespace

ScheduleRow& ScheduleItem::NewContribution() {
  // The flag decides, not the number of rows, since the head row is there from the start. The item
  // must already hold its head: first() on an empty list is invalid.
  if (!hasContribution) {
    hasContribution = true;
    return rows.first();
  }
  rows.append(ScheduleRow());
  return rows.last();
}

// Case and the outer spaces of the argument don't matter. The pointer goes into items and holds
// only until that list changes; null means there is no such item.
ScheduleItem* Schedule::Find(const QString& code) {
  for (ScheduleItem& i : items)
    if (i.Head().COD.compare(code.trimmed(), Qt::CaseInsensitive) == 0) return &i;
  return nullptr;
}

QList<ScheduleRow> Schedule::Rows() const {
  QList<ScheduleRow> rows;
  for (const ScheduleItem& i : items) {
    // Testing the rows gathered so far puts the separator in front of each item but the first:
    // three items of one row each give five rows.
    if (!rows.isEmpty()) {
      ScheduleRow separator;
      separator.separator = true;
      rows.append(separator);
    }
    rows.append(i.rows);
  }
  return rows;
}

Outcome LoadScheduleItems(TMAdoConnection& tables, const QString& table, Schedule* schedule) {
  schedule->items.clear();
  // RICAPARSET is read without a SEGNO column, so its items get sign 1.
  const bool signed_ = table != "RICAPARSET";
  QList<QVariantList> rows;
  if (!tables.Select("SELECT COD, DES" + QString(signed_ ? ", SEGNO" : "") + " FROM " + table + " ORDER BY ORD, COD",
                     {}, &rows))
    return ReferenceTableFailure(table);
  for (const QVariantList& r : rows) {
    ScheduleItem item;
    ScheduleRow head;
    head.COD = Text(r[0]);
    head.DES = Text(r[1]);
    head.SEGNO = signed_ ? Amount(r[2]) : kOne;
    // Head() and NewContribution() both rely on this first row being present.
    item.rows.append(head);
    schedule->items.append(item);
  }
  return Outcome::Success();
}

Outcome LoadMultiYearItems(TMAdoConnection& tables, QList<MultiYearItem>* items) {
  items->clear();
  QList<QVariantList> rows;
  if (!tables.Select(QStringLiteral("SELECT COD, DES, CODFISC, RICAFISCIND, RICAQUOTAIND, OKIRAP, SEGNO, PERCIND, "
                                    "PERCQUOTAIND, ORD FROM RICAPLURI ORDER BY ORD, COD"),
                     {}, &rows))
    return ReferenceTableFailure(QStringLiteral("RICAPLURI"));
  // The braces fill MultiYearItem by position, so the SELECT, this list and the order of the
  // struct's fields have to change together.
  for (const QVariantList& r : rows)
    items->append({Text(r[0]), Text(r[1]), Text(r[2]), Text(r[3]), Text(r[4]), Text(r[5]), Amount(r[6]), Amount(r[7]),
                   Amount(r[8]), r[9].toInt()});
  return Outcome::Success();
}

// A value of 3,650 held from 1 July to the end of the year: the dates are 183 days apart, 364 -
// 183 leaves 181 days not held, and the adjustment is -1,810. The remaining 1,840 are 184 days,
// both end days counted.
bool DaysAdjustment(int year, QDate start, QDate end, Currency value, bool euro, Currency* adjustment) {
  *adjustment = Currency();
  const QDate jan1(year, 1, 1), dec31(year, 12, 31);
  // A missing date means held since before the year, or still held after it, so it is brought to
  // the edge of the year just like a date outside it.
  if (!start.isValid() || start < jan1) start = jan1;
  if (!end.isValid() || end > dec31) end = dec31;
  // Leap years need this exit: 1 January and 31 December are then 365 days apart, and 364 - 365
  // would raise the value by one day's share.
  if (start == jan1 && end == dec31) return true;
  const qint64 days = start.daysTo(end);
  // Each clamp moves one side only, so an asset that ended before the year or started after it
  // comes out negative here, as does an end before its start.
  if (days < 0) return false;
  // 365 and 364 in every year, leap years too.
  *adjustment = -DaysShare(value, 364 - days, euro);
  return true;
}

Outcome DaysWeightedAdjustment(CompanyContext& company, int year, const QString& key, Currency* adjustment) {
  *adjustment = Currency();
  if (year < 1980) return Outcome::Success();
  QList<QVariantList> rows;
  if (Outcome read = JournalRows(company, year, key, true, &rows); !read) return read;
  const bool euro = company.Decimals().accountsInEuro;
  const QDate jan1(year, 1, 1);
  Currency a;
  for (const QVariantList& r : rows) {
    QDate date = DateFromSql(r[0]);
    // The document id is null when the left join found no VAT document, and OKIVA then says
    // nothing about a date. Without a valid document date the registration date stays.
    const bool vatEntry = r[3].toInt() == -1 && !r[4].isNull();
    if (vatEntry && DateFromSql(r[5]).isValid()) date = DateFromSql(r[5]);
    const qint64 days = jan1.daysTo(date);
    const Currency debit = Amount(r[1]), credit = Amount(r[2]);
    // A debit of 3,650 dated 100 days after 1 January takes off 1,000; a credit of the same amount
    // and day gives back 1,010, because its own day counts too. Each line is rounded before it is
    // summed.
    if (debit > Currency()) a -= DaysShare(debit, days, euro);
    if (credit > Currency()) a += DaysShare(credit, days + 1, euro);
  }
  *adjustment = a;
  return Outcome::Success();
}

Outcome MovementTotals(CompanyContext& company, int year, const QString& key, Currency segno,
                       MovementTotalsResult* totals) {
  *totals = MovementTotalsResult();
  if (year < 1980) return Outcome::Success();
  QList<QVariantList> rows;
  if (Outcome read = JournalRows(company, year, key, false, &rows); !read) return read;
  Currency debits, credits;
  for (const QVariantList& r : rows) {
    debits += Amount(r[1]);
    credits += Amount(r[2]);
  }
  const bool debitIncreases = segno == kOne;
  // The sides are swapped, not negated: with SEGNO -1, debits of 200 and credits of 500 give
  // increases of 500 and decreases of 200.
  totals->increases = debitIncreases ? debits : credits;
  totals->decreases = debitIncreases ? credits : debits;
  return Outcome::Success();
}

// Item codes are compared as upper-case text with COM-20. Below it, account balances of 0 or more
// are weighed by days; from it on they are taken as they stand, and a negative item total counts
// as 0 in the fiscal balance.
Outcome BuildDormantCompanySchedule(CompanyContext& company, const ScheduleInputs& in, Schedule* schedule) {
  const int year = in.source.year.toInt();
  const bool euro = company.Decimals().accountsInEuro;
  const QString threshold = QStringLiteral("COM-20");
  QList<SubAccountBalance> subAccounts;
  if (Outcome read = ReadCodedSubAccounts(company.Connection(), in.source, QStringLiteral("RICACOMODO"), &subAccounts,
                                          in.assetsOnly ? threshold : QString());
      !read)
    return read;
  for (const SubAccountBalance& s : subAccounts) {
    ScheduleItem* item = schedule->Find(s.RICACOMODO);
    if (!item) continue;
    const Currency b = s.balance * item->Head().SEGNO.ToDouble();
    Currency w;
    // A balance that is negative after the item's sign gets no days adjustment, so its journal is
    // not read.
    if (b >= Currency() && s.RICACOMODO.toUpper() < threshold)
      if (Outcome r = DaysWeightedAdjustment(company, year, s.COD, &w); !r) return r;
    ScheduleRow& head = item->Head();
    head.SALDO += b;
    head.RETTIFICHE += w;
    head.SALDOFISC += b + w;
    ScheduleRow& row = Contribute(*item, s.COD, AccountDescription(company.Connection(), s.COD));
    row.CSALDO = b;
    row.CRETTIFICHE = w;
  }
  // Only SALDOFISC is floored; SALDO keeps its negative total. This runs before the assets are
  // posted, so an asset added to such an item counts on top of the 0.
  for (ScheduleItem& item : schedule->items)
    if (item.Head().COD.toUpper() >= threshold && item.Head().SALDO < Currency()) item.Head().SALDOFISC = Currency();

  QList<Asset> assets;
  if (Outcome read = ReadAssets(company, in.source.year, &assets); !read) return read;
  for (const Asset& a : assets) {
    // Leased assets with an OKCOM and owned ones with AMMANNO -1 come from the register in both
    // modes; assetsOnly adds the owned ones with an OKCOM.
    const bool taken = in.assetsOnly ? (a.TITUTI <= 1 && a.OKCOM > 0) || (a.TITUTI == 0 && a.AMMANNO == -1)
                                     : (a.TITUTI == 1 && a.OKCOM > 0) || (a.TITUTI == 0 && a.AMMANNO == -1);
    if (!taken) continue;
    // The number is padded to two digits, so OKCOM 3 looks for COM-03.
    ScheduleItem* item = schedule->Find(QStringLiteral("COM-%1").arg(a.OKCOM, 2, 10, QLatin1Char('0')));
    Currency w;
    // The acquisition date comes first here, while the other two asset schedules prefer DATINI.
    // The value is the full one, without deductible ceiling or percentage.
    if (!DaysAdjustment(year, FirstOf({a.DATACQ, a.DATINI, a.LDATINI}), FirstOf({a.DATVEN, a.DATEND}), a.value, euro,
                        &w))
      continue;
    if (!item) continue;
    ScheduleRow& head = item->Head();
    head.SALDO += a.value;
    head.RETTIFICHE += w;
    head.SALDOFISC += a.value + w;
    ScheduleRow& row = Contribute(*item, a.Key(), a.DES);
    row.CSALDO = a.value;
    row.CRETTIFICHE = w;
  }
  return Outcome::Success();
}

// The item's sign works on all the figures: with SEGNO -1 a balance of -5,000 shows as 5,000 and
// the credits of the year count as increases.
Outcome BuildCapitalSchedule(CompanyContext& company, const ScheduleInputs& in, Schedule* schedule) {
  const int year = in.source.year.toInt();
  QList<SubAccountBalance> subAccounts;
  if (Outcome read = ReadCodedSubAccounts(company.Connection(), in.source, QStringLiteral("RICACAPITALE"), &subAccounts);
      !read)
    return read;
  for (const SubAccountBalance& s : subAccounts) {
    ScheduleItem* item = schedule->Find(s.RICACAPITALE);
    if (!item) continue;
    const Currency segno = item->Head().SEGNO;
    const Currency b = s.balance * segno.ToDouble();
    // The previous balances are looked up by upper-case code. An account missing there, or no
    // table at all, gives 0.
    const Currency p = (in.previous ? in.previous->value(s.COD.toUpper()) : Currency()) * segno.ToDouble();
    MovementTotalsResult moves;
    // A failed read ends the build with the earlier accounts already posted, so the schedule is
    // incomplete after an error.
    if (Outcome r = MovementTotals(company, year, s.COD, segno, &moves); !r) return r;
    ScheduleRow& head = item->Head();
    head.SALDO += b;
    head.DARE += moves.increases;
    head.AVERE += moves.decreases;
    head.SALDOPREC += p;
    ScheduleRow& row = Contribute(*item, s.COD, AccountDescription(company.Connection(), s.COD));
    row.CSALDOPREC = p;
    row.CDARE = moves.increases;
    row.CAVERE = moves.decreases;
    row.CSALDO = b;
  }
  return Outcome::Success();
}

// Each asset adds three figures to its item: the value that counts (SALDO), the same value weighed
// by the days held (SALDOPAR), and what is left of it at 31 December (SALDOSET).
Outcome BuildInstrumentalAssetsSchedule(CompanyContext& company, const ScheduleInputs& in, Schedule* schedule) {
  const int year = in.source.year.toInt();
  const bool euro = company.Decimals().accountsInEuro;
  const QDate dec31(year, 12, 31);
  // Item by OKPARA (rows) and TITUTI (columns: owned, leasing, loan for use, rental).
  const char* const codes[3][4] = {{"BENI", "BENI.2", "BENI", "BENI.1"},
                                   {"BENI.3", "BENI.2", "BENI.3", "BENI.1"},
                                   {"BENI.4", "BENI.2", "BENI.4", "BENI.1"}};
  QList<Asset> assets;
  if (Outcome read = ReadAssets(company, in.source.year, &assets); !read) return read;
  for (const Asset& a : assets) {
    if (a.OKPARA == 3 || a.TITUTI == 4) continue;
    // The ranges protect the lookup in the 3 by 4 table below; category 99 has no item.
    if (a.OKPARA < 0 || a.OKPARA > 2 || a.TITUTI < 0 || a.TITUTI > 3 || a.CODCAT == "99") continue;
    // Category 98 goes to BENI.0 however the asset is held and whatever its OKPARA.
    const QString code = a.CODCAT == "98" ? QStringLiteral("BENI.0") : QString::fromLatin1(codes[a.OKPARA][a.TITUTI]);
    const Currency full = a.value;
    const Currency v = a.DeductibleValue(euro);
    const QDate end = FirstOf({a.DATEND, a.DATVEN});
    // LDATEND decides alone when present, otherwise the end date does, and with neither the value
    // stays. The date must be later than 31 December: an asset ending on that very day counts 0
    // here, though the days rule gives it the whole year.
    Currency atYearEnd = v;
    if (a.LDATEND.isValid())
      atYearEnd = a.LDATEND > dec31 ? v : Currency();
    else if (end.isValid())
      atYearEnd = end > dec31 ? v : Currency();
    Currency w;
    if (!DaysAdjustment(year, FirstOf({a.DATINI, a.DATACQ, a.LDATINI}), end, v, euro, &w)) continue;
    ScheduleItem* item = schedule->Find(code);
    if (!item) continue;
    ScheduleRow& head = item->Head();
    head.SALDO += v;
    head.RETTIFICHE += w;
    head.SALDOPAR += v + w;
    head.SALDOSET += atYearEnd;
    ScheduleRow& row = Contribute(*item, a.Key(), a.DES);
    row.DATACQ = FirstOf({a.DATINI, a.DATACQ});
    row.DATVEN = end;
    row.LDATEND = a.LDATEND;
    // The detail shows the value before ceiling and percentage, so it need not add up to SALDO: an
    // asset of 30,000 that counts for 7,200 shows 30,000 here.
    row.CSALDO = full;
    row.CRETTIFICHE = w;
    row.CSALDOPAR = v + w;
    row.CSALDOSET = atYearEnd;
    row.PERCDED = a.PERCDED;
    row.TETTOMAX = a.TETTOMAX;
  }
  return Outcome::Success();
}

namespace {

// The pointer goes into the caller's list. Null makes the percentages 0 and leaves the item
// without codes to post to.
const MultiYearItem* Reference(const QList<MultiYearItem>& reference, const QString& code) {
  for (const MultiYearItem& m : reference)
    if (m.COD.compare(code.trimmed(), Qt::CaseInsensitive) == 0) return &m;
  return nullptr;
}

// A row of a multi-year item at the end of its item's rows in a list.
void PostIntoList(ReclassifiedGroup& group, const ScheduleRow& item, Currency amount) {
  // A group keeps its total on its first row, so it must have at least one row.
  group.rows.first().TOTALE += amount;
  ReclassifiedRow row;
  row.COD = item.COD;
  row.DES = item.DES;
  row.SALDO = amount;
  group.rows.append(row);
}

}  // namespace

// Works in steps that build on each other: account balances with their non-deductible part, yearly
// quotas of the spread items, maintenance ceilings from the assets, then the split of each balance
// that is posted into the lists.
Outcome BuildMultiYearSchedule(CompanyContext& company, const ScheduleInputs& in,
                               const QList<MultiYearItem>& reference, FiscalItemIndex& items,
                               ReclassifiedList* primary, ReclassifiedList* secondary, Schedule* schedule) {
  const int year = in.source.year.toInt();
  const bool euro = company.Decimals().accountsInEuro;
  QList<SubAccountBalance> subAccounts;
  if (Outcome read = ReadCodedSubAccounts(company.Connection(), in.source, QStringLiteral("RICAPLURI"), &subAccounts);
      !read)
    return read;
  for (const SubAccountBalance& s : subAccounts) {
    ScheduleItem* item = schedule->Find(s.RICAPLURI);
    if (!item) continue;
    const MultiYearItem* ref = Reference(reference, s.RICAPLURI);
    const Currency pq = ref ? ref->PERCQUOTAIND : Currency();
    const Currency b = s.balance * item->Head().SEGNO.ToDouble();
    // The share is rounded per account and then summed, so QUOTAIND can differ by cents from the
    // share of the item's total.
    const Currency x = MultiYearNonDeductible(b, pq, euro);
    item->Head().SALDO += b;
    item->Head().QUOTAIND += x;
    ScheduleRow& row = Contribute(*item, s.COD, AccountDescription(company.Connection(), s.COD));
    row.CSALDO = b;
  }
  // The yearly quota of the items spread over years.
  for (ScheduleItem& item : schedule->items) {
    ScheduleRow& head = item.Head();
    const MultiYearItem* ref = Reference(reference, head.COD);
    // Items from PLU-40 on take their QUOTAANNO from the asset ceilings added further down.
    if (!ref || head.COD.toUpper() >= QLatin1String("PLU-40")) continue;
    const Currency base = head.SALDO - head.QUOTAIND;
    // With SALDO 12,000, no QUOTAIND and PERCIND 80, the quota is 2,400 and the residue 9,600.
    head.QUOTAANNO = MultiYearYearlyQuota(base, ref->PERCIND, euro);
    head.RESIDUO = base - head.QUOTAANNO;
  }
  // The maintenance ceilings of the owned assets.
  QList<Asset> assets;
  if (Outcome read = ReadAssets(company, in.source.year, &assets); !read) return read;
  for (const Asset& a : assets) {
    if (a.TITUTI != 0 || a.PERCSPESE < 0 || a.PERCSPESE > 3) continue;  // no line for the other classes
    QString code;
    int percentage = 0;
    switch (a.PERCSPESE) {
      case 0: {
        // Within class 0 the deductible percentage picks the item: exactly 40, 80 or 90 has its
        // own, and the rest goes to PLU-40.
        const Currency d = a.PERCDED;
        code = d == Currency::FromUnits(40)   ? QStringLiteral("PLU-50")
               : d == Currency::FromUnits(80) ? QStringLiteral("PLU-60")
               : d == Currency::FromUnits(90) ? QStringLiteral("PLU-70")
                                              : QStringLiteral("PLU-40");
        percentage = 5;
        break;
      }
      case 1: code = QStringLiteral("PLU-71"), percentage = 11; break;
      case 2: code = QStringLiteral("PLU-72"), percentage = 15; break;
      default: code = QStringLiteral("PLU-73"), percentage = 25; break;
    }
    const Currency v = a.DeductibleValue(euro);
    Currency w;
    if (!DaysAdjustment(year, FirstOf({a.DATINI, a.DATACQ}), FirstOf({a.DATEND, a.DATVEN}), v, euro, &w)) continue;
    ScheduleItem* item = schedule->Find(code);
    if (!item) continue;
    // The ceiling applies to the value weighed by days: 40,000 held all year at 5 % gives 2,000.
    const Currency ceiling = MaintenanceCeiling(v + w, percentage, euro);
    item->Head().QUOTAANNO += ceiling;
    ScheduleRow& row = Contribute(*item, a.Key(), a.DES);
    row.CTOTCESPITI = v + w;
    row.CPERCMAN = percentage;
    row.CQUOTAMAX = ceiling;
  }
  // What each item posts into the reclassified lists.
  for (ScheduleItem& item : schedule->items) {
    ScheduleRow& head = item.Head();
    if (head.COD.isEmpty()) continue;
    const MultiYearItem* ref = Reference(reference, head.COD);
    const QString c1 = ref ? ref->CODFISC : QString(), c2 = ref ? ref->RICAFISCIND : QString();
    const QString c3 = ref && !ref->RICAQUOTAIND.isEmpty() ? ref->RICAQUOTAIND : c2;
    const Currency s = head.SALDO, x = head.QUOTAIND;
    Currency q = head.QUOTAANNO;
    // The quota can't exceed what is left after the non-deductible part. With SALDO 10,000 and
    // QUOTAIND 2,000, a ceiling of 5,000 posts 5,000 and leaves 3,000, while a ceiling of 9,000
    // posts 8,000 and leaves 0. A negative remainder goes whole into the quota.
    if (s - x < q) q = s - x;
    const Currency z = s - x - q;
    head.QUOTAANNO = q;
    head.RESIDUO = z;
    // List and fiscal item move together: when the list has no group for the code, neither
    // receives the amount.
    if (!c1.isEmpty() && !q.IsZero())
      if (ReclassifiedGroup* g = primary->Find(c1)) {
        PostIntoList(*g, head, q);
        if (FiscalItem* f = items.Find(c1)) f->SALDO += q;
      }
    if (!c2.isEmpty() && !z.IsZero())
      if (ReclassifiedGroup* g = secondary->Find(c2)) {
        PostIntoList(*g, head, z);
        if (FiscalItem* f = items.Find(c2)) f->SALDO += z;
      }
    // Unlike the quota and the residue, this part opens a group of its own when the list has none.
    if (!c3.isEmpty() && !x.IsZero()) {
      if (ReclassifiedGroup* g = secondary->Find(c3)) {
        PostIntoList(*g, head, x);
      } else {
        FiscalItem* f = items.Find(c3);
        ReclassifiedRow row;
        row.CODFISC = c3;
        if (f) {
          row.CODFISC_DES = f->DES;
          row.ORDCEE = f->ORDCEE;
          row.DESCEE = f->DESCEE;
        }
        // One row serves as the group's first row, with the total, and as the item's row. Later
        // items with the same code find the group and add to it.
        row.TOTALE = x;
        row.COD = head.COD;
        row.DES = head.DES;
        row.SALDO = x;
        secondary->groups.append({c3, {row}});
      }
      if (FiscalItem* f = items.Find(c3)) f->SALDO += x;
    }
  }
  // This has to come last, since the posts above work from the signed SALDO.
  for (ScheduleItem& item : schedule->items)
    if (item.Head().SALDO < Currency()) item.Head().SALDO = Currency();
  return Outcome::Success();
}

}  // namespace crv
