#pragma once
// The header a VAT document gives the records that hang on it, made in one
// place: the document windows hand it to their side dialogs, and the
// procedures and the demo installer that make a document's records
// without a window read them from it too.
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "entry/engine/document_item.h"
#include "entry/engine/reversal_document.h"

namespace crv {

class TMemDataSet;
struct TRecCauiva;
struct VatDocument;

// What a document window hands its side dialogs before showing one while
// editing: the header as the operator has it and the rows on screen. The
// pointers stay the window's; a dialog reads them only during the call
// that receives them and during its own execution.
struct SideDialogDocument {
  QString TIPOREG;          // "1" purchases, "2" sales, "3" takings, "" journal
  qint64 IDDOC = 0;         // 0 while the document is being added
  QString CODATT, NRSEZ, ANNO, CODCAU;
  QString CODCLIFOR;        // the counterpart: supplier or customer code
  QString CODANA;           // its account as the document stores it ("F-..", "C-..")
  QString NRDOC, SERIE, NRPART;
  QString ANNOIVA, MESEIVA;  // the VAT period
  QString CODCENTRO, UNIPRO;
  int NRPROT = 0;
  QDate DATREG, DATDOC;
  Currency TOTFATT, TOTIMP, TOTIVA;
  // The withholding and the other deductions (TOTTRATT) as the document's
  // withholding dialog confirmed them; 0 without withholding. The open
  // item and a payment table are of the total less these.
  Currency TOTRIT, TRATTENUTE;
  // Paid or collected at once (PAGONLINE above 0): the withholding's
  // payment date is the document's.
  bool paidAtOnce = false;
  // What the open item is of beside the net: an intra-community purchase
  // (OKINTRA) and a purchase that calls for a self-invoice owe the
  // supplier the net less the VAT; a credit note of open items (causal
  // MODAGGPART 1, TIPODOC 2) is negative.
  bool intraPurchase = false, selfInvoice = false, creditNote = false;
  const TMemDataSet* vatRows = nullptr;    // RIGIVA_MEM
  const TMemDataSet* entryLines = nullptr; // MOVCON_MEM
};

// The header of document d under its causal; selfInvoiceNeeded: a
// purchase that calls for a self-invoice (PurchaseCallsForSelfInvoice).
// The totals of its VAT rows, its withholding and deductions as the
// document carries them (TOTRIT, TRATTENUTE); the VAT period and the rows
// on screen are the window's to add.
SideDialogDocument SideDialogDocumentOf(const VatDocument& d, const TRecCauiva& causal, bool selfInvoiceNeeded);

// What a side record takes of its document (the due dates' item, the
// reversal's and the withholding's counterpart, numbers and dates): the
// header written over kept, whose other values (agent, expenses, payment
// type, unpaid mark) stay. The counterpart is the document's account
// (CODANA), else the register's key of the customer or supplier.
DueDateDocument SideRecordDocumentOf(const SideDialogDocument& header, DueDateDocument kept = {});

// What a reversal of due dates takes of its credit note, the same way,
// written over kept (its cost centre stays): the total to reverse is the
// document's, positive, less its VAT for an intra-community purchase or a
// purchase that calls for a self-invoice.
ReversalDocument ReversalDocumentOf(const SideDialogDocument& header, ReversalDocument kept = {});

}  // namespace crv
