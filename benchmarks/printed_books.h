#pragma once
// What the benchmarks of the printed books share: the company their books
// are written into, and the pages drawn straight into a PDF, the measure the
// engine's own PDF is held against.
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/page_store.h"
#include "printing/engine/report_fonts.h"
#include "support/installation_fixture.h"

namespace crv::bench {

// Company 0001 of a fresh installation, open with the posting indexes and
// amounts at two decimals; Open is false when it could not be made.
struct BookCompany {
  test::InstallationFixture installation;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> company;

  bool Open() {
    const QString path = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    if (path.isEmpty() || !db.Open(path) || !EnsurePostingIndexes(db)) return false;
    TRecParacon paracon;
    ReadParacon(db, "01", &paracon);
    paracon.NRDECBASE = 2;
    company = std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(), Session());
    return true;
  }
};

// The texts and rules of the pages drawn straight, at the same places;
// returns the number of pages. The font is set when it changes, as any
// writer drawing a page of lines in one font would.
inline int RawToPdf(const TPageStore& pages, const QString& path) {
  QPdfWriter pdf(path);
  pdf.setResolution(96);
  pdf.setPageSize(QPageSize(QPageSize::A4));
  pdf.setPageMargins(QMarginsF());
  QPainter p(&pdf);
  bool first = true;
  const TReportFont* current = nullptr;
  for (const TReportPage& page : pages.Pages) {
    if (!first) pdf.newPage();
    first = false;
    for (const TPageItem& item : page.items) {
      if (item.kind == TPageItem::Box) {
        p.fillRect(item.rect, item.color);
        continue;
      }
      if (!current || !(*current == item.font)) {
        QFont font = ToQFont(item.font);
        font.setPointSizeF(item.font.pointSize * 96.0 / pdf.logicalDpiY());
        p.setFont(font);
        current = &item.font;
      }
      p.drawText(item.rect, item.alignment, item.text);
    }
  }
  p.end();
  return pages.Count();
}

}  // namespace crv::bench
