// The sample fee-invoice models printed from a fixture document: the page
// printer's to PDF, read back; the dot-matrix printer's to ports mapped to a
// file and to a raw print queue, byte for byte.
#include <QApplication>
#include <cstring>

#include "invoicing/windows/document_printers_fixture.h"

namespace crv::test {
namespace {

// The page of the dot-matrix sample for the fixture's invoice of three rows,
// written from the model: 71 lines (72 less one), header of 20 lines, rows
// from line 20, footer of 26 lines from line 45, amounts right-aligned on
// column 78. Bold as ESC E ESC G ... ESC F ESC H; trailing blanks are not
// sent.
QByteArray ExpectedDotMatrixPage() {
  // Each literal breaks off after the hex escape because a hex escape takes in every hex digit
  // that follows: E and F are hex digits, so "\x1bE" would be read as one oversized character.
  const QString bold = "\x1b" "E" "\x1b" "G", plain = "\x1b" "F" "\x1b" "H";
  QStringList lines(71);
  auto at = [&lines](int line, int column, const QString& text) {
    QString& l = lines[line];
    // Control codes would count as characters here, which is why the two lines with bold text are
    // put together by hand with their blanks counted out.
    l = l.leftJustified(column, ' ') + text;
  };
  // Texts measured without the control codes, which take no column.
  lines[1] = "  " + bold + " STUDIO BIANCHI" + plain + QString(60 - 2 - 15, ' ') + "MODELLO DI ESEMPIO";
  at(2, 2, " CORSO ITALIA 5");
  at(3, 2, " TORINO");
  at(4, 2, "P.IVA");
  at(4, 8, " 09876543210");
  at(7, 45, " ROSSI MARIO");
  at(8, 45, " VIA ROMA 1");
  at(9, 45, " 20100");
  at(9, 51, " MILANO");
  at(12, 2, "PARCELLA N.");
  at(12, 18, " 17");
  at(12, 22, "DEL");
  at(12, 26, " 15/06/2011");
  at(12, 66, "PAG.");
  at(12, 74, "1");
  at(15, 2, "DESCRIZIONE");
  at(15, 71, "IMPORTO");
  at(16, 0, QString(80, '-'));
  // Three rows, to match the Prepare(3) of the tests that compare whole pages; " 100,00" is 7
  // characters from column 71, so it too ends on column 78.
  for (int r = 0; r < 3; ++r) {
    at(20 + r, 2, QStringLiteral(" Prestazione %1").arg(r + 1));
    at(20 + r, 71, " 100,00");
  }
  // The figures hang together: 1.000,00 + 234,05 + 40,00 + 218,40 = 1.492,45, and less the 200,00
  // withheld this leaves the 1.292,45 of the line below them.
  const struct {
    int line;
    const char* label;
    const char* amount;
  } totals[] = {{46, "ONORARI", " 1.000,00"},       {47, "RIMBORSI", " 234,05"}, {48, "CPA", " 40,00"},
                {49, "IVA", " 218,40"},             {50, "TOTALE PARCELLA", " 1.492,45"},
                {51, "RITENUTA D'ACCONTO", " 200,00"}};
  for (const auto& t : totals) {
    at(t.line, 36, t.label);
    // The start column follows from the length: " 1.000,00" has 9 characters and starts at 69, "
    // 40,00" has 6 and starts at 72.
    at(t.line, 78 - int(strlen(t.amount)), t.amount);
  }
  // The label takes columns 36 to 50, then 19 blanks lead to column 69, where the 9 characters of
  // the amount end on 78 as the other totals do.
  lines[52] = QString(36, ' ') + bold + "NETTO A PAGARE" + plain + QString(69 - 50, ' ') + bold + " 1.292,45" + plain;
  at(54, 2, "Milleduecentonovantadue/45");
  at(56, 2, "SCADENZE:");
  at(57, 2, "15/07/2011");
  at(57, 28, "629,20");
  at(58, 2, "15/08/2011");
  at(58, 28, "629,20");
  // Lines left empty still send their CR LF, and the form feed follows the last one. The printer's
  // opening codes are left out, since they go once per job while this page repeats for each copy.
  QByteArray page;
  for (const QString& line : lines) page += line.toLatin1() + "\r\n";
  return page + "\f";
}

}  // namespace

// The taxable amount is fees plus CPA, 1.000,00 + 40,00 = 1.040,00; with the 234,05 of expenses it
// would read 1.274,05, which must not appear.
TEST_F(DocumentPrintersTest, LaserSampleOnOnePage) {
  Prepare(3);
  const QStringList pages = LaserPdf();
  ASSERT_EQ(pages.size(), 1);
  const QString page = pages[0];
  for (const char* text : {"STUDIO BIANCHI", "ROSSI MARIO", "VIA ROMA 1", "MILANO", "PARCELLA N.", "17",
                           "15/06/2011", "Prestazione 1", "Prestazione 3", "100,00", "Totale parcella", "1.492,45",
                           "Netto a pagare", "1.292,45", "Imponibile IVA", "1.040,00",
                           "Milleduecentonovantadue/45", "15/07/2011", "15/08/2011", "629,20", "MODELLO DI ESEMPIO"})
    EXPECT_TRUE(PdfHas(page, QString::fromUtf8(text))) << text;
  EXPECT_FALSE(PdfHas(page, "Segue"));
  // The VAT is due on fees and CPA only: the reimbursed expenses are not in
  // the taxable amount the invoice shows.
  EXPECT_FALSE(PdfHas(page, "1.274,05"));
  // Checked apart from the print's result, because a failing expression is told in a box while the
  // document still prints.
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  if (const QString shots = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !shots.isEmpty()) {
    // QFile::copy does not overwrite, so a picture left by an earlier run has to go first.
    QFile::remove(QDir(shots).filePath("fee_invoice.pdf"));
    QFile::copy(dir_.filePath("parcella.pdf"), QDir(shots).filePath("fee_invoice.pdf"));
  }
}

TEST_F(DocumentPrintersTest, LaserPreviewShowsThePages) {
  Prepare(3);
  TPrintOptions& o = PrintOptions();
  o.Preview = true;
  o.Pdf = false;
  TOptionsChosenScope chosen;
  TReportForm form(company_->Context());
  int shown = 0;
  // Takes the place of showing the window to an operator. The counter matters: if the preview were
  // never reached, none of the checks in here would run.
  form.RunPreview = [&](TPreviewForm& preview) {
    ++shown;
    EXPECT_EQ(preview.windowTitle(), "Anteprima stampa");
    EXPECT_EQ(preview.PageCount(), 1);
    preview.resize(900, 1100);
    preview.show();
    // Lets the pending show and paint events run before the window is grabbed.
    QApplication::processEvents();
    if (const QString shots = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !shots.isEmpty())
      preview.grab().save(QDir(shots).filePath("fee_invoice_preview.png"));
  };
  EXPECT_TRUE(form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleLaserModel, 1, "S", kFeeInvoiceId,
                                 "CLIENTI"));  // the dialog's last choice wins over the caller's
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(PdfHas(form.Pages().PageText(0), "Milleduecentonovantadue/45"));
}

