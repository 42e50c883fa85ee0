/*
 * Prints a grid through TAutoGroup to a PDF and checks the pages, the failure path and the column
 * model the report is built from. The fixture fills a 70-row dataset, shows it in a grid with one
 * column hidden and sets the company name and print options, which are globals; SetUp keeps their
 * old values and TearDown puts them back, so other tests are not affected.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTemporaryDir>

#include "books/company_values.h"
#include "framework/operator_boxes.h"
#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "printing/engine/pdf_text.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"

namespace crv {
namespace {

class AutoGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ds.FieldDefs().Add(QStringLiteral("COD"), ftString, 6);
    ds.FieldDefs().Add(QStringLiteral("DES"), ftString, 30);
    ds.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("IMP"), ftFloat);
    ds.Open();
    // Seventy rows run over one page, which the page numbering check needs. Codes are padded to
    // three digits, C001 to C070.
    for (int i = 1; i <= 70; ++i) {
      ds.Append();
      ds.FieldByName(QStringLiteral("COD"))->SetAsString(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')));
      ds.FieldByName(QStringLiteral("DES"))->SetAsString(QStringLiteral("Cliente %1").arg(i));
      ds.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("riservato"));
      ds.FieldByName(QStringLiteral("IMP"))->SetAsFloat(i);
      ds.Post();
    }
    ds.FieldByName(QStringLiteral("IMP"))->Tag = 100;
    ds.FieldByName(QStringLiteral("IMP"))->DisplayFormat = QStringLiteral("#,##0.00");
    // A row away from both ends, so that a print which moves the cursor and does not restore it is
    // noticed.
    ds.SetRecNo(7);
    grid.SetDataSet(&ds);
    grid.setColumnHidden(2, true);  // NOTE: the print stops there
    StyleGrid(&grid);
    keptName = CompanyRegistryName;
    CompanyRegistryName = QStringLiteral("ROSSI SRL");
    kept = PrintOptions();
  }
  void TearDown() override {
    CompanyRegistryName = keptName;
    PrintOptions() = kept;
  }
  // Declared before the grid that shows it, so it is destroyed after it.
  TMemDataSet ds;
  TDBGrid grid;
  QString keptName;
  TPrintOptions kept;
  ScriptedBoxes boxes;
  QTemporaryDir dir;
};

TEST_F(AutoGroupTest, ASilentPdfAsksNothingAndLeavesTheGridAsItWas) {
  const QString path = dir.filePath(QStringLiteral("clienti.pdf"));
  // A column without a font of its own shows the grid's, so that is the one to compare.
  const QFont before = grid.Model()->Columns()[0].Font.value_or(grid.font());
  TAutoGroup report;
  report.PdfFileName = path;
  report.FirstPageOffset = 40;
  ASSERT_TRUE(report.PrintGrid(grid, QStringLiteral("Clienti\rAnno 2026"))) << boxes.errors.join("|").toStdString();
  // The file name serves one run only and is emptied by it.
  EXPECT_TRUE(report.PdfFileName.isEmpty());
  const QStringList pages = test::PdfPageTexts(path);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(report.PagesPrinted, 2);
  EXPECT_TRUE(test::PdfHas(pages[0], QStringLiteral("ROSSI SRL")));
  EXPECT_TRUE(test::PdfHas(pages[0], QStringLiteral("Anno 2026")));
  // The offset is added to the page count: 40 + 2 = 42 on the second page.
  EXPECT_TRUE(test::PdfHas(pages[1], QStringLiteral("Pagina: 42")));
  EXPECT_FALSE(test::PdfHas(pages[0], QStringLiteral("riservato")));
  // 2.485,00 is the sum of 1 to 70, the total IMP would have if it were printed.
  EXPECT_FALSE(test::PdfHas(pages[1], QStringLiteral("2.485,00"))) << "IMP follows the hidden column";
  EXPECT_EQ(ds.RecNo(), 7);
  EXPECT_FALSE(ds.ControlsDisabled());
  const QFont after = grid.Model()->Columns()[0].Font.value_or(grid.font());
  EXPECT_EQ(after.family(), before.family());
  EXPECT_EQ(after.pointSize(), before.pointSize());
}

TEST_F(AutoGroupTest, AFailedPdfIsToldAndCountsNoPages) {
  TAutoGroup report;
  // The folder manca is never created, so the file cannot be opened.
  report.PdfFileName = dir.filePath(QStringLiteral("manca/clienti.pdf"));
  EXPECT_FALSE(report.PrintGrid(grid, QStringLiteral("Clienti")));
  EXPECT_EQ(report.PagesPrinted, 0);
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors[0].contains(QStringLiteral("clienti.pdf")));
}

TEST_F(AutoGroupTest, TheColumnModelFollowsTheGrid) {
  grid.setColumnHidden(2, false);
  const std::vector<TGridReportColumn> columns = GridReportColumns(grid);
  // Hidden columns stay in the model with a flag, so its indexes match the grid's.
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[3].field, QStringLiteral("IMP"));
  EXPECT_EQ(columns[3].tag, 100);
  EXPECT_EQ(columns[3].format, QStringLiteral("#,##0.00"));
  // Tested as a bit, since the alignment may also carry a vertical flag.
  EXPECT_TRUE(columns[3].alignment & Qt::AlignRight);
  EXPECT_EQ(columns[1].width, grid.columnWidth(1));
  EXPECT_FALSE(columns[2].hidden);
  grid.setColumnHidden(2, true);
  EXPECT_TRUE(GridReportColumns(grid)[2].hidden);
}

}  // namespace
}  // namespace crv
