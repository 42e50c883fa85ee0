#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "taxforms/engine/pcode_table.h"
#include "taxforms/windows/current_environment.h"
#include "taxforms/windows/package_quadro_window.h"
#include "taxforms/windows/quadro_view.h"
#include "taxforms/windows/quadro_viewer_dialog.h"

namespace crv {
namespace {

// Quadro SHW, whose LOAD the test writes, with form 1; SHB, whose LOAD
// writes L. Both of the package's F24 of 2011.
const char kShownQuadro[] =
    "[QUADRO]\nname=SHB\ntitle=MOSTRATO\nfolder=DATI\ndocumentation=SHB\nrecord_size=40\nrecord_mode=0\n"
    "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ MOSTRATO ~|\n1| Nome|\n1| L|\n\n[FIELDS]\n"
    "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n"
    "2 L type=# col=10 row=3 width=12 dec=2 pos=11 store=1\n";
const char kShowingQuadro[] =
    "[QUADRO]\nname=SHW\ntitle=CHIAMANTE\nfolder=DATI\ndocumentation=SHW\nrecord_size=40\nrecord_mode=1\n"
    "addressing=1\nempty_length=40\n\n[SCREEN]\n1|~ CHIAMANTE ~|\n1| Nome|\n1| A|\n1| B|\n\n[FIELDS]\n"
    "1 NOME type=A col=10 row=2 width=10 pos=1 len=10 store=1\n"
    "2 A type=# col=10 row=3 width=12 dec=2 pos=11 store=1\n"
    "3 B type=# col=10 row=4 width=12 dec=2 pos=19 store=1\n"
    "\n[RECORD 1]\nNOME=UNO\n";

class ChainShownInTheWindow : public test::PackageQuadroWindow {
 protected:
  void SetUp() override {
    PackageQuadroWindow::SetUp();
    Write(kShownQuadro, "ENDPROGRAM / @LOAD: CALC L, 7 / RETURN");
  }
  // SHW's form 1 as saved.
  double SavedNumber(const QString& field) {
    TPCodeTable table(CurrentTaxFormEnvironment());
    table.SetAnnoFisc("2011");
    table.SetModName("F24");
    table.SetCodDitta("000001");
    if (!table.OpenTable("SHW").Ok() || !table.ReadRecord(1)) return -1;
    return table.GetNum(field);
  }
};

// pcode_run edit on form 1 of SHW: its LOAD shows SHB in the dialog in
// place of SHW, SHB's own LOAD run (unless SHW asked for no defaults),
// while SHW's routine waits (A written, B not yet). Esc closes SHB; SHW
// comes back with B written, takes the keys again, and F2 saves A and B.
TEST_F(ChainShownInTheWindow, TheCallerGoesOnOnlyOnceTheShownQuadroIsClosed) {
  const struct {
    const char* load;  // SHW's LOAD routine
    const char* shown;  // what the operator sees while SHB is up
  } cases[] = {
      {"CALC A, 1 / CHAINSHOW \"SHB\" / CALC B, 1", "SHB L=7 | SHW A=1 B=0 nascosto"},
      {"CALC A, 1 / CHAINDISABLEDEFAULT / CHAINSHOW \"SHB\" / CALC B, 1", "SHB L=0 | SHW A=1 B=0 nascosto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.load);
    Write(kShowingQuadro, QStringLiteral("ENDPROGRAM / @LOAD: %1 / RETURN").arg(QString::fromLatin1(c.load)));
    TWinDlgFormFiscali dialog;
    dialog.SetEditable(true);
    TPCodeQuadro& shw = dialog.Quadro();
    QStringList seen;
    boxes.questions.clear();
    boxes.answers = {true};  // "Confermi uscita senza salvare" of SHB
    int ticks = 0;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      if (++ticks > 1500) {  // 30 s: the operator gives up rather than hang the suite
        seen << "fermo";
        if (TPCodeQuadro* shown = dialog.QuadroHostWindows().ShownQuadro()) shown->RequestClose(2);
        shw.RequestClose(2);
        return;
      }
      if (!dialog.isActiveWindow()) {  // its editors take the keys once active
        dialog.activateWindow();
        return;
      }
      if (TPCodeQuadro* shb = dialog.QuadroHostWindows().ShownQuadro()) {
        auto* view = dynamic_cast<TPCodeQuadroView*>(shb->Screen());
        QWidget* editor = view ? view->CurrentEditor() : nullptr;
        if (!shb->IsOpen() || !shb->InEditLoop() || !editor || !editor->isVisible() || seen.size() > 1) return;
        seen << QStringLiteral("%1 L=%2 | SHW A=%3 B=%4 %5")
                    .arg(shb->CurrentQuadro())
                    .arg(shb->GetNumByName("L"))
                    .arg(shw.GetNumByName("A"))
                    .arg(shw.GetNumByName("B"))
                    .arg(dialog.View()->isVisible() ? "visibile" : "nascosto");
        seen << QStringLiteral("salvato B=%1").arg(SavedNumber("B"));
        QTest::keyClick(editor, Qt::Key_Escape);
        return;
      }
      QWidget* editor = dialog.View()->CurrentEditor();
      if (seen.size() != 2 || !shw.IsOpen() || !shw.InEditLoop() || !editor || !editor->isVisible()) return;
      seen << QStringLiteral("SHW A=%1 B=%2 %3")
                  .arg(shw.GetNumByName("A"))
                  .arg(shw.GetNumByName("B"))
                  .arg(dialog.View()->isVisible() ? "visibile" : "nascosto");
      QTest::keyClick(editor, Qt::Key_F2);
    });
    driver.start(20);
    dialog.Execute("000001", "2011", "F24", "SHW", 1);
    driver.stop();
    EXPECT_EQ(seen, (QStringList{QString::fromLatin1(c.shown), "salvato B=0", "SHW A=1 B=1 visibile"}));
    EXPECT_EQ(boxes.questions, QStringList{"Confermi uscita senza salvare"});
    EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
    EXPECT_EQ(SavedNumber("A"), 1);
    EXPECT_EQ(SavedNumber("B"), 1);
  }
}

}  // namespace
}  // namespace crv
