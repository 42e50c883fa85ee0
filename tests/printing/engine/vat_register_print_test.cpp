// The VAT registers on books posted through the writers: the lines and
// summaries add up to the VAT rows, definitive prints continue the book's
// pages and mark exactly what they printed, and nothing is written unless
// the pages went out.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <map>

#include "../../ledger/engine/vat_book_poster.h"
#include "../../ledger/engine/vat_fixture.h"
#include "common/dates.h"
#include "entry/engine/purchase_save.h"
#include "pdf_text.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/printed_content.h"
#include "printing/engine/vat_register_print.h"
#include "support/company_context_fixture.h"
#include "support/database_dump.h"

namespace crv {
namespace {

// Gives each test a company of its own and a temporary folder for the PDFs. Helpers post generated
// documents, build a choice for the print and read back what the print marked.
class VatRegisterTest : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, so the tests can count on an open company.
  // Amounts are set to two decimals, which the expected texts rely on.
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    ResetPostingRecords();
    Ctx().MutableParacon().NRDECBASE = 2;
    ASSERT_TRUE(folder.isValid());
  }
  // Reset again on the way out, as well as in SetUp, so that posting state does not pass from one
  // test to the next.
  void TearDown() override { test::ResetPostingRecords(); }

  static void ResetPostingRecords() { test::ResetPostingRecords(); }
  TMAdoConnection& Db() { return company.Db(); }
  CompanyContext& Ctx() { return company.Context(); }
  // The assertion ends Exec and not the calling test, which goes on after a failed statement with
  // the failure already recorded.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }

  // A quarter of generated purchases and sales posted through the writers.
  void PostQuarter(int documents) {
    test::BookAccounts accounts;
    ASSERT_TRUE(test::SeedBookAccounts(Db(), 20, 6, &accounts));
    ASSERT_TRUE(test::SeedVatBook(Db(), accounts, 8, &book));
    test::ApplyVatParameters(Ctx().MutableParacon());
    test::VatBookGenerator generator(book, QDate(2011, 1, 1), QDate(2011, 3, 31), 20110101);
    // A register code not seen before starts at 0, so the increment below gives its first document
    // protocol 1 and numbers each register on its own.
    std::map<QString, int> protocols;
    for (int i = 0; i < documents; ++i) {
      const test::GeneratedVatDocument d = generator.NextDocument();
      qint64 iddoc = 0;
      const Outcome r = test::PostVatDocument(Ctx(), d, ++protocols[d.registerCode], &iddoc);
      ASSERT_TRUE(r) << r.Message().toStdString();
    }
  }

  // Numbered after the book's last page, or after the one typed.
  VatRegisterChoice Choice(int kind, const QDate& from, const QDate& to, bool definitive,
                           std::optional<int> lastPage = {}) {
    VatRegisterChoice c;
    c.kind = kind;
    // Activity, section and year together name the book. The tests use the same values as the key
    // when they load the stored progressives.
    c.CODATT = "00001";
    c.NRSEZ = "A";
    c.ANNO = "2011";
    // This is the last page already used, not the first to print: 12 typed here makes the print
    // start at page 13. Left empty, the stored progressive decides.
    c.start.typed.lastPage = lastPage;
    c.DAT1 = from;
    c.DAT2 = to;
    c.definitive = definitive;
    c.company.name = "DITTA DI PROVA SRL";
    c.company.vatNumber = "01234567890";
    return c;
  }

  // A document printed definitively carries OKBOLL = -1. The condition is appended as it stands
  // after an AND, so one containing OR must come in brackets.
  int Marked(const QString& where) {
    return Value("SELECT count(*) FROM MOVIVA WHERE OKBOLL = -1 AND " + where).toInt();
  }

  // The content of a database as text, compared before and after a refused print to show that
  // nothing was written.
  static QString Dump(TMAdoConnection& db) { return test::DatabaseDump(db); }

  test::CompanyContextFixture company;
  test::VatBook book;
  QTemporaryDir folder;
};

// A sum over no rows is NULL in SQL and becomes zero here.
Currency Sum(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
  return Currency::FromDouble(db.SelectValue(sql, params).toDouble());
}

