/*
 * Checks printing from the rows of a report to the finished PDF. A TBandReport pulls rows one at a
 * time from a TPullSource, lays out its bands and puts the pages into a TPageStore. The store can
 * be saved, loaded back and painted, either whole by WritePdf or page by page through a
 * TPdfPageStream. Fixture supplies a report with known page breaks and logs the order of fetches
 * and page starts; the PDF tests read the text back out of the file.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include "printing/engine/band_report.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/pdf_text.h"

namespace crv {
namespace {

// A report whose detail band is 100 units high: an A4 page holds a fixed
// number of rows, so page breaks are known.
struct Fixture {
  TBandReport report;
  // Row fetches and page starts in the order they happened; tests compare positions in this list.
  QStringList events;
  int rows = 0;
  // Number of rows handed out so far, set back to 0 when the source is rewound.
  int next = 0;

  explicit Fixture(int rowCount) : rows(rowCount) {
    report.header.height = 50;
    TReportCell page;
    page.kind = TCellKind::Computed;
    page.rect = QRectF(0, 0, 300, 20);
    // This callback and the one for page starts hold on to this object, so a Fixture must stay
    // where it was built: a copy would still report to the first one.
    page.compute = [this] { return QStringLiteral("Pagina: ") + report.PrintedPageNumber(); };
    report.header.Add(page);
    report.detail.height = 100;
    TReportCell value;
    value.kind = TCellKind::Data;
    value.field = QStringLiteral("N");
    value.rect = QRectF(0, 0, 200, 20);
    report.detail.Add(value);
    report.onStartPage = [this](TBandReport& r) { events << QStringLiteral("page %1").arg(r.PageNumber()); };
  }
  TPullSource Source() {
    // The first function fills a row and returns false at the end of the data, the second goes
    // back to the start. The source refers to this Fixture, which has to outlive it.
    return TPullSource(
        [this](QVariantMap& row) {
          if (next >= rows) {
            events << QStringLiteral("end");
            return false;
          }
          row[QStringLiteral("N")] = QStringLiteral("riga %1").arg(++next);
          events << QStringLiteral("fetch %1").arg(next);
          return true;
        },
        [this] { next = 0; });
  }
  // The report run into a page store.
  TPageStore Pages() {
    TPageStore store;
    TPullSource source = Source();
    EXPECT_TRUE(report.Run(source, store));
    return store;
  }
};

TEST(BandReport, ALineIsFetchedBeforeThePageThatHoldsItStarts) {
  // Nine rows fit on a page, so twelve make two pages and row 10 is the first that has to move on.
  Fixture f(12);
  TPageStore store;
  TPullSource source = f.Source();
  ASSERT_TRUE(f.report.Run(source, store));
  // 1122.5 - 2*40.35 body, minus the 50 of the header: 9 rows of 100 fit.
  ASSERT_EQ(store.Count(), 2);
  EXPECT_EQ(f.report.PagesProduced(), 2);
  const qsizetype page2 = f.events.indexOf(QStringLiteral("page 2"));
  const qsizetype fetch10 = f.events.indexOf(QStringLiteral("fetch 10"));
  ASSERT_GE(page2, 0);
  EXPECT_LT(f.events.indexOf(QStringLiteral("fetch 1")), f.events.indexOf(QStringLiteral("page 1")));
  EXPECT_LT(fetch10, page2);                        // the row that did not fit
  // Row 10 was fetched before the page break and is kept for the new page, so the next fetch after
  // it is row 11.
  EXPECT_EQ(f.events.indexOf(QStringLiteral("fetch 11")), page2 + 1);
  EXPECT_TRUE(store.PageText(1).contains(QStringLiteral("riga 10")));
  EXPECT_FALSE(store.PageText(0).contains(QStringLiteral("riga 10")));
}

TEST(BandReport, AnEmptyReportPrintsItsHeaderAndARerunStartsAfresh) {
  Fixture f(0);
  TPageStore store;
  TPullSource source = f.Source();
  ASSERT_TRUE(f.report.Run(source, store));
  ASSERT_EQ(store.Count(), 1);
  // With no rows there is still one page, and the header on it is numbered.
  EXPECT_EQ(store.PageText(0), QStringLiteral("Pagina: 1"));

  f.rows = 3;
  // Two runs with the same source and store: each run must rewind the source and clear the store,
  // or the page would show the rows twice or not at all.
  ASSERT_TRUE(f.report.Run(source, store));
  ASSERT_TRUE(f.report.Run(source, store));
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.PageText(0), QStringLiteral("Pagina: 1\nriga 1\nriga 2\nriga 3"));
}

TEST(BandReport, PrintedNumbersAddTheOffsetAndTheSuffix) {
  Fixture f(20);
  // The first page prints as 40 + 1 = 41, with the suffix after a slash. Twenty rows make pages of
  // 9, 9 and 2, so the last one is 43.
  f.report.pageOffset = 40;
  f.report.pageSuffix = QStringLiteral("2026");
  TPageStore store;
  TPullSource source = f.Source();
  ASSERT_TRUE(f.report.Run(source, store));
  ASSERT_EQ(store.Count(), 3);
  EXPECT_TRUE(store.PageText(0).startsWith(QStringLiteral("Pagina: 41/2026")));
  EXPECT_TRUE(store.PageText(2).startsWith(QStringLiteral("Pagina: 43/2026")));
}

TEST(BandReport, GroupTotalsResetPageFootTotalsRunAndTheLastFooterIsOptional) {
  TBandReport r;
  // A change of value in this field closes the group, prints its footer and opens the next one.
  r.groupField = QStringLiteral("G");
  r.detail.height = 20;
  r.groupHeader.height = 20;
  TReportCell key;
  key.kind = TCellKind::Data;
  key.field = QStringLiteral("G");
  key.rect = QRectF(0, 0, 100, 16);
  r.groupHeader.Add(key);
  TReportCell total;
  total.kind = TCellKind::Total;
  total.field = QStringLiteral("V");
  total.format = QStringLiteral("0");
  total.rect = QRectF(0, 0, 100, 16);
  // Starts each group from zero. Without it the footers would read 3, 33 and 133 where 3, 30 and
  // 100 are wanted.
  total.resetAfterPrint = true;
  r.groupFooter.height = 20;
  r.groupFooter.Add(total);
  // Copied from the group total, so whatever differs has to be set again, including the reset.
  TReportCell count = total;
  count.total = TTotalKind::Count;
  count.text = QStringLiteral("Record ");
  count.resetAfterPrint = false;
  r.summary.height = 20;
  r.summary.Add(count);
  // A copy of the sum and not of the count; it runs on through all groups of the report.
  TReportCell running = total;
  running.resetAfterPrint = false;
  running.text = {};
  r.footer.height = 20;
  r.footer.Add(running);
  // The report has a single page, which is also the last, so this drops the foot altogether.
  r.footerOnLastPage = false;

  const QList<QPair<QString, int>> rows = {{"A", 1}, {"A", 2}, {"B", 10}, {"B", 20}, {"C", 100}};
  int at = 0;
  TPullSource source([&](QVariantMap& row) {
    if (at >= rows.size()) return false;
    row[QStringLiteral("G")] = rows[at].first;
    row[QStringLiteral("V")] = rows[at].second;
    ++at;
    return true;
  }, [&] { at = 0; });
  TPageStore store;
  ASSERT_TRUE(r.Run(source, store));
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.PageText(0), QStringLiteral("A\n3\nB\n30\nC\n100\nRecord 5"));  // no foot on the last page

  r.footerOnLastPage = true;
  ASSERT_TRUE(r.Run(source, store));
  // 3 + 30 + 100 = 133. A running total not cleared between the two runs would show 266.
  EXPECT_TRUE(store.PageText(0).endsWith(QStringLiteral("Record 5\n133")));
}

TEST(PageStore, ASavedPrintLoadsBackAndADamagedOneIsRefused) {
  Fixture f(15);
  TPageStore store;
  TPullSource source = f.Source();
  ASSERT_TRUE(f.report.Run(source, store));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stampa.crp"));
  ASSERT_TRUE(store.Save(path));
  TPageStore loaded;
  ASSERT_TRUE(loaded.Load(path));
  ASSERT_EQ(loaded.Count(), store.Count());
  for (int p = 0; p < store.Count(); ++p) EXPECT_EQ(loaded.PageText(p), store.PageText(p));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  file.close();
  // A print cut in half, a file of another kind and an empty one all give the same message and
  // leave the store without pages.
  for (const QByteArray& bytes : {whole.left(whole.size() / 2), QByteArray("%PDF-1.4 not ours"), QByteArray()}) {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    TPageStore damaged;
    const Outcome o = damaged.Load(path);
    EXPECT_FALSE(o.Ok());
    EXPECT_EQ(o.Message(), QStringLiteral("Nome di file errato ..."));
    EXPECT_EQ(damaged.Count(), 0);
  }
}

TEST(BandReport, PageCellsFramesPicturesAndRowsPerPage) {
  Fixture f(7);
  f.report.rowsPerPage = 3;  // three rows a page although nine would fit
  TReportCell behind;
  behind.kind = TCellKind::Label;
  behind.text = QStringLiteral("Sfondo");
  behind.rect = QRectF(5, 6, 100, 20);
  f.report.page.Add(behind);
  QImage image(4, 2, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  TReportCell picture;
  picture.kind = TCellKind::Picture;
  picture.picture = png;
  picture.stretch = true;
  picture.rect = QRectF(300, 0, 40, 20);
  f.report.header.Add(picture);
  // The frame comes out as one thin box for each edge, as high as frameWidth; that is how the
  // lines are told apart and counted below.
  f.report.detail.cells[0].frame = kFrameTop | kFrameBottom;
  f.report.detail.cells[0].frameWidth = 2;
  TPageStore store;
  TPullSource source = f.Source();
  ASSERT_TRUE(f.report.Run(source, store));
  // Seven rows at three a page give 3, 3 and 1, so the second page ends with row 6.
  ASSERT_EQ(store.Count(), 3);
  EXPECT_TRUE(store.PageText(1).contains(QStringLiteral("riga 6")));
  EXPECT_FALSE(store.PageText(1).contains(QStringLiteral("riga 7")));
  const TReportPage& first = store.Pages[0];
  // The page's own cells come first, from the paper's corner.
  ASSERT_FALSE(first.items.isEmpty());
  EXPECT_EQ(first.items[0].text, QStringLiteral("Sfondo"));
  // The position is the cell's own, with no page margin added, unlike the cells of the bands.
  EXPECT_EQ(first.items[0].rect.topLeft(), QPointF(5, 6));
  int pictures = 0, lines = 0;
  for (const TPageItem& item : first.items) {
    if (item.kind == TPageItem::Picture) ++pictures;
    if (item.kind == TPageItem::Box && item.rect.height() == 2) ++lines;
  }
  // The picture belongs to the header, so it is there once a page and not once a row.
  EXPECT_EQ(pictures, 1);
  EXPECT_EQ(lines, 2 * 3);  // a line above and below each of the three rows

  // Pictures and wrapped texts survive a saved print.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stampa.crp"));
  // Set by hand on the stored page, since none of the cells here asks for wrapping.
  store.Pages[0].items[0].wrap = true;
  ASSERT_TRUE(store.Save(path));
  TPageStore loaded;
  ASSERT_TRUE(loaded.Load(path));
  EXPECT_TRUE(loaded.Pages[0].items[0].wrap);
  bool found = false;
  for (const TPageItem& item : loaded.Pages[0].items)
    if (item.kind == TPageItem::Picture) found = item.picture == png && item.stretch;
  EXPECT_TRUE(found);
  // And paint into a PDF.
  EXPECT_TRUE(WritePdf(loaded, dir.filePath(QStringLiteral("stampa.pdf"))).Ok());
}

TEST(PdfOutput, TheRangeLimitsOutputNotNumberingAndTheTextReadsBack) {
  Fixture f(40);
  const TPageStore store = f.Pages();
  // Forty rows at nine a page: four full pages and one with the last four.
  ASSERT_EQ(store.Count(), 5);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("out.pdf"));
  // First page, last page and copies.
  ASSERT_TRUE(WritePdf(store, path, {2, 3, 2}));
  const QStringList pages = test::PdfPageTexts(path);
  ASSERT_EQ(pages.size(), 4);  // pages 2 and 3, two copies
  EXPECT_TRUE(test::PdfHas(pages[0], QStringLiteral("Pagina: 2")));
  EXPECT_TRUE(test::PdfHas(pages[0], QStringLiteral("riga 10")));
  EXPECT_TRUE(test::PdfHas(pages[1], QStringLiteral("Pagina: 3")));
  // The copies come one whole set after the other, 2 3 2 3, and each page keeps the number it has
  // in the full report.
  EXPECT_TRUE(test::PdfHas(pages[2], QStringLiteral("Pagina: 2")));
}

TEST(PdfOutput, AnExistingFileIsReplacedOnlyByACompleteOne) {
  Fixture f(3);
  TPageStore store;
  TPullSource source = f.Source();
  ASSERT_TRUE(f.report.Run(source, store));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stampa.pdf"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  // Kept from its owner only: the new file keeps that.
  const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
  ASSERT_TRUE(QFile::setPermissions(path, ownerOnly));
  ASSERT_TRUE(WritePdf(store, path));
  EXPECT_TRUE(test::PdfHas(test::PdfPageTexts(path).value(0), QStringLiteral("riga 3")));
  // The finished file is the only one in the folder: nothing used while writing is left beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stampa.pdf")});
  EXPECT_EQ(QFile::permissions(path), ownerOnly);

  // A place that cannot take the file: the failure names it.
  const QString nowhere = dir.filePath(QStringLiteral("missing/stampa.pdf"));
  // The folder is missing and WritePdf does not create it.
  const Outcome o = WritePdf(store, nowhere);
  EXPECT_FALSE(o.Ok());
  EXPECT_TRUE(o.Message().contains(nowhere));
}

// A PDF painted as its pages come is the file WritePdf makes of them, and
// is in place only once finished: an abandoned one leaves the old file.
TEST(PdfOutput, AStreamedFileIsTheStoredOneAndOnlyFinishingPutsItInPlace) {
  Fixture f(40);
  const TPageStore store = f.Pages();
  ASSERT_EQ(store.Count(), 5);
  QTemporaryDir dir;
  const QString stored = dir.filePath(QStringLiteral("stored.pdf")), path = dir.filePath(QStringLiteral("stampa.pdf"));
  // Puts a file with known content at the target path, so that a replacement too early can be
  // seen.
  auto oldFile = [&path] {
    QFile old(path);
    return old.open(QIODevice::WriteOnly) && old.write("old") == 3;
  };
  auto content = [](const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  ASSERT_TRUE(oldFile());
  {
    // Takes all the pages but goes out of scope without Finish, so the target must keep its old
    // content and no partial file may remain.
    TPdfPageStream abandoned(path);
    abandoned.SetTitle(store.Title);
    for (const TReportPage& page : store.Pages) ASSERT_TRUE(abandoned.Add(page));
  }
  EXPECT_EQ(content(path), "old");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stampa.pdf")});

  const TPdfOutput range{.fromPage = 2, .toPage = 4};
  ASSERT_TRUE(WritePdf(store, stored, range));
  TPdfPageStream pdf(path, range);
  pdf.SetTitle(store.Title);
  // All five pages are offered; the stream leaves out those outside 2 to 4 and still returns
  // success for them.
  for (const TReportPage& page : store.Pages) ASSERT_TRUE(pdf.Add(page));
  EXPECT_EQ(content(path), "old") << "not in place before it is finished";
  ASSERT_TRUE(pdf.Finish());
  const QStringList pages = test::PdfPageTexts(path);
  ASSERT_EQ(pages.size(), 3);
  EXPECT_TRUE(test::PdfHas(pages[0], QStringLiteral("Pagina: 2")));
  // The texts of the pages are compared, not the bytes of the files.
  EXPECT_EQ(pages, test::PdfPageTexts(stored));

  // A place that cannot take the file stops the run at its first page.
  const QString nowhere = dir.filePath(QStringLiteral("missing/stampa.pdf"));
  TPdfPageStream failing(nowhere);
  // The failure shows at the first page, so a long report need not run to its end, and Finish then
  // gives the message with the path.
  EXPECT_FALSE(failing.Add(store.Pages.first()));
  const Outcome o = failing.Finish();
  EXPECT_FALSE(o.Ok());
  EXPECT_TRUE(o.Message().contains(nowhere));
}

}  // namespace
}  // namespace crv
