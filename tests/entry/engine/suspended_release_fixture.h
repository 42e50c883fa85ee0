#pragma once
// A professional's company (accounting kind 2 or 3) with the suspended
// accounts, a fee invoice or a purchase held suspended with its open item,
// and the payment operations of its instalments as the journal saves them.
#include <gtest/gtest.h>

#include <algorithm>

#include "books/paracon.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/journal_entry_save.h"
#include "entry/engine/journal_side_lines.h"
#include "entry/engine/payment_operations.h"
#include "entry/engine/suspended_release.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/open_items.h"
#include "sales_fixture.h"
#include "support/document_edits.h"

namespace crv::test {

// Held 1,234.50 on the suspended account, 271.59 VAT, instalments 3 x 502.03.
inline constexpr double kHeld = 1234.50, kVat = 271.59, kInstalment = 502.03;

class SuspendedReleaseTest : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('29-01-01', 'IVA IN SOSPESO', 0, ''), ('71-01-01', 'COMPENSI SOSPESI', 0, ''), "
         "('61-01-01', 'SPESE SOSPESE', 0, ''), ('05-01-01', 'BANCA', 0, '')");
    Exec("UPDATE PARACON SET IVASOSP = '29-01-01', COMPSOSP = '71-01-01', COSTISOSP = '61-01-01'");
    // A sales causal that registers its VAT suspended.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FS', 'FATTURA IVA SOSPESA', 'Fatt. sospesa', '2', 1, 1, 0, 100, 100, 2, 0, 0, '70-01-01')");
    TRecParacon& p = Company().MutableParacon();
    p.IVASOSP = "29-01-01";
    p.COMPSOSP = "71-01-01";
    p.COSTISOSP = "61-01-01";
    p.IVAVEN = "28-01-01";
    p.IVAACQ = "18-01-01";
  }

  // The document as the professional's books post it when unpaid: a fee
  // invoice's fees on COMPSOSP (its VAT on the suspended-VAT account when
  // its causal says so), a purchase's cost on COSTISOSP, with the VAT of
  // heldVat; then its open item of the instalments. Number 1 of its
  // year's section (2011 unless given).
  qint64 Document(const QString& kind, double held = kHeld, double heldVat = kVat,
                  std::vector<double> instalments = {kInstalment, kInstalment, kInstalment}, int year = 2011) {
    const bool sale = kind != "purchase", suspendedVat = kind == "sale with suspended VAT";
    VatDocument d = sale ? Sale(1, held) : Invoice(1, held);
    d.DATREG = d.DATREG.addYears(year - d.DATREG.year());
    d.DATDOC = d.DATDOC.addYears(year - d.DATDOC.year());
    d.ANNO = QString::number(year);
    d.vatLines[0].IVA = C(heldVat);
    d.TOTFATT = C(held + heldVat);
    if (suspendedVat) d.CODCAU = "FS";
    if (sale)
      d.entryLines = {{"C-00001", "", d.TOTFATT, Currency(), "", "", ""},
                      {"71-01-01", "", Currency(), C(held), "", "", ""},
                      {suspendedVat ? "29-01-01" : "28-01-01", "", Currency(), C(heldVat), "", "", ""}};
    else
      d.entryLines = {{"F-00001", "", Currency(), d.TOTFATT, "", "", ""},
                      {"61-01-01", "", C(held), Currency(), "", "", ""},
                      {"18-01-01", "", C(heldVat), Currency(), "", "", ""}};
    // A document without VAT has no VAT line: a line of 0.00 on both sides
    // is no line.
    if (heldVat == 0) d.entryLines.pop_back();
    VatDocumentSaveResult saved;
    const Outcome r = SaveVatDocument(Company(), d, &saved);
    EXPECT_TRUE(r) << r.Message().toStdString();
    TInstalments list;
    for (int n = 1; n <= int(instalments.size()); ++n) {
      TInstalment i;
      i.NRRATA = n;
      i.DATSCAD = QDate(year, 3 + n, 10);
      i.TOTRATA = C(instalments[n - 1]);
      list.push_back(i);
    }
    TRecNewPart item;
    item.KEYCONTO = d.CODANA;
    item.TIPOPART = OpenItemKind(d.CODANA);
    item.NRDOC = d.NRDOC;
    item.DATDOC = d.DATDOC;
    item.TOTPART = d.TOTFATT;
    item.NRRATE = int(instalments.size());
    EXPECT_TRUE(
        test::WithEdit(Company(), saved.IDDOC, [&](DocumentEdit& edit) { return WriteDueDates(edit, item, list); }));
    return saved.IDDOC;
  }

  // A collection or payment of amount on the document's instalments, oldest
  // first, saved as the journal saves it; its entry's IDDOC.
  qint64 Settle(qint64 document, bool sale, double amount, const QDate& date = QDate(2011, 6, 1)) {
    SettledInstalments rows;
    Currency left = C(amount);
    for (int n = 1; n <= 3 && left > Currency(); ++n) {
      SettledInstalment row;
      row.IDDOC = document;
      row.NRRATA = n;
      EXPECT_TRUE(ReadSettledInstalment(Company(), row));
      if (row.SALDORATA <= Currency()) continue;
      row.amount = std::min(left, row.SALDORATA);
      left -= row.amount;
      rows.push_back(row);
    }
    return SettleRows(rows, sale, amount, date);
  }

  // The collection or payment of the instalments' rows (each with what it
  // settles), saved as the journal saves it; its entry's IDDOC.
  qint64 SettleRows(const SettledInstalments& rows, bool sale, double amount, const QDate& date = QDate(2011, 6, 1)) {
    const PaymentKindSetup& kind = PaymentKind(sale ? 1 : 2);
    const PaymentTotals totals = ComputePaymentTotals(kind, rows, C(amount));
    const QString counterpart = sale ? "C-00001" : "F-00001";
    JournalEntry entry;
    entry.DATREG = date;
    entry.DESMOV = sale ? "Incasso" : "Pagamento";
    entry.TIPOOPE = sale ? "02" : "03";
    entry.flags.OKPAGAME = true;
    const BuiltJournalLines built = PaymentEntryLines(
        {rows, counterpart, "05-01-01", totals.RESIDUO, kind.side, false, entry.DESMOV}, Company().Paracon());
    JournalLineRequests released;
    const Outcome release = PaymentReleaseLines(Company(), rows, 0, &released);
    EXPECT_TRUE(release) << release.Message().toStdString();
    for (const JournalLineRequests* lines : std::initializer_list<const JournalLineRequests*>{&built.lines, &released})
      for (const JournalLineRequest& l : *lines)
        AppendEntryLine(Company(), entry.lines, l.account, l.side, QString(), l.note.left(20), l.amount, l.document);
    KeepDescribedEntryLines(Company(), entry.lines);
    PaymentOperation operation;
    operation.TIPOOPE = kind.kind;
    operation.DATPAG = entry.DATREG;
    operation.KEYCONTO = counterpart;
    operation.CONTOPAG = "05-01-01";
    operation.TOTDOC = C(amount);
    entry.sides.payments = EntrySideRecords::Payments{operation, rows};
    const Outcome r = SaveJournalEntry(Company(), entry);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return entry.IDDOC;
  }

  void ClearDocuments() {
    for (const char* table :
         {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG"})
      Exec(QString("DELETE FROM ") + table);
  }
  // Debit less credit of an account in the journal.
  Currency Balance(const QString& account) {
    return C(Value("SELECT ifnull(sum(DARE - AVERE), 0) FROM MOVCON WHERE KEYCONTO = ?", {account}).toDouble());
  }
  void ExpectBalancesMatchJournal() {
    // Every account of the journal (summary accounts of customers and
    // suppliers add up their accounts' lines besides).
    EXPECT_EQ(Value("SELECT count(*) FROM SALDI s WHERE s.KEYCONTO IN (SELECT KEYCONTO FROM MOVCON) AND ("
                    "abs(s.DAREFISC - (SELECT sum(DARE) FROM MOVCON m WHERE m.KEYCONTO = s.KEYCONTO)) > 0.001 OR "
                    "abs(s.AVEREFISC - (SELECT sum(AVERE) FROM MOVCON m WHERE m.KEYCONTO = s.KEYCONTO)) > 0.001)")
                  .toInt(),
              0);
    EXPECT_EQ(Value("SELECT count(*) FROM SALDI s WHERE s.KEYCONTO NOT IN (SELECT KEYCONTO FROM MOVCON) AND "
                    "s.KEYCONTO NOT IN ('20-01-01', '40-01-01') AND (s.DAREFISC <> 0 OR s.AVEREFISC <> 0)")
                  .toInt(),
              0);
    EXPECT_EQ(Value("SELECT count(*) FROM (SELECT IDDOC FROM MOVCON GROUP BY IDDOC "
                    "HAVING abs(sum(DARE) - sum(AVERE)) > 0.001)")
                  .toInt(),
              0);
  }
};

}  // namespace crv::test