TEST_F(VatRegisterTest, TheSummariesAndTotalsAreTheVatRowsOfThePeriod) {
  PostQuarter(90);
  // Kind 1 is the purchase register and kind 2 the sales register. The kind is also the TIPOREG of
  // the documents, which is why it can be bound in the queries below.
  for (const int kind : {1, 2}) {
    TVatRegisterPrint run(Ctx(), Choice(kind, QDate(2011, 1, 1), QDate(2011, 3, 31), false));
    VatRegisterPages pages;
    bool any = false;
    ASSERT_TRUE(BuildVatRegister(run, VatRegisterOutput{}, &pages, &any));
    ASSERT_TRUE(any);
    const QString reg = QString::number(kind);
    const QString join = "FROM RIGIVA R JOIN MOVIVA M ON M.IDDOC = R.IDDOC WHERE M.TIPOREG = ? ";
    // Makes sure the loop over the VAT codes has something to check.
    ASSERT_GE(run.VatSummary().size(), 3u);
    for (const TRecTotali& t : run.VatSummary()) {
      // The sign of the operation is multiplied in, so documents that reverse others are
      // subtracted in the reference sums as they must be in the register.
      const Currency imp = Sum(Db(), "SELECT sum(R.IMP * M.SEGNOOPE) " + join + "AND R.CODIVA = ?", {reg, t.CODIVA});
      const Currency iva = Sum(Db(), "SELECT sum(R.IVA * M.SEGNOOPE) " + join + "AND R.CODIVA = ?", {reg, t.CODIVA});
      // For each code d[0] is taxable plus tax. The taxable is split over d[1] and d[3] and the
      // tax over d[2] and d[4], the second of each pair being the part that cannot be deducted.
      EXPECT_EQ(t.d[0], imp + iva) << t.CODIVA.toStdString();
      EXPECT_EQ(t.d[1] + t.d[3], imp) << t.CODIVA.toStdString();
      EXPECT_EQ(t.d[2] + t.d[4], iva) << t.CODIVA.toStdString();
    }
    // The progressive totals hold the invoice total, the taxable and the tax, in that order. The
    // first is checked against the document headers, the other two against the VAT rows.
    EXPECT_EQ(run.ProgressiveTotals()[1], Sum(Db(), "SELECT sum(R.IMP * M.SEGNOOPE) " + join, {reg}));
    EXPECT_EQ(run.ProgressiveTotals()[2], Sum(Db(), "SELECT sum(R.IVA * M.SEGNOOPE) " + join, {reg}));
    EXPECT_EQ(run.ProgressiveTotals()[0],
              Sum(Db(), "SELECT sum(TOTFATT * SEGNOOPE) FROM MOVIVA WHERE TIPOREG = ?", {reg}));
    // Half-deductible purchases split the taxable.
    if (kind == 1) {
      // Without a part that cannot be deducted the split checked above would hold trivially, with
      // d[3] zero throughout.
      Currency nonDeductible;
      for (const TRecTotali& t : run.VatSummary()) nonDeductible += t.d[3];
      EXPECT_FALSE(nonDeductible.IsZero());
    }

    const QString path = folder.filePath(QString("reg%1.pdf").arg(kind));
    ASSERT_TRUE(WritePdf(pages.store, path));
    const QStringList texts = test::PdfPageTexts(path);
    ASSERT_EQ(texts.size(), pages.Count());
    EXPECT_TRUE(test::PdfHas(texts.first(), "Pagina: 1/2011"));
    EXPECT_TRUE(test::PdfHas(texts.first(), kind == 1 ? "R E G I S T R O   A C Q U I S T I"
                                                      : "R E G I S T R O   F A T T U R E   E M E S S E"));
    const QString all = texts.join('\n');
    EXPECT_TRUE(test::PdfHas(all, "* RIEPILOGO TOTALI IVA *"));
    EXPECT_TRUE(test::PdfHas(all, "* RIEPILOGO PER CAUSALE *"));  // a trial print adds the causals
    // The register prints amounts with a decimal comma and no thousands separator, so 1234.50 is
    // looked up as 1234,50.
    const QString total = run.ProgressiveTotals()[2].ToPlainText(2).replace('.', ',');
    EXPECT_TRUE(test::PdfHas(all, total)) << total.toStdString();
    EXPECT_EQ(run.DocumentsPrinted(), Value("SELECT count(*) FROM MOVIVA WHERE TIPOREG = ?", {reg}).toInt());
  }
}

