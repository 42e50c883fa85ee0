#include "printing/engine/page_painter.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QFile>
#include <QRandomGenerator>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace crv {

namespace {

// One device pixel per report unit: fonts keep their real sizes in the file,
// so that readers find words and lines in the text (tiny fonts under a large
// scale come back one glyph at a time).
constexpr int kPdfResolution = int(kUnitsPerInch);

// A font p points high in report units, under a painter that maps units to
// device pixels: the device converts points with its own dpi before the
// painter's scale applies, so the size is given as p * 96 / dpi.
QFont DeviceFont(const TReportFont& font, const QPainter& painter) {
  QFont f = ToQFont(font);
  const double dpi = painter.device() ? painter.device()->logicalDpiY() : kUnitsPerInch;
  f.setPointSizeF(std::max(0.1, font.pointSize) * kUnitsPerInch / dpi);
  return f;
}

// A picture scaled to its rectangle, or at its own size (one image pixel a
// unit) cut to the rectangle.
void PaintPicture(QPainter& painter, const TPageItem& item) {
  QImage image;
  if (!image.loadFromData(item.picture)) return;
  if (item.stretch) {
    painter.drawImage(item.rect, image);
    return;
  }
  painter.save();
  painter.setClipRect(item.rect, Qt::IntersectClip);
  painter.drawImage(item.rect.topLeft(), image);
  painter.restore();
}

// The file a PDF is written to: a new file beside the target, renamed over
// it once whole, so that an existing file is only ever replaced by a
// complete one. A durable commit waits for the disk to hold the data and the
// new name; the wait takes a fifth of the time of a short book, which a trial
// print spares.
// The folder's entries on the disk, the name of a file just renamed into it
// among them.
bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

class ReplacingFile {
 public:
  explicit ReplacingFile(const QString& path) : path_(path) {}
  ~ReplacingFile() {
    if (file_.isOpen()) file_.close();
    if (!committed_ && !file_.fileName().isEmpty()) QFile::remove(file_.fileName());
  }
  QFile& Device() { return file_; }

  bool Open() {
    for (int attempt = 0; attempt < 16; ++attempt) {
      file_.setFileName(path_ + QStringLiteral(".~") + QString::number(QRandomGenerator::global()->generate(), 36));
      if (file_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // A file replaced keeps who may read it.
        if (QFile::exists(path_)) file_.setPermissions(QFile::permissions(path_));
        return true;
      }
      if (!file_.exists()) break;  // not a name taken: the folder refuses
    }
    file_.setFileName(QString());
    return false;
  }

  bool Commit(bool durable) {
    if (durable && (!file_.flush() || ::fsync(file_.handle()) != 0)) return false;
    file_.close();
    if (file_.error() != QFileDevice::NoError) return false;
    std::error_code error;
    const std::filesystem::path target(path_.toStdU16String());
    std::filesystem::rename(std::filesystem::path(file_.fileName().toStdU16String()), target, error);
    committed_ = !error;
    return committed_ && (!durable || SyncFolder(target.parent_path()));
  }

 private:
  QString path_;
  QFile file_;
  bool committed_ = false;
};

}  // namespace

TPagePainting::TPagePainting(QPainter& painter, double scale) : painter_(painter) {
  painter_.save();
  painter_.scale(scale, scale);
  painter_.setPen(Qt::NoPen);
}

TPagePainting::~TPagePainting() { painter_.restore(); }

void TPagePainting::Fill(const QRectF& rect, const QColor& color) { painter_.fillRect(rect, color); }

void TPagePainting::Text(const QRectF& rect, const QString& text, const TReportFont& font, const QColor& color,
                         int alignment, bool wrap) {
  if (!fontSet_ || !(lastFont_ == font)) {
    painter_.setFont(DeviceFont(font, painter_));
    lastFont_ = font;
    fontSet_ = true;
  }
  if (painter_.pen().style() == Qt::NoPen || painter_.pen().color() != color) painter_.setPen(color);
  painter_.drawText(rect, alignment | Qt::TextDontClip | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine), text);
}

namespace {

// Fills first, then all the text: a reader of the PDF then finds the words
// of a line together (text broken up by fills comes back one glyph at a
// time), and no fill covers a text drawn before it.
void PaintItems(TPagePainting& painting, const TReportPage& page) {
  for (const TPageItem& item : page.items) {
    if (item.kind == TPageItem::Box) {
      painting.Fill(item.rect, item.color);
      continue;
    }
    if (item.kind == TPageItem::Picture) {
      PaintPicture(painting.Painter(), item);
      continue;
    }
    if (item.background.isValid()) painting.Fill(item.rect, item.background);
    if (item.bottomLine.isValid())
      painting.Fill(QRectF(item.rect.left(), item.rect.bottom() - 0.5, item.rect.width(), 0.5), item.bottomLine);
  }
  for (const TPageItem& item : page.items) {
    if (item.kind != TPageItem::Text || item.text.isEmpty()) continue;
    painting.Text(item.rect, item.text, item.font, item.color, item.alignment, item.wrap);
  }
}

}  // namespace

