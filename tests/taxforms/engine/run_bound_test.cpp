#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <thread>

#include "common/text_routines.h"
#include "taxforms/engine/data_file_reader.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/support/reach_quadri.h"
#include "taxforms/support/silent_fifo.h"

namespace crv {
namespace {

// Every file of the workspace, by path, with its bytes.
QMap<QString, QByteArray> FilesUnder(const QString& root) {
  QMap<QString, QByteArray> files;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(path, test::FileBytes(path));
  }
  return files;
}

// The files of the workspace that differ between two looks (added, removed
// or changed).
QStringList Changed(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  QStringList changed;
  for (auto it = after.cbegin(); it != after.cend(); ++it)
    if (!before.contains(it.key()) || before.value(it.key()) != it.value()) changed << it.key();
  for (auto it = before.cbegin(); it != before.cend(); ++it)
    if (!after.contains(it.key())) changed << it.key();
  return changed;
}

// The main quadro with the name of the record its slot QB holds (SN).
QString MainWithSlotName() {
  return test::MainQuadroText() + "17 SN type=A col=1 row=16 width=10 pos=1 len=10 store=11\n";
}

// Runs and their bound: the machine's work of a run, not its instructions.
class RunBound : public test::ReachQuadri {
 protected:
  int ChangeRoutine(const QString& field) { return quadro_.FieldRecord(quadro_.FindField(field)).ChangePc(); }
  // Runs the field's CHANGE routine, which must be stopped with the message
  // starting with `told`, told once.
  void ExpectStopped(const QString& field, const QString& told) {
    recording_.errors.clear();
    EXPECT_TRUE(quadro_.RunEvent(ChangeRoutine(field)));
    ASSERT_EQ(recording_.errors.size(), 1) << recording_.errors.join('|').toStdString();
    EXPECT_TRUE(recording_.errors.first().startsWith(told)) << recording_.errors.first().toStdString();
  }
};

const QString kLooping = QStringLiteral("Programma del quadro QM interrotto alla posizione ");

// Hostile loops, whatever their instructions cost, stop on the bound with
// the message of a looping program; nothing they wrote reaches the files;
// the next run is a normal one.
TEST_F(RunBound, EveryLoopStopsOnTheBoundWritingNothing) {
  const struct {
    const char* what;
    const char* loop;
  } cases[] = {
      {"calculations", "A2: CALC N, N(N + 1) / GOTO A2"},
      {"openings", "A2: CALC N, N(N + 1) / CHAINOPEN \"QB\" / CHAINCLOSE / GOTO A2"},
      {"record reads", "CHAINOPEN \"QB\" / A2: CHAINGET 2 / GOTO A2"},
      {"saves and appends", "CHAINOPEN \"QB\" / A2: CALC N, N(N + 1) / CHAINGET -1 / CHAINPUTFIELD \"IMPORTO\", N / "
                            "CHAINSAVE / GOTO A2"},
      {"erasures and new files", "A2: TABLEERASE \"QB\" / CALC SB, N(SB + 1) / TABLEPUT \"QB\", 1 / GOTO A2"},
      {"erasures of a bound quadro", "EXTERNAL \"QB\" / A2: TABLEERASE \"QB\" / CALC SB, N(SB + 1) / "
                                     "SETRECTABLE 1 / TABLEPUT \"QB\" / GOTO A2"},
      {"a routine queuing itself", "CALC S, N(S + 1) / CHAINOPEN \"QB\" / CHAINGET 1 / CHAINPUTFIELD \"IMPORTO\", S / "
                                   "CHAINSAVE / CHAINCLOSE / EVCHANGE A2"},
  };
  WriteSecondWithLoad("QB", {});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadMain(QStringLiteral("ENDPROGRAM / A2: ") + c.loop + " / NOME: CALC R, 7 / RETURN");
    const QMap<QString, QByteArray> before = FilesUnder(env_.dataRoot);
    // Far below what the queuing routine needs to fill the event queue.
    quadro_.Session().limits.seconds = 0.1;
    ExpectStopped("A2", kLooping);
    EXPECT_TRUE(recording_.errors.first().endsWith(": troppe istruzioni eseguite"));
    EXPECT_EQ(Changed(before, FilesUnder(env_.dataRoot)), QStringList());
    recording_.errors.clear();
    EXPECT_FALSE(quadro_.RunEvent(ChangeRoutine("NOME")));
    EXPECT_EQ(Num("R"), 7);
    EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
    quadro_.CloseQuadro();
  }
}

