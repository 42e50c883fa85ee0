// The general journal on the official-book frame: entries numbered and
// paged after the last definitive print, marked only once their pages went
// out, and printed again after the unlock.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "accounting_books_fixture.h"
#include "data/nested_transaction.h"
#include "support/balanced_books.h"
#include "ledger/engine/section_progressives.h"
#include "pdf_text.h"
#include "printing/engine/journal_print.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/print_marks_unlock.h"
#include "printing/engine/vat_register_print.h"
#include "support/document_edits.h"

namespace crv {
namespace {

// Runs the journal on the company books of the base fixture. Several tests rely on the same
// entries: 10 January, 1 February, 1 March and 1 April 2011, plus a provisional one later in the
// year. The PDFs go into a temporary folder that is removed with the fixture.
class JournalPrintTest : public test::AccountingBooksTest {
 protected:
  void SetUp() override {
    // The base SetUp goes first because the next line already works on the context.
    test::AccountingBooksTest::SetUp();
    Ctx().MutableParacon().NRDECBASE = 2;
    ASSERT_TRUE(folder.isValid());
  }
  // Numbered after the book's last page and entry, or after those typed.
  JournalChoice Choice(const QDate& from, const QDate& to, bool definitive, std::optional<int> lastPage = {},
                       std::optional<int> lastEntry = {}) {
    JournalChoice c;
    c.kind = 1;
    c.ANNO = "2011";
    c.DAT1 = from;
    c.DAT2 = to;
    c.definitive = definitive;
    // -1 lets provisional entries into the print. A definitive print has to leave them out, since
    // `CheckJournalChoice` refuses the two options together.
    c.OKPROVV = definitive ? 0 : -1;
    // An empty optional means that nothing was typed. Typed values are the last ones used, not the
    // first to use: 12 and 40 start the print at page 13 and entry 41.
    c.start.typed.lastPage = lastPage;
    c.start.typed.lastNumber = lastEntry;
    c.company.name = "DITTA DI PROVA SRL";
    return c;
  }
  // Reads the journal's progressives, kept under register type "5" for the year. The STP fields
  // hold the last page, entry number and date of the definitive print.
  TRecSezionali Progressives() {
    TRecSezionali p{"*", "5", "*", "2011"};
    EXPECT_TRUE(LoadProgsez(Ctx(), p));
    return p;
  }
  // A definitive print sets OKBOLL to -1 on the entries it has printed.
  int Marked() { return Db().SelectValue("SELECT count(*) FROM GIOCON WHERE OKBOLL = -1").toInt(); }
  // Lays the journal out without any output: open the rows, prepare the frame, then fill pages of
  // `rows` lines. `any` is not checked, so a range without entries is not reported here.
  std::vector<TRegisterPage> Lay(TJournalPrint& run, int rows = 40) {
    bool any = false;
    EXPECT_TRUE(run.OpenJournalRows(&any));
    TWinPRNREG frame;
    run.PrepareLayout(frame, true);
    std::vector<TRegisterPage> pages;
    EXPECT_TRUE(run.LayOut(frame, rows, &pages));
    return pages;
  }
  // A year of entries of 2 to 9 rows, one in five with a description of
  // two lines: page breaks fall inside entries and between them.
  void WriteAYearOfEntries() {
    test::BookAccounts accounts;
    accounts.subAccounts = {"01-01-01", "01-01-02", "60-01-01", "70-01-01"};
    accounts.customers = {"C-00001", "C-00002"};
    accounts.centres = {"C1"};
    test::BalancedBookGenerator generator(accounts, QDate(2011, 1, 1), QDate(2011, 12, 31), 7);
    // One transaction holds all the entries. If an ASSERT returns early, the commit is not
    // reached.
    NestedTransaction tx(Db());
    for (int e = 0; e < 160; ++e) {
      test::GeneratedEntry entry = generator.Next(2 + generator.Below(8));
      // Seven times ten characters make 70, more than the 50 of the description column, so the
      // text takes a second line.
      if (generator.Below(5) == 0) entry.description = QString("RETTIFICA ").repeated(7);
      qint64 iddoc = 0;
      // The entry's header is written in a first edit; the second edit, given the same `iddoc`,
      // writes its rows.
      ASSERT_TRUE(test::WithEdit(Ctx(), iddoc, [&](DocumentEdit& edit) {
        return WriteGiocon(edit, entry.description, entry.centre, QString(), entry.date);
      }));
      ASSERT_TRUE(test::WithEdit(Ctx(), iddoc, [&](DocumentEdit& edit) {
        return WriteMovconRows(edit, entry.lines, entry.centre, 0, entry.date);
      }));
    }
    ASSERT_TRUE(tx.Commit());
  }
  QTemporaryDir folder;
};

TEST_F(JournalPrintTest, DefinitiveMonthsContinueEntriesAndPagesAndTheUnlockLetsThemPrintAgain) {
  int pages = 0;
  const QString january = folder.filePath("gennaio.pdf");
  // The book is taken as already printed up to page 12 and entry 40, so January's one entry
  // becomes number 41 on page 13.
  ASSERT_TRUE(PrintJournalPdf(Ctx(), nullptr, Choice({2011, 1, 1}, {2011, 1, 31}, true, 12, 40), january, &pages));
  ASSERT_EQ(pages, 1);
  const QString first = test::PdfPageTexts(january).value(0);
  EXPECT_TRUE(test::PdfHas(first, "Pagina: 13/2011"));
  EXPECT_TRUE(test::PdfHas(first, "41 10/01/2011 SCRITTURA"));
  EXPECT_EQ(Marked(), 1);
  TRecSezionali p = Progressives();
  EXPECT_EQ(p.STPNRPAG, 13);
  EXPECT_EQ(p.STPNRDOC, 41);
  EXPECT_EQ(p.STPDATREG, QDate(2011, 1, 10));

  const QString february = folder.filePath("febbraio.pdf");
  // February starts from the progressives that January's print has just stored, which is how one
  // print continues the book after another.
  ASSERT_TRUE(PrintJournalPdf(Ctx(), nullptr, Choice({2011, 2, 1}, {2011, 2, 28}, true, p.STPNRPAG, p.STPNRDOC),
                              february, &pages));
  const QString second = test::PdfPageTexts(february).value(0);
  EXPECT_TRUE(test::PdfHas(second, "Pagina: 14/2011"));
  EXPECT_TRUE(test::PdfHas(second, "42 01/02/2011 SCRITTURA"));
  EXPECT_EQ(Marked(), 2);
  p = Progressives();
  EXPECT_EQ(p.STPNRPAG, 14);
  EXPECT_EQ(p.STPNRDOC, 42);

  // Printed once: nothing more for January.
  ASSERT_TRUE(PrintJournalPdf(Ctx(), nullptr, Choice({2011, 1, 1}, {2011, 1, 31}, true, 14, 42),
                              folder.filePath("ancora.pdf"), &pages));
  // The January entry is already marked, so the print finds nothing; it still succeeds, with 0
  // pages.
  EXPECT_EQ(pages, 0);

  // Unlocked from February: February prints again, the book runs on.
  int unlocked = 0;
  // The unlock counts from 1 February on, so one mark is taken off and January keeps its own.
  ASSERT_TRUE(UnlockPrintMarks(Ctx(), {4, "", "", "2011", {2011, 2, 1}}, &unlocked));
  EXPECT_EQ(unlocked, 1);
  EXPECT_EQ(Marked(), 1);
  EXPECT_EQ(Progressives().STPNRPAG, 14);  // the unlock leaves the progressives
  ASSERT_TRUE(PrintJournalPdf(Ctx(), nullptr, Choice({2011, 2, 1}, {2011, 2, 28}, true, 14, 42),
                              folder.filePath("di-nuovo.pdf"), &pages));
  EXPECT_EQ(pages, 1);
  // The repeated February gets the next page and number, 15 and 43, and not the 14 and 42 it had
  // the first time.
  EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(folder.filePath("di-nuovo.pdf")).value(0), "Pagina: 15/2011"));
  EXPECT_EQ(Progressives().STPNRDOC, 43);
}

