#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "taxforms/engine/staged_files.h"
#include "taxforms/support/run_stations.h"
#include "support/stuck_bound.h"

namespace crv {
namespace {

// The form of QS saved between runs, as its F12 saves it: here by this
// process's operator (A), and by another station's operator in a process
// of its own (B), each coming to a record of QS first. QS holds UNO, DUE
// and TRE in records 1-3, and PAGINA in record 69, which lies across a page
// of the file.
class FormSaveStations : public test::StationsFixture {
 protected:
  FormSaveStations() { station_ = QStringLiteral(CRV_QUADRO_STATION_PATH); }
  void SetUp() override {
    StationsFixture::SetUp();
    const QString records = test::SecondQuadroRecords() + "\n[RECORD 69]\nNOME=PAGINA\nIMPORTO=69\n";
    ASSERT_TRUE(WriteQuadroFiles(test::ParsedSource(test::SecondQuadroText("QS") + records), Bin(), Dati()).Ok());
    Open("QS");
  }
  QString DataFile() { return QDir::cleanPath(Dati() + "/QS.DAT"); }
  // A's form comes to record r (an empty one too).
  void Show(int r) {
    if (!quadro_.GotoQuadroRecord(r)) quadro_.SetCurrentRecTable(r);
  }
  // A types name into NOME and saves.
  bool Save(const QString& name) {
    quadro_.PutFieldValue(quadro_.FindField("NOME"), name, 0);
    operator_.errors.clear();
    return quadro_.SaveCurrentRecord(false);
  }
  QString FormName() { return quadro_.GetFieldText(quadro_.FindField("NOME")).trimmed(); }
  // B's form comes to record r, ready to save "B1" when told to; with a
  // pause, its save stops at that point of its commit.
  bool StartForm(QProcess& b, int r, const QString& pause = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!pause.isEmpty()) environment.insert("CRV_COMMIT_PAUSE", pause);
    b.setProcessEnvironment(environment);
    return test::StartStation(b, station_, QStringList{"form"} + Keys() + QStringList{"QS", QString::number(r), "B", "1"});
  }
  // B saves its form; its answer.
  QByteArray SaveAtB(QProcess& b) {
    test::GoStation(b);
    return test::StationAnswer(b);
  }
  // NOME and IMPORTO of record r as stored ("" when it holds no data).
  QString Stored(int r) {
    auto table = TableOf("QS");
    if (!table->ReadRecord(r)) return {};
    return table->GetText("NOME").trimmed() + ' ' + QString::number(table->GetNum("IMPORTO"));
  }
  QStringList CommitsLeft() {
    return test::CommitFilesIn(Dati());
  }
};

// A's form shows a record; B's comes to the same record after and saves
// it. A's save is refused with the one sentence of a change made elsewhere,
// naming the record; B's values stay, and A's form keeps what A typed.
// Come to the record again, A sees B's values and saves over them.
TEST_F(FormSaveStations, ASaveOverARecordAnotherStationSavedSinceItWasShownIsRefused) {
  const struct {
    const char* what;
    int record;
    const char* beforeB;
  } cases[] = {
      {"a record with data", 2, "DUE 20"},
      {"an empty record", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Stored(c.record), c.beforeB);
    Show(c.record);
    QProcess b;
    ASSERT_TRUE(StartForm(b, c.record));
    ASSERT_EQ(SaveAtB(b), "salvato 1");
    const QString byB = Stored(c.record);
    ASSERT_TRUE(byB.startsWith("B1 "));

    EXPECT_FALSE(Save("A1"));
    const QString refusal = ChangedElsewhere(DataFile(), c.record).Message();
    EXPECT_EQ(operator_.errors, QStringList{"Errore durante il salvataggio del quadro QS: " + refusal});
    EXPECT_EQ(Stored(c.record), byB);
    EXPECT_EQ(FormName(), "A1");
    EXPECT_EQ(quadro_.CurrentRecTable(), c.record);

    Show(c.record);
    EXPECT_EQ(FormName(), "B1");
    EXPECT_TRUE(Save("A2")) << operator_.errors.join('|').toStdString();
    EXPECT_EQ(Stored(c.record), "A2" + byB.mid(2));
    EXPECT_TRUE(test::EndStation(b)) << b.readAllStandardError().toStdString();
  }
  EXPECT_EQ(CommitsLeft(), QStringList());
}

// A's form shows a record; B's comes to it after and saves it; then a
// routine of A's form writes A's record (its SAVEQUADRO) in a run: the run
// is held to the record as A's form showed it, so it is refused with the
// one sentence, naming the record, and B's values stay.
TEST_F(FormSaveStations, ARunWritingTheRecordItsFormShowedIsHeldToWhatTheFormShowed) {
  QuadroSource qs = test::ParsedSource(test::SecondQuadroText("QS") + test::SecondQuadroRecords());
  ASSERT_TRUE(test::AssembleInto(qs, "ENDPROGRAM / IMPORTO: EXECCMD \"SAVEQUADRO\" / RETURN").Ok());
  ASSERT_TRUE(WriteQuadroFiles(qs, Bin(), Dati()).Ok());
  quadro_.CloseQuadro();
  Open("QS");
  Show(2);
  QProcess b;
  ASSERT_TRUE(StartForm(b, 2));
  ASSERT_EQ(SaveAtB(b), "salvato 1");
  ASSERT_EQ(Stored(2), "B1 20");
  quadro_.PutFieldValue(quadro_.FindField("NOME"), "A1", 0);
  operator_.errors.clear();
  quadro_.QueueEvent({quadro_.FindField("IMPORTO"), 13, 20, 20});
  EXPECT_TRUE(quadro_.DispatchFieldEvents());
  EXPECT_EQ(operator_.errors, QStringList{"Le modifiche del programma del quadro QS non sono state salvate: " +
                                          ChangedElsewhere(DataFile(), 2).Message()});
  EXPECT_EQ(Stored(2), "B1 20");
  EXPECT_TRUE(test::EndStation(b)) << b.readAllStandardError().toStdString();
}

// Saves over records nobody else changed since they were shown are written
// whole, one after another from the same showing: B saves another record
// of the file between A's showing and A's saves.
TEST_F(FormSaveStations, SavesOverRecordsNobodyElseChangedAreWrittenWhole) {
  Show(2);
  QProcess b;
  ASSERT_TRUE(StartForm(b, 3));
  ASSERT_EQ(SaveAtB(b), "salvato 1");
  const QByteArray otherRecords = test::FileBytes(DataFile()).left(60);
  EXPECT_TRUE(Save("A1")) << operator_.errors.join('|').toStdString();
  EXPECT_EQ(Stored(2), "A1 20");
  quadro_.PutFieldValue(quadro_.FindField("IMPORTO"), QString(), 21);
  EXPECT_TRUE(Save("A2")) << operator_.errors.join('|').toStdString();
  EXPECT_EQ(Stored(2), "A2 21");
  EXPECT_EQ(Stored(3), "B1 30");
  EXPECT_EQ(test::FileBytes(DataFile()).left(60), otherRecords);
  EXPECT_TRUE(test::EndStation(b)) << b.readAllStandardError().toStdString();
  EXPECT_EQ(CommitsLeft(), QStringList());
}

// B's save of the record across a page goes through the journal: killed at
// each point of its commit, the record is, once read again here, all as
// before (killed before the save stood) or all as B saved it (after), and
// nothing of the commit is left.
TEST_F(FormSaveStations, AKilledSaveLeavesTheRecordAllOldOrAllNew) {
  const QByteArray before = test::FileBytes(DataFile());
  QByteArray after;
  {
    QProcess b;
    ASSERT_TRUE(StartForm(b, 69));
    ASSERT_EQ(SaveAtB(b), "salvato 1");
    EXPECT_TRUE(test::EndStation(b));
    after = test::FileBytes(DataFile());
  }
  ASSERT_NE(after, before);
  for (const QString point : {"guardie", "giornale", "file 1", "fine", "fatto"}) {
    SCOPED_TRACE(point.toStdString());
    test::PutFileBytes(DataFile(), before);
    QProcess b;
    ASSERT_TRUE(StartForm(b, 69, point));
    ASSERT_EQ(SaveAtB(b), "fermo " + point.toUtf8());
    b.kill();
    ASSERT_TRUE(b.waitForFinished(test::kStuckMs));
    const QString read = Stored(69);
    const QByteArray now = test::FileBytes(DataFile());
    EXPECT_TRUE(now == before || now == after) << read.toStdString();
    EXPECT_EQ(read, point == "fatto" ? "B1 69" : "PAGINA 69");
    EXPECT_EQ(CommitsLeft(), QStringList());
  }
}

}  // namespace
}  // namespace crv
