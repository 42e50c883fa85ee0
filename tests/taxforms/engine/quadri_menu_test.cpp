/*
 * Checks how a menu text file and a status file become the items of a TQuadriMnu, and how a
 * changed status goes back to disk. The tests write MODELLO.MNU, some also STATO.SET, and then
 * call OpenMnu, which reads both. An item's status index is the position of its digit in the
 * 256-byte status record, so the two files are tied together by that number. SetQuadroStatus
 * writes the digit and updates the item only if the write succeeded. The files must be in place
 * before OpenMnu, and the event handlers set before it too.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/sleeper.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/quadri_menu.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv {
namespace {

// A menu of model F24 2011 in a workspace with its folders laid.
class QuadriMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    QDir(dir_.path()).mkpath("FISCALI");
    conf_.SetEnvironment(test::EnvironmentIn(dir_.path()));
    conf_.SetAnnoFisc("2011");
    conf_.SetModName("F24");
    conf_.SetCodDitta("0001");
    // The year, model and company are set first; the tests then write straight into the menu and
    // data folders, which must exist by that time.
    ASSERT_TRUE(conf_.EnsureFolders());
    menu_.CurrentMnu = "MODELLO";
    menu_.CurrentFileStatus = "STATO";
    menu_.SetHost(&host_);
  }
  void WriteMenu(const QByteArray& text) { test::PutFileBytes(conf_.GetBinModPath() + "/MODELLO.MNU", text); }
  QString StatusFile() { return conf_.GetDatiPath() + "/STATO.SET"; }
  // The index is the byte position in the record, so it must lie between 1 and 255: 0 would
  // overwrite the leading '*'.
  void WriteStatus(int index, char digit) {
    QByteArray record(256, '0');
    record[0] = '*';
    record[index] = digit;
    test::PutFileBytes(StatusFile(), record);
  }

  // Declared first and so destroyed last, after the objects that work with its folders. The menu
  // likewise follows conf_, whose address it takes.
  QTemporaryDir dir_;
  TConfPCode conf_;
  TQuadriMnu menu_{&conf_};
  test::ScriptedQuadroHost host_;
};

TEST_F(QuadriMenu, LinesBecomeItemsWithStatusesAndImages) {
  // The columns are level, folder word, quadro, status index, code, key, caption, record, flag and
  // number. The level is the count of digits, not their value: "22" is level 2 and "333" level 3,
  // and leading blanks do not matter.
  WriteMenu("@TITLE, Modello F24\r\n; un commento\r\n1,BINMOD,QA,3,,,Quadro A,0,0,0\r\n  22,DATI,QB,4,B,,Quadro B,7,1,x\r\n"
            "333,BASEFISC,QC,300,,,Quadro C,0,0,0\r\n\r\n1,,,,,,Intestazione\r\n");
  WriteStatus(3, '2');
  menu_.OpenMnu(false);
  ASSERT_TRUE(menu_.IsOpen());
  EXPECT_EQ(menu_.Title(), QStringLiteral("Modello F24"));
  // Three quadri, the empty line and the heading; the title and the comment line give no item.
  ASSERT_EQ(menu_.Items().size(), 5);
  const TQuadriMnuItem& a = menu_.Items().at(0);
  EXPECT_EQ(a.caption, QStringLiteral("Quadro A"));
  EXPECT_EQ(a.status, 2);
  EXPECT_EQ(a.image, 3);
  EXPECT_EQ(a.parent, -1);
  const TQuadriMnuItem& b = menu_.Items().at(1);
  EXPECT_EQ(b.level, 2);
  // The parent is the position in Items() of the nearest item above at a lower level, and -1 at
  // the top: QB hangs under QA, QC under QB.
  EXPECT_EQ(b.parent, 0);
  EXPECT_EQ(b.record, 7);
  EXPECT_TRUE(b.flag);
  EXPECT_EQ(b.number, 0);  // "x" is not a number
  EXPECT_EQ(b.status, 0);
  EXPECT_EQ(b.image, 1);
  const TQuadriMnuItem& c = menu_.Items().at(2);
  EXPECT_EQ(c.parent, 1);
  EXPECT_EQ(c.status, 3);  // index 300 is none
  EXPECT_EQ(c.image, 0);
  EXPECT_EQ(menu_.GetQuadroVirtualBin("QC"), vPathDati);  // "BASEFISC" is not a folder word
  EXPECT_EQ(menu_.GetQuadroVirtualBin("QA"), vPathBinMod);
  EXPECT_TRUE(menu_.Items().at(3).quadro.isEmpty());  // the empty line
  EXPECT_EQ(menu_.Items().at(4).image, 5);             // a heading
  EXPECT_EQ(menu_.QuadroNameByCode("B"), QStringLiteral("QB"));
  // Name and record must both match: QB stands at record 7, so asking for record 8 gives 0,
  // meaning no index.
  EXPECT_EQ(menu_.FindStatusIndex("QB", 7), 4);
  EXPECT_EQ(menu_.FindStatusIndex("QB", 8), 0);
}

TEST_F(QuadriMenu, LeftOutQuadriAndDeepLevels) {
  WriteMenu("1,,A,1\r\n1,,B,2\r\n1,,AB,3\r\n111111111111111,,Z,4\r\n");
  // Each name is closed by a comma, the last one too. "AB," does not occur in this text, so AB
  // stays while A and B go.
  menu_.NoLoadQuadri = "A,B,";
  menu_.OpenMnu(true);
  ASSERT_EQ(menu_.Items().size(), 2);
  EXPECT_EQ(menu_.Items().at(0).quadro, QStringLiteral("AB"));
  EXPECT_EQ(menu_.Items().at(1).level, 10);  // deeper levels count as 10
  EXPECT_FALSE(menu_.Items().at(0).hasNode);
  menu_.NoLoadQuadri = "AB,";
  menu_.OpenMnu(true);
  // Still two items, A and Z: B is left out along with AB, because "B," occurs at the end of
  // "AB,", whereas "A," does not occur there.
  ASSERT_EQ(menu_.Items().size(), 2);
  EXPECT_EQ(menu_.Items().at(0).quadro, QStringLiteral("A"));
}

TEST_F(QuadriMenu, StatusFilesByTheirBytes) {
  WriteMenu("1,,QA,3\r\n1,,QB,5\r\n1,,QC,0\r\n1,,QD,9\r\n");
  menu_.OpenMnu(true);
  // With no status file yet, a quadro that has an index reads 0. One without an index, or not in
  // the menu, reads 3.
  EXPECT_EQ(menu_.GetQuadroStatus("QA", 0), 0);
  EXPECT_EQ(menu_.GetQuadroStatus("QC", 0), 3);
  EXPECT_EQ(menu_.GetQuadroStatus("NONE", 0), 3);
  menu_.SetCurrentQuadro("QA");
  EXPECT_FALSE(menu_.SelectNextFilled());  // never written
  ASSERT_TRUE(menu_.SetQuadroStatus("QB", 2, 0));
  const QByteArray record = test::FileBytes(StatusFile());
  ASSERT_EQ(record.size(), 256);
  EXPECT_EQ(record.at(0), '*');
  EXPECT_EQ(record.at(5), '2');
  // The file is created whole: 256 bytes less the '*' and the one digit written leaves 254 zeros.
  EXPECT_EQ(record.count('0'), 254);
  EXPECT_EQ(menu_.Items().at(1).status, 2);
  EXPECT_EQ(menu_.Items().at(1).previousStatus, 0);
  EXPECT_TRUE(menu_.SelectNextFilled());
  EXPECT_EQ(menu_.CurrentQuadro(), QStringLiteral("QB"));
  menu_.SetCurrentQuadro("QD");
  // Going back from QD passes over QC, whose status 3 does not count as filled, and stops at QB.
  EXPECT_TRUE(menu_.SelectPrevFilled());
  EXPECT_EQ(menu_.CurrentQuadro(), QStringLiteral("QB"));
  EXPECT_FALSE(menu_.SetQuadroStatus("QC", 1, 0));
}

// A status that cannot be written says why, of its kind, and the item
// keeps its status: the file held by another station past the wait (busy),
// a folder in its place, a quadro without a status index (not found).
TEST_F(QuadriMenu, AStatusThatCannotBeWrittenIsNotTaken) {
  WriteMenu("1,,QA,3\r\n");
  menu_.OpenMnu(true);
  {
    // Lives only in this block, so the file is free again for the calls below, which must fail for
    // other reasons.
    CommitGuard held;
    ASSERT_TRUE(held.Take(StatusFile(), 0));
    const RecordingSleeper sleeper;  // the wait for it passes at once
    const Outcome set = menu_.SetQuadroStatus("QA", 2, 0);
    EXPECT_EQ(set.kind(), FailureKind::Busy);
    EXPECT_TRUE(set.Message().endsWith("STATO.SET è in uso da un altro posto di lavoro")) << set.Message().toStdString();
    // Some waiting was asked for, so the busy answer came after retrying and not at the first
    // attempt.
    EXPECT_GT(sleeper.totalMs, 0);
  }
  EXPECT_EQ(menu_.Items().at(0).status, 0);
  EXPECT_EQ(menu_.SetQuadroStatus("QZ", 2, 0).kind(), FailureKind::NotFound);
  QDir().mkpath(StatusFile());  // a folder in the file's place
  EXPECT_FALSE(menu_.SetQuadroStatus("QA", 2, 0));
  EXPECT_EQ(menu_.Items().at(0).status, 0);
  menu_.CurrentFileStatus.clear();  // no status file: the item changes, nothing is written
  EXPECT_TRUE(menu_.SetQuadroStatus("QA", 2, 0));
  EXPECT_EQ(menu_.Items().at(0).status, 2);
  // The item now holds 2 but the answer is 0: this call goes by the status file and not by the
  // item, and there is no file name any more.
  EXPECT_EQ(menu_.GetQuadroStatus("QA", 0), 0);
}

TEST_F(QuadriMenu, DamagedFilesAreNamed) {
  // The zero byte is added as a char because inside the literal it would end the text. It spoils
  // the second line only; the lines around it still load.
  WriteMenu(QByteArray("1,,QA,3\r\n1,,Q") + char(0) + "B,4\r\n1,,QC,5\r\n");
  test::PutFileBytes(StatusFile(), "*0002");
  menu_.OpenMnu(true);
  ASSERT_EQ(menu_.Items().size(), 2);
  EXPECT_EQ(menu_.Items().at(1).quadro, QStringLiteral("QC"));
  EXPECT_EQ(menu_.Items().at(0).status, 0);
  EXPECT_EQ(menu_.GetQuadroStatus("QA", 0), 0);
  // A lower bound, so further reports do not fail the test. The status file's error comes first,
  // and its position 5 is the length of the short record.
  ASSERT_GE(host_.errors.size(), 2);
  EXPECT_EQ(host_.errors.at(0), QStringLiteral("File di stato non valido: ") + StatusFile() + QStringLiteral(", posizione 5"));
  EXPECT_TRUE(host_.errors.contains(QStringLiteral("Riga 2 del menu ") + conf_.GetBinModPath() +
                                    QStringLiteral("/MODELLO.MNU non leggibile")));
}

TEST_F(QuadriMenu, EventsInTheirOrder) {
  WriteMenu("1,,QA,3,,K\r\n");
  QStringList events;
  menu_.onTestOpen = [&](bool&) { events << "test"; };
  menu_.onBeforeOpenMnu = [&] { events << "before"; };
  menu_.onControlAddVoce = [&](QString&, bool&) { events << "add"; };
  menu_.onInsertKeyDisplay = [&](const TQuadriMnuItem&, int& key) {
    events << "key";
    key = 9;
  };
  menu_.onInsertVoce = [&](int n, QString& buffer, bool& abort) {
    // Asked once the file's lines are done. The line given at n = 1 passes through
    // onControlAddVoce like one from the file, and the abort on the next call ends the asking.
    events << "insert";
    if (n == 1) buffer = "1,,QZ,7";
    else abort = true;
  };
  menu_.onOpenMnu = [&] { events << "open"; };
  menu_.onCloseMnu = [&] { events << "close"; };
  menu_.OpenMnu(false);
  // "key" comes once, because QA has a key column and the inserted QZ has none. No "close"
  // appears, as the menu was not open before.
  EXPECT_EQ(events, (QStringList{"test", "before", "add", "key", "insert", "add", "insert", "open"}));
  EXPECT_EQ(menu_.Items().at(0).keyIndex, 9);
  EXPECT_EQ(menu_.Items().at(1).quadro, QStringLiteral("QZ"));
  menu_.CloseMnu();
  EXPECT_EQ(events.last(), QStringLiteral("close"));
}

TEST_F(QuadriMenu, WrittenMenusReadBackAsTheirItems) {
  TQuadriMnuItem heading;
  heading.level = 1;
  heading.caption = "Deleghe di pagamento";
  TQuadriMnuItem f24;
  f24.level = 2;
  f24.folderWord = "BINMOD";
  f24.quadro = "F24";
  f24.statusIndex = 1;
  f24.code = "A";
  f24.caption = QString::fromUtf8("Modello F24 - più righe");
  f24.record = 3;
  f24.flag = true;
  f24.number = 7;
  ASSERT_TRUE(WriteMenuFile(conf_.GetBinModPath() + "/MODELLO.MNU", "Modello F24", {heading, f24}));
  EXPECT_EQ(test::FileBytes(conf_.GetBinModPath() + "/MODELLO.MNU").split('\n').at(2),
            QByteArray("11,BINMOD,F24,1,A,,Modello F24 - pi\x97 righe,3,1,7\r"));
  menu_.OpenMnu(false);
  EXPECT_EQ(menu_.Title(), QStringLiteral("Modello F24"));
  ASSERT_EQ(menu_.Items().size(), 2);
  const TQuadriMnuItem& back = menu_.Items().at(1);
  EXPECT_EQ(back.level, 2);
  EXPECT_EQ(back.parent, 0);
  EXPECT_EQ(back.folderWord, f24.folderWord);
  EXPECT_EQ(back.quadro, f24.quadro);
  EXPECT_EQ(back.statusIndex, 1);
  EXPECT_EQ(back.code, f24.code);
  EXPECT_EQ(back.caption, f24.caption);
  EXPECT_EQ(back.record, 3);
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.number, 7);
  // The writer does not create folders: a path whose folder is missing fails.
  EXPECT_FALSE(WriteMenuFile(dir_.filePath("nessuna/cartella/M.MNU"), "X", {f24}));
}

}  // namespace
}  // namespace crv
