#include <gtest/gtest.h>

#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

// QO names its own data file as its linked table 1: C is AB of a record of
// QO.DAT as slot 11 reads it; its routines add 1 to C of the record the form
// is on, through that slot.
const char kAddThroughSlot[] = "TABLEGET \"QO\", SYS(20,0) / CALC C, N(C + 1) / TABLEPUT \"QO\", SYS(20,0)";

class OwnFileThroughItsSlot : public test::ReachQuadri {
 protected:
  // QO with its records, the routine at `where` ("LOAD", "IMPORTO": its
  // change routine, "SAVEQUADRO": the LOAD saving the form's record too).
  void WriteQO(const QString& where) {
    QString text = test::SecondQuadroText("QO");
    text.replace("record_mode=1\n", "record_mode=1\ntable1=QO\n");
    text += "8 C type=# col=1 row=7 width=8 dec=2 pos=19 store=11\n";
    QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
    QString program = "ENDPROGRAM";
    if (where == "LOAD") program += QStringLiteral(" / @LOAD: ") + kAddThroughSlot + " / RETURN";
    if (where == "SAVEQUADRO")
      program += QStringLiteral(" / @LOAD: CALC IMPORTO, 11 / ") + kAddThroughSlot + " / EXECCMD \"SAVEQUADRO\" / RETURN";
    if (where == "IMPORTO") program += QStringLiteral(" / IMPORTO: ") + kAddThroughSlot + " / RETURN";
    ASSERT_TRUE(test::AssembleInto(source, program).Ok());
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  }
  // The form of QO on record r, its routines not yet run.
  void ShowQO(int r) {
    quadro_.SetCurrentRecTable(r);
    quadro_.SuspendRecordEvents(true);
    Open("QO");
    quadro_.SuspendRecordEvents(false);
  }
  // NOME, IMPORTO and AB of each of QO's three records as stored.
  QStringList Stored() {
    QStringList records;
    auto table = TableOf("QO");
    for (int r = 1; r <= 3; ++r)
      records << (table->ReadRecord(r) ? QStringLiteral("%1 %2 %3")
                                             .arg(table->GetText("NOME"))
                                             .arg(table->GetNum("IMPORTO"))
                                             .arg(table->GetNum("AB"))
                                       : QStringLiteral("-"));
    return records;
  }
};

// Each way a routine of QO reaches QO.DAT through its slot while the form
// is on record 1 or 2, the operator having typed 11 into IMPORTO: the run
// is kept, the form's own record shows C as the run left it (AB, the same
// bytes), and the save that follows keeps both the operator's 11 and the
// run's addition; the other records stay as they were.
TEST_F(OwnFileThroughItsSlot, ARoutineWritingItsOwnFileThroughItsSlotIsKeptWithTheFormsSave) {
  const QStringList before = {"UNO 10 1", "DUE 20 0", "TRE 30 0"};
  for (const char* where : {"LOAD", "IMPORTO", "SAVEQUADRO"})
    for (int r : {1, 2}) {
      SCOPED_TRACE(std::string(where) + " on record " + std::to_string(r));
      WriteQO(where);
      ShowQO(r);
      ASSERT_EQ(Stored(), before);
      quadro_.PutFieldValue(quadro_.FindField("IMPORTO"), QString(), 11);
      const QString w = QString::fromLatin1(where);
      if (w == "IMPORTO") {
        quadro_.QueueEvent({quadro_.FindField("IMPORTO"), 13, 11, 11});
        EXPECT_FALSE(quadro_.DispatchFieldEvents());
      } else {
        EXPECT_FALSE(quadro_.RunEvent(quadro_.Header().LoadPc()));
      }
      EXPECT_EQ(recording_.errors, QStringList());
      QStringList expected = before;
      const QStringList old = before.at(r - 1).split(' ');
      expected[r - 1] = QStringLiteral("%1 %2 %3").arg(old[0]).arg(w == "SAVEQUADRO" ? "11" : old[1]).arg(old[2].toInt() + 1);
      EXPECT_EQ(Stored(), expected);
      EXPECT_EQ(Num("AB"), old[2].toInt() + 1);  // the form shows what the run wrote
      EXPECT_TRUE(quadro_.SaveCurrentRecord(false)) << recording_.errors.join('|').toStdString();
      expected[r - 1] = QStringLiteral("%1 11 %2").arg(old[0]).arg(old[2].toInt() + 1);
      EXPECT_EQ(Stored(), expected);
      quadro_.CloseQuadro();
      recording_.errors.clear();
    }
}

// Another quadro opens QO as its chained quadro, on record 1: QO's LOAD
// adds 1 to C through QO's slot as it opens, and QM's run then puts a value
// into QO's form (gone to the record again, or as it opened) and saves it:
// both are kept, once.
TEST_F(OwnFileThroughItsSlot, AChainedQuadroWritingItsOwnFileThroughItsSlotIsKeptWithTheChainsSave) {
  for (const char* go : {"CHAINGET 1 / ", ""}) {
    SCOPED_TRACE(go);
    WriteQO("LOAD");
    LoadMain(QStringLiteral("CHAINOPEN \"QO\" / %1CHAINPUTFIELD \"IMPORTO\", 22 / CHAINSAVE / CHAINCLOSE").arg(go));
    const Outcome run = Run();
    ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
    EXPECT_EQ(Stored(), (QStringList{"UNO 22 2", "DUE 20 0", "TRE 30 0"}));
    quadro_.CloseQuadro();
  }
}

}  // namespace
}  // namespace crv
