/*
 * Prints the overview to a PDF by drawing on a QPdfWriter with QPainter. Headings and alignment
 * come from the grid's model, the values from the data set's records, and the cell texts from
 * OverviewCellText, so coded columns read as they do on screen. Column edges are computed once,
 * and a running y position decides when a new page and heading are due.
 */
#include "shell/overview/overview_print.h"

#include <QDate>
#include <algorithm>
#include <numeric>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "common/clock.h"
#include "data/dataset.h"
#include "data/field.h"
#include "framework/db_grid.h"
#include "shell/overview/overview_display.h"

namespace crv {

bool PrintOverviewToPdf(TDBGrid& grid, const QString& title, const QString& path) {
  TDataSet* ds = grid.DataSet();
  TDataSetModel* model = grid.Model();
  if (!ds || !ds->Active()) return false;
  QPdfWriter pdf(path);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageOrientation(QPageLayout::Landscape);
  pdf.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  pdf.setTitle(title);
  QPainter p;
  if (!p.begin(&pdf)) return false;

  QFont font(QStringLiteral("Helvetica"));
  font.setPointSize(8);
  p.setFont(font);
  // Measured against the PDF device, because its resolution differs from the screen's and the page
  // rectangle is in the same device units.
  const QFontMetrics fm(font, &pdf);
  const int lineHeight = fm.height() * 12 / 10;
  const QRect page = p.viewport();

  // Column widths in proportion to the widest text of each column.
  const int columns = model->columnCount();
  std::vector<QString> titles(columns);
  std::vector<int> chars(columns, 1);
  for (int c = 0; c < columns; ++c) {
    titles[c] = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    TField* f = model->ColumnField(c);
    const int width = f ? (f->DisplayWidth > 0 ? f->DisplayWidth : f->Size()) : 0;
    // Widths are counted in characters: at least 4, at least the title's length, and a field
    // counts for no more than 40, so a width of 50 enters as 40.
    chars[c] = std::max<int>({int(titles[c].size()), std::min(width, 40), 4});
  }
  const int totalChars = std::accumulate(chars.begin(), chars.end(), 0);
  std::vector<int> x(columns + 1, page.left());
  // x holds one edge more than there are columns, so column c spans x[c] to x[c + 1]. With a left
  // edge of 0, a page width of 1000 and chars of 10 and 40, the edges are 0, 200 and 1000.
  for (int c = 0; c < columns; ++c) x[c + 1] = x[c] + page.width() * chars[c] / std::max(totalChars, 1);

  int y = page.top();
  int pageNo = 1;
  // Draws at the current y and leaves y below the rule, ready for the first row. It restores the
  // normal font, which the rows rely on.
  auto header = [&] {
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.drawText(QRect(page.left(), y, page.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
    p.drawText(QRect(page.left(), y, page.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
               Today().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("   pag. ") +
                   QString::number(pageNo));
    y += lineHeight * 3 / 2;
    for (int c = 0; c < columns; ++c)
      p.drawText(QRect(x[c] + 2, y, x[c + 1] - x[c] - 4, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, titles[c]);
    y += lineHeight;
    p.drawLine(page.left(), y, page.right(), y);
    p.setFont(font);
  };
  header();
  TRecordBuffer row;
  // Records are numbered from 1 and model rows from 0, hence r - 1 below. The loop ends at the
  // first record that cannot be read.
  for (int r = 1; ds->ReadRecord(r, row); ++r) {
    // Tested before drawing, so a row is never split; y must be reset before header(), which
    // starts from it.
    if (y + lineHeight > page.bottom()) {
      pdf.newPage();
      ++pageNo;
      y = page.top();
      header();
    }
    for (int c = 0; c < columns; ++c) {
      TField* f = model->ColumnField(c);
      if (!f) continue;
      const QVariant stored = f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
      const Qt::Alignment align =
          model->data(model->index(r - 1, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
      p.drawText(QRect(x[c] + 2, y, x[c + 1] - x[c] - 4, lineHeight),
                 (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                 fm.elidedText(OverviewCellText(*f, stored), Qt::ElideRight, x[c + 1] - x[c] - 4));
    }
    y += lineHeight;
  }
  return p.end();
}

}  // namespace crv