// Another workstation changes, deletes or marks an entry between the
// definitive print's reading and its marking: nothing is stored (no mark,
// no progressive) and the operator is told to print again; unchanged, the
// same print marks every entry it printed.
TEST_F(JournalPrintTest, ADefinitivePrintMarksOnlyEntriesStillAsItPrintedThem) {
  const QString changed =
      "Un altro posto di lavoro ha modificato alcuni movimenti durante la stampa: ripetere la stampa";
  const QString entry = "(SELECT IDDOC FROM GIOCON WHERE DATREG = '%1')";
  struct Case {
    const char* name;
    QString change, undo, message;
  };
  // The cases run one after another on the same database, and a change without an undo stays. The
  // next run reads the changed data as its starting point. The two April cases must keep their
  // order: one deletes a row of the entry, the other the entry itself.
  const Case cases[] = {
      {"description", "UPDATE GIOCON SET DESMOV = 'RETTIFICATA' WHERE DATREG = '2011-02-01'", "", changed},
      {"amount", "UPDATE MOVCON SET DARE = DARE + 1 WHERE DARE > 0 AND IDDOC = " + entry.arg("2011-03-01"), "",
       changed},
      {"row deleted", "DELETE FROM MOVCON WHERE IDRIG = 2 AND IDDOC = " + entry.arg("2011-04-01"), "", changed},
      {"entry deleted", "DELETE FROM GIOCON WHERE DATREG = '2011-04-01'", "", changed},
      {"marked elsewhere", "UPDATE GIOCON SET OKBOLL = -1 WHERE DATREG = '2011-01-10'",
       "UPDATE GIOCON SET OKBOLL = 0 WHERE DATREG = '2011-01-10'", RegisterMarkedMeanwhile().Message()},
      {"unchanged", "", "", ""},
  };
  for (const Case& c : cases) {
    // Calls the build and the storing directly, without `CheckJournalChoice`, which would refuse
    // this range because of the provisional entry in it.
    TJournalPrint run(Ctx(), Choice({2011, 1, 1}, {2011, 12, 31}, true));
    JournalPages laid;
    bool any = false;
    ASSERT_TRUE(BuildJournal(run, JournalOutput{}, &laid, &any)) << c.name;
    ASSERT_TRUE(any) << c.name;
    // The change falls after `BuildJournal` has read the entries and before `StoreJournalPrint`
    // marks them, which is the gap under test.
    if (!c.change.isEmpty()) ASSERT_TRUE(Db().Execute(c.change)) << c.name;
    const Outcome stored = StoreJournalPrint(Ctx(), nullptr, run, laid.Count());
    EXPECT_EQ(stored.Message(), c.message) << c.name;
    // The mark set by the case itself has to go before the count below, which would otherwise find
    // 1 instead of 0, and so that the last case can print January.
    if (!c.undo.isEmpty()) ASSERT_TRUE(Db().Execute(c.undo)) << c.name;
    // A message means that the storing was refused as a whole: no entry is marked, not even those
    // that did not change, and no page number is recorded for the journal.
    if (!c.message.isEmpty()) {
      EXPECT_EQ(Marked(), 0) << c.name;
      EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = '5' AND STPNRPAG > 0").toInt(), 0)
          << c.name;
    }
  }
  // April's entry was deleted by an earlier case, so January, February and March remain, numbered
  // 1 to 3. The provisional entry is not among them.
  EXPECT_EQ(Marked(), 3);  // the three entries left, all printed
  EXPECT_EQ(Progressives().STPNRDOC, 3);
}

