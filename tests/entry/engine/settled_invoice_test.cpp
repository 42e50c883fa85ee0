// Payments and collections that settle an invoice, and documents paid at
// once, through the entry documents' save.
#include <map>

#include "books/paracon.h"
#include "data/ado_connection.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/purchase_save.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"
#include "sales_fixture.h"
#include "support/balanced_books.h"

namespace crv::test {
namespace {

// Saves invoices and the documents that settle them, then reads the tables back to see what each
// save, change or deletion did to the invoice. Settlement() turns an invoice into its payment or
// collection, Save() writes it and hands back the id, and Paid() and PaidOn() read the invoice's
// mark and the payment date in its withholding row. The tests follow a settlement from one invoice
// to another, the entry lines proposed for it, open items of documents paid at once, and failures
// that must leave the tables unchanged.
class SettledInvoices : public SalesTest {
 protected:
  void SetUp() override {
    SalesTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('29-01-01', 'IVA IN SOSPESO', 0, ''), ('71-01-01', 'COMPENSI SOSPESI', 0, ''), "
         "('61-01-01', 'SPESE SOSPESE', 0, '')");
    // The accounts go both into the table and, below, into the record the open company holds in
    // memory, so the two agree.
    Exec("UPDATE PARACON SET IVASOSP = '29-01-01', COMPSOSP = '71-01-01', COSTISOSP = '61-01-01'");
    // Payments (TIPOOPE 3) of both registers; the collection settles suspended VAT.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('IN', 'INCASSO FATTURA', 'Incasso', '2', 1, 3, 0, 100, 100, 3, 0, 0, '70-01-01'), "
         "('PG', 'PAGAMENTO FATTURA', 'Pagamento', '1', 2, 3, 0, 100, 100, 1, 0, 0, '60-01-01')");
    TRecParacon& p = Company().MutableParacon();
    p.IVASOSP = "29-01-01";
    p.COMPSOSP = "71-01-01";
    p.COSTISOSP = "61-01-01";
    p.CASSA = "01-01-01";
    p.IVAVEN = "28-01-01";
    p.IVAACQ = "18-01-01";
  }
  // The document is taken by value, so the caller's copy does not receive the new id: assign the
  // returned one before saving the same document again, or a second document is written.
  qint64 Save(VatDocument d) {
    VatDocumentSaveResult result;
    const Outcome r = SaveVatDocument(Company(), d, &result);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return d.IDDOC;
  }
  // The payment document of iddoc: no VAT rows, cash against the counterpart.
  VatDocument Settlement(const VatDocument& invoice, qint64 iddoc) {
    // The copy includes the invoice's IDDOC, so pass the invoice as it was built, not one that
    // already carries its saved id, or saving the settlement would write over the invoice.
    VatDocument d = invoice;
    const bool sale = invoice.TIPOREG == "2";
    d.CODCAU = sale ? "IN" : "PG";
    if (!sale) d.NRPROT = 50;  // a collection keeps the invoice's number
    d.DATREG = QDate(2011, 4, 5);
    d.vatLines.clear();
    d.flags.OKPAGAME = true;
    d.IDDOCFATPAG = iddoc;
    // The counterpart is closed on the side opposite to the invoice's: a sale of 1220 credits the
    // customer and debits cash 1220, a purchase debits the supplier and credits cash.
    d.entryLines = {{invoice.CODANA, "", sale ? Currency() : invoice.TOTFATT, sale ? invoice.TOTFATT : Currency(),
                     "", "", ""},
                    {"01-01-01", "", sale ? invoice.TOTFATT : Currency(), sale ? Currency() : invoice.TOTFATT,
                     "", "", ""}};
    return d;
  }
  QString Paid(qint64 iddoc) { return Value("SELECT PAGATA FROM MOVIVA WHERE IDDOC = ?", {iddoc}).toString(); }
  QString PaidOn(qint64 iddoc) { return Value("SELECT DATPAG FROM COMPTER WHERE IDDOC = ?", {iddoc}).toString(); }
};