TEST_F(VatRegisterTest, DefinitivePrintsOfConsecutiveMonthsContinueTheBookAndMarkWhatTheyPrinted) {
  PostQuarter(120);
  // No lower bound is needed, as the generated documents start on 1 January.
  const QString january = "TIPOREG = '1' AND DATREG <= '2011-01-31'";
  const QString february = "TIPOREG = '1' AND DATREG > '2011-01-31' AND DATREG <= '2011-02-28'";
  int januaryPages = 0, februaryPages = 0;
  const QString first = folder.filePath("gennaio.pdf"), second = folder.filePath("febbraio.pdf");
  // With 0 as the last page used, the book starts at page 1.
  ASSERT_TRUE(PrintVatRegisterPdf(Ctx(), nullptr, Choice(1, {2011, 1, 1}, {2011, 1, 31}, true, 0), first,
                                  &januaryPages));
  ASSERT_GT(januaryPages, 0);
  EXPECT_EQ(Marked(january), Value("SELECT count(*) FROM MOVIVA WHERE " + january).toInt());
  // The negated condition covers the later months and the sales register too, so a mark set
  // outside the printed selection is caught.
  EXPECT_EQ(Marked("NOT (" + january + ")"), 0);
  // The four values are the key: activity, register kind, section and year. LoadProgsez fills in
  // the rest of the record.
  TRecSezionali progressives{"00001", "1", "A", "2011"};
  ASSERT_TRUE(LoadProgsez(Ctx(), progressives));
  EXPECT_EQ(progressives.STPNRPAG, januaryPages);
  // Besides the last page, the book remembers the registration date and the protocol of the last
  // document printed. The highest protocol of the latest day is the one expected.
  EXPECT_EQ(progressives.STPDATREG, Value("SELECT max(DATREG) FROM MOVIVA WHERE " + january).toDate());
  EXPECT_EQ(progressives.STPNRDOC,
            Value("SELECT NRPROT FROM MOVIVA WHERE " + january + " ORDER BY DATREG DESC, NRPROT DESC").toInt());

  // The stored last page goes back in as the starting point. If January took 3 pages, February's
  // first page reads Pagina: 4/2011.
  ASSERT_TRUE(PrintVatRegisterPdf(Ctx(), nullptr,
                                  Choice(1, {2011, 2, 1}, {2011, 2, 28}, true, progressives.STPNRPAG), second,
                                  &februaryPages));
  ASSERT_GT(februaryPages, 0);
  const QStringList pages = test::PdfPageTexts(second);
  ASSERT_EQ(pages.size(), februaryPages);
  for (int p = 0; p < februaryPages; ++p)
    EXPECT_TRUE(test::PdfHas(pages[p], QString("Pagina: %1/2011").arg(januaryPages + p + 1))) << p;
  EXPECT_EQ(Marked(february), Value("SELECT count(*) FROM MOVIVA WHERE " + february).toInt());
  EXPECT_EQ(Marked("TIPOREG = '1' AND DATREG > '2011-02-28'"), 0);
  EXPECT_EQ(Marked("TIPOREG = '2'"), 0);
  ASSERT_TRUE(LoadProgsez(Ctx(), progressives));
  EXPECT_EQ(progressives.STPNRPAG, januaryPages + februaryPages);

  // Printed once: nothing left to print, and the entry refuses the document.
  int again = -1;
  // Finding nothing left to print counts as success with no pages. The count starts at -1 to show
  // that the call sets it to 0.
  ASSERT_TRUE(PrintVatRegisterPdf(Ctx(), nullptr, Choice(1, {2011, 1, 1}, {2011, 1, 31}, true, 0),
                                  folder.filePath("ancora.pdf"), &again));
  EXPECT_EQ(again, 0);
  // Picks one of the January documents, which are all marked by now. Editing it must be refused
  // with the operator's message.
  const qint64 printed = Value("SELECT IDDOC FROM MOVIVA WHERE " + january).toLongLong();
  const Outcome guard = CheckPurchaseGuards(Ctx(), printed, false, nullptr);
  EXPECT_EQ(guard.Message(), "Movimento gia' stampato sul bollato");
  // A trial print still shows them, from the first page of its own.
  TVatRegisterPrint trial(Ctx(), Choice(1, {2011, 1, 1}, {2011, 1, 31}, false, 0));
  bool any = false;
  ASSERT_TRUE(trial.OpenRegisterRows(&any));
  EXPECT_TRUE(any);
  // Another year's book starts again at page 1.
  TRecSezionali nextYear{"00001", "1", "A", "2012"};
  ASSERT_TRUE(LoadProgsez(Ctx(), nextYear));
  EXPECT_EQ(nextYear.STPNRPAG, 0);
}

