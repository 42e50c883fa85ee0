/*
 * Turns a fee invoice into its stored rows and, for a final one, into a posted VAT document with
 * journal lines, withholding and open item, and also removes invoices and issues them in bulk.
 * RunFeeIssue calls IssueForClient for each client, which builds an invoice and hands it to
 * SaveFeeInvoice; that writes the head and rows, takes down an earlier posting and calls
 * PostFeeInvoice. IDDOC ties the head, the rows and the posting together, so it must exist before
 * anything is written under it. Saving and deleting each run in their own NestedTransaction, while
 * PostFeeInvoice relies on its caller's.
 */
#include "invoicing/engine/fee_invoice_posting.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/auto_vat_document.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/settled_item_change.h"
#include "ledger/engine/document_version.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

namespace {

// The withholding, the document and the open item must share this key, because
// JournalCarriesInvoice finds the client's lines by comparing it with KEYCONTO. Client "0012"
// becomes "C-0012".
QString ClientKey(const QString& client) { return QStringLiteral("C-") + client; }

// Both conditions must hold: accounting types 1 and 3 keep no open items even when openItemsOff is
// not set. Without them an unpaid invoice is posted with no item to collect.
bool KeepsInstalments(const CompanyContext& company) {
  const TRecParacon& p = company.Paracon();
  const bool simplified = p.accountingType == 1 || p.accountingType == 3;
  return !simplified && !p.openItemsOff;
}

// One statement serves first and later saves, keyed by PROFORMA and IDDOC. On conflict NEWOP and
// NEWDATA are left out of the update, so the operator and time of the first save survive while
// VAROP and VARDAT move on. PERCIVA is not among the columns; SaveFeeInvoice sets it afterwards.
Outcome WriteInvoiceRow(CompanyContext& company, const FeeInvoice& invoice) {
  const FeeInvoiceFigures& f = invoice.figures;
  const QString now = SqlDateTime(company.Now());
  Prepared write(company.Connection(),
                 QStringLiteral("INSERT INTO PARCFAT (PROFORMA, IDDOC, CODCLI, ANNO, SERIE, NRDOC, DATDOC, ONORARI, "
                                "RIMBORSI, CPA, IVA, TOTFATT, IMPIRPEF, TOTRIT, NETTO, PAGATA, OKCLIRIT, PERCRIT, "
                                "OKCLICPA, PERCCPA, IMPENASARCO, ENASARCO, INPS, NEWOP, NEWDATA, VAROP, VARDAT, "
                                "FLAGTRASF, STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, 1, 0, '...') "
                                "ON CONFLICT (PROFORMA, IDDOC) DO UPDATE SET CODCLI = excluded.CODCLI, "
                                "ANNO = excluded.ANNO, SERIE = excluded.SERIE, NRDOC = excluded.NRDOC, "
                                "DATDOC = excluded.DATDOC, ONORARI = excluded.ONORARI, RIMBORSI = excluded.RIMBORSI, "
                                "CPA = excluded.CPA, IVA = excluded.IVA, TOTFATT = excluded.TOTFATT, "
                                "IMPIRPEF = excluded.IMPIRPEF, TOTRIT = excluded.TOTRIT, NETTO = excluded.NETTO, "
                                "PAGATA = excluded.PAGATA, OKCLIRIT = excluded.OKCLIRIT, PERCRIT = excluded.PERCRIT, "
                                "OKCLICPA = excluded.OKCLICPA, PERCCPA = excluded.PERCCPA, VAROP = excluded.VAROP, "
                                "VARDAT = excluded.VARDAT"));
  // An invalid date is stored as NULL rather than as a formatted invalid value.
  const QVariant date = invoice.DATDOC.isValid() ? QVariant(SqlDate(invoice.DATDOC)) : QVariant();
  // Values follow the order of the placeholders, not of the whole column list, since some columns
  // are filled with constants in the SQL. Switches are stored as -1 for true and 0 for false.
  if (!write.Execute({invoice.ProformaCode(), invoice.IDDOC, invoice.CODCLI, invoice.ANNO, invoice.SERIE,
                      invoice.NRDOC, date, f.ONORARI.ToDouble(), f.RIMBORSI.ToDouble(), f.CPA.ToDouble(),
                      f.IVA.ToDouble(), f.TOTFATT.ToDouble(), f.IMPIRPEF.ToDouble(), f.TOTRIT.ToDouble(),
                      f.NETTO.ToDouble(), invoice.PAGATA ? -1 : 0, f.OKCLIRIT ? -1 : 0, f.PERCRIT,
                      f.OKCLICPA ? -1 : 0, f.PERCCPA, company.OperatorCode(), now, company.OperatorCode(), now}))
    return Outcome::Failure(write.Error());
  return Outcome::Success();
}

// Deleting and inserting again makes rows dropped or reordered on the invoice disappear from the
// table without comparing old and new. A failure halfway leaves the old rows deleted until the
// caller's transaction is rolled back.
Outcome WriteRows(CompanyContext& company, const FeeInvoice& invoice) {
  TMAdoConnection& db = company.Connection();
  Prepared clear(db, QStringLiteral("DELETE FROM PARCFATRIG WHERE IDDOC = ?"));
  if (!clear.Execute({invoice.IDDOC})) return Outcome::Failure(clear.Error());
  Prepared insert(db, QStringLiteral("INSERT INTO PARCFATRIG (IDDOC, IDRIG, CODTAR, DES, IMPORTO, NEWOP, NEWDATA, "
                                     "VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '...')"));
  const QString now = SqlDateTime(company.Now());
  // IDRIG is the position on the invoice and has no link to NRRIG: rows from card items 7, 0 and 3
  // are stored as 1, 2 and 3.
  int idrig = 0;
  for (const FeeInvoiceRow& row : invoice.rows)
    if (!insert.Execute({invoice.IDDOC, ++idrig, row.CODTAR, row.DES, row.IMPORTO.ToDouble(), company.OperatorCode(),
                         now, company.OperatorCode(), now}))
      return Outcome::Failure(insert.Error());
  // A pro-forma must leave the card untouched, since its items are still to be billed by a final
  // invoice.
  if (invoice.proForma) return Outcome::Success();
  // Billed one-off items leave the card; periodic ones ("X") stay.
  Prepared billed(db, QStringLiteral("DELETE FROM PARCSCHEDEMOV WHERE CODCLI = ? AND NRRIG = ?"));
  // NRRIG 0 has no card item to remove. A row with NRRIG 4 and an empty OKMEM deletes item 4,
  // while one with " X " keeps its item because the mark is trimmed first. Saving again is
  // harmless here: a DELETE that matches nothing is no error.
  for (const FeeInvoiceRow& row : invoice.rows)
    if (row.NRRIG > 0 && row.OKMEM.trimmed() != QLatin1String("X"))
      if (!billed.Execute({invoice.CODCLI, row.NRRIG})) return Outcome::Failure(billed.Error());
  return Outcome::Success();
}

// The withholding row of the invoice: its own figures, never recomputed.
TRecCompter WithholdingOf(const FeeBillingSetup& setup, const FeeInvoice& invoice) {
  // Amounts come from the invoice, but the withholding code and the taxable share come from the
  // setup in force at the time of posting.
  const FeeInvoiceFigures& f = invoice.figures;
  TRecCompter r;
  r.OKMOVIVA = true;
  r.TIPOMOV = QStringLiteral("C");
  r.CODANA = ClientKey(invoice.CODCLI);
  r.DATREG = invoice.DATDOC;
  r.DATDOC = invoice.DATDOC;
  r.NRDOC = QString::number(invoice.NRDOC);
  r.NRPROT = r.NRDOC;
  r.SERIE = invoice.SERIE;
  r.CODRIT = setup.CODRIT;
  r.ONORARI = f.ONORARI;
  r.RIMBORSI = f.RIMBORSI;
  r.IVA = f.IVA;
  r.TOTFATT = f.TOTFATT;
  // The base of the CPA is the fees alone, without expenses, and zero when the invoice has no CPA.
  r.IMPCPA = f.OKCLICPA ? f.ONORARI : Currency();
  r.PERCCPA = Currency::FromDouble(f.PERCCPA);
  r.CPA = f.CPA;
  r.PERCIMP = Currency::FromDouble(setup.taxableShare);
  r.IMPIRPEF = f.IMPIRPEF;
  // With the withholding switch off the rate is recorded as 0, even if PERCRIT still holds a
  // proposed value.
  r.PERCRIT = Currency::FromDouble(f.OKCLIRIT ? f.PERCRIT : 0);
  r.TOTRIT = f.TOTRIT;
  r.NETTO = f.NETTO;
  // An invoice paid at once has its withholding dated as paid on the invoice date. Otherwise
  // DATPAG stays unset here, and PostFeeInvoice may still carry over payment data recorded
  // earlier.
  if (invoice.PAGATA) r.DATPAG = invoice.DATDOC;
  return r;
}

// The journal carries the invoice: the client's debit is the net, the
// VAT, CPA and expense accounts get exactly the invoice's amounts.
bool JournalCarriesInvoice(const CompanyContext& company, const AutoVatDocument& d, const FeeInvoice& invoice) {
  const TRecParacon& p = company.Paracon();
  const FeeInvoiceFigures& f = invoice.figures;
  // Sums credit less debit over the account's lines, so an amount split over several lines, or
  // partly reversed, is compared by its balance.
  auto credit = [&](const QString& account) {
    Currency sum;
    for (const TEntryLine& l : d.entryLines)
      if (l.KEYCONTO == account) sum += l.AVERE - l.DARE;
    return sum;
  };
  // Unlike the other accounts, the client is summed on the debit side alone: a line crediting the
  // client does not lower the figure compared with NETTO.
  Currency clientDebit;
  for (const TEntryLine& l : d.entryLines)
    if (l.KEYCONTO == d.CODANA) clientDebit += l.DARE;
  // The causal decides which VAT account must hold the tax, so the check has to follow the same
  // choice as the posting.
  const QString vatAccount = d.causal.IVASOSP == 2 ? p.IVASOSP : p.IVAVEN;
  // When CPA and expenses share one account its balance holds both. With CPA 40.00 and expenses
  // 50.00 it shows 90.00, and comparing it with either amount alone would refuse a correct
  // posting.
  const bool sameAccount = p.DEBCPA == p.RIMBSPESE;
  return clientDebit == f.NETTO && credit(vatAccount) == f.IVA &&
         (sameAccount ? credit(p.DEBCPA) == f.CPA + f.RIMBORSI
                      : credit(p.DEBCPA) == f.CPA && credit(p.RIMBSPESE) == f.RIMBORSI);
}

// The open item of an invoice not paid at once: what is left to collect,
// split by the client's payment terms. (One paid at once gets its item
// from the document's writer.)
Outcome OpenItemOf(CompanyContext& company, const FeeBillingSetup& setup, const FeeInvoice& invoice,
                   const QString& causal, VatDocumentSides::OpenItem* side) {
  const FeeInvoiceFigures& f = invoice.figures;
  DueDateDocument doc;
  doc.KEYCONTO = ClientKey(invoice.CODCLI);
  doc.NRDOC = QString::number(invoice.NRDOC);
  doc.NRPROT = doc.NRDOC;
  doc.SERIE = invoice.SERIE;
  doc.CODATT = setup.CODATT;
  doc.NRSEZ = setup.NRSEZ;
  doc.DATDOC = invoice.DATDOC;
  doc.TOTFATT = f.TOTFATT;
  // The taxable side includes expenses: fees 1000.00, CPA 40.00 and expenses 50.00 give 1090.00.
  // VAT and withholding are passed apart, so the instalments can be worked out on what the client
  // really owes.
  doc.TOTIMP = f.ONORARI + f.CPA + f.RIMBORSI;
  doc.TOTIVA = f.IVA;
  doc.TOTRIT = f.TOTRIT;
  return ProposeOpenItem(company, doc, causal, setup.accountsInEuro, &side->item, &side->instalments);
}

}  // namespace