// What a run may hold stops it at its limit, named in the message, long
// before its bound: nothing grows past the limit, nothing is written.
TEST_F(RunBound, WhatARunHoldsStopsItAtItsLimit) {
  WriteSecondWithLoad("QB", {});
  quadro_.Session().limits.globalValues = 2000;
  quadro_.Session().limits.indexEntries = 1000;
  quadro_.Session().limits.stagedBytes = 1 << 20;

  LoadMain("ENDPROGRAM / A2: CALC N, N(N + 1) / SETVAR T(\"LIMITE.\" & N), \"X\" / GOTO A2");
  ExpectStopped("A2", "Programma del quadro QM interrotto: superato il limite di 2000 variabili globali");
  // The run's own 2000 names, and not one more.
  EXPECT_EQ(GetGlobalValue("LIMITE.2000"), "X");
  EXPECT_EQ(GetGlobalValue("LIMITE.2001"), "");
  EXPECT_EQ(Num("N"), 2001);
  ClearGlobalValues();
  quadro_.CloseQuadro();

  LoadMain("ENDPROGRAM / A2: INDEXINSERT \"CHIAVE\", 1 / GOTO A2");
  ExpectStopped("A2", "Programma del quadro QM interrotto: superato il limite di 1000 voci dell'indice");
  ASSERT_NE(quadro_.IndexList(), nullptr);
  EXPECT_EQ(quadro_.IndexList()->Count(), 1000);
  quadro_.CloseQuadro();

  // Records far past the end of the file: 60 bytes each.
  LoadMain("ENDPROGRAM / A2: CALC N, N(N + 1000) / CALC SB, N / TABLEPUT \"QB\", N / GOTO A2");
  const QMap<QString, QByteArray> before = FilesUnder(env_.dataRoot);
  ExpectStopped("A2", "Programma del quadro QM interrotto: superato il limite di 1 MB di dati dei quadri in memoria");
  // Stopped at the first record that would pass the limit.
  EXPECT_LE((Num("N") - 1000) * 60, 1 << 20);
  EXPECT_GT(Num("N") * 60, 1 << 20);
  EXPECT_EQ(Changed(before, FilesUnder(env_.dataRoot)), QStringList());
}

// A save whose OK routine is stopped is no save: every file stays as it was
// (the records its routine saved into another quadro too), the operator is
// told once, and the quadro stays as it was.
TEST_F(RunBound, AStoppedSaveWritesNothing) {
  WriteSecondWithLoad("QB", {});
  LoadMain("ENDPROGRAM / @OK: CHAINOPEN \"QB\" / A2: CALC N, N(N + 1) / CHAINGET -1 / "
           "CHAINPUTFIELD \"IMPORTO\", N / CHAINSAVE / GOTO A2");
  quadro_.Session().limits.seconds = 0.3;
  const QMap<QString, QByteArray> before = FilesUnder(env_.dataRoot);
  recording_.errors.clear();
  EXPECT_FALSE(quadro_.SaveCurrentRecord(false));
  EXPECT_GT(Num("N"), 10);
  EXPECT_EQ(Changed(before, FilesUnder(env_.dataRoot)), QStringList());
  ASSERT_EQ(recording_.errors.size(), 1) << recording_.errors.join('|').toStdString();
  EXPECT_TRUE(recording_.errors.first().startsWith(kLooping));
}

// A government link that reads the amount of QB's first record as the
// links read quadri: a secondary quadro of the run's session.
class ReadingLinks : public QuadroLinks {
 public:
  double seen = -1;
  void RunOpcode(TPCodeRun& run) override {
    if (!run.quadro.OpenExternalQuadro(QStringLiteral("QB"), QString(), 1)) return;
    seen = run.quadro.ExternalQuadro()->Quadro().GetNumByName(QStringLiteral("IMPORTO"));
    run.quadro.ExternalQuadro()->CloseQuadro();
  }
};

// A record list that reads the amount of QB's first record as the list
// window reads its data files.
class ReadingList : public test::RecordingHost {
 public:
  QString file;
  double seen = -1;
  bool ShowRecordList(TPCodeQuadro&, RecordListRequest& request) override {
    std::unique_ptr<RecordSource> source =
        request.openFile ? request.openFile(file, 60) : std::make_unique<DataFileReader>(file, 60);
    seen = ReadRecordValue(source->Record(1), 11, 8, kStorageDouble).number;
    return false;
  }
};

