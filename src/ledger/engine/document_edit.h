#pragma once
// One write of a stored document: what its state forbids is read again
// inside the writer's transaction, and its version moves once the write is
// done. Every writer of a document's parts, its own save and removal and
// every other writer (a payment settling its instalments, its paid mark,
// its withholding's payment data, its self-invoice link, its protocol
// renumbered, the document posted again), opens one for each document the
// write touches, inside its transaction and before it writes; the writers
// of a document's parts take it as an argument, so no part is written with
// no edit open:
//
//   NestedTransaction tx(company.Connection());
//   DocumentEdit edit(company, iddoc, BookContent::None);
//   if (!edit.Opened()) return edit.Refusal();
//   ...                                  // the writes, given edit
//   if (Outcome r = edit.Close(); !r) return r;
//   return tx.Commit();
//
// Opening refuses, each with its sentence and its kind, what the document's
// state forbids now: another operator's mark (FailureKind::Held, "Record
// bloccato dall' operatore: ", document_mark.h); a print on an official
// book of what that book shows (Printed, "Movimento gia' stampato sul
// bollato": the VAT registers show the header and VAT rows, the general
// journal the entry; a mark cleared by the unlock of printed marks no
// longer refuses); a fiscal year closed to changes (Closed: saved, or
// before the current one) or a consolidated VAT period (Consolidated: the
// month of its registration date, or a period its VAT rows lie in) for
// what they hold; the version the operator saw (Changed, document_as_seen.h).
// Parts no book shows (side records, instalments settled, the paid mark,
// links) are refused only by a mark and by the version seen: a payment of
// an invoice printed or of an earlier year is never refused. The entries a
// run posted for a period it closes (the year-end runs, a guided
// operation's entries) are replaced by that run in a year saved or past:
// they are refused by a mark and a print only (PrintedPages), so a page
// stamped in an official book keeps showing what the company holds.
// Closing steps the version once (VAROP and the change stamp of the
// header the transfer selects the document by, NextChangeStamp) and says
// where the change travels (ChangeTravels): a change of the document's own
// rows marks it for the next transfer, as its own save marks the headers
// it writes (CRV_CHANGED_ROW_TRANSFER_MARK); a payment settling its
// instalments travels apart, as the paying entry. A window showing the
// document then finds it changed at its Varia or at its save.
// While a transfer import writes what it received (WritesReceived), an
// edit checks only the version seen (the import holds the company alone
// and keeps, by its own rules, what was printed or changed here) and
// closing leaves the stamps and marks the document came with.
#include <QDate>
#include <QVariant>

#include "common/notice.h"
#include "common/outcome.h"
#include "ledger/engine/document_version.h"

namespace crv {

class CompanyContext;
struct DocumentAsSeen;
struct VatPeriodFacts;

// What of a document a writer changes, as the official books show it.
enum class BookContent {
  None = 0,         // nothing a book shows
  VatRegister = 1,  // its VAT header and rows: the VAT registers, the VAT periods
  Journal = 2,      // its journal entry: the general journal, the fiscal year's balances
  Both = 3,         // the document whole (its save, its removal)
  // The document whole as any official book printed it, in whatever period
  // it lies: no closed fiscal year nor consolidated VAT period refuses it,
  // a print does (a run replacing the entries it posted).
  PrintedPages = 4,
};

// The refusals of the document's stored state for content, read now:
// printed, closed fiscal year (saved, or before the current one),
// consolidated VAT period (PrintedPages: printed only); the doors of the entry windows (Varia, Elimina)
// ask the same as the edit opened by their save. Success for a document
// the company does not hold.
Outcome CheckDocumentState(CompanyContext& company, qint64 iddoc, BookContent content);
// What an edit of the document would refuse now, bar the version seen:
// another operator's mark, then its state (CheckDocumentState); for a door
// that looks at a document beside the one it opens (the other side of a
// pair). A mark left by a log-in that is gone refuses nothing; the edit
// frees it, and tells whose it was (Released).
Outcome CheckDocumentEditable(CompanyContext& company, qint64 iddoc, BookContent content);

class DocumentEdit {
 public:
  // Opens the edit of the document iddoc, 0 for a document being added
  // (nothing stored to refuse; it takes its id by Adopt). seen, when given,
  // is the version the operator saw.
  DocumentEdit(CompanyContext& company, qint64 iddoc, BookContent content, const DocumentAsSeen* seen = nullptr);
  // An edit opened inside a transaction and neither closed nor given up
  // with that transaction is noted on the connection, whose commit then
  // stops (an assertion in debug builds): a write of a document's part
  // that would not step its version.
  ~DocumentEdit();
  DocumentEdit(const DocumentEdit&) = delete;
  DocumentEdit& operator=(const DocumentEdit&) = delete;

  bool Opened() const { return refusal_.Ok(); }
  // Why it did not open: the document's state, or the read's own failure.
  Outcome Refusal() const { return refusal_; }
  // The same, the document named first (an edit of another document than
  // the one the operator is on: the invoice a payment settles); a refusal
  // that does not name it (a changed version, a header not read) is named
  // otherwise, when given.
  Outcome NamedRefusal(const QString& otherwise = {}) const;
  qint64 Iddoc() const { return iddoc_; }
  // The company the document is written in, for the writers of its parts.
  CompanyContext& Company() const { return company_; }
  // The marks of operators no longer connected that opening freed, to be
  // told once the write stands.
  const Notices& Released() const { return released_; }
  BookContent Content() const { return content_; }

  // A document being added takes the id drawn for it; false when the edit
  // is of another document.
  bool Adopt(qint64 iddoc);
  // Refuses where the document's content is written when a run has closed
  // it since the operator typed it: a consolidated VAT period for its VAT
  // rows (the month of the registration date, and the period the rows
  // fall in by vat when given: CheckVatLanding), a saved fiscal year for
  // either book (nothing for None and PrintedPages, which no closed period
  // refuses).
  Outcome Lands(const QDate& registered, const VatPeriodFacts* vat = nullptr) const;
  // The writer wrote the document's headers itself, with their change
  // stamps and transfer marks (its own save): closing steps nothing more.
  void HeadersStamped() { stamped_ = true; }
  // Steps the version once (nothing for a document gone or being added,
  // nor after HeadersStamped). pastStamp, when given, is a stamp the
  // document bore before it was posted again under its id: the new one
  // comes after it too.
  Outcome Close(ChangeTravels travels = ChangeTravels::WithTheDocument, const QVariant& pastStamp = QVariant());

 private:
  CompanyContext& company_;
  qint64 iddoc_;
  BookContent content_;
  Outcome refusal_ = Outcome::Success();
  Notices released_;
  bool stamped_ = false;
  bool closed_ = false;
};

}  // namespace crv
