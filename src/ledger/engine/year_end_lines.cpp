/*
 * Turns posted balances, depreciation quotas and accrual rows into account lines with a debit
 * (DARE) and a credit (AVERE), ready for a year-end entry. A builder empties the caller's line
 * set, runs one grouped or joined query, picks the side of each amount and ends through Done or,
 * on a database error, through Failed. Accruals and cost-centre balances append a line per row
 * read, while depreciation goes through AddToAccountLine, which merges amounts falling on the same
 * account. The centre builders also read the accounting parameters again and store them in the
 * company context, so later readers of that context see the fresh values.
 */
#include "ledger/engine/year_end_lines.h"

#include <map>
#include <vector>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/mem_dataset.h"
#include "data/prepared_statements.h"
#include "data/failure_reason.h"

namespace crv {
namespace {

// Travels in YearEndLines.warning, not as a failure: the remaining depreciation lines stay in the
// set and can still be posted.
const QString kMissingNonDeductibleAccount = QStringLiteral(
    "Manca sottoconto ammortamenti fiscalmente indeducibili in presenza di cespiti con quote amm.to non deducibili");

// Keeps the set's display controls quiet while a builder fills it.
class ControlsOff {
 public:
  // Tied to scope, so the early returns through Failed enable the controls again too. It keeps a
  // reference: the set must outlive the guard.
  explicit ControlsOff(TMemDataSet& set) : set_(set) { set_.DisableControls(); }
  ~ControlsOff() { set_.EnableControls(); }

