// The readers of the telematic returns and of the parameters calculator
// over damaged copies of intact files: each either reads or refuses naming
// the file and where, never crashes or hangs, and a refusal hands nothing
// on to be written into a quadro.
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/run_values.h"
#include "platform/codepage.h"
#include "support/mutations.h"
#include "taxforms/engine/quadro_host.h"
#include "taxlinks/engine/param_calculator.h"
#include "taxlinks/engine/telematic_fixture.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/telematic_import.h"
#include "taxlinks/engine/telematic_reader.h"
#include "taxlinks/engine/telematic_search_form.h"

namespace crv::test {
namespace {

// Damaged copies tried for each kind of file.
constexpr int kCopies = 150;
const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");

// Keeps messages in place of showing them, so that a refusal can be checked for the file and
// record it names.
class RecordingHost : public QuadroHost {
 public:
  QStringList errors;
  void ShowError(const QString& message) override { errors << message; }
};

// Holds one temporary folder per test and the loop they share. A test supplies the intact bytes, a
// seed and a lambda that reads the damaged file and judges the result.
class DamagedTelematicFiles : public ::testing::Test {
 protected:
  QString Path(const QString& relative) const { return dir.filePath(relative); }
  template <typename Read>
  void OverDamagedCopies(const QString& relative, const QByteArray& intact, unsigned seed, Read read) {
    // The seed is fixed and differs from target to target, so the index i printed on a failure
    // leads back to the same copy on the next run.
    Mutator mutator(seed);
    for (int i = 0; i < kCopies; ++i) {
      // Each copy starts again from the intact bytes and overwrites the previous one at the same
      // path.
      WriteBytes(Path(relative), mutator.Next(intact));
      // A return inside the lambda ends this copy alone; the loop goes on.
      read(i);
    }
  }
  QTemporaryDir dir;
};

TEST_F(DamagedTelematicFiles, ReturnFile) {
  WriteLines(Path("struct/UNI02B.TEL"), {"60,20,AN,COGNOME", "90,1,N,EURO"});
  // Five records, 9500 bytes, with both data shapes: C with codes of 8 and values of 16, U with
  // codes of 6 and values of 11.
  const QByteArray intact = EncodeText(
      (QStringList{ARecord("UNI", "02"), BRecord(kTaxCode, {{60, "ROSSI"}, {90, "1"}}),
                   DataRecord('C', kTaxCode, "00000001", {{"RE001001", "1000"}}),
                   DataRecord('U', kTaxCode, "00000001", {{"AB0001", "7"}}, "52110"), ZRecord()})
          .join(QString()));
  OverDamagedCopies("ritorno.txt", intact, 811, [&](int i) {
    // Host, reader and lists are new for each copy, so no message, open file or value carries over
    // from the one before.
    RecordingHost host;
    TelematicReader reader;
    reader.modelKind = "UNI";
    TelematicLists lists;
    // One code of each width, so that both data records have something to match.
    lists.values = {"RE001001/INC=IMPORTO", "AB0001=ALTRO"};
    const bool read = ReadTelematicReturn(reader, kTaxCode, "UNI", "02", Path("ritorno.txt"), Path("struct"), "ALL",
                                          0, lists, "", "", host, LinkRun());
    // Damage may fall where it does no harm, in blanks for instance, so a successful read is
    // accepted whatever its values.
    if (read) return;
    // No message at all is allowed too: a damaged tax code or model can simply mean that the
    // return is not found.
    for (const QString& error : host.errors)
      EXPECT_TRUE(error.contains("ritorno.txt, record ")) << i << " " << error.toStdString();
  });
}

TEST_F(DamagedTelematicFiles, LayoutAndCodeMap) {
  // The return stays intact here; the damage goes to the files that describe it.
  WriteTelFile(Path("r.txt"), {ARecord("UNI", "02"), BRecord(kTaxCode, {{60, "ROSSI"}}), ZRecord()});
  TelematicReader reader;
  ASSERT_TRUE(reader.Open(Path("r.txt")).Ok());
  bool atEnd = false;
  // The first Next lands on the A record and the second on B, the record the layout's positions
  // refer to.
  ASSERT_TRUE(reader.Next(&atEnd).Ok());
  ASSERT_TRUE(reader.Next(&atEnd).Ok());
  OverDamagedCopies("UNI02B.TEL", "2,16,AN,CODFISC\r\n60,20,AN,COGNOME\r\n90,1,N,@ EURO\r\n", 812, [&](int i) {
    QStringList list;
    const Outcome read = reader.ReadTelLayout(Path("UNI02B.TEL"), list);
    if (read) return;
    EXPECT_TRUE(read.Message().contains("UNI02B.TEL, riga ")) << i;
    // A bad line must leave nothing from the good lines before it.
    EXPECT_TRUE(list.isEmpty()) << i;
  });
  OverDamagedCopies("MAPPA.TXT", "RE001001/INC=IMPORTO\r\nRE002001/IF,K,S=NOTA\r\n", 813, [&](int i) {
    QStringList lines;
    const Outcome read = TelematicReader::LoadCodeMap(Path("MAPPA.TXT"), &lines);
    if (!read) {
      EXPECT_TRUE(read.Message().contains("MAPPA.TXT, riga ")) << i;
      EXPECT_TRUE(lines.isEmpty()) << i;
      return;
    }
    QStringList codes, targets;
    // Drops the target and keeps code, options and "=": "RE001001/INC=IMPORTO" becomes
    // "RE001001/INC=".
    for (const QString& line : lines) codes << line.section('=', 0, 0) + "=";
    // Nothing is compared: the point is that a map accepted with odd codes or options can still be
    // run over a record without a crash.
    TelematicReader::ExtractByCodes(reader.Record(), codes, 8, 16);
  });
}

TEST_F(DamagedTelematicFiles, CalculatorOutcomeAndRecord) {
  OverDamagedCopies("RESULT.OUT", "000001\r\nx\r\ny\r\n000001\r\n", 814, [&](int i) {
    bool consistent = false;
    const Outcome read = ReadCalculatorOutcome(Path("RESULT.OUT"), &consistent);
    if (!read) EXPECT_TRUE(read.Message().contains("RESULT.OUT, riga ")) << i;
  });
  OverDamagedCopies("DATIPAR.TXT", QByteArray(600, '0') + "\r\n", 815, [&](int i) {
    QString record;
    const Outcome read = ReadCalculatorRecord(Path("DATIPAR.TXT"), &record);
    // Altered characters may pass, but a record that is accepted must have its full 600, because
    // its fields are taken by position.
    if (read) EXPECT_EQ(record.size(), 600) << i;
    else EXPECT_TRUE(read.Message().contains("DATIPAR.TXT, riga 1")) << i;
  });
}

TEST_F(DamagedTelematicFiles, FolderFiles) {
  LinkRun run;
  // Both folders point to the temporary one: gerico.dir is looked up in the first, leggitel.dir in
  // the second.
  run.programFolder = run.exchangeFolder = dir.path();
  OverDamagedCopies("gerico.dir", "/opt/gerico\r\n", 816, [&](int i) {
    QString folder;
    const Outcome read = TelematicEngineFolder("2002", "02", run, &folder);
    // The folder text itself may be altered and still readable, so just the part added for the
    // year is checked.
    if (read) EXPECT_TRUE(folder.endsWith("geri2002")) << i << folder.toStdString();
    else EXPECT_TRUE(read.Message().contains("gerico.dir, riga 1")) << i;
  });
  OverDamagedCopies("leggitel.dir", "/srv/entratel/documenti\r\n", 817, [&](int i) {
    TelematicSearchForm form(run.exchangeFolder);
    // Taken before Show reads leggitel.dir, to prove that a refused file leaves the form's path
    // alone.
    const QString before = form.path;
    const Outcome read = form.Show();
    if (!read) {
      EXPECT_TRUE(read.Message().contains("leggitel.dir, riga 1")) << i;
      EXPECT_EQ(form.path, before) << i;
    }
  });
}

}  // namespace
}  // namespace crv::test
