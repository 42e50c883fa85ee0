/*
 * Drives the print setup dialog with real clicks, value changes and key presses, then checks the
 * global PrintOptions, the selected printer globals and the bytes that reached the port. The
 * fixture first points the program folder at a temporary one with its own port map and scripts the
 * printer system hooks, so the dialog sees two known queues. The tests run the modal dialog
 * through ShowAnd, with their actions queued inside it, or show it directly. Because the options
 * are global, they carry over from one show to the next until TearDown puts the saved ones back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/folders.h"
#include "framework/operator_boxes.h"
#include "framework/mcheck_box.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/mradio_button.h"
#include "printing/engine/print_options.h"
#include "printing/windows/print_setup_window.h"
#include "printing/windows/printer_queues.h"

namespace crv {
namespace {

// A program folder whose LPT1 writes to a file and LPT2 to a folder that
// does not exist.
class PrintSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    keptFolder = ProgramFolder;
    ProgramFolder = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("config"));
    QFile ini(dir.filePath(QStringLiteral("config/stampanti.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PORTE]\r\nLPT1=file:" + dir.filePath(QStringLiteral("lpt1.prn")).toUtf8() + "\r\nLPT2=file:" +
              dir.filePath(QStringLiteral("missing/lpt2.prn")).toUtf8() + "\r\n");
    ini.close();
    kept = PrintOptions();
    keptSystem = PrinterSystem();
    PrinterSystem().queues = [] { return QStringList{"ufficio", "magazzino"}; };
    PrinterSystem().defaultQueue = [] { return QStringLiteral("magazzino"); };
    // Only "magazzino" has slots: three names with index 2 preselected, so the dialog should open
    // on "Cassetto 2". "ufficio" gets an empty list.
    PrinterSystem().inputSlots = [](const QString& q) {
      return q == QLatin1String("magazzino") ? TInputSlots{{"Auto", "Cassetto 1", "Cassetto 2"}, 2} : TInputSlots{};
    };
    PrinterSystem().pageSetup = [](const QString&, bool&) { return false; };
  }
  // The options, the hooks and the program folder are process-wide, so whatever a test changed in
  // them would otherwise leak into the next one.
  void TearDown() override {
    PrintOptions() = kept;
    PrinterSystem() = keptSystem;
    ProgramFolder = keptFolder;
  }
  // A port file that does not exist reads as an empty array, so a test can compare bytes whether
  // or not anything was written.
  QByteArray Port() {
    QFile f(dir.filePath(QStringLiteral("lpt1.prn")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Shows the dialog modally and runs `act` inside it.
  bool ShowAnd(TWinPrnSetup& setup, const std::function<void()>& act) {
    // Execute blocks, so the actions must be queued before it. The zero timer fires once the
    // dialog's own event loop runs, and `act` has to close the dialog or Execute does not return.
    QTimer::singleShot(0, &setup, act);
    return setup.Execute();
  }

  QTemporaryDir dir;
  QString keptFolder;
  TPrintOptions kept;
  TPrinterSystem keptSystem;
  ScriptedBoxes boxes;
};

TEST_F(PrintSetupTest, TheDotMatrixPortTestSendsTheFormLengthAndTheOptionsComeBack) {
  TWinPrnSetup setup;
  PrintOptions().DotMatrix = true;  // the last print went to the dot-matrix printer
  PrintOptions().SendPageLength = true;
  const bool ok = ShowAnd(setup, [&] {
    EXPECT_TRUE(setup.DotMatrixPage());
    EXPECT_FALSE(setup.BPRINTPDF->isEnabled());
    setup.TPTIPOSTP->SetValue(1);
    // Zero copies are accepted by the field but come back as 1 in the options.
    setup.TOTCOPIE->SetValue(Currency::FromUnits(0));
    setup.BPRINT->click();
  });
  ASSERT_TRUE(ok) << boxes.errors.join("|").toStdString();
  const TPrintOptions& o = PrintOptions();
  EXPECT_TRUE(o.DotMatrix);
  // The form sent to the printer has 72 lines, while PageLength comes back as 71, one line less.
  EXPECT_EQ(o.PageLength, 71);
  EXPECT_EQ(o.Copies, 1);
  EXPECT_EQ(o.PortName, QStringLiteral("LPT1"));
  // In ESC/P, ESC @ resets the printer, ESC C with 0x48 sets a form of 72 lines and ESC M selects
  // 12 characters per inch.
  EXPECT_EQ(Port(), QByteArray::fromHex("1b401b43481b4d"));

  // The next show opens on the dot-matrix page again; a preview does not
  // touch the port.
  PrintOptions().SendPageLength = false;
  ASSERT_TRUE(ShowAnd(setup, [&] {
    EXPECT_TRUE(setup.DotMatrixPage());
    setup.BOK->click();
  }));
  // BOK confirms as a preview, whereas BPRINT in the first show went to the port.
  EXPECT_TRUE(PrintOptions().Preview);
  EXPECT_EQ(Port(), QByteArray::fromHex("1b401b43481b4d"));
}

TEST_F(PrintSetupTest, AnUnwritablePortKeepsTheDialogOpen) {
  TWinPrnSetup setup;
  PrintOptions().ForceDotMatrix = true;
  QStringList errorsWhileOpen;
  const bool ok = ShowAnd(setup, [&] {
    // The port choice counts from zero, so 1 is LPT2. It is mapped, but its folder does not exist
    // and the file cannot be opened.
    setup.TPSELPORTA->SetValue(1);
    setup.BPRINT->click();
    // Copied now, because the second refusal adds its own message to the same list.
    errorsWhileOpen = boxes.errors;
    EXPECT_TRUE(setup.isVisible());
    setup.TPSELPORTA->SetValue(2);  // LPT3: not mapped at all
    setup.BPRINT->click();
    EXPECT_TRUE(setup.isVisible());
    // Cancel ends the modal loop, and it is what makes Execute return false after the two
    // refusals.
    setup.BCANCEL->click();
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(errorsWhileOpen, QStringList{"Dispositivo di stampa LPT2 non valido oppure non pronto"});
  EXPECT_EQ(boxes.errors.last(), QStringLiteral("Dispositivo di stampa LPT3 non valido oppure non pronto"));
}

TEST_F(PrintSetupTest, PagePrinterQueueSlotAndOneShotRequests) {
  TWinPrnSetup setup;
  PrintOptions().DefinitivePrint = true;
  PrintOptions().NoPrintDate = true;
  // These start at the opposite of what is expected, so the checks after the show also fail if the
  // queued actions did not run.
  bool pdfOffered = true, pagesEditable = true, dateEnabled = true;
  ASSERT_TRUE(ShowAnd(setup, [&] {
    EXPECT_FALSE(setup.DotMatrixPage());
    EXPECT_EQ(setup.SELPRINT->currentText(), QStringLiteral("magazzino"));
    EXPECT_EQ(setup.SELCASSETTO->currentText(), QStringLiteral("Cassetto 2"));
    pdfOffered = setup.BPRINTPDF->isEnabled();
    pagesEditable = !setup.PAG1->isReadOnly();
    dateEnabled = setup.OKSTPDATA->isEnabled();
    setup.BPRINT->click();
  }));
  EXPECT_FALSE(pdfOffered);
  EXPECT_FALSE(pagesEditable);
  EXPECT_FALSE(dateEnabled);
  const TPrintOptions& o = PrintOptions();
  EXPECT_FALSE(o.DotMatrix);
  EXPECT_FALSE(o.Preview);
  EXPECT_FALSE(o.Pdf);
  EXPECT_EQ(o.PrinterName, QStringLiteral("magazzino"));
  // Bin codes count from one: "Cassetto 2" is at index 2, hence code 3. Position 4 lies past the
  // three slots and gives 0.
  EXPECT_EQ(o.BinCode, 3);
  EXPECT_EQ(o.BinName, QStringLiteral("Cassetto 2"));
  EXPECT_EQ(SelectedPrinterName, QStringLiteral("magazzino"));
  EXPECT_EQ(SelectedBinCode, 3);
  EXPECT_EQ(setup.BinCodeAt(1), 1);
  EXPECT_EQ(setup.BinCodeAt(4), 0);
  EXPECT_FALSE(o.NoPdf || o.NoPrintDate) << "one-shot requests end with the show";

  // The next show offers PDF and the page range again.
  ASSERT_TRUE(ShowAnd(setup, [&] {
    pdfOffered = setup.BPRINTPDF->isEnabled();
    pagesEditable = !setup.PAG1->isReadOnly();
    // The page printer's copies field follows the same rule as the dot-matrix one: 0 becomes 1.
    setup.NCOPIE->SetValue(Currency::FromUnits(0));
    setup.BPRINTPDF->click();
  }));
  EXPECT_TRUE(pdfOffered);
  EXPECT_TRUE(pagesEditable);
  EXPECT_TRUE(PrintOptions().Pdf);
  EXPECT_EQ(PrintOptions().Copies, 1);
}

TEST_F(PrintSetupTest, KeysPrintPreviewAndCancel) {
  struct Case {
    int key;
    bool noPdf, noPreview;
    bool confirmed, preview;
  };
  // F5 prints, F2 and F12 preview, Escape cancels. With the preview ruled out F2 still confirms,
  // but as a print.
  for (const Case& c : {Case{Qt::Key_F5, false, false, true, false}, Case{Qt::Key_F2, false, false, true, true},
                        Case{Qt::Key_F12, false, false, true, true}, Case{Qt::Key_F2, true, true, true, false},
                        Case{Qt::Key_Escape, false, false, false, false}}) {
    TWinPrnSetup setup;
    PrintOptions().NoPdf = c.noPdf;
    PrintOptions().NoPreview = c.noPreview;
    // A known starting value, so a true afterwards can only come from the key.
    PrintOptions().Preview = false;
    const bool ok = ShowAnd(setup, [&] { QTest::keyClick(&setup, Qt::Key(c.key)); });
    EXPECT_EQ(ok, c.confirmed) << c.key;
    if (ok) EXPECT_EQ(PrintOptions().Preview, c.preview) << c.key;
  }
}

TEST_F(PrintSetupTest, TheSideButtonsShowTheirWholeCaptions) {
  TWinPrnSetup setup;
  // Shown without Execute, since only the laid-out widths matter. They are not final until the
  // window is exposed.
  setup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&setup));
  for (QPushButton* b : setup.PANEL_OK->findChildren<QPushButton*>()) {
    // Hidden buttons take no part in the layout, so their width says nothing.
    if (!b->isVisible()) continue;
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
  }
  setup.close();
}

}  // namespace
}  // namespace crv
