// VAT documents: the register and period of their VAT lines, the split of
// the deductible shares, the journal lines built from their totals and
// their descriptions.
#include <gtest/gtest.h>

#include "ledger/engine/company_flags.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/engine/vat_registers.h"
#include "vat_fixture.h"
#include "support/document_edits.h"

namespace crv::test {
namespace {

// Checks how a document's facts become RIGIVA rows: which register and VAT period they get, how
// amounts split into deductible and non-deductible shares, and which flags a write or deletion
// lowers. Pure rules are called directly over tables of cases. The writers run inside WithEdit for
// a document id, and their rows are then read back through SQL or the loaders. The causal chosen
// with Causal() governs the writes that follow, so it is called before them. The remaining tests
// cover totals, captions and journal descriptions.
class VatDocumentsTest : public VatPostingTest {
 protected:
  // A VAT line of a fixture code.
  static TVatLine Line(const char* code, double imp, double iva, double det = 100, int tiva = 1) {
    TVatLine l;
    l.CODIVA = code;
    l.DESIVA = QString("IVA ") + code;
    l.IMP = C(imp);
    l.IVA = C(iva);
    l.DET = C(det);
    l.TIVA = tiva;
    // The rate is worked back from the amounts: 20 on 100 gives 20. A line with no taxable amount
    // gets 0 instead of a division by zero.
    l.PERCIVA = C(imp == 0 ? 0 : iva * 100 / imp);
    return l;
  }
  // The rows' facts, with the id of their document.
  struct Rows : TVatDocumentRows {
    qint64 IDDOC = 0;
  };
  Rows Document(const QString& reg, const QDate& date) {
    Rows d;
    // Ids run 501, 502 and so on within a test, so two documents of one test never share rows.
    // Both dates are set alike; a test that needs them apart calls VatPeriodOf directly.
    d.IDDOC = 500 + ++documents_;
    d.CODATT = "00001";
    d.TIPOREG = reg;
    d.DATDOC = date;
    d.DATREG = date;
    return d;
  }
  int documents_ = 0;
};

// Suspended VAT is decided before any country: a suspended purchase from DE is D, not 5. Otherwise
// a purchase follows its supplier's country and a sale its customer's, and an empty country leaves
// a purchase in register 1. A self-invoice looks at the supplier first, and a customer in SM still
// makes it C, while one in FR leaves it at 2. Takings keep register 3 whatever the countries,
// unless the VAT is suspended.
TEST_F(VatDocumentsTest, RegisterRulesInTheirOrder) {
  struct Case {
    const char* causal;  // IVASOSP and self-invoice of the causal: "N" normal, "S" suspended, "A" self-invoice
    const char* entryRegister;
    const char* supplier;
    const char* customer;
    const char* expected;
  } cases[] = {
      {"N", "1", "IT", "IT", "1"}, {"N", "1", "DE", "IT", "5"}, {"N", "1", "SM", "IT", "9"},
      {"N", "1", "CV", "IT", "9"}, {"N", "1", "XX", "IT", "7"}, {"N", "1", "", "", "1"},
      {"S", "1", "DE", "IT", "D"}, {"S", "1", "SM", "IT", "D"}, {"S", "2", "IT", "FR", "4"},
      {"S", "3", "IT", "IT", "4"}, {"N", "3", "DE", "FR", "3"}, {"N", "2", "IT", "IT", "2"},
      {"N", "2", "IT", "FR", "6"}, {"N", "2", "IT", "XX", "8"}, {"N", "2", "IT", "SM", "A"},
      {"N", "2", "IT", "CV", "A"}, {"A", "2", "DE", "IT", "B"}, {"A", "2", "SM", "IT", "C"},
      {"A", "2", "IT", "SM", "C"}, {"A", "2", "IT", "FR", "2"}, {"A", "2", "XX", "IT", "B"},
      // A sale's supplier counts only for a self-invoice.
      {"N", "2", "SM", "IT", "2"}, {"N", "2", "DE", "IT", "2"},
  };
  for (const Case& c : cases) {
    TRecCauiva causal;
    // Only the two causal fields and the two countries are set, so a case rests on nothing but the
    // columns of the table.
    causal.IVASOSP = QString(c.causal) == "S" ? 2 : 1;
    causal.OKAUTOFT = QString(c.causal) == "A";
    TRecCodFor supplier;
    supplier.STATO = c.supplier;
    TRecCodCli customer;
    customer.STATO = c.customer;
    EXPECT_EQ(ResolveVatRegisterKind(c.entryRegister, causal, supplier, customer), c.expected)
        << c.causal << " " << c.entryRegister << " " << c.supplier << "/" << c.customer;
  }
}

TEST_F(VatDocumentsTest, WriterLoadsTheCounterpartOfItsOwnDocument) {
  // A purchase from San Marino leaves its supplier loaded; the next sale to
  // an Italian customer must not take it for its own.
  Causal("FA");
  Rows purchase = Document("1", QDate(2011, 3, 10));
  purchase.CODFOR = "00003";
  QString resolved;
  // The last argument returns the register the writer settled on, here 9 although the document
  // came in with 1.
  ASSERT_TRUE(test::WithEdit(Company(), purchase.IDDOC, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, purchase, {Line("20", 100, 20)}, RecCauiva, &resolved);
  }));
  EXPECT_EQ(resolved, "9");
  Causal("FV");
  Rows sale = Document("2", QDate(2011, 3, 11));
  sale.CODCLI = "00012";
  // The sale names the supplier that gave 9 above next to its Italian customer. The register must
  // stay 2, because the customer decides on an ordinary sale.
  sale.CODFOR = "00003";
  ASSERT_TRUE(test::WithEdit(Company(), sale.IDDOC, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, sale, {Line("20", 100, 20)}, RecCauiva, &resolved);
  }));
  EXPECT_EQ(resolved, "2");
  // The stored row must carry the resolved register too, not just the value handed back to the
  // caller.
  EXPECT_EQ(Value("SELECT TIPOREG FROM RIGIVA WHERE IDDOC = ?", {sale.IDDOC}).toString(), "2");
  // The same with a self-invoice causal reads the supplier.
  Causal("AF");
  Rows self = Document("2", QDate(2011, 3, 12));
  self.CODCLI = "00012";
  // The customer is the same as in the sale before. What differs is the causal and the supplier,
  // so the B can only come from those.
  self.CODFOR = "00002";
  ASSERT_TRUE(test::WithEdit(Company(), self.IDDOC, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, self, {Line("20", 100, 20)}, RecCauiva, &resolved);
  }));
  EXPECT_EQ(resolved, "B");
  // A purchase from a supplier without a country is domestic.
  Causal("FA");
  Rows domestic = Document("1", QDate(2011, 3, 13));
  domestic.CODFOR = "00005";
  ASSERT_TRUE(test::WithEdit(Company(), domestic.IDDOC, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, domestic, {Line("20", 100, 20)}, RecCauiva, &resolved);
  }));
  EXPECT_EQ(resolved, "1");
}

