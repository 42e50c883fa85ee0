#pragma once
// Replays recorded pages on a painter (preview, printer) or into a PDF file.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "common/outcome.h"
#include "printing/engine/page_store.h"

class QPainter;

namespace crv {

// Paints one page with its top left corner at the painter's origin, one
// report unit as `scale` device pixels.
void PaintPage(QPainter& painter, const TReportPage& page, double scale);

// The painter calls of one page as PaintPage makes them, for a page painted
// straight from what it shows: made with the page, ended with it; every
// fill first, then the texts, so that a reader of the PDF finds the words of
// a line together. A page painted through it is the page PaintPage paints
// of the same items, in the same file bytes.
class TPagePainting {
 public:
  TPagePainting(QPainter& painter, double scale);
  ~TPagePainting();
  TPagePainting(const TPagePainting&) = delete;
  TPagePainting& operator=(const TPagePainting&) = delete;

  QPainter& Painter() { return painter_; }
  void Fill(const QRectF& rect, const QColor& color);
  // A text item's text (not empty), the font and pen set only when they change.
  void Text(const QRectF& rect, const QString& text, const TReportFont& font, const QColor& color, int alignment,
            bool wrap = false);

 private:
  QPainter& painter_;
  TReportFont lastFont_;
  bool fontSet_ = false;
};

struct TPdfOutput {
  int fromPage = 0;   // 1-based, 0: the first
  int toPage = 0;     // 0: the last
  int copies = 1;
  // On the disk before the call returns: a definitive print marks its pages
  // printed right after, and the marks must not outlive the file. A trial
  // print, made again from the books at will, need not wait for the disk.
  bool durable = true;
};

// Writes the selected pages (each `copies` times) to a PDF file, fonts
// embedded and streams compressed. An existing file is replaced only when
// the new one is complete. The failure names the file.
Outcome WritePdf(const TPageStore& store, const QString& path, const TPdfOutput& output = {});

// A PDF painted a page at a time as a run lays its pages out, so that the
// run never holds them all: the same file WritePdf makes of the same pages
// (the output's range; one copy). The file is begun at the first page and
// put in place by Finish, whole or not at all: an unfinished stream leaves
// an existing file as it was.
// Hears each page a stream painted, by its number from 1, once painted;
// empty: nobody hears. The workstation tests slow a long print down here.
void InstallPageStreamObserver(std::function<void(int page)> observer);

class TPdfPageStream {
 public:
  explicit TPdfPageStream(const QString& path, const TPdfOutput& output = {});
  ~TPdfPageStream();
  TPdfPageStream(const TPdfPageStream&) = delete;
  TPdfPageStream& operator=(const TPdfPageStream&) = delete;

  // The document's title; before the first page.
  void SetTitle(const QString& title);
  // The run's next page, painted when the output's range selects it. False
  // once the file failed: the run can stop there.
  bool Add(const TReportPage& page);
  // The same for a page of `size` units that `paint` paints straight.
  bool Add(const QSizeF& size, const std::function<void(TPagePainting& page)>& paint);
  int PagesAdded() const { return added_; }
  bool Failed() const { return failed_; }
  // The failure that names the file.
  Outcome Failure() const;
  // Ends the file and puts it in place, on the disk first when durable. A
  // range that selected no page gives one blank page, as WritePdf does.
  Outcome Finish();

  class Painting;  // the file being painted, WritePdf's too

 private:
  bool Selected(int pageNumber) const;

  QString path_;
  TPdfOutput output_;
  QString title_;
  int added_ = 0;
  bool failed_ = false;
  std::unique_ptr<Painting> painting_;
};

}  // namespace crv
