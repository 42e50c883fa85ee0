/*
 * Reads the invoice a payment or collection settles, builds the entry data for the settling
 * document and keeps the invoice's paid mark in step. The reading functions work from the
 * invoice's id and hand back plain values. The marking path runs through MarkInvoiceSettled,
 * either under an edit the caller already holds or under one that MarkSettledInvoice opens and
 * closes. The withholding question belongs before that path, because its answer is passed in as
 * createWithholdingPayment.
 */
#include "entry/engine/paid_invoice.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "entry/engine/suspended_holding.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

namespace {

Currency Amount(const Prepared& row, int column) { return Currency::FromDouble(row.Double(column)); }

}  // namespace

Outcome ReadSettledInvoice(CompanyContext& company, qint64 iddoc, SettledInvoice* invoice) {
  *invoice = SettledInvoice();
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT TIPOREG, CODFOR, CODCLI, NRDOC, SERIE, DATDOC, TOTFATT FROM MOVIVA "
                                 "WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    // A missing invoice is a failure here, whereas MarkInvoiceSettled treats it as nothing to do.
    if (!read.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Documento non trovato"));
    invoice->IDDOC = iddoc;
    invoice->TIPOREG = read.Text(0).trimmed();
    invoice->CODFOR = read.Text(1).trimmed();
    invoice->CODCLI = read.Text(2).trimmed();
    invoice->NRDOC = read.Text(3).trimmed();
    invoice->SERIE = read.Text(4).trimmed();
    invoice->DATDOC = DateFromSql(read.Value(5));
    invoice->TOTFATT = Amount(read, 6);
  }
  // Without a COMPTER row the whole total stays due. With one, TOTFATT 1220, TOTRIT 200 and
  // TOTTRATT 20 leave 1000.
  invoice->amountDue = invoice->TOTFATT;
  Prepared withheld(company.Connection(), QStringLiteral("SELECT TOTRIT, TOTTRATT FROM COMPTER WHERE IDDOC = ?"));
  if (!withheld.Query({iddoc})) return Outcome::Failure(withheld.Error());
  if (withheld.Row()) invoice->amountDue = invoice->TOTFATT - Amount(withheld, 0) - Amount(withheld, 1);
  return Outcome::Success();
}

Outcome SettlementEntryFor(CompanyContext& company, qint64 settledIddoc, bool collection,
                           const QString& counterpartAccount, Currency total, bool suspendedVatCausal,
                           Currency deductibleVat, PaidInvoiceEntry* entry) {
  const TRecParacon& p = company.Paracon();
  *entry = PaidInvoiceEntry();
  entry->collection = collection;
  entry->supplierAccount = counterpartAccount;
  entry->cashAccount = p.CASSA;
  entry->suspendedCosts = collection ? p.COMPSOSP : p.COSTISOSP;
  entry->suspendedVat = p.IVASOSP;
  entry->purchaseVat = collection ? p.IVAVEN : p.IVAACQ;
  entry->total = total;
  entry->suspendedVatCausal = suspendedVatCausal;
  entry->deductibleVat = deductibleVat;
  // With no linked invoice, or one that holds nothing suspended, the entry still succeeds: cash,
  // total and VAT are filled, while costAccount and suspendedCost keep their defaults.
  if (settledIddoc <= 0) return Outcome::Success();
  // What the invoice still holds, with its own account, wherever its year is.
  SuspendedHolding holding;
  if (Outcome r = ReadSuspendedHolding(company, settledIddoc, 0, &holding); !r) return r;
  if (!holding.found) return Outcome::Success();
  entry->costAccount = holding.economicAccount;
  entry->suspendedCost = holding.held;
  return Outcome::Success();
}

Outcome MarkInvoiceSettled(CompanyContext& company, DocumentEdit& invoice, bool paid, const QDate& payDate,
                           bool createWithholdingPayment, Notices* messages) {
  if (!invoice.Opened()) return invoice.NamedRefusal();
  const qint64 iddoc = invoice.Iddoc();
  if (iddoc <= 0) return Outcome::Success();
  // Each failure below returns before Commit, so the paid mark and the withholding row are
  // committed together or not at all.
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  QString tiporeg;
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if (!read.Row()) return tx.Commit();
    tiporeg = read.Text(0).trimmed();
  }
  // A purchase's withholding takes the payment date: its row is written
  // again, and it answers to the rule for what it holds then.
  TRecCompter withholding;
  if (tiporeg == QLatin1String("1"))
    if (Outcome r = LoadCompter(company, iddoc, withholding); !r) return r;
  // The loaded record counts as present only if it carries this invoice's id. For any TIPOREG
  // other than "1" nothing is loaded, so the record stays blank and only PAGATA changes.
  const bool withheld = withholding.IDDOC == iddoc;
  if (withheld) withholding.DATPAG = paid ? payDate : QDate();
  // The check receives the record with its new payment date and runs ahead of both writes, so a
  // refusal comes before PAGATA or COMPTER is touched.
  if (Outcome r = AgreeStoredAtWrite(company, iddoc, withheld ? WithholdingWritten(withholding) : PartsChange());
      !r)
    return r;
  Prepared mark(company.Connection(), QStringLiteral("UPDATE MOVIVA SET PAGATA = ? WHERE IDDOC = ?"));
  // True is stored as -1, the same value the NEWSCAD.OKNOTACRED condition compares with.
  if (!mark.Execute({paid ? -1 : 0, iddoc})) return Outcome::Failure(mark.Error());
  if (withheld)
    if (Outcome r = WriteCompter(invoice, createWithholdingPayment, messages, withholding); !r) return r;
  return tx.Commit();
}

Outcome MarkSettledInvoice(CompanyContext& company, qint64 invoice, bool paid, const QDate& payDate,
                           bool createWithholdingPayment, Notices* messages) {
  DocumentEdit edit(company, invoice, BookContent::None);
  // On failure the edit is not closed through Close(), so its closing step runs only after the
  // mark has been committed.
  if (Outcome r = MarkInvoiceSettled(company, edit, paid, payDate, createWithholdingPayment, messages); !r) return r;
  return edit.Close();
}

Outcome SettledWithholdingQuestion(CompanyContext& company, qint64 iddoc, const QDate& payDate, QString* question) {
  question->clear();
  if (iddoc <= 0) return Outcome::Success();
  TRecCompter withholding;
  if (Outcome read = LoadCompter(company, iddoc, withholding); !read) return read;
  if (withholding.IDDOC != iddoc) return Outcome::Success();
  // Only the local copy gets the date. The question is worked out as if the payment were saved,
  // and nothing is written here.
  withholding.DATPAG = payDate;
  *question = WithholdingPaymentQuestion(withholding);
  return Outcome::Success();
}

}  // namespace crv
