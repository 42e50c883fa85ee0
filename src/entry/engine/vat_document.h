#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

#include "common/currency.h"
#include "entry/engine/intrastat_rules.h"
#include "entry/engine/payment_table_values.h"
#include "entry/engine/purchase_document_flags.h"
#include "entry/engine/reversal_document.h"
#include "entry/engine/settled_instalments.h"
#include "entry/engine/side_record_values.h"
#include "ledger/engine/document_as_seen.h"
#include "ledger/engine/journal_rows.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_line_values.h"
#include "ledger/engine/vat_posting.h"

namespace crv {

class TDataSet;
struct TGoodsDocument;

// The records a VAT document owns beside its header, VAT rows and journal
// entry, each under the link flag of the same name: those a journal entry
// owns too (side_record_values.h) and the VAT document's own. A record given
// here is written, replacing the one the document had; a record not given
// keeps what a saved document has while its flag stays set, and goes when
// the flag is gone. The data sets stay their owner's: the writer reads
// them during the save only.
struct VatDocumentSides : EntrySideRecords {
  // OKSTORNI: the open instalments a credit note settles (NEWPAGRIG); the
  // header (NEWPAG) with what is left as an advance is the writer's
  // (WriteReversal).
  struct Reversal {
    ReversalDocument document;
    SettledInstalments rows;
  };
  std::optional<Reversal> reversal;
  // OKTABPAG: the payment table's entries (IDWIZAR = the document's
  // IDTABPAG; 0 here draws one, or keeps the document's).
  struct PaymentTable {
    qint64 IDTABPAG = 0;
    PaymentTableHeader header;
    QList<PaymentInstalment> rows;
  };
  std::optional<PaymentTable> paymentTable;
  // OKBENIUSATI: the margin-scheme figures (MOVIVAMARG).
  std::optional<TRecMovivaMarg> usedGoods;
  // OKCESP on a purchase: the asset cards it creates, every column of
  // CESPITINEW; on an issued invoice: the assets it sells (COD, TOTVEN,
  // MINUS, PLUS).
  TDataSet* assetsBought = nullptr;
  TDataSet* assetsSold = nullptr;
  // OKINTRA: the Intrastat lines with their header, and the choices the
  // dialog remembers for the counterpart's next document.
  struct Intrastat {
    TRecIntra header;
    TDataSet* lines = nullptr;
    std::optional<IntraLastValues> remembered;
  };
  std::optional<Intrastat> intrastat;
};

// A VAT document whole, as every path posts it: the entry windows, the
// demo installer and the automatic postings (fee invoices, imports, the
// monthly takings). One shape for the three registers: purchases ("1"),
// issued invoices ("2", NRPROT equal to the document number) and daily
// takings ("3", no number: section "A", DATDOC the registration date,
// ANNO its year).
struct VatDocument {
  QString TIPOREG = QStringLiteral("1");
  qint64 IDDOC = 0;  // 0 while adding: drawn by the save
  QString CODATT, NRSEZ, ANNO, CODCAU, DESIVA, CODFOR, CODCLI, CODANA;
  int NRPROT = 0;
  QDate DATREG, DATDOC;
  QString NRDOC, SERIE, NOTE, CODCENTRO, UNIPRO, NRPART, RATRISC, CONTOPAG, CODRIT;
  // "X" marks a variation note of earlier years (OKVARPREC) and the payment
  // or collection of a suspended invoice of an earlier year (SOSPPREC, kept
  // only with a causal that settles suspended VAT).
  QString OKVARPREC, SOSPPREC;
  QString CODLEASING;  // a purchase's leased or incremented asset, when the causal calls for one
  Currency TOTFATT;
  int PAGONLINE = 0;
  // An automatic document's paid flag, as its caller gives it (-1 paid); a
  // window's document is marked paid by the save's own rule.
  int PAGATA = 0;
  qint64 IDDOCFATPAG = 0;  // the invoice this document pays or collects (simplified accounting)
  // The operator's answer to SettledWithholdingQuestion, asked before the save.
  bool createWithholdingPayment = false;
  Currency TOTRIT, TRATTENUTE;  // the withholding's, left out of an open item paid at once
  // The goods document whose invoice this is (its link active), else null:
  // the save writes its goods rows and header with the document.
  const TGoodsDocument* goods = nullptr;
  PurchaseLinkFlags flags;
  TVatLines vatLines;
  TEntryLines entryLines;
  QString CODVAL;    // currency of a self-invoice
  Currency TOTVAL;
  // Posted by a procedure rather than an operator's window: the flag row
  // of the last document is the procedures' "LAST.IDDOC.IVA".
  bool automatic = false;
  // The journal entry's description; empty: the register's own.
  QString journalDescription;
  // Takings collected at once (PAGONLINE 1) over these accounts; none: cash.
  std::vector<VatDocumentHeader::CollectedAmount> collectedOn;
  VatDocumentSides sides;
  // The stored document as the operator saw it (a window's change): its
  // save is refused when another station changed it since. Kept() false:
  // held to nothing.
  DocumentAsSeen seen;
};

}  // namespace crv