TEST_F(JournalPrintTest, ChecksBeforeThePrint) {
  struct Case {
    const char* name;
    JournalChoice choice;
    QString message;
  };
  // Each of these choices starts from a valid one and changes a single field, so that one check
  // alone is put to the test.
  JournalChoice none = Choice({2011, 1, 1}, {2011, 12, 31}, false);
  none.kind = 0;
  JournalChoice provisionalOption = Choice({2011, 1, 1}, {2011, 12, 31}, true);
  provisionalOption.OKPROVV = -1;
  JournalChoice yearTypo = Choice({2011, 1, 1}, {2011, 12, 31}, false);
  yearTypo.ANNO = "0112";
  JournalChoice noBooksYet = Choice({2013, 1, 1}, {2013, 12, 31}, false);
  noBooksYet.ANNO = "2013";
  // The expected text also shows the order of the checks. The choice with the provisional option
  // covers the whole year, which does hold a provisional entry, and yet the message about the
  // option is the one returned.
  const Case cases[] = {
      {"no kind", none, "Indicare il tipo di registro da stampare"},
      // The books hold entries of 2010 and 2011.
      {"year typo", yearTypo, "Anno errato: gli esercizi della ditta vanno dal 2010 al 2011"},
      {"year without books", noBooksYet, "Anno errato: gli esercizi della ditta vanno dal 2010 al 2011"},
      {"other year", Choice({2010, 1, 1}, {2011, 12, 31}, false), "La data non ricade nell' anno di esercizio scelto"},
      {"reversed", Choice({2011, 3, 1}, {2011, 2, 1}, false), "L'intervallo di date selezionato è errato"},
      {"definitive with provisional", provisionalOption,
       "Opzione stampa scritture provvisorie non compatibile con stampa definitiva"},
      {"provisional in range", Choice({2011, 1, 1}, {2011, 12, 31}, true),
       "Nel periodo scelto ci sono ancora 1 scritture provvisorie"},
      {"clean range", Choice({2011, 1, 1}, {2011, 4, 30}, true), ""},
  };
  // An empty message stands for a choice that passes. The range up to 30 April does so because the
  // provisional entry comes later.
  for (const Case& c : cases) EXPECT_EQ(CheckJournalChoice(Ctx(), c.choice).Message(), c.message) << c.name;
}

