#include <gtest/gtest.h>

#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/quadri_menu.h"
#include "taxforms/support/program_quadro.h"
#include "taxforms/support/quadro_workspace.h"

namespace crv {
namespace {

// The tiny quadro (record 1 named UNO) with ABORT at 100 and OK at 200 run
// by a scripted runner, and a section menu of three quadri.
class QuadroLife : public test::QuadroWorkspace {
 protected:
  void SetUp() override {
    QuadroWorkspace::SetUp();
    QuadroSource source = test::ParsedSource(test::TinyQuadroText() + "\n[RECORD 1]\nNOME=UNO\n");
    source.header.SetAbortPc(100);
    source.header.SetOkPc(200);
    test::WriteQuadro(QuadroSourceText(source), Bin(), Dati());
    QuadroSource other = test::ParsedSource(test::TinyQuadroText());
    other.header.SetName("QB");
    ASSERT_TRUE(WriteQuadroFiles(other, Bin(), Dati()).Ok());
    // The quadri stand for their record 1, the record they are edited at.
    test::PutFileBytes(Bin() + "/MODELLO.MNU", "1,BINMOD,QT,1,T,,,1\r\n1,BINMOD,QB,2,B,,,1\r\n1,BINMOD,QC,3,C,,,1\r\n");
    menu_.CurrentMnu = "MODELLO";
    menu_.CurrentFileStatus = "STATO";
    menu_.OpenMnu(true);
    quadro_.SetQuadriMnu(&menu_);
    quadro_.SetRoutineRunner([this](TPCodeQuadro& q, int& position, bool& cancel) {
      run_ << q.CurrentQuadro() + ":" + QString::number(position);
      cancel = refuse_.contains(position);
      return Outcome::Success();
    });
  }
  // Runs the editing of QT at record 1, the requests sent one by one each
  // time the loop waits for the operator.
  bool Edit(const QList<std::function<void()>>& requests) {
    host_.operatorSteps = requests;
    quadro_.SetCurrentQuadro("QT");
    return quadro_.OpenAndEdit(true, 1, 0);
  }
  QByteArray Record(int n) { return test::FileBytes(Dati() + "/QT.DAT").mid((n - 1) * 48, 48); }

  // The scripted operator who answers the record list with the choices
  // given (record, action), one per showing, then closes it.
  struct ChoosingHost : test::ScriptedQuadroHost {
    QList<QPair<int, int>> choices;
    int lists = 0;
    bool ShowRecordList(TPCodeQuadro&, RecordListRequest& request) override {
      ++lists;
      if (choices.isEmpty()) return false;
      const auto [record, action] = choices.takeFirst();
      request.pickedRecord = record;
      request.action = action;
      return true;
    }
  };

