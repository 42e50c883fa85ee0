/*
 * Turns a data grid into a report layout, runs it over the grid's dataset into a page store and
 * hands the pages to the chosen output. The column model is taken while the grid's fonts are
 * swapped for the print, and the dataset returns to its record before any message or preview
 * appears. Layout and source stay alive through the preview, which runs them a second time to
 * print. The width factor of the last layout is kept for Scale, and the page counts are reset at
 * the start of each print.
 */
#include "printing/windows/auto_group.h"

#include <optional>

#include <QFontInfo>
#include <QHeaderView>
#include <QPrinter>

#include "books/company_values.h"
#include "common/output_files.h"
#include "framework/operator_boxes.h"
#include "data/dataset.h"
#include "data/disabled_controls.h"
#include "framework/appexec_view.h"
#include "framework/colour.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_outputs.h"
#include "printing/windows/print_requests.h"

namespace crv {

namespace {

TReportFont FromQFont(const QFont& f) {
  // A font sized in pixels reports a point size of -1, so it is taken as 8 points.
  TReportFont r = TReportFont::Named(f.family(), f.pointSizeF() > 0 ? f.pointSizeF() : 8, f.bold());
  r.italic = f.italic();
  return r;
}

bool IsCourier(const QString& family) {
  return family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
         family.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0;
}

// The grid's fonts go to Arial 8 for the print (the report copies them) and
// come back afterwards, unless the grid prints in Courier.
class GridFontSwap {
 public:
  explicit GridFontSwap(TDBGrid& grid) : grid_(grid) {
    const auto& cols = grid.Model()->Columns();
    // The first column's title font, or the header's when that column has none, decides whether to
    // swap and is what the destructor gives back.
    const QFont title = (!cols.empty() && cols.front().TitleFont) ? *cols.front().TitleFont
                                                                    : grid.horizontalHeader()->font();
    name_ = title.family();
    size_ = title.pointSize() > 0 ? title.pointSize() : 8;
    swapped_ = !IsCourier(name_);
    if (swapped_) SetGridFont(&grid, QStringLiteral("Arial"), 8);
  }
  ~GridFontSwap() {
    if (swapped_) SetGridFont(&grid_, name_, size_);
  }