// A run that changed a record before a government link or a record list
// read the files, and is stopped afterwards, writes nothing: the link and
// the list saw the run's change without it being written.
TEST_F(RunBound, AStoppedRunAfterALinkOrAListWritesNothing) {
  WriteSecondWithLoad("QB", {});
  auto links = std::make_shared<ReadingLinks>();
  ReadingList list;
  list.file = Dati() + "/QB.DAT";
  quadro_.SetHost(&list);
  quadro_.Session().links = links;
  for (const char* reader : {"CALCGERICO", "TABLESELECT R, \"QB\", 1"}) {
    SCOPED_TRACE(reader);
    LoadMain(QStringLiteral("ENDPROGRAM / A2: CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / CHAINGET 1 / "
                            "CHAINPUTFIELD \"IMPORTO\", 99 / CHAINSAVE / CHAINCLOSE / ") +
             reader + " / B1: CALC N, N(N + 1) / GOTO B1");
    const QMap<QString, QByteArray> before = FilesUnder(env_.dataRoot);
    quadro_.Session().limits.seconds = 0.1;
    list.errors.clear();
    EXPECT_TRUE(quadro_.RunEvent(ChangeRoutine("A2")));
    ASSERT_EQ(list.errors.size(), 1) << list.errors.join('|').toStdString();
    EXPECT_TRUE(list.errors.first().startsWith(kLooping)) << list.errors.first().toStdString();
    EXPECT_EQ(Changed(before, FilesUnder(env_.dataRoot)), QStringList());
    quadro_.CloseQuadro();
  }
  EXPECT_EQ(links->seen, 99);
  EXPECT_EQ(list.seen, 99);
  quadro_.Session().links.reset();
  quadro_.SetHost(&recording_);
}

// A run writes records into a data file larger than what it may hold (a
// sparse file of 300 MB: its three records, then empty ones): one added
// where the first free one is, one after the last. What it holds is its
// changes, not the file.
TEST_F(RunBound, ARunWritesIntoAFileLargerThanItsLimit) {
  WriteSecondWithLoad("QB", {});
  const QString path = Dati() + "/QB.DAT";
  const qint64 records = (300ll << 20) / 60;
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(records * 60));
  }
  ASSERT_EQ(quadro_.Session().limits.stagedBytes, 256ll << 20);
  LoadMain(QStringLiteral("CHAINDISABLEDEFAULT / CHAINOPEN \"QB\" / CHAINGET -1 / CHAINPUTFIELD \"NOME\", \"NUOVO\" / "
                          "CHAINSAVE / CHAINCLOSE / CALC SB, 7 / TABLEPUT \"QB\", %1")
               .arg(records + 1));
  const Outcome run = Run();
  ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
  EXPECT_EQ(QFileInfo(path).size(), (records + 1) * 60);
  auto table = TableOf("QB");
  ASSERT_TRUE(table->ReadRecord(4));
  EXPECT_EQ(table->GetText("NOME"), "NUOVO");
  ASSERT_TRUE(table->ReadRecord(int(records + 1)));
  EXPECT_EQ(table->GetNum("IMPORTO"), 7);
  ASSERT_TRUE(table->ReadRecord(3));
  EXPECT_EQ(table->GetText("NOME"), "TRE");
  QFile::remove(path);
}

// The operator's time in a box is his own: a run waiting on him for longer
// than its bound goes on when he answers.
class SlowOperator : public test::RecordingHost {
 public:
  double seconds = 0;
  bool Ask(const QString& question, bool yesFirst) override {
    const double from = ThreadCpuSeconds();
    while (ThreadCpuSeconds() - from < seconds) {
    }
    return RecordingHost::Ask(question, yesFirst);
  }
};

// The operator of a shown quadro: it opens as the window's does, and the
// operator spends `seconds` of the machine's work in it before leaving.
class ShowingOperator : public test::RecordingHost {
 public:
  double seconds = 0;
  int shown = 0;
  bool RunShown(TPCodeQuadro& quadro, int record) override {
    ++shown;
    quadro.OpenModel(record);
    return true;
  }
  bool WaitForOperator(TPCodeQuadro&) override {
    const double from = ThreadCpuSeconds();
    while (ThreadCpuSeconds() - from < seconds) {
    }
    return false;
  }
};

