/*
 * Decides what an asset card may hold and works out its figures. The calculations take their
 * values as arguments and return results without reading tables; the checks query the company's
 * tables and answer with a message for the operator, empty when there is no objection. For the
 * totals, SumAssetRows reads the yearly rows and CardTotals joins them to the purchase and
 * carried-over amounts. New card codes come from a number pool, and ReleaseAssetCode gives an
 * unused one back to it.
 */
#include "assets/engine/asset_card_rules.h"

#include "books/auto_number.h"
#include "books/company_context.h"
#include "common/rounding.h"
#include "common/text_routines.h"
#include "data/ado_connection.h"
#include "ledger/engine/entry_lines.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

const QString kCodePool = QStringLiteral("CESPITI");
constexpr int kCodeWidth = 4;

// TIPO of the key's ledger in MASTRI: 1 balance sheet, 2 income statement,
// -1 unknown.
int LedgerKind(CompanyContext& company, const QString& key) {
  // The first two characters of a key are its ledger code. A short key, a failed query and an
  // unknown ledger all give -1, which counts as neither balance sheet nor income statement.
  if (key.size() < 2) return -1;
  Prepared read(company.Connection(), QStringLiteral("SELECT TIPO FROM MASTRI WHERE COD = ?"));
  if (!read.Query({key.left(2)}) || !read.Row()) return -1;
  return int(read.Int(0));
}

bool IsIncomeStatement(CompanyContext& company, const QString& key) {
  return CliForKind(key) == 0 && LedgerKind(company, key) == 2;
}

// Customer and supplier keys count as balance sheet accounts without a look at their ledger;
// IsIncomeStatement excludes them in the same way.
bool IsBalanceSheet(CompanyContext& company, const QString& key) {
  return CliForKind(key) != 0 || LedgerKind(company, key) == 1;
}

bool IsSummaryOfCustomersOrSuppliers(CompanyContext& company, const QString& key) {
  Prepared read(company.Connection(), QStringLiteral("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?"));
  // An account that cannot be read is treated as not being a summary account.
  if (!read.Query({key}) || !read.Row()) return false;
  const qint64 kind = read.Int(0);
  return kind == 1 || kind == 2;
}

// Table and column names cannot be bound as parameters and are put into the text, so they must be
// constants of the program. Only the value is bound.
bool RowExists(CompanyContext& company, const char* table, const char* column, const QString& value) {
  Prepared find(company.Connection(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                          .arg(QLatin1String(table), QLatin1String(column)));
  if (!find.Query({value})) return true;  // unknown: in use
  return find.Row();
}

}  // namespace

// A rate of 20 gives 20, 20 and 10: the third is half the category's rate.
AssetRates CategoryRates(bool found, Currency rate) {
  if (!found) return {};
  return {rate, rate, rate / 2};
}

// The share left out of depreciation: a value of 1000 with percded 80 gives 1000 * 0.20 = 200, and
// percded 100 gives 0.
Currency NonDepreciableValue(const CompanyContext& company, Currency valbene, Currency percded) {
  return RoundCompanyAmount(company, valbene * ((Currency::FromUnits(100) - percded).ToDouble() / 100.0));
}

Outcome SumAssetRows(CompanyContext& company, const QString& code, AssetRowSums* sums) {
  *sums = AssetRowSums();
  // total() returns 0 where sum() would return null, so a card without rows gets zero sums. The
  // first figure includes NOAMM: AMM 80 and NOAMM 20 give quotas 100 and nonDeductible 20, so the
  // two must not be added together.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT total(AMM) + total(NOAMM), total(NOAMM), total(INC) FROM MOVCESPNEW "
                               "WHERE COD = ?"));
  if (!read.Query({code}) || !read.Row()) return Outcome::Failure(read.Error());
  sums->quotas = Currency::FromDouble(read.Double(0));
  sums->nonDeductible = Currency::FromDouble(read.Double(1));
  sums->increments = Currency::FromDouble(read.Double(2));
  return Outcome::Success();
}