  TQuadriMnu menu_{&conf_};
  QStringList run_;
  QList<int> refuse_;
};

TEST_F(QuadroLife, LeavingAsksUnlessTheAbortRoutineRefuses) {
  refuse_ = {100};
  host_.answers = {true};
  const bool saved = Edit({[&] { quadro_.RequestExit(1); }, [&] {
                             refuse_.clear();
                             quadro_.RequestExit(1);
                           }});
  EXPECT_FALSE(saved);
  EXPECT_EQ(host_.questions, QStringList{"Confermi uscita senza salvare"});  // once: the refusal asked nothing
  EXPECT_EQ(run_, (QStringList{"QT:100", "QT:100"}));
  EXPECT_FALSE(quadro_.IsOpen());
}

TEST_F(QuadroLife, SavingRunsOkAndWrites) {
  refuse_ = {200};
  const bool saved = Edit({[&] {
                             quadro_.PutFieldValue(1, "DUE", 0);
                             quadro_.RequestExit(2);
                           },
                           [&] {
                             refuse_.clear();
                             quadro_.RequestExit(2);
                           }});
  EXPECT_TRUE(saved);
  EXPECT_EQ(run_, (QStringList{"QT:200", "QT:200"}));
  EXPECT_EQ(Record(1).mid(1, 3), QByteArray("DUE"));
}

TEST_F(QuadroLife, MovingWritesEvenWhenOkRefuses) {
  refuse_ = {200};
  host_.answers = {true};
  Edit({[&] {
          quadro_.PutFieldValue(1, "TRE", 0);
          quadro_.RequestExit(3, 2);
        },
        [&] { quadro_.RequestExit(1); }});
  EXPECT_EQ(Record(1).mid(1, 3), QByteArray("TRE"));
  EXPECT_EQ(quadro_.CurrentRecTable(), 2);
}

TEST_F(QuadroLife, AFailedWriteIsNoSaveAndTheQuadroStays) {
  QList<std::function<void()>> steps = {[&] {
                                          quadro_.Table(1).path = "/dev/full";
                                          quadro_.RequestExit(2);
                                        },
                                        [&] { quadro_.RequestExit(1); }};
  host_.answers = {true};
  EXPECT_FALSE(Edit(steps));
  EXPECT_EQ(host_.errors, QStringList{"Errore durante il salvataggio del quadro QT"});
  EXPECT_EQ(host_.questions, QStringList{"Confermi uscita senza salvare"});
  EXPECT_EQ(menu_.GetQuadroStatus("QT", 0), 0);
}

TEST_F(QuadroLife, ANotRequiredQuadroIsActivatedOnlyWhenAccepted) {
  host_.answers = {false, true};
  Edit({[&] {
          quadro_.RequestExit(5);
          quadro_.MutableExitRequest().targetQuadro = "QB";
        },
        [&] {
          quadro_.RequestExit(5);
          quadro_.MutableExitRequest().targetQuadro = "QB";
        },
        [&] {
          EXPECT_EQ(quadro_.CurrentQuadro(), QStringLiteral("QB"));
          quadro_.RequestExit(2);
        }});
  EXPECT_EQ(host_.questions.first(), QStringLiteral("Quadro QB non richiesto\rAttivare il quadro?"));
  EXPECT_EQ(host_.questions.size(), 2);
  EXPECT_EQ(menu_.GetQuadroStatus("QB", 0), 2);  // activated (1), then saved with data (2)
}

TEST_F(QuadroLife, AReadOnlyDeclarationNeverActivatesAQuadro) {
  quadro_.Session().viewMode = true;
  quadro_.Session().readOnly.SetByHost(true);
  Edit({[&] {
          quadro_.RequestExit(5);
          quadro_.MutableExitRequest().targetQuadro = "QB";
        },
        [&] { quadro_.RequestExit(1); }});
  EXPECT_EQ(host_.errors, QStringList{"Quadro QB non presente\rModello non modificabile"});
  EXPECT_TRUE(host_.questions.isEmpty());  // no save question either
}

// The viewer's showing of a form chosen from the record list: nothing of
// the declaration may change, yet the chosen form is consulted and the
// operator may move; the saves before the moves are skipped without a word
// and the moves happen (to another record, back, to another quadro);
// nothing is written and no status raised. An explicit save still says why
// it is refused.
TEST_F(QuadroLife, AReadOnlyShowingMovesWithoutSaving) {
  QByteArray second = Record(1);
  second.replace(1, 3, "DUE");
  test::PutFileBytes(Dati() + "/QT.DAT", Record(1) + second);
  ASSERT_TRUE(menu_.SetQuadroStatus("QT", 1, 0));  // required: a save would raise it
  ASSERT_TRUE(menu_.SetQuadroStatus("QB", 2, 0));
  const QByteArray data = test::FileBytes(Dati() + "/QT.DAT");
  const bool otherExisted = QFile::exists(Dati() + "/QB.DAT");
  quadro_.Session().viewMode = true;
  quadro_.Session().readOnly.SetByHost(true);
  ChoosingHost host;
  host.choices = {{1, 2}};  // record 1 chosen
  quadro_.SetHost(&host);
  QStringList seen;
  auto look = [&] {
    seen << quadro_.CurrentQuadro() + " " + QString::number(quadro_.CurrentRecTable()) + " " +
                quadro_.GetFieldText(1).trimmed() + (quadro_.RecordMovesAllowed() ? " mobile" : "");
  };
  host.operatorSteps = {[&] {
                          look();
                          quadro_.PutFieldValue(1, "TRE", 0);
                          quadro_.RequestExit(3, 2);
                        },
                        [&] {
                          look();
                          quadro_.RequestExit(4, 1);
                        },
                        [&] {
                          look();
                          quadro_.RequestExit(2);
                        },
                        [&] {
                          look();
                          quadro_.RequestExit(5);
                          quadro_.MutableExitRequest().targetQuadro = "QB";
                        },
                        [&] {
                          seen << quadro_.CurrentQuadro();
                          quadro_.RequestExit(1);
                        }};
  quadro_.SetCurrentQuadro("QT");
  EXPECT_FALSE(quadro_.OpenModel(0));
  EXPECT_EQ(seen, (QStringList{"QT 1 UNO mobile", "QT 2 DUE mobile", "QT 1 UNO mobile", "QT 1 UNO mobile", "QB"}));
  EXPECT_EQ(host.lists, 2);  // shown again after the form closed
  EXPECT_EQ(host.errors, QStringList{"Modifiche alla dichiarazione disattivate"});  // the explicit save only
  EXPECT_TRUE(host.questions.isEmpty());
  EXPECT_EQ(test::FileBytes(Dati() + "/QT.DAT"), data);
  EXPECT_EQ(QFile::exists(Dati() + "/QB.DAT"), otherExisted);
  EXPECT_EQ(menu_.GetQuadroStatus("QT", 0), 1);
  quadro_.SetHost(&host_);
}

// The record list's answers: a new record opens on the first free record,
// a chosen one at that record for consultation, a deletion asks first; a
// read-only declaration opens only the chosen record.
TEST_F(QuadroLife, TheRecordListOpensTheFormAsItsAnswerSays) {
  const struct {
    int action;
    bool readOnly;
    const char* expected;  // quadro record mode, or the message
  } cases[] = {
      {1, false, "2 1"},
      {2, false, "1 2"},
      {3, false, "Cancellare il record corrente?"},
      {1, true, "Modifiche alla dichiarazione disattivate"},
      {2, true, "1 2"},
      {3, true, "Modifiche alla dichiarazione disattivate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action + 10 * c.readOnly);
    quadro_.Session().readOnly.SetByHost(c.readOnly);
    ChoosingHost host;
    host.choices = {{c.action == 1 ? 0 : 1, c.action}};
    QString opened;
    host.operatorSteps = {[&] {
      opened = QString::number(quadro_.CurrentRecTable()) + " " + QString::number(quadro_.OpenMode());
      quadro_.RequestExit(1);
    }};
    quadro_.SetHost(&host);
    quadro_.SetCurrentQuadro("QT");
    quadro_.OpenModel(0);
    const QStringList said = host.questions + host.errors;
    EXPECT_EQ(opened.isEmpty() ? said.value(0) : opened, QString::fromLatin1(c.expected));
    quadro_.SetHost(&host_);
  }
}

TEST_F(QuadroLife, ExportsOpenEachTargetInTurn) {
  QuadroSource source = test::ParsedSource(test::TinyQuadroText());
  for (const char* name : {"QA", "QB"}) {
    source.header.SetName(name);
    ASSERT_TRUE(WriteQuadroFiles(source, Bin()).Ok());
  }
  quadro_.SetCurrentQuadro("QT");
  ASSERT_TRUE(quadro_.OpenModelFiles(0).Ok());
  QStringList opened;
  quadro_.onOpenQuadro = [&](TPCodeQuadro& q) { opened << q.CurrentQuadro(); };
  const QByteArray name = quadro_.FieldAddress(1).Encode();
  quadro_.Machine().exports = {{"QA", name, "UNO", 0}, {"QA", name, "DUE", 0}, {"QB", name, "TRE", 0},
                               {"QA", name, "QUATTRO", 0}};
  quadro_.CarryValues("QT");
  EXPECT_EQ(opened, (QStringList{"QA", "QB", "QA"}));
  EXPECT_TRUE(quadro_.Machine().exports.isEmpty());
  EXPECT_EQ(test::FileBytes(Dati() + "/QA.DAT").mid(1, 7), QByteArray("QUATTRO"));
  EXPECT_EQ(test::FileBytes(Dati() + "/QB.DAT").mid(1, 3), QByteArray("TRE"));
}

TEST_F(QuadroLife, DeletingAsksAndSays) {
  host_.answers = {true};
  quadro_.SetCurrentQuadro("QT");
  EXPECT_FALSE(quadro_.OpenAndEdit(true, 1, 3));
  EXPECT_EQ(host_.questions, QStringList{"Cancellare il record corrente?"});
  EXPECT_EQ(host_.errors, QStringList{"Record cancellato"});
  EXPECT_EQ(Record(1).at(0), '#');
}

// The record-table commands of the form programs on a linked table.
class TableCommands : public test::QuadroWorkspace {
 protected:
  void SetUp() override {
    QuadroWorkspace::SetUp();
    QuadroSource table = test::ParsedSource(test::TinyQuadroText() +
                                            "\n[RECORD 1]\nIMPORTO=10\nNUMERO=1\n\n[RECORD 2]\nIMPORTO=20\n"
                                            "\n[RECORD 3]\nIMPORTO=30\nNUMERO=1\n\n[RECORD 4]\nIMPORTO=40\nNUMERO=1\n");
    table.header.SetName("TAB");
    table.header.SetRecordMode(0);
    ASSERT_TRUE(WriteQuadroFiles(table, Bin(), Dati()).Ok());
    QString text = test::TinyQuadroText();
    text.replace("documentation=QT\n", "table1=TAB\n");
    WriteAndOpen(text, "QT");
  }
  TTableOperands Operands(QList<FieldValue> values, QByteArray target = {}) {
    TTableOperands ops;
    ops.count = int(values.size());
    ops.value = [this, values](int k) {
      const FieldValue v = values.value(k - 1);
      // "@F" names the IMPORTO of the record the table holds now.
      if (v.text == QLatin1String("@F")) return quadro_.GetValueAt(Linked(2));
      if (v.text == QLatin1String("@N")) return quadro_.GetValueAt(Linked(3));
      return v;
    };
    ops.operand = [target](int) { return target; };
    return ops;
  }
  TFieldAddress Linked(int field) {
    TFieldAddress a = quadro_.FieldAddress(field);
    a.storage = 11;
    return a;
  }
  static FieldValue Number(double n) { return {QString(), n, kStorageDouble}; }
  static FieldValue Text(const QString& t) { return {t, 0, kStorageText}; }
};

TEST_F(TableCommands, CountsSumsAndRecords) {
  EXPECT_FALSE(quadro_.RunTableCommand("NONE", "NREC", Operands({})));
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "NREC", Operands({})));
  EXPECT_EQ(quadro_.Machine().lastTableNumber, 4);
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "CSUM", Operands({Text("TAB"), Text("CSUM"), Text("@F")})));
  EXPECT_EQ(quadro_.Machine().lastTableNumber, 100);
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "CSUM", Operands({Text("TAB"), Text("CSUM"), Text("@F"), Text("@N")})));
  EXPECT_EQ(quadro_.Machine().lastTableNumber, 80);
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "LAST", Operands({})));
  EXPECT_EQ(quadro_.Machine().lastTableNumber, 4);
  EXPECT_TRUE(quadro_.Machine().resultFlag);
  quadro_.SetTableRecord(2);
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "GET", Operands({})));
  EXPECT_EQ(quadro_.GetValueAt(Linked(2)).number, 20);
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "RESET", Operands({})));
  EXPECT_EQ(quadro_.Table(11).buffer.at(0), '#');
  EXPECT_FALSE(quadro_.RunTableCommand("TAB", "PIPPO", Operands({})));
}