// A quadro shown again and again costs the machine's work of each showing:
// one whose LOAD refuses it, so that the operator never sees it, stops the
// run on its bound; the operator's own time in a shown quadro still does
// not count.
TEST_F(RunBound, ShowingsCountTheirWorkNotTheOperatorsTime) {
  const struct {
    const char* what;
    const char* load;  // QS's LOAD
    double operatorSeconds;
    bool stopped;
  } cases[] = {
      {"refused at every showing", "RETURN 0", 0, true},
      {"one left open by the operator", "CALC IMPORTO, 5", 0.4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QString text = test::SecondQuadroText("QS");
    text.replace("record_mode=1", "record_mode=0");  // opened at once, without the record list
    QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
    ASSERT_TRUE(test::AssembleInto(source, QStringLiteral("ENDPROGRAM / @LOAD: %1 / RETURN").arg(c.load)).Ok());
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
    ShowingOperator showing;
    showing.seconds = c.operatorSeconds;
    quadro_.SetHost(&showing);
    const int showings = c.stopped ? 20000 : 1;
    LoadMain(QStringLiteral("ENDPROGRAM / A2: FOR N, 1, %1 / CHAINSHOW \"QS\" / NEXT / CALC R, 1").arg(showings));
    quadro_.Session().limits.seconds = 0.3;
    EXPECT_EQ(quadro_.RunEvent(ChangeRoutine("A2")), c.stopped);
    if (c.stopped) {
      ASSERT_EQ(showing.errors.size(), 1) << showing.errors.join('|').toStdString();
      EXPECT_TRUE(showing.errors.first().startsWith(kLooping)) << showing.errors.first().toStdString();
      EXPECT_LT(showing.shown, showings);
      EXPECT_EQ(Num("R"), 0);
    } else {
      EXPECT_TRUE(showing.errors.isEmpty()) << showing.errors.join('|').toStdString();
      EXPECT_EQ(showing.shown, 1);
      EXPECT_EQ(Num("R"), 1);
    }
    quadro_.SetHost(&recording_);
    quadro_.CloseQuadro();
  }
}

// What the LOAD of a shown quadro writes before the operator has it is the
// showing run's work: a run showing again and again a quadro whose LOAD
// writes its record and refuses the showing, stopped on its bound, leaves
// the file as it was; a run showing it once and completing keeps the write.
TEST_F(RunBound, WhatAShowingsLoadWritesIsKeptOnlyWithTheRun) {
  QString text = test::SecondQuadroText("QS");
  text.replace("record_mode=1", "record_mode=0");  // opened at once, without the record list
  QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
  ASSERT_TRUE(test::AssembleInto(source, "ENDPROGRAM / @LOAD: CALC IMPORTO, 77 / EXECCMD \"SAVEQUADRO\" / RETURN 0").Ok());
  for (bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "completed");
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
    ShowingOperator showing;
    quadro_.SetHost(&showing);
    LoadMain(QStringLiteral("ENDPROGRAM / A2: FOR N, 1, %1 / CHAINSHOW \"QS\" / NEXT / CALC R, 1").arg(stopped ? 20000 : 1));
    const QMap<QString, QByteArray> before = FilesUnder(DataRoot);
    quadro_.Session().limits.seconds = 0.3;
    EXPECT_EQ(quadro_.RunEvent(ChangeRoutine("A2")), stopped);
    EXPECT_GE(showing.shown, 1);
    if (stopped) {
      EXPECT_EQ(Changed(before, FilesUnder(DataRoot)), QStringList());
    } else {
      auto table = TableOf("QS");
      ASSERT_TRUE(table->ReadRecord(1));
      EXPECT_EQ(table->GetNum("IMPORTO"), 77);
    }
    quadro_.SetHost(&recording_);
    quadro_.CloseQuadro();
  }
}

// The operator gives up waiting for a file that does not answer.
class GivingUpOperator : public test::RecordingHost {
 public:
  QStringList waitedFor;
  bool WaitForFile(const QString& path, const std::function<bool(int)>&, FileWaitCause) override {
    waitedFor << path;
    return false;
  }
};

