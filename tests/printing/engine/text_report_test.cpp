/*
 * Runs small in-memory reports and compares the finished page lines, and in one case the bytes
 * meant for the printer, with exact expected text. The grid tests describe columns in a setup,
 * build the report from it, fill a memory dataset and let the report pull its rows through a
 * source. The plain text tests place cells in bands by hand and pull rows from a lambda. Pages are
 * read after Run has succeeded, and the expected strings depend on column widths, margins and page
 * length, so changing one of those shifts them.
 */
#include <gtest/gtest.h>

#include "data/mem_dataset.h"
#include "platform/codepage.h"
#include "printing/engine/text_grid_report.h"

namespace crv {
namespace {

// A nonzero tag makes an amount column: right aligned, two decimals, and summed in the totals the
// tests look for. The title is the field name in lower case, which is why a heading line is
// expected to start with "des".
TGridReportColumn Column(const QString& field, int chars, int tag = 0, bool hidden = false) {
  TGridReportColumn c;
  c.field = field;
  c.title = field.toLower();
  c.displayWidth = chars;
  c.width = chars * 8;
  c.tag = tag;
  c.hidden = hidden;
  if (tag) {
    c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.format = QStringLiteral("#,##0.00");
  }
  return c;
}

// IMP is the row's 1-based position, so totals can be worked out by hand: three rows give 1 + 2 +
// 3 = 6,00.
struct Rows {
  TMemDataSet ds;
  explicit Rows(const QStringList& des, const QStringList& groups = {}) {
    ds.FieldDefs().Add(QStringLiteral("CODGRP"), ftString, 4);
    ds.FieldDefs().Add(QStringLiteral("DES"), ftString, 40);
    ds.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("IMP"), ftFloat);
    ds.Open();
    for (int i = 0; i < des.size(); ++i) {
      ds.Append();
      // Rows beyond the end of groups fall into group "A", so tests that don't group can omit the
      // list.
      ds.FieldByName(QStringLiteral("CODGRP"))->SetAsString(groups.value(i, QStringLiteral("A")));
      ds.FieldByName(QStringLiteral("DES"))->SetAsString(des[i]);
      ds.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("nota %1").arg(i + 1));
      ds.FieldByName(QStringLiteral("IMP"))->SetAsFloat(i + 1);
      ds.Post();
    }
  }
};

QStringList Numbered(int n) {
  QStringList rows;
  for (int i = 1; i <= n; ++i) rows << QStringLiteral("riga %1").arg(i);
  return rows;
}

TEST(TextGridReport, TheWidthLimitOfThePrintTypeCutsColumnsHiddenOnesIncluded) {
  struct Case {
    int printType;
    std::vector<int> widths;
    int kept;
  };
  // Widths add up from the left and the first column that doesn't fit ends the list. With print
  // type 0, 40 + 50 is kept but a further 50 is not; when the first column is 140 wide nothing
  // remains, not even the 10 after it.
  for (const Case& c : {Case{0, {40, 50, 50}, 2}, Case{1, {40, 50, 50}, 3}, Case{0, {140, 10}, 0},
                        Case{2, {100, 100, 60}, 2}}) {
    TTextGridSetup setup;
    setup.printType = c.printType;
    for (int i = 0; i < int(c.widths.size()); ++i) setup.columns.push_back(Column(QStringLiteral("F%1").arg(i), c.widths[i]));
    TTextGridReport report(setup);
    EXPECT_EQ(report.ColumnCount(), c.kept) << c.printType << " " << c.widths[0];
  }
  TTextGridSetup setup;
  setup.columns = {Column("DES", 20), Column("NOTE", 20, 0, true), Column("IMP", 12, 100)};
  TTextGridReport report(setup);
  Rows rows(Numbered(3));
  TDataSetSource source(rows.ds);
  ASSERT_TRUE(report.Run(source));
  ASSERT_EQ(report.report.Pages().size(), 1u);
  const QString page = report.report.PageText(0);
  // NOTE is hidden yet printed. Each column is padded to its width plus one blank: 21 characters,
  // 21 more, then the amount right aligned in 12.
  EXPECT_TRUE(page.contains(QStringLiteral("riga 2               nota 2                       2,00"))) << page.toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("6,00")));  // the report total
}