// Fills one AutoVatDocument step by step, then builds its journal lines, checks them and writes
// it. Whatever influences the lines, the withholding above all, must be set before
// BuildAutoVatEntryLines.
Outcome PostFeeInvoice(CompanyContext& company, const FeeBillingSetup& setup, const FeeInvoice& invoice,
                       Notices* messages, const TRecCompter* recorded) {
  const FeeInvoiceFigures& f = invoice.figures;
  // Payment at once and payment later use different causals, so PAGATA changes the posting itself
  // and not just a flag on it.
  const QString causal = invoice.PAGATA ? setup.CODCAUPAG : setup.CODCAUCRE;
  AutoVatDocument d = BeginAutoVatDocument(company, setup.CODATT, setup.NRSEZ, QString(), invoice.DATDOC, causal);
  // Fee invoices belong on a register of type "2"; a causal leading elsewhere is refused before
  // any line is built.
  if (d.TIPOREG != QLatin1String("2"))
    return Outcome::Failure(QStringLiteral("Causale iva non valida per le parcelle: ") + causal);
  d.IDDOC = invoice.IDDOC;
  d.CODCLI = invoice.CODCLI;
  d.CODANA = ClientKey(invoice.CODCLI);
  d.DATDOC = invoice.DATDOC;
  d.NRDOC = QString::number(invoice.NRDOC);
  d.TOTFATT = f.TOTFATT;
  d.SERIE = invoice.SERIE;
  d.PAGONLINE = invoice.PAGATA ? 1 : 0;
  d.PAGATA = invoice.PAGATA ? -1 : 0;
  const Currency full = Currency::FromUnits(100);
  // CPA is taxed together with the fees under one VAT code, while expenses go on their own line
  // with zero VAT. Fees 1000.00 and CPA 40.00 make a base of 1040.00. The tax is passed in as
  // printed on the invoice.
  AddAutoVatLine(company, d, setup.CODIVAONO, QStringLiteral("N"), f.ONORARI + f.CPA, f.IVA, full);
  AddAutoVatLine(company, d, setup.CODIVARIMB, QStringLiteral("N"), f.RIMBORSI, Currency(), full);
  // The withholding goes into the journal lines and is written with the document.
  d.withholding = WithholdingOf(setup, invoice);
  // Must come before the withholding is copied into d.sides below; payment data merged after that
  // copy would not reach it.
  if (recorded) KeepRecordedWithholdingPayment(*recorded, d.withholding);
  d.flags.OKCOMPTER = true;
  d.sides.withholding = VatDocumentSides::Withholding{d.withholding, false};
  d.CODRIT = setup.CODRIT;
  d.TOTRIT = f.TOTRIT;
  // The flag and the open item in d.sides are set together, and a failure to propose the item
  // stops the posting.
  d.flags.OKRATE = KeepsInstalments(company) && !invoice.PAGATA;
  if (d.flags.OKRATE) {
    VatDocumentSides::OpenItem item;
    if (Outcome r = OpenItemOf(company, setup, invoice, causal, &item); !r)
      return Outcome::Failure(QStringLiteral("Errore durante memorizzazione partita ed eventuali scadenze"));
    d.sides.openItem = std::move(item);
  }
  if (Outcome built = BuildAutoVatEntryLines(company, d, true); !built) return built;
  // Checked between building and writing, so a mismatch of even one cent refuses the invoice
  // before its document is written.
  if (!JournalCarriesInvoice(company, d, invoice)) return Outcome::Failure(QString::fromUtf8(kFeePostingMismatch));
  VatDocumentSaveResult saved;
  if (Outcome r = PostAutoVatDocument(company, d, &saved); !r)
    return Outcome::FailureOr(r.Message(), QStringLiteral("Errore durante la registrazione della parcella"));
  // The caller's transaction is still open here, so these messages hold only once its commit
  // succeeds.
  if (messages) *messages << saved.messages;
  return Outcome::Success();
}

