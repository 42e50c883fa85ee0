#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include "taxforms/engine/quadri_menu.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/support/reach_quadri.h"

namespace crv {
namespace {

// The read-only switch of a showing whose quadri ask for it in their LOAD
// routines: the main quadro QM opens the chained quadro QB (which may chain
// QD) or binds QB to its data section as a secondary quadro, and any of them
// enables or disables the switch, in any order. QC, with a program and no
// routine, stands for a quadro that never asked.
class ReadOnlyShowing : public test::ReachQuadri {
 protected:
  QString DataFile(const QString& quadro) { return Dati() + '/' + quadro + ".DAT"; }

  // The quadro refuses its save, says why, and leaves its data file as it was.
  void ExpectRefused(TPCodeQuadro& quadro, const QString& field) {
    const QString path = DataFile(quadro.CurrentQuadro());
    const bool existed = QFile::exists(path);
    const QByteArray before = test::FileBytes(path);
    recording_.errors.clear();
    quadro.SetNumByName(field, 5);
    EXPECT_FALSE(quadro.SaveCurrentRecord(false)) << quadro.CurrentQuadro().toStdString();
    EXPECT_EQ(recording_.errors, QStringList{"Modifiche alla dichiarazione disattivate"});
    EXPECT_EQ(QFile::exists(path), existed);
    EXPECT_EQ(test::FileBytes(path), before);
  }
  // The quadro saves, and its record reads back.
  void ExpectSaved(TPCodeQuadro& quadro, const QString& field, double value) {
    recording_.errors.clear();
    quadro.SetNumByName(field, value);
    EXPECT_TRUE(quadro.SaveCurrentRecord(false)) << quadro.CurrentQuadro().toStdString();
    EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
    auto table = TableOf(quadro.CurrentQuadro());
    ASSERT_TRUE(table->ReadRecord(quadro.CurrentRecTable() > 0 ? quadro.CurrentRecTable() : 1));
    EXPECT_EQ(table->GetNum(field), value);
  }
};

TEST_F(ReadOnlyShowing, TheSwitchEndsWithTheLastQuadroThatAskedForIt) {
  const QString enable = QStringLiteral("EXECCMD \"READONLY.ENABLE\"");
  const QString disable = QStringLiteral("EXECCMD \"READONLY.DISABLE\"");
  const struct {
    const char* order;
    QString mainLoad, secondLoad, thirdLoad;
    bool mainSaves;  // while QM is open, after its LOAD
  } cases[] = {
      {"the chain enables, then the opener", "CHAINOPEN \"QB\" / " + enable, enable, {}, false},
      {"the chain enables, then the opener, then the chain closes", "CHAINOPEN \"QB\" / " + enable + " / CHAINCLOSE",
       enable, {}, false},
      {"the opener enables before its chain", enable + " / CHAINOPEN \"QB\" / CHAINCLOSE", enable, {}, false},
      {"only the chain enables and is closed", "CHAINOPEN \"QB\" / CHAINCLOSE", enable, {}, true},
      {"only the chain enables and stays open", "CHAINOPEN \"QB\"", enable, {}, false},
      {"the opener disables while its chain holds", "CHAINOPEN \"QB\" / " + enable + " / " + disable, enable, {},
       false},
      {"the opener disables after its chain closed",
       "CHAINOPEN \"QB\" / " + enable + " / CHAINCLOSE / " + disable, enable, {}, true},
      {"a nested chain enables, its opener too, both closed", "CHAINOPEN \"QB\" / CHAINCLOSE",
       "CHAINOPEN \"QD\" / " + enable, enable, true},
      {"a nested chain closed inside its opener's LOAD", "CHAINOPEN \"QB\"",
       "CHAINOPEN \"QD\" / " + enable + " / CHAINCLOSE", enable, false},
      {"a nested chain that enabled is closed, nobody else asked", "CHAINOPEN \"QB\"", "CHAINOPEN \"QD\" / CHAINCLOSE",
       enable, true},
      {"a secondary quadro enables, then the opener", "EXTERNAL \"QB\" / " + enable, enable, {}, false},
      {"only a secondary quadro enables", "EXTERNAL \"QB\"", enable, {}, false},
      {"a secondary quadro enables and disables", "EXTERNAL \"QB\"", enable + " / " + disable, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    for (const char* data : {"QM", "QB", "QC", "QD"}) QFile::remove(DataFile(data));
    WriteSecondWithLoad("QB", c.secondLoad);
    WriteSecondWithLoad("QC", {});
    WriteSecondWithLoad("QD", c.thirdLoad);
    LoadMain("ENDPROGRAM / @LOAD: " + c.mainLoad + " / RETURN");
    if (c.mainSaves) ExpectSaved(quadro_, "N", 5);
    else ExpectRefused(quadro_, "N");

    // Another showing of the same process keeps its own switch.
    TPCodeQuadro other(env_);
    other.SetConfPCode(&conf_);
    other.SetHost(&recording_);
    other.SetCurrentQuadro("QC");
    other.SetCurrentRecTable(1);
    ASSERT_TRUE(other.OpenModelFiles(0).Ok());
    EXPECT_TRUE(other.HasCode());
    ExpectSaved(other, "IMPORTO", 7);
    other.CloseQuadro();

    // Once the quadri that asked are closed, the next quadro of this
    // showing loads its program and saves.
    quadro_.CloseQuadro();
    EXPECT_FALSE(quadro_.Session().readOnly.On());
    quadro_.SetCurrentRecTable(1);
    Open("QC");
    EXPECT_TRUE(quadro_.HasCode());
    ExpectSaved(quadro_, "IMPORTO", 9);
    quadro_.CloseQuadro();
  }
}

// While the switch holds nothing is deleted either: the erasures of whole
// files are refused and said, the deletions of records refused as their
// writes are, and every file stays byte for byte as it was.
TEST_F(ReadOnlyShowing, NothingIsErasedWhileTheSwitchHolds) {
  const QString enable = QStringLiteral("EXECCMD \"READONLY.ENABLE\"");
  const QString told = QStringLiteral("Modifiche alla dichiarazione disattivate");
  const struct {
    const char* what;
    QString mainLoad, secondLoad;
    QStringList errors;
  } cases[] = {
      {"TABLE ERASE of a data section", enable + " / TABLEERASE \"QB\"", {}, {told}},
      {"TABLE ERASE of a data section bound to a quadro", "EXTERNAL \"QB\" / " + enable + " / TABLEERASE \"QB\"", {},
       {told}},
      {"CHAINERASE", enable + " / CHAINOPEN \"QB\" / CHAINERASE", {}, {told}},
      {"CHAINERASE of a chained quadro that asked", "CHAINOPEN \"QB\" / CHAINERASE", enable, {told}},
      {"the notes deleted", enable + " / EXECCMD \"DELNOT\"", {}, {told}},
      {"records deleted", enable + " / TABLEDEL \"QB\", 3 / CHAINOPEN \"QB\" / CHAINGET 2, \"DELETE\"", {}, {}},
  };
  const QString notes = Dati() + "/QM.NTW";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSecondWithLoad("QB", c.secondLoad);
    test::PutFileBytes(notes, "Note del quadro\r\n");
    const QByteArray second = test::FileBytes(DataFile("QB"));
    ASSERT_FALSE(second.isEmpty());
    recording_.errors.clear();
    LoadMain("ENDPROGRAM / @LOAD: " + c.mainLoad + " / RETURN");
    EXPECT_TRUE(quadro_.Session().readOnly.On());
    EXPECT_EQ(recording_.errors, c.errors);
    quadro_.CloseQuadro();
    EXPECT_EQ(test::FileBytes(DataFile("QB")), second);
    EXPECT_EQ(test::FileBytes(notes), QByteArray("Note del quadro\r\n"));
  }
}

// Every file under a folder, by its path, with its bytes.
QMap<QString, QByteArray> FilesUnder(const QString& folder) {
  QMap<QString, QByteArray> files;
  for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    files[path] = test::FileBytes(path);
  }
  return files;
}

// The showing with the model's section menu, whose status file holds QM
// required, QB with data and QC not required.
class ReadOnlySections : public ReadOnlyShowing {
 protected:
  void SetUp() override {
    ReadOnlyShowing::SetUp();
    test::PutFileBytes(Bin() + "/MODELLO.MNU", "1,BINMOD,QM,1,M,,,1\r\n1,BINMOD,QB,2,B,,,1\r\n1,BINMOD,QC,3,C,,,1\r\n");
    menu_.CurrentMnu = "MODELLO";
    menu_.CurrentFileStatus = "STATO";
    menu_.OpenMnu(true);
    ASSERT_TRUE(menu_.SetQuadroStatus("QM", 1, 0));
    ASSERT_TRUE(menu_.SetQuadroStatus("QB", 2, 0));
    quadro_.SetQuadriMnu(&menu_);
  }
  void TearDown() override {
    quadro_.CloseQuadro();
    quadro_.SetQuadriMnu(nullptr);
    ReadOnlyShowing::TearDown();
  }
  QByteArray Statuses() { return test::FileBytes(Dati() + "/STATO.SET").left(4); }

