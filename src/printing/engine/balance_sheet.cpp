/*
 * Turns the account balances of a period into the two-column rows of a balance sheet.
 * CollectBalanceSheet reads them through CollectAccountBalances; BuildBalanceSheet then gives each
 * one a side by ledger kind and sign, and feeds it to a SideBuilder. The builder keeps running
 * subtotals per side and writes into the four side lists of the sheet, which are closed, evened
 * out with their results and finally joined in pairs. The input must come sorted by KEYSORT,
 * because a subtotal is written whenever the ledger or account changes.
 */
#include "printing/engine/balance_sheet.h"

#include "books/company_context.h"
#include "common/rounding.h"

namespace crv {
namespace {

const QString kBlank = QStringLiteral(" ");

// Holds references to the names and the choice and a pointer to the sheet, so all three must
// outlive it. Lines come first, then CloseSides, AddResults and Merge, once each and in that
// order.
class SideBuilder {
 public:
  SideBuilder(const ChartNames& names, const BalanceSheetChoice& choice, int decimals, bool euro,
              BalanceSheet* sheet)
      : names_(names), choice_(choice), decimals_(decimals), euro_(euro), sheet_(sheet) {}

  void AddAccountLine(int s, const QString& ledger, Currency amount, const QString& description,
                      const QString& key, const QString& account) {
    // An amount that rounds to zero is neither listed nor added to any total, and it does not open
    // a new ledger or account.
    if (RoundAmount(decimals_, amount, euro_).IsZero()) return;
    State& st = state_[s];
    // On a new ledger the account total is written before the ledger total, and both before
    // st.ledger changes, since they print the codes held in the state.
    if (ledger != st.ledger) {
      if (!st.account.IsZero()) AddAccountTotal(s);
      st.account = {};
      if (!st.ledgerTotal.IsZero()) AddLedgerTotal(s);
      st.ledgerTotal = {};
      st.ledger = ledger;
      st.accountCode.clear();
    }
    // After a change of ledger st.account is already zero, so the account total is not written a
    // second time here.
    if (account != st.accountCode) {
      if (!st.account.IsZero()) AddAccountTotal(s);
      st.account = {};
      st.accountCode = account;
    }
    Side(s).push_back({kBlank, key, description, Amount(amount)});
    // The sums take the full amount; only the printed text is cut to the company's decimals.
    st.account += amount;
    st.ledgerTotal += amount;
    sheet_->totals[s] += amount;
  }

  // The last account and ledger of a side have no following line to trigger their totals. The sums
  // are not reset here, so a second call would write them again.
  void CloseSides() {
    for (int s = 0; s < 4; ++s) {
      if (!state_[s].account.IsZero()) AddAccountTotal(s);
      if (!state_[s].ledgerTotal.IsZero()) AddLedgerTotal(s);
    }
  }

  // With assets of 1000 and liabilities of 800, the liabilities side shows 800, a profit of 200
  // and the balancing 1000. For costs and revenues the profit goes under the costs, when revenues
  // are at least as large. Equal totals print as a profit of zero.
  void AddResults() {
    const BalanceSheet& b = *sheet_;
    if (choice_.SELSEZIONI == 0 || choice_.SELSEZIONI == 1) {
      // Padding comes before the results so that both totals blocks start level, whatever the
      // number of lines on each side.
      EqualLengths(kAssets, kLiabilities);
      const Currency a = b.totals[kAssets], p = b.totals[kLiabilities];
      if (a >= p)
        Results(kAssets, "A T T I V I T A'", a, kLiabilities, "P A S S I V I T A'", p,
                "U T I L E   di   Esercizio", a - p, a);
      else
        Results(kLiabilities, "P A S S I V I T A'", p, kAssets, "A T T I V I T A'", a,
                "P E R D I T A   di   Esercizio", p - a, p);
    }
    if (choice_.SELSEZIONI == 0 || choice_.SELSEZIONI == 2) {
      EqualLengths(kCosts, kRevenues);
      const Currency c = b.totals[kCosts], r = b.totals[kRevenues];
      if (r >= c)
        Results(kRevenues, "R I C A V I", r, kCosts, "C O S T I", c, "U T I L E   di   Esercizio", r - c, r);
      else
        Results(kCosts, "C O S T I", c, kRevenues, "R I C A V I", r, "P E R D I T A   di   Esercizio", c - r, c);
    }
  }

