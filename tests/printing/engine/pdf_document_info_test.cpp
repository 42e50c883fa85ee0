// The archive copy's document information, written by qpdf and read back
// by QtPdf; a file that is not a PDF is left as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include "pdf_text.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/page_store.h"
#include "printing/engine/pdf_document_info.h"

namespace crv {
namespace {

// Paints one page with a single text item through WritePdf, lets SetPdfDocumentInfo rewrite that
// same file, then loads it with QtPdf, so that the fields are checked as a PDF reader finds them.
TEST(PdfDocumentInfo, OfficialInformationIsWrittenAndThePagesKept) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("PROSPIVA_03.PDF");
  TPageStore store;
  TReportPage page;
  page.size = QSizeF(794, 1123);
  TPageItem text;
  text.kind = TPageItem::Text;
  text.rect = QRectF(50, 50, 500, 20);
  text.text = QStringLiteral("Pagina di prova");
  page.items.push_back(text);
  store.Pages.push_back(page);
  ASSERT_TRUE(WritePdf(store, path));

  const PdfDocumentInfo info =
      OfficialPrintInfo("Prospetti e liquidazione iva", "Mario Rossi", "RSSMRA70A01H501U", "DITTA DI PROVA SRL",
                        QDateTime(QDate(2011, 4, 16), QTime(9, 30), Qt::UTC));
  const Outcome set = SetPdfDocumentInfo(path, info);
  ASSERT_TRUE(set) << set.Message().toStdString();

  QPdfDocument doc;
  ASSERT_EQ(doc.load(path), QPdfDocument::Error::None);
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Title).toString(), "Prospetti e liquidazione iva");
  // The one name passed to OfficialPrintInfo must come back in three fields: Author, Creator and
  // Producer.
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Author).toString(), "Mario Rossi");
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Creator).toString(), "Mario Rossi");
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Producer).toString(), "Mario Rossi");
  // The leading space belongs to the expected value: the subject is " Stampa: " followed by the
  // title.
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Subject).toString(), " Stampa: Prospetti e liquidazione iva");
  // Tax code, company name and title, joined by commas with no space after them.
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::Keywords).toString(),
            "RSSMRA70A01H501U,DITTA DI PROVA SRL,Prospetti e liquidazione iva");
  // Both sides are in UTC, so the result does not depend on the time zone of the machine running
  // the test.
  EXPECT_EQ(doc.metaData(QPdfDocument::MetaDataField::CreationDate).toDateTime().toUTC(),
            QDateTime(QDate(2011, 4, 16), QTime(9, 30), Qt::UTC));
  // Stops here if the page was lost, since the next check reads page 0.
  ASSERT_EQ(doc.pageCount(), 1);
  EXPECT_TRUE(test::PdfHas(doc.getAllText(0).text(), "Pagina di prova"));
  EXPECT_FALSE(QFile::exists(path + ".tmp"));
}

TEST(PdfDocumentInfo, AFileThatIsNotAPdfIsAFailureAndStaysAsItWas) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("BROKEN.PDF");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a pdf");
  // Closing flushes the bytes, so that SetPdfDocumentInfo finds the complete content on disk.
  f.close();
  const Outcome set = SetPdfDocumentInfo(path, PdfDocumentInfo{"t", "a", "s", "k", QDateTime::currentDateTime()});
  EXPECT_FALSE(set);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("not a pdf"));
  EXPECT_FALSE(QFile::exists(path + ".tmp"));
  // A path with no file behind it must also give a failed Outcome.
  EXPECT_FALSE(SetPdfDocumentInfo(dir.filePath("MISSING.PDF"), PdfDocumentInfo{}));
}

}  // namespace
}  // namespace crv
