#include <gtest/gtest.h>

#include <functional>

#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

// An operator who, asked a question in the middle of a run, lets another
// station write first (`meanwhile`) and answers yes.
class AnotherStationMeanwhile : public test::RecordingHost {
 public:
  std::function<void()> meanwhile;
  bool Ask(const QString& question, bool yesFirst) override {
    RecordingHost::Ask(question, yesFirst);
    if (meanwhile) meanwhile();
    return true;
  }
};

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

  AnotherStationMeanwhile operator_;
};

// A run asks a question half-way; meanwhile another station saves. The run's
// commit keeps what the other saved: records it added take the next free
// numbers, records it changed that the other did not change are written,
// and a record both changed (or one the run deleted, or a file it erased,
// that the other changed) refuses the whole commit, naming the record: the
// run writes nothing, the other's save stays.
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
      {"both add records",
       "CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"RUN1\" / CHAINSAVE / CONFMESS \"Avanti?\" / "
       "CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"RUN2\" / CHAINSAVE",
       4, "ALTRO", 4,
       {"UNO=10", "DUE=20", "TRE=30", "ALTRO=4", "RUN1=0", "RUN2=0"},
       nullptr},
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
       "Il record 2 del file "},
      {"the run deletes a record the other changes",
       "CHAINGET 1, \"DELETE\" / CONFMESS \"Avanti?\"",
       1, "UNO", 101,
       {"UNO=101", "DUE=20", "TRE=30"},
       "Il record 1 del file "},
      {"the run erases the file the other changes",
       "CHAINERASE / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"SOLO\" / CHAINSAVE / CONFMESS \"Avanti?\"",
       3, "TRE", 303,
       {"UNO=10", "DUE=20", "TRE=303"},
       "Il file "},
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
      EXPECT_TRUE(run.Message().endsWith("è stato modificato da un altro posto di lavoro"))
          << run.Message().toStdString();
    } else {
      EXPECT_TRUE(run.Ok()) << run.Message().toStdString();
    }
    EXPECT_EQ(RecordsOfQB(), c.after);
    quadro_.CloseQuadro();
  }
}

}  // namespace
}  // namespace crv