TEST_F(JournalPrintTest, AWrappedDescriptionStandsBesideTheEntryRows) {
  // The text has 112 characters and a line of the column takes 50, so it needs three lines, while
  // the entry has just two account rows.
  ASSERT_TRUE(Db().Execute("UPDATE GIOCON SET DESMOV = ? WHERE DATREG = '2011-01-10'",
       {QString("FATTURA DI VENDITA NUMERO CENTODODICI DEL DIECI GENNAIO ALLA DITTA ZETA SRL CON "
                "CONSEGNA IN TRE TRANCHE SEPARATE")}));
  TJournalPrint run(Ctx(), Choice({2011, 1, 1}, {2011, 1, 31}, false));
  const auto pages = Lay(run);
  ASSERT_EQ(pages.size(), 1u);
  const auto& lines = pages[0].lines;
  ASSERT_GE(lines.size(), 3u);
  // Cell 0 is the entry number, 2 the description, 3 the account, 5 Dare and 6 Avere. The two
  // account rows share their lines with the first two pieces of the description.
  EXPECT_EQ(lines[0].cells.value(0), "1");
  EXPECT_EQ(lines[0].cells.value(3), "C-00001");
  EXPECT_EQ(lines[0].cells.value(5), "1220,00");
  EXPECT_EQ(lines[0].cells.value(6), "0,00");
  EXPECT_EQ(lines[1].cells.value(5), "0,00");  // a credit-only row: 0,00 under Dare
  EXPECT_EQ(lines[1].cells.value(6), "1220,00");
  EXPECT_FALSE(lines[2].cells.value(2).trimmed().isEmpty());
  // The third line carries the rest of the description and nothing under account or amounts, so it
  // can't be taken for another row of the entry.
  for (int c = 3; c < 7; ++c) EXPECT_TRUE(lines[2].cells.value(c).trimmed().isEmpty()) << c;
  for (int l = 0; l < 3; ++l) EXPECT_LE(lines[l].cells.value(2).size(), 50);
  EXPECT_EQ(lines[3].text, QString(132, '-'));  // the end: the footer rule
}

// A purchase's journal text runs past the column: the rest of it, the
// document's date, goes on the next line of the page, not off the page.
TEST_F(JournalPrintTest, ADescriptionLongerThanItsColumnPrintsWhole) {
  const QString description = "Ric FATTURE ACQUISTO Sez.1 p 12 n 4711 del 07/01/2011";
  // Keeps the test meaningful: the text has 53 characters, and with 50 or fewer it would fit on
  // one line and prove nothing about the wrap.
  ASSERT_GT(description.size(), 50);
  ASSERT_TRUE(Db().Execute("UPDATE GIOCON SET DESMOV = ? WHERE DATREG = '2011-01-10'", {description}));
  int pages = 0;
  const QString pdf = folder.filePath("giornale.pdf");
  ASSERT_TRUE(PrintJournalPdf(Ctx(), nullptr, Choice({2011, 1, 1}, {2011, 1, 31}, false), pdf, &pages));
  ASSERT_EQ(pages, 1);
  const QString text = test::PdfPageTexts(pdf).value(0);
  // The two parts are looked for separately because the line break falls somewhere between them.
  EXPECT_TRUE(test::PdfHas(text, "Ric FATTURE ACQUISTO Sez.1 p 12 n 4711")) << text.toStdString();
  EXPECT_TRUE(test::PdfHas(text, "07/01/2011")) << text.toStdString();
}

