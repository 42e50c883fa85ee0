/*
 * Posts and deletes generated VAT documents and payments, each operation inside one
 * NestedTransaction that a failing step leaves before Commit. The IDDOC ties the rows together:
 * the journal header comes first and supplies it, then the VAT rows, entry lines, protocol,
 * withholding and instalments are written under it. Payments settle instalments such as those
 * OpenInstalments lists, and the two delete functions take the rows away by the same number.
 * VatBookInvariantBreaches can then compare the tables with each other in plain SQL.
 * PostVatDocument reloads the shared RecCauiva on each call, so it does not depend on an earlier
 * document's causal.
 */
#pragma once
#include <QStringList>

#include "books/company_context.h"
#include "books/current_records.h"
#include "data/ado_connection.h"
#include "data/generator_ids.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/payments.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/withholding_records.h"
#include "support/vat_book.h"
#include "support/document_edits.h"

namespace crv::test {

// Generated VAT documents and payments saved and deleted the way the entry
// windows do it, each in one transaction level, and the invariants the
// books keep whatever was posted.

// Saves the document with the given protocol; *saved gets its IDDOC.
inline Outcome PostVatDocument(CompanyContext& company, const GeneratedVatDocument& d, int protocol, qint64* saved,
                               Notices* messages = nullptr) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  // Nothing has been written yet, so the reason why the level could not begin is all the caller
  // needs.
  if (!tx.Began()) return tx.BeginFailure();
  // Register 1 holds purchases and any other code is handled as a sale. The choice decides whether
  // d.code is stored as supplier or customer, and the other field stays empty.
  const bool purchase = d.registerCode == "1";
  // Has to come before the description, the operation sign and the posting below, which all read
  // RecCauiva.
  LoadVatCausalOn(db, d.causal, RecCauiva);
  TRecCompter withholding;
  VatDocumentHeader header;
  header.TIPOREG = d.registerCode;
  header.DESIVA = RecCauiva.DESIVA;
  header.DATREG = header.DATDOC = d.date;
  header.NRSEZ = "A";
  header.NRPROT = QString::number(protocol);
  header.NRDOC = d.number;
  (purchase ? header.CODFOR : header.CODCLI) = d.code;
  header.CODANA = d.accountKey;
  header.TOTFATT = d.total;
  const QString description = VatJournalDescription(header);
  // Zero stands for a new document. The edit that writes the journal header gives it a number, and
  // the rows that follow carry it, so this edit must stay first.
  qint64 iddoc = 0;
  if (Outcome r = test::WithEdit(company, iddoc,
                                 [&](DocumentEdit& edit) { return WriteGiocon(edit, description, "", "", d.date); });
      !r)
    return r;
  // Yes is stored as -1 and no as 0. OKGIOCON is fixed at -1 because the journal header was just
  // written; OKCOMPTER and OKRATE announce the withholding and instalment rows and must follow the
  // same conditions that write them further down.
  if (!db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, "
                  "SEGNOOPE, DATDOC, NRDOC, CODANA, CODCLI, CODFOR, TOTFATT, TOTRIT, OKGIOCON, OKCOMPTER, OKRATE) "
                  "VALUES (?, ?, '00001', 'A', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, ?, ?)",
                  {iddoc, d.registerCode, QString::number(d.date.year()), d.date.toString("MM"), d.date, protocol,
                   d.causal, RecCauiva.DESIVA, CausalSign(RecCauiva), d.date, d.number, d.accountKey,
                   purchase ? QString() : d.code, purchase ? d.code : QString(), d.total.ToDouble(),
                   d.withholding.ToDouble(), d.withholding.IsZero() ? 0 : -1, d.openItem ? -1 : 0}))
    return Outcome::Failure(db.LastError());
  // The VAT rows repeat the party, activity, register and dates, so these must agree with the
  // MOVIVA row inserted above.
  TVatDocumentRows rows;
  rows.CODFOR = purchase ? d.code : QString();
  rows.CODCLI = purchase ? QString() : d.code;
  rows.CODATT = "00001";
  rows.TIPOREG = d.registerCode;
  rows.DATDOC = rows.DATREG = d.date;
  if (Outcome r =
          test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return WriteRigivaRows(edit, rows, d.lines); });
      !r)
    return r;
  // The amount is needed already here because the entry lines are prepared from it; the remaining
  // fields are filled only when there is a withholding to store.
  withholding.TOTRIT = d.withholding;
  withholding.CODRIT = "1040";
  const VatPosting posting = PrepareVatPosting(company, RecCauiva, header, d.lines, withholding);
  // A reason given while the lines are built is passed on to DescribeVatEntryLines, and its
  // outcome is checked before any line reaches MOVCON.
  QString refusal;
  TEntryLines lines = BuildVatEntryLines(company, posting, &refusal);
  if (Outcome built = DescribeVatEntryLines(company, posting, lines, refusal); !built) return built;
  if (Outcome r = test::WithEdit(company, iddoc,
                                 [&](DocumentEdit& edit) { return WriteMovconRows(edit, lines, "", 0, d.date); });
      !r)
    return r;
  // The claim carries this document's own IDDOC, so the MOVIVA row already inserted with the
  // protocol does not count as another holder. If a different document has the number, the call
  // returns here and Commit is not reached.
  const ProtocolClaim claim{"00001", d.registerCode, "A", QString::number(d.date.year()), iddoc, protocol, d.date};
  if (Outcome r = RecordSectionProtocol(company, claim); !r) return r;
  if (!d.withholding.IsZero()) {
    // These fields complete the record before WithholdingPaymentQuestion reads it and WriteCompter
    // stores it.
    withholding.OKMOVIVA = true;
    withholding.TIPOMOV = "F";
    withholding.CODANA = d.accountKey;
    withholding.DATREG = withholding.DATDOC = d.date;
    withholding.TOTFATT = d.total;
    withholding.DATPAG = d.withholdingPaid;
    withholding.NRDOC = d.number;
    withholding.NRPROT = QString::number(protocol);
    // The answer was given before the save began.
    const bool asked = !WithholdingPaymentQuestion(withholding).isEmpty();
    // The payment is confirmed only when the question arises for this record and the generated
    // answer is yes; confirmPayment has no effect when the question text is empty.
    if (Outcome r = test::WithEdit(
            company, iddoc,
            [&](DocumentEdit& edit) { return WriteCompter(edit, asked && d.confirmPayment, messages, withholding); });
        !r)
      return r;
  }
  if (d.openItem) {
    // The open item repeats the document's figures so that later payments can be set against it
    // without reading the VAT rows.
    TRecNewPart item;
    item.OKMOVIVA = true;
    item.KEYCONTO = d.accountKey;
    item.TIPOPART = OpenItemKind(d.accountKey);
    item.DATDOC = d.date;
    item.NRDOC = d.number;
    item.NRPROT = QString::number(protocol);
    item.CODATT = "00001";
    item.NRSEZ = "A";
    item.TOTFATT = d.total;
    item.TOTIMP = d.taxable;
    item.TOTIVA = d.vat;
    item.TOTRIT = d.withholding;
    // The item is opened for what remains due to the party: a total of 1220 with 200 withheld
    // gives 1020. The advance is not taken off here but kept in ANTICIPO, and the item's balance
    // subtracts it.
    item.TOTPART = d.total - d.withholding;
    item.ANTICIPO = d.advance;
    item.NRRATE = qint64(d.instalments.size());
    // The item comes before its instalments, and DeletePostedDocument removes them in the opposite
    // order.
    if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return WriteNewPart(edit, item); }); !r)
      return r;
    if (Outcome r = test::WithEdit(
            company, iddoc,
            [&](DocumentEdit& edit) { return WriteNewscadRows(edit, d.accountKey, d.instalments, false); });
        !r)
      return r;
  }
  if (Outcome r = tx.Commit(); !r) return r;
  *saved = iddoc;
  // The caller's variable was set only after the commit, so a failed save leaves it as it was.
  return Outcome::Success();
}

