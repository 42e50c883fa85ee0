// The official-book frame: column lists, cell texts, the row requests page
// by page (driven through its own page walk with a scripted owner), and the
// laser page it lays out.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <functional>
#include <map>

#include "common/currency.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/register_frame.h"

namespace crv {
namespace {

TEST(RegisterColumns, ColumnListEntriesBecomeColumns) {
  const auto columns = ParseColumnSpec(QStringLiteral("Data,D,10,L;Nr,A,08,R;Imp,#,5,X,2;Tot,!,9,C,2;Bad,A,x;"));
  ASSERT_EQ(columns.size(), 6u);
  EXPECT_EQ(columns[0].Kind, 1);
  EXPECT_EQ(columns[1].Width, 8);
  EXPECT_EQ(columns[1].Align, Qt::AlignRight);
  EXPECT_EQ(columns[2].Kind, 2);
  EXPECT_EQ(columns[2].Align, Qt::AlignRight);  // an unknown letter keeps the number's default
  EXPECT_EQ(columns[2].Decimals, 2);
  EXPECT_EQ(columns[3].Kind, 3);
  EXPECT_EQ(columns[3].Align, Qt::AlignHCenter);
  EXPECT_EQ(columns[4].Width, 0);
  EXPECT_EQ(columns[5].Title, QString());  // the trailing ";"
  EXPECT_EQ(columns[2].Left, 10 + 1 + 8 + 1);
}

TEST(RegisterColumns, CellTextsByKind) {
  const auto columns = ParseColumnSpec(QStringLiteral("A,#,5,R,2;B,!,5,R,2;C,A,5;D,D,10"));
  struct Case {
    int column;
    const char* value;
    bool blank;
    const char* expected;
  } cases[] = {
      {0, "0", false, "0,00"},
      {0, " ", false, ""},
      {0, "5", true, ""},
      {0, "-1234,5", false, "-1234,50"},
      {0, "123456789012,34", false, "123456789012,34"},  // wider than the column: whole
      {1, "", false, "0,00"},
      {1, " ", false, "0,00"},
      {1, "0,005", false, "0,01"},
      {0, "1.234", false, "1234,00"},  // the Italian rule: thousands
      {2, "testo", false, "testo"},
      {2, " ", false, " "},
      {3, "04/03/2011", false, "04/03/2011"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatRegisterCell(columns[c.column], QString::fromLatin1(c.value), c.blank), QString::fromLatin1(c.expected))
        << c.column << " '" << c.value << "'";
}

// The frame's amount text is the amount's plain text with a decimal comma,
// for every number of decimals, rounding half away from zero.
TEST(RegisterColumns, AnAmountPrintsAsItsPlainTextWithADecimalComma) {
  const qint64 raws[] = {0,          1,           4,           5,           49,          50,         99,
                         9999,       10000,       -1,          -4,          -5,          -49,        -50,
                         -9999,      -10000,      12345678,    -12345678,   1234565000,  -1234565000,
                         999999995,  -999999995,  123456789012345678, -123456789012345678};
  for (const qint64 raw : raws)
    for (int decimals = -1; decimals <= 5; ++decimals) {
      const Currency amount = Currency::FromRaw(raw);
      EXPECT_EQ(RegisterAmountText(amount, decimals),
                amount.ToPlainText(decimals).replace(QLatin1Char('.'), QLatin1Char(',')))
          << raw << " " << decimals;
    }
  EXPECT_EQ(RegisterAmountText(Currency::FromRaw(-12345678), 2), "-1234,57");
  EXPECT_EQ(RegisterAmountText(Currency::FromRaw(-49), 2), "0,00");
  EXPECT_EQ(RegisterAmountText(Currency::FromRaw(-50), 4), "-0,0050");
}

// The books hand most amounts over as text already formatted; a text that
// only looks so (a sign, a zero, a figure too many or too few) must print as
// the amount it reads as.
TEST(RegisterColumns, AnAmountTextPrintsAsTheAmountItReads) {
  const auto columns = ParseColumnSpec(QStringLiteral("A,#,10,R,2;B,!,10,R,0;C,#,10,R,4"));
  struct Case {
    int column;
    const char* text;
    const char* expected;
  } cases[] = {
      {0, "1234,56", "1234,56"},
      {0, "-0,50", "-0,50"},
      {0, "0,00", "0,00"},
      {0, "-0,00", "0,00"},
      {0, "00,50", "0,50"},
      {0, "012,00", "12,00"},
      {0, "12,345", "12,35"},
      {0, "12,3", "12,30"},
      {0, "5,", "5,00"},
      {0, "+12,00", "12,00"},
      {0, " 12,00", "12,00"},
      {0, "12,00 ", "12,00"},
      {0, "1.234,00", "1234,00"},
      {0, "99999999999999,99", "99999999999999,99"},
      {0, "123456789012345,67", "123456789012345,67"},
      {0, "-", "0,00"},
      {0, "12,0a", "0,00"},
      {1, "7", "7"},
      {1, "-7", "-7"},
      {1, "-0", "0"},
      {1, "7,00", "7"},
      {1, "7,5", "8"},
      {2, "1,2345", "1,2345"},
      {2, "-0,0000", "0,0000"},
      {2, "1,23", "1,2300"},
      // Four decimals into fewer round half away from zero.
      {0, "1000,0000", "1000,00"},
      {0, "0,0050", "0,01"},
      {0, "-0,0050", "-0,01"},
      {0, "-0,0049", "0,00"},
      {0, "12,34567", "0,00"},  // five decimals are not a number the books write
      {1, "2,5000", "3"},
      {1, "-2,5000", "-3"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatRegisterCell(columns[c.column], QString::fromLatin1(c.text), false), QString::fromLatin1(c.expected))
        << c.column << " '" << c.text << "'";
}

TEST(RegisterColumns, PageNumbersContinueTheBook) {
  TWinPRNREG frame;
  frame.NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+12");
  EXPECT_EQ(frame.FirstPageOffset(), 12);
  EXPECT_EQ(frame.PageNumberText(1), "Pagina: 13");
  frame.PageSuffix = QStringLiteral("2011");
  EXPECT_EQ(frame.PageNumberText(3), "Pagina: 15/2011");
  frame.NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+");
  EXPECT_EQ(frame.PageNumberText(7), "Pagina: 7/2011");
  frame.company.taxCode = QStringLiteral("RSSMRA70A01H501U");
  EXPECT_EQ(frame.TaxIdCaption(), "Cod.Fiscale:");
  frame.company.vatNumber = QStringLiteral("01234567890");
  EXPECT_EQ(frame.TaxIdCaption(), "Partita iva:");
  EXPECT_EQ(frame.TaxIdValue(), "01234567890");
}

// An owner that prints `lines` numbered data lines, answers `answers` at
// given data lines (by count), and records every line request.
struct ScriptedOwner {
  int lines = 0;
  std::map<int, int> answers;  // the n-th data line asked (1-based) -> state
  int asked = 0, printed = 0;
  struct Ask {
    int page, row, state;
    bool footer;
  };
  std::vector<Ask> asks;

  TRegisterRowEvent Callback() {
    return [this](int page, int row, int column, bool footer, QString& value, QString& text, bool&, int& state) {
      if (column != 1) return;
      asks.push_back({page, row, state, footer});
      if (footer) {
        text = QStringLiteral("FOOT %1").arg(row);
        state = rsCell;
        return;
      }
      ++asked;
      auto a = answers.find(asked);
      if (a != answers.end()) {
        const int answer = a->second;
        answers.erase(a);
        --asked;  // the same line is asked again
        state = answer;
        return;
      }
      if (printed == lines) {
        state = rsEndData;
        return;
      }
      ++printed;
      value = QStringLiteral("L%1").arg(printed);
      state = rsCell;
    };
  }
};

QStringList PageTexts(const TRegisterPage& page) {
  QStringList out;
  for (const TRegisterLine& l : page.lines) out << (l.whole ? l.text : l.cells.value(0));
  return out;
}

TEST(RegisterFrameRows, AnOrdinaryPageBreakAsksTheNextLineBeforeThePageStarts) {
  ScriptedOwner owner;
  owner.lines = 40;
  TWinPRNREG frame;
  frame.PrepareLayout(QStringLiteral("T"), 2, QStringLiteral("A,A,10"), owner.Callback(), true);
  const auto pages = frame.Run(40);
  ASSERT_GE(pages.size(), 2u);
  const QStringList first = PageTexts(pages[0]);
  ASSERT_EQ(first.size(), 40);
  EXPECT_EQ(first[37], "L38");
  EXPECT_EQ(first[38], "FOOT 1");
  EXPECT_EQ(first[39], "FOOT 2");
  // Data asked with rows 1-38, then the 39th with row 41 and state 1.
  std::vector<ScriptedOwner::Ask> data;
  for (const auto& a : owner.asks)
    if (!a.footer) data.push_back(a);
  EXPECT_EQ(data[0].state, rsFirstRow);
  EXPECT_EQ(data[37].row, 38);
  EXPECT_EQ(data[38].row, 41);
  EXPECT_EQ(data[38].state, rsNextRow);
  EXPECT_EQ(data[39].row, 2);
  EXPECT_EQ(PageTexts(pages[1]).value(0), "L39");
  EXPECT_EQ(frame.LastPageNumber, 2);
}

TEST(RegisterFrameRows, AnswersCloseAndEndPages) {
  struct Case {
    const char* name;
    int rowsPerPage, footerRows, lines;
    std::map<int, int> answers;
    QStringList firstPage;   // "" an empty line
    QString secondPageFirst;
    int nextRow, nextState;  // the request after the page was closed
  } cases[] = {
      {"fill at line 3", 8, 2, 5, {{3, rsFillPage}}, {"L1", "L2", "FOOT 1", "FOOT 2", "", "", "", ""}, "L3", 1,
       rsNewPageRow},
      {"last footer and fill at line 3", 8, 2, 5, {{3, rsLastFooterFill}},
       {"L1", "L2", "FOOT 1", "FOOT 2", "", "", "", ""}, "", 2, rsNextRow},
      {"end without footer rows", 8, 0, 2, {}, {"L1", "L2"}, QString(), 0, 0},
      {"end gives the footer", 8, 2, 2, {}, {"L1", "L2", "FOOT 1", "FOOT 2"}, QString(), 0, 0},
  };
  for (const Case& c : cases) {
    ScriptedOwner owner;
    owner.lines = c.lines;
    owner.answers = c.answers;
    TWinPRNREG frame;
    frame.PrepareLayout(QStringLiteral("T"), c.footerRows, QStringLiteral("A,A,10"), owner.Callback(), true);
    const auto pages = frame.Run(c.rowsPerPage);
    ASSERT_FALSE(pages.empty()) << c.name;
    EXPECT_EQ(PageTexts(pages[0]), c.firstPage) << c.name;
    if (!c.secondPageFirst.isNull()) {
      ASSERT_GE(pages.size(), 2u) << c.name;
      EXPECT_EQ(PageTexts(pages[1]).value(0), c.secondPageFirst) << c.name;
    } else {
      EXPECT_EQ(pages.size(), 1u) << c.name;
    }
    if (c.nextRow > 0) {
      // The first data request after the closed page's footer rows.
      bool footerSeen = false;
      for (const auto& a : owner.asks) {
        if (a.footer) footerSeen = true;
        if (footerSeen && !a.footer) {
          EXPECT_EQ(a.row, c.nextRow) << c.name;
          EXPECT_EQ(a.state, c.nextState) << c.name;
          break;
        }
      }
    }
  }
}

TEST(RegisterFrameRows, TheDotMatrixTwinStartsEachPageBeforeItsFirstLine) {
  ScriptedOwner owner;
  owner.lines = 10;
  owner.answers = {{3, rsFillPage}};
  TWinPRNREGaghi frame;
  frame.PrepareLayout(QStringLiteral("T"), 2, QStringLiteral("A,A,10"), owner.Callback(), false);
  const auto pages = frame.Run(6);
  ASSERT_GE(pages.size(), 3u);
  // State 5 closes the page as on the page printer: footer, empty lines.
  EXPECT_EQ(PageTexts(pages[0]), (QStringList{"L1", "L2", "FOOT 1", "FOOT 2", "", ""}));
  EXPECT_EQ(PageTexts(pages[1]), (QStringList{"L3", "L4", "L5", "L6", "FOOT 1", "FOOT 2"}));
  // Every first line of a page comes with state 2.
  int newPageRows = 0;
  for (const auto& a : owner.asks)
    if (!a.footer && a.state == rsNewPageRow) ++newPageRows;
  EXPECT_EQ(newPageRows, int(pages.size()) - 1);
}

TEST(RegisterFrameRows, TheTextPageCarriesTheHeaderAndTheColumns) {
  ScriptedOwner owner;
  owner.lines = 1;
  TWinPRNREG frame;
  frame.company.name = QStringLiteral("DITTA SRL");
  frame.company.vatNumber = QStringLiteral("01234567890");
  frame.PrepareLayout(QStringLiteral("R E G I S T R O"), 0, QStringLiteral("Col,A,10,L;Imp,#,8,R,2"),
                      [](int, int, int column, bool, QString& value, QString&, bool&, int& state) {
                        static int calls = 0;
                        if (column == 1 && state != rsCell && ++calls > 1) {
                          state = rsEndData;
                          calls = 0;
                          return;
                        }
                        value = column == 1 ? QStringLiteral("ABC") : QStringLiteral("12,5");
                        state = rsCell;
                      },
                      false);
  frame.NRPAGE = QStringLiteral("'Pagina: '+PAGENUMBER+4");
  frame.PageSuffix = QStringLiteral("2011");
  const auto pages = frame.Run(20);
  const auto text = RenderRegisterText(frame, pages, 30);
  ASSERT_EQ(text.size(), 1u);
  const QStringList& lines = text[0].lines;
  EXPECT_TRUE(lines[3].startsWith("DITTA SRL"));
  EXPECT_TRUE(lines[3].endsWith("R E G I S T R O"));
  EXPECT_TRUE(lines[6].endsWith("Pagina: 5/2011"));
  EXPECT_EQ(lines[8], "Col             Imp");
  EXPECT_EQ(lines[10], "ABC           12,50");
}

// The laser page sets each cell in its column at the layout's character
// width, and one wider than its column whole, growing away from its
// alignment: cells the page leaves unmeasured must land where measuring
// puts them, whatever their characters.
TEST(RegisterLaserPage, EveryCellLandsWhereItsMeasuredWidthPutsIt) {
  const TRegisterPageLayout layout = RegisterPageLayout(0);
  ASSERT_TRUE(FixedPitch(layout.lineFont));
  QString latin1;
  for (char16_t u = 0x20; u <= 0xff; ++u)
    if (u < 0x7f || (u >= 0xa0 && u != 0xad)) latin1 += QChar(u);
  const QStringList texts = {QStringLiteral("AB"), QStringLiteral("ABCDEFGHIJ"), QStringLiteral("ABCDEFGHIJK"),
                             QStringLiteral("1.234,56"), QStringLiteral("1234567890,12"),
                             QStringLiteral("caffè à"), QStringLiteral("€ 10"), QStringLiteral("漢字漢字漢字"),
                             QStringLiteral("a\tb"), latin1.left(10), latin1.mid(90, 10), latin1.right(10),
                             QStringLiteral("ab\u00adcd")};
  TWinPRNREG frame;
  int next = 0;
  frame.PrepareLayout(QStringLiteral("T"), 0, QStringLiteral("Testo,A,10,L;Importo,#,10,R,2"),
                      [&](int, int, int column, bool, QString& value, QString&, bool&, int& state) {
                        if (column == 1 && state != rsCell && next >= int(texts.size())) {
                          state = rsEndData;
                          return;
                        }
                        value = texts[next];
                        if (column == 2) ++next;
                        state = rsCell;
                      },
                      true);
  const auto pages = frame.Run(layout.RowsPerPage());
  TPageStore store;
  RenderRegisterPages(frame, pages, layout, true, store);
  ASSERT_EQ(store.Count(), 1);
  const double d = layout.CharWidth();
  for (const TPageItem& item : store.Pages[0].items) {
    if (item.kind != TPageItem::Text || !(item.font == layout.lineFont) || item.rect.top() < 160) continue;
    const bool right = item.alignment & Qt::AlignRight;
    const TRegisterColumn& col = frame.Columns()[right ? 1 : 0];
    const double measured = TextWidth(layout.lineFont, item.text), width = col.Width * d;
    const double left = layout.paper.left + col.Left * d - (right && measured > width ? measured - width : 0);
    EXPECT_DOUBLE_EQ(item.rect.left(), left) << item.text.toStdString();
    EXPECT_DOUBLE_EQ(item.rect.width(), std::max(measured, width) + 1) << item.text.toStdString();
  }
  // Every printable Latin-1 character but the soft hyphen is one character
  // wide in the line font.
  for (const QChar c : latin1) EXPECT_DOUBLE_EQ(TextWidth(layout.lineFont, QString(10, c)), 10 * d) << int(c.unicode());
}

// A page bound for a PDF is painted straight from its lines: the painter
// must get the calls, in the order, that painting the page's items makes
// (the file is then the same, byte for byte), rules of dashes or not.
TEST(RegisterLaserPage, APagePaintedStraightMakesThePainterCallsOfItsItems) {
  const TRegisterPageLayout layout = RegisterPageLayout(0);
  const QString dashes(132, QLatin1Char('-'));
  const QList<QStringList> lines = {{"ABC", "12,5"}, {dashes}, {"ABCDEFGHIJKLMN", "123456789012,34"},
                                    {"caffè", "-0,5"}, {"TOTALE PAGINA"}, {"", "7"}, {"漢字", ""}};
  TWinPRNREG frame;
  frame.company.name = QStringLiteral("DITTA SRL");
  frame.company.vatNumber = QStringLiteral("01234567890");
  frame.TITREG2 = QStringLiteral("attività: 01");
  int next = 0;
  frame.PrepareLayout(QStringLiteral("R E G I S T R O"), 0, QStringLiteral("Testo,A,10,L;Importo,#,10,R,2"),
                      [&](int, int, int column, bool, QString& value, QString& text, bool&, int& state) {
                        if (column == 1 && state != rsCell && next >= int(lines.size())) {
                          state = rsEndData;
                          return;
                        }
                        const QStringList& line = lines[next];
                        state = rsCell;
                        if (line.size() == 1) {
                          text = line[0];
                          ++next;
                          return;
                        }
                        value = line[column - 1];
                        if (column == 2) ++next;
                      },
                      true);
  const auto pages = frame.Run(layout.RowsPerPage());
  ASSERT_EQ(pages.size(), 1u);
  for (const bool pdf : {true, false}) {
    const TRegisterPageRenderer renderer(frame, layout, pdf);
    auto recorded = [](const std::function<void(QPainter&)>& paint) {
      QPicture picture;
      QPainter painter(&picture);
      paint(painter);
      painter.end();
      return QByteArray(picture.data(), picture.size());
    };
    const TReportPage items = renderer.Render(pages[0]);
    const QByteArray fromItems = recorded([&](QPainter& p) { PaintPage(p, items, 1.0); });
    const QByteArray straight = recorded([&](QPainter& p) {
      TPagePainting painting(p, 1.0);
      renderer.Paint(pages[0], painting);
    });
    EXPECT_GT(fromItems.size(), 1000) << pdf;
    EXPECT_EQ(straight, fromItems) << pdf;
    EXPECT_EQ(renderer.PageSize(), items.size);
  }
}

}  // namespace
}  // namespace crv
