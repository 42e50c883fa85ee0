/*
 * Reads, removes and writes the records that hang on a VAT document, each governed by its link
 * flag. For a change, the saved links are read first, SidesToRemove picks what goes, and
 * WriteVatDocumentSides rewrites what is given. Removal and writing stop at the first failure and
 * undo nothing themselves, so the caller's transaction must roll back the steps already done. The
 * payment table's id travels in the flags, which the writer updates.
 */
#include "entry/engine/vat_document_sides.h"

#include "books/company_context.h"
#include "data/dataset.h"
#include "data/failure_reason.h"
#include "data/field.h"
#include "data/prepared_statements.h"
#include "entry/engine/accrual_rules.h"
#include "entry/engine/asset_sales.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/intrastat_rules.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/payment_table.h"
#include "entry/engine/reversals.h"
#include "entry/engine/side_records.h"
#include "entry/engine/used_goods_rules.h"
#include "entry/engine/vat_document.h"
#include "ledger/engine/accrual_margin_records.h"
#include "ledger/engine/asset_links.h"
#include "ledger/engine/intrastat_rows.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

namespace {

Outcome SideFailed(const QString& text, const Outcome& why) {
  return FailureWithReason(text, why, QStringLiteral("\r"));
}

Outcome SideFailed(const char* text, const Outcome& why) { return SideFailed(QString::fromUtf8(text), why); }

// Any register other than 1 takes the sales branch, daily takings included.
bool Purchase(const QString& tiporeg) { return tiporeg == QLatin1String("1"); }

// The leasing instalment or maximum fee and the asset increment of the
// purchase, from its VAT totals.
Outcome WriteAssetLinks(DocumentEdit& edit, const VatDocument& d) {
  CompanyContext& company = edit.Company();
  const PurchaseLinkFlags& f = d.flags;
  // Checked first so that an ordinary purchase does not sum its VAT lines for nothing.
  if (!f.OKRATALEASING && !f.OKMAXCAN && !f.OKINCRCESP) return Outcome::Success();
  const TVatLineTotals totals = SumVatLines(company, d.vatLines);
  if (f.OKRATALEASING || f.OKMAXCAN) {
    TRecCespLeasing leasing;
    leasing.COD = d.CODLEASING;
    leasing.DATREG = d.DATREG;
    leasing.NRPROT = QString::number(d.NRPROT);
    leasing.DATDOC = d.DATDOC;
    leasing.NRDOC = d.NRDOC;
    leasing.SERIE = d.SERIE;
    leasing.TOTIMP = totals.TOTIMP;
    leasing.TOTIVADET = totals.TOTIVADET;
    leasing.TOTIVAIND = totals.TOTIVAIND;
    // The leasing instalment and the maximum fee share one kind of row; this mark tells them
    // apart.
    leasing.OKMAXCANONE = f.OKMAXCAN;
    if (Outcome r = WriteCespLeasing(edit, leasing); !r)
      return SideFailed("Errore durante la memorizzazione della rata leasing", r);
  }
  if (f.OKINCRCESP) {
    TRecCauiva causal;
    LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
    // The causal's sign decides the direction, and a factor of 0 counts as an increase.
    const bool increase = causal.signFactor >= 0;
    TRecCespIncr increment;
    increment.COD = d.CODLEASING;
    increment.DATACQ = d.DATDOC;
    // TOTIMP 1000 with TOTIVAIND 220 gives 1220 for an increase and -1220 for a reduction;
    // TOTIVADET is left out.
    increment.INC = increase ? totals.TOTIMP + totals.TOTIVAIND : -(totals.TOTIMP + totals.TOTIVAIND);
    increment.DES = increase ? QStringLiteral("INCREMENTO") : QStringLiteral("STORNO");
    if (Outcome r = WriteCespIncr(edit, increment); !r)
      return SideFailed("Errore durante la memorizzazione del rigo incr/descr. cespiti", r);
  }
  return Outcome::Success();
}

// The cards of the assets a purchase buys, with the purchase's data (the
// writer works out their value and residual).
Outcome WriteAssetsBought(DocumentEdit& edit, const VatDocument& d, TDataSet& cards) {
  TRecCespiti purchase;
  purchase.CODFOR = d.CODFOR;
  purchase.NRPROT = d.NRPROT;
  purchase.DATREG = d.DATREG;
  purchase.NRDOC = d.NRDOC;
  purchase.SERIE = d.SERIE;
  purchase.DATDOC = d.DATDOC;
  purchase.CODCENTRO = d.CODCENTRO;
  purchase.UNIPRO = d.UNIPRO;
  // The rows must carry the document's id and purchase data before the writer gets them.
  PrepareBoughtAssetRows(cards, d.IDDOC, purchase);
  if (Outcome r = WriteAssetsOfPurchase(edit, cards); !r) return SideFailed(kAssetsWriteFailed, r);
  return Outcome::Success();
}

}  // namespace