  TQuadriMnu menu_{&conf_};
};

// A program that holds the switch changes no section status, its own or a
// chained quadro's, by any opcode that sets one: the status file is part of
// the declaration, and with it every file of the engine stays byte for
// byte. The program asked, not the operator: nothing is said. Without the
// hold the same programs do change a file.
TEST_F(ReadOnlySections, StatusesStayWhileTheSwitchHolds) {
  const QString enable = QStringLiteral("EXECCMD \"READONLY.ENABLE\"");
  const struct {
    const char* what;
    QString mainLoad, secondLoad;  // the hold taken by QB when it has a LOAD, else by QM
  } cases[] = {
      {"SELECT", "SELECT \"QC\"", {}},
      {"SELECT with a status word", "SELECT \"QB\", \"ERRORI\"", {}},
      {"DESELECT", "DESELECT \"QB\"", {}},
      {"SETERROR", "SETERROR \"QM\"", {}},
      {"AUTOSELECT", "AUTOSELECT \"QC\", 1", {}},
      {"a chained quadro's record deleted", "CHAINOPEN \"QB\" / CHAINGET 2, \"DELETE\"", {}},
      {"a chained quadro that asked sets statuses", "CHAINOPEN \"QB\" / CHAINCLOSE",
       "SELECT \"QC\" / SETERROR \"QM\" / DESELECT \"QB\""},
  };
  const QString engineRoot = DataRoot + "/FISCALI";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool hold : {false, true}) {
      SCOPED_TRACE(hold ? "under the hold" : "without the hold");
      const bool secondHolds = hold && !c.secondLoad.isEmpty();
      const bool mainHolds = hold && !secondHolds;
      WriteSecondWithLoad("QB", (secondHolds ? enable + " / " : QString()) + c.secondLoad);
      QuadroSource main = test::ParsedSource(test::MainQuadroText());
      ASSERT_TRUE(test::AssembleInto(main, "ENDPROGRAM / @LOAD: " + (mainHolds ? enable + " / " : QString()) +
                                               c.mainLoad + " / RETURN").Ok());
      ASSERT_TRUE(WriteQuadroFiles(main, Bin(), Dati()).Ok());
      ASSERT_TRUE(menu_.SetQuadroStatus("QM", 1, 0));
      ASSERT_TRUE(menu_.SetQuadroStatus("QB", 2, 0));
      ASSERT_TRUE(menu_.SetQuadroStatus("QC", 0, 0));
      const QMap<QString, QByteArray> before = FilesUnder(engineRoot);
      ASSERT_EQ(Statuses(), "*120");
      recording_.errors.clear();
      Open("QM");
      EXPECT_EQ(quadro_.Session().readOnly.On(), mainHolds);  // a chained quadro's hold ends with it
      quadro_.CloseQuadro();
      if (hold) {
        EXPECT_EQ(Statuses(), "*120");
        EXPECT_EQ(FilesUnder(engineRoot), before);
        EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
      } else {
        EXPECT_NE(FilesUnder(engineRoot), before);
      }
    }
  }
}