TEST_F(JournalPrintTest, ACostCentreOrTheBrogliaccioIsNeverTheBook) {
  JournalChoice centre = Choice({2011, 1, 1}, {2011, 12, 31}, true);
  centre.CODCENTRO = "C1";
  centre.CENTRI_DES = "CENTRO UNO";
  TJournalPrint run(Ctx(), centre);
  // A definitive print was asked for, but the cost centre overrides that: a journal of one centre
  // leaves out the other entries and can't count as the book.
  EXPECT_FALSE(run.Definitive());
  const auto pages = Lay(run);
  ASSERT_EQ(pages.size(), 1u);
  // The first entry that belongs to centre C1 is the one of 1 April, so the earlier ones are
  // filtered out.
  EXPECT_EQ(pages[0].lines[0].cells.value(1), "01/04/2011");
  TWinPRNREG frame;
  run.PrepareLayout(frame, true);
  EXPECT_EQ(frame.TITREG2, "Sezionale centro di costo: CENTRO UNO");
  // The brogliaccio lists the general entries only, not those of a VAT document.
  ASSERT_TRUE(Db().Execute("UPDATE GIOCON SET OKIVA = (DATREG = '2011-01-10') * -1"));
  // The typed page 12 and entry 40 must have no effect: the brogliaccio starts again from entry 1
  // and page 1.
  JournalChoice brogliaccio = Choice({2011, 1, 1}, {2011, 12, 31}, true, 12, 40);
  brogliaccio.kind = 2;
  TJournalPrint draft(Ctx(), brogliaccio);
  EXPECT_FALSE(draft.Definitive());
  const auto draftPages = Lay(draft);
  ASSERT_FALSE(draftPages.empty());
  EXPECT_EQ(draftPages[0].lines[0].cells.value(0), "1");  // numbered from 1
  // The January entry is skipped because of its OKIVA, so February's comes first.
  EXPECT_EQ(draftPages[0].lines[0].cells.value(1), "01/02/2011");
  run.PrepareLayout(frame, true);
  TWinPRNREG draftFrame;
  draft.PrepareLayout(draftFrame, true);
  // The page text has no year after the number, unlike the "Pagina: 13/2011" of the book.
  EXPECT_EQ(draftFrame.PageNumberText(1), "Pagina: 1");
}

TEST_F(JournalPrintTest, AnOutputThatFailsWritesNothing) {
  // Notes every entry with its mark in a single text, so one comparison afterwards shows whether
  // any of them changed.
  const QString before = Db().SelectValue("SELECT group_concat(IDDOC || ':' || OKBOLL) FROM GIOCON").toString();
  int pages = -1;
  // The target is the folder itself, which can't be written as a file. The range ends in April to
  // stay clear of the provisional entry, so the failure comes from the output and not from the
  // checks. `pages` starts at -1 to show that the call sets it to 0.
  EXPECT_FALSE(PrintJournalPdf(Ctx(), nullptr, Choice({2011, 1, 1}, {2011, 4, 30}, true), folder.path(), &pages));
  EXPECT_EQ(pages, 0);
  EXPECT_EQ(Db().SelectValue("SELECT group_concat(IDDOC || ':' || OKBOLL) FROM GIOCON").toString(), before);
  EXPECT_EQ(Db().SelectValue("SELECT count(*) FROM PROGSEZ WHERE TIPOREG = '5'").toInt(), 0);
}