// Purchases, takings, self-invoices and activity type 2 take the month of the registration date, a
// plain sale that of the document date. The shift is then added in months and carries into the
// year: March 2011 less 4 is November 2010, and a shift of 12 keeps the month and changes the
// year. The sale with shift 1 shows the order, as December 2011 becomes January 2012 from the
// document date and would be February from the registration. Missing dates give year 0 and month
// 0.
TEST_F(VatDocumentsTest, VatPeriodOfADocument) {
  struct Case {
    const char* reg;
    bool selfInvoice;
    int activityType;
    int shift;
    QDate document, registration;
    int year, month;
  } cases[] = {
      {"1", false, 0, 1, QDate(2011, 12, 5), QDate(2011, 12, 20), 2012, 1},
      {"1", false, 0, -1, QDate(2011, 1, 5), QDate(2011, 1, 20), 2010, 12},
      {"1", false, 0, -4, QDate(2011, 3, 1), QDate(2011, 3, 1), 2010, 11},
      {"1", false, 0, 12, QDate(2011, 3, 1), QDate(2011, 3, 1), 2012, 3},
      {"1", false, 0, -12, QDate(2011, 3, 1), QDate(2011, 3, 1), 2010, 3},
      {"1", false, 0, 0, QDate(2011, 12, 30), QDate(2012, 1, 10), 2012, 1},
      {"2", false, 0, 0, QDate(2011, 12, 30), QDate(2012, 1, 10), 2011, 12},
      {"2", true, 0, 0, QDate(2011, 12, 30), QDate(2012, 1, 10), 2012, 1},
      {"2", false, 2, 0, QDate(2011, 12, 30), QDate(2012, 1, 10), 2012, 1},
      {"3", false, 0, 0, QDate(2011, 12, 30), QDate(2012, 1, 10), 2012, 1},
      {"1", false, 0, -12, QDate(2011, 1, 5), QDate(2011, 1, 5), 2010, 1},
      {"1", false, 0, 12, QDate(2011, 12, 5), QDate(2011, 12, 5), 2012, 12},
      {"2", false, 0, 1, QDate(2011, 12, 30), QDate(2012, 1, 10), 2012, 1},
      {"1", false, 0, 0, QDate(), QDate(), 0, 0},
  };
  for (const Case& c : cases) {
    // The braces fill the fields by position. The two dates have the same type, so swapping them
    // would compile and change the period of every plain sale.
    const VatPeriod p = VatPeriodOf({c.reg, c.selfInvoice, c.activityType, c.shift, c.document, c.registration});
    EXPECT_EQ(p.year, c.year) << c.reg << " " << c.shift << " " << c.document.toString().toStdString();
    EXPECT_EQ(p.month, c.month) << c.reg << " " << c.shift << " " << c.document.toString().toStdString();
  }
  // Stored as the writer sees it: MESEINC 1 on December.
  Exec("UPDATE CAUIVA SET MESEINC = 1 WHERE COD = 'FA'");
  Causal("FA");
  Rows d = Document("1", QDate(2011, 12, 15));
  d.CODFOR = "00001";
  ASSERT_TRUE(test::WithEdit(Company(), d.IDDOC,
                             [&](DocumentEdit& edit) { return WriteRigivaRows(edit, d, {Line("20", 100, 20)}); }));
  // Reading year and month together shows that the carry reached both columns, and that the month
  // is stored with two digits.
  EXPECT_EQ(Value("SELECT ANNO || '-' || MESE FROM RIGIVA WHERE IDDOC = ?", {d.IDDOC}).toString(), "2012-01");
}