// A page of this model holds 25 rows, so 26 is the smallest document that needs a second one.
// Totals, amount in words and instalments must wait for that page.
TEST_F(DocumentPrintersTest, LaserSampleContinuesOnASecondPage) {
  Prepare(26);
  const QStringList pages = LaserPdf();
  ASSERT_EQ(pages.size(), 2);
  EXPECT_TRUE(PdfHas(pages[0], "Prestazione 25"));
  EXPECT_FALSE(PdfHas(pages[0], "Prestazione 26"));
  EXPECT_TRUE(PdfHas(pages[0], "Segue ..."));
  EXPECT_FALSE(PdfHas(pages[0], "1.492,45"));
  EXPECT_FALSE(PdfHas(pages[0], "Milleduecentonovantadue"));
  EXPECT_FALSE(PdfHas(pages[0], "629,20"));
  EXPECT_TRUE(PdfHas(pages[1], "Prestazione 26"));
  EXPECT_FALSE(PdfHas(pages[1], "Segue"));
  EXPECT_TRUE(PdfHas(pages[1], "1.492,45"));
  EXPECT_TRUE(PdfHas(pages[1], "Milleduecentonovantadue/45"));
  EXPECT_TRUE(PdfHas(pages[1], "ROSSI MARIO"));  // the header on every page
}

