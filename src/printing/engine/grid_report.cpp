/*
 * Turns a column setup into a banded report: a page header with company data and titles, column
 * titles, data rows, optional groups, totals and separators. The constructor does the layout once,
 * in a fixed order: the width factor first, because the column widths depend on it, then the
 * header, the columns, and last the separators, which need the widths summed over the columns and
 * move cells the header added. What changes during a run sits in callbacks on the bands and cells:
 * they hold `this`, so the object must outlive the run and stay at its address. A data value may
 * also be a directive starting with "@", which changes a title or asks for a new page instead of
 * printing.
 */
#include "printing/engine/grid_report.h"

#include <QLocale>

namespace crv {

// Blank parts are skipped before joining, so no stray blanks or empty brackets appear: "20100",
// "Milano", "MI" gives "20100 Milano (MI)", and without a postcode "Milano (MI)".
QString TCompanyBlock::CityLine() const {
  QStringList parts;
  for (const QString& piece : {postcode.trimmed(), town.trimmed()})
    if (!piece.isEmpty()) parts << piece;
  if (!province.trimmed().isEmpty()) parts << QLatin1Char('(') + province.trimmed() + QLatin1Char(')');
  return parts.join(QLatin1Char(' '));
}

namespace {

// At 10 characters to the inch this makes 96 units an inch, the scale of the positions on
// continuous paper.
constexpr double kUnitsPerFormChar = 9.6;  // 10 characters to the inch
constexpr double kEmptyAutoLabel = 2;      // an empty auto-sized label
const QColor kSeparatorGrey(0xC0, 0xC0, 0xC0);

TReportFont Courier(double size, bool bold = false) { return TReportFont::Named(QStringLiteral("Courier New"), size, bold); }

TReportCell Label(const QString& name, double left, double top, double width, double height,
                  const QString& text, const TReportFont& font, int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  TReportCell c;
  c.kind = TCellKind::Label;
  c.name = name;
  c.rect = QRectF(left, top, width, height);
  c.text = text;
  c.font = font;
  c.alignment = alignment;
  return c;
}

TReportCell Computed(const QString& name, double left, double top, double width, double height,
                     const TReportFont& font, int alignment, std::function<QString()> compute) {
  TReportCell c = Label(name, left, top, width, height, {}, font, alignment);
  c.kind = TCellKind::Computed;
  c.compute = std::move(compute);
  return c;
}

}  // namespace

// The locale is fixed, so day and month names come out in Italian whatever the system's language.
QString PrintDateText(const QDateTime& when) {
  return QLocale(QLocale::Italian, QLocale::Italy).toString(when, QStringLiteral("ddd dd MMM yyyy HH:mm"));
}

// Rebuilds the part before the first ";" with thousands grouping and keeps its number of decimals;
// the later sections are carried over untouched. "0.00" becomes "#,##0.00", "0" becomes "#,##0",
// and "0.0#" becomes "#,##0.00", since an optional digit counts as a fixed one. An empty number
// part gets two decimals, and one that already has a comma returns the format unchanged.
QString GroupedAmountFormat(const QString& format) {
  const qsizetype end = format.indexOf(QLatin1Char(';'));
  const QString number = format.left(end), sections = end < 0 ? QString() : format.mid(end);
  if (number.contains(QLatin1Char(','))) return format;
  const qsizetype point = number.indexOf(QLatin1Char('.'));
  qsizetype decimals = 2;
  if (point >= 0) {
    decimals = 0;
    while (point + 1 + decimals < number.size() &&
           (number[point + 1 + decimals] == QLatin1Char('0') || number[point + 1 + decimals] == QLatin1Char('#')))
      ++decimals;
  } else if (!number.isEmpty()) {
    decimals = 0;
  }
  return QStringLiteral("#,##0") + (decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString()) +
         sections;
}

// The result has exactly three entries, padded with empty ones and cut after the third, because
// the header cells and ApplyDirective index 0 to 2 without checking.
QStringList TitleLines(const QString& title) {
  const QStringList parts = title.split(QLatin1Char('\r'));
  QStringList lines;
  for (int i = 0; i < 3; ++i) lines << parts.value(i).trimmed();
  return lines;
}

TGridReport::TGridReport(const TGridReportSetup& setup) : setup_(setup) {
  report.paper = PaperOfType(setup.paperType);
  continuous_ = report.paper.continuous;
  startTitles_ = titles_ = TitleLines(setup.title);
  report.title = startTitles_.join(QLatin1Char(' ')).trimmed();
  report.pageOffset = setup.firstPageOffset;

  // Columns up to the first hidden one.
  columnCount_ = 0;
  while (columnCount_ < int(setup_.columns.size()) && !setup_.columns[columnCount_].hidden) ++columnCount_;

  // Width factor: shrink what does not fit the detail band (page printer).
  const double bandWidth = report.paper.BandWidth();
  // Starts with the left margin of 3 and adds a gap of 3 per column, the same spacing BuildColumns
  // uses. Group columns are left out because they stand in a band of their own.
  double total = 3;
  bool over = false;
  for (int i = 0; i < columnCount_; ++i) {
    const TGridReportColumn& c = setup_.columns[i];
    if (c.field.contains(QLatin1String("GRP"))) continue;
    total += c.width + 3;
    if (total > bandWidth) over = true;
  }
  // Zero or negative, a relative change: with a band of 750 and a total of 1000 it is -0.25, and
  // Scale turns a width of 100 into 75. Continuous paper is never shrunk.
  factor_ = (!continuous_ && over) ? (bandWidth - total) / total : 0;

  BuildHeader();
  BuildColumns();
  BuildSeparators();

  // Directives overwrite titles_ during a run, so a second run of the same report must start again
  // from the original titles and from an uncoloured first row.
  report.onBeforeRun = [this](TBandReport&) {
    titles_ = startTitles_;
    zebraRow_ = 0;
  };
  report.detail.beforePrint = [this](TReportBand& band, bool&) {
    ++zebraRow_;
    band.color = (setup_.easyReading && zebraRow_ % 2 == 0) ? setup_.zebraColour : QColor(Qt::white);
  };
}

// Truncates to a whole number, on continuous paper too, so small values can reach 0; font sizes
// are therefore held at 1 or more by the callers.
int TGridReport::Scale(double q) const {
  if (continuous_) return int(q);
  return int(q + q * factor_);
}

// Answers true when the value was a directive, and the caller then blanks the cell. "@NEWPAGE"
// must be the whole trimmed value; the others are matched by prefix, and one separator character
// is skipped before the text, so "@SUBTITLE2 Anno 1" puts "Anno 1" in titles_[2]. Unknown "@"
// values answer false and print as ordinary text.
bool TGridReport::ApplyDirective(const QString& value) {
  const QString v = value.trimmed();
  if (!v.startsWith(QLatin1Char('@'))) return false;
  if (v == QLatin1String("@NEWPAGE")) {
    report.RequestNewPage();
    return true;
  }
  if (v.left(6) == QLatin1String("@TITLE")) {
    titles_[0] = v.mid(7).trimmed();
    report.RequestNewPage();
    return true;
  }
  if (v.left(10) == QLatin1String("@SUBTITLE1") || v.left(10) == QLatin1String("@SUBTITLE2")) {
    titles_[v.at(9) == QLatin1Char('1') ? 1 : 2] = v.mid(11).trimmed();
    report.RequestNewPage();
    return true;
  }
  return false;
}

void TGridReport::BuildHeader() {
  TReportBand& h = report.header;
  h.height = 128;
  const double w = report.paper.BandWidth();
  const TReportFont plain = Courier(9), bold = Courier(9, true);
  const int right = Qt::AlignRight | Qt::AlignVCenter;
  const TCompanyBlock& co = setup_.company;
  const bool blank = setup_.companyChoiceActive;
  QString vatLabel = QStringLiteral("Partiva iva:"), vat;
  if (!blank) {
    // The tax code stands in when the VAT number is blank and a tax code exists; with both blank
    // the VAT label stays, with no number.
    if (!co.vatNumber.trimmed().isEmpty() || co.taxCode.trimmed().isEmpty()) {
      vatLabel = QStringLiteral("Partita iva:");
      vat = co.vatNumber.trimmed();
    } else {
      vatLabel = QStringLiteral("Cod.Fiscale:");
      vat = co.taxCode.trimmed();
    }
  }
  const double leftWidth = w / 2 - 8;
  h.Add(Label(QStringLiteral("RAGSOC"), 0, 48, leftWidth, 16, blank ? QString() : co.name.trimmed(), bold));
  h.Add(Label(QStringLiteral("INDANA"), 0, 64, leftWidth, 16, blank ? QString() : co.address.trimmed(), plain));
  h.Add(Label(QStringLiteral("CITTAANA"), 0, 80, leftWidth, 16,
              blank ? QString() : co.CityLine(), plain));
  h.Add(Label(QStringLiteral("PIVAANA_LAB"), 0, 96, 108, 16, vatLabel, plain));
  h.Add(Label(QStringLiteral("PIVAANA"), 108, 96, leftWidth - 108, 16, vat, bold));

  const double rightLeft = w / 2;
  const double rightWidth = w - rightLeft;
  // Computed rather than fixed text, so that a title changed by a directive shows in the headers
  // printed after it.
  h.Add(Computed(QStringLiteral("TitoloStp"), rightLeft, 48, rightWidth, 16, bold, right, [this] { return titles_[0]; }));
  h.Add(Computed(QStringLiteral("SubTitolo1"), rightLeft, 64, rightWidth, 16, plain, right, [this] { return titles_[1]; }));
  h.Add(Computed(QStringLiteral("SubTitolo2"), rightLeft, 80, rightWidth, 16, plain, right, [this] { return titles_[2]; }));
  h.Add(Computed(QStringLiteral("NRPAGE"), rightLeft, 96, rightWidth, 16, plain, right,
                 [this] { return QStringLiteral("Pagina: ") + report.PrintedPageNumber(); }));
  if (setup_.printDate) {
    // Taken once while the report is built, so the pages of a run carry the same time.
    const QString when = PrintDateText(setup_.now.isValid() ? setup_.now : QDateTime::currentDateTime());
    h.Add(Label(QStringLiteral("DATASTAMPA"), rightLeft, 0, rightWidth, 16, when,
                TReportFont::Named(QStringLiteral("Arial"), 8), right));
  }
}

void TGridReport::BuildColumns() {
  const int n = columnCount_;
  groupColumns_ = 0;
  for (int i = 0; i < n; ++i)
    if (setup_.columns[i].field.contains(QLatin1String("GRP"))) ++groupColumns_;
  const bool grouped = groupColumns_ > 0;

  // Detail and data heights.
  const int fontHeight = std::abs(setup_.gridFontHeight);
  // The font height may be negative, hence the absolute value above: -13 gives rows of 15 and
  // texts of 13 before scaling.
  detailHeight_ = continuous_ ? 16 : std::max(8, fontHeight + 2);
  detailHeight_ = Scale(detailHeight_);
  dataHeight_ = fontHeight;
  if (setup_.sourceGrid) {
    // An explicit row height is used as it stands, without scaling; otherwise the grid's own
    // height is scaled and gets one unit more, which the data text leaves free below it.
    detailHeight_ = setup_.rowHeight != 0 ? setup_.rowHeight : Scale(setup_.gridRowHeight) + 1;
    dataHeight_ = detailHeight_ - 1;
  }
  if (continuous_) dataHeight_ = std::max(dataHeight_, 14.0);

  TBandReport& r = report;
  const double titleTop = continuous_ ? 0 : 8;
  r.columnHeader.height = titleTop + 20;
  r.groupHeader.height = 20;
  r.groupDetail.height = detailHeight_;
  r.spacer.height = 8;
  r.detail.height = detailHeight_;
  const double totalTop = 17;
  r.groupFooter.height = totalTop + dataHeight_ + 2;
  r.summary.height = totalTop + dataHeight_ + 2;
  r.footer.height = totalTop + dataHeight_ + 2;

  // With nothing but group columns there is nothing to print per detail row, so those bands are
  // switched off.
  if (grouped && groupColumns_ == n) {
    r.detail.enabled = false;
    r.spacer.enabled = false;
    r.columnHeader.enabled = false;
  }
  double x = 3;
  gx_ = 3;
  dw_ = gdw_ = 0;
  bool anyTitle = false;
  for (int i = 0; i < n; ++i) {
    const TGridReportColumn& c = setup_.columns[i];
    const bool group = c.field.contains(QLatin1String("GRP"));
    // The first group column alone decides where groups break; further ones just print beside it.
    if (grouped && r.groupField.isEmpty() && group) r.groupField = c.field;

    // Title label.
    double width = continuous_ ? std::round(c.displayWidth * kUnitsPerFormChar) + kEmptyAutoLabel : c.width;
    width = Scale(width);
    TReportFont titleFont = continuous_ ? Courier(10) : c.titleFont;
    if (!continuous_) titleFont.pointSize = std::max(1, Scale(titleFont.pointSize));
    titleFont.italic = !group && grouped;
    TReportCell title = Label(QStringLiteral("TIT_") + c.field, 0, 0, width, 16, c.title, titleFont, c.titleAlignment);
    if (!setup_.colour) title.color = Qt::black;
    if (!c.title.trimmed().isEmpty()) anyTitle = true;
    double left;
    if (!group) {
      left = x;
      title.rect.moveTo(left, titleTop);
      r.columnHeader.Add(title);
      dw_ += c.displayWidth + 1;
      // On continuous paper the position is worked out afresh from the characters so far, so
      // rounding does not pile up: after a 10-character column dw_ is 11 and the next starts at
      // round(105.6) + 2 = 108.
      x = continuous_ ? std::round(dw_ * kUnitsPerFormChar) + 2 : x + width + 3;
    } else {
      left = gx_;
      title.rect.moveTo(left, 1);
      r.groupHeader.Add(title);
      gdw_ += c.displayWidth + 1;
      gx_ = continuous_ ? std::round(gdw_ * kUnitsPerFormChar) + 2 : gx_ + width + 3;
    }

    // Data text.
    TReportCell data;
    data.kind = TCellKind::Data;
    data.name = c.field;
    data.field = c.field;
    data.format = c.format;
    data.rect = QRectF(left, 0, width, dataHeight_);
    data.alignment = c.alignment;
    data.font = continuous_ ? Courier(10) : c.dataFont;
    if (!continuous_) data.font.pointSize = std::max(1, Scale(data.font.pointSize));
    if (setup_.colour) {
      data.background = setup_.sourceGrid ? QColor(Qt::white) : c.color;
    } else {
      data.color = Qt::black;
      data.background = Qt::white;
    }
    // An invalid colour, so that the cell brings no fill of its own over the band's alternating
    // one.
    if (setup_.easyReading) data.background = QColor();
    if (i == 0) baseFont_ = data.font;
    if (i == groupColumns_ && c.tag != 0) data.color = Qt::white;
    data.autoSize = c.field.endsWith(QLatin1Char('@'));
    const QColor columnColour = c.color;
    // Directives are tested before the look callback, so it never sees them. Without a source grid
    // just the text it sets is kept; with one, its whole look is taken over.
    data.onPrint = [this, columnColour](const TReportCell& cell, TCellPrint& print) {
      if (ApplyDirective(print.text)) {
        print.text.clear();
        return;
      }
      if (!setup_.cellLook) return;
      if (!setup_.sourceGrid) {
        TCellPrint look = print;
        setup_.cellLook(cell.field, look);
        print.text = look.text;
        return;
      }
      TCellPrint look = print;
      look.font = baseFont_;
      look.font.bold = cell.font.bold;
      look.font.italic = cell.font.italic;
      look.background = columnColour;
      // The starting size is already scaled, so it is scaled again only if the callback replaced
      // it. At a factor of -0.25, a callback's 12 becomes 9, while an untouched size is not shrunk
      // twice.
      const double size = look.font.pointSize;
      setup_.cellLook(cell.field, look);
      if (look.font.pointSize != size) look.font.pointSize = std::max(1, Scale(look.font.pointSize));
      look.bottomLine = kSeparatorGrey;
      print = look;
    };
    (group ? r.groupDetail : r.detail).Add(data);

    // Totals by tag.
    if (c.tag < 100 || c.tag > 104) continue;
    // Copied from the data cell for its place, format and font; what belongs to rows is then
    // undone: no directive or look callback, no auto-size, and black text even where the data is
    // white.
    TReportCell total = data;
    total.kind = TCellKind::Total;
    total.name = QStringLiteral("TOT_") + c.field;
    total.onPrint = nullptr;
    total.autoSize = false;
    total.color = setup_.colour ? QColor(Qt::black) : QColor(Qt::black);
    total.rect.moveTop(totalTop);
    // Tag 101 averages, 102 counts, and 100, 103 and 104 sum. In a grouped report 100 to 102 start
    // again after each group footer, while 104 carries on across groups.
    total.total = c.tag == 101 ? TTotalKind::Average : c.tag == 102 ? TTotalKind::Count : TTotalKind::Sum;
    if (c.tag == 102) total.text = QStringLiteral("Record ");
    total.resetAfterPrint = grouped && c.tag <= 102;
    if (c.tag == 103) {
      // A running total on every row, in place of the value.
      TReportCell running = total;
      running.rect.moveTop(0);
      running.resetAfterPrint = false;
      data.visible = false;
      TReportBand& band = group ? r.groupDetail : r.detail;
      // `data` was already added to the band, so the stored cell must be hidden too. It is found
      // as the band's last one, so nothing may be added to that band in between.
      band.cells.back().visible = false;
      band.Add(running);
      continue;
    }
    (grouped ? r.groupFooter : r.summary).Add(total);
    // The page footer repeats the sum without resetting it, so it shows the total so far rather
    // than that of the page.
    if ((c.tag == 100 && !grouped) || c.tag == 104) {
      TReportCell page = total;
      page.resetAfterPrint = false;
      r.footer.Add(page);
    }
  }
  if (!grouped) {
    for (TReportBand* b : {&r.groupHeader, &r.groupDetail, &r.spacer, &r.groupFooter}) {
      b->enabled = false;
      b->height = 0;
    }
    r.columnHeader.enabled = true;
  }
  // Must follow the block above, which turns the column header on again for ungrouped reports.
  if (!anyTitle) {
    r.columnHeader.enabled = false;
    r.columnHeader.height = 0;
  }
}

void TGridReport::BuildSeparators() {
  TBandReport& r = report;
  // dw_ counts a gap after the last column too, hence the minus one: columns of 50 and 40
  // characters give 92, so 91 dashes. Narrow reports still get 80.
  const int length = std::max(80, dw_ - 1);
  const double w = r.paper.BandWidth();
  // Has to agree with the value in BuildColumns, so that the separator falls right under the
  // 16-unit title labels.
  const double titleTop = continuous_ ? 0 : 8;
  struct Place {
    TReportBand* band;
    QString name;
    double top;
    double width;
    double thickness;
    int chars;
  };
  const std::vector<Place> places = {
      {&r.header, QStringLiteral("SEP1"), 32, w, 1, length},
      {&r.header, QStringLiteral("SEP2"), 112, w, 1, length},
      {&r.columnHeader, QStringLiteral("SEPTITDETAIL"), titleTop + 16, w, 1, length},
      {&r.groupHeader, QStringLiteral("SEPTITGROUP"), 17, gx_, 1, std::max(0, gdw_ - 1)},
      {&r.summary, QStringLiteral("SEPTOTSUMMARY"), 2, w, 2, length},
      {&r.groupFooter, QStringLiteral("SEPTOTGROUP"), 2, w, 1, length},
      {&r.footer, QStringLiteral("SEPFOOTER"), 2, w, 1, length},
  };
  for (const Place& p : places) {
    if (continuous_) {
      const QString line(p.chars, QLatin1Char('-'));
      // Six units higher than the rule would be: the 14-unit label centres its dashes about where
      // the thin line would run.
      p.band->Add(Label(p.name, 0, p.top - 6, std::round(p.chars * kUnitsPerFormChar) + 8, 14, line, Courier(10)));
    } else {
      TReportCell rule;
      rule.kind = TCellKind::Rule;
      rule.name = p.name;
      rule.rect = QRectF(0, p.top, p.width, p.thickness);
      rule.color = Qt::black;
      p.band->Add(rule);
    }
  }
  if (continuous_) {
    // Titles and page number end where the second separator ends.
    const double end = std::round(length * kUnitsPerFormChar);
    // These names must match the ones BuildHeader gives its cells; a name that is not found is
    // passed over and that cell keeps its place at the band's right edge.
    for (const char* name : {"TitoloStp", "SubTitolo1", "SubTitolo2", "NRPAGE"}) {
      TReportCell* c = r.header.Find(QLatin1String(name));
      if (c) c->rect = QRectF(end - c->rect.width(), c->rect.top(), c->rect.width(), c->rect.height());
    }
  }
}

}  // namespace crv
