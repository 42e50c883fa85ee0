#include <QApplication>
#include <gtest/gtest.h>

#include "support/package_quadri.h"
#include "taxforms/engine/pcode_table.h"
#include "taxforms/windows/package_quadro_window.h"
#include "taxforms/windows/typed_routine.h"

namespace crv {
namespace {

// QO names its own data file as its linked table 1: C is the bytes of CO
// as slot 11 reads them. A's change routine adds 1 to C of the record the
// form is on, through that slot.
const char kOwnFileQuadro[] =
    "[QUADRO]\nname=QO\ntitle=PROPRIO\nfolder=DATI\ndocumentation=QO\nrecord_size=40\nrecord_mode=1\n"
    "addressing=1\nempty_length=40\ntable1=QO\n\n[SCREEN]\n1|~ PROPRIO ~|\n1| A|\n1| CO|\n\n[FIELDS]\n"
    "1 A type=# col=10 row=2 width=12 dec=2 pos=11 store=1\n"
    "2 CO type=# col=10 row=3 width=12 dec=2 pos=19 store=1\n"
    "3 C type=# col=1 row=4 width=8 dec=2 pos=19 store=11\n"
    "4 NOME type=A col=1 row=5 width=8 pos=1 len=8 store=1\n"
    "\n[RECORD 1]\nNOME=UNO\n";

using OwnFileInTheWindow = test::PackageQuadroWindow;

// The operator types 11 into A of form 1 of QO, Return (the routine adds 1
// to C through the slot), then F2: the form shows C as the routine left it,
// the window closes as after a save, and the file holds both the 11 and
// the routine's 1.
TEST_F(OwnFileInTheWindow, TheRoutinesWriteThroughTheSlotIsKeptWithTheOperatorsSave) {
  Write(kOwnFileQuadro, "ENDPROGRAM / A: TABLEGET \"QO\", SYS(20,0) / CALC C, N(C + 1) / "
                        "TABLEPUT \"QO\", SYS(20,0) / RETURN");
  TWinDlgFormFiscali dialog;
  dialog.SetEditable(true);
  TPCodeQuadro& qo = dialog.Quadro();
  test::TypedRoutine typing;
  typing.leaveWith = Qt::Key_F2;
  typing.after = [&] { typing.seen << QStringLiteral("A=%1 CO=%2").arg(qo.GetNumByName("A")).arg(qo.GetNumByName("CO")); };
  typing.Run(dialog, "QO", "11");
  EXPECT_EQ(typing.seen, QStringList{"A=11 CO=1"});
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join('|').toStdString();
  TPCodeTable table(dialog.Quadro().Environment());
  table.SetAnnoFisc("2011");
  table.SetModName("F24");
  table.SetCodDitta("000001");
  ASSERT_TRUE(table.OpenTable("QO").Ok());
  ASSERT_TRUE(table.ReadRecord(1));
  EXPECT_EQ(table.GetNum("A"), 11);
  EXPECT_EQ(table.GetNum("CO"), 1);
  EXPECT_EQ(table.GetText("NOME"), "UNO");
}

}  // namespace
}  // namespace crv
