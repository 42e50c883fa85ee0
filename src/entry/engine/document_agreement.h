#pragma once
// One rule for a document whose parts agree, run by every writer before it
// writes: the VAT document and journal entry saves, the automatic
// documents and entries, and the transfer import on each received
// document. The rule is pure: it reads only the parts it is given, as the
// company stores or would store them, and the receiver's fiscal year.
//
// What it holds, first fault first:
// - a VAT document: an id above 0, DATREG (and DATDOC, when given) stored
//   as a day ("yyyy-MM-dd", no time), ANNO and MESE of DATREG, a
//   counterpart of the register's kind (a purchase names its supplier, an
//   issued invoice its customer, or its supplier for a self-invoice,
//   takings no supplier), its VAT rows of its own id with deductibility
//   0..100 and TVENT "S", "N" or empty, and its total equal to the rows
//   (taxable plus VAT) unless its causal has no VAT rows;
// - its journal entry (every document but an issued invoice kept for the
//   lists only, SOLOALL) and any journal entry: an id above 0, lines of its
//   own id and date, a day for a date, ANNO, MESE and OKFISC those the
//   receiver's writers give the date in the receiver's fiscal year, OKINI
//   and OKIVA -1 or 0, the lines' OKINI the header's, no line without an
//   account or with 0.00 on both sides, balanced, moving both sides (a VAT
//   document's entry when the document has a total, a self-invoice's when
//   its rows carry VAT, the release of suspended VAT's when it has
//   deductible VAT, or takings), opening
//   balances (OKINI) only on a journal entry, on any day of its year (the
//   balances read the mark);
// - a VAT document and its entry together: the entry of the document's id
//   and date, marked as a VAT document's (OKIVA -1) and only then; on a
//   purchase or issued invoice whose causal posts to the counterpart (an
//   ordinary operation, not suspended VAT settled, not a self-invoice, not
//   the payment of an invoice) a line of the counterpart, wherever it
//   stands, carrying the net (the total less withholding and deductions)
//   on the causal's side,
//   and the lines on the withholding code's account carrying the
//   withholding;
// - its withholding, when it has one: the document's total, and a net
//   equal to the total less withholding and deductions (a record left
//   without the total, as earlier releases wrote some, holds only its
//   withholding);
// - its open item: the document's total, withholding, deductions and
//   counterpart, and the item total of its kind: the net, less the VAT
//   for an intra-community purchase or a purchase that calls for a
//   self-invoice, negative for a credit note of open items; for a
//   document paid at once the net, less the VAT of such a purchase (or
//   the whole net an earlier release paid it);
// - texts stored whole: valid UTF-8 without NUL.
#include <QDate>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

struct TRecCauiva;
struct TRecParacon;

// A date as the company stores it: "yyyy-MM-dd" and nothing more.
struct StoredDate {
  QDate date;         // the day, when one can be read (null when missing)
  bool exact = true;  // stored as the program stores a day (a missing date is exact)
  QString text;       // what was stored, kept when it is not exact
  static StoredDate Of(const QDate& date);
  // A stored value read as its UTF-8 text (empty: missing).
  static StoredDate Read(std::string_view stored);
};

struct EntryLinePart {
  qint64 IDDOC = 0;
  int IDRIG = 0;
  int index = -1;  // the line's place in the caller's own list (what a window shows)
  StoredDate DATREG;
  QString ANNO, MESE;
  int OKFISC = 0, OKINI = 0;
  QString KEYCONTO;
  Currency DARE, AVERE;
  bool accountUnknown = false;  // the caller looked the account up and found none
};

struct EntryPart {
  qint64 IDDOC = 0;
  StoredDate DATREG;
  QString ANNO, MESE;
  int OKFISC = 0, OKINI = 0, OKIVA = 0;
  std::vector<EntryLinePart> lines;
};

struct VatRowPart {
  qint64 IDDOC = 0;
  int IDRIG = 0;
  Currency IMP, IVA, DET;
  QString TVENT;
};

struct VatDocumentPart {
  qint64 IDDOC = 0;
  QString TIPOREG;  // the register of the window: "1", "2" or "3"
  StoredDate DATREG, DATDOC;
  QString ANNO, MESE;
  QString NRDOC;
  int NRPROT = 0;
  QString CODFOR, CODCLI, CODANA;
  Currency TOTFATT;
  // Link flags the lines and side records depend on.
  bool OKCESP = false;     // assets bought or sold take the taxable lines' place
  bool paysInvoice = false;  // the payment of an invoice (OKPAGAME, IDDOCFATPAG)
  // What its open item is of. An intra-community purchase (OKINTRA) and a
  // purchase that calls for a self-invoice (PurchaseCallsForSelfInvoice:
  // its causal's or its supplier's) owe the supplier the net less the
  // VAT; a document paid at once (PAGONLINE 1) has an item of the net,
  // all of it paid down.
  bool OKINTRA = false;
  bool selfInvoiceNeeded = false;
  bool selfInvoiceLinked = false;  // OKLINKAUTOFT: its self-invoice registered, whatever its causal says now
  bool paidAtOnce = false;
  std::vector<VatRowPart> rows;
};