// With 40 % deductible, 100 and 20 split into 40 and 8 deductible, 60 and 12 not. The sign of -1
// then turns the four shares negative. The exempt line has no VAT and is wholly deductible, so its
// share is -50.
TEST_F(VatDocumentsTest, RowsSplitTheDeductibleSharesWithTheCausalSign) {
  Causal("NA");  // a purchase credit note: sign -1
  Rows d = Document("1", QDate(2011, 5, 10));
  d.CODFOR = "00001";
  d.TIPOAUTOFT = 3;
  d.SOLOALL = true;
  TVatLine exempt = Line("E1", 50, 0, 100, 3);
  exempt.TVENT = "B";
  ASSERT_TRUE(test::WithEdit(Company(), d.IDDOC, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, d, {Line("20", 100, 20, 40), exempt});
  }));
  std::vector<TRigivaRow> rows;
  ASSERT_TRUE(LoadRigivaRows(Company(), d.IDDOC, rows));
  ASSERT_EQ(rows.size(), 2u);
  const TRigivaRow& r = rows[0];
  EXPECT_EQ(r.IDRIG, 1);
  // The line's own amounts stay as entered. Only the shares and SEGNOOPE carry the sign, so code
  // that reads line amounts has to apply it itself.
  EXPECT_EQ(r.line.IMP, C(100));
  EXPECT_EQ(r.line.IVA, C(20));
  EXPECT_EQ(r.IMPDET, C(-40));
  EXPECT_EQ(r.IVADET, C(-8));
  EXPECT_EQ(r.IMPIND, C(-60));
  EXPECT_EQ(r.IVAIND, C(-12));
  EXPECT_EQ(r.SEGNOOPE, C(-1));
  EXPECT_EQ(r.TIPOREG, "1");
  EXPECT_EQ(r.ANNO, "2011");
  // The month is text with a leading zero, as the flag names and the queries on MESE expect two
  // digits.
  EXPECT_EQ(r.MESE, "05");
  EXPECT_EQ(r.CODATT, "00001");
  EXPECT_EQ(r.TIPOAUTOFT, 3);
  EXPECT_TRUE(r.SOLOALL);
  EXPECT_EQ(r.line.DESIVA, "IVA 20");
  EXPECT_EQ(r.line.PERCIVA, C(20));
  EXPECT_EQ(rows[1].IDRIG, 2);
  EXPECT_EQ(rows[1].line.TIVA, 3);
  EXPECT_EQ(rows[1].line.TVENT, "B");
  EXPECT_EQ(rows[1].IMPDET, C(-50));
  // The lines read back give the totals they gave before the save.
  TVatLines back;
  for (const TRigivaRow& row : rows) back.push_back(row.line);
  const TVatLineTotals before = SumVatLines(Company(), TVatLines{Line("20", 100, 20, 40), exempt});
  const TVatLineTotals after = SumVatLines(Company(), back);
  // Going through At() compares all kCount totals, so a total added to that range is covered
  // without touching this test. A sign stored in the line amounts would show up here as a
  // difference.
  for (int i = 0; i < TVatLineTotals::kCount; ++i) EXPECT_EQ(after.At(i), before.At(i)) << i;
}