Outcome SaveFeeInvoice(CompanyContext& company, const FeeBillingSetup& setup, FeeInvoice& invoice,
                       Notices* messages) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // The id as it came in serves two purposes: 0 marks a first save further down, and a failure
  // puts it back. Otherwise a retry would take an id that was rolled back for an invoice already
  // saved and look for its posting.
  const qint64 given = invoice.IDDOC;
  auto fail = [&](const Outcome& r) {
    invoice.IDDOC = given;
    return r;
  };
  if (Outcome r = CheckFeePostingSettings(company, setup, invoice); !r) return fail(r);
  // Done within the transaction, so an address change is dropped too if a later step refuses the
  // invoice.
  if (Outcome r = KeepFeeClientAddress(company, invoice.CODCLI, invoice.address); !r) return fail(r);
  if (invoice.IDDOC == 0) invoice.IDDOC = NewGeneratorId(db, QStringLiteral("IDDOC"));
  // An id still 0 after the draw means the generator failed.
  if (invoice.IDDOC == 0) return fail(Outcome::Failure(db.LastError()));
  if (Outcome r = WriteInvoiceRow(company, invoice); !r) return fail(r);
  if (Outcome r = WriteRows(company, invoice); !r) return fail(r);
  if (!invoice.proForma) {
    // Posted again under the same id: no deletion for the transfers. The
    // posting writes the open item anew, so one already collected or
    // printed stays as it is: the invoice is not posted again.
    // What was recorded of its withholding's payment since stays too.
    TRecCompter recorded;
    // Posted again as its state allows now (another operator changing it,
    // printed on the register or the journal, in a closed period keep it).
    // A station showing the document finds it changed: its version moves
    // past the one it had.
    DocumentEdit edit(company, given, BookContent::Both);
    if (!edit.Opened()) return fail(edit.Refusal());
    QVariant stamp;
    // Has to precede the removal of the old posting, which takes the open item with it.
    if (given != 0)
      if (Outcome r = CheckSettledItemChange(company, invoice.IDDOC, false); !r) return fail(r);
    // Read while the old withholding row still exists; the removal below would lose its payment
    // data.
    if (given != 0)
      if (Outcome r = LoadCompter(company, invoice.IDDOC, recorded); !r) return fail(r);
    // The stamp is also taken before the removal and handed to edit.Close at the end. On a first
    // save it stays null.
    if (given != 0)
      if (Outcome r = LatestDocumentStamp(company, invoice.IDDOC, &stamp); !r) return fail(r);
    if (given != 0)
      if (Outcome r = DeleteVatDocument(company, edit, nullptr, QStringLiteral("LAST.IDDOC.IVA"),
                                        DocumentRemoval::Replaced);
          !r)
        return fail(r);
    // The loaded row is passed on only if it carries this invoice's id; in other cases
    // PostFeeInvoice gets null and the withholding is written without earlier payment data.
    if (Outcome r = PostFeeInvoice(company, setup, invoice, messages, recorded.IDDOC == invoice.IDDOC ? &recorded : nullptr);
        !r)
      return fail(r);
    if (Outcome r = edit.Close(ChangeTravels::WithTheDocument, stamp); !r) return fail(r);
  }
  // Runs for pro-formas as well as final invoices. The rate is the setup's at the time of this
  // save, so saving an old invoice again replaces the rate stored with it.
  Prepared rate(db, QStringLiteral("UPDATE PARCFAT SET PERCIVA = ? WHERE PROFORMA = ? AND IDDOC = ?"));
  if (!rate.Execute({setup.feeVatRate, invoice.ProformaCode(), invoice.IDDOC})) return fail(Outcome::Failure(rate.Error()));
  if (Outcome r = tx.Commit(); !r) return fail(r);
  return Outcome::Success();
}