TEST(TextGridReport, LayoutLinesTitlesDirectivesAndPages) {
  TTextGridSetup setup;
  setup.title = QStringLiteral("Elenco\rSecondo");
  setup.company = {"ROSSI SRL", "Via Roma 1", "20100", "Milano", "MI", "", "RSSMRA80A01F205X"};
  setup.columns = {Column("DES", 30), Column("IMP", 12, 100)};
  setup.pageLength = 20;
  QStringList des = Numbered(12);
  des[3] = QStringLiteral(" @NEWPAGE");    // a leading blank: no page there
  des[5] = QStringLiteral("@NEWPAGE");
  // The directive is row 9. Page 2 had its heading printed before that row was read, so it keeps
  // the old title and page 3 carries the new one.
  des[8] = QStringLiteral("@TITLE Nuovo elenco");
  TTextGridReport report(setup);
  Rows rows(des);
  TDataSetSource source(rows.ds);
  ASSERT_TRUE(report.Run(source));
  const auto& pages = report.report.Pages();
  ASSERT_EQ(pages.size(), 3u);
  const QStringList first = pages[0].lines;
  // Ten heading lines and five rows fill 15 lines; blank lines make up the rest of the page
  // length.
  EXPECT_EQ(first.size(), 20);
  EXPECT_EQ(first[2], QString(80, QLatin1Char('-')));
  EXPECT_TRUE(first[3].startsWith(QStringLiteral("ROSSI SRL")));
  EXPECT_TRUE(first[3].endsWith(QStringLiteral("Elenco")));
  EXPECT_EQ(first[3].size(), 80);
  EXPECT_TRUE(first[4].endsWith(QStringLiteral("Secondo")));
  EXPECT_TRUE(first[6].startsWith(QStringLiteral("Cod.Fiscale:RSSMRA80A01F205X")));
  EXPECT_TRUE(first[6].endsWith(QStringLiteral("Pagina: 1")));
  EXPECT_TRUE(first[8].startsWith(QStringLiteral("des")));
  EXPECT_TRUE(first[10].startsWith(QStringLiteral("riga 1")));
  EXPECT_TRUE(first.join('\n').contains(QStringLiteral("riga 5")));
  // "@NEWPAGE" exactly: the row goes to the next page, its field empty.
  EXPECT_FALSE(first.join('\n').contains(QStringLiteral("riga 7")));
  EXPECT_TRUE(pages[1].lines[10].trimmed().startsWith(QStringLiteral("6,00"))) << pages[1].lines[10].toStdString();
  EXPECT_TRUE(pages[1].lines[3].endsWith(QStringLiteral("Elenco")));
  EXPECT_TRUE(pages[2].lines[3].endsWith(QStringLiteral("Nuovo elenco")));
  EXPECT_TRUE(pages[2].lines[6].endsWith(QStringLiteral("Pagina: 3")));
}

TEST(TextGridReport, EveryGroupStartsAPageAndTotalsItsRows) {
  TTextGridSetup setup;
  setup.columns = {Column("CODGRP", 4), Column("DES", 30), Column("IMP", 12, 100)};
  TTextGridReport report(setup);
  Rows rows(Numbered(5), {"A", "A", "B", "B", "B"});
  TDataSetSource source(rows.ds);
  ASSERT_TRUE(report.Run(source));
  const auto& pages = report.report.Pages();
  ASSERT_EQ(pages.size(), 2u);
  // Row 3 also has the amount 3,00, so the check that it is absent from this page proves that the
  // figure is the total of group A, 1 + 2.
  EXPECT_TRUE(pages[0].lines.join('\n').contains(QStringLiteral("3,00")));
  EXPECT_FALSE(pages[0].lines.join('\n').contains(QStringLiteral("riga 3")));
  EXPECT_TRUE(pages[1].lines.join('\n').contains(QStringLiteral("12,00")));
  EXPECT_EQ(pages[1].lines[12].trimmed(), QStringLiteral("B"));  // header 10 + group row 2
}

TEST(TextReport, PortBytesHoldThePagesWithFormFeedsRangeAndCopies) {
  TTextReport r;
  r.pageLength = 3;
  r.detail.lines = 1;
  TTextCell cell;
  cell.kind = TCellKind::Data;
  cell.field = QStringLiteral("N");
  cell.width = 10;
  cell.bold = true;
  r.detail.Add(cell);
  int at = 0;
  // The counter is captured by reference and raised before use, giving r1 to r7; the second
  // callback sets it back to the start. Three lines a page leave r7 alone on page 3.
  TPullSource source([&](QVariantMap& row) {
    if (at >= 7) return false;
    row[QStringLiteral("N")] = QStringLiteral("r%1").arg(++at);
    return true;
  }, [&] { at = 0; });
  ASSERT_TRUE(r.Run(source));
  ASSERT_EQ(r.Pages().size(), 3u);
  // The literals are split because E and F are hex digits: written together, "\x1bE" would be read
  // as one longer escape.
  const QByteArray bold("\x1b" "E" "\x1b" "G"), plain("\x1b" "F" "\x1b" "H");
  // Blanks up to the cell width of 10 are not sent, while the empty lines of a short page are,
  // before the form feed.
  const QByteArray page3 = bold + "r7" + plain + "\r\n\r\n\r\n\f";
  EXPECT_EQ(r.PortBytes(3, 3, 2), page3 + page3);
  // A range with an open end prints everything.
  EXPECT_EQ(r.PortBytes(3, 0, 1), r.PortBytes(0, 0, 1));
  EXPECT_TRUE(r.PortBytes(0, 0, 1).startsWith(bold + "r1" + plain + "\r\n" + bold + "r2"));
  // PageText counts pages from 0, whereas the PortBytes range counts from 1.
  EXPECT_EQ(r.PageText(2), QStringLiteral("r7\n\n"));
}

TEST(TextReport, MarginsAndCentredCells) {
  TTextReport r;
  r.pageLength = 4;
  r.marginLeft = 3;
  r.marginTop = 1;
  r.header.lines = 1;
  TTextCell centred;
  centred.kind = TCellKind::Label;
  centred.text = QStringLiteral("ab");
  centred.width = 6;
  centred.alignCenter = true;
  r.header.Add(centred);
  TPullSource none([](QVariantMap&) { return false; });
  ASSERT_TRUE(r.Run(none));
  ASSERT_EQ(r.Pages().size(), 1u);
  // Even without rows the header yields a page. The top margin takes one of the four lines, and
  // "ab" follows 3 margin blanks plus (6 - 2) / 2 = 2 for centring.
  EXPECT_EQ(r.PageText(0), QStringLiteral("\n     ab\n\n"));
}

}  // namespace
}  // namespace crv