TEST_F(VatDocumentsTest, RowsRoundToTheCompanyDecimals) {
  Causal("FA");
  Rows d = Document("1", QDate(2011, 5, 10));
  ASSERT_TRUE(test::WithEdit(Company(), d.IDDOC, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, d, {Line("20", 10.01, 2.01, 33)});
  }));
  std::vector<TRigivaRow> rows;
  ASSERT_TRUE(LoadRigivaRows(Company(), d.IDDOC, rows));
  ASSERT_EQ(rows.size(), 1u);
  const int decimals = Company().Decimals().amount;
  EXPECT_EQ(rows[0].IMPDET, RoundCompanyAmount(Company(), C(10.01 * 0.33)));
  EXPECT_EQ(rows[0].IMPDET + rows[0].IMPIND, C(10.01)) << decimals;
  EXPECT_EQ(rows[0].IVADET + rows[0].IVAIND, C(2.01));
}

// Every month starts with print flags at 3 and calculation flags at 0. A June document must lower
// the purchase prints to 2 from 06 through 12 and the calculation to -1, leaving May and the sales
// prints alone.
TEST_F(VatDocumentsTest, WriteAndDeleteLowerPrintsAndCalculationsFromTheirPeriods) {
  for (int m = 1; m <= 12; ++m) {
    const QString mm = QString("%1").arg(m, 2, 10, QChar('0'));
    for (const char* name : {"STP.ACQ.", "STP.VEN."})
      Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', ?, '#', 3)", {name + mm});
    Exec("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM) VALUES ('2011', ?, '#', 0)", {"IVA.CALC." + mm});
  }
  Causal("FA");
  Rows d = Document("1", QDate(2011, 6, 10));
  ASSERT_TRUE(test::WithEdit(Company(), d.IDDOC,
                             [&](DocumentEdit& edit) { return WriteRigivaRows(edit, d, {Line("20", 100, 20)}); }));
  // MOVIVA row for the deletion to find the register by.
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG) VALUES (?, '1', ?)", {d.IDDOC, d.DATREG});
  // The 99 is the value for a flag that is not found. It matches no expected value, so a missing
  // flag fails the test.
  auto flag = [&](const QString& name) { return CompanyFlagValue(Company(), "2011", name, 99); };
  EXPECT_EQ(flag("STP.ACQ.05"), 3);
  EXPECT_EQ(flag("STP.ACQ.06"), 2);
  EXPECT_EQ(flag("STP.ACQ.12"), 2);
  EXPECT_EQ(flag("STP.VEN.06"), 3);
  EXPECT_EQ(flag("IVA.CALC.05"), 0);
  EXPECT_EQ(flag("IVA.CALC.06"), -1);
  // The flags go back to their starting values, so what is seen lowered afterwards is the work of
  // the deletion and not left from the write.
  Exec("UPDATE FLAGVALUE SET VALNUM = 3 WHERE FLAGNAME LIKE 'STP.ACQ.%'");
  Exec("UPDATE FLAGVALUE SET VALNUM = 0 WHERE FLAGNAME LIKE 'IVA.CALC.%'");
  ASSERT_TRUE(test::WithEdit(Company(), d.IDDOC, [&](DocumentEdit& edit) { return DeleteRigivaRows(edit); }));
  EXPECT_EQ(Count("RIGIVA", "IDDOC = ?", {d.IDDOC}), 0);
  EXPECT_EQ(flag("STP.ACQ.05"), 3);
  EXPECT_EQ(flag("STP.ACQ.06"), 2);
  EXPECT_EQ(flag("IVA.CALC.06"), -1);
  EXPECT_EQ(flag("IVA.CALC.05"), 0);
  // Nothing left to delete is no error.
  EXPECT_TRUE(test::WithEdit(Company(), d.IDDOC, [&](DocumentEdit& edit) { return DeleteRigivaRows(edit); }));
}