TEST_F(JournalPrintTest, EveryRowStandsOnExactlyOnePageAcrossThePageBreaks) {
  WriteAYearOfEntries();
  const QString range = "DATREG >= '2011-01-01' AND DATREG <= '2011-12-31'";
  const int entries = Db().SelectValue("SELECT count(*) FROM GIOCON WHERE " + range).toInt();
  // The expected totals come straight from the tables and are compared as raw Currency values, so
  // a single row lost or printed twice at a page break shows up to the last decimal.
  const Currency debit = Currency::FromDouble(Db().SelectValue("SELECT sum(DARE) FROM MOVCON WHERE " + range).toDouble());
  const Currency credit = Currency::FromDouble(Db().SelectValue("SELECT sum(AVERE) FROM MOVCON WHERE " + range).toDouble());
  const int journalRows = Db().SelectValue("SELECT count(*) FROM MOVCON WHERE " + range).toInt();
  for (const bool dotMatrix : {false, true}) {
    SCOPED_TRACE(dotMatrix ? "dot-matrix" : "laser");
    // A trial print takes provisional entries too, which matches the counts above, as these don't
    // filter them out. The typed zeros make the numbering start at 1.
    TJournalPrint run(Ctx(), Choice({2011, 1, 1}, {2011, 12, 31}, false, 0, 0));
    JournalOutput output;
    output.dotMatrix = dotMatrix;
    JournalPages pages;
    bool any = false;
    ASSERT_TRUE(BuildJournal(run, output, &pages, &any));
    // Makes sure that there are many page breaks, without which the test would say little.
    ASSERT_GT(pages.Count(), 10);
    Currency printedDebit, printedCredit;
    int printedRows = 0, expectedNumber = 1;
    for (const TRegisterPage& page : pages.pages)
      for (const TRegisterLine& line : page.lines) {
        // Passes over lines that are not journal rows, such as rules, which are printed whole or
        // have fewer than seven cells.
        if (line.whole || line.cells.size() < 7) continue;
        // The number stands on the first line of an entry alone. Expecting the next number at each
        // one shows that no entry is lost, repeated or out of order.
        if (!line.cells[0].trimmed().isEmpty()) {
          EXPECT_EQ(line.cells[0].trimmed().toInt(), expectedNumber) << "page " << page.number;
          ++expectedNumber;
        }
        // A line without an account is the rest of a wrapped description and has no amounts to
        // add.
        if (line.cells[3].trimmed().isEmpty()) continue;
        ++printedRows;
        printedDebit += Currency::FromText(line.cells[5]);
        printedCredit += Currency::FromText(line.cells[6]);
      }
    // The counter already points to the number after the last entry, hence the minus 1.
    EXPECT_EQ(expectedNumber - 1, entries);
    EXPECT_EQ(printedRows, journalRows);
    EXPECT_EQ(printedDebit.Raw(), debit.Raw());
    EXPECT_EQ(printedCredit.Raw(), credit.Raw());
  }
}

// A journal bound for a PDF is painted page by page as it is laid out and
// never kept: its file must hold every page of the stored print, once, in
// order, up to the last; a page range must select the same pages.
TEST_F(JournalPrintTest, TheJournalPaintedAsItIsLaidOutIsTheStoredJournal) {
  WriteAYearOfEntries();
  const JournalChoice year = Choice({2011, 1, 1}, {2011, 12, 31}, false);
  // The same choice is built twice by separate runs, once kept in the store and once streamed. A
  // trial print marks nothing, so the second run finds the same entries.
  TJournalPrint storedRun(Ctx(), year);
  JournalPages stored;
  bool any = false;
  ASSERT_TRUE(BuildJournal(storedRun, JournalOutput{}, &stored, &any));
  ASSERT_GT(stored.Count(), 10);
  ASSERT_EQ(stored.store.Count(), stored.Count());
  // The default range has `toPage` 0 and means the whole journal; pages 3 to 7 are five pages.
  for (const TPdfOutput range : {TPdfOutput{}, TPdfOutput{.fromPage = 3, .toPage = 7}}) {
    SCOPED_TRACE(range.fromPage);
    const QString storedPdf = folder.filePath("stored.pdf"), streamedPdf = folder.filePath("streamed.pdf");
    ASSERT_TRUE(WritePdf(stored.store, storedPdf, range));
    TJournalPrint streamedRun(Ctx(), year);
    // The stream is created before the build, which paints into it through `output.stream`, and
    // must outlive it. `Finish` comes after the last page and before the file is read back.
    TPdfPageStream pdf(streamedPdf, range);
    JournalOutput output;
    output.stream = &pdf;
    JournalPages streamed;
    ASSERT_TRUE(BuildJournal(streamedRun, output, &streamed, &any));
    ASSERT_TRUE(any);
    ASSERT_TRUE(pdf.Finish());
    // The count covers the pages laid out, not those written, so it stays the same when a range
    // selects just five of them.
    EXPECT_EQ(streamed.Count(), stored.Count());
    EXPECT_TRUE(streamed.pages.empty() && streamed.store.Pages.isEmpty()) << "no page kept";
    const QStringList expected = test::PdfPageTexts(storedPdf);
    EXPECT_EQ(expected.size(), range.toPage ? 5 : stored.Count());
    EXPECT_EQ(test::PdfPageTexts(streamedPdf), expected);
  }
}

}  // namespace
}  // namespace crv
