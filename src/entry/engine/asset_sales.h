#pragma once
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;

// What a sale needs from the asset register: the checks of an asset typed
// on a sale, the figures the sale line copies from it, and the disposal
// lines the sale's journal entry gets for the assets it sells.

extern const char* const kAssetAlreadySold;        // "Cespite già venduto"
extern const char* const kAssetNotOwned;           // "Cespite non di proprietà"
extern const char* const kAssetDepreciatedInYear;  // "... quote ammortamento già calcolate ..."
extern const char* const kAssetsReadFailed;        // "Errore durante lettura dati cespiti"
extern const char* const kAssetsWriteFailed;       // "Errore durante memorizzazione dati cespiti"
extern const char* const kAssetsDeleteFailed;      // "Errore durante cancellazione dati cespiti"

// The columns of CESPITINEW a sale line copies.
struct AssetForSale {
  bool found = false;
  QString DES, AMMNOR, CONTOPATR, UNIPRO, AMMFDONOR;
  Currency VALBENE, RESIDUO, QUOTEAMM;
};
// found stays false for an unknown code; a failed read is a failure.
Outcome ReadAssetForSale(CompanyContext& company, const QString& code, AssetForSale* asset);

// Whether the sale documentId (0 while adding) may sell the asset in
// saleYear: not sold by another document, held as property (TITUTI 0 or
// 4), and without depreciation quotas from the year of sale on. An unknown
// code passes; a read that fails refuses with kAssetsReadFailed.
Outcome CheckAssetForSale(CompanyContext& company, const QString& code, qint64 documentId, int saleYear);

// Appends to lines the disposal lines of the assets sold (columns DES,
// CONTOPATR, AMMFDONOR, UNIPRO, VALBENE, QUOTEAMM, PLUS, MINUS), on the
// sides the causal's sign calls for, each with the asset's description as
// its note. Returns the messages of a missing gain or loss account (that
// line is left out).
QStringList AppendAssetDisposalLines(CompanyContext& company, TDataSet& lines, TDataSet& soldAssets,
                                     int causalSign, const QString& documentUnit);

}  // namespace crv