TEST_F(VatRegisterTest, AnOutputThatFailsOrADocumentMarkedMeanwhileLeavesBothDatabasesAsTheyWere) {
  PostQuarter(40);
  // The shared book lives in the installation's global database, apart from the company's, so the
  // print has two databases to keep in step.
  TMAdoConnection global;
  ASSERT_TRUE(global.Open(company.Installation().GlobalDatabase())) << global.LastError().toStdString();
  // The book has 500 pages of which 100 are used, which is why the choice below starts at book
  // page 101.
  ASSERT_TRUE(global.Execute("INSERT INTO MULTIAZ (COD, DES, TOTPAG, TOTUTI) VALUES ('L1', 'LIBRO', 500, 100)"));
  Ctx().MutableParacon().OKMULTIAZ = true;
  VatRegisterChoice choice = Choice(1, {2011, 1, 1}, {2011, 3, 31}, true, 12);
  choice.CODREG = "L1";
  choice.start.typed.firstBookPage = 101;
  const QString companyBefore = Dump(Db()), globalBefore = Dump(global);

  // A folder where the file should be.
  int pages = -1;
  // The path is an existing directory, so the file cannot be written. Both failures must come
  // before anything is stored, and the page count must go to 0.
  const Outcome unwritable = PrintVatRegisterPdf(Ctx(), &global, choice, folder.path(), &pages);
  EXPECT_FALSE(unwritable);
  EXPECT_EQ(pages, 0);
  const Outcome missing = PrintVatRegisterPdf(Ctx(), &global, choice, folder.filePath("no/such/dir/r.pdf"), &pages);
  EXPECT_FALSE(missing);
  EXPECT_EQ(Dump(Db()), companyBefore);
  EXPECT_EQ(Dump(global), globalBefore);

  // Laid out, then another workstation marks one of its documents.
  TVatRegisterPrint run(Ctx(), choice);
  VatRegisterPages laid;
  bool any = false;
  ASSERT_TRUE(BuildVatRegister(run, VatRegisterOutput{}, &laid, &any));
  ASSERT_GT(run.Marks().size(), 2u);
  // The second document and not the first, so that a mark already set on an earlier one before the
  // conflict is found would show in the dump if it were not undone.
  Exec("UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?", {run.Marks()[1].IDDOC});
  // The reference is taken again, as the simulated mark has itself changed the company database.
  const QString marked = Dump(Db());
  const Outcome stored = StoreVatRegisterPrint(Ctx(), &global, run, laid.Count());
  EXPECT_EQ(stored.Message(), RegisterMarkedMeanwhile().Message());
  EXPECT_EQ(Dump(Db()), marked);
  EXPECT_EQ(Dump(global), globalBefore);
  // Clears the mark, otherwise that document would be left out of the print below.
  Exec("UPDATE MOVIVA SET OKBOLL = 0");

  // Written: the company's pages 13.. and the book's 101.. together.
  ASSERT_TRUE(PrintVatRegisterPdf(Ctx(), &global, choice, folder.filePath("ok.pdf"), &pages));
  ASSERT_GT(pages, 0);
  TRecSezionali progressives{"00001", "1", "A", "2011"};
  ASSERT_TRUE(LoadProgsez(Ctx(), progressives));
  EXPECT_EQ(progressives.STPNRPAG, 12 + pages);
  // Both numberings are stored in one row. A print of 3 pages would give 101-103 for the book and
  // 13-15 for the company, and bring the pages used to 103.
  EXPECT_EQ(global.SelectValue("SELECT UTIPAG1 || '-' || UTIPAG2 || ' ' || STPPAG1 || '-' || STPPAG2 || ' ' || "
                               "CODDITTA || ' ' || TIPOREG FROM MOVMULTIAZ WHERE COD = 'L1'")
                .toString(),
            QString("101-%1 13-%2 0001 1").arg(100 + pages).arg(12 + pages));
  EXPECT_EQ(global.SelectValue("SELECT TOTUTI FROM MULTIAZ WHERE COD = 'L1'").toInt(), 100 + pages);
  EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(folder.filePath("ok.pdf")).value(0), "Pagina: 13/2011"));
}