// Purchase 1000, increments 200 and quotas 300, with nothing carried over, give VALBENE 1200 and
// RESIDUO 900. QUOTENOAMM is not subtracted, being already part of the quotas.
AssetTotals CardTotals(Currency totacq, const AssetCarriedOver& carried, const AssetRowSums& rows) {
  AssetTotals t;
  t.TOTINC = rows.increments + carried.RIPTOTINC;
  t.VALBENE = totacq + t.TOTINC;
  t.QUOTEAMM = rows.quotas + carried.RIPQUOTEAMM;
  t.QUOTENOAMM = rows.nonDeductible + carried.RIPQUOTENOAMM;
  t.RESIDUO = t.VALBENE - t.QUOTEAMM;
  return t;
}

// At most one of the two amounts is above zero. A residue of 500 sold for 300 gives 200 in the
// first; 300 sold for 500 gives 200 in the second; equal figures give zero in both.
SaleResult SaleResultOf(Currency residuo, Currency totven, bool sold) {
  if (!sold) return {};
  if (residuo >= totven) return {residuo - totven, Currency()};
  return {Currency(), totven - residuo};
}

TitleDefaults DefaultsOfTitle(int tituti) {
  switch (tituti) {
    case 0: return {5, 0, 0};
    case 1: return {5, -1, 0};
    case 4: return {0, -1, 3};
    default: return {0, -1, 0};
  }
}

LeasingFigures ComputeLeasingFigures(const CompanyContext& company, const LeasingTerms& t) {
  auto R = [&](Currency v) { return RoundCompanyAmount(company, v); };
  LeasingFigures f;
  // Both end days count: 1 to 31 January is 30 days apart and gives 31. If either date is invalid
  // LTOTGG is left unset.
  if (t.LDATINI.isValid() && t.LDATEND.isValid()) f.LTOTGG = int(t.LDATINI.daysTo(t.LDATEND)) + 1;
  // The non-deductible part of the VAT as a factor: PERCIVA 22 and LPERCIND 40 give 0.088, so 1000
  // carries 88.
  const double vat = t.PERCIVA.ToDouble() / 100.0 * t.LPERCIND.ToDouble() / 100.0;
  f.LVALACQIVAIND = R(t.LVALACQ * vat);
  f.LMAXCANONEIVAIND = R(t.LMAXCANONE * vat);
  f.LIMPRATAIVAIND = R(t.LIMPRATA * vat);
  f.LRISCATTOIVAIND = R(t.LRISCATTO * vat);
  // With that factor, LMAXCANONE 1000 and ten instalments of 100 give 1088 + 108.80 * 10 = 2176.
  // LVALACQ and LRISCATTO are not part of this cost.
  f.LCOSTOCIVILE = (t.LMAXCANONE + f.LMAXCANONEIVAIND) + (t.LIMPRATA + f.LIMPRATAIVAIND) * t.LRATE;
  const Currency hundred = Currency::FromUnits(100);
  // A cap of zero or less means no cap, and one that reaches the cost has no effect. The other
  // branch therefore always divides by a cost above zero.
  if (t.TETTOMAX <= Currency() || t.TETTOMAX >= f.LCOSTOCIVILE) {
    f.LRAPPIND = hundred - t.PERCDED;
  } else {
    // The deductible percentage shrinks as the cost exceeds the cap: cap 10000, cost 20000 and
    // PERCDED 80 give 0.5 * 80 = 40, so LRAPPIND is 60 instead of 20.
    const double share = Ratio(t.TETTOMAX, f.LCOSTOCIVILE) * t.PERCDED.ToDouble();
    f.LRAPPIND = hundred - RoundAmount(2, Currency::FromDouble(share), true);
  }
  return f;
}

