/*
 * Lays bands out, row by row, on pages of character cells and turns the finished pages into plain
 * text or printer bytes. Run pulls the rows and decides the page breaks from line_, the next free
 * line of the open page. PrintBand places cells as segments on pages_.back() and moves line_ on,
 * so a page has to be started before a band prints. EndPage adds the footer and has Compose turn
 * the segments into lines. The pages stay available until the next Run clears them.
 */
#include "printing/engine/text_report.h"

#include <algorithm>

#include "data/format_float.h"
#include "platform/codepage.h"
#include "printing/engine/free_room.h"

namespace crv {

namespace {

// The literals are split after the escape because E, F, 4 and 5 are hex digits and would otherwise
// be read as part of the \x number.
const QString kBoldOn = QStringLiteral("\x1b" "E" "\x1b" "G"), kBoldOff = QStringLiteral("\x1b" "F" "\x1b" "H");
const QString kItalicOn = QStringLiteral("\x1b" "4"), kItalicOff = QStringLiteral("\x1b" "5");
const QString kUnderlineOn = QStringLiteral("\x1b" "-1"), kUnderlineOff = QStringLiteral("\x1b" "-0");

// The average divides by the rows counted, and Run counts a row even when its value is not a
// number: 10, a text and 20 average to 10. With no rows it is 0, not a division by zero.
QString TotalText(const TTextCell& c) {
  switch (c.total) {
    case TTotalKind::Count: return c.text + QString::number(c.count);
    case TTotalKind::Average: return FormatFloat(c.format, c.count > 0 ? c.sum / double(c.count) : 0.0);
    case TTotalKind::Sum: break;
  }
  return FormatFloat(c.format, c.sum);
}

// A text that grows with its cell stays whole on the line: it is moved left
// to end at the page's last column, and cut only where it is longer than the
// line itself (a separator of dashes is cut at the edge where it stands).
void KeepOnLine(QString& text, int& column, int pageWidth) {
  // A page width below 1 turns the check off. Otherwise trailing blanks go first, which may
  // already be enough.
  if (pageWidth < 1 || column + text.size() <= pageWidth) return;
  while (text.endsWith(QLatin1Char(' '))) text.chop(1);
  if (column + text.size() <= pageWidth) return;
  const bool dashes = !text.isEmpty() && text.count(QLatin1Char('-')) == text.size();
  // On 80 columns, 15 characters at column 70 move to column 65, and 90 characters move to column
  // 0 and are cut to 80. Fifteen dashes at column 70 stay there and are cut to 10.
  if (!dashes) column = std::max<int>(0, pageWidth - int(text.size()));
  text = text.left(std::max(0, pageWidth - column));
}

}  // namespace

// The first cell of that name, or null. The pointer goes into the cells vector, so adding a cell
// to the band can make it invalid.
TTextCell* TTextBand::Find(const QString& cellName) {
  for (TTextCell& c : cells)
    if (c.name == cellName) return &c;
  return nullptr;
}

std::vector<TTextBand*> TTextReport::Bands() {
  return {&header, &groupHeader, &detail, &groupFooter, &summary, &footer};
}

int TTextReport::BodyEnd() const { return pageLength - (footer.Prints() ? footer.lines : 0); }

void TTextReport::Compose(TTextPage& page) const {
  // The sort settles which text counts as the later one: the one starting further right, and at
  // the same column the one printed last, since a stable sort keeps the print order of equals.
  std::stable_sort(page.segments.begin(), page.segments.end(),
                   [](const TTextPage::Segment& a, const TTextPage::Segment& b) {
                     return a.line != b.line ? a.line < b.line : a.column < b.column;
                   });
  // A page holds its length and no more: a line past it would move every
  // later page off its form.
  const int lines = std::max(pageLength, 0);
  // Overlapping text: the later one wins, on the paper as on the screen;
  // what the earlier one shows around it stays, with its own attributes.
  std::vector<std::vector<TTextPage::Segment>> placed(lines);
  for (const TTextPage::Segment& s : page.segments) {
    if (s.line < 0 || s.line >= lines || s.column < 0 || s.text.isEmpty()) continue;
    const int end = s.column + int(s.text.size());
    std::vector<TTextPage::Segment> kept;
    for (const TTextPage::Segment& p : placed[s.line]) {
      const int pEnd = p.column + int(p.text.size());
      if (pEnd <= s.column || p.column >= end) {
        kept.push_back(p);
        continue;
      }
      // What s covers is taken out of p, which may leave a piece on either side. "ABCDEFGH" at
      // column 0 with "xy" at column 3 leaves "ABC" and, from column 5, "FGH", so the line reads
      // "ABCxyFGH".
      if (p.column < s.column) {
        TTextPage::Segment head = p;
        head.text = p.text.left(s.column - p.column);
        kept.push_back(head);
      }
      if (pEnd > end) {
        TTextPage::Segment tail = p;
        tail.column = end;
        tail.text = p.text.mid(end - p.column);
        kept.push_back(tail);
      }
    }
    kept.push_back(s);
    placed[s.line] = std::move(kept);
  }
  page.lines = QStringList(lines, QString());
  page.raw = QStringList(lines, QString());
  for (int i = 0; i < lines; ++i) {
    std::vector<TTextPage::Segment>& row = placed[i];
    std::stable_sort(row.begin(), row.end(),
                     [](const TTextPage::Segment& a, const TTextPage::Segment& b) { return a.column < b.column; });
    QString& plain = page.lines[i];
    QString& raw = page.raw[i];
    for (const TTextPage::Segment& s : row) {
      // The gap is measured on the plain line, because the attribute codes in the raw one take up
      // no column on paper.
      const QString pad(std::max<qsizetype>(0, s.column - plain.size()), QLatin1Char(' '));
      plain += pad + s.text;
      raw += pad + s.on + s.text + s.off;
    }
    while (plain.endsWith(QLatin1Char(' '))) plain.chop(1);
    while (raw.endsWith(QLatin1Char(' '))) raw.chop(1);
  }
  // The lines are final from here; composing the page again would leave it blank.
  page.segments.clear();
}

// Places a whole cell through PlaceInRoom, which gets the cell's box, the room it may grow into
// and a lookup of the whole texts already on this page. One character counts as one unit of width
// and one line as one unit of height.
void TTextReport::PlaceWhole(const TTextCell& cell, const QString& text, const QString& on, const QString& off) {
  // On the page's own lines and columns, where the other texts are kept.
  TTextRoom how;
  how.box = QRectF(cell.column + marginLeft, line_ + cell.row, cell.width, 1);
  how.room = QRectF(cell.roomColumn + marginLeft, line_ + cell.row, cell.roomWidth, cell.roomLines);
  how.alignment = cell.alignRight ? Qt::AlignRight : cell.alignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
  how.wrap = cell.wrap;
  how.width = [](const QString& line) { return double(line.size()); };
  how.lineHeight = 1;
  how.wholeCells = true;
  const TPlacedText placed = PlaceInRoom(text, how, cell.cutsVisibly && cell.cutsVisibly(),
                                         [this](const QRectF& rect) { return inked_.FirstMeeting(rect); });
  if (!placed.placed) {
    const bool listed = std::any_of(overflows_.begin(), overflows_.end(),
                                    [&cell](const TCellOverflow& o) { return o.cell == cell.name; });
    // A cell is listed once per run, with the first text that failed. When another text was in the
    // way, placed.over is that cell's position in inkedCells_.
    if (!listed) overflows_.push_back({cell.name, text, placed.over >= 0 ? inkedCells_.value(placed.over) : QString()});
    return;
  }
  std::vector<TTextPage::Segment> segments;
  for (const TTextLine& line : placed.lines)
    segments.push_back({int(line.rect.top()), int(line.rect.left()), line.text, on, off});
  TTextPage& page = pages_.back();
  // The name goes in before its rectangles, so that size minus one is its index; the lines of a
  // wrapped text share it.
  if (!segments.empty()) inkedCells_ << cell.name;
  for (const TTextPage::Segment& s : segments) {
    page.segments.push_back(s);
    inked_.Add(QRectF(s.column, s.line, s.text.size(), 1), int(inkedCells_.size()) - 1);
  }
}

// Prints the band at line_ and moves line_ down by the band's height. A band that is disabled or
// has no lines changes nothing, and its totals are not reset either.
bool TTextReport::PrintBand(TTextBand& band) {
  if (!band.Prints()) return false;
  TTextPage& page = pages_.back();
  for (TTextCell& cell : band.cells) {
    if (!cell.visible) continue;
    QString text;
    switch (cell.kind) {
      case TCellKind::Label: text = cell.text; break;
      case TCellKind::Data: text = source_ ? source_->Text(cell.field, cell.format) : QString(); break;
      case TCellKind::Total: text = TotalText(cell); break;
      case TCellKind::Computed: text = cell.compute ? cell.compute() : QString(); break;
      case TCellKind::Rule: case TCellKind::Picture: break;
    }
    bool print = true;
    // The callback sees the text before it is cut or aligned, so it can still replace it with a
    // longer one.
    if (cell.beforePrint) cell.beforePrint(cell, text, print);
    if (!print) continue;
    QString on, off;
    if (cell.bold) {
      on = kBoldOn;
      off = kBoldOff;
    }
    if (cell.italic) {
      // The codes nest, the last one opened being closed first: bold with underline sends
      // underline on, bold on, the text, bold off, underline off.
      on = kItalicOn + on;
      off += kItalicOff;
    }
    if (cell.underline) {
      on = kUnderlineOn + on;
      off += kUnderlineOff;
    }
    if (cell.whole) {
      PlaceWhole(cell, text, on, off);
      continue;
    }
    int column = cell.column + marginLeft;
    if (!cell.autoSize && cell.width > 0) {
      // Cut first, then aligned, so the shift is never negative: 4 characters in a width of 10
      // move 6 columns when right aligned and 3 when centred.
      text = text.left(cell.width);
      if (cell.alignRight) column += cell.width - int(text.size());
      else if (cell.alignCenter) column += (cell.width - int(text.size())) / 2;
    } else if (cell.alignRight && cell.width > 0) {
      // A growing text aligned right keeps its right edge and extends to the left, as far as
      // column 0.
      column = std::max(0, cell.column + marginLeft + cell.width - int(text.size()));
    }
    if (cell.autoSize) KeepOnLine(text, column, pageWidth);
    if (!text.isEmpty()) page.segments.push_back({line_ + cell.row, column, text, on, off});
  }
  // Reset whether or not the cell was visible, so a hidden total also starts afresh.
  for (TTextCell& cell : band.cells)
    if (cell.kind == TCellKind::Total && cell.resetAfterPrint) {
      cell.sum = 0;
      cell.count = 0;
    }
  line_ += band.lines;
  return true;
}

// The old page is closed first because its footer prints on pages_.back(). The new page is added
// before the header prints, so PageNumber already counts it there.
void TTextReport::StartPage() {
  if (pageOpen_) EndPage(false);
  pages_.push_back({});
  pageOpen_ = true;
  inked_.Clear();
  inkedCells_.clear();
  line_ = marginTop;
  PrintBand(header);
  bodyStart_ = line_;
}

void TTextReport::EndPage(bool last) {
  if (!pageOpen_) return;
  if (footer.Prints() && (!last || footerOnLastPage)) {
    // Moves the footer down to the foot of the page; a body that already went past that point is
    // not printed over.
    line_ = std::max(line_, BodyEnd());
    PrintBand(footer);
  }
  // Every page holds its full length, so that the next starts at the top
  // of the next form.
  Compose(pages_.back());
  pageOpen_ = false;
}

// A group ends where the value of groupField differs from the row before, so the rows have to come
// sorted by it: a value that returns later opens a second group. A std::exception thrown on the
// way becomes a failure, and the pages made so far stay in pages_.
Outcome TTextReport::Run(TReportSource& source) {
  pages_.clear();
  if (pageLength < 1) return Outcome::Failure(QStringLiteral("Lunghezza della pagina non valida"));
  source_ = &source;
  pageOpen_ = false;
  newPageNow_ = false;
  overflows_.clear();
  for (TTextBand* band : Bands())
    for (TTextCell& cell : band->cells) cell.sum = cell.count = 0;
  try {
    if (onBeforeRun) onBeforeRun(*this);
    source.Restart();
    // The first row is fetched before the page starts, so that data cells in the page header have
    // a row to show. An empty source still gives a page with its header and summary.
    bool hasRow = source.Fetch();
    StartPage();
    const bool grouped = !groupField.isEmpty() && groupHeader.enabled;
    bool inGroup = false;
    QVariant groupValue;
    auto fits = [&](int lines) { return line_ + lines <= BodyEnd(); };
    while (hasRow) {
      if (grouped) {
        const QVariant value = source.Value(groupField);
        // inGroup is kept apart from the value because the first row's value may equal the empty
        // groupValue.
        if (!inGroup || value != groupValue) {
          if (inGroup) {
            if (!fits(groupFooter.lines)) StartPage();
            // The source already stands on the next group's first row, but the totals hold only
            // the old group, since the new row is added further down.
            PrintBand(groupFooter);
            if (newPagePerGroup) StartPage();
          }
          inGroup = true;
          groupValue = value;
          // Asks for room for one row as well, so that a group heading is not left alone at the
          // foot of a page.
          if (!fits(groupHeader.lines + detail.lines)) StartPage();
          PrintBand(groupHeader);
          bodyStart_ = line_;
        }
      }
      if (!fits(detail.lines)) {
        StartPage();
        if (grouped) PrintBand(groupHeader);
        bodyStart_ = line_;
      }
      // Adding comes after the page breaks above and before the row prints: a footer printed by
      // those breaks leaves this row out, while a running total in the detail line includes it.
      for (TTextBand* band : Bands())
        for (TTextCell& cell : band->cells) {
          if (cell.kind != TCellKind::Total) continue;
          ++cell.count;
          bool ok = false;
          const double v = source.Value(cell.field).toDouble(&ok);
          if (ok && cell.total != TTotalKind::Count) cell.sum += v;
        }
      // A directive met while the row is laid out starts the page at once:
      // the row goes to the new page.
      const int mark = line_;
      // The page is copied because a directive shows up only while the row is being laid out; the
      // copy takes that attempt back.
      const TTextPage before = pages_.back();
      newPageNow_ = false;
      PrintBand(detail);
      // A row right under the headings stays where it is, as moving it would leave a page of
      // headings only. With headings 16 lines high, mark 16 is the first row and mark 17 has a row
      // above it.
      const bool pageHasRows = mark > bodyStart_;
      if (newPageNow_ && pageHasRows) {
        pages_.back() = before;
        line_ = mark;
        newPageNow_ = false;
        StartPage();
        if (grouped) PrintBand(groupHeader);
        bodyStart_ = line_;
        // The second layout meets the same directive and sets the flag again; it is cleared
        // afterwards so that the row moves only once.
        PrintBand(detail);
        newPageNow_ = false;
      }
      hasRow = source.Fetch();
    }
    if (inGroup) {
      if (!fits(groupFooter.lines)) StartPage();
      PrintBand(groupFooter);
    }
    if (summary.Prints()) {
      if (!fits(summary.lines)) StartPage();
      PrintBand(summary);
    }
    EndPage(true);
  } catch (const std::exception& e) {
    source_ = nullptr;
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  source_ = nullptr;
  return Outcome::Success();
}

// The index counts from 0, unlike the page numbers of PortBytes; outside the range the text is
// empty.
QString TTextReport::PageText(int index) const {
  if (index < 0 || index >= int(pages_.size())) return {};
  return pages_[index].lines.join(QLatin1Char('\n'));
}

QByteArray TTextReport::PortBytes(int fromPage, int toPage, int copies) const {
  return TextPortBytes(pages_, fromPage, toPage, copies);
}

// Copies come out as whole sets (1, 2, 1, 2), and fewer than one counts as one. A toPage past the
// end is lowered to the last page; a fromPage beyond that gives no bytes.
QByteArray TextPortBytes(const std::vector<TTextPage>& pages, int fromPage, int toPage, int copies) {
  const int count = int(pages.size());
  int first = 1, last = count;
  if (fromPage >= 1 && toPage >= 1) {
    first = fromPage;
    last = std::min(toPage, count);
  }
  QString text;
  for (int copy = 0; copy < std::max(1, copies); ++copy)
    for (int p = first; p <= last; ++p) {
      for (const QString& line : pages[p - 1].raw) text += line + QStringLiteral("\r\n");
      text += QLatin1Char('\f');
    }
  return EncodeText(text, CodePage::Cp850);
}

// Uses the plain lines, without attribute codes. The form feed stands only between pages, none
// after the last.
QString TextPagesAsFile(const std::vector<TTextPage>& pages) {
  QStringList out;
  for (const TTextPage& page : pages) out << page.lines.join(QStringLiteral("\r\n"));
  return out.join(QStringLiteral("\r\n\f"));
}

}  // namespace crv
