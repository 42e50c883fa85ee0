#pragma once
// The goods movements of the company's small warehouse: product prices,
// the computation of a movement's rows and of its totals by VAT rate, and
// the checks of its header. The movement is registered as a purchase or
// sales VAT document by the entry windows, which write its goods header
// and rows with the document.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;

// A VAT code as the rows use it.
struct GoodsVatCode {
  QString DESIVA;
  double PERCIVA = 0;
};
// The code's row of CODIVA, nothing when the table lacks it.
using GoodsVatCodeOf = std::function<std::optional<GoodsVatCode>(const QString& code)>;
// Reads the codes from the company's CODIVA.
GoodsVatCodeOf CompanyVatCodes(CompanyContext& company);

// A product as a movement row takes it.
struct GoodsProduct {
  QString DES, CODIVA, UM;
  Currency PREZZO, PREZZOIVATO;
};
std::optional<GoodsProduct> ReadGoodsProduct(CompanyContext& company, const QString& code);

// The header of a movement's VAT document (MOVIVA), empty when missing.
struct GoodsDocumentHeader {
  QString CODATT, NRSEZ, CODCAU, DESIVA, CODCLI, CODFOR, NRDOC, SERIE;
};
GoodsDocumentHeader ReadGoodsDocumentHeader(CompanyContext& company, qint64 iddoc);

// The price with VAT of a net price and back, rounded to 2 decimals (rate
// 0 leaves the price as it is).
Currency PriceWithVat(Currency net, double rate, bool accountsInEuro);
Currency PriceWithoutVat(Currency gross, double rate, bool accountsInEuro);

// One product row of a movement: what the operator types and what it
// gives.
struct GoodsRow {
  QString CODART, CODIVA;
  Currency PREZZO;
  double QTA = 0, SCONTO = 0;
  Currency SCONTATO, TOTALE, VALMAG, VALTOT;
  double QTACAR = 0, QTASCA = 0;
};

// The computation of a row: QTA 0 becomes 1, the discounted price, the row
// total, the value net of VAT and the quantity loaded (causal sign 2) or
// unloaded (sign 1).
struct GoodsRowRules {
  bool pricesIncludeVat = false;
  int causalSign = 0;
  int decimals = 2;
  bool accountsInEuro = true;
};
void ComputeGoodsRow(const GoodsRowRules& rules, double vatRate, GoodsRow& row);

inline constexpr int kGoodsMaxRates = 6;

struct GoodsRate {
  QString CODIVA, DESIVA;
  Currency IMP, IVA;
};
struct GoodsTotals {
  std::vector<GoodsRate> rates;  // at most six, in the order the rows use them
  Currency TOTMERCE, TOTIVA, TOTFATT;
};

// The totals by VAT code of the rows (an empty code or a zero total is
// skipped): with prices including VAT the gross is split by the rate,
// otherwise VAT is added (with 0 decimals rounded a whole unit upwards).
// A seventh code is refused with "Non è possibile gestire più di 6
// aliquote"; the totals are then not given.
Outcome SumGoodsRates(const QList<GoodsRow>& rows, const GoodsRowRules& rules, const GoodsVatCodeOf& codeOf,
                      GoodsTotals* totals);

// The rows of a goods line set (DefineWarehouseLineSet), the one being
// edited as it stands, without moving the set's cursor.
QList<GoodsRow> GoodsRowsOf(TDataSet& lines);

// The first priced row without a VAT code (0-based), nothing when every
// priced row has one.
std::optional<int> RowWithoutVatCode(const QList<GoodsRow>& rows);

// The register a goods window works on: "1" purchases, "2" sales.
struct GoodsRegister {
  QString code;    // TIPOREG
  QString prefix;  // the operator defaults' prefix "ACQ" / "VEN"
  bool Purchases() const { return code == QStringLiteral("1"); }
};

// The year of a movement: below the fiscal year it is refused.
QString CheckGoodsYear(CompanyContext& company, int year);

// The VAT causal of a movement: refused with "Causale non valida" when
// missing, a self-invoice or withholding causal, of another register or of
// an operation kind other than 1; *sign is the causal's SEGNO.
Outcome CheckGoodsCausal(CompanyContext& company, const GoodsRegister& reg, const QString& code, int* sign);

// The registration date of a movement, in order: the consolidated VAT
// period, the start of the fiscal year, the year of reference, the fiscal
// save; then the warnings of the section's last registration and stamped
// print (the section's progressives read afresh).
struct GoodsDateInput {
  QDate DATREG;
  QString ANNO, CODATT, NRSEZ;
};
struct GoodsDateCheck {
  QString refusal;
  QStringList warnings;
};
GoodsDateCheck CheckGoodsDate(CompanyContext& company, const GoodsRegister& reg, const GoodsDateInput& in);

// The document number proposed for a new sales movement: the section's
// last protocol plus one; nothing for purchases or an incomplete key.
std::optional<int> ProposeGoodsNumber(CompanyContext& company, const GoodsRegister& reg, const QString& activity,
                                      const QString& section, const QString& year);

// Why a saved movement may not be changed or deleted: another register
// (no message), its VAT document printed on the stamped register, the
// fiscal save of its year, its consolidated VAT period. Empty refusal and
// allowed when none applies.
struct GoodsMovementLock {
  bool allowed = true;
  QString message;
};
GoodsMovementLock GoodsMovementRefusal(CompanyContext& company, const GoodsRegister& reg, qint64 iddoc);

}  // namespace crv