// Takes away the instalments, the open item, the withholding, the VAT rows and the journal entry,
// and the MOVIVA row last. The steps run for each document, including one posted without
// withholding or instalments. The protocol is not claimed back, so the section's progressive may
// stay ahead of the documents left.
inline Outcome DeletePostedDocument(CompanyContext& company, qint64 iddoc) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Notices from DeleteCompter end with this call; the caller gets only the outcome.
  Notices messages;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteNewscadRows(edit); }); !r)
    return r;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteNewPart(edit); }); !r)
    return r;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteCompter(edit, &messages); });
      !r)
    return r;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteRigivaRows(edit); }); !r)
    return r;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }); !r)
    return r;
  if (!company.Connection().Execute("DELETE FROM MOVIVA WHERE IDDOC = ?", {iddoc}))
    return Outcome::Failure(company.Connection().LastError());
  return tx.Commit();
}

// Writes the lines before the header. An empty list of lines is allowed and makes the payment a
// pure advance.
inline Outcome PostPayment(CompanyContext& company, const GeneratedPayment& p, qint64* saved) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // The number is drawn here because the payment lines need it before the header exists; 0 means
  // that none could be assigned, and nothing is written then.
  const qint64 iddoc = NewGeneratorId(company.Connection(), QStringLiteral("IDDOC"));
  if (iddoc == 0) return Outcome::Failure(QStringLiteral("Impossibile assegnare l'identificativo del documento"));
  DocumentEdit paying(company, iddoc, BookContent::None);
  if (Outcome r = WriteNewpagrigRows(company, paying, p.lines, false); !r) return r;
  TRecNewPag header;
  const bool customer = p.accountKey.startsWith("C-");
  // With lines the kind is 1 for a customer and 2 for a supplier; without lines it is 5 or 6. A
  // payment to F-00001 that settles two instalments is therefore kind 2 and its sum goes to
  // TOTPAG.
  header.TIPOOPE = p.lines.empty() ? (customer ? 5 : 6) : (customer ? 1 : 2);
  header.KEYCONTO = p.accountKey;
  header.DATPAG = p.date;
  header.CONTOPAG = "80-01-01";
  header.ANTICIPO = p.advance;
  // An advance of 50 with lines of 100 and 30 gives 180. Only PAGAMENTI is added, so allowances on
  // the lines do not count as money moved.
  Currency total = p.advance;
  for (const TPaymentLine& l : p.lines) total += l.PAGAMENTI;
  (customer ? header.TOTINC : header.TOTPAG) = total;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return WriteNewPag(edit, header); }); !r)
    return r;
  if (Outcome r = tx.Commit(); !r) return r;
  *saved = iddoc;
  return Outcome::Success();
}