Outcome DeleteFeeInvoice(CompanyContext& company, bool proForma, qint64 iddoc) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  // The posting goes first: if its removal is refused, the function returns before touching the
  // invoice's own rows. A pro-forma was never posted and skips this step.
  if (!proForma) {
    DocumentEdit edit(company, iddoc, BookContent::Both);
    if (Outcome r = DeleteVatDocument(company, edit); !r) return r;
  }
  Prepared rows(db, QStringLiteral("DELETE FROM PARCFATRIG WHERE IDDOC = ?"));
  if (!rows.Execute({iddoc})) return Outcome::Failure(rows.Error());
  Prepared head(db, QStringLiteral("DELETE FROM PARCFAT WHERE PROFORMA = ? AND IDDOC = ?"));
  if (!head.Execute({proForma ? QStringLiteral("1") : QStringLiteral("2"), iddoc}))
    return Outcome::Failure(head.Error());
  return tx.Commit();
}

Outcome IssueForClient(CompanyContext& company, const FeeBillingSetup& setup, const QString& client, bool proForma,
                       int number, const QDate& date, qint64* iddoc) {
  *iddoc = 0;
  FeeInvoice invoice;
  invoice.proForma = proForma;
  // The issue date stands in for today, so the defaults match the date being billed rather than
  // the day of the run.
  NewFeeInvoiceDefaults(setup, date, invoice);
  // Loads the rows from the client's memo card and computes the totals, which the check on TOTFATT
  // below depends on.
  if (Outcome r = ApplyFeeInvoiceClient(company, setup, client, false, invoice); !r) return r;
  invoice.ANNO = YearStr(date);
  invoice.SERIE = setup.SERIE;
  invoice.DATDOC = date;
  invoice.NRDOC = proForma ? 0 : number;
  // Success with *iddoc left at 0 tells the caller there was nothing to bill. Stopping before the
  // save means no id is drawn and no card item is removed.
  if (invoice.figures.TOTFATT <= Currency()) return Outcome::Success();
  if (Outcome r = SaveFeeInvoice(company, setup, invoice); !r) return r;
  *iddoc = invoice.IDDOC;
  return Outcome::Success();
}