QString AssetAccountRefusal(CompanyContext& company, AssetAccount column, const QString& key,
                            bool depreciatedInYear) {
  if (key.trimmed().isEmpty()) return QString();
  // Comes before the switch because IsBalanceSheet accepts customer and supplier keys, which would
  // then pass for the balance sheet columns.
  if (CliForKind(key) != 0) return QStringLiteral("Il sottoconto da indicare non può essere un cliente o un fornitore");
  if (IsSummaryOfCustomersOrSuppliers(company, key))
    return QStringLiteral("Non è possibile indicare un conto riepilogativo clienti o fornitori");
  switch (column) {
    case AssetAccount::AMMNOR:
    case AssetAccount::AMMIND:
    case AssetAccount::QUOTALEASING:
      return IsIncomeStatement(company, key) ? QString() : QStringLiteral("Indicare un conto economico");
    case AssetAccount::AMMFDONOR:
    case AssetAccount::RISCLEASING:
      return IsBalanceSheet(company, key) ? QString() : QStringLiteral("Indicare un conto patrimoniale");
    // The required kind depends on the asset: an income statement account if it is depreciated
    // within the year, a balance sheet account if not.
    case AssetAccount::CONTOPATR:
      if (depreciatedInYear)
        return IsIncomeStatement(company, key)
                   ? QString()
                   : QStringLiteral("In caso di beni amm.li nell'anno indicare un conto economico");
      return IsBalanceSheet(company, key) ? QString() : QStringLiteral("Indicare un conto patrimoniale");
  }
  return QString();
}

// Returns the first objection only. An empty account and an empty main card are both accepted, and
// codes are compared without surrounding spaces.
QString AssetCardRefusal(CompanyContext& company, const QString& code, const QString& mainCard,
                         const QString& contopatr, bool depreciatedInYear) {
  const QString account = contopatr.trimmed();
  if (!account.isEmpty()) {
    if (depreciatedInYear && !IsIncomeStatement(company, account))
      return QStringLiteral("Conto imputazione contabile:\rindicare un conto economico");
    if (!depreciatedInYear && !IsBalanceSheet(company, account))
      return QStringLiteral("Conto imputazione contabile:\rindicare un conto patrimoniale");
  }
  if (!mainCard.trimmed().isEmpty() && mainCard.trimmed() == code.trimmed())
    return QString::fromUtf8(kSubCardOfItself);
  return QString();
}

// Collects every reason instead of stopping at the first; an empty list means the card may be
// deleted. A query that fails counts as a reason, because RowExists then answers true.
QStringList AssetDeletionRefusals(CompanyContext& company, const QString& code) {
  QStringList refusals;
  if (RowExists(company, "CESPITINEW", "CODRIFCESP", code))
    refusals << QStringLiteral("Ci sono sub-schede collegate\rNon è possibile cancellare");
  if (RowExists(company, "MOVCESPNEW", "COD", code))
    refusals << QStringLiteral("Ci righe ammortamento/rivalutazione\rNon è possibile cancellare");
  if (RowExists(company, "CESPITILEASING", "COD", code))
    refusals << QStringLiteral("Ci righe sezione rate leasing\rNon è possibile cancellare");
  return refusals;
}

QString DrawNewAssetCode(CompanyContext& company) {
  // Each number taken is marked used; one already a card's code stays so.
  // Four digits hold no more codes than this.
  for (int tries = 0; tries < 10000; ++tries) {
    const QString code = NextAutoNumberText(company.Connection(), kCodePool, kCodeWidth);
    if (code.isEmpty()) return QString();
    Prepared find(company.Connection(), QStringLiteral("SELECT 1 FROM CESPITINEW WHERE COD = ?"));
    // If the check cannot be made no code is handed out, since the number might already belong to
    // a card.
    if (!find.Query({code})) return QString();
    if (!find.Row()) return code;
  }
  return QString();
}

// "0042" releases number 42. A code that is not a number cannot have come from the pool and is
// ignored.
void ReleaseAssetCode(CompanyContext& company, const QString& code) {
  bool numeric = false;
  const int number = code.trimmed().toInt(&numeric);
  if (numeric) ReleaseAutoNumber(company.Connection(), kCodePool, number);
}

}  // namespace crv