Outcome ReadSavedVatDocumentLinks(CompanyContext& company, qint64 iddoc, SavedVatDocumentLinks* links) {
  *links = SavedVatDocumentLinks();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT TIPOREG, ANNO, IDDOCFATPAG, PAGONLINE FROM MOVIVA WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
  // A missing document is a success with found left false, so callers must test found before
  // relying on the other fields.
  if (!read.Row()) return Outcome::Success();
  links->found = true;
  links->TIPOREG = read.Text(0).trimmed();
  links->ANNO = read.Text(1).trimmed();
  links->IDDOCFATPAG = read.Int(2);
  links->PAGONLINE = int(read.Int(3));
  return ReadDocumentLinks(company, iddoc, false, &links->flags);
}

PurchaseLinkFlags SidesToRemove(const PurchaseLinkFlags& had, const VatDocument& d, bool openItemPaidAtOnce) {
  const PurchaseLinkFlags& has = d.flags;
  // Starts from the links that were set and no longer are; the two cases below then adjust that
  // result. Going from table 7 to table 9 drops the table though both flags are set, while a new
  // id of 0 does not count as a move.
  PurchaseLinkFlags drop = LinksDropped(had, has);
  // A table kept under another id leaves its old entries behind otherwise.
  if (had.OKTABPAG && has.OKTABPAG && has.IDTABPAG > 0 && has.IDTABPAG != had.IDTABPAG) drop.OKTABPAG = true;
  // Such a document may have no OKRATE although the save writes its open item, so the flag's
  // absence must not delete it.
  if (openItemPaidAtOnce) drop.OKRATE = false;
  return drop;
}

bool ReversalMissing(const VatDocument& d, const PurchaseLinkFlags& had) {
  // A reversal saved earlier is enough, since a document that keeps its flag may leave the record
  // out.
  return d.flags.OKSTORNI && !had.OKSTORNI && !d.sides.reversal;
}

void KeepPaymentTableId(VatDocument& d, const PurchaseLinkFlags& had) {
  // Must run before WriteVatDocumentSides: with no id in either place, a table given again would
  // be treated as a first one and the old entries would stay under their former id. An id already
  // given, in the flags or with the table, is respected.
  if (d.flags.OKTABPAG && had.OKTABPAG && d.flags.IDTABPAG <= 0 &&
      (!d.sides.paymentTable || d.sides.paymentTable->IDTABPAG <= 0))
    d.flags.IDTABPAG = had.IDTABPAG;
}

QVariant StoredPaymentTableId(const PurchaseLinkFlags& flags) {
  return flags.OKTABPAG ? QVariant(flags.IDTABPAG) : QVariant();
}

Outcome RemoveVatDocumentSides(CompanyContext& company, DocumentEdit& edit, const QString& tiporeg,
                               const PurchaseLinkFlags& f, Notices* messages) {
  // An edit that was not opened is refused before anything is deleted.
  if (!edit.Opened()) return edit.Refusal();
  const bool purchase = Purchase(tiporeg);
  // A reversal is a payment operation of the document's IDDOC too.
  PurchaseLinkFlags shared = f;
  // With both flags set, the payment operation is left to the reversal branch below, which deletes
  // it once and reports a failure in the reversal's own words.
  shared.OKPAGAME = f.OKPAGAME && !f.OKSTORNI;
  if (Outcome r = RemoveEntrySideRecords(company, edit, shared, messages); !r) return r;
  if (f.OKSTORNI)
    if (Outcome r = DeletePaymentOperationIfAny(company, edit); !r)
      return SideFailed("Errore durante cancellazione dati scadenze da stornare", r);
  // The entries are found by table id, not by IDDOC, so the flags passed in must hold the id of
  // the table to delete.
  if (f.OKTABPAG)
    if (Outcome r = DeletePaymentTable(company, f.IDTABPAG); !r) return SideFailed(kPaymentTableDeleteFailed, r);
  if (f.OKBENIUSATI)
    if (Outcome r = DeleteMovivaMarg(edit); !r)
      return SideFailed(UsedGoodsMessage(QStringLiteral("Errore durante cancellazione dati")), r);
  if (f.OKCESP) {
    // Cards created by a purchase are deleted, whereas assets sold only lose their link to the
    // sale.
    const Outcome r = purchase ? DeleteAssetsOfPurchase(edit) : ClearAssetSaleLink(edit);
    if (!r) return SideFailed(kAssetsDeleteFailed, r);
  }
  // One delete serves both flags, as they share the leasing row; only the error text differs.
  if (f.OKMAXCAN || f.OKRATALEASING)
    if (Outcome r = DeleteCespLeasing(edit); !r)
      return SideFailed(f.OKMAXCAN ? "Errore durante la cancellazione del maxcanone leasing"
                               : "Errore durante la cancellazione della rata leasing",
                    r);
  if (f.OKINCRCESP)
    if (Outcome r = DeleteCespIncr(edit); !r)
      return SideFailed("Errore durante la cancellazione del rigo incr/decr. cespiti", r);
  if (f.OKINTRA) {
    // Purchases and sales keep their Intrastat lines apart, so the register must be that of the
    // saved rows.
    const Outcome r = purchase ? DeleteIntraAcqRows(edit) : DeleteIntraVenRows(edit);
    if (!r) return SideFailed(kIntraDeleteFailed, r);
  }
  return Outcome::Success();
}

