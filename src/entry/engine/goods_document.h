#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"
#include "common/outcome.h"
#include "ledger/engine/vat_lines.h"

namespace crv {

class CompanyContext;
class DocumentEdit;
class TMemDataSet;
struct VatDocument;

// The goods document the goods-movement window asks the purchase or the
// issued invoices window to register as an invoice (while the two windows
// are linked): its header, its totals, its VAT rates (at
// most six, as the goods header keeps them) and its goods rows. The
// movement window fills it before it opens the invoice window and reads
// DATREG and CODCAU back once the invoice is saved.
struct TGoodsDocument {
  QString CODATT, NRSEZ, ANNO, CODCAU;
  QString CODCLIFOR;  // the supplier of a purchase, the customer of a sale
  QDate DATREG;
  QString NRDOC, SERIE;
  Currency TOTIMP, TOTIVA;
  bool OKIVATI = false;  // the rows' prices include VAT
  struct Rate {
    QString CODIVA;
    Currency IMP, IVA;
  };
  std::vector<Rate> rates;
  TMemDataSet* lines = nullptr;  // DefineWarehouseLineSet rows, owned by the movement window
};

inline constexpr int kGoodsDocumentRates = 6;

// The rates as the document's VAT lines: code, taxable, VAT, fully
// deductible, not ventilated, with the code's description, kind and rate.
Outcome GoodsVatLines(CompanyContext& company, const TGoodsDocument& goods, TVatLines* lines);

// Inside the document's transaction: the goods rows written for the
// document's IDDOC (CODANA and DATREG of the document), then the goods
// header of the document with the rates and totals of its VAT lines. A
// new header takes the creation stamp (STATOP "..."); a changed one the
// change stamp, and VARWEB only when it ever came through a transfer. A
// document of more than six VAT rates does not fit the goods header and is
// refused.
Outcome SaveGoodsOfDocument(DocumentEdit& edit, const VatDocument& document, const TGoodsDocument& goods);
// The goods header and rows of the document.
Outcome DeleteGoodsOfDocument(DocumentEdit& edit);

}  // namespace crv