// A run reaching a data file that does not answer (a pipe no one writes,
// as a share that is down) waits for it through the host, and the operator
// giving up stops the run, which writes nothing; a later run goes on.
TEST_F(RunBound, ARunWaitingOnAFileTheOperatorGivesUpIsStopped) {
  WriteSecondWithLoad("QF", {});
  const QString path = Dati() + "/QF.DAT";
  ASSERT_TRUE(QFile::remove(path));
  const test::SilentFifo fifo(path);
  ASSERT_TRUE(fifo.Made());
  GivingUpOperator giving;
  quadro_.SetHost(&giving);
  LoadMain("ENDPROGRAM / A2: CALC SB, 9 / TABLEPUT \"QB\", 1 / CHAINOPEN \"QF\" / CHAINGET 2 / "
           "CHAINGETFIELD N, \"IMPORTO\" / CALC R, 1 / RETURN / NOME: CALC S, 7 / RETURN");
  const QByteArray second = test::FileBytes(Dati() + "/QB.DAT");
  EXPECT_TRUE(quadro_.RunEvent(ChangeRoutine("A2")));
  ASSERT_EQ(giving.waitedFor.size(), 1) << giving.waitedFor.join('|').toStdString();
  EXPECT_TRUE(QFileInfo(giving.waitedFor.first()) == QFileInfo(path)) << giving.waitedFor.first().toStdString();
  // Told by the quadro reading it.
  EXPECT_EQ(giving.errors, QStringList{"Programma del quadro QF interrotto: il file " + giving.waitedFor.first() +
                                       " non risponde"});
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(test::FileBytes(Dati() + "/QB.DAT"), second);
  giving.errors.clear();
  EXPECT_FALSE(quadro_.RunEvent(ChangeRoutine("NOME")));
  EXPECT_EQ(Num("S"), 7);
  EXPECT_TRUE(giving.errors.isEmpty()) << giving.errors.join('|').toStdString();
  quadro_.SetHost(&recording_);
}

// A pipe in place of a data file that carries records: its records cannot
// be read by their place, so a run reading it is refused, naming the file,
// and writes nothing (never a total of nothing over it).
TEST_F(RunBound, ARunReadingAPipeThatCarriesRecordsIsRefused) {
  WriteSecondWithLoad("QF", {});
  const QString path = Dati() + "/QF.DAT";
  const QByteArray records = test::FileBytes(path);
  ASSERT_TRUE(QFile::remove(path));
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(mkfifo(name.constData(), 0644), 0);
  // The writer comes once a reader is there, writes the records and goes.
  std::thread writer([&] {
    // The reader may have let go already: a write answers EPIPE, no signal.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    const timespec now{0, 0};
    for (int tries = 0; tries < 6000; ++tries) {
      const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      if (::write(fd, records.constData(), size_t(records.size())) < 0) sigtimedwait(&pipeSignal, nullptr, &now);
      ::close(fd);
      return;
    }
  });
  LoadMain("ENDPROGRAM / A2: CALC SB, 9 / TABLEPUT \"QB\", 1 / CHAINOPEN \"QF\" / CHAINGET 2 / "
           "CHAINGETFIELD N, \"IMPORTO\" / CALC R, 1 / RETURN");
  const QByteArray second = test::FileBytes(Dati() + "/QB.DAT");
  recording_.errors.clear();
  EXPECT_TRUE(quadro_.RunEvent(ChangeRoutine("A2")));
  writer.join();
  ASSERT_EQ(recording_.errors.size(), 1) << recording_.errors.join('|').toStdString();
  EXPECT_EQ(recording_.errors.first(), "Programma del quadro QF interrotto: Il file " + path + " non è un file di dati");
  EXPECT_EQ(Num("N"), 0);
  EXPECT_EQ(Num("R"), 0);
  EXPECT_EQ(test::FileBytes(Dati() + "/QB.DAT"), second);
  QFile::remove(path);
}

// An operator whose answer to a box comes after something else changed
// the files (another window saving while the box is up).
class AnsweringAfter : public test::RecordingHost {
 public:
  std::function<void()> meanwhile;
  bool Ask(const QString& question, bool yesFirst) override {
    meanwhile();
    return RecordingHost::Ask(question, yesFirst);
  }
};

