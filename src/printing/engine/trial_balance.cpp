/*
 * Turns account balances, already sorted by key, into the rows of the printed trial balance.
 * CollectTrialBalance maps the operator's choice onto the balance filter; BuildTrialBalanceLines
 * then passes the rows through a LineBuilder, which watches the ledger and account parts of the
 * sort key and writes headings and total blocks when they change. The totals run at three levels,
 * filled together and emptied separately. Finish must follow the last Add, or the last account and
 * ledger and the grand total stay unprinted.
 */
#include "printing/engine/trial_balance.h"

#include "books/company_context.h"
#include "common/rounding.h"

namespace crv {
namespace {

struct Totals {
  Currency debit, credit;
  // Tests both sides rather than the difference, so a group with 500 debit and 500 credit still
  // gets its total block although its balance is zero.
  bool Any() const { return !debit.IsZero() || !credit.IsZero(); }
  void Add(Currency d, Currency a) {
    debit += d;
    credit += a;
  }
};

class LineBuilder {
 public:
  LineBuilder(const ChartNames& names, int decimals, TrialBalanceLines* out)
      : names_(names), decimals_(decimals), out_(out) {}

  // Relies on sorted rows: a ledger that came back after another one would get a second heading
  // and a second, partial total. On a change the account closes before its ledger, so the totals
  // print from the inner level outwards.
  void Add(const AccountBalance& row) {
    const QString key = row.KEYSORT();
    const QString ledger = LedgerOfKey(key), account = AccountOfKey(key);
    if (!started_ || ledger != ledger_) {
      CloseAccount();
      CloseLedger();
      out_->push_back({ledger, Blank(names_.LedgerName(ledger)), " ", " ", " "});
      ledger_ = ledger;
      account_.clear();
      accountOpen_ = false;
      started_ = true;
    }
    // After a ledger change accountOpen_ is false, so the same account code under a new ledger
    // still gets its heading. The repeated CloseAccount prints nothing then, since its totals are
    // already zero.
    if (!accountOpen_ || account != account_) {
      CloseAccount();
      out_->push_back({ledger + "-" + account, "   " + names_.AccountName(ledger, account), " ", " ", " "});
      account_ = account;
      accountOpen_ = true;
    }
    out_->push_back({row.KEYCONTO, "      " + row.DES, Amount(row.TOTDARE), Amount(row.TOTAVERE),
                     Amount(row.SALDO)});
    accountTotal_.Add(row.TOTDARE, row.TOTAVERE);
    ledgerTotal_.Add(row.TOTDARE, row.TOTAVERE);
    grandTotal_.Add(row.TOTDARE, row.TOTAVERE);
  }

  void Finish() {
    CloseAccount();
    CloseLedger();
    if (grandTotal_.Any()) TotalBlock(grandTotal_, "Totale generale ->", false);
  }

 private:
  static QString Blank(const QString& s) { return s.isEmpty() ? QStringLiteral(" ") : s; }
  QString Amount(Currency c) const { return ReportAmount(c, decimals_); }

  void CloseAccount() {
    if (accountTotal_.Any()) TotalBlock(accountTotal_, "Totale conto ->", true);
    accountTotal_ = {};
  }
  void CloseLedger() {
    if (ledgerTotal_.Any()) TotalBlock(ledgerTotal_, "Totale mastro ->", false);
    ledgerTotal_ = {};
  }
  void TotalBlock(const Totals& t, const char* label, bool accountRule) {
    if (accountRule) {
      const QString rule(15, '-');
      out_->push_back({QString(8, '-'), QString(36, '-'), rule, rule, rule});
    } else {
      const QString rule(15, '=');
      out_->push_back({" ", " ", rule, rule, rule});
    }
    out_->push_back({" ", QString::fromUtf8(label).rightJustified(36, ' '), Amount(t.debit), Amount(t.credit),
                     Amount(t.debit - t.credit)});
  }

  const ChartNames& names_;
  int decimals_;
  TrialBalanceLines* out_;
  bool started_ = false, accountOpen_ = false;
  QString ledger_, account_;
  Totals accountTotal_, ledgerTotal_, grandTotal_;
};

}  // namespace

Outcome CollectTrialBalance(CompanyContext& company, const TrialBalanceChoice& choice, AccountBalances* rows) {
  AccountBalanceFilter filter;
  filter.from = choice.DAT1;
  filter.to = choice.DAT2;
  filter.collectiveTotals = choice.SELDITTE == 1;
  filter.centre = choice.CODCENTRO;
  filter.provisional = choice.SELOKPROVV;
  filter.nonZeroOnly = choice.SELSALDO == 1;
  return CollectAccountBalances(company, filter, rows);
}

Outcome BuildTrialBalanceLines(CompanyContext& company, const TrialBalanceChoice& choice,
                               const AccountBalances& rows, TrialBalanceLines* lines) {
  lines->clear();
  ChartNames names;
  if (Outcome loaded = names.Load(company); !loaded) return loaded;
  const int decimals = company.Decimals().amount;
  LineBuilder builder(names, decimals, lines);
  for (const AccountBalance& row : rows) {
    // Skipped rows stay out of the totals too. The test is on the rounded balance, as that is what
    // would print as zero.
    if (choice.SELSALDO == 1 &&
        RoundAmount(decimals, row.SALDO, company.Decimals().accountsInEuro).IsZero())
      continue;
    builder.Add(row);
  }
  builder.Finish();
  return Outcome::Success();
}

QString TrialBalanceTitle(const TrialBalanceChoice& choice, const QString& provisionalNote,
                          const QString& centreName) {
  QString title = QStringLiteral("BILANCIO DI VERIFICA") + provisionalNote + QStringLiteral("\rdalla data: ") +
                  choice.DAT1.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" alla data: ") +
                  choice.DAT2.toString(QStringLiteral("dd/MM/yyyy"));
  if (!choice.CODCENTRO.isEmpty()) title += QStringLiteral("\rCentro di costo: ") + centreName;
  return title;
}

}  // namespace crv
