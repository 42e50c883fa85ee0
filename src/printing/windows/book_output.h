#pragma once
// Where the pages of an official book go, by the print options: the
// dot-matrix port (or its text preview), the page preview, the PDF file or
// the printer. What matters to a definitive print is how many pages really
// went out: a preview counts only when printed from.
#include <QString>
#include <functional>
#include <vector>

#include "printing/engine/page_store.h"
#include "printing/engine/text_report.h"

namespace crv {

struct TBookPages {
  TPageStore* store = nullptr;               // laser pages
  const std::vector<TTextPage>* text = nullptr;  // dot-matrix pages
  int count = 0;
  QString title;
  bool definitive = false;  // its pages are marked printed once they went out
};

// The previews, replaceable by tests; each gives the pages printed from it.
struct TBookOutputHooks {
  std::function<int(TPageStore& pages)> preview;
  std::function<int(const std::vector<TTextPage>& pages, const QString& title)> textPreview;
};

// False when the output failed (told unless silent). *printed: the pages
// that went out. silent writes pdfFile whatever the options say.
bool SendBookPages(const TBookPages& pages, bool silent, const QString& pdfFile, const TBookOutputHooks& hooks,
                   int* printed);

}  // namespace crv
