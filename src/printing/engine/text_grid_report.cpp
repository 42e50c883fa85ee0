/*
 * Builds the bands of a text report from a list of grid columns, once, in the constructor; the
 * report then runs by itself and calls back into this object. Data cells hand their text to
 * ApplyDirective, which changes titles_ and asks for a new page, and the header's computed cells
 * read titles_ when a page starts. The starting titles are put back before a run, so that one
 * run's directives do not reach the next. The callbacks keep a pointer to this object, so it has
 * to stay where it was built for as long as the report is used.
 */
#include "printing/engine/text_grid_report.h"

namespace crv {

namespace {

TTextCell TextLabel(const QString& name, int row, int column, int width, const QString& text, bool right = false) {
  TTextCell c;
  c.name = name;
  c.row = row;
  c.column = column;
  c.width = width;
  c.text = text;
  c.alignRight = right;
  return c;
}

// The mark may stand anywhere in the field name, in capitals only.
bool IsGroup(const TGridReportColumn& c) { return c.field.contains(QLatin1String("GRP")); }

}  // namespace

int TextWidthLimit(int printType) {
  switch (printType) {
    case 1: return 180;
    case 2: return 255;
    default: return 135;
  }
}

TTextGridReport::TTextGridReport(const TTextGridSetup& setup) : setup_(setup) {
  // The header cells read titles_ at 0, 1 and 2, so the list needs at least three entries.
  startTitles_ = titles_ = TitleLines(setup.title);
  report.title = startTitles_.join(QLatin1Char(' ')).trimmed();
  report.pageLength = std::max(1, setup.pageLength);
  report.footerOnLastPage = false;

  // Width limit: the first column past it and all after it stay out.
  const int limit = TextWidthLimit(setup.printType);
  int sum = 0;
  columnCount_ = 0;
  for (const TGridReportColumn& c : setup.columns) {
    // A column costs its width plus one blank, the last one's blank included; group columns cost
    // nothing. At limit 135, widths 60, 60 and 20 sum to 61, 122 and 143, so two columns stay.
    if (!IsGroup(c)) sum += c.displayWidth + 1;
    if (sum > limit) break;
    ++columnCount_;
  }
  bool grouped = false;
  for (int i = 0; i < columnCount_; ++i)
    if (IsGroup(setup.columns[i])) {
      grouped = true;
      // Only the first group column breaks the groups; further ones just print in the group
      // header.
      if (report.groupField.isEmpty()) report.groupField = setup.columns[i].field;
    }
  report.newPagePerGroup = grouped;

  // These heights go with the row numbers given to the cells below: the header uses rows 2 to 9,
  // the group header rows 1 to 5. PrintBand moves down by the height alone, so a cell placed on a
  // row beyond it would run into the next band.
  report.header.lines = 10;
  report.groupHeader.lines = 6;
  report.detail.lines = 1;
  report.groupFooter.lines = 2;
  report.summary.lines = 2;
  report.footer.lines = 2;

  // Next free column of the detail line (p) and of the group header's own line (g); the two
  // advance separately.
  int p = 0, g = 0;
  bool groupMet = false;
  for (int i = 0; i < columnCount_; ++i) {
    const TGridReportColumn& c = setup.columns[i];
    const bool group = IsGroup(c);
    const bool right = c.alignment & Qt::AlignRight;
    TTextCell title = TextLabel(QStringLiteral("TIT_") + c.field, 0, 0, c.displayWidth, c.title, right);
    TTextCell data;
    data.kind = TCellKind::Data;
    data.name = c.field;
    data.field = c.field;
    data.format = c.format;
    data.width = c.displayWidth;
    data.alignRight = right;
    // A field name ending in "@" lets the text run past the column's width.
    data.autoSize = c.field.endsWith(QLatin1Char('@'));
    data.beforePrint = [this](const TTextCell&, QString& text, bool& print) {
      if (ApplyDirective(text)) {
        text.clear();
        print = false;
      }
    };
    if (group) {
      groupMet = true;
      title.row = 1;
      title.column = g;
      report.groupHeader.Add(title);
      data.row = 2;
      data.column = g;
      report.groupHeader.Add(data);
      g += c.displayWidth + 1;
    } else {
      title.column = p;
      data.column = p;
      if (!grouped) {
        title.row = 8;
        report.header.Add(title);
      } else {
        // With groups the column titles belong to the group header. Those of columns after the
        // first group column are also repeated in the page header: for A, GRP1, B only B gets the
        // copy.
        title.row = 4;
        report.groupHeader.Add(title);
        if (groupMet) {
          TTextCell copy = title;
          copy.row = 8;
          report.header.Add(copy);
        }
      }
      report.detail.Add(data);
      p += c.displayWidth + 1;
    }
    // Tags 100 to 104 ask for a total, which starts as a copy of the data cell and so keeps its
    // column, width, format and alignment.
    if (c.tag < 100 || c.tag > 104) continue;
    TTextCell total = data;
    total.kind = TCellKind::Total;
    total.name = QStringLiteral("TOT_") + c.field;
    // A total's text is never a directive, so the copied callback is dropped.
    total.beforePrint = nullptr;
    total.autoSize = false;
    total.row = 1;
    total.total = c.tag == 101 ? TTotalKind::Average : c.tag == 102 ? TTotalKind::Count : TTotalKind::Sum;
    if (c.tag == 102) total.text = QStringLiteral("Record ");
    // Tags 100 to 102 start again after each group footer; 104 keeps adding across groups. Without
    // groups the summary prints once and needs no reset.
    total.resetAfterPrint = grouped && c.tag <= 102;
    // Tag 103 is a running total printed in the detail line in place of the value. Run adds a row
    // before printing it, so values 10, 5 and 7 show as 10, 15 and 22.
    if (c.tag == 103) {
      total.row = 0;
      total.resetAfterPrint = false;
      report.detail.cells.back().visible = false;
      report.detail.Add(total);
      continue;
    }
    (grouped ? report.groupFooter : report.summary).Add(total);
    // The footer's copy is never reset, so the foot of a page shows the sum since the start of the
    // run, not that page's own.
    if ((c.tag == 100 && !grouped) || c.tag == 104) {
      TTextCell page = total;
      page.resetAfterPrint = false;
      report.footer.Add(page);
    }
  }

  // Separators and the page width.
  const int e = std::max(80, p - 1);
  report.pageWidth = std::min(std::max(limit, 80), e);
  const QString line(e, QLatin1Char('-'));
  report.header.Add(TextLabel(QStringLiteral("SEP1"), 2, 0, e, line));
  report.header.Add(TextLabel(QStringLiteral("SEP2"), 7, 0, e, line));
  report.header.Add(TextLabel(QStringLiteral("SEPTITDETAIL"), 9, 0, e, line));
  // Without group columns g is 0, and the maximum keeps the width and the dash count from going
  // negative.
  report.groupHeader.Add(TextLabel(QStringLiteral("SEPTITGROUP"), 3, 0, std::max(0, g - 1), QString(std::max(0, g - 1), QLatin1Char('-'))));
  report.groupHeader.Add(TextLabel(QStringLiteral("SEPTITDETAIL1"), 5, 0, e, line));
  report.groupFooter.Add(TextLabel(QStringLiteral("SEPTOTGROUP"), 0, 0, e, line));
  report.summary.Add(TextLabel(QStringLiteral("SEPTOTSUMMARY"), 0, 0, e, line));
  report.footer.Add(TextLabel(QStringLiteral("SEPFOOTER"), 0, 0, e, line));
  if (!grouped) {
    report.groupHeader.enabled = report.groupFooter.enabled = false;
    report.groupHeader.lines = report.groupFooter.lines = 0;
  }

  // Company block and titles; no print date on this path.
  const TCompanyBlock& co = setup.company;
  const bool blank = setup.companyChoiceActive;
  QString vatLabel = QStringLiteral("Partiva iva:"), vat;
  if (!blank) {
    // The VAT number wins whenever it is given. The tax code takes its place only when it is the
    // one filled in; with both blank the VAT label stands alone.
    if (!co.vatNumber.trimmed().isEmpty() || co.taxCode.trimmed().isEmpty()) {
      vatLabel = QStringLiteral("Partita iva:");
      vat = co.vatNumber.trimmed();
    } else {
      vatLabel = QStringLiteral("Cod.Fiscale:");
      vat = co.taxCode.trimmed();
    }
  }
  // Company on the left half, titles on the right. An odd width gives its spare column to the
  // right: 91 splits into 45 and 46.
  const int half = report.pageWidth / 2;
  TTextBand& h = report.header;
  h.Add(TextLabel(QStringLiteral("RAGSOC"), 3, 0, half, blank ? QString() : co.name.trimmed()));
  h.Add(TextLabel(QStringLiteral("INDANA"), 4, 0, half, blank ? QString() : co.address.trimmed()));
  h.Add(TextLabel(QStringLiteral("CITTAANA"), 5, 0, half,
                  blank ? QString() : co.CityLine()));
  h.Add(TextLabel(QStringLiteral("PIVAANA_LAB"), 6, 0, 12, vatLabel));
  h.Add(TextLabel(QStringLiteral("PIVAANA"), 6, 12, half - 12, vat));
  const int rightWidth = report.pageWidth - half;
  // Computed cells are evaluated each time the header prints, which is how a title changed by a
  // directive reaches the next page. A plain label would keep the text it had here.
  auto computed = [&](const char* name, int row, std::function<QString()> f) {
    TTextCell c = TextLabel(QLatin1String(name), row, half, rightWidth, {}, true);
    c.kind = TCellKind::Computed;
    c.compute = std::move(f);
    h.Add(c);
  };
  computed("TitoloStp", 3, [this] { return titles_[0]; });
  computed("SubTitolo1", 4, [this] { return titles_[1]; });
  computed("SubTitolo2", 5, [this] { return titles_[2]; });
  computed("NRPAGE", 6, [this] { return QStringLiteral("Pagina: ") + QString::number(report.PageNumber()); });

  report.onBeforeRun = [this](TTextReport&) { titles_ = startTitles_; };
}

// Called as a data cell is about to print. When the directive moves the row to a new page, Run
// lays that row out a second time and the same value arrives here again, so handling a directive
// twice must give the same titles as once.
bool TTextGridReport::ApplyDirective(const QString& value) {
  // "@NEWPAGE" only exactly so; the title directives on the trimmed value.
  if (value == QLatin1String("@NEWPAGE")) {
    report.NewPageNow();
    return true;
  }
  const QString v = value.trimmed();
  if (v.left(6) == QLatin1String("@TITLE")) {
    // Skips the six characters of the word and one separator: "@TITLE Stock list" sets "Stock
    // list".
    titles_[0] = v.mid(7).trimmed();
    report.NewPageNow();
    return true;
  }
  if (v.left(10) == QLatin1String("@SUBTITLE1") || v.left(10) == QLatin1String("@SUBTITLE2")) {
    // Character 9 is the digit that picks the title line, and the text starts after one separator:
    // "@SUBTITLE2 North" sets titles_[2] to "North".
    titles_[v.at(9) == QLatin1Char('1') ? 1 : 2] = v.mid(11).trimmed();
    report.NewPageNow();
    return true;
  }
  return false;
}

}  // namespace crv