  // The loop follows the left list, so it depends on AddResults having made both lists equally
  // long; a longer right list would lose its tail.
  void Merge() {
    auto pair = [this](int left, int right, const char* leftHeading, const char* rightHeading) {
      sheet_->rows.push_back(Merged({kBlank, kBlank, QString::fromUtf8(leftHeading), kBlank},
                                    {kBlank, kBlank, QString::fromUtf8(rightHeading), kBlank}));
      const auto& l = Side(left);
      const auto& r = Side(right);
      for (size_t i = 0; i < l.size(); ++i)
        sheet_->rows.push_back(Merged(l[i], i < r.size() ? r[i] : BalanceSideRow{kBlank, kBlank, kBlank, kBlank}));
    };
    if (choice_.SELSEZIONI == 0 || choice_.SELSEZIONI == 1)
      pair(kAssets, kLiabilities, "         A T T I V O", "        P A S S I V O");
    if (choice_.SELSEZIONI == 0 || choice_.SELSEZIONI == 2) {
      // The marker row is needed only when both pairs are printed, and it stands between them.
      if (choice_.SELSEZIONI == 0) {
        BalanceSheetRow page = Merged({kBlank, kBlank, kBlank, kBlank}, {kBlank, kBlank, kBlank, kBlank});
        page.DES1 = QStringLiteral("@NEWPAGE");
        sheet_->rows.push_back(page);
      }
      pair(kCosts, kRevenues, "          C O S T I", "         R I C A V I");
    }
  }

 private:
  struct State {
    QString ledger, accountCode;
    Currency account, ledgerTotal;
  };

  std::vector<BalanceSideRow>& Side(int s) { return sheet_->sides[s]; }
  QString Amount(Currency c) const { return ReportAmount(c, decimals_); }
  static QString OrBlank(const QString& s) { return s.isEmpty() ? kBlank : s; }

  // Account totals are optional, ledger totals are not. The caller resets the sum either way.
  void AddAccountTotal(int s) {
    if (choice_.SELSALDO != 1) return;
    const State& st = state_[s];
    Side(s).push_back({QStringLiteral("Conto"), st.ledger + "-" + st.accountCode,
                       OrBlank(names_.AccountName(st.ledger, st.accountCode)), Amount(st.account)});
    Side(s).push_back({kBlank, kBlank, kBlank, QString(15, '-')});
    Side(s).push_back({kBlank, kBlank, kBlank, kBlank});
  }
  void AddLedgerTotal(int s) {
    const State& st = state_[s];
    Side(s).push_back({QStringLiteral("Mastro"), st.ledger, OrBlank(names_.LedgerName(st.ledger)),
                       Amount(st.ledgerTotal)});
    Side(s).push_back({kBlank, kBlank, kBlank, QString(15, '-')});
    Side(s).push_back({kBlank, kBlank, kBlank, QString(15, ' ')});
  }
  void EqualLengths(int a, int b) {
    while (Side(a).size() < Side(b).size()) Side(a).push_back({kBlank, kBlank, kBlank, kBlank});
    while (Side(b).size() < Side(a).size()) Side(b).push_back({kBlank, kBlank, kBlank, kBlank});
  }
  void TotalRow(int s, const char* label, Currency amount) {
    Side(s).push_back({kBlank, QStringLiteral("Totale"), QString::fromUtf8(label), Amount(amount)});
  }
  void DoubleRule(int s) { Side(s).push_back({kBlank, kBlank, kBlank, QString(15, '=')}); }
  // The larger side gets two blank rows, its total and a double rule; the
  // other its total, the result and the balancing amount.
  void Results(int larger, const char* largerLabel, Currency largerTotal, int other, const char* otherLabel,
               Currency otherTotal, const char* resultLabel, Currency result, Currency balancing) {
    // Both sides grow by four rows: two blanks, a total and a rule here, three amounts and a rule
    // on the other. This keeps their lengths equal for Merge.
    for (int i = 0; i < 2; ++i) Side(larger).push_back({kBlank, kBlank, kBlank, kBlank});
    TotalRow(larger, largerLabel, largerTotal);
    DoubleRule(larger);
    TotalRow(other, otherLabel, otherTotal);
    TotalRow(other, resultLabel, result);
    TotalRow(other, "A   P A R E G G I O", balancing);
    DoubleRule(other);
  }
  static BalanceSheetRow Merged(const BalanceSideRow& l, const BalanceSideRow& r) {
    const QString bar = QStringLiteral("|");
    return {bar, l.ID, l.CONTO, l.DES, l.IMPORTO, bar, r.ID, r.CONTO, r.DES, r.IMPORTO, bar};
  }

