/*
 * Works out which withholding and open item a VAT document will hold after its save. A record
 * given with the document comes first, then the stored one if the flag is still set. The open item
 * of a document paid at once is instead computed from the document and its withholding, so the
 * withholding is settled first.
 */
#include "entry/engine/vat_document_records.h"

#include "books/company_context.h"
#include "books/current_records.h"
#include "data/prepared_statements.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/saved_purchase_kind.h"
#include "entry/engine/side_record_document.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

Outcome WithholdingCodeAccount(CompanyContext& company, const QString& code, bool purchase, QString* account) {
  account->clear();
  if (code.trimmed().isEmpty()) return Outcome::Success();
  Prepared read(company.Connection(), QStringLiteral("SELECT RITVERS, RITSUB FROM CODRIT WHERE COD = ?"));
  if (!read.Query({code.trimmed()})) return Outcome::Failure(read.Error());
  // An unknown code is no failure: the account just stays empty.
  if (read.Row()) *account = read.Text(purchase ? 0 : 1).trimmed();
  return Outcome::Success();
}

bool OpenItemPaidAtOnce(const CompanyContext& company, const VatDocument& d) {
  return d.TIPOREG != QLatin1String("3") && d.PAGONLINE == 1 && !company.Paracon().openItemsOff &&
         !d.CODANA.trimmed().isEmpty();
}

TRecNewPart PaidAtOnceItem(const VatDocument& d, const std::optional<TRecCompter>& withholding, bool lessVat) {
  // Paid down whole: the net, less the VAT the company owes itself.
  SideDialogDocument header = SideDialogDocumentOf(d, TRecCauiva(), lessVat);
  // The amounts come from the withholding record, not from the document's own TOTRIT and
  // TRATTENUTE; without a record both are zero.
  header.TOTRIT = withholding ? withholding->TOTRIT : Currency();
  header.TRATTENUTE = withholding ? withholding->TOTTRATT : Currency();
  DueDateDocument item = SideRecordDocumentOf(header);
  item.PaidAtOnce = true;
  TRecNewPart record;
  FillRecNewPartPaidAtOnce(record, item, true, false);
  record.TOTIMP = item.TOTIMP;
  record.TOTIVA = item.TOTIVA;
  return record;
}

Outcome VatDocumentRecordsOf(CompanyContext& company, const VatDocument& d, VatDocumentRecords* out) {
  *out = VatDocumentRecords();
  if (d.flags.OKCOMPTER) {
    if (d.sides.withholding) {
      out->withholding = d.sides.withholding->record;
    } else if (d.IDDOC > 0) {
      TRecCompter kept;
      if (Outcome r = LoadCompter(company, d.IDDOC, kept); !r) return r;
      // The load succeeds even when nothing is stored, so the matching id is what tells a real
      // record from a blank one.
      if (kept.IDDOC == d.IDDOC) out->withholding = kept;
    }
    if (out->withholding)
      if (Outcome r = WithholdingCodeAccount(company, out->withholding->CODRIT, d.TIPOREG != QLatin1String("2"),
                                         &out->withholdingAccount);
          !r)
        return r;
  }
  // Payment at once wins over OKRATE: an open item given with the document is then ignored and a
  // new one computed.
  if (OpenItemPaidAtOnce(company, d)) {
    out->openItem = PaidAtOnceItem(d, out->withholding, PurchaseOwesSupplierLessVat(company, d));
  } else if (d.flags.OKRATE) {
    if (d.sides.openItem) {
      out->openItem = d.sides.openItem->item;
    } else if (d.IDDOC > 0) {
      TRecNewPart kept;
      if (Outcome r = LoadNewPart(company, d.IDDOC, kept); !r) return r;
      if (kept.IDDOC == d.IDDOC) out->openItem = kept;
    }
  }
  return Outcome::Success();
}

}  // namespace crv