// The document is not const because a payment table's id is written back into it. A flag whose
// record is not given is passed over, which leaves the stored record as it was.
Outcome WriteVatDocumentSides(CompanyContext& company, DocumentEdit& edit, VatDocument& d, Notices* messages) {
  if (!edit.Opened()) return edit.Refusal();
  VatDocumentSides& s = d.sides;
  const PurchaseLinkFlags& f = d.flags;
  const bool purchase = Purchase(d.TIPOREG);
  if (Outcome r = WriteEntrySideRecords(company, edit, f, s, messages); !r) return r;
  if (f.OKSTORNI && s.reversal)
    // The daily takings' notes are always a customer's.
    if (Outcome r = WriteReversal(company, edit, s.reversal->document, s.reversal->rows,
                                  d.TIPOREG == QLatin1String("3"));
        !r)
      return SideFailed("Errore durante memorizzazione dati scadenze da stornare", r);
  if (f.OKTABPAG && s.paymentTable) {
    // The table keeps the id the document holds; a first table gets one.
    // A table written again has its entries under that id replaced.
    qint64 id = s.paymentTable->IDTABPAG > 0 ? s.paymentTable->IDTABPAG : d.flags.IDTABPAG;
    // The old entries go before the id is assigned, while it still names the table being replaced.
    if (Outcome r = DeletePaymentTable(company, id); !r) return SideFailed(kPaymentTableDeleteFailed, r);
    if (Outcome r = AssignPaymentTableId(company, d.IDDOC, &id); !r) return SideFailed(kPaymentTableWriteFailed, r);
    if (Outcome r = SavePaymentTable(company, id, s.paymentTable->header, s.paymentTable->rows, d.CODCENTRO, d.UNIPRO);
        !r)
      return SideFailed(kPaymentTableWriteFailed, r);
    // The id is stored in both places so they agree. StoredPaymentTableId reads the flags, so for
    // a first table it gives the right value only after this step.
    s.paymentTable->IDTABPAG = d.flags.IDTABPAG = id;
  }
  if (f.OKBENIUSATI && s.usedGoods)
    if (Outcome r = WriteMovivaMarg(edit, *s.usedGoods); !r)
      return SideFailed(UsedGoodsMessage(QStringLiteral("Errore durante memorizzazione dati")), r);
  // A null data set means no cards were given, and those already stored stay.
  if (f.OKCESP && purchase && s.assetsBought)
    if (Outcome r = WriteAssetsBought(edit, d, *s.assetsBought); !r) return r;
  if (f.OKCESP && !purchase && s.assetsSold)
    if (Outcome r = WriteAssetSaleLink(edit, *s.assetsSold); !r) return SideFailed(kAssetsWriteFailed, r);
  // Runs without any side record, because the leasing and increment rows are derived from the
  // document's flags and VAT lines.
  if (purchase)
    if (Outcome r = WriteAssetLinks(edit, d); !r) return r;
  if (f.OKINTRA && s.intrastat && s.intrastat->lines) {
    const Outcome r = purchase ? WriteIntraAcqRows(edit, s.intrastat->header, *s.intrastat->lines)
                               : WriteIntraVenRows(edit, s.intrastat->header, *s.intrastat->lines);
    if (!r) return SideFailed(kIntraWriteFailed, r);
    // The choices are kept per register and counterpart, and only once the lines have been
    // written; failing to store them fails the whole save.
    if (s.intrastat->remembered)
      if (Outcome kept = StoreIntraLastValues(company, d.TIPOREG, s.intrastat->header.CODANA, *s.intrastat->remembered);
          !kept)
        return SideFailed(kIntraWriteFailed, kept);
  }
  return Outcome::Success();
}

}  // namespace crv