// What the document's causal says of its rows and lines.
struct CausalTerms {
  bool found = false;
  int SEGNO = 0;    // 1: the counterpart's side is "Dare", else "Avere"
  int TIPOOPE = 0;  // 1 ordinary, 2 without VAT, 3 settling fees of simplified accounts
  int IVASOSP = 1;  // 3: suspended VAT settled
  bool OKAUTOFT = false, SOLOALL = false;
  int MODAGGPART = 0, TIPODOC = 0;  // 1 and 2: a credit note of open items
  QString AUTOFTCOD;                // the causal of the self-invoice a purchase calls for
  bool CreditNote() const;
  static CausalTerms Of(const TRecCauiva& causal);
};

struct WithholdingPart {
  qint64 IDDOC = 0;
  Currency TOTFATT, TOTRIT, TOTTRATT, NETTO;
  QString account;  // the withholding code's account on the document's side (RITVERS or RITSUB)
};

struct OpenItemPart {
  qint64 IDDOC = 0;
  QString KEYCONTO;
  Currency TOTFATT, TOTRIT, TRATTENUTE, TOTPART;
};

// A text as the caller would store it.
struct TextPart {
  const char* table;
  const char* column;
  QString value;
};

// The parts of one document. A VAT document has vat (its journal entry in
// entry); a journal entry has entry alone.
struct DocumentParts {
  std::optional<VatDocumentPart> vat;
  CausalTerms causal;
  std::optional<EntryPart> entry;
  std::optional<WithholdingPart> withholding;
  std::optional<OpenItemPart> openItem;
  std::vector<TextPart> texts;
  // The save draws the document's id as it writes: the parts carry 0.
  bool idDrawnBySave = false;
  // The withholding and open item are given (a save, a package): the
  // lines are held to them too. A window's check before its side dialogs
  // hand their records over leaves them to the save.
  bool sideRecordsKnown = true;
};

// The receiver's year: the one the writers date a posting in.
struct PostingYear {
  QDate start, end;      // the current fiscal year
  int closingMonth = 12; // the month fiscal years end with
  int amountDecimals = 2;
  static PostingYear Of(const TRecParacon& paracon, int amountDecimals);
};

// The first rule a document's parts break: where (table, column, row as
// "IDDOC=5 IDRIG=2"), what (as a received package's refusal says it) and
// what the operator reads (the save's own words where it has them).
struct AgreementFault {
  QString table, column, row;
  QString what, shown;
  int line = -1;  // the entry line's index (EntryLinePart::index), -1 none
  explicit operator bool() const { return !what.isEmpty(); }
};

// The rule, whole.
AgreementFault CheckDocumentAgreement(const DocumentParts& parts, const PostingYear& year);

// Every part's first fault, in the rule's order (the first is
// CheckDocumentAgreement's): what a write that changes some pieces of a
// stored document compares before and after its change.
std::vector<AgreementFault> DocumentAgreementFaults(const DocumentParts& parts, const PostingYear& year);
// The same fault: the same place and the same words (amounts included).
bool operator==(const AgreementFault& a, const AgreementFault& b);

// Its part on the lines of an entry alone (the journal window's check
// before the header is complete): no line without an account or with
// 0.00 on both sides, balanced, and, when bothSides, moving both.
AgreementFault CheckEntryLines(const EntryPart& entry, bool bothSides, int amountDecimals);

// The balance rule of every journal entry, the save's and a received
// package's: the debit and credit totals, rounded to the company's amount
// decimals, agree ("La scrittura non quadra" when they do not).
Outcome CheckEntryBalance(Currency dare, Currency avere, int amountDecimals);

// The document as the operator knows it ("Documento iva prot. 12 del
// 10/03/2011", "Registrazione del 10/03/2011 (rif. 45)").
QString DocumentName(const DocumentParts& parts);
// A save's refusal: the document named, then what the operator reads.
Outcome RefusalOf(const DocumentParts& parts, const AgreementFault& fault);

// What is wrong with a text as stored: not valid UTF-8, or holding a NUL
// (which hides the rest); empty when it is whole.
QString StoredTextFault(std::string_view utf8);
QString TextFault(const QString& text);

}  // namespace crv
