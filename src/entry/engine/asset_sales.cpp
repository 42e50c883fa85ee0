/*
 * Reads CESPITINEW and MOVCESPNEW to decide whether an asset may be sold and which figures its
 * sale line takes, then turns the assets sold into journal lines. The two reads use prepared
 * statements and return an Outcome, so that a failed read stays apart from a code without a row.
 * The disposal lines work on datasets instead: the rows are gathered into a list,
 * PlanAssetDisposal decides the lines from it, and AppendEntryLine adds them. Nothing here writes
 * to the asset tables.
 */
#include "entry/engine/asset_sales.h"

#include "books/company_context.h"
#include "data/dataset.h"
#include "entry/engine/asset_rules.h"
#include "ledger/engine/entry_lines.h"
#include "data/prepared_statements.h"
#include "data/failure_reason.h"

namespace crv {

const char* const kAssetAlreadySold = "Cespite già venduto";
const char* const kAssetNotOwned = "Cespite non di proprietà";
const char* const kAssetDepreciatedInYear =
    "Cespite con presenza di quote ammortamento già calcolate nell'anno di vendita o seguenti";
const char* const kAssetsReadFailed = "Errore durante lettura dati cespiti";
const char* const kAssetsWriteFailed = "Errore durante memorizzazione dati cespiti";
const char* const kAssetsDeleteFailed = "Errore durante cancellazione dati cespiti";

namespace {

Outcome Refused(const char* message) { return Outcome::Failure(QString::fromUtf8(message)); }
// A read that failed: the reason met (a busy company) rather than the fixed text alone.
Outcome Refused(const char* message, const FailureText& reason) {
  return FailureWithReason(QString::fromUtf8(message), reason);
}

// A column the set lacks reads as empty text, and as zero in Amount, so the caller needs no check
// of its own.
QString Text(TDataSet& set, const char* name) {
  TField* f = set.FindField(QString::fromLatin1(name));
  return f ? f->AsString().trimmed() : QString();
}

Currency Amount(TDataSet& set, const char* name) {
  TField* f = set.FindField(QString::fromLatin1(name));
  return f ? f->AsCurrency() : Currency();
}

}  // namespace

Outcome ReadAssetForSale(CompanyContext& company, const QString& code, AssetForSale* asset) {
  *asset = AssetForSale();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT DES, AMMNOR, CONTOPATR, UNIPRO, AMMFDONOR, VALBENE, RESIDUO, QUOTEAMM "
                               "FROM CESPITINEW WHERE COD = ?"));
  if (!read.Query({code.trimmed()})) return Refused(kAssetsReadFailed, read.Error());
  // No row can mean an unknown code or a read that broke off; Error() tells them apart. The
  // unknown code is a success with found still false.
  if (!read.Row()) return read.Error().isEmpty() ? Outcome::Success() : Refused(kAssetsReadFailed, read.Error());
  asset->found = true;
  asset->DES = read.Text(0).trimmed();
  asset->AMMNOR = read.Text(1).trimmed();
  asset->CONTOPATR = read.Text(2).trimmed();
  asset->UNIPRO = read.Text(3).trimmed();
  asset->AMMFDONOR = read.Text(4).trimmed();
  asset->VALBENE = Currency::FromDouble(read.Double(5));
  asset->RESIDUO = Currency::FromDouble(read.Double(6));
  asset->QUOTEAMM = Currency::FromDouble(read.Double(7));
  return Outcome::Success();
}

Outcome CheckAssetForSale(CompanyContext& company, const QString& code, qint64 documentId, int saleYear) {
  Prepared asset(company.Connection(), QStringLiteral("SELECT IDDOCVEN, TITUTI FROM CESPITINEW WHERE COD = ?"));
  if (!asset.Query({code.trimmed()})) return Refused(kAssetsReadFailed, asset.Error());
  if (!asset.Row()) return asset.Error().isEmpty() ? Outcome::Success() : Refused(kAssetsReadFailed, asset.Error());
  // An asset no sale holds counts as sold by none (0), like a new sale.
  const qint64 soldBy = asset.IsNull(0) ? 0 : asset.Int(0);
  // A sale being edited may keep its own asset: with IDDOCVEN 12, document 12 passes, while
  // document 15 or a new sale (0) is refused.
  if (soldBy != 0 && soldBy != documentId) return Refused(kAssetAlreadySold);
  const qint64 title = asset.IsNull(1) ? 0 : asset.Int(1);
  if (title != 0 && title != 4) return Refused(kAssetNotOwned);
  Prepared quotas(company.Connection(),
                  QStringLiteral("SELECT Sum(AMM), Sum(NOAMM) FROM MOVCESPNEW WHERE ANNO >= ? AND COD = ? "
                                 "GROUP BY COD"));
  // The year is bound as text padded to four digits, 987 as "0987", so that comparing it as text
  // follows the order of the years.
  if (!quotas.Query({QString::number(saleYear).rightJustified(4, QLatin1Char('0')), code.trimmed()}))
    return Refused(kAssetsReadFailed, quotas.Error());
  // With GROUP BY, an asset without quotas gives no row at all, and sums of zero pass too. Error()
  // is looked at afterwards because a missing row may also be a failed read.
  if (quotas.Row() && (quotas.Double(0) != 0 || quotas.Double(1) != 0)) return Refused(kAssetDepreciatedInYear);
  if (!quotas.Error().isEmpty()) return Refused(kAssetsReadFailed, quotas.Error());
  return Outcome::Success();
}

QStringList AppendAssetDisposalLines(CompanyContext& company, TDataSet& lines, TDataSet& soldAssets,
                                     int causalSign, const QString& documentUnit) {
  QList<SoldAsset> assets;
  // The walk moves the cursor of soldAssets and leaves it at the end; a caller that needs its row
  // must keep the place itself.
  for (soldAssets.First(); !soldAssets.Eof(); soldAssets.Next()) {
    if (Text(soldAssets, "COD").isEmpty()) continue;
    // The values are matched by position, so their order must follow that of SoldAsset's members.
    assets << SoldAsset{Text(soldAssets, "DES"),        Text(soldAssets, "CONTOPATR"), Text(soldAssets, "AMMFDONOR"),
                        Text(soldAssets, "UNIPRO"),     Amount(soldAssets, "VALBENE"), Amount(soldAssets, "QUOTEAMM"),
                        Amount(soldAssets, "PLUS"),     Amount(soldAssets, "MINUS")};
  }
  const TRecParacon& p = company.Paracon();
  const DisposalPlan plan =
      PlanAssetDisposal(assets, causalSign, documentUnit, p.CONTOPLUS.trimmed(), p.CONTOMINUS.trimmed());
  for (const DisposalLine& line : plan.lines)
    AppendEntryLine(company, lines, line.account, line.side, line.unit, line.note, line.amount);
  return plan.missing;
}

}  // namespace crv