TEST_F(TableCommands, CopyRecCopiesTheMatchingRecordsOrdinals) {
  // s = -2, e = 3: the 2nd and 3rd records whose NUMERO is not 0 (3 and 4).
  const TTableOperands ops =
      Operands({Text(""), Text("COPYREC"), Number(-2), Number(3), Text("@N"), Text("@F"), Text("@REC")},
               quadro_.FieldAddress(2).Encode());
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "COPYREC", ops));
  EXPECT_EQ(quadro_.GetFieldNumber(2), 30);  // IMPORTO of record 3
  EXPECT_EQ(quadro_.GetFieldNumber(3), 3);   // NUMERO: its record number
  EXPECT_EQ(quadro_.GetFieldText(4), QStringLiteral("40"));  // DATA: IMPORTO of record 4
  EXPECT_EQ(quadro_.GetFieldText(5), QStringLiteral("4"));   // SEGNO: record 4
  // A sum over no records is 0.
  QFile::remove(Dati() + "/TAB.DAT");
  EXPECT_TRUE(quadro_.RunTableCommand("TAB", "CSUM", Operands({Text(""), Text(""), Text("@F")})));
  EXPECT_EQ(quadro_.Machine().lastTableNumber, 0);
}

using OpenedForm = test::ProgramQuadro;

// A form opened for the operator at its record is the one its LOAD routine
// filled, in each mode the record list opens it.
TEST_F(OpenedForm, AtARecordItKeepsWhatItsLoadWrote) {
  Load("ENDPROGRAM / @LOAD: CALC A, 5 / RETURN", test::ProgramQuadroText() + "\n[RECORD 1]\nT=UNO\n");
  quadro_.CloseQuadro();
  for (const int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    double seen = -1;
    host_.operatorSteps = {[&] { seen = quadro_.GetNumByName("A"); }};
    quadro_.SetCurrentQuadro("QP");
    quadro_.OpenAndEdit(true, 1, mode);
    EXPECT_EQ(seen, 5);
  }
}

}  // namespace
}  // namespace crv
