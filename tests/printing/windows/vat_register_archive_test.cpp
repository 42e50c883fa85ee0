// The archive copies of the VAT registers: one file per activity and
// section whose pages run on from the nearest earlier period of the year,
// the page information recorded only for a file that is there, and an old
// copy replaced only by a complete new one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "books/company_values.h"
#include "framework/medit_str.h"
#include "printing/engine/print_archive.h"
#include "printing/engine/print_options.h"
#include "printing/windows/vat_registers_window.h"
#include "report_window_fixture.h"
#include "support/stuck_bound.h"

// QString values read in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace crv {
namespace {

// "Title" and "Pages" of pdfinfo.
QString PdfInfoField(const QString& file, const QString& field) {
  // Runs the pdfinfo tool and returns the trimmed text after "field:", so a line "Pages:   3"
  // gives "3". A field that is not listed gives an empty string.
  QProcess p;
  p.start("pdfinfo", {file});
  // The reason is returned as the value, so the failing comparison prints it.
  if (!p.waitForFinished(test::kStuckMs)) return "pdfinfo did not run";
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
    if (line.startsWith(field + ":")) return line.mid(field.size() + 1).trimmed();
  return {};
}

class VatRegisterArchiveTest : public test::ReportWindowTest {
 protected:
  void SetUp() override {
    ReportWindowTest::SetUp();
    // The order of these four must match the std::tie in TearDown, or the globals would come back
    // swapped.
    saved = {CompanyFolder, OperatorName, CompanyTaxCode, CompanyRegistryName};
    savedOptions = PrintOptions();
    // The archive writes below the company folder, so it is moved into the temporary one.
    CompanyFolder = dir.filePath("QV-0001");
    QDir().mkpath(CompanyFolder);
    OperatorName = "Mario Rossi";
    CompanyTaxCode = "01234567890";
    CompanyRegistryName = "ROSSI SRL";
    TMAdoConnection& db = data->DBDitta;
    // The VAT code and the document type that the purchases below refer to.
    ASSERT_TRUE(db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA) VALUES ('20', 'ALIQUOTA 20', 'IVA 20%')"));
    ASSERT_TRUE(db.Execute("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, TIPOOPE, IVASOSP) VALUES "
                           "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 1, 1)"));
    // Purchases in January, March and May on section A, and one in March
    // on section B.
    Purchase(1, "2011-01-10", "A");
    Purchase(2, "2011-03-10", "A");
    Purchase(3, "2011-05-10", "A");
    Purchase(4, "2011-03-15", "B");
    // Created last, when the globals and the tables already hold the values it is to work with.
    window = std::make_unique<TWinREGISTRI>();
    Open(*window);
  }
  void TearDown() override {
    window.reset();
    PrintOptions() = savedOptions;
    std::tie(CompanyFolder, OperatorName, CompanyTaxCode, CompanyRegistryName) = saved;
    ReportWindowTest::TearDown();
  }
  // Adds one purchase of 100 plus 20 VAT, not yet printed in the book (OKBOLL 0). `n` serves as
  // protocol and document number and gives the id 1000 + n, which is how the tests find document
  // 1001.
  void Purchase(int n, const QString& date, const QString& section) {
    ASSERT_TRUE(data->DBDitta.Execute(
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, DATREG, NRPROT, CODCAU, SEGNOOPE, NRDOC, TOTFATT, "
        "OKBOLL, NRPAGUNI) VALUES (?, '1', '00001', ?, '2011', ?, ?, 'FA', 1, ?, 120, 0, 0)",
        {1000 + n, section, date, n, QString::number(n)}));
    ASSERT_TRUE(data->DBDitta.Execute(
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA, IMP, IVA, DET) VALUES (?, 1, '20', 100, 20, 100)", {1000 + n}));
  }
  // Stores the page information of an earlier archive print, as if that period had already been
  // printed.
  void Flag(const QString& year, const QString& name, const QString& text) {
    ASSERT_TRUE(data->DBDitta.Execute("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALSTR) VALUES (?, ?, 'A', ?)",
                                      {year, name, text}));
  }
  // Gives an empty string both when the row is absent and when its text is empty.
  QString FlagText(const QString& name, const QString& year = "2011") {
    return data->DBDitta.SelectValue("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?", {year, name})
        .toString();
  }
  // Names the purchase register (kind 1) of activity 00001 for a period and section. The same key
  // identifies the page information in FLAGVALUE.
  static QString Key(int period, const QString& section) {
    return IAutoStp::GetPrintKey(1, period, "00001", section);
  }
  QString File(int period, const QString& section) {
    return CompanyFolder + "/REG-2011/" + IAutoStp::GetPdfFileName(1, period, "00001", section);
  }
  QString Errors() const { return boxes.errors.join(" | "); }

  std::tuple<QString, QString, QString, QString> saved;
  TPrintOptions savedOptions;
  std::unique_ptr<TWinREGISTRI> window;
};

TEST_F(VatRegisterArchiveTest, PagesRunOnFromTheNearestEarlierPeriodOfTheSameYear) {
  struct Case {
    const char* what;
    int period;
    std::vector<std::tuple<const char*, int, const char*>> earlier;  // year, period, page information
    int firstPage;
    // The page information reads count, first page, last page. After "@PAGEINFO;4;1;4" the next
    // copy starts at 4 + 1 = 5. Periods 1 to 12 are months and 13 onwards quarters, and the two
    // series do not continue each other. A null title means that the title is not checked.
    const char* title;
  } cases[] = {
      {"March skips an empty February", 3, {{"2011", 1, "@PAGEINFO;4;1;4"}}, 5, "Registro fatture acquisto (Marzo)"},
      {"February's own pages count", 3, {{"2011", 1, "@PAGEINFO;4;1;4"}, {"2011", 2, "@PAGEINFO;2;5;6"}}, 7, nullptr},
      {"January never continues December", 1, {{"2010", 12, "@PAGEINFO;9;1;9"}}, 1, nullptr},
      {"the second quarter continues the first only", 14,
       {{"2011", 13, "@PAGEINFO;3;1;3"}, {"2011", 3, "@PAGEINFO;2;9;10"}}, 4, "Registro fatture acquisto (2° Trim.)"},
      {"the first quarter ignores the monthly prints", 13, {{"2011", 12, "@PAGEINFO;2;9;10"}}, 1, nullptr},
      {"an emptied period is looked past", 3, {{"2011", 1, "@PAGEINFO;4;1;4"}, {"2011", 2, ""}}, 5, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the pages recorded by the previous case as well, which would otherwise count as an
    // earlier period.
    ASSERT_TRUE(data->DBDitta.Execute("DELETE FROM FLAGVALUE WHERE FLAGNAME LIKE 'ACQ%'"));
    for (const auto& [year, period, text] : c.earlier) Flag(year, Key(period, "A"), text);
    boxes.errors.clear();
    // Not definitive, so the documents stay unprinted and the next case can print them again.
    ASSERT_TRUE(window->AutoPrintPdf(1, "2011", c.period, false)) << Errors().toStdString();
    const QString file = File(c.period, "A");
    const QStringList pages = test::PdfPageTexts(file);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(test::PdfHas(pages[0], QString("Pagina: %1/2011").arg(c.firstPage))) << pages[0].toStdString();
    // The last page is first + count - 1: a single page starting at 5 is recorded as
    // "@PAGEINFO;1;5;5".
    EXPECT_EQ(FlagText(Key(c.period, "A")),
              QString("@PAGEINFO;%1;%2;%3").arg(pages.size()).arg(c.firstPage).arg(c.firstPage + pages.size() - 1));
    EXPECT_EQ(PdfInfoField(file, "Pages"), QString::number(pages.size()));
    if (c.title) EXPECT_EQ(PdfInfoField(file, "Title"), c.title);
  }
}

TEST_F(VatRegisterArchiveTest, EachSectionHasItsOwnFileAndDocumentInformation) {
  // March has one purchase in each section, so a single call must produce two files.
  ASSERT_TRUE(window->AutoPrintPdf(1, "2011", 3, false)) << Errors().toStdString();
  for (const QString& section : {"A", "B"}) {
    SCOPED_TRACE(section.toStdString());
    const QString file = File(3, section);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(PdfInfoField(file, "Author"), "Mario Rossi");
    EXPECT_EQ(PdfInfoField(file, "Keywords"), "01234567890,ROSSI SRL,Registro fatture acquisto (Marzo)");
    const int pages = test::PdfPageTexts(file).size();
    // No earlier period is recorded, so both sections start at page 1 and the last page equals the
    // count.
    EXPECT_EQ(FlagText(Key(3, section)).toStdString(), QString("@PAGEINFO;%1;1;%1").arg(pages).toStdString());
  }
  // Only the final files are left in the folder.
  EXPECT_EQ(QDir(CompanyFolder + "/REG-2011").entryList(QDir::Files).size(), 2);
}

TEST_F(VatRegisterArchiveTest, AFailedPrintKeepsTheEarlierCopyAndItsPageInformation) {
  QDir().mkpath(CompanyFolder + "/REG-2011");
  QFile old(File(3, "A"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("earlier copy");
  old.close();
  // Differs from what a new print would record, so a rewritten row would be noticed.
  Flag("2011", Key(3, "A"), "@PAGEINFO;2;5;6");
  // The new copy cannot be written: a folder stands where it would go.
  ASSERT_TRUE(QDir().mkpath(File(3, "A") + ".part"));
  EXPECT_FALSE(window->AutoPrintPdf(1, "2011", 3, false));
  EXPECT_FALSE(boxes.errors.isEmpty());
  EXPECT_EQ(FlagText(Key(3, "A")), "@PAGEINFO;2;5;6");
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "earlier copy");
}

TEST_F(VatRegisterArchiveTest, ADefinitiveRerunThatPrintsNothingLeavesNeitherFileNorPages) {
  ASSERT_TRUE(window->AutoPrintPdf(1, "2011", 1, true)) << Errors().toStdString();
  ASSERT_TRUE(QFile::exists(File(1, "A")));
  EXPECT_TRUE(FlagText(Key(1, "A")).startsWith("@PAGEINFO;")) << FlagText(Key(1, "A")).toStdString();
  // The definitive print marks the document as printed with -1, which is what leaves nothing for
  // the second run.
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT OKBOLL FROM MOVIVA WHERE IDDOC = 1001").toInt(), -1);

  // Finding nothing to print is still a success: the call returns true, but the earlier file is
  // removed and its page information emptied.
  ASSERT_TRUE(window->AutoPrintPdf(1, "2011", 1, true)) << Errors().toStdString();
  EXPECT_FALSE(QFile::exists(File(1, "A")));
  EXPECT_EQ(FlagText(Key(1, "A")), "");
}

// A copy that is the book's own print runs on from the book's last page
// (7 for section A, printed from the window), not from the archive's
// (January's copy ended at page 2), and the archive records the pages it
// carries; section B, never printed, starts the book at page 1.
TEST_F(VatRegisterArchiveTest, ADefinitiveCopyRunsOnFromTheBookAndRecordsThePagesItCarries) {
  // The book of section A stands at page 7, so its next page is 8. Section B has no row at all.
  ASSERT_TRUE(data->DBDitta.Execute("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, STPNRPAG, STPNRDOC, STPDATREG) "
                                    "VALUES ('00001', '1', 'A', '2011', 7, 1, '2011-01-10')"));
  // January's document counts as printed already, in keeping with the book row above that ends
  // with it.
  ASSERT_TRUE(data->DBDitta.Execute("UPDATE MOVIVA SET OKBOLL = -1 WHERE IDDOC = 1001"));
  // Continuing from the archive would give page 3 instead of 8, so the two sources cannot be
  // confused.
  Flag("2011", Key(1, "A"), "@PAGEINFO;2;1;2");
  ASSERT_TRUE(window->AutoPrintPdf(1, "2011", 3, true)) << Errors().toStdString();
  struct Section {
    const char* code;
    int firstPage;
  } sections[] = {{"A", 8}, {"B", 1}};
  for (const Section& c : sections) {
    SCOPED_TRACE(c.code);
    const QStringList pages = test::PdfPageTexts(File(3, c.code));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(test::PdfHas(pages[0], QString("Pagina: %1/2011").arg(c.firstPage))) << pages[0].toStdString();
    EXPECT_EQ(FlagText(Key(3, c.code)), QString("@PAGEINFO;1;%1;%1").arg(c.firstPage));
    // The book's counter moves on to the page just printed, and for section B the row has been
    // created by the print.
    EXPECT_EQ(data->DBDitta
                  .SelectValue("SELECT STPNRPAG FROM PROGSEZ WHERE CODATT = '00001' AND TIPOREG = '1' AND SEZ = ? "
                               "AND ANNO = '2011'",
                               {c.code})
                  .toInt(),
              c.firstPage);
  }
}

TEST_F(VatRegisterArchiveTest, APeriodWithoutDocumentsEmptiesOnlyItsOwnPrints) {
  QDir().mkpath(CompanyFolder + "/REG-2011");
  // February has no purchases. December is there because its number also ends in 2, so a loose
  // match on the period would empty it too.
  for (const QString& name : {Key(2, "A"), Key(2, "B"), Key(12, "A")}) {
    Flag("2011", name, "@PAGEINFO;1;3;3");
    QFile f(CompanyFolder + "/REG-2011/" + name + ".PDF");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  // "_" in the key is no wildcard.
  QString lookalike = Key(2, "A");
  // In an SQL LIKE pattern "_" matches any character, so a key used there unescaped would also
  // empty this row, which differs from February's key in that one place.
  lookalike[3] = 'X';
  Flag("2011", lookalike, "@PAGEINFO;1;3;3");

  // An empty period is not an error: the call succeeds and clears what February had in both
  // sections.
  ASSERT_TRUE(window->AutoPrintPdf(1, "2011", 2, false)) << Errors().toStdString();
  EXPECT_EQ(FlagText(Key(2, "A")), "");
  EXPECT_EQ(FlagText(Key(2, "B")), "");
  EXPECT_EQ(FlagText(Key(12, "A")), "@PAGEINFO;1;3;3");
  EXPECT_EQ(FlagText(lookalike), "@PAGEINFO;1;3;3");
  // Both February files are deleted and December's is the only one left.
  EXPECT_EQ(QDir(CompanyFolder + "/REG-2011").entryList(QDir::Files), QStringList{Key(12, "A") + ".PDF"});
}

TEST_F(VatRegisterArchiveTest, RefusedKindsAndPeriodsDoNothing) {
  struct Case {
    int kind, period;
    bool definitive;
  } cases[] = {{1, 0, false}, {1, 17, false}, {1, 18, false}, {0, 3, false}, {8, 3, false}, {4, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.kind << " " << c.period << " " << c.definitive);
    EXPECT_FALSE(window->AutoPrintPdf(c.kind, "2011", c.period, c.definitive));
  }
  // A refusal must come before any work: no page information, no document marked as printed and no
  // file.
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM FLAGVALUE WHERE VALSTR LIKE '@PAGEINFO%'").toInt(), 0);
  EXPECT_EQ(data->DBDitta.SelectValue("SELECT count(*) FROM MOVIVA WHERE OKBOLL = -1").toInt(), 0);
  EXPECT_TRUE(QDir(CompanyFolder + "/REG-2011").entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace crv