TEST_F(VatDocumentsTest, DatasetWriterAndLoaderRoundTrip) {
  Causal("FV");
  TMemDataSet header;
  header.FieldDefs().Add("IDDOC", ftInteger);
  header.FieldDefs().Add("CODCLI", ftString, 6);
  header.FieldDefs().Add("CODFOR", ftString, 6);
  header.Open();
  // The header row is appended but not posted. The writer has to cope with that state, since it
  // also puts the new id into IDDOC.
  header.Append();
  header.FieldByName("CODCLI")->SetAsString("00002");
  TMemDataSet lines;
  DefineVatLineSet(lines);
  for (const TVatLine& l : {Line("20", 200, 40), Line("N8", 80, 0, 100, 2)}) {
    lines.Append();
    lines.FieldByName("CODIVA")->SetAsString(l.CODIVA);
    lines.FieldByName("IMP")->SetAsCurrency(l.IMP);
    lines.FieldByName("IVA")->SetAsCurrency(l.IVA);
    lines.FieldByName("DET")->SetAsCurrency(l.DET);
    lines.FieldByName("TIVA")->SetAsInteger(l.TIVA);
    lines.Post();
  }
  // A line still being edited counts with its new amount.
  lines.First();
  lines.Edit();
  lines.FieldByName("IMP")->SetAsCurrency(C(300));
  // The pending 300 and the posted 80 make 380. The dataset must still be in dsEdit afterwards,
  // because taking the lines may neither post nor cancel an edit in progress.
  EXPECT_EQ(SumVatLines(Company(), VatLinesOf(lines)).TOTIMP, C(380));
  EXPECT_EQ(lines.State(), dsEdit);
  lines.Post();
  // Starting from 0 means that the document has no id yet. The id is therefore read from the
  // header after the write, where it must be above zero.
  qint64 drawn = 0;
  ASSERT_TRUE(test::WithEdit(Company(), drawn, [&](DocumentEdit& edit) {
    return WriteRigivaRows(edit, header, lines, "00001", 0, "2", QDate(2011, 4, 1), QDate(2011, 4, 2));
  }));
  const qint64 iddoc = header.FieldByName("IDDOC")->AsLargeInt();
  ASSERT_GT(iddoc, 0);
  // Each row is joined as register, month and code. The expected literals run together to
  // "60420,604N8": register 6, month 04, codes 20 and N8. The document was passed with register 2,
  // and its customer moved it to 6.
  EXPECT_EQ(Value("SELECT group_concat(TIPOREG || MESE || CODIVA, ',') FROM RIGIVA WHERE IDDOC = ?", {iddoc}).toString(),
            "604" "20,604N8");
  TMemDataSet loaded;
  DefineVatLineSet(loaded);
  ASSERT_TRUE(LoadRigivaLines(Company(), header, loaded));
  ASSERT_EQ(loaded.RecordCount(), 2);
  // The totals come from a fresh dataset, so they rest only on what was stored. The 300 saved
  // after the edit is in the 380, and the line of kind 2 alone makes the 80.
  const TVatLineTotals totals = SumVatLines(Company(), VatLinesOf(loaded));
  EXPECT_EQ(totals.TOTIMP, C(380));
  EXPECT_EQ(totals.TOTNONIMP, C(80));
}

