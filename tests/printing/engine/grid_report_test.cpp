/*
 * Checks the report that is laid out from a grid's columns: titles, page numbers, totals, groups,
 * company block, column widths and paper. `Column` describes a column and `Rows` fills an
 * in-memory dataset; `TGridReport` builds its bands from the setup, and `Run` then lays the rows
 * out into a `TPageStore`. Tests of printed content read the text from the store or, through
 * `Render`, from a PDF written from it. Tests of the header and of the geometry look at the bands
 * straight after construction, with no run.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/format_float.h"
#include "data/mem_dataset.h"
#include "printing/engine/grid_report.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/pdf_text.h"

namespace crv {
namespace {

const QString kAmount = QStringLiteral("#,##0.00");

// A nonzero `tag` makes an amount column, with a number format and right alignment. `displayWidth`
// is the width in characters, by whole division: 100 gives 12. It matters on form paper, where
// columns are placed by character position.
TGridReportColumn Column(const QString& field, const QString& title, int width, int tag = 0, bool hidden = false) {
  TGridReportColumn c;
  c.field = field;
  c.title = title;
  c.width = width;
  c.displayWidth = width / 8;
  c.tag = tag;
  c.hidden = hidden;
  c.titleFont = c.dataFont = TReportFont::Named(QStringLiteral("Arial"), 8);
  if (tag) {
    c.format = kAmount;
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
  }
  return c;
}

// Rows of accounts: a group code, a description, an amount and a hidden note.
struct Rows {
  TMemDataSet ds;
  explicit Rows(int count, int groups = 3) {
    ds.FieldDefs().Add(QStringLiteral("CODGRP"), ftString, 4);
    ds.FieldDefs().Add(QStringLiteral("DES"), ftString, 30);
    ds.FieldDefs().Add(QStringLiteral("IMP"), ftFloat);
    ds.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 20);
    ds.Open();
    for (int i = 0; i < count; ++i) {
      ds.Append();
      // Whole division keeps the rows of a group together: with 30 rows and 3 groups, rows 1 to 10
      // are G0, 11 to 20 are G1 and 21 to 30 are G2.
      ds.FieldByName(QStringLiteral("CODGRP"))->SetAsString(QStringLiteral("G%1").arg(i * groups / std::max(count, 1)));
      ds.FieldByName(QStringLiteral("DES"))->SetAsString(QStringLiteral("Conto %1").arg(i + 1));
      // Multiples of 10.25 are exact in binary floating point, so a sum computed in a test gives
      // the same text as the printed total, with no rounding difference. The amounts also differ
      // from row to row.
      ds.FieldByName(QStringLiteral("IMP"))->SetAsFloat((i + 1) * 10.25);
      ds.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("nota segreta"));
      ds.Post();
    }
  }
};

// Lays the report out, writes it as a PDF and returns the text of each page. The file name is
// fixed, so a second call with the same folder writes to the same path.
QStringList Render(TGridReport& layout, TDataSet& ds, QTemporaryDir& dir) {
  TDataSetSource source(ds);
  TPageStore store;
  EXPECT_TRUE(layout.Run(source, store));
  const QString path = dir.filePath(QStringLiteral("griglia.pdf"));
  EXPECT_TRUE(WritePdf(store, path));
  return test::PdfPageTexts(path);
}

// An amount column prints as the books print amounts, its thousands
// grouped, whatever format the screen's column had.
TEST(GridReport, AnAmountPrintsWithItsThousandsGrouped) {
  struct Case {
    const char* format;
    const char* grouped;
    double value;
    const char* printed;
  } cases[] = {
      {"", "#,##0.00", 60000, "60.000,00"},
      {"0.00", "#,##0.00", 60000, "60.000,00"},
      {"0.00;-0.00;", "#,##0.00;-0.00;", 1234567.5, "1.234.567,50"},
      {"0", "#,##0", 60000, "60.000"},
      {"#,##0.000", "#,##0.000", 60000, "60.000,000"},
  };
  // Grouping keeps the number of decimals and the extra sections of the format: "0" stays without
  // decimals, and "0.00;-0.00;" is grouped in both filled sections. An empty format becomes two
  // decimals, and a format already grouped comes back unchanged. The printed text has a dot for
  // thousands and a comma for decimals.
  for (const Case& c : cases) {
    const QString grouped = GroupedAmountFormat(QString::fromLatin1(c.format));
    EXPECT_EQ(grouped, QString::fromLatin1(c.grouped)) << c.format;
    EXPECT_EQ(FormatFloat(grouped, c.value), QString::fromLatin1(c.printed)) << c.format;
  }
}

TEST(GridReport, TitlesOffsetNumbersAndTotalsReadBackFromThePdf) {
  // 120 rows are more than one page holds, which the page break and running total checks below
  // depend on.
  Rows rows(120);
  TGridReportSetup setup;
  // The carriage returns split the title into three parts, each looked for on its own on every
  // page.
  setup.title = QStringLiteral("Elenco conti\r  Esercizio 2026 \rProva");
  setup.columns = {Column("DES", "Descrizione", 200), Column("IMP", "Importo", 100, 100),
                   Column("NOTE", "Note", 100, 0, true), Column("DES", "Dopo", 100)};
  setup.company = {"ROSSI SRL", "Via Roma 1", "20100", "Milano", "MI", "01234567890", ""};
  // Pages are numbered after the offset: the first is 41, the second 42.
  setup.firstPageOffset = 40;
  TGridReport layout(setup);
  ASSERT_EQ(layout.ColumnCount(), 2);  // the hidden column and all after it stay out
  QTemporaryDir dir;
  const QStringList pages = Render(layout, rows.ds, dir);
  ASSERT_GE(pages.size(), 2);
  double total = 0;
  // The numbers 1 to 120 add up to 7260, so the report total is 7260 x 10.25 = 74.415,00.
  for (int i = 0; i < 120; ++i) total += (i + 1) * 10.25;
  // Titles, company block and column heads are repeated on every page, not just on the first.
  for (int p = 0; p < pages.size(); ++p) {
    const QString& text = pages[p];
    EXPECT_TRUE(test::PdfHas(text, QStringLiteral("Pagina: %1").arg(41 + p))) << text.toStdString();
    for (const char* expected : {"Elenco conti", "Esercizio 2026", "Prova", "ROSSI SRL", "Via Roma 1",
                                 "20100 Milano (MI)", "Partita iva:", "01234567890", "Descrizione", "Importo"})
      EXPECT_TRUE(test::PdfHas(text, QString::fromUtf8(expected))) << expected << " on page " << p;
    EXPECT_FALSE(test::PdfHas(text, QStringLiteral("nota segreta")));
    EXPECT_FALSE(test::PdfHas(text, QStringLiteral("Dopo")));
  }
  // The report total at the end; a running total at each page foot.
  EXPECT_TRUE(test::PdfHas(pages.last(), FormatFloat(kAmount, total))) << pages.last().toStdString();
  double firstPage = 0;
  int rowsOnFirst = 0;
  // Finds out how many rows the first page took instead of assuming a page capacity. Description
  // and amount are searched together because "Conto 1" alone is also the start of "Conto 10". The
  // loop ends at the first row that is missing and has by then summed the amounts before it.
  for (int i = 1; i <= 120 && test::PdfHas(pages[0], QStringLiteral("Conto %1 %2").arg(i).arg(FormatFloat(kAmount, i * 10.25)));
       ++i, ++rowsOnFirst)
    firstPage += i * 10.25;
  EXPECT_GT(rowsOnFirst, 20);
  const int next = rowsOnFirst + 1;
  // The first row missing from page one must be on page two, so the break loses no row.
  EXPECT_FALSE(test::PdfHas(pages[0], QStringLiteral("Conto %1 %2").arg(next).arg(FormatFloat(kAmount, next * 10.25))));
  EXPECT_TRUE(test::PdfHas(pages[1], QStringLiteral("Conto %1 %2").arg(next).arg(FormatFloat(kAmount, next * 10.25))));
  // The foot of page one carries the sum of its own rows, which here is also the running total so
  // far.
  EXPECT_TRUE(test::PdfHas(pages[0], FormatFloat(kAmount, firstPage))) << pages[0].toStdString();
}

TEST(GridReport, GroupsTotalEachGroupAndKeepThePageFootEmpty) {
  Rows rows(30, 3);
  TGridReportSetup setup;
  setup.title = QStringLiteral("Per gruppo");
  setup.columns = {Column("CODGRP", "Gruppo", 60), Column("DES", "Descrizione", 200), Column("IMP", "Importo", 100, 100)};
  TGridReport layout(setup);
  ASSERT_TRUE(layout.Grouped());
  TDataSetSource source(rows.ds);
  TPageStore store;
  ASSERT_TRUE(layout.Run(source, store));
  ASSERT_EQ(store.Count(), 1);
  const QString text = store.PageText(0);
  // The expected subtotals use the same group formula as `Rows`: G0 holds rows 1 to 10, so 55 x
  // 10.25 = 563,75.
  std::map<QString, double> sums;
  for (int i = 0; i < 30; ++i) sums[QStringLiteral("G%1").arg(i * 3 / 30)] += (i + 1) * 10.25;
  qsizetype at = 0;
  // The map goes through the groups in code order, which is also their order in the data.
  // Searching on from `at` therefore proves that each group's heading comes after the previous
  // subtotal and before its own.
  for (const auto& [group, sum] : sums) {
    // The line break after the code makes the search match the code standing at the end of a line.
    const qsizetype head = text.indexOf(group + QLatin1Char('\n'), at);
    ASSERT_GE(head, 0) << group.toStdString();
    const qsizetype foot = text.indexOf(FormatFloat(kAmount, sum), head);
    ASSERT_GT(foot, head) << group.toStdString() << "\n" << text.toStdString();
    at = foot;
  }
  EXPECT_TRUE(layout.report.footer.cells.size() == 1) << "only the foot separator, no page total";
}

TEST(GridReport, ATitleDirectiveChangesTheTitleFromTheNextPage) {
  Rows rows(6);
  // Record numbers start at 1, so this replaces "Conto 3", and the next edit replaces "Conto 5".
  rows.ds.SetRecNo(3);
  rows.ds.Edit();
  rows.ds.FieldByName(QStringLiteral("DES"))->SetAsString(QStringLiteral("@TITLE Secondo elenco"));
  rows.ds.Post();
  rows.ds.SetRecNo(5);
  rows.ds.Edit();
  rows.ds.FieldByName(QStringLiteral("DES"))->SetAsString(QStringLiteral("@SUBTITLE1 Parte due"));
  rows.ds.Post();
  TGridReportSetup setup;
  setup.title = QStringLiteral("Primo elenco");
  setup.columns = {Column("DES", "Descrizione", 200)};
  TGridReport layout(setup);
  TDataSetSource source(rows.ds);
  TPageStore store;
  ASSERT_TRUE(layout.Run(source, store));
  // Each directive row ends the page and is not printed as data: rows 1 and 2 are on the first
  // page, row 4 on the second and row 6 on the third.
  ASSERT_EQ(store.Count(), 3);
  EXPECT_TRUE(store.PageText(0).contains(QStringLiteral("Primo elenco")));
  EXPECT_FALSE(store.PageText(0).contains(QStringLiteral("@TITLE")));
  EXPECT_TRUE(store.PageText(0).contains(QStringLiteral("Conto 2")));
  EXPECT_FALSE(store.PageText(0).contains(QStringLiteral("Conto 4")));
  EXPECT_TRUE(store.PageText(1).contains(QStringLiteral("Secondo elenco")));
  EXPECT_TRUE(store.PageText(1).startsWith(QString()) && store.PageText(1).contains(QStringLiteral("Conto 4")));
  EXPECT_TRUE(store.PageText(2).contains(QStringLiteral("Parte due")));
  // A subtitle directive changes its own line alone; the title set by the earlier directive stays
  // in force.
  EXPECT_TRUE(store.PageText(2).contains(QStringLiteral("Secondo elenco")));

  // Run again (a print from the preview): the first titles come back.
  ASSERT_TRUE(layout.Run(source, store));
  EXPECT_TRUE(store.PageText(0).contains(QStringLiteral("Primo elenco")));
}

TEST(GridReport, TheCompanyBlockFollowsTheTaxCodes) {
  struct Case {
    const char* vat;
    const char* taxCode;
    bool choosing;
    const char* label;
    const char* shown;
  };
  // The VAT number comes first when both codes are there, and the tax code is shown when there is
  // no VAT number. With neither, the VAT label stands beside an empty value. While a company is
  // being chosen, the name and the code are blank although the setup holds them.
  for (const Case& c : {Case{"01234567890", "RSSMRA80A01F205X", false, "Partita iva:", "01234567890"},
                        Case{"", "RSSMRA80A01F205X", false, "Cod.Fiscale:", "RSSMRA80A01F205X"},
                        Case{"", "", false, "Partita iva:", ""},
                        Case{"01234567890", "", true, "Partiva iva:", ""}}) {
    TGridReportSetup setup;
    setup.columns = {Column("DES", "Descrizione", 200)};
    setup.company = {"ROSSI SRL", "", "", "", "", c.vat, c.taxCode};
    setup.companyChoiceActive = c.choosing;
    TGridReport layout(setup);
    EXPECT_EQ(layout.report.header.Find(QStringLiteral("PIVAANA_LAB"))->text, QString::fromUtf8(c.label));
    EXPECT_EQ(layout.report.header.Find(QStringLiteral("PIVAANA"))->text, QString::fromUtf8(c.shown));
    EXPECT_EQ(layout.report.header.Find(QStringLiteral("RAGSOC"))->text.isEmpty(), c.choosing);
  }
}

// The town line shows only the pieces the registry holds: no "()" for a
// company whose registry is not filled in yet.
TEST(GridReport, TheTownLineLeavesOutWhatIsMissing) {
  struct Case {
    const char* postcode;
    const char* town;
    const char* province;
    const char* line;
  };
  // Each piece is trimmed before it is tested, so a postcode of one space counts as missing. The
  // province keeps its brackets even without a town, as in "00100 (RM)".
  for (const Case& c : {Case{"00100", "ROMA", "RM", "00100 ROMA (RM)"}, Case{"", "", "", ""},
                        Case{"", "ROMA", "", "ROMA"}, Case{"00100", "", "RM", "00100 (RM)"},
                        Case{" ", " ROMA ", " RM ", "ROMA (RM)"}}) {
    TGridReportSetup setup;
    setup.columns = {Column("DES", "Descrizione", 200)};
    setup.company = {"ROSSI SRL", "", c.postcode, c.town, c.province, "", ""};
    TGridReport layout(setup);
    EXPECT_EQ(layout.report.header.Find(QStringLiteral("CITTAANA"))->text, c.line);
  }
}

TEST(GridReport, WideColumnsShrinkOnA4AndSitAtCharacterPositionsOnForms) {
  TGridReportSetup setup;
  setup.columns = {Column("DES", "Descrizione", 500), Column("IMP", "Importo", 500, 100)};
  TGridReport a4(setup);
  // total = 3 + 503 + 503 = 1009 > 713: factor (713 - 1009) / 1009.
  EXPECT_NEAR(a4.Factor(), (713.0 - 1009) / 1009, 0.001);
  // The factor is a negative share added to the width: about -0.293, so 500 becomes 500 - 146.7,
  // cut to 353.
  EXPECT_EQ(a4.Scale(500), int(500 + 500 * a4.Factor()));
  const TReportCell* second = nullptr;
  // The kind is tested as well as the field so that a cell of another kind bound to IMP is not
  // taken for the data cell.
  for (const TReportCell& cell : a4.report.detail.cells)
    if (cell.field == QLatin1String("IMP") && cell.kind == TCellKind::Data) second = &cell;
  ASSERT_TRUE(second);
  // Left margin 3, the scaled first column 353 and a gap of 3 put the second column at 359.
  EXPECT_DOUBLE_EQ(second->rect.left(), 3 + a4.Scale(500) + 3);

  // On this paper widths are not shrunk and the factor is 0. The position comes from the
  // characters before the column: 30 plus one for the gap, times 9.6, is 297.6, rounded to 298,
  // and 2 more gives 300.
  setup.paperType = 2;
  setup.columns[0].displayWidth = 30;
  TGridReport form(setup);
  EXPECT_EQ(form.Factor(), 0);
  for (const TReportCell& cell : form.report.detail.cells)
    if (cell.field == QLatin1String("IMP") && cell.kind == TCellKind::Data) second = &cell;
  EXPECT_DOUBLE_EQ(second->rect.left(), std::round(31 * 9.6) + 2);
  EXPECT_EQ(second->font.family, QStringLiteral("Liberation Mono"));
  EXPECT_EQ(form.report.paper.size, QSizeF(9 * 96, 11 * 96));
}

}  // namespace
}  // namespace crv