 private:
  TDBGrid& grid_;
  QString name_;
  int size_ = 8;
  bool swapped_ = false;
};

}  // namespace

std::vector<TGridReportColumn> GridReportColumns(TDBGrid& grid) {
  std::vector<TGridReportColumn> out;
  TDataSetModel* model = grid.Model();
  QHeaderView* header = grid.horizontalHeader();
  for (int visual = 0; visual < model->columnCount(); ++visual) {
    // Walking the view positions and mapping each to its model column makes columns the operator
    // has dragged print in the order shown.
    const int c = header->logicalIndex(visual);
    if (c < 0) continue;
    const TGridColumn& col = model->Columns()[c];
    TField* f = model->ColumnField(c);
    TGridReportColumn r;
    r.field = f ? f->FieldName() : col.FieldName;
    r.title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // The field's display width comes first, then its size, then 10: a field of size 30 without a
    // display width counts as 30.
    r.displayWidth = f ? (f->DisplayWidth > 0 ? f->DisplayWidth : std::max(1, f->Size() > 0 ? f->Size() : 10)) : 10;
    r.width = grid.columnWidth(c);
    // Hidden columns stay in the result with a flag, so the list keeps an entry for them and the
    // report decides what to do.
    r.hidden = grid.isColumnHidden(c) || r.width <= 0;
    r.alignment = int(col.Alignment ? col.Alignment : (f ? f->Alignment() : Qt::AlignLeft)) | Qt::AlignVCenter;
    // Only the horizontal part of the alignment survives: left and top becomes left and vertically
    // centred.
    r.alignment &= ~int(Qt::AlignTop | Qt::AlignBottom);
    r.titleAlignment = int(col.TitleAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    r.titleFont = FromQFont(col.TitleFont.value_or(header->font()));
    r.dataFont = FromQFont(col.Font.value_or(grid.font()));
    r.color = col.Color.isValid() ? col.Color : QColor(Qt::white);
    r.tag = f ? f->Tag : 0;
    r.format = f ? f->DisplayFormat : QString();
    // An amount prints as the books print it, its thousands grouped.
    if (f && f->DataType() == ftCurrency) r.format = GroupedAmountFormat(r.format);
    out.push_back(r);
  }
  return out;
}

TCompanyBlock CurrentCompanyBlock() {
  TCompanyBlock b;
  b.name = CompanyRegistryName;
  b.address = CompanyAddress;
  b.postcode = CompanyPostcode;
  b.town = CompanyTown;
  b.province = CompanyProvince;
  b.vatNumber = CompanyVatNumber;
  b.taxCode = CompanyTaxCode;
  return b;
}

int TAutoGroup::Scale(double value) const {
  if (continuous_) return int(value);
  // The factor is an increase, not a multiplier: with 0.25 a width of 100 becomes 125, and 10
  // becomes 12 because the fraction is dropped. Continuous paper takes the value unscaled.
  return int(value + value * factor_);
}

bool TAutoGroup::PrintGrid(TDBGrid& grid, const QString& title) {
  // Cleared before the first check, so that a cancelled or refused print does not leave the counts
  // of an earlier one.
  PagesPrinted = 0;
  PagesOut = 0;
  const bool silentPdf = !PdfFileName.trimmed().isEmpty();
  if (!PrintOptionsChosen && !silentPdf && !AskPrintOptions()) return false;
  TPrintOptions& options = PrintOptions();
  TDataSet* ds = grid.DataSet();
  if (!ds || !ds->Active()) return false;

  // This comes before the preview and PDF choices, and only PagesOut is filled here; PagesPrinted
  // stays 0.
  if (options.DotMatrix && !silentPdf) return PrintGridOnDotMatrix(grid, title, &PagesOut);

  // The swap must stand before the columns are read, because they copy the grid's fonts. Its
  // destructor undoes it on every return below.
  GridFontSwap fonts(grid);
  TGridReportSetup setup;
  setup.title = title;
  setup.columns = GridReportColumns(grid);
  setup.company = CurrentCompanyBlock();
  setup.companyChoiceActive = CompanyChoiceActive;
  setup.paperType = options.PaperType;
  setup.colour = options.Colour;
  setup.easyReading = options.EasyReading;
  setup.printDate = options.PrintDate;
  setup.now = QDateTime::currentDateTime();
  setup.firstPageOffset = FirstPageOffset;
  // Measured after the swap, so it is the height of the font being printed, not of the one on
  // screen.
  setup.gridFontHeight = QFontInfo(grid.font()).pixelSize();
  setup.zebraColour = ColorFromBgr(0xFEFBEF);
  if (SourceGrid) {
    setup.sourceGrid = true;
    setup.rowHeight = RowHeight;
    setup.gridRowHeight = SourceGrid->verticalHeader()->defaultSectionSize();
  }
  TDBGrid& lookGrid = SourceGrid ? *SourceGrid : grid;
  if (lookGrid.OnCellLook) {
    // The grid's own handler styles the printed cell. It holds references to the grid and dataset,
    // and reads the dataset's current record, so it is right only while the run stands on the row
    // being printed.
    setup.cellLook = [&lookGrid, ds](const QString& fieldName, TCellPrint& print) {
      TField* field = ds->FindField(fieldName);
      if (!field) return;
      TRecordBuffer row;
      // The whole record is copied in field order, since the look of one cell may depend on the
      // values of others.
      for (int i = 0; i < ds->FieldCount(); ++i) row.push_back(ds->Fields(i)->Value());
      TDBGrid::TCellLook look{print.text, ToQFont(print.font), print.background, print.color, false};
      lookGrid.OnCellLook(*field, row, look);
      print.text = look.text;
      print.font = FromQFont(look.font);
      // A colour the handler makes invalid leaves the report's own in place.
      if (look.background.isValid()) print.background = look.background;
      if (look.color.isValid()) print.color = look.color;
    };
  }
  TGridReport layout(setup);
  // Stored before Customize is called, so that a callback using Scale gets the factor of this
  // layout and not of the previous one.
  factor_ = layout.Factor();
  continuous_ = layout.report.paper.continuous;
  if (Customize) Customize(layout.report);

  TDataSetSource source(*ds);
  TPageStore store;
  // Back on the record it was on before any box or preview shows.
  std::optional<DisabledControls> quiet(std::in_place, *ds, DisabledControls::RestorePosition);
  const Outcome run = layout.Run(source, store);
  // Ends the quiet state early, since waiting for the end of the method would keep the controls
  // disabled behind the boxes and the preview.
  auto back = [&] { quiet.reset(); };
  if (!run) {
    back();
    ShowErrorBox(run.Message());
    return false;
  }

  Outcome out = Outcome::Success();
  if (options.Preview && !silentPdf) {
    back();
    // The preview prints by running the report again from its first state.
    PagesOut = ShowPagePreview(store, [&](TPageStore& again) {
      DisabledControls quietAgain(*ds);
      // The first run has already read the rows through, so the source starts over before the
      // second.
      source.Restart();
      return layout.Run(source, again);
    });
    PagesPrinted = layout.report.PagesProduced();
    // A count above zero only tells that something was printed; the pages of the whole run replace
    // it. Closing the preview without printing leaves 0 and still returns true, so callers that
    // store a print must look at PagesOut.
    if (PagesOut > 0) PagesOut = PagesPrinted;
    return true;
  }
  if (options.Pdf || silentPdf) {
    const QString path = silentPdf ? PdfFileName.trimmed() : DefaultPdfPath(title);
    // The path has been copied above; emptying the name keeps the next print with this object from
    // silently writing to the same file.
    PdfFileName.clear();
    out = WritePdf(store, path, {options.FromPage, options.ToPage, options.Copies});
    if (out && !silentPdf) ShowWrittenFile(path);
    // After a failure only the path proposed here is dropped; a file name given by the caller is
    // left to the caller.
    if (!out && !silentPdf) DropUnwrittenOutputFile(path);
  } else {
    QPrinter printer(QPrinter::HighResolution);
    SetupPrinter(printer, options, store);
    out = PrintPages(store, printer, options.FromPage, options.ToPage);
  }
  back();
  if (!out) {
    ShowErrorBox(out.Message());
    return false;
  }
  PagesPrinted = layout.report.PagesProduced();
  PagesOut = PagesPrinted;
  return true;
}

}  // namespace crv