// TOTIMP takes every line whatever its kind, which makes 390. The kind then sorts the amounts: the
// two lines of kind 1 give 100 + 10 = 110, while kinds 2, 3, 4 and 5 each have a total that shows
// their single line.
TEST_F(VatDocumentsTest, TotalsByVatKind) {
  const TVatLines lines = {Line("20", 100, 20, 50, 1), Line("N8", 10, 0, 100, 2), Line("E1", 20, 0, 100, 3),
                           Line("X1", 30, 0, 100, 4), Line("N5", 40, 0, 100, 5), Line("N6", 50, 0, 100, 6),
                           Line("N7", 60, 0, 100, 7), Line("N9", 70, 0, 100, 8), Line("10", 10, 1.01, 50, 1)};
  const TVatLineTotals t = SumVatLines(Company(), lines);
  EXPECT_EQ(t.TOTIMP, C(390));
  EXPECT_EQ(t.TOTIVA, C(21.01));
  EXPECT_EQ(t.TOTIMPONIBILE, C(110));
  EXPECT_EQ(t.TOTNONIMPONIBILE, C(100));
  EXPECT_EQ(t.TOTNONIMP, C(10));
  EXPECT_EQ(t.TOTESENTE, C(20));
  EXPECT_EQ(t.TOTESCLUSO, C(30));
  EXPECT_EQ(t.TOTNONIMPDICH, C(40));
  // Half of 1.01 is 0.505, which lies between two cents. The expected value goes through the
  // company's own rounding, and the other share is what is left of 1.01, so the two always come to
  // 21.01 with the first line's VAT.
  const Currency half = RoundCompanyAmount(Company(), C(0.505));
  EXPECT_EQ(t.TOTIVADET, C(10) + half);
  EXPECT_EQ(t.TOTIVAIND, C(10) + C(1.01) - half);
}