  const ChartNames& names_;
  const BalanceSheetChoice& choice_;
  int decimals_;
  bool euro_;
  BalanceSheet* sheet_;
  std::array<State, 4> state_;
};

}  // namespace

Outcome CollectBalanceSheet(CompanyContext& company, const BalanceSheetChoice& choice, AccountBalances* rows,
                            const RunProgress& progress) {
  AccountBalanceFilter filter;
  filter.from = choice.DAT1;
  filter.to = choice.DAT2;
  filter.collectiveTotals = choice.SELDITTE == 1;
  filter.centre = choice.CODCENTRO;
  // The production unit filters only the print of costs and revenues alone; for the other choices
  // UNIPRO is ignored. BalanceSheetTitle tests the same condition, so the title names a unit only
  // when it was applied.
  filter.unit = choice.SELSEZIONI == 2 ? choice.UNIPRO : QString();
  filter.provisional = choice.SELOKPROVV;
  filter.withoutClosing = choice.SELOKCHIU == 1;
  filter.nonZeroOnly = true;
  return CollectAccountBalances(company, filter, rows, progress);
}

Outcome BuildBalanceSheet(CompanyContext& company, const BalanceSheetChoice& choice, const AccountBalances& rows,
                          BalanceSheet* sheet, const RunProgress& progress) {
  *sheet = BalanceSheet();
  ChartNames names;
  if (Outcome loaded = names.Load(company); !loaded) return loaded;
  SideBuilder builder(names, choice, company.Decimals().amount, company.Decimals().accountsInEuro, sheet);
  progress.Phase(QStringLiteral("Crea bilancio ..."), int(rows.size()));
  for (const AccountBalance& row : rows) {
    progress.Step();
    // A stopped run empties the sheet, so no half-built one is handed back.
    if (progress.Stopped()) {
      *sheet = BalanceSheet();
      return RunStoppedFailure();
    }
    // Ledger and account come from the sort key, which files a customer under its collective
    // account, while the printed line still shows the customer's own KEYCONTO.
    const QString key = row.KEYSORT();
    const QString ledger = LedgerOfKey(key);
    const int kind = names.LedgerKind(ledger);
    // A balance of -250 in a ledger of kind 1 becomes 250 under liabilities, and in one of kind 2
    // it becomes 250 under revenues. Amounts handed to the builder are therefore positive. A zero
    // balance or any other kind leaves side at -1 and the row is skipped.
    int side = -1;
    Currency amount = row.SALDO;
    if (kind == 1 && row.SALDO > Currency()) side = kAssets;
    if (kind == 1 && row.SALDO < Currency()) side = kLiabilities, amount = -row.SALDO;
    if (kind == 2 && row.SALDO > Currency()) side = kCosts;
    if (kind == 2 && row.SALDO < Currency()) side = kRevenues, amount = -row.SALDO;
    if (side < 0) continue;
    // These tests depend on the constants being ordered with assets and liabilities below costs
    // and revenues.
    if (choice.SELSEZIONI == 1 && side >= kCosts) continue;
    if (choice.SELSEZIONI == 2 && side <= kLiabilities) continue;
    builder.AddAccountLine(side, ledger, amount, row.DES, row.KEYCONTO, AccountOfKey(key));
  }
  // The closing totals add rows of their own, so they must be in place before AddResults compares
  // the lengths. Merge copies the finished lists and has to be last.
  builder.CloseSides();
  builder.AddResults();
  builder.Merge();
  return Outcome::Success();
}

QString BalanceSheetTitle(const BalanceSheetChoice& choice, const QString& provisionalNote,
                          const QString& centreName, const QString& unitName) {
  static const char* heads[] = {"SITUAZIONE PATRIMONIALE ED ECONOMICA ", "SITUAZIONE PATRIMONIALE ",
                                "PROSPETTO COSTI E RICAVI "};
  // A choice outside 0 to 2 takes the nearest heading instead of reading past the array. Each "\r"
  // starts a new part of the title.
  QString title = QString::fromLatin1(heads[qBound(0, choice.SELSEZIONI, 2)]) + provisionalNote +
                  QStringLiteral("\rdalla data: ") + choice.DAT1.toString(QStringLiteral("dd/MM/yyyy")) +
                  QStringLiteral(" alla data: ") + choice.DAT2.toString(QStringLiteral("dd/MM/yyyy"));
  const bool unit = choice.SELSEZIONI == 2 && !choice.UNIPRO.isEmpty();
  // The codes decide whether a part appears, the names are what is printed. With both a centre and
  // a unit they share one part, separated by a slash.
  if (!choice.CODCENTRO.isEmpty()) {
    title += QStringLiteral("\rCentro di costo: ") + centreName;
    if (unit) title += QStringLiteral("/") + unitName;
  } else if (unit) {
    title += QStringLiteral("\rUnità produttiva: ") + unitName;
  }
  return title;
}

}  // namespace crv
