/*
 * Decides whether a purchase's VAT is owed through a self-invoice, which lowers what its supplier
 * is owed. The stored records are asked first, so that a later change to the causal or supplier
 * does not alter the kind of a saved purchase; today's terms are the fallback.
 * PurchaseOwesSupplierLessVat joins the two, working out the fallback before it asks the records.
 */
#include "entry/engine/saved_purchase_kind.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "common/rounding.h"
#include "data/prepared_statements.h"
#include "entry/engine/document_item.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/vat_document.h"

namespace crv {

bool PurchaseCallsForSelfInvoiceAsSaved(const CompanyContext& company, qint64 iddoc, const QString& causal,
                                        const QString& supplier, bool byTodaysTerms) {
  if (iddoc <= 0) return byTodaysTerms;
  Prepared read(company.Connection(),
                QStringLiteral("SELECT M.CODCAU, M.CODFOR, M.OKLINKAUTOFT, M.PAGONLINE, M.OKINTRA, P.IDDOC, P.TOTFATT, "
                               "P.TOTRIT, P.TRATTENUTE, P.TOTPART, P.OKNOTACRED, "
                               "(SELECT total(IVA) FROM RIGIVA WHERE RIGIVA.IDDOC = M.IDDOC) "
                               "FROM MOVIVA AS M LEFT JOIN NEWPART AS P ON P.IDDOC = M.IDDOC "
                               "WHERE M.IDDOC = ? AND M.TIPOREG = '1'"));
  // A document that cannot be read is judged by today's terms.
  if (!read.Query({iddoc}) || !read.Row()) return byTodaysTerms;
  if (read.Text(0).trimmed() != causal.trimmed() || read.Text(1).trimmed() != supplier.trimmed())
    return byTodaysTerms;
  const auto amount = [&](int column) { return Currency::FromDouble(read.Double(column)); };
  // Its self-invoice registered, the VAT is owed through it.
  if (read.Int(2) != 0) return true;
  // The outer join leaves P.IDDOC null when there is no open item. An intra-community purchase is
  // left out because its item is less the VAT for that reason alone.
  const bool itemTells = !read.Value(5).isNull() && read.Int(3) != 1 && read.Int(4) == 0;
  if (itemTells) {
    // The total is worked out twice from the same stored amounts, as an ordinary purchase and as a
    // self-invoiced one. With 1.220,00 holding 220,00 of VAT and nothing withheld, that is
    // 1.220,00 against 1.000,00.
    DueDateDocument item;
    item.TOTFATT = amount(6);
    item.TOTRIT = amount(7);
    item.TRATTENUTE = amount(8);
    item.TOTIVA = amount(11);
    item.CreditNote = read.Int(10) != 0;
    const Currency plain = RoundAmount(2, DocumentItemTotal(item));
    item.SelfInvoice = true;
    const Currency lessVat = RoundAmount(2, DocumentItemTotal(item));
    const Currency saved = RoundAmount(2, amount(9));
    // Without VAT the two totals coincide and prove nothing; a stored total equal to neither is
    // also left to today's terms.
    if (plain != lessVat) {
      if (saved == lessVat) return true;
      if (saved == plain) return false;
    }
  }
  return byTodaysTerms;
}

bool PurchaseCallsForSelfInvoiceToday(const CompanyContext& company, const QString& selfInvoiceCausal,
                                      const QString& supplierCode) {
  TRecCodFor supplier;
  // A blank or unknown code leaves found false, so an empty STATO is passed on below.
  if (!supplierCode.trimmed().isEmpty()) LoadSupplierOn(company.Connection(), supplierCode.trimmed(), supplier);
  return PurchaseCallsForSelfInvoice(selfInvoiceCausal, supplier.found ? supplier.STATO : QString(),
                                     supplier.NOAUTOFT);
}

bool PurchaseOwesSupplierLessVat(const CompanyContext& company, const VatDocument& d) {
  if (d.TIPOREG != QLatin1String("1")) return false;
  if (d.flags.OKINTRA || d.flags.OKLINKAUTOFT) return true;
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
  return PurchaseCallsForSelfInvoiceAsSaved(company, d.IDDOC, d.CODCAU, d.CODFOR,
                                            PurchaseCallsForSelfInvoiceToday(company, causal.AUTOFTCOD, d.CODFOR));
}

}  // namespace crv
