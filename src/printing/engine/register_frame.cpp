/*
 * Lays a register out as pages of lines and turns the pages into painted sheets, stored page items
 * or plain text. A frame asks its callback for the cells of each line, and the state that comes
 * back steers footers, page breaks and the end. There are two frames with different row counting,
 * one for page printers and one for dot-matrix text. LayOutRegisterBook picks the frame, prepares
 * it and chooses the output; given a stream, it paints each page as soon as it is complete.
 */
#include "printing/engine/register_frame.h"

#include <QDate>
#include <QFontMetricsF>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "common/currency.h"
#include "common/formats.h"
#include "common/text_routines.h"
#include "data/nested_transaction.h"
#include "printing/engine/page_painter.h"

namespace crv {

namespace {

// As wide as the text page. Lay turns a line into a drawn rule only when it equals this text
// exactly, so a shorter run of dashes stays text.
const QString kDashLine = QString(132, QLatin1Char('-'));

// Text that is no whole number counts as 0, which stands for no width or no page offset to the
// callers.
int WholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// A number text in the plain form the books hand amounts over in ("-1234,5":
// a minus, figures, a decimal comma and up to four decimals) is read here,
// as the Italian text rule would read it but without its general search;
// *asPrinted when it is already as the column prints it (no leading zero,
// exactly the column's decimals, no minus on zero), which is most of a
// book's amounts: reading each back to write it again cost as much as
// formatting it. False for any other text.
bool ReadPlainAmount(const QString& text, int decimals, Currency* amount, bool* asPrinted) {
  const qsizetype size = text.size();
  qsizetype at = 0;
  const bool negative = size > 0 && text[0] == QLatin1Char('-');
  if (negative) ++at;
  const qsizetype wholeStart = at;
  qint64 units = 0;
  while (at < size && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'))
    units = units * 10 + (text[at++].unicode() - '0');
  const qsizetype whole = at - wholeStart;
  // Fourteen figures stay far from the largest amount.
  if (whole == 0 || whole > 14) return false;
  qint64 fraction = 0;
  int fractionDigits = 0;
  // A comma with no figure after it is accepted as a zero fraction, but such a text is never taken
  // as already printed.
  const bool comma = at < size && text[at] == QLatin1Char(',');
  if (comma) {
    ++at;
    for (; at < size && fractionDigits < 4 && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9'); ++at) {
      fraction = fraction * 10 + (text[at].unicode() - '0');
      ++fractionDigits;
    }
  }
  // Anything left over, such as a fifth decimal, a thousands point or a trailing space, sends the
  // text to the general reading.
  if (at != size) return false;
  // The fraction is brought to ten-thousandths: "-1234,5" gives 1234 units and a fraction of 5,
  // which grows to 5000, so raw is 12345000 before the sign.
  for (int d = fractionDigits; d < 4; ++d) fraction *= 10;
  const qint64 raw = units * 10000 + fraction;
  *amount = Currency::FromRaw(negative ? -raw : raw);
  *asPrinted = !(whole > 1 && text[wholeStart] == QLatin1Char('0')) && fractionDigits == decimals &&
               comma == (decimals > 0) && !(negative && raw == 0);
  return true;
}

}  // namespace

// Entries are separated by semicolons, and their fields by commas: title, kind, width in
// characters, alignment letter, decimals code. Unreadable or negative widths become 0, and a blank
// specification gives no columns.
std::vector<TRegisterColumn> ParseColumnSpec(const QString& spec) {
  std::vector<TRegisterColumn> columns;
  if (spec.trimmed().isEmpty()) return columns;
  const int count = CountFields(spec, QLatin1Char(';'));
  int left = 0;
  for (int i = 0; i < count; ++i) {
    const QString entry = GetField(spec, QLatin1Char(';'), i);
    TRegisterColumn c;
    c.Title = GetField(entry, QLatin1Char(','), 0);
    const QString kind = GetField(entry, QLatin1Char(','), 1);
    c.Width = std::max(0, WholeNumber(GetField(entry, QLatin1Char(','), 2)));
    const QString align = GetField(entry, QLatin1Char(','), 3).toUpper();
    c.Decimals = std::max(0, NrDecFromCode(GetField(entry, QLatin1Char(','), 4)));
    // Kinds 2 and 3 are amounts and are set right by default. They differ on empty text:
    // FormatRegisterCell leaves it empty for "#" and reads it as a number for "!".
    if (kind == QLatin1String("!") || kind == QLatin1String("#")) {
      c.Kind = kind == QLatin1String("!") ? 3 : 2;
      c.Align = Qt::AlignRight;
    } else {
      c.Kind = kind.toUpper() == QLatin1String("D") ? 1 : 0;
      c.Align = Qt::AlignLeft;
    }
    // A letter given in the specification wins over the kind's default; any other text leaves the
    // default standing.
    if (align == QLatin1String("L")) c.Align = Qt::AlignLeft;
    if (align == QLatin1String("R")) c.Align = Qt::AlignRight;
    if (align == QLatin1String("C")) c.Align = Qt::AlignHCenter;
    c.Left = left;
    // One character stays free between columns: widths 10 and 8 start at 0 and 11, and a third
    // column would start at 20.
    left += c.Width + 1;
    columns.push_back(c);
  }
  return columns;
}

// Writes an amount held in ten-thousandths with a decimal comma, no thousands separators and
// halves rounded away from zero. The decimals are held between 0 and 4, which also keeps the index
// inside kSteps.
QString RegisterAmountText(Currency amount, int decimals) {
  decimals = std::clamp(decimals, 0, 4);
  static constexpr quint64 kSteps[] = {10000, 1000, 100, 10, 1};
  const qint64 raw = amount.Raw();
  const quint64 step = kSteps[decimals];
  // Rounding works on the magnitude, negated as unsigned so that even the smallest 64-bit value
  // has one. For -1234,565 at two decimals, 12345650 plus 50, divided by 100, is 123457, printed
  // as "-1234,57".
  const quint64 rounded = ((raw < 0 ? 0 - quint64(raw) : quint64(raw)) + step / 2) / step;
  // Written from the right: the decimals, the comma, the whole figures.
  char16_t figures[32];
  int at = 32;
  quint64 rest = rounded;
  for (int d = 0; d < decimals; ++d, rest /= 10) figures[--at] = char16_t(u'0' + rest % 10);
  if (decimals > 0) figures[--at] = u',';
  // The loop runs at least once, so five cents print as "0,05" and not ",05".
  do {
    figures[--at] = char16_t(u'0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  // The sign depends on the rounded figure: -0,004 at two decimals prints as "0,00".
  if (raw < 0 && rounded != 0) figures[--at] = u'-';
  return QString(reinterpret_cast<const QChar*>(figures + at), 32 - at);
}

// The blank flag wins over everything, and text kinds pass through untouched. An amount takes the
// quick reading first: at two decimals "1234,50" is returned as it came, while "1234,5" is written
// again as "1234,50".
QString FormatRegisterCell(const TRegisterColumn& column, const QString& value, bool blank) {
  if (blank) return QString();
  if (column.Kind < 2) return value;
  const int decimals = std::min(column.Decimals, 4);
  Currency amount;
  bool asPrinted = false;
  if (ReadPlainAmount(value, decimals, &amount, &asPrinted)) {
    if (asPrinted) return value;
  } else {
    const QString text = value.trimmed();
    if (column.Kind == 2 && text.isEmpty()) return QString();
    bool ok = false;
    amount = Currency::FromText(text, &ok);
    // What the Italian rule cannot read, read as a number text any other way is.
    if (!ok) amount = Currency::FromDouble(QVariant(value).toDouble());
  }
  // Whole and exact: a figure wider than its column still prints.
  return RegisterAmountText(amount, decimals);
}

// ---------------------------------------------------------------- frame

void TWinPRNREG::RemoveColumns() { columns_.clear(); }

// Must run before the pages are laid out and before a renderer is built, since both take the
// columns from here. It replaces the title, footer, callback and columns of an earlier book and
// resets the paging, but does not touch the company, the other title lines or the page numbering
// text.
void TWinPRNREG::PrepareLayout(const QString& title, int footerRows, const QString& columnSpec,
                               TRegisterRowEvent callback, bool laser) {
  RemoveColumns();
  TITREG1 = title;
  FooterRows = std::max(0, footerRows);
  callback_ = std::move(callback);
  laser_ = laser;
  columns_ = ParseColumnSpec(columnSpec);
  BeforePrint();
}

// Only the part after the last plus sign counts. When that part is 12, the book's first page
// prints as 13; a part that is no number adds nothing.
int TWinPRNREG::FirstPageOffset() const {
  const int n = CountFields(NRPAGE, QLatin1Char('+'));
  return WholeNumber(GetField(NRPAGE, QLatin1Char('+'), n - 1));
}

QString TWinPRNREG::PageNumberText(int enginePage) const {
  QString text = QStringLiteral("Pagina: ") + QString::number(enginePage + FirstPageOffset());
  if (!PageSuffix.isEmpty()) text += QLatin1Char('/') + PageSuffix;
  return text;
}

// The tax code is used only when the VAT number is blank and the tax code is not. TaxIdValue makes
// the same test, and the two must stay alike or a caption would stand beside the wrong number.
QString TWinPRNREG::TaxIdCaption() const {
  return company.vatNumber.trimmed().isEmpty() && !company.taxCode.trimmed().isEmpty()
             ? QStringLiteral("Cod.Fiscale:")
             : QStringLiteral("Partita iva:");
}

QString TWinPRNREG::TaxIdValue() const {
  return company.vatNumber.trimmed().isEmpty() && !company.taxCode.trimmed().isEmpty() ? company.taxCode
                                                                                      : company.vatNumber;
}

// A page number of 0 means that no page has begun; AskCells turns it into 1 at the first request.
void TWinPRNREG::BeforePrint() {
  PageCounted = false;
  PageNo = 0;
  RowNo = 0;
  FooterDone = 0;
  FillPage = EndAfterFooter = LastFooter = FooterClosed = false;
}

void TWinPRNREG::StartPage() {
  // The page was counted already when its first line was asked under the new number; the flag
  // keeps it from being counted twice.
  if (!PageCounted) ++PageNo;
  PageCounted = false;
  // The row starts at 1, not 0, because Run opens a page only once that page's first line is in
  // hand. EndAfterFooter and FooterClosed are left alone, as they hold beyond the page.
  RowNo = 1;
  FooterDone = 0;
  FillPage = false;
  LastFooter = false;
}

// Asks the callback for the line's cells; false when the request ends with
// `state` telling what the callback wants next (5, 6, 8, 9 restart, 7 stops).
bool TWinPRNREG::AskCells(TRegisterLine& line, int row, bool footer, int& state) {
  line = {};
  if (!callback_ || columns_.empty()) return true;
  const int count = int(columns_.size());
  for (int c = 1; c <= count; ++c) {
    const TRegisterColumn& column = columns_[c - 1];
    // A callback that leaves the value alone gets a zero in amount columns and a space in the
    // others.
    QString value = column.Kind >= 2 ? QStringLiteral("0") : QStringLiteral(" ");
    QString text;
    bool blank = false;
    state = rsCell;
    if (PageNo == 0) {
      PageCounted = true;
      PageNo = 1;
    }
    // The first cell of a body line tells the callback whether it starts the book, a page or just
    // another row; the remaining cells, and all footer cells, arrive as rsCell.
    if (c == 1 && !footer) state = RowNo == 1 && PageNo == 1 ? rsFirstRow : RowNo == 1 ? rsNewPageRow : rsNextRow;
    callback_(PageNo, row, c, footer, value, text, blank, state);
    // A value is kept only when the state comes back as rsCell. Columns passed over are filled
    // with empty texts before the next kept one, so a cell's index remains its column's index.
    if (state == rsCell) {
      // Text in place of a value takes over the whole line: cells gathered so far are dropped and
      // the remaining columns are not asked.
      if (!text.isEmpty()) {
        line = {};
        line.whole = true;
        line.text = text;
        state = rsLineDone;
      } else {
        if (line.cells.isEmpty()) line.cells.reserve(count);
        while (line.cells.size() < c - 1) line.cells.append(QString());
        line.cells.append(FormatRegisterCell(column, value, blank));
      }
    }
    if (state == rsLineDone) return true;
    if (state == rsFillPage || state == rsEndData || state == rsLastFooter || state == rsLastFooterFill ||
        state == rsStop) {
      line = {};
      return false;
    }
  }
  return true;
}

// Gives Run the next line, or false at the end. A request answered with a state instead of cells
// only sets flags, and the loop asks again, so the callback is called anew for the footer or the
// next page. Footer lines come when the body's room is used up or a flag calls for them.
bool TWinPRNREG::NeedData(TRegisterLine& line) {
  for (;;) {
    line = {};
    const bool footerFull = FooterDone == FooterRows || FooterClosed;
    if (FillPage && footerFull) {
      if (LastFooter) FooterClosed = true;
      ++RowNo;
      // The request that closed the page used a row number without printing, hence the extra one.
      // With 60 rows, no footer and a close at row 10, RowNo runs from 11 to 61 and gives the 51
      // empty lines that fill rows 10 to 60.
      if (RowNo <= RowsPerPage + 1) return true;  // an empty line fills the page
      --RowNo;
    }
    // The end of the data takes effect only after the footer has been printed or closed.
    if (EndAfterFooter && footerFull) return false;
    ++RowNo;
    if (RowNo > RowsPerPage + 1) {
      // The callback must see the new page number while answering its first line, so the page is
      // counted here, ahead of StartPage.
      PageCounted = true;
      ++PageNo;
      RowNo = 1;
    }
    bool footer = false;
    int row = RowNo;
    if ((RowNo > RowsBeforeFooter || FillPage || EndAfterFooter || LastFooter) && FooterDone < FooterRows &&
        !FooterClosed && FooterRows > 0) {
      ++FooterDone;
      if (LastFooter && FooterDone == FooterRows) FooterClosed = true;
      footer = true;
      // Footer lines are numbered from 1 on their own, whatever their place on the page.
      row = FooterDone;
    }
    int state = rsCell;
    if (AskCells(line, row, footer, state)) return true;
    switch (state) {
      case rsFillPage: FillPage = true; break;
      case rsEndData: EndAfterFooter = true; break;
      case rsLastFooter: LastFooter = true; break;
      case rsLastFooterFill:
        LastFooter = true;
        FillPage = true;
        if (RowNo <= RowsPerPage + 1) --RowNo;
        break;
      default: return false;  // rsStop
    }
  }
}

// Each line is fetched before its page is opened, so no empty page is left at the end. With
// PageLaidOut set, each page handed over leaves the vector, which keeps memory to about one page;
// PageCount then tells how many there were.
std::vector<TRegisterPage> TWinPRNREG::Run(int rowsPerPage) {
  BeforePrint();
  RowsPerPage = std::max(1, rowsPerPage);
  RowsBeforeFooter = RowsPerPage - FooterRows;
  PageCount = 0;
  std::vector<TRegisterPage> pages;
  // A page handed over is complete: its next line was asked already.
  auto handOver = [this, &pages] {
    const bool goOn = PageLaidOut(pages.back());
    pages.pop_back();
    return goOn;
  };
  TRegisterLine line;
  while (NeedData(line)) {
    if (pages.empty() || int(pages.back().lines.size()) >= RowsPerPage) {
      if (!pages.empty() && (!PageFinished() || (PageLaidOut && !handOver()))) {
        LastPageNumber = PageNo;
        return pages;
      }
      StartPage();
      pages.push_back({++PageCount, {}});
    }
    pages.back().lines.push_back(std::move(line));
  }
  // The last page has no following line to push it out, so it is handed over here.
  if (!pages.empty() && PageFinished() && PageLaidOut) handOver();
  LastPageNumber = PageNo;
  return pages;
}

// Runs the layout with one deferred read transaction for each page instead of one for the book. A
// failure to end or begin a transaction stops the layout, and the pages made until then are
// discarded.
Outcome TWinPRNREG::RunReading(TMAdoConnection& connection, int rowsPerPage, std::vector<TRegisterPage>* pages) {
  pages->clear();
  std::optional<NestedTransaction> reading(std::in_place, connection, TransactionStart::Deferred);
  if (!reading->Began()) return reading->BeginFailure();
  // A deferred transaction takes the lock at its first read: the next page's
  // holds none until it reads, so the painting in between stops no one.
  Outcome between = Outcome::Success();
  BetweenPages = [&] {
    between = reading->Commit();
    // The finished transaction is destroyed before another is begun on the same connection.
    reading.reset();
    if (!between) return false;
    reading.emplace(connection, TransactionStart::Deferred);
    if (reading->Began()) return true;
    between = reading->BeginFailure();
    reading.reset();
    return false;
  };
  *pages = Run(rowsPerPage);
  // The function refers to locals of this call and must not outlive it.
  BetweenPages = nullptr;
  if (!between) {
    pages->clear();
    return between;
  }
  return reading->Commit();
}

// ---------------------------------------------------------------- twin

void TWinPRNREGaghi::StartPage() {
  if (!PageCounted) ++PageNo;
  PageCounted = false;
  // Here the page is opened before its first line is asked, so the count starts at 0 and RowNo is
  // the number of lines already printed.
  RowNo = 0;
  FooterDone = 0;
  FillPage = false;
  LastFooter = false;
  FooterPending = false;
}

// Unlike the other frame, this one decides on footers and page breaks before it asks. With 60 rows
// and a footer of 2, body lines are asked while RowNo is below 58, then two footer lines follow,
// then a new page starts.
bool TWinPRNREGaghi::NeedData(TRegisterLine& line) {
  for (;;) {
    line = {};
    bool newPage = false, footer = false;
    if (FooterClosed) {
      if (RowNo >= RowsPerPage || FooterPending || EndAfterFooter) {
        FooterPending = false;
        newPage = true;
      } else if (FillPage) {
        ++RowNo;
        return true;
      }
    } else {
      footer = RowNo >= RowsBeforeFooter || FillPage || EndAfterFooter || LastFooter;
      if (footer && FooterDone >= FooterRows) {
        footer = false;
        if (LastFooter) {
          FooterClosed = true;
          // Going round again lets the branch for a closed footer decide between filling the page
          // and leaving it.
          continue;
        }
        // A closed page: empty lines to its foot (state 5), then the next page.
        if (FillPage && RowNo < RowsPerPage) {
          ++RowNo;
          return true;
        }
        newPage = true;
      }
    }
    if (RowNo >= RowsPerPage) newPage = true;
    // This stands before the page break so that the end of the data does not open another page.
    if (EndAfterFooter && (FooterDone >= FooterRows || FooterClosed)) return false;
    if (newPage) {
      StartPage();
      newPage_ = true;
      continue;
    }
    ++RowNo;
    int row = RowNo;
    if (footer) row = ++FooterDone;
    int state = rsCell;
    if (AskCells(line, row, footer, state)) return true;
    // Both counters are given back, so a refused request takes no room on the page and its footer
    // line is asked again.
    --RowNo;  // the line was not printed
    if (footer) --FooterDone;
    switch (state) {
      case rsFillPage: FillPage = true; break;
      case rsEndData: EndAfterFooter = true; break;
      case rsLastFooter: LastFooter = true; break;
      case rsLastFooterFill:
        LastFooter = true;
        FillPage = true;
        // Asks for a page break once the last footer is closed, but only when the page already
        // holds lines.
        if (RowNo > 0) FooterPending = true;
        break;
      default: return false;
    }
  }
}

std::vector<TRegisterPage> TWinPRNREGaghi::Run(int rowsPerPage) {
  BeforePrint();
  FooterPending = false;
  RowsPerPage = std::max(1, rowsPerPage);
  RowsBeforeFooter = RowsPerPage - FooterRows;
  std::vector<TRegisterPage> pages;
  StartPage();
  pages.push_back({1, {}});
  TRegisterLine line;
  newPage_ = false;
  while (NeedData(line)) {
    // The page is added when a line for it arrives, so several breaks in a row without lines add
    // just one.
    if (newPage_) {
      if (!PageFinished()) break;
      pages.push_back({int(pages.size()) + 1, {}});
      newPage_ = false;
    }
    pages.back().lines.push_back(line);
  }
  // A form fed at the end opens no page of its own.
  while (pages.size() > 1 && pages.back().lines.empty()) pages.pop_back();
  // A register without lines gives no pages at all, not one bare heading.
  if (pages.size() == 1 && pages.front().lines.empty()) pages.clear();
  LastPageNumber = PageCount = int(pages.size());
  return pages;
}

// ---------------------------------------------------------------- layout

double TRegisterPageLayout::CharWidth() const { return TextWidth(lineFont, QString(100, QLatin1Char('X'))) / 100.0; }

int TRegisterPageLayout::RowsPerPage() const {
  // A line that would fit only in part is left out, and one row is kept even when the heading
  // leaves no room.
  return std::max(1, int(std::floor((paper.size.height() - paper.top - paper.bottom - headerHeight) / lineHeight)));
}

TRegisterPageLayout RegisterPageLayout(int paperType) {
  TRegisterPageLayout layout;
  layout.paper = PaperOfType(paperType);
  // The two A4 types get the register's own margins; continuous forms keep those of their paper.
  if (paperType <= 1) {
    layout.paper.top = UnitsFromMm(4.064);
    layout.paper.bottom = UnitsFromMm(8.382);
    layout.paper.left = UnitsFromMm(7.62);
    layout.paper.right = UnitsFromMm(8.636);
  }
  return layout;
}

namespace {

// Where the renderer's rules and texts go: the items of a page, in order.
struct RegisterItemsSink {
  // Lay tests this at compile time, so the pass that draws only rules skips the text work,
  // measuring included.
  static constexpr bool kTexts = true;
  TReportPage& page;
  void Rule(const QRectF& rect) {
    TPageItem& item = page.items.emplaceBack();
    item.kind = TPageItem::Box;
    item.rect = rect;
    item.color = Qt::black;
  }
  void Text(const QRectF& rect, const QString& text, const TReportFont& font, int alignment) {
    if (text.isEmpty()) return;
    TPageItem& item = page.items.emplaceBack();
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.alignment = alignment;
  }
};

// A page painted straight, as PaintPage paints those items: every rule
// first (a first pass that lays no text), then the texts.
struct RegisterRulesPainter {
  static constexpr bool kTexts = false;
  TPagePainting& painting;
  void Rule(const QRectF& rect) { painting.Fill(rect, QColor(Qt::black)); }
  void Text(const QRectF&, const QString&, const TReportFont&, int) {}
};

struct RegisterTextsPainter {
  static constexpr bool kTexts = true;
  TPagePainting& painting;
  const QColor black{Qt::black};
  void Rule(const QRectF&) {}
  void Text(const QRectF& rect, const QString& text, const TReportFont& font, int alignment) {
    if (!text.isEmpty()) painting.Text(rect, text, font, black, alignment);
  }
};

// Set in a fixed-pitch font, a text of printable Latin-1 characters (all as
// wide as the layout's character, but the soft hyphen, which takes no room)
// no longer than its column fits it: a book's cells need no measuring,
// which costs about as much as drawing them.
bool FitsUnmeasured(const QString& text, int columns) {
  if (text.size() > columns) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Characters beyond Latin-1, such as the euro sign at 0x20AC, are left to be measured.
    if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff) return false;
  }
  return true;
}

// The text of a cell in its column, padded or aligned.
QString Aligned(const QString& text, int width, Qt::Alignment align) {
  if (text.size() >= width) return text;
  if (align & Qt::AlignRight) return text.rightJustified(width);
  if (align & Qt::AlignHCenter) {
    // Five characters centred in ten get two spaces before and three after; an odd space goes to
    // the right.
    const int before = (width - int(text.size())) / 2;
    return QString(before, QLatin1Char(' ')) + text.leftJustified(width - before);
  }
  return text.leftJustified(width);
}

// A line of cells in character columns, as the dot-matrix page takes it.
QString CellsLine(const std::vector<TRegisterColumn>& columns, const QStringList& cells) {
  QString out;
  for (int c = 0; c < int(columns.size()) && c < cells.size(); ++c) {
    const TRegisterColumn& col = columns[c];
    const QString& text = cells[c];
    // Blank cells are skipped, or their padding would erase a neighbour's text that runs over into
    // this column.
    if (text.trimmed().isEmpty()) continue;
    const QString placed = Aligned(text, col.Width, col.Align);
    int at = col.Left;
    // A right-aligned text too long for its column grows to the left: ten characters in a column
    // of 8 starting at 20 begin at 18.
    if ((col.Align & Qt::AlignRight) && placed.size() > col.Width) at = std::max(0, at + col.Width - int(placed.size()));
    if (out.size() < at) out = out.leftJustified(at);
    // The text replaces what stands in its place instead of pushing it along, so later columns
    // keep their positions.
    out = out.left(at) + placed + out.mid(at + placed.size());
  }
  while (out.endsWith(QLatin1Char(' '))) out.chop(1);
  return out;
}

QString TitlesLine(const std::vector<TRegisterColumn>& columns) {
  QStringList titles;
  for (const TRegisterColumn& c : columns) titles.append(c.Title);
  // Titles of centred columns start at the column's left edge. The change is made on a copy, since
  // the cells still need the real alignment.
  std::vector<TRegisterColumn> left = columns;
  for (TRegisterColumn& c : left)
    if (c.Align & Qt::AlignHCenter) c.Align = Qt::AlignLeft;
  return CellsLine(left, titles);
}

}  // namespace

// Character width, pitch and titles are the same on every page and are worked out once, so the
// frame's columns must be set before this runs.
TRegisterPageRenderer::TRegisterPageRenderer(const TWinPRNREG& frame, const TRegisterPageLayout& layout, bool pdf)
    : frame_(frame),
      layout_(layout),
      pdf_(pdf),
      charWidth_(layout.CharWidth()),
      fixedPitch_(FixedPitch(layout.lineFont)),
      titles_(TitlesLine(frame.Columns())) {}

TReportPage TRegisterPageRenderer::Render(const TRegisterPage& p) const {
  TReportPage page;
  RenderInto(p, &page);
  return page;
}

// Fills a page the caller already has, so one object can serve page after page without allocating
// its items anew.
void TRegisterPageRenderer::RenderInto(const TRegisterPage& p, TReportPage* into) const {
  TReportPage& page = *into;
  page.size = layout_.paper.size;
  page.items.clear();  // keeps the room
  page.items.reserve(qsizetype(16 + p.lines.size() * frame_.Columns().size()));
  RegisterItemsSink items{page};
  Lay(p, items);
}

void TRegisterPageRenderer::Paint(const TRegisterPage& p, TPagePainting& painting) const {
  RegisterRulesPainter rules{painting};
  Lay(p, rules);
  RegisterTextsPainter texts{painting};
  Lay(p, texts);
}

// Sets out one page for any sink: heading, titles, then the lines. Rules and texts are sent in the
// same order whatever the sink keeps, which lets Paint run it twice and still match the stored
// items.
template <typename Sink>
void TRegisterPageRenderer::Lay(const TRegisterPage& p, Sink& sink) const {
  const TWinPRNREG& frame = frame_;
  const TRegisterPageLayout& layout = layout_;
  const double d = charWidth_;
  const double left = layout.paper.left, width = layout.paper.BandWidth();
  const double top = layout.paper.top;
  const TReportFont& head = layout.headFont;
  const TReportFont& lineFont = layout.lineFont;
  const auto& columns = frame.Columns();
  const double h = 16;
  const int leftAligned = Qt::AlignLeft | Qt::AlignVCenter;
  const int right = Qt::AlignRight | Qt::AlignVCenter;
  sink.Rule(QRectF(left, top + 32 + 8, width, 1));
  if constexpr (Sink::kTexts) {
    sink.Text(QRectF(left, top + 48, 401, h), frame.company.name, head, leftAligned);
    sink.Text(QRectF(left, top + 64, 401, h), frame.company.address, head, leftAligned);
    sink.Text(QRectF(left, top + 80, 401, h), frame.company.CityLine(), head, leftAligned);
    sink.Text(QRectF(left, top + 96, 103, h), frame.TaxIdCaption(), head, leftAligned);
    sink.Text(QRectF(left + 106, top + 96, 295, h), frame.TaxIdValue(), head, leftAligned);
    sink.Text(QRectF(left + width - 561, top + 48, 561, h), frame.TITREG1, head, right);
    sink.Text(QRectF(left + width - 561, top + 64, 561, h), frame.TITREG2, head, right);
    sink.Text(QRectF(left + width - 561, top + 80, 561, h), frame.TITREG3, head, right);
    sink.Text(QRectF(left + width - 300, top + 95, 300, h), frame.PageNumberText(p.number), head, right);
  }
  sink.Rule(QRectF(left, top + 112 + 8, width, 1));
  if constexpr (Sink::kTexts) sink.Text(QRectF(left, top + 128, width, h), titles_, lineFont, leftAligned);
  sink.Rule(QRectF(left, top + 144 + 8, width, 1));
  double y = top + layout.headerHeight;
  for (const TRegisterLine& line : p.lines) {
    if (line.whole) {
      // A dash line becomes a drawn rule, except for a PDF, where it stays text.
      if (!pdf_ && line.text == kDashLine) {
        sink.Rule(QRectF(left, y + layout.lineHeight / 2, width, 1));
      } else if constexpr (Sink::kTexts) {
        sink.Text(QRectF(left, y, width, layout.lineHeight), line.text, lineFont, leftAligned);
      }
    } else if constexpr (Sink::kTexts) {
      for (int c = 0; c < int(columns.size()) && c < line.cells.size(); ++c) {
        const QString& text = line.cells[c];
        if (text.isEmpty()) continue;
        const TRegisterColumn& col = columns[c];
        double cellWidth = col.Width * d;
        double x = left + col.Left * d;
        // Zero stands for a text known to fit, which spares the measuring.
        const double needed = fixedPitch_ && FitsUnmeasured(text, col.Width) ? 0 : TextWidth(lineFont, text);
        if (needed > cellWidth) {  // printed whole, growing away from its alignment
          // With a column of 56 units and an amount of 63, the start moves 7 to the left and the
          // last figure stays in line. Left-aligned and centred texts keep their start and grow to
          // the right.
          if (col.Align & Qt::AlignRight) x -= needed - cellWidth;
          cellWidth = needed;
        }
        sink.Text(QRectF(x, y, cellWidth + 1, layout.lineHeight), text, lineFont, int(col.Align) | Qt::AlignVCenter);
      }
    }
    y += layout.lineHeight;
  }
}

void RenderRegisterPages(const TWinPRNREG& frame, const std::vector<TRegisterPage>& pages,
                         const TRegisterPageLayout& layout, bool pdf, TPageStore& store) {
  store.Clear();
  store.Title = frame.TITREG1;
  const TRegisterPageRenderer renderer(frame, layout, pdf);
  store.Pages.reserve(qsizetype(pages.size()));
  for (const TRegisterPage& p : pages) store.Pages.append(renderer.Render(p));
}

// The order matters: prepare sets the columns, the renderer is built from them, and the page
// handler is in place before layOut runs. The pages end up in one of three places: text for
// dot-matrix, the stream when there is one, or the store.
Outcome LayOutRegisterBook(const TBookOutput& output, const TRegisterBookPrepare& prepare,
                           const TRegisterBookLayOut& layOut, TRegisterBookPages* pages) {
  std::unique_ptr<TWinPRNREG> frame =
      output.dotMatrix ? std::unique_ptr<TWinPRNREG>(new TWinPRNREGaghi) : std::make_unique<TWinPRNREG>();
  prepare(*frame, !output.dotMatrix);
  const TRegisterPageLayout layout = RegisterPageLayout(output.paperType);
  // On the text page the heading takes its lines out of the form length, and at least one row is
  // left for the body.
  const int rows = output.dotMatrix ? std::max(1, output.pageLength - kRegisterTextHeaderLines) : layout.RowsPerPage();
  TPdfPageStream* stream = output.dotMatrix ? nullptr : output.stream;
  std::optional<TRegisterPageRenderer> renderer;
  if (stream) {
    renderer.emplace(*frame, layout, output.pdf);
    stream->SetTitle(frame->TITREG1);
    frame->PageLaidOut = [stream, &renderer](const TRegisterPage& page) {
      return stream->Add(renderer->PageSize(),
                         [&renderer, &page](TPagePainting& painting) { renderer->Paint(page, painting); });
    };
  }
  const Outcome laid = layOut(*frame, rows, &pages->pages);
  // The stream is asked first, because a page it refuses only makes the layout stop early, which
  // layOut may report as success.
  if (stream && stream->Failed()) {
    *pages = {};
    return stream->Failure();
  }
  if (!laid) return laid;
  // Taken from the frame, since pages already streamed are no longer in the vector.
  pages->count = frame->PageCount;
  if (output.dotMatrix)
    pages->text = RenderRegisterText(*frame, pages->pages, output.pageLength);
  else if (!stream)
    RenderRegisterPages(*frame, pages->pages, layout, output.pdf, pages->store);
  return Outcome::Success();
}

// Builds the book straight into the file, finishes the file and only then calls store with the
// number of pages. The caller's count is set last, so it stays 0 on any failure.
Outcome PrintRegisterBookPdf(const QString& pdfFile, bool durable, const TRegisterBookBuild& build,
                             const std::function<Outcome(int pagesPrinted)>& store, int* pages) {
  *pages = 0;
  TPdfPageStream pdf(pdfFile, {.durable = durable});
  TBookOutput output;
  output.stream = &pdf;
  TRegisterBookPages laid;
  bool any = false;
  // With nothing to print, the build's own success is returned: the file is not finished and store
  // is not called.
  if (Outcome built = build(output, &laid, &any); !built || !any) return built;
  if (Outcome written = pdf.Finish(); !written) return written;
  if (Outcome stored = store(laid.Count()); !stored) return stored;
  *pages = laid.Count();
  return Outcome::Success();
}

std::vector<TTextPage> RenderRegisterText(const TWinPRNREG& frame, const std::vector<TRegisterPage>& pages,
                                          int pageLength) {
  std::vector<TTextPage> out;
  const QString titles = TitlesLine(frame.Columns());
  auto joined = [](const QString& a, const QString& b) {
    // The left part is cut at 66 characters and padded so that the right part ends at column 132:
    // a title of 20 pads it to 112. A right part longer than 66 may push the line past 132 and is
    // kept whole.
    QString line = a.left(66).leftJustified(132 - int(b.size()));
    return (line + b).left(std::max<int>(132, int(line.size() + b.size())));
  };
  for (const TRegisterPage& p : pages) {
    TTextPage page;
    QStringList lines;
    lines << QString() << QString() << kDashLine;
    lines << joined(frame.company.name, frame.TITREG1);
    lines << joined(frame.company.address, frame.TITREG2);
    lines << joined(frame.company.CityLine(), frame.TITREG3);
    lines << joined(frame.TaxIdCaption().leftJustified(11) + QLatin1Char(' ') + frame.TaxIdValue(),
                    frame.PageNumberText(p.number));
    lines << kDashLine << titles << kDashLine;
    // If the page then exceeds the form length, lines are dropped from its foot, but never below
    // the heading's count.
    for (const TRegisterLine& line : p.lines)
      lines << (line.whole ? line.text : CellsLine(frame.Columns(), line.cells));
    while (lines.size() > pageLength && lines.size() > kRegisterTextHeaderLines) lines.removeLast();
    for (QString& l : lines) {
      while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    }
    page.lines = lines;
    page.raw = lines;
    out.push_back(page);
  }
  return out;
}

}  // namespace crv
