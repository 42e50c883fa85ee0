#pragma once
// The accountant's office (site "XX", kind 3: open items travel) sending
// its sales, collections and credit notes to the head office, both keeping
// open items: the books of the tests of received payments.
#include <QFileInfo>

#include <algorithm>
#include <vector>

#include "entry/engine/journal_entry_save.h"
#include "entry/engine/reversals.h"
#include "entry/engine/save_vat_document.h"
#include "exchange/transfer_import_fixture.h"

namespace crv::test {

// The accountant's office (site "XX", kind 3: open items travel) sending
// to the head office; both keep open items.
class MirrorBooksTest : public TransferImportTest {
 protected:
  MirrorBooksTest() { senderDocuments_ = 0; }

  static Currency C(double v) { return Currency::FromDouble(v); }
  static TEntryLine Line(const QString& account, double dare, double avere) {
    return TEntryLine{account, QString(), C(dare), C(avere), QString(), QString(), QString()};
  }

  void SetUp() override {
    TransferImportTest::SetUp();
    if (HasFatalFailure()) return;
    TMAdoConnection& db = company_.Db();
    ASSERT_TRUE(db.Execute("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)"));
    // A sales credit note that reverses open items.
    ASSERT_TRUE(db.Execute("INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPOOPE, MODAGGPART, KEYCONTO1, KEYCONTO2) "
                           "VALUES ('NV', 'NOTA CREDITO', '2', 2, 1, 2, '01-02-02', '01-01-04')"));
    KeepOpenItems(company_);
    SendToTheHeadOffice();
  }

  // A new head office, keeping open items.
  void NewReceiver() { KeepOpenItems(Receiver()); }

  // A VAT row of taxable at 22 %, wholly deductible.
  static TVatLine Vat22(double taxable) {
    TVatLine v;
    v.CODIVA = "22";
    v.DESIVA = "IVA 22%";
    v.TIVA = 1;
    v.PERCIVA = C(22);
    v.IMP = C(taxable);
    v.IVA = C(taxable * 0.22);
    v.DET = C(100);
    v.TVENT = "N";
    return v;
  }

  // A purchase of supplier 00002 (no withholding) on causal A1, of
  // taxable at 22 %.
  static VatDocument Purchase(int number, const QDate& day, double taxable) {
    VatDocument p;
    p.TIPOREG = "1";
    p.CODATT = "00001";
    p.NRSEZ = "A";
    p.ANNO = "2011";
    p.CODCAU = "A1";
    p.DESIVA = "A1";
    p.CODFOR = "00002";
    p.CODANA = "F-00002";
    p.NRPROT = number;
    p.NRDOC = QString::number(number);
    p.DATREG = p.DATDOC = day;
    const double vat = taxable * 0.22;
    p.TOTFATT = C(taxable + vat);
    p.vatLines = {Vat22(taxable)};
    p.entryLines = {Line("F-00002", 0, taxable + vat), Line("01-02-01", taxable, 0), Line("01-01-03", vat, 0)};
    return p;
  }

  // A document of the sales register to customer 00001 on causal, of
  // taxable at 22 %, with the customer in Dare (in Avere for a credit note).
  static VatDocument Sales(const char* causal, int number, const QDate& day, double taxable) {
    VatDocument s;
    s.TIPOREG = "2";
    s.CODATT = "00001";
    s.NRSEZ = "A";
    s.ANNO = "2011";
    s.CODCAU = causal;
    s.DESIVA = causal;
    s.CODCLI = "00001";
    s.CODANA = "C-00001";
    s.NRPROT = number;
    s.NRDOC = QString::number(number);
    s.DATREG = s.DATDOC = day;
    const double vat = taxable * 0.22;
    s.TOTFATT = C(taxable + vat);
    s.vatLines = {Vat22(taxable)};
    s.entryLines = {Line("C-00001", taxable + vat, 0), Line("01-02-02", 0, taxable), Line("01-01-04", 0, vat)};
    if (QLatin1String(causal) == QLatin1String("NV"))
      for (TEntryLine& l : s.entryLines) std::swap(l.DARE, l.AVERE);
    return s;
  }

  // An invoice to customer 00001 of 1,220.00 (taxable 1,000.00) due in
  // the instalments given (600.00 and 620.00 unless told), of day.
  qint64 SaveSale(int number, const std::vector<double>& instalments = {600, 620},
                  const QDate& day = QDate(2011, 3, 12), double taxable = 1000) {
    VatDocument s = Sales("V1", number, day, taxable);
    s.flags.OKRATE = true;
    TRecNewPart item;
    item.OKMOVIVA = true;
    item.KEYCONTO = "C-00001";
    item.TIPOPART = "C";
    item.NRDOC = s.NRDOC;
    item.DATDOC = s.DATDOC;
    item.TOTFATT = item.TOTPART = s.TOTFATT;
    item.NRRATE = int(instalments.size());
    TInstalments due;
    for (const double amount : instalments) {
      TInstalment i;
      i.NRRATA = int(due.size()) + 1;
      i.DATSCAD = day.addMonths(1 + int(due.size()));
      i.TOTRATA = i.SALDORATA = C(amount);
      due.push_back(i);
    }
    s.sides.openItem = VatDocumentSides::OpenItem{item, due};
    const Outcome saved = SaveVatDocument(company_.Context(), s);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return s.IDDOC;
  }

  // A credit note of 122.00 reversing that much of the sale's instalment.
  qint64 SaveCreditNote(qint64 sale, int instalment, int number) {
    VatDocument n = Sales("NV", number, QDate(2011, 4, 5), 100);
    n.flags.OKSTORNI = true;
    VatDocumentSides::Reversal reversal;
    reversal.document = ReversalDocument{"C-00001", n.DATREG, n.NRDOC, n.NRDOC, "", "", "00001", "A", n.DATDOC, C(122)};
    SettledInstalment row;
    row.IDDOC = sale;
    row.NRRATA = instalment;
    EXPECT_TRUE(ReadSettledInstalment(company_.Context(), row));
    row.amount = C(122);
    reversal.rows = {row};
    n.sides.reversal = reversal;
    const Outcome saved = SaveVatDocument(company_.Context(), n);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return n.IDDOC;
  }

  // A collection in cash of amount on the sale's instalment, and advance
  // more on the customer's advances, by the journal's writer.
  qint64 SaveCollection(qint64 sale, int instalment, double amount, const QDate& day, double advance = 0) {
    JournalEntry e;
    e.DATREG = day;
    e.DESMOV = QStringLiteral("Incasso rata %1").arg(instalment);
    e.flags.OKPAGAME = true;
    e.lines = {Line("01-01-01", amount + advance, 0), Line("C-00001", 0, amount + advance)};
    PaymentOperation op;
    op.TIPOOPE = 1;
    op.KEYCONTO = "C-00001";
    op.CONTOPAG = "01-01-01";
    op.DATPAG = day;
    op.TOTDOC = C(amount + advance);
    SettledInstalment row;
    row.IDDOC = sale;
    row.NRRATA = instalment;
    EXPECT_TRUE(ReadSettledInstalment(company_.Context(), row));
    row.amount = C(amount);
    e.sides.payments = EntrySideRecords::Payments{op, {row}};
    const Outcome saved = SaveJournalEntry(company_.Context(), e);
    EXPECT_TRUE(saved) << saved.Message().toStdString();
    return e.IDDOC;
  }

  static QString Names(const QStringList& packages) {
    QStringList names;
    for (const QString& p : packages) names << QFileInfo(p).baseName().right(1);
    return names.join('-');
  }
};

}  // namespace crv::test
