#pragma once
// The sample fee-invoice models in the installation's models folder and a
// fee invoice to print on them: the page printer's output read back from
// its PDF, the dot-matrix printer's from ports mapped to files.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/qt_print.h"

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "installer/sample_models.h"
#include "invoicing/fee_invoice_fixture.h"
#include "invoicing/goods_invoice_fixture.h"
#include "invoicing/windows/report_aghi.h"
#include "invoicing/windows/report_form.h"
#include "printing/engine/pdf_text.h"
#include "printing/engine/print_options.h"
#include "printing/windows/preview_form.h"

namespace crv::test {

// The position of the first field of a model showing a column of a table,
// or a fixed text; -1 when none does.
inline qsizetype FieldOf(const TModelContent& model, const char* table, const char* column) {
  for (qsizetype i = 0; i < model.fields.size(); ++i)
    if (model.fields[i].Tabella.trimmed() == QLatin1String(table) &&
        model.fields[i].NomeCampo.trimmed() == QLatin1String(column))
      return i;
  return -1;
}
inline qsizetype TextOf(const TModelContent& model, const char* text) {
  for (qsizetype i = 0; i < model.fields.size(); ++i)
    if (model.fields[i].Contenuto.trimmed() == QLatin1String(text)) return i;
  return -1;
}

// The lines the dot-matrix printer prints, control codes left out.
inline QStringList PrintedLines(const QByteArray& bytes) {
  QString text = QString::fromLatin1(bytes);
  static const QRegularExpression codes(QStringLiteral("\x1b(?:@|[EFGH45]|-.|C.)|[\x0f\x12\f]"),
                                        QRegularExpression::DotMatchesEverythingOption);
  text.remove(codes);
  return text.split(QStringLiteral("\r\n"));
}

// The sample models in the installation's models folder, the run's print
// options chosen (no dialog) and put back afterwards.
class DocumentPrintersTest : public ::testing::Test {
 protected:
  void Prepare(int rows, int instalments = 2, bool splitNet = false) {
    company_ = std::make_unique<FeeInvoiceFixture>(rows, instalments, splitNet);
    ASSERT_TRUE(company_->Ready()) << company_->SetupError().toStdString();
    QString error;
    ASSERT_TRUE(InstallSampleModels(ConfigModelsFolder, &error)) << error.toStdString();
  }
  void SetUp() override { saved_ = PrintOptions(); }
  void TearDown() override {
    PrintOptions() = saved_;
    PrintOptionsChosen = false;
  }

  // Prints a model on the page printer to a PDF of the test folder; the
  // pages the report made go to *pages.
  bool PrintLaserPdf(const QString& model, const QString& pdfName, int* pages = nullptr) {
    TPrintOptions& o = PrintOptions();
    o.Pdf = true;
    o.Preview = false;
    o.DotMatrix = false;
    TOptionsChosenScope chosen;
    TReportForm form(company_->Context());
    form.PdfFileName = dir_.filePath(pdfName);
    form.SilentPdf = true;
    const bool printed = form.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", model, 1, "", kFeeInvoiceId, "CLIENTI");
    if (pages) *pages = form.Pages().Count();
    return printed;
  }

  // Prints the goods invoice of `company` on a page-printer model to a PDF
  // of the test folder.
  // The pages the report made go to *pages.
  bool PrintGoodsPdf(CompanyContext& company, const QString& model, const QString& pdfName,
                     TPageStore* pages = nullptr) {
    TPrintOptions& o = PrintOptions();
    o.Pdf = true;
    o.Preview = false;
    o.DotMatrix = false;
    TOptionsChosenScope chosen;
    TReportForm form(company);
    form.PdfFileName = dir_.filePath(pdfName);
    form.SilentPdf = true;
    const bool printed =
        form.PrintDocumentEx("MOVIVA", "RIGMAG", "DOCFATT", model, 1, "", kGoodsInvoiceId, "CLIENTI", "TMAG");
    if (pages) *pages = form.Pages();
    return printed;
  }

  // Prints the laser sample to PDF; the pages' texts.
  QStringList LaserPdf(const QString& model = kSampleLaserModel) {
    EXPECT_TRUE(PrintLaserPdf(model, "parcella.pdf")) << boxes_.errors.join(QLatin1Char('\n')).toStdString();
    return PdfPageTexts(dir_.filePath("parcella.pdf"));
  }

  void MapPorts() {
    QDir().mkpath(ProgramFolder + "/config");
    QFile ini(ProgramFolder + "/config/stampanti.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PORTE]\r\nLPT1=file:" + dir_.filePath("lpt1.prn").toUtf8() + "\r\nLPT2=file:" +
              dir_.filePath("lpt2.prn").toUtf8() + "\r\nLPT3=cups:aghi\r\n");
  }

  QByteArray Read(const QString& name) {
    QFile f(dir_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  bool PrintDotMatrix(int copies = 1, const QString& destination = "S",
                      const QString& model = kSampleDotMatrixModel) {
    TOptionsChosenScope chosen;
    TReportAghi printer(company_->Context());
    return printer.PrintDocument("PARCFAT", "PARCFATRIG", "DOCFATT", model, copies, destination, kFeeInvoiceId,
                                 "CLIENTI");
  }

  QTemporaryDir dir_;
  std::unique_ptr<FeeInvoiceFixture> company_;
  TPrintOptions saved_;
  ScriptedBoxes boxes_;
};

}  // namespace crv::test
