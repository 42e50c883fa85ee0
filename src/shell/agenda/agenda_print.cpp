/*
 * Draws the week onto a PDF page in two stacked bands: the bold title in the top 120 units, then
 * the planner, which paints itself into the rest over the hours it reports as used. A single
 * painter carries both, so fonts are set before the part they serve.
 */
#include "shell/agenda/agenda_print.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "shell/agenda/planner_view.h"

namespace crv {

namespace {
constexpr int kResolution = 96;      // page units as screen pixels
constexpr int kHeaderHeight = 120;   // the centred header band
}  // namespace

bool PrintPlannerToPdf(const TPlannerView& planner, const QString& title, const QString& path) {
  QPdfWriter writer(path);
  writer.setTitle(QStringLiteral("AGENDASET"));
  writer.setCreator(QStringLiteral("CRVWIN"));
  writer.setResolution(kResolution);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  QPainter p;
  if (!p.begin(&writer)) return false;
  const QRect page = writer.pageLayout().paintRectPixels(kResolution);
  // The origin is 0,0 because the writer already starts painting inside the margins. At 96 units
  // per inch, 277 x 190 mm gives about 1047 x 718, leaving roughly 598 for the planner.
  const QRectF area(0, 0, page.width(), page.height());
  QFont headerFont = p.font();
  headerFont.setPixelSize(22);
  headerFont.setBold(true);
  p.setFont(headerFont);
  p.setPen(Qt::black);
  const QRectF header(area.left(), area.top(), area.width(), kHeaderHeight);
  p.drawText(header, Qt::AlignCenter, title);
  QFont body = p.font();
  body.setPixelSize(11);
  body.setBold(false);
  p.setFont(body);
  int firstHour = 8, lastHour = 19;
  planner.UsedHours(&firstHour, &lastHour);
  planner.PaintTo(p, QRectF(area.left(), header.bottom(), area.width(), area.height() - kHeaderHeight),
                  firstHour, lastHour);
  return p.end();
}

}  // namespace crv