// A run reads each file once, but what the operator's windows or the host
// wrote while the run handed them the hand is read afresh.
TEST_F(RunBound, WhatIsWrittenWhileTheRunWaitsOnOthersIsRead) {
  AnsweringAfter answering;
  quadro_.SetHost(&answering);
  int written = 0;
  const auto writeSecond = [&] {
    auto table = TableOf("QB");
    ASSERT_TRUE(table->ReadRecord(2));
    table->PutText("IMPORTO", QString::number(++written * 100));
    ASSERT_TRUE(table->WriteRecord(2));
  };
  answering.meanwhile = writeSecond;
  object_.onExecCmd = [&](TPCodeQuadro&, const QString&, const QString&, const QString&, bool& error) {
    writeSecond();
    error = false;
  };
  const struct {
    const char* what;
    const char* hand;
  } cases[] = {
      {"a box", "CONFMESS \"Procedo?\""},
      {"the host object", "OBJCMD \"HOST.SALVA\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LoadMain(QStringLiteral("CHAINOPEN \"QB\" / CHAINGET 2 / CHAINGETFIELD N, \"IMPORTO\" / %1 / CHAINGET 2 / "
                            "CHAINGETFIELD R, \"IMPORTO\"")
                 .arg(c.hand));
    const Outcome run = Run();
    ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
    EXPECT_EQ(Num("R"), written * 100);
    EXPECT_EQ(Num("N"), written == 1 ? 20 : (written - 1) * 100);
    quadro_.CloseQuadro();
  }
  EXPECT_EQ(written, 2);
  quadro_.SetHost(&recording_);
}

TEST_F(RunBound, TheOperatorsTimeInABoxIsNotCounted) {
  SlowOperator slow;
  slow.seconds = 0.4;
  quadro_.SetHost(&slow);
  LoadMain("CONFMESS \"Procedo?\" / CONFMESS \"Davvero?\" / CALC N, 5");
  quadro_.Session().limits.seconds = 0.3;
  ASSERT_TRUE(Run().Ok());
  EXPECT_EQ(Num("N"), 5);
  quadro_.SetHost(&recording_);
}

// Heavy work that an office's forms do finishes far inside the real bound.
class HeavyWork : public RunBound {
 protected:
  void SetUp() override {
    RunBound::SetUp();
    ASSERT_EQ(quadro_.Session().limits.seconds, kRunSeconds);
    WriteSecondWithLoad("QB", {});
  }
  // The records of QB past its three: NOME and IMPORTO of each.
  void ExpectAppended(int count, const QString& prefix) {
    auto table = TableOf("QB");
    ASSERT_EQ(RecordsOf("QB"), 3 + count);
    for (int i = 1; i <= count; ++i) {
      ASSERT_TRUE(table->ReadRecord(3 + i)) << i;
      ASSERT_EQ(table->GetText("NOME"), prefix + QString::number(i)) << i;
      ASSERT_EQ(table->GetNum("IMPORTO"), i) << i;
    }
    ASSERT_TRUE(table->ReadRecord(3));
    EXPECT_EQ(table->GetText("NOME"), "TRE");
  }
};

TEST_F(HeavyWork, TwoThousandAppendedRecords) {
  LoadMain("CHAINOPEN \"QB\" / FOR N, 1, 2000 / CHAINGET -1 / CHAINPUTFIELD \"NOME\", T(\"R\" & N) / "
           "CHAINPUTFIELD \"IMPORTO\", N / CHAINSAVE / NEXT / CHAINCLOSE");
  const Outcome run = Run();
  ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
  ExpectAppended(2000, "R");
}

// Keyed rows of a quadro bound to a data section: each new key appended,
// each key met again found where it was.
TEST_F(HeavyWork, TwoThousandKeyedRows) {
  Load("EXTERNAL \"QB\" / FOR N, 1, 2000 / TABLEINSERT S, \"QB\", \"NOME\", T(\"K\" & N) / CALC SN, T(\"K\" & N) / "
       "CALC SB, N / SETRECTABLE S / TABLEPUT \"QB\" / NEXT / "
       "FOR N, 1, 2000 / TABLEINSERT R, \"QB\", \"NOME\", T(\"K\" & N) / IF N(R <> N + 3) / CALC AB, N(AB + 1) / "
       "ENDIF / NEXT / TABLEINSERT TOTA, \"QB\", \"NOME\", \"DUE\"",
       MainWithSlotName());
  const Outcome run = Run();
  ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
  EXPECT_EQ(Num("AB"), 0);    // every key found at its row
  EXPECT_EQ(Num("TOTA"), 2);  // and the rows that were there before
  ExpectAppended(2000, "K");
}

