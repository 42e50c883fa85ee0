/*
 * Checks the conversion between a quadro's text source, its QuadroSource in memory and its binary
 * files. Most tests make a round trip, parsing a text, printing it or writing it to a temporary
 * folder, reading it back and comparing. The rest give damaged files or faulty lines and expect a
 * message naming the file or line.
 */
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/tax_codes.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/mbf.h"
#include "taxforms/engine/model_files.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv {
namespace {

// The text must already be in the form the printer produces. The file round trip below relies on
// this, as it compares its dump with the same text character by character.
TEST(QuadroSource, TheF24SourceIsWrittenInItsOwnCanonicalForm) {
  const QString text = test::F24SourceText();
  // An empty text could match its own printout and prove nothing.
  ASSERT_FALSE(text.isEmpty());
  EXPECT_EQ(QuadroSourceText(test::ParsedSource(text)), text);
}

TEST(QuadroSource, TheF24FilesDumpBackToTheirSource) {
  QTemporaryDir dir;
  const QString text = test::F24SourceText();
  test::WriteQuadro(text, dir.path());
  QuadroSource read;
  const Outcome dumped = ReadQuadroFiles(dir.path(), QStringLiteral("F24"), &read);
  ASSERT_TRUE(dumped.Ok()) << dumped.Message().toStdString();
  EXPECT_EQ(QuadroSourceText(read), text);
  // The F24 has no program bytes, so its program file is the banner and nothing more.
  EXPECT_EQ(test::FileBytes(dir.filePath(QStringLiteral("F24.PRG"))), QByteArray(kProgramBanner));
}

// The demo's F24 forms belong to the demo company: its tax code, whose
// check digit holds.
TEST(QuadroSource, TheDemoFormsCarryAValidTaxCode) {
  QFile records(test::SourceTreePath(QStringLiteral("resources/taxforms/package/F24-demo-records.qsrc")));
  ASSERT_TRUE(records.open(QIODevice::ReadOnly));
  // The demo file holds only records, so it is appended to the F24 source, which declares the
  // fields they name.
  const QuadroSource demo = test::ParsedSource(test::F24SourceText() + QString::fromUtf8(records.readAll()));
  // Without records the loop would check nothing and the test would pass.
  ASSERT_FALSE(demo.records.isEmpty());
  for (const QuadroSourceRecord& r : demo.records) {
    // The code stays empty when a record has no CODFISC, so a missing tax code fails the length
    // check too.
    QString code;
    for (const auto& [name, value] : r.values)
      if (name == QLatin1String("CODFISC")) code = value;
    EXPECT_EQ(code.size(), 11) << r.number;
    EXPECT_TRUE(CheckVatNumber(code)) << r.number << " " << code.toStdString();
  }
}

// A damaged comments file is named, as the engine names it, and the rest
// of the quadro is read without the comments.
TEST(QuadroSource, ADamagedCommentsFileIsNamedAndTheRestRead) {
  QTemporaryDir dir;
  test::WriteQuadro(test::F24SourceText(), dir.path());
  const QString cmg = dir.filePath(QStringLiteral("F24.CMG"));
  test::PutFileBytes(cmg, test::FileBytes(cmg).left(200));
  QuadroSource read;
  QStringList notices;
  // A damaged comments file does not make the read fail: the outcome is still Ok, and the damage
  // is told only through the notices and hasComments.
  ASSERT_TRUE(ReadQuadroFiles(dir.path(), QStringLiteral("F24"), &read, {}, {}, &notices).Ok());
  EXPECT_EQ(notices, QStringList{InvalidModelFileMessage(cmg, 139)});
  EXPECT_FALSE(read.hasComments);
  EXPECT_EQ(read.fields.size(), test::ParsedSource(test::F24SourceText()).fields.size());
}

// The source skips record 2 on purpose. Record 3 has to stand at its own place in the file, so the
// gap is filled with an empty record, giving 3 * 48 bytes.
TEST(QuadroSource, DataRecordsAreWrittenByteForByteAndReadBack) {
  QTemporaryDir dir;
  const QString text = test::TinyQuadroText() +
                       QStringLiteral("\n[RECORD 1]\nNOME=ROSSI\nIMPORTO=1234.5\nNUMERO=-7\nDATA=01022011\n"
                                      "\n[RECORD 3]\nSEGNO=+\nCASELLA=X\n");
  test::WriteQuadro(text, dir.filePath(QStringLiteral("BIN")), dir.filePath(QStringLiteral("DATI")));
  const QByteArray data = test::FileBytes(dir.filePath(QStringLiteral("DATI/QT.DAT")));
  ASSERT_EQ(data.size(), 3 * 48);
  // Byte 0 is the status and the fields follow without gaps: NOME in 1 to 10, IMPORTO in 11 to 18,
  // NUMERO in 19 and 20, DATA in 21 to 28.
  const QByteArray first = data.left(48);
  EXPECT_EQ(first.at(0), '*');
  EXPECT_EQ(first.mid(1, 10), QByteArray("ROSSI     "));
  const TMbfDouble amount = DoubleToMbf(1234.5);
  EXPECT_EQ(first.mid(11, 8), QByteArray(reinterpret_cast<const char*>(amount.data()), 8));
  EXPECT_EQ(ReadWord(first, 19), -7);
  EXPECT_EQ(first.mid(21, 8), QByteArray("01022011"));
  EXPECT_EQ(data.mid(48, 48), EmptyRecord(48));
  // Record 3 starts at byte 2 * 48 = 96, with SEGNO at 29 and CASELLA at 30 within it.
  EXPECT_EQ(data.mid(96 + 29, 2), QByteArray("+X"));

  QuadroSource read;
  ASSERT_TRUE(ReadQuadroFiles(dir.filePath(QStringLiteral("BIN")), QStringLiteral("QT"), &read,
                              dir.filePath(QStringLiteral("DATI")))
                  .Ok());
  // Reading back leaves out the empty record, so the second entry carries number 3. Within a
  // record only the filled fields are listed, in field order.
  ASSERT_EQ(read.records.size(), 2);
  EXPECT_EQ(read.records.at(0).values,
            (QList<QPair<QString, QString>>{{"NOME", "ROSSI"}, {"IMPORTO", "1234.5"}, {"NUMERO", "-7"}, {"DATA", "01022011"}}));
  EXPECT_EQ(read.records.at(1).number, 3);
}

TEST(QuadroSource, ScreenLinesKeepEveryByte) {
  QuadroSource source = test::ParsedSource(test::TinyQuadroText());
  QByteArray bytes;
  // The 78 values run from 7 to 238 without repeating. They include the line feed (b = 1 gives 10)
  // and the bar that delimits screen text (b = 39 gives 124), both of which would break the source
  // line if printed raw.
  for (int b = 0; b < 78; ++b) bytes.append(char(b * 3 + 7));
  source.lines[0].SetTextBytes(bytes);
  const QuadroSource again = test::ParsedSource(QuadroSourceText(source));
  EXPECT_EQ(again.lines.at(0).TextBytes(), bytes);
  EXPECT_EQ(QuadroSourceText(again), QuadroSourceText(source));
}

// A text cut to its width in the header may end in a byte a source line
// trims (a form feed, the OEM non-breaking space 255): what the dump prints
// reads back to the same quadro.
TEST(QuadroSource, HeaderTextsCutToTheirWidthPrintAsTheyReadBack) {
  for (const QString& end : {QStringLiteral("\f"), QString(QChar(0xA0)), QStringLiteral("\t")}) {
    QuadroSource source = test::ParsedSource(test::TinyQuadroText());
    // The ending is placed as the 40th character, the last one kept, and what follows it is cut
    // off. The title then reads as the 39 letters alone.
    source.header.SetTitle(QString(39, QLatin1Char('T')) + end + QStringLiteral("oltre"));
    source.header.SetName(QStringLiteral("QT") + end);
    const QString printed = QuadroSourceText(source);
    // Printing, parsing and printing again must give the same text; an ending that was printed but
    // trimmed on reading would show up as a difference here.
    EXPECT_EQ(QuadroSourceText(test::ParsedSource(printed)), printed);
    EXPECT_EQ(source.header.Title(), QString(39, QLatin1Char('T')));
    EXPECT_EQ(source.header.Name(), QStringLiteral("QT"));
  }
}

TEST(QuadroSource, ALineThatDoesNotReadIsNamed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[QUADRO]\nname=X\ncolour=3\n", "riga 3: chiave sconosciuta colour"},
      {"[QUADRO]\nrecord_size=tanti\n", "riga 2: valore non numerico per record_size"},
      {"[ALTRO]\n", "riga 1: sezione sconosciuta ALTRO"},
      {"[SCREEN]\n1 senza barre\n", "riga 2: riga di schermo errata"},
      {"[SCREEN]\n1|{999}|\n", "riga 2: testo di schermo errato"},
      {"[FIELDS]\n2 B type=A col=1 row=1 width=1 pos=1 store=1\n", "riga 2: campo fuori sequenza"},
      {"[FIELDS]\n1 A tipo=A\n", "riga 2: chiave sconosciuta tipo"},
      {"[PROGRAM]\n0g\n", "riga 2: byte di programma errati"},
      {"name=X\n", "riga 1: riga fuori sezione"},
  };
  for (const auto& c : cases) {
    // A fresh source for each case keeps fields and sections read in one from affecting the next.
    QuadroSource source;
    EXPECT_EQ(ParseQuadroSource(QString::fromUtf8(c.text), &source).Message(),
              QStringLiteral("Sorgente del quadro non valido, ") + QString::fromUtf8(c.message))
        << c.text;
  }
}

}  // namespace
}  // namespace crv