 private:
  TMemDataSet& set_;
};

// The set emptied, the failure returned: no half-built entry is left
// for the caller to post.
YearEndLines Failed(TMemDataSet& lines, const QString& error) {
  // A line still being edited or inserted is dropped before the table is emptied. The result keeps
  // filled at false, so it tests as false.
  if (lines.State() == dsEdit || lines.State() == dsInsert) lines.Cancel();
  lines.EmptyTable();
  YearEndLines r;
  r.outcome = Outcome::Failure(error);
  return r;
}

// An empty set is a success with filled at false. The result then tests as false just as a failure
// does, so a caller that must tell the two apart has to look at outcome.
YearEndLines Done(TMemDataSet& lines) {
  YearEndLines r;
  r.filled = lines.RecordCount() > 0;
  return r;
}

// A new line: a positive amount in DARE, a negative one in AVERE.
void AppendSigned(TMemDataSet& lines, const QString& account, Currency amount) {
  // The amount is stored without its sign: 250 gives DARE 250 and AVERE 0, -250 gives DARE 0 and
  // AVERE 250. Zero would append a line with both sides at 0, which is why CentreLines skips zero
  // balances beforehand.
  lines.Append();
  lines.FieldByName(QStringLiteral("KEYCONTO"))->SetAsString(account);
  lines.FieldByName(QStringLiteral("DARE"))->SetAsCurrency(amount > Currency() ? amount : Currency());
  lines.FieldByName(QStringLiteral("AVERE"))->SetAsCurrency(amount < Currency() ? -amount : Currency());
  lines.Post();
}

// An account made of blanks counts as empty, but a filled one is returned as it stands, without
// trimming.
QString OrDefault(const QString& account, const QString& fallback) {
  return account.trimmed().isEmpty() ? fallback : account;
}

// Opening takes the groups begun before year, closing those begun in it. As ANNOINI is part of the
// grouping, an account with rows begun in 2021 and 2022 gets two lines when 2023 opens, not one
// sum.
YearEndLines AccrualLines(CompanyContext& company, bool opening, int year, int kind, TMemDataSet& lines) {
  ControlsOff quiet(lines);
  lines.EmptyTable();
  Prepared groups(company.Connection(),
                  QStringLiteral("SELECT CONTO, total(TOTFISC), total(TOTSUCC) FROM RATEI GROUP BY CONTO, TIPO, ANNOINI "
                                 "HAVING TIPO = ? AND ANNOINI %1 ? ORDER BY CONTO, ANNOINI")
                      .arg(opening ? QLatin1String("<") : QLatin1String("=")));
  if (!groups.Query({kind, QString::number(year)})) return Failed(lines, groups.Error());
  for (; groups.Row(); groups.Next()) {
    const QString account = groups.Text(0);
    if (account.trimmed().isEmpty()) continue;
    const Currency fisc = Currency::FromDouble(groups.Double(1));
    const Currency succ = Currency::FromDouble(groups.Double(2));
    Currency debit, credit;
    // The deferrals change side between the two entries: for kind 1, closing puts TOTSUCC in AVERE
    // and opening puts TOTFISC in DARE; kind 2 is the mirror image. Kinds 3 and 4 leave both
    // amounts at zero at opening, so the test below drops them.
    if (opening) {
      if (kind == 1) debit = fisc;
      if (kind == 2) credit = fisc;
    } else {
      if (kind == 1) credit = succ;
      if (kind == 2) debit = succ;
      if (kind == 3) credit = fisc;
      if (kind == 4) debit = fisc;
    }
    if (debit == Currency() && credit == Currency()) continue;
    lines.Append();
    lines.FieldByName(QStringLiteral("KEYCONTO"))->SetAsString(account);
    lines.FieldByName(QStringLiteral("DARE"))->SetAsCurrency(debit);
    lines.FieldByName(QStringLiteral("AVERE"))->SetAsCurrency(credit);
    lines.Post();
  }
  // The loop also ends when a read fails halfway, so the error is checked before the lines count
  // as complete.
  if (!groups.Error().isEmpty()) return Failed(lines, groups.Error());
  return Done(lines);
}

YearEndLines CentreLines(CompanyContext& company, bool opening, const QString& centre, int selection,
                         TMemDataSet& lines) {
  ControlsOff quiet(lines);
  lines.EmptyTable();
  TRecParacon paracon;
  if (!ReadParacon(company.Connection(), QStringLiteral("01"), &paracon))
    return Failed(lines, FailureWithReason(QStringLiteral("Tabella parametri contabili vuota"),
                                           company.Connection().LastError()).Message());
  // The parameters just read replace those of the context, so the year and the two result accounts
  // used below agree with what the context holds from here on.
  company.MutableParacon() = paracon;
  const int year = opening ? paracon.ANNOFISCALE - 1 : paracon.ANNOFISCALE;
  Prepared balances(company.Connection(),
                    QStringLiteral("SELECT S.KEYCONTO, S.TIPOCONTO, S.DAREFISC, S.AVEREFISC, coalesce(M.TIPO, 0) "
                                   "FROM SALDIFISCCENTRO S LEFT JOIN MASTRI M ON M.COD = substr(S.KEYCONTO, 1, 2) "
                                   "WHERE S.ANNO = ? AND S.CODCENTRO = ? ORDER BY S.KEYCONTO"));
  if (!balances.Query({QString::number(year), centre})) return Failed(lines, balances.Error());
  for (; balances.Row(); balances.Next()) {
    const QString account = balances.Text(0);
    const int kind = int(balances.Int(1));
    // Positive is a debit balance: DAREFISC 1,200 and AVEREFISC 200 give 1,000. Closing negates it
    // and so writes AVERE 1,000; opening writes DARE 1,000.
    const Currency balance = Currency::FromDouble(balances.Double(2)) - Currency::FromDouble(balances.Double(3));
    // An unset parameter must match no account, hence the blank test before the comparison.
    const bool loss = !paracon.PERDITA.trimmed().isEmpty() && account == paracon.PERDITA;
    const bool profit = !paracon.UTILE.trimmed().isEmpty() && account == paracon.UTILE;
    // The profit and loss accounts close with the balance sheet, whatever
    // their ledger: never in the epilogue of costs and revenues.
    const int group = loss || profit ? 1 : int(balances.Int(4));
    if (balance == Currency()) continue;
    const bool debit = balance > Currency();
    const bool ordinary = kind == 0 || kind == 3;
    bool taken = false;
    // Selections 2 and 3 take both signs, the other four split on the sign. An account without a
    // MASTRI row has group 0 and falls outside those four, unless it is the profit or loss
    // account.
    switch (selection) {
      case 0: taken = debit && ordinary && group == 1; break;
      case 1: taken = !debit && ordinary && group == 1; break;
      case 2: taken = kind == 4; break;
      case 3: taken = kind == 5; break;
      case 4: taken = debit && ordinary && group == 2; break;
      case 5: taken = !debit && ordinary && group == 2; break;
      default: break;
    }
    if (opening) {
      // The result of the year opens on its own side only, whatever its
      // sign: never in both groups of the balance sheet.
      if (loss) taken = selection == 0;
      if (profit) taken = selection == 1;
    }
    if (taken) AppendSigned(lines, account, opening ? balance : -balance);
  }
  if (!balances.Error().isEmpty()) return Failed(lines, balances.Error());
  return Done(lines);
}

}  // namespace

void AddToAccountLine(TMemDataSet& lines, const QString& account, Currency debit, Currency credit) {
  if (account.trimmed().isEmpty() || (debit == Currency() && credit == Currency())) return;
  // Debit and credit add up separately and are not netted: an account that gets 100 in DARE and
  // later 30 in AVERE shows both. Locate moves the set's current row.
  if (lines.Locate(QStringLiteral("KEYCONTO"), account)) {
    lines.Edit();
    lines.FieldByName(QStringLiteral("DARE"))->SetAsCurrency(lines.FieldByName(QStringLiteral("DARE"))->AsCurrency() +
                                                            debit);
    lines.FieldByName(QStringLiteral("AVERE"))
        ->SetAsCurrency(lines.FieldByName(QStringLiteral("AVERE"))->AsCurrency() + credit);
  } else {
    lines.Append();
    lines.FieldByName(QStringLiteral("KEYCONTO"))->SetAsString(account);
    lines.FieldByName(QStringLiteral("DARE"))->SetAsCurrency(debit);
    lines.FieldByName(QStringLiteral("AVERE"))->SetAsCurrency(credit);
  }
  lines.Post();
}

YearEndLines BuildDepreciationEntryLines(CompanyContext& company, int year, bool withFunds, TMemDataSet& lines) {
  ControlsOff quiet(lines);
  lines.EmptyTable();
  const TRecParacon& p = company.Paracon();
  struct Asset {
    QString nor, ind, ant, fundNor, fundAnt;
    Currency ordinary, anticipated, ordinaryNo, anticipatedNo;
  };
  std::vector<Asset> assets;
  {
    // One pass: every asset with its quotas of the year, ordinary and
    // anticipated apart.
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT C.AMMNOR, C.AMMIND, C.AMMANT, C.AMMFDONOR, C.AMMFDOANT, "
                                 "total(CASE WHEN M.TIPO = '2' THEN 0 ELSE M.AMM END), "
                                 "total(CASE WHEN M.TIPO = '2' THEN M.AMM ELSE 0 END), "
                                 "total(CASE WHEN M.TIPO = '2' THEN 0 ELSE M.NOAMM END), "
                                 "total(CASE WHEN M.TIPO = '2' THEN M.NOAMM ELSE 0 END) "
                                 "FROM CESPITINEW C LEFT JOIN MOVCESPNEW M ON M.COD = C.COD AND M.ANNO = ? "
                                 "GROUP BY C.COD ORDER BY C.COD"));
    if (!read.Query({QString::number(year)})) return Failed(lines, read.Error());
    for (; read.Row(); read.Next()) {
      Asset a;
      a.nor = OrDefault(read.Text(0), p.AMMNOR);
      a.ind = OrDefault(read.Text(1), p.AMMIND);
      a.ant = OrDefault(read.Text(2), p.AMMANT);
      a.fundNor = OrDefault(read.Text(3), p.AMMFDONOR);
      a.fundAnt = OrDefault(read.Text(4), p.AMMFDOANT);
      a.ordinary = Currency::FromDouble(read.Double(5));
      a.anticipated = Currency::FromDouble(read.Double(6));
      a.ordinaryNo = Currency::FromDouble(read.Double(7));
      a.anticipatedNo = Currency::FromDouble(read.Double(8));
      assets.push_back(a);
    }
    if (!read.Error().isEmpty()) return Failed(lines, read.Error());
  }
  const Currency zero;
  bool missingNonDeductible = false;
  for (const Asset& a : assets) {
    AddToAccountLine(lines, a.nor, a.ordinary, zero);
    if (withFunds) AddToAccountLine(lines, a.fundNor, zero, a.ordinary);
    AddToAccountLine(lines, a.ant, a.anticipated, zero);
    if (withFunds) AddToAccountLine(lines, a.fundAnt, zero, a.anticipated);
    if (a.ordinaryNo == zero && a.anticipatedNo == zero) continue;
    // Without an account for the cost, the fund side is left out as well, so these quotas add
    // nothing to either column.
    if (a.ind.trimmed().isEmpty()) {
      missingNonDeductible = true;
      continue;
    }
    // Ordinary 100 and non-deductible 20 with funds give DARE 100 on nor, DARE 20 on ind and AVERE
    // 120 on fundNor: the fund collects both parts.
    AddToAccountLine(lines, a.ind, a.ordinaryNo, zero);
    if (withFunds) AddToAccountLine(lines, a.fundNor, zero, a.ordinaryNo);
    AddToAccountLine(lines, a.ind, a.anticipatedNo, zero);
    if (withFunds) AddToAccountLine(lines, a.fundAnt, zero, a.anticipatedNo);
  }
  YearEndLines r = Done(lines);
  if (missingNonDeductible) r.warning = kMissingNonDeductibleAccount;
  return r;
}

// The year comes from the context as it stands; the parameters are not read again here, unlike in
// the centre builders.
YearEndLines BuildAccrualOpeningLines(CompanyContext& company, int kind, TMemDataSet& lines) {
  return AccrualLines(company, true, company.FiscalYear(), kind, lines);
}

YearEndLines BuildAccrualClosingLines(CompanyContext& company, int year, int kind, TMemDataSet& lines) {
  return AccrualLines(company, false, year, kind, lines);
}

YearEndLines BuildCentreClosingLines(CompanyContext& company, const QString& centre, int selection,
                                     TMemDataSet& lines) {
  return CentreLines(company, false, centre, selection, lines);
}

YearEndLines BuildCentreOpeningLines(CompanyContext& company, const QString& centre, int selection,
                                     TMemDataSet& lines) {
  return CentreLines(company, true, centre, selection, lines);
}

}  // namespace crv