Outcome SelectClientsToBill(CompanyContext& company, const FeeIssueSelection& selection, QStringList* clients) {
  clients->clear();
  // Conditions and values grow side by side: each "?" needs its value appended in the same order.
  // The month adds no value, because a column name cannot be a bound parameter.
  QStringList conditions;
  QVariantList values;
  // The month picks the column: 3 gives "OK03 = -1". The range check keeps the name within OK01 to
  // OK12, and a month outside it, such as 0, sets no condition.
  if (selection.month >= 1 && selection.month <= 12)
    conditions << QStringLiteral("OK%1 = -1").arg(selection.month, 2, 10, QLatin1Char('0'));
  if (!selection.category.trimmed().isEmpty()) {
    conditions << QStringLiteral("CATFAT = ?");
    values << selection.category.trimmed();
  }
  // Both ends of the client range are included and either may be left blank on its own.
  if (!selection.fromClient.trimmed().isEmpty()) {
    conditions << QStringLiteral("CODCLI >= ?");
    values << selection.fromClient.trimmed();
  }
  if (!selection.toClient.trimmed().isEmpty()) {
    conditions << QStringLiteral("CODCLI <= ?");
    values << selection.toClient.trimmed();
  }
  QString sql = QStringLiteral("SELECT CODCLI FROM PARCSCHEDE");
  // With no condition at all, every memo card is selected.
  if (!conditions.isEmpty()) sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
  sql += QStringLiteral(" ORDER BY CODCLI");
  QList<QVariantList> rows;
  if (!company.Connection().Select(sql, values, &rows)) return Outcome::Failure(company.Connection().LastError());
  for (const QVariantList& row : rows) clients->append(row[0].toString().trimmed());
  return Outcome::Success();
}

void RunFeeIssue(CompanyContext& company, const FeeBillingSetup& setup, const QStringList& clients, const QDate& date,
                 int firstNumber, const std::function<void(qint64)>& afterEach, FeeIssueRun* run) {
  *run = FeeIssueRun();
  int number = firstNumber;
  // A refused client is noted with its reason and the run goes on; invoices already issued stay,
  // as each was committed on its own.
  for (const QString& client : clients) {
    qint64 iddoc = 0;
    const Outcome r = IssueForClient(company, setup, client, false, number, date, &iddoc);
    if (!r) {
      run->notBilled << client + QStringLiteral(": ") + r.Message();
    } else if (iddoc == 0) {
      // No error and no id means IssueForClient found a total of zero or less.
      run->notBilled << client + QStringLiteral(": nessun importo da fatturare");
    } else {
      run->issued << iddoc;
      if (afterEach) afterEach(iddoc);
    }
    // The next number after what the section holds now, whatever happened.
    number = NextFeeInvoiceNumber(company, setup, date.year());
  }
}

}  // namespace crv
