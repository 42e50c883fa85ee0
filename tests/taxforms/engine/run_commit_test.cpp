#include <gtest/gtest.h>

#include "taxforms/engine/quadri_menu.h"
#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

class RunCommit : public test::ReachQuadri {
 protected:
  void SetUp() override {
    ReachQuadri::SetUp();
    quadro_.SetHost(&operator_);
  }
  void TearDown() override {
    quadro_.SetHost(&recording_);
    ReachQuadri::TearDown();
  }
  // The names and amounts of QB's records, "" for an empty one.
  QStringList RecordsOfQB() {
    QStringList records;
    auto table = TableOf("QB");
    for (int r = 1; r <= RecordsOf("QB"); ++r)
      records << (table->ReadRecord(r) ? table->GetText("NOME") + '=' + QString::number(table->GetNum("IMPORTO"))
                                       : QString());
    return records;
  }
  // Another station saves record r of QB with that name and amount.
  void OtherSaves(int r, const QString& name, double amount) {
    auto table = TableOf("QB");
    table->ReadRecord(r);
    table->PutText("NOME", name);
    table->PutText("IMPORTO", QString::number(amount));
    ASSERT_TRUE(table->WriteRecord(r));
  }

  test::AnotherStationMeanwhile operator_;
};

// A run asks a question half-way; meanwhile another station saves. The run's
// commit keeps what the other saved: records it changed that the other did
// not change are written, and a record both changed (or one the run
// deleted, or a file it erased, that the other changed, or one it changes
// as it read it before the other's save, or the number the run was handed
// out to add a record, which the other wrote by its number) refuses the
// whole commit, naming the record: the run writes nothing, the other's save
// stays. What the run reads after the question is what the other saved.
TEST_F(RunCommit, WhatAnotherStationSavedDuringARunStays) {
  const struct {
    const char* what;
    const char* run;
    int otherRecord;  // the other station saves it with this name and amount
    const char* otherName;
    double otherAmount;
    QStringList after;
    const char* refusal;  // nullptr: the run's commit is kept
  } cases[] = {
      {"the other writes the number the run added a record under",
       "CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"RUN1\" / CHAINSAVE / CONFMESS \"Avanti?\" / "
       "CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"RUN2\" / CHAINSAVE",
       4, "ALTRO", 4,
       {"UNO=10", "DUE=20", "TRE=30", "ALTRO=4"},
       "Un altro posto di lavoro ha modificato il record 4 del file "},
      {"each changes a record of its own",
       "CHAINGET 2 / CHAINPUTFIELD \"IMPORTO\", 222 / CHAINSAVE / CONFMESS \"Avanti?\"",
       3, "TRE", 333,
       {"UNO=10", "DUE=222", "TRE=333"},
       nullptr},
      {"both change one record",
       "CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"RUN1\" / CHAINSAVE / "
       "CHAINGET 2 / CHAINPUTFIELD \"IMPORTO\", 222 / CHAINSAVE / CONFMESS \"Avanti?\"",
       2, "DUE", 202,
       {"UNO=10", "DUE=202", "TRE=30"},
       "Un altro posto di lavoro ha modificato il record 2 del file "},
      {"the run changes a record it read before the other saved it",
       "CHAINGET 2 / CONFMESS \"Avanti?\" / CHAINPUTFIELD \"IMPORTO\", 222 / CHAINSAVE",
       2, "DUE", 202,
       {"UNO=10", "DUE=202", "TRE=30"},
       "Un altro posto di lavoro ha modificato il record 2 del file "},
      {"the run reads again after the question the record the other saved, and changes it",
       "CHAINGET 2 / CONFMESS \"Avanti?\" / CHAINGET 2 / CHAINPUTFIELD \"NOME\", \"DUE2\" / CHAINSAVE",
       2, "DUE", 202,
       {"UNO=10", "DUE2=202", "TRE=30"},
       nullptr},
      {"the run deletes a record the other changes",
       "CHAINGET 1, \"DELETE\" / CONFMESS \"Avanti?\"",
       1, "UNO", 101,
       {"UNO=101", "DUE=20", "TRE=30"},
       "Un altro posto di lavoro ha modificato il record 1 del file "},
      {"the run erases the file the other changes",
       "CHAINERASE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"SOLO\" / CHAINSAVE / CONFMESS \"Avanti?\"",
       3, "TRE", 303,
       {"UNO=10", "DUE=20", "TRE=303"},
       "Un altro posto di lavoro ha modificato il file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSecondWithLoad("QB", {});
    LoadMain(QStringLiteral("CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / ") + c.run + " / CHAINCLOSE");
    operator_.meanwhile = [&] { OtherSaves(c.otherRecord, c.otherName, c.otherAmount); };
    const Outcome run = Run();
    operator_.meanwhile = nullptr;
    if (c.refusal) {
      ASSERT_FALSE(run.Ok());
      EXPECT_EQ(run.kind(), FailureKind::Changed);
      EXPECT_TRUE(run.Message().startsWith(QStringLiteral("Le modifiche del programma del quadro QM non sono state "
                                                          "salvate: ") + c.refusal))
          << run.Message().toStdString();
      EXPECT_TRUE(run.Message().endsWith(": ricaricare i dati e ripetere l'operazione"))
          << run.Message().toStdString();
    } else {
      EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
    }
    EXPECT_EQ(RecordsOfQB(), c.after);
    quadro_.CloseQuadro();
  }
}

// Section statuses are one byte each: a run that marks one quadro while
// another station marks another keeps both marks (the status file is one
// record, which the run's commit merges byte by byte).
TEST_F(RunCommit, StatusesSetByARunAndAnotherStationAreBothKept) {
  test::PutFileBytes(Bin() + "/MODELLO.MNU", "1,BINMOD,QM,1,M,,,1\r\n1,BINMOD,QB,2,B,,,1\r\n1,BINMOD,QC,3,C,,,1\r\n");
  TQuadriMnu menu(&conf_), other(&conf_);
  for (TQuadriMnu* m : {&menu, &other}) {
    m->CurrentMnu = "MODELLO";
    m->CurrentFileStatus = "STATO";
    m->OpenMnu(true);
  }
  ASSERT_TRUE(menu.SetQuadroStatus("QM", 1, 0));
  ASSERT_TRUE(menu.SetQuadroStatus("QB", 2, 0));
  quadro_.SetQuadriMnu(&menu);
  LoadMain("SELECT \"QC\" / CONFMESS \"Avanti?\" / SETERROR \"QM\"");
  operator_.meanwhile = [&] { ASSERT_TRUE(other.SetQuadroStatus("QB", 4, 0)); };
  const Outcome run = Run();
  operator_.meanwhile = nullptr;
  EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
  EXPECT_EQ(test::FileBytes(Dati() + "/STATO.SET").left(4), "*442");
  quadro_.CloseQuadro();
  quadro_.SetQuadriMnu(nullptr);
}

// The operator of a quadro a run shows: he reads what it shows, types 77
// into AB and saves (or leaves without saving).
class OperatorInShownQuadro : public test::RecordingHost {
 public:
  bool saves = true;
  double seenAB = -1, seenB1 = -1;
  bool RunShown(TPCodeQuadro& quadro, int record) override {
    operatorSteps << [this, &quadro] {
      seenAB = quadro.GetNumByName("AB");
      seenB1 = quadro.GetNumByName("B1");
      quadro.SetNumByName("AB", 77);
      quadro.RequestClose(saves ? 1 : 2);
    };
    answers << true;  // "Confermi uscita senza salvare"
    quadro.OpenModel(record);
    return true;
  }
};

// A run changes a record (AB 0, B1 55), then shows its quadro: the operator
// sees the run's values, types 77 into AB and saves; the run goes on and
// changes A1 of the same record. His save is kept, and the run's change
// after it; left without saving, the run's own values are kept.
TEST_F(RunCommit, TheOperatorsSaveInAQuadroTheRunShowedIsKept) {
  QString single = test::SecondQuadroText("QS1");
  single.replace("record_mode=1", "record_mode=0");  // opened at once, without the record list
  QuadroSource source = test::ParsedSource(single + test::SecondQuadroRecords());
  ASSERT_TRUE(test::AssembleInto(source, "ENDPROGRAM").Ok());
  ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  for (bool saves : {true, false}) {
    SCOPED_TRACE(saves ? "saved" : "left without saving");
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
    OperatorInShownQuadro shown;
    shown.saves = saves;
    quadro_.SetHost(&shown);
    LoadMain("CHAINDISABLEDEFAULT / CHAINOPEN \"QS1\" / CHAINGET 1 / CHAINPUTFIELD \"AB\", 0 / "
             "CHAINPUTFIELD \"B1\", 55 / CHAINSAVE / CHAINCLOSE / CHAINSHOW \"QS1\" / "
             "CHAINDISABLEDEFAULT / CHAINOPEN \"QS1\" / CHAINGET 1 / CHAINPUTFIELD \"A1\", 9 / CHAINSAVE / "
             "CHAINCLOSE");
    const Outcome run = Run();
    EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
    EXPECT_EQ(shown.seenAB, 0);
    EXPECT_EQ(shown.seenB1, 55);
    auto table = TableOf("QS1");
    ASSERT_TRUE(table->ReadRecord(1));
    EXPECT_EQ(table->GetNum("AB"), saves ? 77 : 0);
    EXPECT_EQ(table->GetNum("B1"), 55);
    EXPECT_EQ(table->GetNum("A1"), 9);
    EXPECT_TRUE(shown.errors.isEmpty()) << shown.errors.join('|').toStdString();
    quadro_.SetHost(&operator_);
    quadro_.CloseQuadro();
  }
}

}  // namespace
}  // namespace crv
