#include "printing/engine/report_fonts.h"

#include <cmath>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

namespace crv {

namespace {

// A 96-dpi paint device for measuring, so that a width is the same number of
// units on the screen, the preview and the printer.
const QImage& UnitDevice() {
  static const QImage image = [] {
    QImage i(1, 1, QImage::Format_Mono);
    i.setDotsPerMeterX(3780);  // 96 dpi
    i.setDotsPerMeterY(3780);
    return i;
  }();
  return image;
}

// Fonts are looked up by fontconfig; the application fonts cover a machine
// whose fontconfig does not know the Liberation folder.
void LoadLiberationOnce() {
  static bool done = [] {
    if (!QFontDatabase::hasFamily(QStringLiteral("Liberation Mono"))) {
      for (const char* name : {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf",
                               "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                               "LiberationSans-Italic.ttf", "LiberationSans-BoldItalic.ttf"})
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/liberation/") +
                                          QLatin1String(name));
    }
    return true;
  }();
  (void)done;
}

struct MetricsCache {
  TReportFont font;
  std::optional<QFontMetricsF> metrics;
};

const QFontMetricsF& Metrics(const TReportFont& font) {
  thread_local MetricsCache cache;
  if (!cache.metrics || !(cache.font == font)) {
    cache.font = font;
    cache.metrics.emplace(ToQFont(font), &UnitDevice());
  }
  return *cache.metrics;
}

}  // namespace

TReportFont TReportFont::Named(const QString& name, double pointSize, bool bold) {
  TReportFont f;
  f.family = ReportFontFamily(name);
  f.pointSize = pointSize;
  f.bold = bold;
  return f;
}

QFont ToQFont(const TReportFont& font) {
  LoadLiberationOnce();
  QFont f(font.family);
  f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 8);
  f.setBold(font.bold);
  f.setItalic(font.italic);
  f.setUnderline(font.underline);
  // Design metrics: no hinting, so that widths scale exactly with the device.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferOutline);
  return f;
}

double TextWidth(const TReportFont& font, const QString& text) {
  return Metrics(font).horizontalAdvance(text);
}

bool FixedPitch(const TReportFont& font) { return QFontInfo(ToQFont(font)).fixedPitch(); }

double TextHeight(const TReportFont& font) { return Metrics(font).height(); }

QString CutToWidth(const TReportFont& font, const QString& text, double width) {
  const QFontMetricsF& m = Metrics(font);
  if (m.horizontalAdvance(text) <= width + 0.01) return text;
  // Binary search on the length: widths only grow with more characters.
  qsizetype lo = 0, hi = text.size();
  while (lo < hi) {
    const qsizetype mid = (lo + hi + 1) / 2;
    if (m.horizontalAdvance(text.left(mid)) <= width + 0.01)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.left(lo);
}

int WrappedLineCount(const TReportFont& font, const QString& text, double width) {
  const QFontMetricsF& m = Metrics(font);
  const QRectF bounds = m.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e6), Qt::TextWordWrap, text);
  if (text.isEmpty()) return 0;
  const double spacing = std::max(m.lineSpacing(), 1.0);
  return 1 + std::max(0, int(std::lround((bounds.height() - m.height()) / spacing)));
}

}  // namespace crv