TEST_F(SettledInvoices, TheInvoiceSettledIsMarkedPaidAndUnmarkedWhenTheSettlementMovesOrGoes) {
  // A purchase with a withholding row: its payment date follows.
  for (const char* kind : {"sale", "purchase"}) {
    SCOPED_TRACE(kind);
    const bool sale = QString(kind) == "sale";
    // The purchase's supplier is owed the net, the withholding and the
    // deductions kept back on another account.
    const auto withheld = [](VatDocument d) {
      // The supplier's credit falls from 1220 to 1000 and the 220 taken off, 200 of withholding
      // and 20 of deductions, goes to 01-01-01, so the entry still balances.
      d.entryLines[0].AVERE = C(1000);
      d.entryLines.push_back({"01-01-01", "", Currency(), C(220), "", "", ""});
      TRecCompter w;
      w.TIPOMOV = "C";
      w.CODANA = "F-00001";
      w.TOTFATT = C(1220);
      w.TOTRIT = C(200);
      w.TOTTRATT = C(20);
      w.NETTO = C(1000);
      d.flags.OKCOMPTER = true;
      d.sides.withholding = VatDocumentSides::Withholding{w, false};
      return d;
    };
    const VatDocument a = sale ? Sale(1) : withheld(Invoice(1)), b = sale ? Sale(2) : withheld(Invoice(2));
    const qint64 ida = Save(a), idb = Save(b);
    SettledInvoice chosen;
    ASSERT_TRUE(ReadSettledInvoice(Company(), ida, &chosen));
    // What is due is net of what was withheld: 1220 - 200 - 20 = 1000 for the purchase, the full
    // 1220 for the sale.
    EXPECT_EQ(chosen.amountDue, C(sale ? 1220 : 1000));
    EXPECT_EQ(chosen.NRDOC, a.NRDOC);

    VatDocument payment = Settlement(a, ida);
    // The id is kept so that the later saves rewrite this payment instead of adding another.
    payment.IDDOC = Save(payment);
    EXPECT_EQ(Value("SELECT IDDOCFATPAG FROM MOVIVA WHERE IDDOC = ?", {payment.IDDOC}).toLongLong(), ida);
    EXPECT_EQ(Paid(ida), "-1");
    EXPECT_EQ(Paid(idb), "0");
    if (!sale) EXPECT_EQ(PaidOn(ida), "2011-04-05");
    if (sale) {
      // The collection issues no number: the invoice it collects stays free to change.
      EXPECT_EQ(Value("SELECT NRPROT FROM MOVIVA WHERE IDDOC = ?", {payment.IDDOC}).toInt(), 0);
      VatDocument again = a;
      again.IDDOC = ida;
      // Writing the collected invoice again under its own id must not lose the paid mark the
      // collection gave it.
      Save(again);
      EXPECT_EQ(Paid(ida), "-1");
    }

    // The same payment now names the other invoice: one save has to release the first and mark the
    // second.
    payment.IDDOCFATPAG = idb;
    Save(payment);
    EXPECT_EQ(Paid(ida), "0");
    EXPECT_EQ(Paid(idb), "-1");
    if (!sale) {
      EXPECT_EQ(PaidOn(ida), "");
      EXPECT_EQ(PaidOn(idb), "2011-04-05");
    }
    ASSERT_TRUE(DeleteEntryDocument(Company(), payment.TIPOREG, payment.IDDOC));
    EXPECT_EQ(Paid(idb), "0");
    if (!sale) EXPECT_EQ(PaidOn(idb), "");
    // After the saves, the rewrite and the deletion, the running balances must still match the
    // journal; an empty list means no difference.
    EXPECT_EQ(CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
}

// The collection of a suspended-VAT invoice moves the revenue and the VAT
// it held; a payment the costs, on the other side.
TEST_F(SettledInvoices, TheSettlementEntryMovesWhatTheInvoiceSuspended) {
  VatDocument sale = Sale(1);
  // The sale is posted with its revenue of 1000 and VAT of 220 on the suspended accounts, 71-01-01
  // and 29-01-01, for the collection to move on.
  sale.entryLines = {{"C-00001", "", C(1220), Currency(), "", "", ""},
                     {"71-01-01", "", Currency(), C(1000), "", "", ""},
                     {"29-01-01", "", Currency(), C(220), "", "", ""}};
  const qint64 invoice = Save(sale);
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('72-01-01', 'RICAVI ROSSI', 0, '')");
  struct Case {
    const char* name;
    const char* counterpart;  // the customer's CONTROPARTITA
    const char* lines;
  };
  // With no account of the customer's own, the revenue goes to 70-01-01, the account of causal IN;
  // otherwise to 72-01-01. Debits and credits are both 2420 in each case.
  const Case cases[] = {
      {"causal's account", "",
       "C-00001 A 1220, 01-01-01 D 1220, 71-01-01 D 1000, 70-01-01 A 1000, 29-01-01 D 200, 28-01-01 A 200"},
      {"customer's own account", "72-01-01",
       "C-00001 A 1220, 01-01-01 D 1220, 71-01-01 D 1000, 72-01-01 A 1000, 29-01-01 D 200, 28-01-01 A 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("UPDATE CLIENTI SET CONTROPARTITA = ? WHERE COD = '00001'", {c.counterpart});
    PaidInvoiceEntry entry;
    // The VAT moved is the 200 passed here, not the 220 posted on the invoice, so the expected
    // lines show which figure is used.
    ASSERT_TRUE(SettlementEntryFor(Company(), invoice, true, "C-00001", C(1220), true, C(200), &entry));
    QStringList lines;
    for (const ProposedEntryLine& l : BuildPaidInvoiceEntryLines(entry))
      lines << l.KEYCONTO + " " + l.side + " " + QString::number(l.amount.ToDouble());
    // The lines are compared as one string, so their order counts too.
    EXPECT_EQ(lines.join(", ").toStdString(), c.lines);
  }
  VatDocument purchase = Invoice(1);
  // The cost of 1000 is held on 61-01-01, and the payment moves it to 60-01-01, the account of
  // causal PG.
  purchase.entryLines[1].KEYCONTO = "61-01-01";
  const qint64 bought = Save(purchase);
  PaidInvoiceEntry entry;
  // With false before the amount of 220, no VAT lines are expected.
  ASSERT_TRUE(SettlementEntryFor(Company(), bought, false, "F-00001", C(1220), false, C(220), &entry));
  QStringList lines;
  for (const ProposedEntryLine& l : BuildPaidInvoiceEntryLines(entry))
    lines << l.KEYCONTO + " " + l.side + " " + QString::number(l.amount.ToDouble());
  EXPECT_EQ(lines.join(", ").toStdString(), "F-00001 D 1220, 01-01-01 A 1220, 61-01-01 A 1000, 60-01-01 D 1000");
}

TEST_F(SettledInvoices, ADocumentPaidAtOnceHasItsOpenItemSettledInCash) {
  Exec("UPDATE PARACON SET OKPARTITE = -1");
  // Open items are switched on in memory as well as in the table, as with the accounts in SetUp.
  Company().MutableParacon().openItemsOff = false;
  for (const char* kind : {"sale", "purchase"}) {
    SCOPED_TRACE(kind);
    VatDocument d = QString(kind) == "sale" ? Sale(5) : Invoice(5);
    d.PAGONLINE = 1;
    d.NRPART = "P5";
    d.IDDOC = Save(d);
    // The item is kept but closed at once: the total of 1220 is covered by an equal ACCONTO,
    // leaving a SALDO of 0 and, checked next, no instalments.
    EXPECT_EQ(Value("SELECT printf('%s %s %.2f %.2f %.2f', KEYCONTO, NRPART, TOTPART, ACCONTO, SALDO) "
                    "FROM NEWPART WHERE IDDOC = ?",
                    {d.IDDOC})
                  .toString()
                  .toStdString(),
              (d.CODANA + " P5 1220.00 1220.00 0.00").toStdString());
    EXPECT_EQ(Value("SELECT count(*) FROM NEWSCAD WHERE IDDOC = ?", {d.IDDOC}).toInt(), 0);
    // Taking the flag off and saving under the same id must remove the item.
    d.PAGONLINE = 0;
    Save(d);
    EXPECT_EQ(Value("SELECT count(*) FROM NEWPART WHERE IDDOC = ?", {d.IDDOC}).toInt(), 0);
    // Set again so that the deletion below has an item to take away.
    d.PAGONLINE = 1;
    Save(d);
    ASSERT_TRUE(DeleteEntryDocument(Company(), d.TIPOREG, d.IDDOC));
    EXPECT_EQ(Value("SELECT count(*) FROM NEWPART WHERE IDDOC = ?", {d.IDDOC}).toInt(), 0);
  }
  // Takings collected in cash keep no open item.
  const qint64 takings = Save(Takings());
  EXPECT_EQ(Value("SELECT count(*) FROM NEWPART WHERE IDDOC = ?", {takings}).toInt(), 0);
}

// A write of the settlement that fails takes the whole document back.
// The question before a payment reads the withholding of the invoice: a
// company another workstation holds is a failure to show, never "nothing
// to ask" (the payment record would be skipped without a word).
TEST_F(SettledInvoices, TheWithholdingQuestionOfAHeldCompanyIsABusyFailure) {
  // A withholding row alone is enough to raise the question; no invoice with id 700 is saved.
  Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, TOTRIT, TOTFATT) VALUES (700, 'F', 'F-00001', 100, 600)");
  QString question;
  ASSERT_TRUE(SettledWithholdingQuestion(Company(), 700, QDate(2011, 4, 5), &question));
  EXPECT_FALSE(question.isEmpty());
  // A short wait, in milliseconds, so the held company is reported busy without delaying the test.
  Db().SetBusyTimeout(100);
  TMAdoConnection other;
  ASSERT_TRUE(other.Open(Db().FileName()));
  // A second connection plays the other workstation; its exclusive lock keeps even this company's
  // reads out.
  ASSERT_TRUE(other.Execute("BEGIN EXCLUSIVE"));
  const Outcome held = SettledWithholdingQuestion(Company(), 700, QDate(2011, 4, 5), &question);
  EXPECT_TRUE(held.IsBusy()) << held.Message().toStdString();
  // The text left by the first call must be cleared, or the caller could show an old question
  // after a failure.
  EXPECT_TRUE(question.isEmpty());
  ASSERT_TRUE(other.Execute("ROLLBACK"));
  // Once the lock is gone the same connection answers again, so the busy failure left nothing
  // stuck.
  ASSERT_TRUE(SettledWithholdingQuestion(Company(), 700, QDate(2011, 4, 5), &question));
  EXPECT_FALSE(question.isEmpty());
}

TEST_F(SettledInvoices, AFailingSettlementLeavesEveryTableAsItWas) {
  Exec("UPDATE PARACON SET OKPARTITE = -1");
  Company().MutableParacon().openItemsOff = false;
  const qint64 a = Save(Invoice(1)), b = Save(Invoice(2));
  // Both invoices get a withholding row, so moving the payment from one to the other has COMPTER
  // dates to write.
  for (qint64 id : {a, b})
    Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, TOTRIT, TOTFATT, NETTO) VALUES (?, 'C', 'F-00001', 0, 1220, 1220)",
         {id});
  VatDocument payment = Settlement(Invoice(1), a);
  // Paid at once, the payment has an open item too, which brings NEWPART into its rewrite and
  // deletion.
  payment.PAGONLINE = 1;
  payment.IDDOC = Save(payment);
  const QStringList tables = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "COMPTER", "NEWPART", "PROGSEZ"};
  for (const QString& failing : {QString("COMPTER"), QString("NEWPART"), QString("MOVIVA")}) {
    SCOPED_TRACE(failing.toStdString());
    std::map<QString, QStringList> before;
    // Taken anew each round, before the triggers exist, as the state to come back to.
    for (const QString& t : tables) before[t] = DumpTable(Db(), t);
    for (const char* when : {"INSERT", "UPDATE", "DELETE"})
      Exec(QString("CREATE TRIGGER fail_%1 BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
               .arg(when, failing));
    VatDocument changed = payment;
    // A copy is changed, so payment still names the first invoice in the following rounds.
    changed.IDDOCFATPAG = b;
    const Outcome r = SaveVatDocument(Company(), changed, nullptr);
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.Message().contains("disco pieno")) << r.Message().toStdString();
    // The deletion runs against the same triggers, and the comparison below covers both attempts
    // at once.
    const Outcome gone = DeleteEntryDocument(Company(), payment.TIPOREG, payment.IDDOC);
    EXPECT_FALSE(gone);
    for (const QString& t : tables) EXPECT_EQ(DumpTable(Db(), t), before[t]) << t.toStdString();
    // The trigger names carry only the operation, so they must be dropped before the next table
    // can use them.
    for (const char* when : {"INSERT", "UPDATE", "DELETE"}) Exec(QString("DROP TRIGGER fail_%1").arg(when));
  }
}

}  // namespace
}  // namespace crv::test