// A kind other than 0 changes the caption of registers 2, B and C, but register 1 keeps its own
// even with kind 9. An unknown register gives an empty text.
TEST_F(VatDocumentsTest, CaptionsAndPeriodNames) {
  struct Caption {
    const char* code;
    int kind;
    const char* caption;
  } captions[] = {{"1", 0, "Acquisti"},
                  {"2", 0, "Fatt. emesse"},
                  {"3", 0, "Corrispettivi"},
                  {"4", 0, "Fatt. in sosp. vend."},
                  {"6", 0, "Cessioni UE"},
                  {"9", 0, "Acquisti SAN MARINO/VAT."},
                  {"A", 0, "Cessioni SAN MARINO/VAT."},
                  {"D", 0, "Fatt. in sosp. acq."},
                  {"2", 9, "AutoFt Intrastat UE"},
                  {"B", 0, "Auto ft per acq. UE"},
                  {"C", 0, "Auto ft SAN MARINO/VAT."},
                  {"C", 1, "AutoFt SanMarino/Vaticano"},
                  {"B", 14, "AutoFt art10 n.8ter let.d"},
                  {"B", 20, "altre Autofatture"},
                  {"1", 9, "Acquisti"},
                  {"Z", 0, ""}};
  for (const Caption& c : captions) EXPECT_EQ(VatRegisterCaption(c.code, c.kind), c.caption) << c.code << c.kind;
  struct Name {
    int period;
    const char* name;
  } names[] = {{1, "Gennaio"},   {12, "Dicembre"}, {13, "Annuale"}, {14, "Liq. 20 Dic"}, {15, ""},
               {21, "1 trimestre"}, {24, "4 trimestre"}, {25, "Annuale"}, {26, "Liq. 20 Dic"}, {0, ""}, {27, ""}};
  // Months run from 1 and quarters from 21, each followed by its annual and 20 December entries:
  // 13 and 14, 25 and 26. The numbers just outside, 0, 15 and 27, give an empty name.
  for (const Name& n : names) EXPECT_EQ(VatPeriodName(n.period), n.name) << n.period;
}

// The id and the register must both match. A document with no MOVIVA row is simply not of the
// register, and no error.
TEST_F(VatDocumentsTest, DocumentOfRegister) {
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, DATREG) VALUES (77, '2', '2011-02-01')");
  EXPECT_TRUE(IsVatDocumentOfRegister(Company(), 77, "2"));
  EXPECT_FALSE(IsVatDocumentOfRegister(Company(), 77, "1"));
  EXPECT_FALSE(IsVatDocumentOfRegister(Company(), 78, "2"));
}

TEST_F(VatDocumentsTest, JournalDescriptions) {
  VatDocumentHeader d;
  d.DESIVA = "Fatt. acquisto";
  d.NRSEZ = "A";
  d.NRPROT = "12";
  d.NRDOC = "345";
  d.SERIE = " B ";
  d.DATDOC = QDate(2011, 3, 4);
  // The series is trimmed and joined straight to the number, so 345 and " B " read 345B.
  EXPECT_EQ(VatJournalDescription(d), "Ric Fatt. acquisto Sez.A p 12 n 345B del 04/03/2011");
  d.PAGONLINE = 1;
  // A number of blanks counts as none, and on a purchase the "n" and the series go with it.
  d.NRDOC = "  ";
  EXPECT_EQ(VatJournalDescription(d), "Ric e Pag Fatt. acquisto Sez.A p 12 del 04/03/2011");
  VatDocumentHeader sale;
  sale.TIPOREG = "2";
  sale.DESIVA = "Fatt. vendita";
  sale.NRDOC = "7";
  sale.SERIE = "/A";
  sale.DATDOC = QDate(2011, 11, 30);
  EXPECT_EQ(VatJournalDescription(sale), "Em Fatt. vendita 7/A del 30/11/2011");
  sale.PAGONLINE = 1;
  sale.NRDOC = "";
  // Without a number a sale drops the series too, but the space before it stays, hence the two
  // spaces in the expected text.
  EXPECT_EQ(VatJournalDescription(sale), "Em ed inc Fatt. vendita  del 30/11/2011");
  VatDocumentHeader takings;
  takings.TIPOREG = "3";
  takings.DESIVA = "Corrispettivi";
  // The prefix is added only when the description does not already say it, so the word does not
  // appear twice.
  EXPECT_EQ(VatJournalDescription(takings), "Corrispettivi");
  takings.DESIVA = "Vendite al banco";
  EXPECT_EQ(VatJournalDescription(takings), "CORRISPETTIVI Vendite al banco");
}

}  // namespace
}  // namespace crv::test
