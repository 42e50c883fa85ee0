#include "entry/engine/side_record_document.h"

#include "books/current_records.h"
#include "entry/engine/vat_document.h"

namespace crv {

SideDialogDocument SideDialogDocumentOf(const VatDocument& d, const TRecCauiva& causal, bool selfInvoiceNeeded) {
  SideDialogDocument header;
  header.TIPOREG = d.TIPOREG;
  header.IDDOC = d.IDDOC;
  header.CODATT = d.CODATT;
  header.NRSEZ = d.NRSEZ;
  header.ANNO = d.ANNO;
  header.CODCAU = d.CODCAU;
  header.CODCLIFOR = d.CODCLI.isEmpty() ? d.CODFOR : d.CODCLI;
  header.CODANA = d.CODANA;
  header.NRDOC = d.NRDOC;
  header.SERIE = d.SERIE;
  header.NRPART = d.NRPART;
  header.CODCENTRO = d.CODCENTRO;
  header.UNIPRO = d.UNIPRO;
  header.NRPROT = d.NRPROT;
  header.DATREG = d.DATREG;
  header.DATDOC = d.DATDOC;
  header.TOTFATT = d.TOTFATT;
  for (const TVatLine& l : d.vatLines) {
    header.TOTIMP += l.IMP;
    header.TOTIVA += l.IVA;
  }
  header.TOTRIT = d.TOTRIT;
  header.TRATTENUTE = d.TRATTENUTE;
  header.paidAtOnce = d.PAGONLINE > 0;
  // An issued invoice is owed whole whatever its customer's country: only
  // a purchase's VAT can be the company's own (reverse charge).
  const bool purchase = d.TIPOREG == QLatin1String("1");
  header.intraPurchase = purchase && d.flags.OKINTRA;
  header.selfInvoice = purchase && selfInvoiceNeeded;
  header.creditNote = IsOpenItemCreditNote(causal.MODAGGPART, causal.TIPODOC);
  return header;
}

DueDateDocument SideRecordDocumentOf(const SideDialogDocument& d, DueDateDocument document) {
  // A self-invoice issued to a supplier is his: the register's own key
  // would make him a customer.
  const QString account = d.CODANA.trimmed();
  document.KEYCONTO = account.isEmpty() ? CounterpartKey(d.TIPOREG, d.CODCLIFOR) : account;
  document.NRPART = d.NRPART;
  document.DATDOC = d.DATDOC;
  document.NRDOC = d.NRDOC;
  document.SERIE = d.SERIE;
  document.NRPROT = d.NRPROT > 0 ? QString::number(d.NRPROT) : QString();
  document.CODATT = d.CODATT;
  document.NRSEZ = d.NRSEZ;
  document.TOTFATT = d.TOTFATT;
  document.TOTIMP = d.TOTIMP;
  document.TOTIVA = d.TOTIVA;
  // The item is of what is left once the withholding is paid to the treasury.
  document.TOTRIT = d.TOTRIT;
  document.TRATTENUTE = d.TRATTENUTE;
  document.CODCENTRO = d.CODCENTRO;
  document.IntraPurchase = d.intraPurchase;
  document.SelfInvoice = d.selfInvoice;
  document.CreditNote = d.creditNote;
  return document;
}

ReversalDocument ReversalDocumentOf(const SideDialogDocument& d, ReversalDocument reversal) {
  const DueDateDocument document = SideRecordDocumentOf(d);
  reversal.KEYCONTO = document.KEYCONTO;
  reversal.DATPAG = d.DATREG;
  reversal.NRPROT = document.NRPROT;
  reversal.DATDOC = document.DATDOC;
  reversal.NRDOC = document.NRDOC;
  reversal.SERIE = document.SERIE;
  reversal.CODATT = document.CODATT;
  reversal.NRSEZ = document.NRSEZ;
  // A credit note's total is negative on the document and positive here.
  // The supplier of a purchase whose VAT the company owes itself gives
  // back what he invoiced, the total less the VAT, as its item took it.
  reversal.TOTDOC = d.intraPurchase || d.selfInvoice ? (d.TOTFATT - d.TOTIVA).Abs() : d.TOTFATT.Abs();
  return reversal;
}

}  // namespace crv
