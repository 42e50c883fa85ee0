/*
 * Checks text printing of a grid from page layout to port bytes, together with the text preview
 * and its port dialog. The fixture fills a 30-row dataset, hides the grid's second column and maps
 * LPT2 alone to a file. TAutoGroup prints straight to the port when the options are already
 * chosen, while TAutoGroupAghi hands its pages to a preview hook. Those pages then feed
 * TZRPreviewForm, which prints or saves them after the port dialog has answered.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "books/company_values.h"
#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "data/mem_dataset.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/medit_num.h"
#include "framework/mradio_button.h"
#include "printing/engine/print_options.h"
#include "printing/windows/auto_group.h"
#include "printing/windows/auto_group_aghi.h"
#include "printing/windows/text_preview_form.h"
#include "printing/windows/text_setup_window.h"

namespace crv {
namespace {

class TextPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    keptFolder = ProgramFolder;
    ProgramFolder = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QFile ini(dir.filePath(QStringLiteral("config/stampanti.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PORTE]\r\nLPT2=file:" + dir.filePath(QStringLiteral("lpt2.prn")).toUtf8() + "\r\n");
    ini.close();
    kept = PrintOptions();
    ds.FieldDefs().Add(QStringLiteral("DES"), ftString, 20);
    ds.FieldDefs().Add(QStringLiteral("NOTE"), ftString, 10);
    ds.Open();
    for (int i = 1; i <= 30; ++i) {
      ds.Append();
      ds.FieldByName(QStringLiteral("DES"))->SetAsString(QStringLiteral("voce %1").arg(i));
      ds.FieldByName(QStringLiteral("NOTE"))->SetAsString(QStringLiteral("n%1").arg(i));
      ds.Post();
    }
    grid.SetDataSet(&ds);
    // Column 1 is NOTE. Its values "n1" to "n30" reveal in the output whether the hidden column
    // was printed.
    grid.setColumnHidden(1, true);
    StyleGrid(&grid);
  }
  void TearDown() override {
    PrintOptions() = kept;
    ProgramFolder = keptFolder;
  }
  QByteArray Port() {
    QFile f(dir.filePath(QStringLiteral("lpt2.prn")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QString keptFolder;
  TPrintOptions kept;
  TMemDataSet ds;
  TDBGrid grid;
  ScriptedBoxes boxes;
};

TEST_F(TextPrintTest, TheGridGoesToThePortWithTheHiddenColumnThatFits) {
  TPrintOptions& o = PrintOptions();
  o.DotMatrix = true;
  o.Preview = false;
  o.PortName = QStringLiteral("LPT2");
  o.PageLength = 20;
  o.FromPage = 2;
  o.ToPage = 2;
  o.Copies = 1;
  // Tells the report that the options set above stand, so no dialog is run to ask for them.
  PrintOptionsChosen = true;
  TAutoGroup report;
  const bool printed = report.PrintGrid(grid, QStringLiteral("Voci"));
  // Reset before the assertion, which would leave the function on failure and keep the flag set
  // for later tests.
  PrintOptionsChosen = false;
  ASSERT_TRUE(printed) << boxes.errors.join("|").toStdString();
  const QByteArray bytes = Port();
  // The stream opens directly with the page header: no reset or pitch command comes first on this
  // path.
  EXPECT_TRUE(bytes.startsWith("\r\n\r\n" + QByteArray(80, '-'))) << bytes.left(200).toStdString();
  EXPECT_TRUE(bytes.contains("Pagina: 2"));
  EXPECT_FALSE(bytes.contains("Pagina: 1"));
  // Header 10 lines and foot 2 of 20: eight rows a page.
  EXPECT_TRUE(bytes.contains("voce 9 ")) << bytes.toStdString();
  // Page 2 holds rows 9 to 16, so "voce 17" would belong to page 3.
  EXPECT_TRUE(bytes.contains("voce 16"));
  EXPECT_FALSE(bytes.contains("voce 17"));
  EXPECT_TRUE(bytes.contains("n9")) << "the hidden column prints on this path";
  // One form feed for the one page in the range.
  EXPECT_EQ(bytes.count('\f'), 1);
}

TEST_F(TextPrintTest, ThePreviewShowsThePagesAndPrintsThemWithThePitchAgain) {
  TPrintOptions& o = PrintOptions();
  o.Preview = true;
  o.PageLength = 20;
  std::vector<TTextPage> shown;
  TAutoGroupAghi report;
  // Captures the pages instead of opening the preview, so they can be counted and then given to a
  // form built here.
  report.ShowPreview = [&](const std::vector<TTextPage>& pages, const QString&) { shown = pages; };
  ASSERT_TRUE(report.PrintGrid(grid, QStringLiteral("Voci")));
  // 30 rows at eight a page make three full pages and a fourth with six rows.
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_TRUE(Port().isEmpty()) << "a preview does not touch the port";

  TZRPreviewForm form(shown, QStringLiteral("Voci"));
  EXPECT_EQ(form.Status->text(), QStringLiteral("Pag. 1 di 4"));
  form.BEND->click();
  EXPECT_EQ(form.Status->text(), QStringLiteral("Pag. 4 di 4"));
  // Answers for the port dialog without showing it: LPT2, pitch choice 2, and the result of the
  // port test as the confirmation.
  form.SetupRunner = [](TWinZRSetup& setup) {
    setup.TPSELPORTA->SetValue(1);
    setup.TPTIPOSTP->SetValue(2);
    setup.CollectOptions();
    return setup.TestPort();
  };
  form.BPRINT->click();
  const QByteArray bytes = Port();
  // The port test, then the pitch again before the pages.
  EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("1b400f1b400f"))) << bytes.left(10).toHex().toStdString();
  EXPECT_EQ(bytes.count('\f'), 4);
  EXPECT_EQ(form.PagesSentToPort, 4);  // what a definitive book counts as printed

  const QString saved = dir.filePath(QStringLiteral("voci.txt"));
  ASSERT_TRUE(form.SaveTo(saved));
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("voce 30"));
  EXPECT_FALSE(form.SaveTo(dir.filePath(QStringLiteral("manca/voci.txt"))));
  // The only error comes from the save into a folder that does not exist; the print and the first
  // save raised none.
  EXPECT_EQ(boxes.errors, QStringList{"Nome di file errato ..."});
}

TEST_F(TextPrintTest, PageKeysAndTheCaretMoveBetweenPages) {
  std::vector<TTextPage> pages(3);
  for (int p = 0; p < 3; ++p) pages[p].lines = QStringList{QStringLiteral("pagina %1").arg(p + 1), QStringLiteral("fine")};
  TZRPreviewForm form(pages, QString());
  form.show();
  QTest::keyClick(form.PageView, Qt::Key_PageDown);
  EXPECT_EQ(form.CurrentPage(), 2);
  // Up on the first line leaves the page, and the caret lands at the end of the previous one, so
  // the reading position stays continuous.
  QTest::keyClick(form.PageView, Qt::Key_Up);  // caret at the start of page 2
  EXPECT_EQ(form.CurrentPage(), 1);
  EXPECT_TRUE(form.PageView->textCursor().atEnd());
  // The caret is at the end of page 1, so Down has no line left there and crosses back to page 2.
  QTest::keyClick(form.PageView, Qt::Key_Down);
  EXPECT_EQ(form.CurrentPage(), 2);
  QTest::keyClick(form.PageView, Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(form.Status->text(), QStringLiteral("Pag. 3 di 3"));
  // Escape asks before closing, and this is the scripted yes.
  boxes.answers = {true};
  QTest::keyClick(form.PageView, Qt::Key_Escape);
  EXPECT_EQ(boxes.questions, QStringList{"Confermi uscita ?"});
  EXPECT_FALSE(form.isVisible());
}

TEST_F(TextPrintTest, ThePortDialogStartsFreshAndChecksThePort) {
  TWinZRSetup first;
  QTimer::singleShot(0, &first, [&] {
    // The field takes the form length, and PageLength comes back one less: 66 gives 65.
    first.TPMAXRIGHE->SetValue(Currency::FromUnits(66));
    first.TOTCOPIE->SetValue(Currency::FromUnits(0));
    first.BOK->click();  // LPT1 is not mapped: the dialog stays
    EXPECT_TRUE(first.isVisible());
    first.TPSELPORTA->SetValue(1);
    first.BOK->click();
  });
  ASSERT_TRUE(first.Execute());
  EXPECT_EQ(first.PageLength, 65);
  EXPECT_EQ(first.Copies, 1);
  EXPECT_EQ(first.PortName, QStringLiteral("LPT2"));
  EXPECT_EQ(boxes.errors, QStringList{"Dispositivo di stampa LPT1 non valido oppure non pronto"});
  // Just the reset, ESC @, with no pitch command for the untouched choice. The refused LPT1
  // attempt left nothing here.
  EXPECT_EQ(Port(), QByteArray::fromHex("1b40"));
  // A new dialog starts from its own defaults, 72 lines and the first port, not from what the
  // earlier one was given.
  TWinZRSetup second;
  EXPECT_EQ(second.TPMAXRIGHE->Value(), Currency::FromUnits(72));
  EXPECT_EQ(second.TPSELPORTA->Value(), 0);
}

}  // namespace
}  // namespace crv