// RUN "@EDITOR=" of a program that holds the switch opens the notes for
// reading only (the notes window refuses to save them).
TEST_F(ReadOnlySections, TheNotesEditorOpensReadOnlyUnderTheHold) {
  struct NotesHost : test::RecordingHost {
    QList<NotesRequest> notes;
    bool EditNotes(const NotesRequest& request) override {
      notes << request;
      return false;
    }
  } host;
  quadro_.SetHost(&host);
  for (bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "under the hold" : "without the hold");
    host.notes.clear();
    QuadroSource main = test::ParsedSource(test::MainQuadroText());
    ASSERT_TRUE(test::AssembleInto(main, QStringLiteral("ENDPROGRAM / @LOAD: ") +
                                             (hold ? "EXECCMD \"READONLY.ENABLE\" / " : "") +
                                             "RETURN / NOME: RUN \"@EDITOR=\" / RETURN").Ok());
    ASSERT_TRUE(WriteQuadroFiles(main, Bin(), Dati()).Ok());
    host.operatorSteps = {[&] {
                            quadro_.PutFieldText(quadro_.FieldAddress(1).Encode(), "NOTE", 0);
                            quadro_.DispatchFieldEvents();
                          },
                          [&] { quadro_.RequestExit(1); }};
    quadro_.SetCurrentQuadro("QM");
    quadro_.OpenAndEdit(true, 1, 0);
    ASSERT_EQ(host.notes.size(), 1);
    EXPECT_EQ(host.notes.first().notesFile, Dati() + "/QM.NTW");
    EXPECT_EQ(host.notes.first().readOnly, hold);
    quadro_.CloseQuadro();
  }
  quadro_.SetHost(&recording_);
}

}  // namespace
}  // namespace crv
