/*
 * Checks what leaves the company list: the printed report, written here as a PDF, and the exported
 * text file. The fixture loads the list once, and each test then presses a button and inspects the
 * files, the boxes shown and the documents passed to the launcher. Printing depends on global
 * options and an installed grid handler, so the print test sets these and puts them back itself.
 */
#include <QFile>
#include <QDir>
#include <QPdfDocument>
#include <QTemporaryDir>

#include "common/clock.h"
#include "common/run_values.h"
#include "common/appexec_launcher.h"
#include "framework/grid_print_hook.h"
#include "overview_fixture.h"
#include "printing/engine/print_options.h"
#include "printing/windows/printing_startup.h"

namespace crv::testing {
namespace {

class OverviewOutputTest : public OverviewFixture {
 protected:
  void SetUp() override {
    OverviewFixture::SetUp();
    ASSERT_TRUE(out.isValid());
    // Added before LoadList so that the amount is in the loaded rows; the print test later looks
    // for it as 1.234,50.
    AddVatRow("0002", 1234.5, 0, -1, 0);
    window.VatYear = "2010";
    window.LoadList();
  }
  QTemporaryDir out;
  RecordingLauncher launcher;
  TWinDlgQueryStudio window;
};

TEST_F(OverviewOutputTest, PrintGoesThroughTheGridReport) {
  InstallPrinting();
  const QString keptFolder = OperatorConfigFolder;
  OperatorConfigFolder = out.path();
  TPrintOptions& options = PrintOptions();
  // A copy, whereas options refers to the live settings; assigning it back restores each of them.
  const TPrintOptions kept = options;
  options.Pdf = true;
  options.Preview = options.DotMatrix = false;
  PrintOptionsChosen = true;
  window.BPRINTClick();
  // Everything global is put back before the first assertion, because a failing ASSERT leaves the
  // test at once and would pass the changed options on to later tests.
  PrintOptionsChosen = false;
  options = kept;
  OperatorConfigFolder = keptFolder;
  SetGridPrintHandler(nullptr);

  // Named by the print's title and the moment, in the operator's folder.
  const QStringList pdfs = QDir(out.path()).entryList({QStringLiteral("*.pdf")});
  ASSERT_EQ(pdfs.size(), 1);
  EXPECT_TRUE(pdfs.first().startsWith("Elenco_ditte_e_versione_archivi_")) << pdfs.first().toStdString();
  const QString path = out.filePath(pdfs.first());
  // The one box says where the file went.
  ASSERT_EQ(boxes.errors.size(), 1) << boxes.errors.join("|").toStdString();
  EXPECT_TRUE(boxes.errors[0].endsWith(QDir::toNativeSeparators(path))) << boxes.errors[0].toStdString();
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
  ASSERT_EQ(pdf.pageCount(), 1);
  const QString text = pdf.getAllText(0).text();
  for (const char* expected : {"Elenco ditte e versione archivi", "Descrizione ditta", "BIANCHI SNC", "ROSSI SRL",
                               "Semplificata", "Ordinaria", "1.234,50", "Pagina: 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  // The finished PDF is handed to the launcher exactly once, under the same path that the box
  // named.
  ASSERT_EQ(launcher.opened.size(), 1);
  EXPECT_EQ(launcher.opened.first().toLocalFile(), path);
}

TEST_F(OverviewOutputTest, WithoutAReportEngineNothingPrints) {
  SetGridPrintHandler(nullptr);
  window.BPRINTClick();
  EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(OverviewOutputTest, ExportWritesTheShownColumns) {
  const QString path = out.filePath("elenco.csv");
  // Stands in for the file dialog, returning both a path and the number of the chosen filter.
  window.ExportChooser = [&](const QString&, int* filter) {
    *filter = 2;
    return path;
  };
  boxes.fallbackAnswer = true;
  window.BEXPORTClick();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(f.readAll());
  EXPECT_TRUE(text.contains("BIANCHI SNC")) << text.toStdString();
  EXPECT_TRUE(text.contains("ROSSI SRL")) << text.toStdString();
  // TIPORIGA is a field of the dataset but not a shown column, so its name must not reach the
  // file.
  EXPECT_FALSE(text.contains("TIPORIGA")) << "hidden columns stay out";
  EXPECT_EQ(boxes.questions, QStringList{"Vuoi esportare la lista in: " + path});
}

TEST_F(OverviewOutputTest, ExportDeclinedWritesNothing) {
  const QString path = out.filePath("elenco");
  window.ExportChooser = [&](const QString&, int* filter) {
    *filter = 1;
    return path;
  };
  boxes.fallbackAnswer = false;
  window.BEXPORTClick();
  // The question repeats the chosen name as it was given, without an extension, while the file
  // looked for below is that name with .txt added.
  EXPECT_EQ(boxes.questions, QStringList{"Vuoi esportare la lista in: " + path});
  EXPECT_FALSE(QFile::exists(path + ".txt"));
}

}  // namespace
}  // namespace crv::testing