// Another workstation changes, deletes or marks a document between the
// definitive print's reading and its marking: nothing is stored (no mark,
// no progressive, no book row) and the operator is told to print again;
// unchanged, the same print marks every document it printed.
TEST_F(VatRegisterTest, ADefinitivePrintMarksOnlyDocumentsStillAsItPrintedThem) {
  PostQuarter(40);
  const QString changed = PrintChangedMeanwhile().Message();
  ASSERT_EQ(changed,
            "Un altro posto di lavoro ha modificato alcuni movimenti durante la stampa: ripetere la stampa");
  struct Case {
    const char* name;
    int kind;
    QString change, undo, message;  // "?" stands for a printed document
  };
  const Case cases[] = {
      {"amount", 1, "UPDATE RIGIVA SET IMP = IMP + 0.01 WHERE IDDOC = ?", "", changed},
      {"vat code", 2, "UPDATE RIGIVA SET CODIVA = 'ZZ' WHERE IDDOC = ?", "", changed},
      {"invoice total", 1, "UPDATE MOVIVA SET TOTFATT = TOTFATT - 1 WHERE IDDOC = ?", "", changed},
      {"document date", 2, "UPDATE MOVIVA SET DATDOC = '1999-12-31' WHERE IDDOC = ?", "", changed},
      {"description", 1, "UPDATE MOVIVA SET DESIVA = 'RETTIFICATA' WHERE IDDOC = ?", "", changed},
      {"party", 1, "UPDATE MOVIVA SET CODANA = 'F-99999' WHERE IDDOC = ?", "", changed},
      {"vat row deleted", 1, "DELETE FROM RIGIVA WHERE IDDOC = ? AND IDRIG = (SELECT max(IDRIG) FROM RIGIVA "
                             "WHERE IDDOC = MOVIVA_IDDOC)", "", changed},
      {"document deleted", 2, "DELETE FROM MOVIVA WHERE IDDOC = ?", "", changed},
      {"single register amount", 7, "UPDATE RIGIVA SET IVA = IVA + 1 WHERE IDDOC = ?", "", changed},
      {"marked elsewhere", 1, "UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = ?", "UPDATE MOVIVA SET OKBOLL = 0",
       RegisterMarkedMeanwhile().Message()},
      {"unchanged", 1, "", "", ""},
  };
  // The cases share one set of books and their changes stay in place. That does no harm, as each
  // case reads the registers afresh. The unchanged case has to come last, because it marks the
  // purchases and a later definitive print would find none.
  for (const Case& c : cases) {
    TVatRegisterPrint run(Ctx(), Choice(c.kind, {2011, 1, 1}, {2011, 3, 31}, true));
    VatRegisterPages laid;
    bool any = false;
    ASSERT_TRUE(BuildVatRegister(run, VatRegisterOutput{}, &laid, &any)) << c.name;
    ASSERT_GT(run.Marks().size(), 2u) << c.name;
    // Any printed document would do; the second is used, which the assertion above guarantees to
    // exist.
    const qint64 printed = run.Marks()[1].IDDOC;
    if (!c.change.isEmpty()) {
      QString sql = c.change;
      // The deletion needs the document twice but one value is bound, so its second use is written
      // into the text. The replacement works on a copy because the case is constant.
      Exec(sql.replace("MOVIVA_IDDOC", QString::number(printed)), {printed});
    }
    // Taken after the simulated change, so that the comparison below covers just what the storing
    // did.
    const QString before = Dump(Db());
    const Outcome stored = StoreVatRegisterPrint(Ctx(), nullptr, run, laid.Count());
    EXPECT_EQ(stored.Message(), c.message) << c.name;
    if (!c.message.isEmpty()) {
      // A changed document and one marked elsewhere differ in message but share the failure kind,
      // so a caller can treat both as a reason to print again.
      EXPECT_EQ(stored.kind(), FailureKind::Changed) << c.name;
      EXPECT_EQ(Dump(Db()), before) << c.name;
    }
    // The foreign mark is removed so that the next case finds its documents unprinted.
    if (!c.undo.isEmpty()) Exec(c.undo);
    if (c.message.isEmpty()) {
      EXPECT_EQ(Marked("TIPOREG = '1'"), int(run.Marks().size())) << c.name;
      EXPECT_EQ(Marked("TIPOREG <> '1'"), 0) << c.name;
    }
  }
}

