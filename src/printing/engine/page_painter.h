#pragma once
// Replays recorded pages on a painter (preview, printer) or into a PDF file.
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "printing/engine/page_store.h"

class QPainter;

namespace crv {

// Paints one page with its top left corner at the painter's origin, one
// report unit as `scale` device pixels.
void PaintPage(QPainter& painter, const TReportPage& page, double scale);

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

}  // namespace crv