// Removes the lines and then the header in one level, so the instalments cannot be released while
// the payment remains.
inline Outcome DeletePayment(CompanyContext& company, qint64 iddoc) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  DocumentEdit paying(company, iddoc, BookContent::None);
  if (Outcome r = DeleteNewpagrigRows(company, paying); !r) return r;
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteNewPag(edit); }); !r)
    return r;
  return tx.Commit();
}

// The instalments still open, for the next payment.
inline std::vector<OpenInstalment> OpenInstalments(TMAdoConnection& db) {
  std::vector<OpenInstalment> open;
  QList<QVariantList> rows;
  // Balances are read as floating-point numbers, so a remainder up to half of the fourth decimal
  // counts as settled. The fixed order lets the same books give the same list each time.
  db.Select("SELECT IDDOC, NRRATA, KEYCONTO, SALDORATA FROM NEWSCAD WHERE SALDORATA > 0.00005 ORDER BY IDDOC, NRRATA",
            {}, &rows);
  for (const QVariantList& r : rows)
    open.push_back({r[0].toLongLong(), r[1].toInt(), r[2].toString(), Currency::FromDouble(r[3].toDouble())});
  return open;
}

// What the books must keep after any posts and deletes: the rows found
// breaking a rule (empty when none), a failed query reported as one.
inline QStringList VatBookInvariantBreaches(TMAdoConnection& db) {
  // Each query returns the keys of the rows that break its rule, so no rows means that it holds.
  // Differences are rounded to four decimals: 0.00001 passes, 0.0001 is reported. The left joins
  // keep items without instalments and instalments without payments in the check, with missing
  // sums taken as 0. For the residual, an item of 1220 with an advance of 100 and 300 paid must
  // show 820.
  const struct {
    const char* rule;
    const char* sql;
  } rules[] = {
      {"entry not balanced",
       "SELECT IDDOC FROM MOVCON GROUP BY IDDOC HAVING round(sum(DARE) - sum(AVERE), 4) <> 0"},
      {"item totals differ from its instalments",
       "SELECT p.IDDOC FROM NEWPART p LEFT JOIN (SELECT IDDOC, sum(PAGAMENTI) AS P, sum(STORNI) AS S, "
       "sum(ABBUONI) AS A, sum(INSOLUTI) AS I, sum(SALDORATA) AS R FROM NEWSCAD GROUP BY IDDOC) s "
       "ON s.IDDOC = p.IDDOC WHERE round(p.TOTPAGAMENTI - coalesce(s.P, 0), 4) <> 0 "
       "OR round(p.TOTSTORNI - coalesce(s.S, 0), 4) <> 0 OR round(p.TOTABBUONI - coalesce(s.A, 0), 4) <> 0 "
       "OR round(coalesce(p.TOTINSOLUTI, 0) - coalesce(s.I, 0), 4) <> 0 OR round(p.SALDO - coalesce(s.R, 0), 4) <> 0"},
      {"item balance is not its residual",
       "SELECT IDDOC FROM NEWPART WHERE round(SALDO - (TOTPART - ACCONTO - ANTICIPO - AUTORIP - ABBUONO - "
       "TOTPAGAMENTI - TOTSTORNI - TOTABBUONI + coalesce(TOTINSOLUTI, 0)), 4) <> 0"},
      {"instalment totals differ from its payment lines",
       "SELECT n.IDDOC || '/' || n.NRRATA FROM NEWSCAD n LEFT JOIN (SELECT IDDOCPART, NRRATA, sum(PAGAMENTI) AS P, "
       "sum(ABBUONI) AS A FROM NEWPAGRIG GROUP BY IDDOCPART, NRRATA) g ON g.IDDOCPART = n.IDDOC AND g.NRRATA = "
       "n.NRRATA WHERE round(n.PAGAMENTI - coalesce(g.P, 0), 4) <> 0 OR round(n.ABBUONI - coalesce(g.A, 0), 4) <> 0 "
       "OR round(n.SALDORATA - (n.TOTRATA - n.PAGAMENTI - n.STORNI - n.ABBUONI + coalesce(n.INSOLUTI, 0)), 4) <> 0"},
      {"customer advances differ from payments less items",
       "SELECT c.COD FROM CLIENTI c WHERE round(coalesce(c.ANTICIPI, 0) - coalesce((SELECT sum(ANTICIPO) FROM NEWPAG "
       "WHERE KEYCONTO = 'C-' || c.COD), 0) + coalesce((SELECT sum(ANTICIPO) FROM NEWPART WHERE KEYCONTO = 'C-' || "
       "c.COD), 0), 4) <> 0"},
      {"supplier advances differ from payments less items",
       "SELECT f.COD FROM FORNITO f WHERE round(coalesce(f.ANTICIPI, 0) - coalesce((SELECT sum(ANTICIPO) FROM NEWPAG "
       "WHERE KEYCONTO = 'F-' || f.COD), 0) + coalesce((SELECT sum(ANTICIPO) FROM NEWPART WHERE KEYCONTO = 'F-' || "
       "f.COD), 0), 4) <> 0"},
      {"VAT rows without their document", "SELECT IDDOC FROM RIGIVA WHERE IDDOC NOT IN (SELECT IDDOC FROM MOVIVA)"},
      {"payment record without its withholding",
       "SELECT COD FROM VERSTRIB WHERE IDCOMPTER NOT IN (SELECT IDDOC FROM COMPTER WHERE CODVERS = VERSTRIB.COD)"},
  };
  QStringList breaches;
  // A broken rule or a failed query does not stop the loop, so one call reports on all the rules.
  for (const auto& rule : rules) {
    QList<QVariantList> rows;
    if (!db.Select(rule.sql, {}, &rows)) {
      breaches << QString("%1: %2").arg(rule.rule, db.LastError());
      continue;
    }
    // At most five rows per rule are listed, to keep a failure readable. Only the first column is
    // shown, which is why the instalment rule joins document and instalment into one text such as
    // 12/2.
    for (const QVariantList& r : rows.mid(0, 5)) breaches << QString("%1: %2").arg(rule.rule, r[0].toString());
  }
  return breaches;
}

}  // namespace crv::test