// Hand-made documents: `lines` VAT rows of 100 + 20 each, on the purchase
// register of January.
class HandBookTest : public VatRegisterTest {
 protected:
  // The base class goes first, as the statements below need the open company. They add the VAT
  // code, the two causals and the supplier that AddDocument refers to.
  void SetUp() override {
    VatRegisterTest::SetUp();
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%', 1, 20)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, IVASOSP) VALUES "
         "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 1), "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 1)");
    Exec("INSERT INTO FORNITO (COD, DES, STATO) VALUES ('00001', 'ROSSI SPA', 'IT')");
  }
  // The id also serves as protocol and document number, so it must be unique, and ids should rise
  // with the day to keep the print order obvious. The total follows from the rows: five lines make
  // 5 × 120 = 600. The day must fall in January, since the month is fixed.
  void AddDocument(qint64 iddoc, int lines, const QString& reg = "1", int day = 10, int nrpaguni = 0) {
    Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, CODCAU, DESIVA, SEGNOOPE, "
         "DATDOC, NRDOC, CODANA, TOTFATT, OKBOLL, NRPAGUNI, NRRIGUNI) VALUES (?, ?, '00001', 'A', '2011', '01', ?, ?, "
         "?, 'Fatt.', 1, ?, ?, 'F-00001', ?, 0, ?, 0)",
         {iddoc, reg, SqlDate(QDate(2011, 1, day)), int(iddoc), QString(reg == "1" ? "FA" : "FV"), SqlDate(QDate(2011, 1, day)),
          QString::number(iddoc), 120.0 * lines, nrpaguni});
    for (int i = 1; i <= lines; ++i)
      Exec("INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, CODIVA, IMP, IVA, DET) VALUES (?, ?, '00001', ?, "
           "'20', 100, 20, 100)",
           {iddoc, i, reg});
  }
  // Reduces a page to one short mark per line: the start of a full-width line, so a rule reads as
  // three dashes, or else the protocol column. Further VAT rows of a document, totals and padding
  // come out empty.
  static QStringList Firsts(const TRegisterPage& page) {
    QStringList out;
    for (const TRegisterLine& l : page.lines) out << (l.whole ? l.text.left(3) : l.cells.value(1).trimmed());
    return out;
  }
};

TEST_F(HandBookTest, ADocumentThatDoesNotFitMovesWholeToTheNextPageWithItsAmounts) {
  for (int i = 1; i <= 4; ++i) AddDocument(i, 1);
  AddDocument(5, 5);  // would start on the third-last body line
  AddDocument(6, 1);
  // The three calls depend on each other: the rows are opened, the frame is prepared, and then
  // LayOut splits the rows into pages of the given height.
  TVatRegisterPrint run(Ctx(), Choice(1, {2011, 1, 1}, {2011, 1, 31}, false));
  bool any = false;
  ASSERT_TRUE(run.OpenRegisterRows(&any));
  TWinPRNREG frame;
  run.PrepareRegisterLayout(frame, true);
  std::vector<TRegisterPage> pages;
  ASSERT_TRUE(run.LayOut(frame, 10, &pages));  // 7 body lines, 3 footer lines
  ASSERT_GE(pages.size(), 2u);
  // Documents 1 to 4 leave three body lines and document 5 needs five, so it moves on whole. The
  // rule and totals follow straight after document 4, and empty lines fill the page to its ten.
  EXPECT_EQ(Firsts(pages[0]), (QStringList{"1", "2", "3", "4", "---", "", "", "", "", ""}));
  const TRegisterLine& pageTotal = pages[0].lines[5];
  EXPECT_EQ(pageTotal.cells.value(4), "Tot.pagina");
  EXPECT_EQ(pageTotal.cells.value(5), "480,00");   // the four documents left on the page
  EXPECT_EQ(pageTotal.cells.value(9), "400,00");
  EXPECT_EQ(pages[0].lines[6].cells.value(5), "480,00");  // Tot.progr.
  // Document 5 takes the first five lines of the new page, one per VAT row, and shows its number
  // on the first of them.
  EXPECT_EQ(Firsts(pages[1]).mid(0, 6), (QStringList{"5", "", "", "", "", "6"}));
  // The page total is 600 + 120 = 720, and the progressive carries on from the first page: 480 +
  // 720 = 1200. Had document 5 been added to the totals before it was moved, the first page would
  // show 1080.
  EXPECT_EQ(pages[1].lines[7].cells.value(5), "720,00");  // the moved document and the next
  EXPECT_EQ(pages[1].lines[8].cells.value(5), "1200,00");
}

