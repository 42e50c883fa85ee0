/*
 * Checks how a quadro is opened from the files in its program folder: the instructions, messages,
 * comments and value lists, and what happens when one of them is missing or damaged. The fixture
 * writes a complete small quadro, and the tests then replace, add or remove single files before
 * the call that reads them. Results are read back from quadro_, and what the operator would be
 * told from host_, whose error list grows until it is cleared. The last test needs no files: it
 * calls a TPCodeObj directly, first without handlers and then with them.
 */
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/pcode_obj.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/support/own_folders_quadro.h"

namespace crv {
namespace {

// The tiny quadro opened from its own folders under a temporary program
// folder (no configuration).
class QuadroProgram : public test::OwnFoldersQuadro {
 protected:
  void SetUp() override {
    OwnFoldersQuadro::SetUp();
    // Written before any test body runs, so a file a test puts under the same name replaces this
    // one.
    test::WriteQuadro(test::TinyQuadroText(), bin_);
    quadro_.SetCurrentQuadro(QStringLiteral("QT"));
  }
  QString File(const QString& name) const { return bin_ + '/' + name; }
};

TEST_F(QuadroProgram, AProgramIsItsBannerAndItsInstructions) {
  // The explicit length 2 keeps the zero byte, which would otherwise end the literal.
  test::PutFileBytes(File("QT.PRG"), BuildProgramFile(QByteArray("\x63\x00", 2)));
  ASSERT_TRUE(quadro_.OpenModelFiles(0).Ok());
  EXPECT_TRUE(quadro_.IsOpen());
  // The length counts the file's bytes, 33 of banner and 2 of instructions, and not the '*' the
  // buffer holds at index 0. The first instruction byte therefore sits at 1 + 33 = 34.
  EXPECT_EQ(quadro_.ProgramLength(), 35);
  EXPECT_EQ(quadro_.Code().at(0), '*');  // buffer index = program position
  EXPECT_EQ(quadro_.Code().mid(1, 33), QByteArray(kProgramBanner));
  EXPECT_EQ(uint8_t(quadro_.Code().at(34)), 0x63);
  EXPECT_TRUE(quadro_.Table(1).open);
  EXPECT_TRUE(quadro_.Table(2).open);
}

TEST_F(QuadroProgram, AnotherBannerOrAShortFileIsRefused) {
  QByteArray otherYear = BuildProgramFile({});
  otherYear.replace("2011", "2012");
  // The offset is where agreement with the banner stops: at the changed digit of the year, after
  // the 20 bytes of the cut banner, or at 0 for an empty file.
  const struct {
    QByteArray bytes;
    int offset;
  } cases[] = {{otherYear, 25}, {QByteArray(kProgramBanner).left(20), 20}, {QByteArray(), 0}};
  for (const auto& c : cases) {
    // Without this the second case would still see the first one's message and the comparison with
    // a single error would fail.
    host_.errors.clear();
    test::PutFileBytes(File("QT.PRG"), c.bytes);
    (void)quadro_.OpenModelFiles(0);  // the program is refused by the error shown
    EXPECT_EQ(host_.errors, QStringList{QStringLiteral("File di programma non valido.\n") + File("QT.PRG") +
                                        QStringLiteral(", posizione ") + QString::number(c.offset)});
    EXPECT_FALSE(quadro_.IsOpen());
    EXPECT_FALSE(quadro_.HasCode());
    EXPECT_FALSE(quadro_.Table(1).open);
  }
}

// A missing program is not a failure: opening succeeds silently and the quadro stays closed, so
// callers must ask IsOpen and not rely on the outcome alone.
TEST_F(QuadroProgram, NoProgramNoQuadro) {
  QFile::remove(File("QT.PRG"));
  EXPECT_TRUE(quadro_.OpenModelFiles(0).Ok());
  EXPECT_FALSE(quadro_.IsOpen());
  EXPECT_TRUE(host_.errors.isEmpty());
}

// With ten records, message 9 is served but 10, the last, gives an empty line, as does the
// negative number. The fields list counts from 0 while FieldHelpLine counts from 1, so fields[0]
// is field 1.
TEST_F(QuadroProgram, MessagesServeEveryRecordButTheLast) {
  QStringList records;
  for (int m = 1; m <= 10; ++m) records << QStringLiteral("Messaggio %1").arg(m);
  test::PutFileBytes(File("QT.MSG"), BuildMessageFile(records));
  QuadroSource source = test::ParsedSource(test::TinyQuadroText());
  source.fields[0].SetMessageNumber(9);
  source.fields[1].SetMessageNumber(10);
  source.fields[2].SetMessageNumber(-1);
  ASSERT_TRUE(WriteQuadroFiles(source, bin_).Ok());
  ASSERT_TRUE(quadro_.OpenModelFiles(0).Ok());
  EXPECT_EQ(quadro_.FieldHelpLine(1), QStringLiteral("Messaggio 9"));
  EXPECT_EQ(quadro_.FieldHelpLine(2), QString());
  EXPECT_EQ(quadro_.FieldHelpLine(3), QString());
  // Ten records of 73 bytes: writing the quadro's files after the messages has not changed the
  // size of the message file.
  EXPECT_EQ(test::FileBytes(File("QT.MSG")).size(), 10 * 73);
}

TEST_F(QuadroProgram, CommentTopicsAreInheritedFromTheFieldBefore) {
  QString text = test::TinyQuadroText() + QStringLiteral("\n[COMMENTS]\n1|0|Nome\n2|12|Importo\n3|0|\n4|0|Data\n5|30|Segno\n6|0|Casella\n");
  test::WriteQuadro(text, bin_);
  ASSERT_TRUE(quadro_.OpenModelFiles(0).Ok());
  QList<int> topics;
  for (int n = 1; n <= 6; ++n) topics << quadro_.FieldRecord(n).HelpTopic();
  // A topic of 0 takes the one carried from the field before: fields 3 and 4 get 12 from field 2,
  // and field 6 gets 30 from field 5. Field 1 has nothing before it and stays 0.
  EXPECT_EQ(topics, (QList<int>{0, 12, 12, 12, 30, 30}));
  EXPECT_EQ(quadro_.FieldHelpLine(4), QStringLiteral("Data"));
  EXPECT_EQ(quadro_.Comments().size(), 6);
  EXPECT_EQ(quadro_.Comments().at(2).Topic(), 0);  // the table keeps the file's own topics

  // A damaged comment file leaves the quadro without comments and says so.
  test::PutFileBytes(File("QT.CMG"), test::FileBytes(File("QT.CMG")).left(200));
  // Opening still succeeds, since comments are not needed to run the quadro; the damage shows only
  // in the single error and the empty help lines.
  ASSERT_TRUE(quadro_.OpenModelFiles(0).Ok());
  EXPECT_TRUE(quadro_.Comments().isEmpty());
  EXPECT_EQ(quadro_.FieldHelpLine(4), QString());
  ASSERT_EQ(host_.errors.size(), 1);
  EXPECT_EQ(host_.errors.first(), InvalidModelFileMessage(File("QT.CMG"), 139));
}

// The whole code before the period must match, so neither "7" nor "0" finds "07", and the
// underscore line is not found at all. A semicolon ends the description unless the whole line is
// quoted, as for "10".
TEST_F(QuadroProgram, ValueListsFindCodesExactly) {
  const QString list = QStringLiteral(
      "\"Mesi dell'anno\"\n01. Gennaio;altro\n07. Settembre;note \"x;y\"\n08_ Agosto\nsenza punto\n\"10. Ottobre; e più\"\n");
  test::PutFileBytes(File("MESI.LST"), EncodeText(list, CodePage::Cp850));
  const struct {
    const char* code;
    bool found;
    const char* description;
  } cases[] = {{"07", true, "Settembre"}, {"7", false, ""},  {"0", false, ""},
               {"08", false, ""},         {"10", true, "Ottobre; e più"}};
  for (const auto& c : cases) {
    EXPECT_EQ(quadro_.LookupValueList(QStringLiteral("MESI"), QString::fromUtf8(c.code)), c.found) << c.code;
    // A miss must empty the description: "7" is looked up right after "07" and may not keep
    // "Settembre".
    EXPECT_EQ(quadro_.LastListDescription(), QString::fromUtf8(c.description)) << c.code;
  }
  EXPECT_FALSE(quadro_.LookupValueList(QStringLiteral("NESSUNA"), QStringLiteral("01")));
  EXPECT_TRUE(host_.errors.isEmpty());
}

TEST_F(QuadroProgram, TheChooserOffersUnderscoreLinesButLooksUpThePeriod) {
  test::PutFileBytes(File("MESI.LST"), "\"Mesi\"\r\n01. Gennaio\r\n08_ Agosto\r\nniente\r\n07. Settembre\r\n");
  // The answers are positions in the offered lines, counted from 0: first 08, then 07. The third
  // call finds no answer left and counts as cancelled.
  host_.choices = {1, 2};
  QString code = QStringLiteral("07");
  EXPECT_FALSE(quadro_.ChooseFromList(QStringLiteral("MESI"), code));  // 08 is offered but not found
  EXPECT_EQ(host_.lastListTitle, QStringLiteral("Mesi"));
  EXPECT_EQ(host_.lastListLines, (QStringList{" 01. Gennaio ", " 08. Agosto ", " 07. Settembre "}));
  // The code passed in, "07", marks the current line. It is at 2 because "niente", having no code,
  // is not offered.
  EXPECT_EQ(host_.lastListCurrent, 2);
  // The code is replaced by the chosen one even though the call returned false, so a caller cannot
  // take false to mean that nothing changed.
  EXPECT_EQ(code, QStringLiteral("08"));
  EXPECT_EQ(quadro_.ChosenListDescription(), QStringLiteral("Agosto"));
  EXPECT_TRUE(quadro_.ChooseFromList(QStringLiteral("MESI"), code));
  EXPECT_EQ(code, QStringLiteral("07"));
  EXPECT_EQ(quadro_.LastListDescription(), QStringLiteral("Settembre"));
  EXPECT_EQ(host_.beeps, 2);
  // Cancelled: the code stays; a missing list is said.
  EXPECT_FALSE(quadro_.ChooseFromList(QStringLiteral("MESI"), code));
  EXPECT_EQ(code, QStringLiteral("07"));
  // Unlike LookupValueList, which stays silent about a list that does not exist, the chooser
  // reports it.
  EXPECT_FALSE(quadro_.ChooseFromList(QStringLiteral("ANNI"), code));
  EXPECT_EQ(host_.errors, QStringList{QStringLiteral("Non esiste la lista: ANNI")});
}

TEST(PCodeObj, UnassignedEventsAnswerAsFailures) {
  TPCodeQuadro quadro({}, false);
  TPCodeObj object;
  bool error = false;
  QString text = QStringLiteral("x");
  Currency number = Currency::FromUnits(5);
  object.ExecCmd(quadro, "OBJ", "CMD", "", error);
  EXPECT_TRUE(error);
  // Reset before each call, so that every failure is proved by its own call and not left over from
  // the last.
  error = false;
  object.GetValStr(quadro, "OBJ", "PROP", text, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(text.isEmpty());
  error = false;
  object.GetValNum(quadro, "OBJ", "PROP", number, error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(number.IsZero());
  error = false;
  object.SetValStr(quadro, "OBJ", "PROP", "v", error);
  EXPECT_TRUE(error);
  object.onGetValStr = [](TPCodeQuadro&, const QString& obj, const QString& prop, QString& value, bool&) {
    value = obj + "->" + prop;
  };
  // The flag is still true from SetValStr and the handler does not touch it, so GetValStr itself
  // must clear it before calling the handler.
  object.GetValStr(quadro, "OBJ", "PROP", text, error);
  EXPECT_FALSE(error);
  EXPECT_EQ(text, QStringLiteral("OBJ->PROP"));
  int closed = 0;
  object.onCloseQuadro = [&](TPCodeQuadro&) { ++closed; };
  object.CloseQuadro(quadro);
  object.DestroyQuadro(quadro);  // unassigned: nothing
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace crv
