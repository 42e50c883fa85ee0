// The opcodes through which form programs call the government links, run
// from assembled programs against the stub calculator.
#include <QDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/model_year.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "taxforms/engine/pcode_interpreter.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/support/pcode_assembler.h"
#include "taxlinks/engine/gerico_batch.h"
#include "taxlinks/engine/gerico_calc.h"
#include "taxlinks/engine/link_opcodes.h"
#include "taxlinks/engine/param_fixture.h"
#include "taxlinks/engine/telematic_fixture.h"
#include "taxlinks/engine/telematic_import.h"

namespace crv::test {
namespace {

// Builds the source text of a one-record quadro. A field written with a leading $ is text of 16
// bytes; the others are numbers of 8 bytes with two decimals. Positions start at 1 and leave no
// gaps: COMPENSI and TOT.RICAVI stand at 1 and 9, the next free position is 17 and the record size
// becomes 18.
QString QuadroText(const QString& name, const QStringList& fields, const QString& record) {
  QString list;
  int position = 1;
  for (int i = 0; i < fields.size(); ++i) {
    const bool text = fields[i].startsWith('$');
    const QString field = text ? fields[i].mid(1) : fields[i];
    list += QStringLiteral("%1 %2 type=%3 col=1 row=1 width=%4 pos=%5 store=1%6\n")
                .arg(i + 1)
                .arg(field, text ? "A" : "#")
                .arg(text ? 16 : 12)
                .arg(position)
                .arg(text ? " len=16" : " dec=2");
    position += text ? 16 : 8;
  }
  return QStringLiteral("[QUADRO]\nname=%1\ntitle=%1\nfolder=DATI\ndocumentation=%1\nrecord_size=%2\n"
                        "record_mode=1\naddressing=1\nempty_length=%2\n\n[SCREEN]\n1|~ %1 ~|\n\n[FIELDS]\n")
             .arg(name)
             .arg(position + 1) +
         list + QStringLiteral("\n[PROGRAM]\n00 00\n\n[RECORD 1]\n") + record;
}

// Runs assembled programs in a quadro whose session points to links_, the object that holds the
// open batch between programs. The test keeps its own pointer, so it can look at the batch after a
// run.
class LinkOpcodesTest : public ParamWorkstation {
 protected:
  void SetUp() override {
    ParamWorkstation::SetUp();
    quadro_.Session().links = links_;
  }
  void TearDown() override {
    SetGlobalValue("ANNSEP", QString());
    ParamWorkstation::TearDown();
  }
  // Writes the quadro with the program and opens it.
  void Load(const QString& program, const QString& text) {
    // The program is assembled into the parsed source, written as quadro files and opened from
    // them. The last check keeps Run from passing on a quadro with no code.
    QuadroSource source = ParsedSource(text);
    const Outcome assembled = AssembleInto(source, program);
    ASSERT_TRUE(assembled.Ok()) << assembled.Message().toStdString();
    ASSERT_TRUE(WriteQuadroFiles(source, Bin(), Dati()).Ok());
    Open(source.Name());
    ASSERT_TRUE(quadro_.HasCode());
  }
  Outcome Run() {
    int position = kProgramBannerLength + 1;
    bool cancel = false;
    return quadro_.Execute(position, cancel);
  }
  // The import dialog the test plays.
  TelematicChooser chooser_;
  // chooser_ is looked up when the dialog is asked for, not when the links are made, so a test can
  // set it later. With none set the answer is false, as when the operator gives up.
  std::shared_ptr<LinkSession> links_ =
      std::make_shared<LinkSession>([this](const QString& taxCode, const QString& model, const QString& yy,
                                           TelematicChoice* choice) {
        return chooser_ && chooser_(taxCode, model, yy, choice);
      });
};

// The seven opcodes go to the session's links: without them they do nothing.
TEST_F(LinkOpcodesTest, TheSevenOpcodesGoToTheSessionsLinks) {
  for (int op : {PCodeCalcGerico, PCodeCalcParametri, PCodePrintSettori, PCodeGericoAsInit, PCodeGericoAsInclude,
                 PCodeGericoAsClose, PCodeImportTel})
    EXPECT_EQ(PCodeEntryOf(op), PCodeEntry::Links) << op;
  // The session gives up its links but links_ stays alive, which is how the test can see that
  // GericoAsInit opened no batch.
  quadro_.Session().links.reset();
  Load("GericoAsInit \"RSSMRA70A01H501U\", \"ROSSI\", 2", QuadroText("QP", {"$T"}, ""));
  EXPECT_TRUE(Run().Ok());
  EXPECT_EQ(links_->Batch(), nullptr);
}

// The kind is operand 4's text as an integer, 2 when it is not one.
TEST_F(LinkOpcodesTest, CalcParametriPassesItsOperands) {
  UseModelYear("2010");
  CalculatorAnswers(ResultArea({{481, "00000000077"}}));
  struct Case {
    const char* kind;
    const char* field;
    const char* header;
  };
  // Kind 1 puts the result 77 in COMPENSI; the text Z, which is no integer, becomes kind 2 and
  // fills TOT.RICAVI. The kind also stands in the header after the activity code: 52110, 1, 740
  // and a blank follow the 16 characters of the tax code, 26 in all.
  for (const Case& c : {Case{"\"1\"", "COMPENSI", "521101740 "}, Case{"\"Z\"", "TOT.RICAVI", "521102740 "}}) {
    SCOPED_TRACE(c.kind);
    conf_.SetAnnoFisc("2001");
    ASSERT_TRUE(conf_.EnsureFolders());
    Load(QStringLiteral("CalcParametri \"RSSMRA70A01H501U\", \"52110\", \"740\", %1").arg(QLatin1String(c.kind)),
         QuadroText("QP", {"COMPENSI", "TOT.RICAVI"}, ""));
    ASSERT_TRUE(Run().Ok());
    EXPECT_DOUBLE_EQ(quadro_.GetNumByName(QLatin1String(c.field)), 77);
    EXPECT_EQ(InputRecord().left(26), "RSSMRA70A01H501U" + QLatin1String(c.header));
  }
}

TEST_F(LinkOpcodesTest, ImportTelRefusesAModelTypeThatIsNoInteger) {
  Load("ImportTel \"CF\", \"X\", \"2002\", \"ANA\"", QuadroText("QP", {"$T"}, ""));
  const Outcome run = Run();
  EXPECT_FALSE(run.Ok());
  EXPECT_TRUE(run.Message().contains("X")) << run.Message().toStdString();
  int asked = 0;
  // Model type 2 arrives as U50 and the year 2002 as its last two digits. Answering false declines
  // the import, which is not an error for the program.
  chooser_ = [&](const QString&, const QString& model, const QString& yy, TelematicChoice*) {
    ++asked;
    EXPECT_EQ(model, "U50");
    EXPECT_EQ(yy, "02");
    return false;
  };
  Load("ImportTel \"CF\", \"2\", \"2002\", \"ANA\", \"conv.euro\"", QuadroText("QP", {"$T"}, ""));
  EXPECT_TRUE(Run().Ok());
  EXPECT_EQ(asked, 1);
}

TEST_F(LinkOpcodesTest, BatchLivesFromItsOpeningToItsClosing) {
  // Include and close without an open batch succeed and open none; the slash separates two
  // instructions of one program.
  Load("GericoAsInclude \"\", \"MODM\", 1, \"\" / GericoAsClose \"OK\"", QuadroText("QP", {"$T"}, ""));
  EXPECT_TRUE(Run().Ok());
  EXPECT_EQ(links_->Batch(), nullptr);
  Load("GericoAsInit \"RSSMRA70A01H501U\", \"ROSSI\", 2", QuadroText("QP", {"$T"}, ""));
  EXPECT_TRUE(Run().Ok());
  TCalcGericoAS* first = links_->Batch();
  ASSERT_NE(first, nullptr);
  // A second program closes the batch the first one opened, so the batch belongs to the link
  // session and not to the quadro loaded.
  Load("GericoAsClose \"OK\"", QuadroText("QP", {"$T"}, ""));
  EXPECT_TRUE(Run().Ok());
  EXPECT_EQ(links_->Batch(), nullptr);
}

// "ANNSEP" writes the MODM records, then the MODN records, into one file
// of the MODM quadro's models folder, and hands its name to the host.
TEST_F(LinkOpcodesTest, PrintSettoriJoinsTheTwoQuadriOfAnnsep) {
  UseModelYear("2002");
  env_.geriFolder = DataRoot + "/geri2002";
  ApplyEnvironment();
  for (const char* q : {"MODM", "MODN"}) {
    // Each layout line gives position, length, type and content, which makes a record of 1900
    // characters ending in a line break. The quadri differ in their CODFISC, MODMCF and MODNCF, so
    // the output shows where a record came from.
    WriteLines(env_.geriFolder + "/" + q + ".txt",
               {"1,1,AN,=\"S\"", "2,16,AN,CODFISC", "1898,1,AN,\"A\"", "1899,2,AN,@NEWLINE"});
    WriteQuadro(QuadroText(q, {"$CODFISC"}, QStringLiteral("CODFISC=%1\n").arg(QLatin1String(q) + "CF")), Bin(), Dati());
  }
  QStringList commands;
  quadro_.onExternalCommand = [&](TPCodeQuadro&, TTypePcode instruction, TExternalParam& param) {
    commands << QString::number(instruction) + "|" + param[0];
  };
  Load("PrintSettori \"\", \"ANNSEP\", 1, \"\", \"\"", QuadroText("QP", {"$T"}, ""));
  ASSERT_TRUE(Run().Ok());
  ASSERT_EQ(commands.size(), 1);
  EXPECT_TRUE(commands.first().startsWith(QString::number(PCodePrintSettori) + "|"));
  const QString file = commands.first().section('|', 1);
  EXPECT_TRUE(file.endsWith("SETANNSEPP1.STX")) << file.toStdString();
  QString text;
  ASSERT_TRUE(ReadTextFile(file, text));
  ASSERT_EQ(text.size(), 2 * 1900);
  // S comes from the layout, then the field padded with blanks; the MODN record begins right where
  // the first 1900 characters end.
  EXPECT_EQ(text.mid(0, 9), "SMODMCF  ");
  EXPECT_EQ(text.mid(1900, 9), "SMODNCF  ");
}

}  // namespace
}  // namespace crv::test