TEST_F(HandBookTest, TheSingleRegisterNumbersDocumentsPageByPage) {
  Ctx().MutableParacon().OKREGUNI = true;
  // Every third document is a sale, giving 13 sales and 27 purchases. The day is 1 + i / 2, from 1
  // to 21, so date order and id order agree and the index in Marks() can stand for the document.
  for (int i = 1; i <= 40; ++i) AddDocument(i, 1, i % 3 == 0 ? "2" : "1", 1 + i / 2);
  // Last page 4, so the two pages expected below are numbers 5 and 6.
  VatRegisterChoice choice = Choice(7, {2011, 1, 1}, {2011, 1, 31}, true, 4);
  TVatRegisterPrint run(Ctx(), choice);
  bool any = false;
  ASSERT_TRUE(run.OpenRegisterRows(&any));
  TWinPRNREG frame;
  run.PrepareRegisterLayout(frame, true);
  std::vector<TRegisterPage> pages;
  ASSERT_TRUE(run.LayOut(frame, 31, &pages));  // 30 body lines and the rule
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(run.Marks().size(), 40u);
  for (int i = 0; i < 40; ++i) {
    // Thirty documents fill page 5, and the row number starts again on page 6: index 30 is row 1
    // and index 39 is row 10.
    EXPECT_EQ(run.Marks()[i].NRPAGUNI, i < 30 ? 5 : 6) << i;
    EXPECT_EQ(run.Marks()[i].NRRIGUNI, i < 30 ? i + 1 : i - 29) << i;
  }
  // Nothing written until stored.
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE NRPAGUNI <> 0").toInt(), 0);
  ASSERT_TRUE(StoreVatRegisterPrint(Ctx(), nullptr, run, int(pages.size())));
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE NRPAGUNI = 6 AND NRRIGUNI BETWEEN 1 AND 10").toInt(), 10);
  // Storing the single register records page and row on the documents but leaves OKBOLL alone, so
  // they can still be printed on their own registers.
  EXPECT_EQ(Value("SELECT count(*) FROM MOVIVA WHERE OKBOLL <> 0").toInt(), 0);
  // The single register keeps one progressive for the year across activities and sections, with
  // asterisks in their place in the key. Four pages before plus two printed make 6.
  TRecSezionali progressives{"*", "7", "*", "2011"};
  ASSERT_TRUE(LoadProgsez(Ctx(), progressives));
  EXPECT_EQ(progressives.STPNRPAG, 6);

  // While the single register is kept, the definitive purchase register
  // takes only what stands on it.
  AddDocument(41, 1, "1", 31);
  TVatRegisterPrint purchases(Ctx(), Choice(1, {2011, 1, 1}, {2011, 1, 31}, true));
  ASSERT_TRUE(purchases.OpenRegisterRows(&any));
  VatRegisterPages laid;
  ASSERT_TRUE(BuildVatRegister(purchases, VatRegisterOutput{}, &laid, &any));
  // The 27 purchases already on the single register are taken and document 41 is left for later.
  EXPECT_EQ(int(purchases.Marks().size()), Value("SELECT count(*) FROM MOVIVA WHERE TIPOREG = '1' AND IDDOC <> 41").toInt());
  for (const TRegisterMark& m : purchases.Marks()) EXPECT_NE(m.IDDOC, 41);
  TVatRegisterPrint trial(Ctx(), Choice(1, {2011, 1, 1}, {2011, 1, 31}, false));
  ASSERT_TRUE(BuildVatRegister(trial, VatRegisterOutput{}, &laid, &any));
  // A trial print has no such limit and counts document 41 too, 28 in total. It leaves no marks to
  // store, so it cannot change the books.
  EXPECT_EQ(trial.DocumentsPrinted(), Value("SELECT count(*) FROM MOVIVA WHERE TIPOREG = '1'").toInt());
  EXPECT_TRUE(trial.Marks().empty());
}

}  // namespace
}  // namespace crv