TEST_F(HeavyWork, AHundredThousandPrintLines) {
  LoadMain("FOR N, 1, 100000 / PRINTMODWRITE \"RIGA\", N / NEXT");
  const Outcome run = Run();
  ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
  ASSERT_EQ(commands_.size(), 100000);
  EXPECT_EQ(commands_.last(), "130:RIGA|100000");
}

// A chain through twenty quadri of 15,000 records each, every record read
// and summed, each quadro's total saved in its first record.
TEST_F(HeavyWork, TwentyQuadriOfFifteenThousandRecordsReadWhole) {
#ifdef __SANITIZE_THREAD__
  GTEST_SKIP() << "the bound is the run's processor time, which the thread sanitizer multiplies";
#endif
  constexpr int kQuadri = 20, kRecords = 15000;
  for (int q = 1; q <= kQuadri; ++q) {
    const QString name = QStringLiteral("K%1").arg(q);
    WriteSecondWithLoad(name, {});
    // Record 1 (IMPORTO 10) over and over.
    const QByteArray first = RecordOf(name, 1);
    QFile data(Dati() + '/' + name + ".DAT");
    ASSERT_TRUE(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(data.write(first.repeated(kRecords)), first.size() * kRecords);
  }
  LoadMain(QStringLiteral("FOR A1, 1, %1 / CHAINOPEN T(\"K\" & A1) / CALC S, 0 / FOR N, 1, %2 / CHAINGET N / "
                          "CHAINGETFIELD R, \"IMPORTO\" / CALC S, N(S + R) / NEXT / CHAINGET 1 / "
                          "CHAINPUTFIELD \"A2\", S / CHAINSAVE / CHAINCLOSE / NEXT")
               .arg(kQuadri)
               .arg(kRecords));
  const Outcome run = Run();
  ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
  for (int q = 1; q <= kQuadri; ++q) {
    auto table = TableOf(QStringLiteral("K%1").arg(q));
    ASSERT_TRUE(table->ReadRecord(1)) << q;
    EXPECT_EQ(table->GetNum("A2"), 10.0 * kRecords) << q;
  }
}

// The process-wide list of values keeps the names of earlier runs: each run
// may add as many as its limit, whatever they left.
TEST_F(HeavyWork, ThirtyRunsOfTwoThousandNewGlobalValues) {
  LoadMain("FOR N, 1, 2000 / SETVAR T(\"G\" & S & \".\" & N), \"X\" / NEXT");
  for (int r = 1; r <= 30; ++r) {
    quadro_.SetNumByName("S", r);
    const Outcome run = Run();
    ASSERT_TRUE(run.Ok()) << r << ": " << run.Message().toStdString();
    ASSERT_EQ(GetGlobalValue(QStringLiteral("G%1.2000").arg(r)), "X") << r;
  }
  EXPECT_TRUE(recording_.errors.isEmpty()) << recording_.errors.join('|').toStdString();
  ClearGlobalValues();
}

// A thousand quadri, each opened and closed, each binding another to a data
// section in its LOAD.
TEST_F(HeavyWork, AThousandOpeningsOfDistinctQuadri) {
  constexpr int kQuadri = 1000;
  for (int q = 0; q < kQuadri; ++q) {
    const QString name = QStringLiteral("Q%1").arg(1000 + q);
    QString text = test::SecondQuadroText(name);
    text.replace("record_mode=1\n", "record_mode=1\ntable1=QC\n");
    QuadroSource source = test::ParsedSource(text + test::SecondQuadroRecords());
    ASSERT_TRUE(test::AssembleInto(source, "ENDPROGRAM / @LOAD: EXTERNAL \"QC\" / CALC IMPORTO, 5 / RETURN").Ok());
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
  }
  LoadMain("FOR N, 1000, 1999 / CHAINOPEN T(\"Q\" & N) / IF SYS(4,0) / CALC S, N(S + 1) / ENDIF / CHAINCLOSE / NEXT");
  const Outcome run = Run();
  ASSERT_TRUE(run.Ok()) << run.Message().toStdString();
  EXPECT_EQ(Num("S"), 1000);
}

}  // namespace
}  // namespace crv
