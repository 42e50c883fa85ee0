// The shipped models print a document's whole schedule: every instalment,
// date and amount side by side, on the page printer's fee invoice and goods
// invoice and on the dot-matrix fee invoice, up to the largest schedule an
// office's documents carry.
#include <QRegularExpression>

#include "invoicing/goods_invoice_fixture.h"
#include "invoicing/windows/document_printers_fixture.h"

namespace crv::test {
namespace {

QString Amount(double value) { return QLocale(QLocale::Italian).toString(value, 'f', 2); }
QString Due(const QDate& first, int n) { return first.addMonths(n).toString(QStringLiteral("dd/MM/yyyy")); }

// The net to pay of the fee invoice (1.292,45) or any total in `count`
// instalments of whole cents, the last taking what the division leaves.
QList<double> Split(qint64 cents, int count) {
  QList<double> amounts;
  const qint64 each = cents / count;
  for (int n = 1; n <= count; ++n) amounts << double(n < count ? each : cents - each * (count - 1)) / 100.0;
  return amounts;
}

// The (date, amount) pairs of a port's lines, in their order on the paper.
QStringList SchedulePairs(const QString& text) {
  static const QRegularExpression pair(QStringLiteral("(\\d{2}/\\d{2}/\\d{4})\\s+([\\d.]+,\\d{2})"));
  QStringList pairs;
  for (auto it = pair.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    pairs << m.captured(1) + QLatin1Char(' ') + m.captured(2);
  }
  return pairs;
}

class ShippedScheduleTest : public DocumentPrintersTest {};

const int kSchedules[] = {13, 15, 24};

}  // namespace

TEST_F(ShippedScheduleTest, TheFeeInvoiceModelsPrintEveryInstalment) {
  for (int count : kSchedules) {
    SCOPED_TRACE(count);
    Prepare(3, count, true);
    MapPorts();
    const QList<double> amounts = Split(129245, count);
    const QStringList pages = LaserPdf();
    ASSERT_EQ(pages.size(), 1) << boxes_.errors.join('\n').toStdString();
    const QString page = Squeezed(pages[0]);
    QStringList expected;
    for (int n = 1; n <= count; ++n) {
      EXPECT_TRUE(page.contains(Due(QDate(2011, 6, 15), n) + Amount(amounts[n - 1]))) << "instalment " << n;
      expected << Due(QDate(2011, 6, 15), n) + QLatin1Char(' ') + Amount(amounts[n - 1]);
    }
    EXPECT_FALSE(page.contains(Due(QDate(2011, 6, 15), count + 1)));

    TPrintOptions& o = PrintOptions();
    o.PortName = "LPT1";
    o.PrintType = 0;
    o.SendPageLength = false;
    QFile::remove(dir_.filePath("lpt1.prn"));
    ASSERT_TRUE(PrintDotMatrix()) << boxes_.errors.join('\n').toStdString();
    QStringList printed = SchedulePairs(QString::fromLatin1(Read("lpt1.prn")));
    // Column by column on the paper: the same pairs, in any order.
    printed.sort();
    expected.sort();
    EXPECT_EQ(printed, expected);
    EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join('\n').toStdString();
    boxes_.errors.clear();
  }
}

TEST_F(ShippedScheduleTest, TheGoodsInvoiceModelPrintsEveryInstalment) {
  GoodsInvoiceFixture company;
  ASSERT_TRUE(company.Ready()) << company.SetupError().toStdString();
  QString error;
  ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  TGoodsInvoice invoice{"ROSSI MARIO & FIGLI SNC", "VIA ROMA 1", "20100", "MILANO", "MI", "01234567890",
                        "2011/87", QDate(2011, 6, 15)};
  invoice.rows = {{"ART-001", "VITI A TESTA ESAGONALE M8X40 INOX A2", "PZ", "22", 100, 12.5, 1250}};
  invoice.vat = {{"22", "IMPONIBILE 22%", 1250, 275}};
  invoice.total = 1525;
  for (int count : kSchedules) {
    SCOPED_TRACE(count);
    invoice.instalments = Split(152500, count);
    ASSERT_TRUE(company.Write(invoice)) << company.SetupError().toStdString();
    TPrintOptions& o = PrintOptions();
    o.Pdf = true;
    o.Preview = false;
    o.DotMatrix = false;
    TOptionsChosenScope chosen;
    TReportForm form(company.Context());
    form.PdfFileName = dir_.filePath("fattura.pdf");
    form.SilentPdf = true;
    ASSERT_TRUE(form.PrintDocumentEx("MOVIVA", "RIGMAG", "DOCFATT", kSampleInvoiceModel, 1, "", kGoodsInvoiceId,
                                     "CLIENTI", "TMAG"))
        << boxes_.errors.join('\n').toStdString();
    const QStringList pages = PdfPageTexts(dir_.filePath("fattura.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString page = Squeezed(pages[0]);
    EXPECT_TRUE(page.contains("1.525,00"));
    for (int n = 1; n <= count; ++n)
      EXPECT_TRUE(page.contains(Due(invoice.date, n) + Amount(invoice.instalments[n - 1]))) << "instalment " << n;
  }
}

}  // namespace crv::test