// The totals do not come from adding up the rows: they are the same 1.492,45 with none, three or
// 26 of them.
TEST_F(DocumentPrintersTest, LaserDocumentWithoutRowsReachesItsLastPage) {
  Prepare(0);
  const QStringList pages = LaserPdf();
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(PdfHas(pages[0], "1.492,45"));
  EXPECT_FALSE(PdfHas(pages[0], "Segue"));
}

TEST_F(DocumentPrintersTest, LaserFailuresAreToldAndNotPrinted) {
  Prepare(1);
  TOptionsChosenScope chosen;
  PrintOptions().Pdf = true;
  TReportForm form(company_->Context());
  form.PdfFileName = dir_.filePath("x.pdf");
  form.SilentPdf = true;
  // No document has the id 99 in the fixture.
  EXPECT_FALSE(form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleLaserModel, 1, "S", 99, "CLIENTI"));
  EXPECT_EQ(boxes_.errors, QStringList({"Non esiste il documento !"}));
  EXPECT_FALSE(QFile::exists(dir_.filePath("x.pdf")));
  // Only the refusal is checked for a model that does not exist; its messages are cleared before
  // the next case.
  EXPECT_FALSE(form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", "NESSUNO.SDF", 1, "S", kFeeInvoiceId, "CLIENTI"));
  // A damaged model stops the job with the model's message.
  QFile model(QDir(ConfigModelsFolder).filePath("ROTTO.SDF"));
  ASSERT_TRUE(model.open(QIODevice::WriteOnly));
  // 100 bytes are less than one record of 416, so reading already stops at record 1.
  model.write(QByteArray(100, 'x'));
  // Closing writes the buffered bytes out, so that the print reads all 100 of them.
  model.close();
  boxes_.errors.clear();
  EXPECT_FALSE(form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", "ROTTO.SDF", 1, "S", kFeeInvoiceId, "CLIENTI"));
  EXPECT_EQ(boxes_.errors, QStringList({QString::fromUtf8(
                              "Il modello ROTTO.SDF è danneggiato: Errore nel record 1: incompleto, 100 byte invece "
                              "di 416")}));
  EXPECT_FALSE(QFile::exists(dir_.filePath("x.pdf")));
}

TEST_F(DocumentPrintersTest, DotMatrixSampleToAPortByteForByte) {
  Prepare(3);
  MapPorts();
  TPrintOptions& o = PrintOptions();
  o.PortName = "LPT1";
  o.PrintType = 0;
  o.SendPageLength = false;
  ASSERT_TRUE(PrintDotMatrix(0));  // no copies asked: one copy
  EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join("; ").toStdString();
  const QByteArray expected = QByteArray("\x1b@") + ExpectedDotMatrixPage();
  const QByteArray got = Read("lpt1.prn");
  // EXPECT rather than ASSERT, so that the comparison by lines below still runs after a
  // difference. That loop stops at the shorter of the two, so only this check catches missing or
  // extra lines at the end.
  EXPECT_EQ(got, expected);
  // Line by line, for a readable difference.
  const QList<QByteArray> gotLines = got.split('\n'), wantLines = expected.split('\n');
  for (int i = 0; i < std::min(gotLines.size(), wantLines.size()); ++i)
    EXPECT_EQ(gotLines[i], wantLines[i]) << "line " << i;
}

// Reset, page length and the 0x0f code go once at the head of the job, not before each copy. The
// page length is sent for one job only: printing clears SendPageLength in the shared options,
// which outlive the printer object made for each job.
TEST_F(DocumentPrintersTest, DotMatrixEpsonModeGoesWithOneDocument) {
  Prepare(3);
  MapPorts();
  TPrintOptions& o = PrintOptions();
  o.PortName = "LPT2";
  o.PrintType = 2;
  o.FormLines = 72;
  o.SendPageLength = true;
  ASSERT_TRUE(PrintDotMatrix(2));
  EXPECT_FALSE(PrintOptions().SendPageLength);
  const QByteArray page = ExpectedDotMatrixPage();
  EXPECT_EQ(Read("lpt2.prn"), QByteArray("\x1b@\x1b" "C") + char(72) + "\x0f" + page + page);
  // The next job goes to the port chosen last, without the page length.
  ASSERT_TRUE(PrintDotMatrix(1));
  // The port's file is added to, not replaced, so the second job stands after the first. It still
  // sends 0x0f, as PrintType stays 2.
  EXPECT_EQ(Read("lpt2.prn"), QByteArray("\x1b@\x1b" "C") + char(72) + "\x0f" + page + page + "\x1b@\x0f" + page);
  EXPECT_TRUE(Read("lpt1.prn").isEmpty());
}

TEST_F(DocumentPrintersTest, DotMatrixRawJobToAPrintQueue) {
  Prepare(3);
  MapPorts();
  QDir().mkpath(dir_.filePath("bin"));
  QFile lp(dir_.filePath("bin/lp"));
  ASSERT_TRUE(lp.open(QIODevice::WriteOnly));
  lp.write("#!/bin/sh\necho \"$@\" > \"" + dir_.filePath("lp.args").toUtf8() + "\"\ncat > \"" +
           dir_.filePath("lp.job").toUtf8() + "\"\n");
  // The script must be complete and no longer open for writing before it is run.
  lp.close();
  lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QByteArray keptPath = qgetenv("PATH");
  // Put in front of the old path, not in its place: this lp is found first and the script can
  // still find cat.
  qputenv("PATH", dir_.filePath("bin").toUtf8() + ":" + keptPath);
  PrintOptions().PortName = "LPT3";
  PrintOptions().PrintType = 0;
  const bool printed = PrintDotMatrix();
  // Restored before the assertion, which would leave the test at once and keep the changed path
  // for the tests after it.
  qputenv("PATH", keptPath);
  ASSERT_TRUE(printed);
  // The queue name comes from the LPT3=cups:aghi line that MapPorts writes; echo's newline is
  // trimmed.
  EXPECT_EQ(Read("lp.args").trimmed(), QByteArray("-d aghi -o raw"));
  EXPECT_EQ(Read("lp.job"), QByteArray("\x1b@") + ExpectedDotMatrixPage());
}

TEST_F(DocumentPrintersTest, DotMatrixFailuresAreToldAndNotReportedAsPrinted) {
  Prepare(1);
  MapPorts();
  PrintOptions().PortName = "LPT1";
  TOptionsChosenScope chosen;
  TReportAghi printer(company_->Context());
  EXPECT_FALSE(printer.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleDotMatrixModel, 1, "S", 99,
                                     "CLIENTI"));
  EXPECT_EQ(boxes_.errors, QStringList({"Non esiste il documento !"}));
  boxes_.errors.clear();
  PrintOptions().PortName = "LPT9";  // not mapped
  EXPECT_FALSE(printer.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleDotMatrixModel, 1, "S",
                                     kFeeInvoiceId, "CLIENTI"));
  EXPECT_EQ(boxes_.errors, QStringList({"Dispositivo di stampa LPT9 non valido oppure non pronto"}));
  // Covers both failures: the missing document sent nothing to its own port, and the unmapped port
  // did not fall back on LPT1. Read also gives empty bytes when the file was never made.
  EXPECT_TRUE(Read("lpt1.prn").isEmpty());
}

TEST_F(DocumentPrintersTest, DotMatrixPreviewShowsThePages) {
  Prepare(3);
  TReportAghi printer(company_->Context());
  int shown = 0;
  printer.ShowPreview = [&](const std::vector<TTextPage>& pages, const QString&) {
    // Counted first, because a failed ASSERT leaves only this lambda and not the test.
    ++shown;
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].lines.size(), 71);
    EXPECT_TRUE(pages[0].lines[7].contains("ROSSI MARIO"));
  };
  // Destination "P" leads to the preview, so no port is mapped or chosen here.
  EXPECT_TRUE(printer.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", kSampleDotMatrixModel, 1, "P", kFeeInvoiceId,
                                    "CLIENTI"));
  EXPECT_EQ(shown, 1);
}

}  // namespace crv::test
