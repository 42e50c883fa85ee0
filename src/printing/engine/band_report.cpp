/*
 * Lays out a report's bands and records them as items on the pages of a page store. Run drives it:
 * with a row already fetched it settles page breaks and group changes, adds the row to the totals,
 * prints the detail band and fetches the next row. PrintBand and PrintCells place cells at the
 * running height y_, which StartPage sets back to the top margin and each printed band moves down.
 * Texts of whole cells go through PlaceWhole, which tests them against those already on the page.
 * source_ and current_ are set only while a run lasts.
 */
#include "printing/engine/band_report.h"

#include <algorithm>

#include "data/format_float.h"
#include "printing/engine/free_room.h"

namespace crv {

namespace {

// Slack for rounding in y_, so that a band ending exactly at the body's bottom is not pushed to
// the next page.
constexpr double kEpsilon = 0.01;

// Page margins of the page printer: 713 units of detail band on A4 portrait.
constexpr double kSideMargin = (793.7 - 713.0) / 2;
constexpr double kTopMargin = kSideMargin;

// A text that grew with its cell (AutoSize, Stretch, a font taller than its
// box) is moved back inside the paper's edges so that it prints whole; it is
// cut only where it is wider than the paper. The text is drawn unclipped at
// its alignment, so its ink reaches past a box lower than its font.
void KeepWholeOnPaper(TPageItem& item, const QSizeF& paper, bool grows) {
  if (item.text.isEmpty() || paper.isEmpty()) return;
  if (grows) {
    // A text of dashes alone is not pulled left when it passes the right edge: it keeps its start
    // and is cut at the edge below.
    const bool dashes = item.text.count(QLatin1Char('-')) == item.text.size();
    if (item.rect.right() > paper.width() && !dashes) item.rect.moveRight(paper.width());
    // The left edge is settled after the right one, so it wins for a text wider than the paper. A
    // text 900 wide on paper 793.7 wide first moves to -106.3, then back to 0, and is then cut to
    // 793.7.
    if (item.rect.left() < 0) item.rect.moveLeft(0);
    if (item.rect.right() > paper.width()) {
      item.text = CutToWidth(item.font, item.text, paper.width() - item.rect.left());
      item.rect.setRight(paper.width());
    }
  }
  // How far the font is taller than its box. Text 16 high in a box 10 high spills 6: 3 above and 3
  // below when centred, all 6 above when aligned to the bottom, otherwise all 6 below.
  const double grow = std::max(0.0, TextHeight(item.font) - item.rect.height());
  double inkTop = item.rect.top(), inkBottom = item.rect.bottom();
  if (item.alignment & Qt::AlignVCenter) {
    inkTop -= grow / 2;
    inkBottom += grow / 2;
  } else if (item.alignment & Qt::AlignBottom) {
    inkTop -= grow;
  } else {
    inkBottom += grow;
  }
  double shift = 0;
  if (inkBottom > paper.height()) shift = paper.height() - inkBottom;
  // The top edge is tested last and wins: ink taller than the paper starts at 0 and runs over the
  // bottom.
  if (inkTop + shift < 0) shift = -inkTop;
  item.rect.translate(0, shift);
}

}  // namespace

TPaper PaperOfType(int paperType) {
  TPaper paper;
  const double a4w = UnitsFromMm(210), a4h = UnitsFromMm(297);
  switch (paperType) {
    case 1:
      paper.size = QSizeF(a4h, a4w);
      break;
    // Even types are 9 inches wide and odd ones 15; types 2 and 3 are 11 inches long, 4 and 5 are
    // 12. The early return leaves the side margins at 0, so bands use the full width of a
    // continuous form.
    case 2: case 3: case 4: case 5: {
      const double width = (paperType == 2 || paperType == 4) ? 9 : 15;
      const double length = paperType <= 3 ? 11 : 12;
      paper.size = QSizeF(width * kUnitsPerInch, length * kUnitsPerInch);
      paper.continuous = true;
      paper.top = paper.bottom = kTopMargin;
      return paper;
    }
    default:
      paper.size = QSizeF(a4w, a4h);
  }
  paper.left = paper.right = kSideMargin;
  paper.top = paper.bottom = kTopMargin;
  return paper;
}

QString TReportCell::TotalText() const {
  switch (total) {
    case TTotalKind::Count:
      return text + QString::number(count);
    case TTotalKind::Average:
      // With no rows counted the average prints as a formatted zero instead of dividing by zero.
      return FormatFloat(format, count > 0 ? sum / double(count) : 0.0);
    case TTotalKind::Sum:
      break;
  }
  return FormatFloat(format, sum);
}

// Gives the first cell of that name, or null. The pointer goes into the cells vector, so it must
// not be kept across an Add.
TReportCell* TReportBand::Find(const QString& cellName) {
  for (TReportCell& c : cells)
    if (c.name == cellName) return &c;
  return nullptr;
}

// Page 3 with offset 10 and suffix "2024" prints as "13/2024".
QString TBandReport::PrintedPageNumber() const {
  QString text = QString::number(page_ + pageOffset);
  if (!pageSuffix.isEmpty()) text += QLatin1Char('/') + pageSuffix;
  return text;
}

// Run clears and Accumulate feeds the totals of the bands listed here, so a band left out would
// keep its Total cells from ever adding up.
std::vector<TReportBand*> TBandReport::Bands() {
  return {&page, &header, &columnHeader, &groupHeader, &groupDetail, &spacer, &detail, &groupFooter, &summary, &footer};
}

// The footer's height is kept free on every page, also on a last page that will print without it,
// because rows are placed before it is known which page is last.
double TBandReport::BodyBottom() const {
  const double foot = footer.Prints() ? footer.height : 0;
  return paper.size.height() - paper.bottom - foot;
}

void TBandReport::PrintBand(TReportBand& band) {
  if (!band.enabled) return;
  bool print = true;
  // The hook runs before the height is read, so it may change it. A band that is skipped here
  // leaves y_ where it was.
  if (band.beforePrint) band.beforePrint(band, print);
  if (!print || band.height <= 0) return;
  if (band.color.isValid()) {
    TPageItem fill;
    fill.kind = TPageItem::Box;
    fill.rect = QRectF(paper.left, y_, paper.BandWidth(), band.height);
    fill.color = band.color;
    current_->items << fill;
  }
  PrintCells(band, paper.left, y_);
  y_ += band.height;
}

void TBandReport::PrintCells(TReportBand& band, double left, double top) {
  for (TReportCell& cell : band.cells) {
    if (!cell.visible) continue;
    const QRectF at = cell.rect.translated(left, top);
    if (cell.kind == TCellKind::Rule) {
      TPageItem rule;
      rule.kind = TPageItem::Box;
      rule.rect = at;
      rule.color = cell.color;
      current_->items << rule;
      continue;
    }
    TPageItem item;
    item.rect = at;
    if (cell.kind == TCellKind::Picture) {
      item.kind = TPageItem::Picture;
      item.picture = cell.picture;
      item.stretch = cell.stretch;
    } else {
      // A copy for this printing only: what onPrint changes here does not stay in the cell for the
      // next row.
      TCellPrint print{{}, cell.font, cell.color, cell.background, {}};
      switch (cell.kind) {
        case TCellKind::Label: print.text = cell.text; break;
        case TCellKind::Data: print.text = source_ ? source_->Text(cell.field, cell.format) : QString(); break;
        case TCellKind::Total: print.text = cell.TotalText(); break;
        case TCellKind::Computed: print.text = cell.compute ? cell.compute() : QString(); break;
        case TCellKind::Rule: case TCellKind::Picture: break;
      }
      // The hook comes before any measuring, so a text or font it changes is the one that is
      // fitted, wrapped or cut.
      if (cell.onPrint) cell.onPrint(cell, print);
      if (cell.whole) {
        PlaceWhole(cell, print, at, cell.room.translated(left, top));
        continue;
      }
      item.font = print.font;
      item.color = print.color;
      item.background = print.background;
      item.bottomLine = print.bottomLine;
      item.alignment = cell.alignment;
      if (cell.wordWrap) {
        item.wrap = true;
        item.text = print.text;
        // Three lines of 15 in a box 20 high give a rectangle 45 high. Only the item grows:
        // PrintBand still moves y_ by the band's own height.
        const double lines = std::max(1, WrappedLineCount(print.font, print.text, at.width()));
        item.rect.setHeight(std::max(at.height(), lines * TextHeight(print.font)));
      } else if (cell.autoSize) {
        const double width = TextWidth(print.font, print.text);
        // A right-aligned text keeps its right edge and grows to the left; with other alignments
        // the left edge stays.
        if (cell.alignment & Qt::AlignRight)
          item.rect.setLeft(item.rect.right() - width);
        else
          item.rect.setWidth(width);
        item.text = print.text;
      } else {
        item.text = CutToWidth(print.font, print.text, at.width());
      }
      KeepWholeOnPaper(item, paper.size, cell.autoSize);
      if (item.text.isEmpty() && !item.background.isValid() && !item.bottomLine.isValid() && !cell.frame) continue;
    }
    current_->items << item;
    AddFrame(cell, item.rect);
  }
  // Totals are cleared only after all cells have printed, so a computed cell or hook later in the
  // band can still read them. A band that was skipped does not get here and keeps its sums.
  for (TReportCell& cell : band.cells)
    if (cell.kind == TCellKind::Total && cell.resetAfterPrint) {
      cell.sum = 0;
      cell.count = 0;
    }
}

void TBandReport::PlaceWhole(const TReportCell& cell, const TCellPrint& print, const QRectF& box,
                             const QRectF& room) {
  TTextRoom how;
  how.box = box;
  how.room = room;
  how.alignment = cell.alignment;
  how.wrap = cell.wordWrap;
  how.width = [&print](const QString& line) { return TextWidth(print.font, line); };
  how.lineHeight = TextHeight(print.font);
  const TPlacedText placed = PlaceInRoom(print.text, how, cell.cutsVisibly && cell.cutsVisibly(),
                                         [this](const QRectF& rect) { return inked_.FirstMeeting(rect); });
  if (!placed.placed) {
    const bool listed = std::any_of(overflows_.begin(), overflows_.end(),
                                    [&cell](const TCellOverflow& o) { return o.cell == cell.name; });
    if (!listed)
      overflows_.push_back({cell.name, print.text, placed.over >= 0 ? inkedCells_.value(placed.over) : QString()});
    return;
  }
  QList<TPageItem> lines;
  for (const TTextLine& placedLine : placed.lines) {
    TPageItem line;
    line.text = placedLine.text;
    line.font = print.font;
    line.color = print.color;
    // The cell's vertical alignment has gone to PlaceInRoom, so a line only needs centring in its
    // own rectangle.
    line.alignment = (cell.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    line.rect = placedLine.rect;
    lines << line;
  }
  QRectF inked;
  // The name goes in before its rectangles, as they store its index. All lines of one cell share
  // that index, which is how a later overflow can name the cell it met.
  if (!lines.isEmpty()) inkedCells_ << cell.name;
  for (const TPageItem& line : lines) {
    inked = inked.united(line.rect);
    inked_.Add(line.rect, int(inkedCells_.size()) - 1);
  }
  if (print.background.isValid()) {
    TPageItem fill;
    fill.kind = TPageItem::Box;
    fill.rect = box.united(inked);
    fill.color = print.background;
    current_->items << fill;
  }
  if (!lines.isEmpty() && print.bottomLine.isValid()) lines.last().bottomLine = print.bottomLine;
  current_->items << lines;
  // An autoSize cell is framed tightly round its text, a wrapped one has its box stretched down to
  // the last line, and other cells keep their box.
  QRectF framed = box;
  if (cell.autoSize && !inked.isEmpty())
    framed = inked;
  else if (cell.wordWrap)
    framed.setHeight(std::max(box.height(), inked.bottom() - box.top()));
  AddFrame(cell, framed);
}

void TBandReport::AddFrame(const TReportCell& cell, const QRectF& r) {
  if (!cell.frame) return;
  // Frame lines lie inside the rectangle: with a right edge at 120 and a width of 1, the right
  // line covers 119 to 120.
  const double w = std::max(cell.frameWidth, 0.5);
  const struct {
    int side;
    QRectF line;
  } sides[] = {{kFrameTop, QRectF(r.left(), r.top(), r.width(), w)},
               {kFrameBottom, QRectF(r.left(), r.bottom() - w, r.width(), w)},
               {kFrameLeft, QRectF(r.left(), r.top(), w, r.height())},
               {kFrameRight, QRectF(r.right() - w, r.top(), w, r.height())}};
  for (const auto& s : sides) {
    if (!(cell.frame & s.side)) continue;
    TPageItem line;
    line.kind = TPageItem::Box;
    line.rect = s.line;
    line.color = cell.frameColor;
    current_->items << line;
  }
}

void TBandReport::StartPage() {
  if (pageOpen_) EndPage(false);
  ++page_;
  TReportPage page;
  page.size = paper.size;
  store_->Pages << page;
  // Taken anew for each page, because appending to the store may move the pages already in it.
  current_ = &store_->Pages.last();
  pageOpen_ = true;
  y_ = paper.top;
  rowsOnPage_ = 0;
  inked_.Clear();
  inkedCells_.clear();
  if (onStartPage) onStartPage(*this);
  if (this->page.enabled) PrintCells(this->page, 0, 0);
  PrintBand(header);
  PrintBand(columnHeader);
  // Run clears inGroup_ while it changes groups, so a page started just then does not print the
  // group head twice.
  if (inGroup_) PrintGroupHead();
  pageFresh_ = true;
}

void TBandReport::EndPage(bool last) {
  if (!pageOpen_) return;
  if (!last || footerOnLastPage) {
    // The footer stands at the body's bottom, or right below a band that ran past it.
    y_ = std::max(y_, BodyBottom());
    PrintBand(footer);
  }
  if (onEndPage) onEndPage(*this);
  pageOpen_ = false;
}

// With the body ending at 1000 and y_ at 980, a band 20 high stays and one 25 high starts a new
// page.
void TBandReport::EnsureRoom(double height) {
  if (!pageOpen_) {
    StartPage();
    return;
  }
  // A band taller than an empty page prints on it anyway.
  if (y_ + height > BodyBottom() + kEpsilon && !pageFresh_) StartPage();
}

void TBandReport::PrintGroupHead() {
  PrintBand(groupHeader);
  PrintBand(groupDetail);
  PrintBand(spacer);
}

void TBandReport::Accumulate() {
  for (TReportBand* band : Bands())
    for (TReportCell& cell : band->cells) {
      if (cell.kind != TCellKind::Total) continue;
      // Rows without a numeric value count too: 10, a text and 20 give a sum of 30 over 3 rows, an
      // average of 10.
      ++cell.count;
      if (cell.total != TTotalKind::Count && source_) {
        bool ok = false;
        const double v = source_->Value(cell.field).toDouble(&ok);
        if (ok) cell.sum += v;
      }
    }
}

Outcome TBandReport::Run(TReportSource& source, TPageStore& store) {
  source_ = &source;
  store_ = &store;
  store.Clear();
  store.Title = title;
  page_ = 0;
  pageOpen_ = false;
  inGroup_ = false;
  newPageRequested_ = false;
  overflows_.clear();
  for (TReportBand* band : Bands())
    for (TReportCell& cell : band->cells) {
      cell.sum = 0;
      cell.count = 0;
    }
  try {
    if (onBeforeRun) onBeforeRun(*this);
    source.Restart();
    bool hasRow = source.Fetch();
    StartPage();  // an empty report prints its header
    const bool grouped = !groupField.isEmpty();
    QVariant groupValue;
    // Measured once, after the first page has started; it must cover the same bands as
    // PrintGroupHead.
    const double groupHeadHeight = (groupHeader.Prints() ? groupHeader.height : 0) +
                                   (groupDetail.Prints() ? groupDetail.height : 0) +
                                   (spacer.Prints() ? spacer.height : 0);
    while (hasRow) {
      if (newPageRequested_) {
        newPageRequested_ = false;
        // A request is met only when another row follows, and is dropped on a page that has no
        // rows yet, so it leaves no empty page.
        if (!pageFresh_) StartPage();
      }
      if (grouped) {
        const QVariant value = source.Value(groupField);
        // Only neighbouring rows are compared, so the source must come sorted by the group field;
        // a value that returns later opens a new group.
        if (!inGroup_ || value != groupValue) {
          if (inGroup_) {
            // The new group's first row is already fetched here but not yet accumulated, so the
            // closing group's totals leave it out.
            EnsureRoom(groupFooter.Prints() ? groupFooter.height : 0);
            PrintBand(groupFooter);
            pageFresh_ = false;
          }
          // A page started here opens with the new group, not the closed one.
          inGroup_ = false;
          // Asks for the head and one detail row together, so that a group head is not left alone
          // at the foot of a page.
          EnsureRoom(groupHeadHeight + (detail.Prints() ? detail.height : 0));
          inGroup_ = true;
          groupValue = value;
          PrintGroupHead();
          pageFresh_ = false;
        }
      }
      if (rowsPerPage > 0 && pageOpen_) {
        if (rowsOnPage_ >= rowsPerPage) StartPage();
      } else {
        EnsureRoom(detail.Prints() ? detail.height : 0);
      }
      // Comes after the page break and before the detail: a footer closing the previous page
      // leaves this row out, while a running total in the detail includes it.
      Accumulate();
      PrintBand(detail);
      ++rowsOnPage_;
      pageFresh_ = false;
      hasRow = source.Fetch();
    }
    if (inGroup_) {
      EnsureRoom(groupFooter.Prints() ? groupFooter.height : 0);
      PrintBand(groupFooter);
      pageFresh_ = false;
    }
    if (summary.Prints()) {
      EnsureRoom(summary.height);
      PrintBand(summary);
    }
    EndPage(true);
    if (onAfterRun) onAfterRun(*this);
  } catch (const std::exception& e) {
    // Pages recorded before the exception stay in the store.
    source_ = nullptr;
    current_ = nullptr;
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  source_ = nullptr;
  current_ = nullptr;
  return Outcome::Success();
}

}  // namespace crv