void PaintPage(QPainter& painter, const TReportPage& page, double scale) {
  TPagePainting painting(painter, scale);
  PaintItems(painting, page);
}

// One PDF file being painted: the writer on a replacing file, the pages
// each laid on its own paper size.
class TPdfPageStream::Painting {
 public:
  explicit Painting(const QString& path) : file_(path) {}
  ~Painting() {
    if (painter_.isActive()) painter_.end();
  }

  bool Open(const QString& title) {
    if (!file_.Open()) return false;
    pdf_ = std::make_unique<QPdfWriter>(&file_.Device());
    pdf_->setResolution(kPdfResolution);
    pdf_->setTitle(title);
    pdf_->setCreator(QStringLiteral("crvwin"));
    return true;
  }

  bool Paint(const QSizeF& size, const std::function<void(TPagePainting& page)>& paint) {
    pdf_->setPageLayout(LayoutFor(size));
    if (!painter_.isActive()) {
      if (!painter_.begin(pdf_.get())) return false;
    } else if (!pdf_->newPage()) {
      return false;
    }
    TPagePainting painting(painter_, double(kPdfResolution) / kUnitsPerInch);
    paint(painting);
    return true;
  }
  bool Paint(const TReportPage& page) {
    return Paint(page.size, [&page](TPagePainting& painting) { PaintItems(painting, page); });
  }

  // A PDF holds at least one page: a file without any gets a blank one.
  bool Close(bool durable) {
    if (!painter_.isActive() && !painter_.begin(pdf_.get())) return false;
    if (!painter_.end()) return false;
    pdf_.reset();
    return file_.Commit(durable);
  }

 private:
  static QPageLayout LayoutFor(const QSizeF& units) {
    const QSizeF mm(units.width() * 25.4 / kUnitsPerInch, units.height() * 25.4 / kUnitsPerInch);
    const bool landscape = mm.width() > mm.height();
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
  }

  ReplacingFile file_;
  std::unique_ptr<QPdfWriter> pdf_;
  QPainter painter_;
};

namespace {
QString CannotWrite(const QString& path) { return QStringLiteral("Impossibile scrivere il file ") + path; }
}  // namespace

Outcome WritePdf(const TPageStore& store, const QString& path, const TPdfOutput& output) {
  const QList<int> pages = PagesInRange(store.Count(), output.fromPage, output.toPage);
  TPdfPageStream::Painting pdf(path);
  if (!pdf.Open(store.Title)) return Outcome::Failure(CannotWrite(path));
  const int copies = std::max(1, output.copies);
  for (int copy = 0; copy < copies; ++copy)
    for (int index : pages)
      if (!pdf.Paint(store.Pages.at(index))) return Outcome::Failure(CannotWrite(path));
  if (!pdf.Close(output.durable)) return Outcome::Failure(CannotWrite(path));
  return Outcome::Success();
}

TPdfPageStream::TPdfPageStream(const QString& path, const TPdfOutput& output) : path_(path), output_(output) {}

TPdfPageStream::~TPdfPageStream() = default;

void TPdfPageStream::SetTitle(const QString& title) { title_ = title; }

bool TPdfPageStream::Selected(int pageNumber) const {
  return (output_.fromPage <= 0 || pageNumber >= output_.fromPage) &&
         (output_.toPage <= 0 || pageNumber <= output_.toPage);
}

bool TPdfPageStream::Add(const TReportPage& page) {
  return Add(page.size, [&page](TPagePainting& painting) { PaintItems(painting, page); });
}

namespace {
std::function<void(int page)>& PageStreamObserver() {
  static std::function<void(int page)> observer;
  return observer;
}
}  // namespace

void InstallPageStreamObserver(std::function<void(int page)> observer) { PageStreamObserver() = std::move(observer); }

bool TPdfPageStream::Add(const QSizeF& size, const std::function<void(TPagePainting& page)>& paint) {
  if (failed_) return false;
  if (!Selected(++added_)) return true;
  if (!painting_) {
    painting_ = std::make_unique<Painting>(path_);
    if (!painting_->Open(title_)) failed_ = true;
  }
  if (!failed_ && !painting_->Paint(size, paint)) failed_ = true;
  if (!failed_ && PageStreamObserver()) PageStreamObserver()(added_);
  return !failed_;
}

Outcome TPdfPageStream::Failure() const { return Outcome::Failure(CannotWrite(path_)); }

Outcome TPdfPageStream::Finish() {
  if (failed_) return Failure();
  if (!painting_) {
    painting_ = std::make_unique<Painting>(path_);
    if (!painting_->Open(title_)) failed_ = true;
  }
  if (failed_ || !painting_->Close(output_.durable)) {
    failed_ = true;
    painting_.reset();
    return Failure();
  }
  painting_.reset();
  return Outcome::Success();
}

}  // namespace crv
