// The window of the import of external VAT documents: its parameters page
// kept in IMPEXT.TXT, and a load that lists, marks and explains.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/company_paths.h"
#include "common/run_values.h"
#include "exchange/external_records.h"
#include "exchange/windows/external_import_window.h"
#include "framework/medit_str.h"
#include "framework/mmemo.h"
#include "ledger/windows/register_window_fixture.h"
#include "platform/codepage.h"

namespace crv {
namespace {

// Drives the import window through its public fields and handlers, against company 0001 and its
// IMPEXT.TXT. The fixture switches the current company code and puts the old one back. One test
// follows a changed parameter into the file and on into a second window; the other loads a
// one-record file and checks the row, the message and the buttons.
class ExternalImportWindow : public testing::LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    savedCompany_ = CurrentCompanyCode;
    CurrentCompanyCode = "0001";
    settings_ = QDir(GetCompanyFolder("0001")).filePath("IMPEXT.TXT");
  }
  void TearDown() override {
    CurrentCompanyCode = savedCompany_;
    LedgerWindowTest::TearDown();
  }
  QString savedCompany_, settings_;
};

TEST_F(ExternalImportWindow, OpeningReadsTheSettingsAndEachChangeWritesThem) {
  TWinDlgImpTeam w;
  w.Prepare();
  EXPECT_EQ(w.Parameters["CAUORIG_01"]->Value(), "001");
  EXPECT_EQ(w.Parameters["IVAORIG_01"]->Value(), "020");
  EXPECT_FALSE(QFile::exists(settings_)) << "opening writes nothing";
  EXPECT_FALSE(w.BIMPORT->isEnabled());
  EXPECT_FALSE(w.BPRINT->isEnabled());
  // No save is called between this and the read below: setting the value must itself write the
  // file.
  w.Parameters["CAUDEST_01"]->SetValue("FA");
  QString text;
  ASSERT_TRUE(ReadTextFile(settings_, text));
  EXPECT_TRUE(text.contains("CAUDEST_01=FA\r\n")) << text.toStdString();
  // Opened again, the window shows what was saved and leaves the file be.
  const QDateTime written = QFileInfo(settings_).lastModified();
  TWinDlgImpTeam again;
  again.Prepare();
  EXPECT_EQ(again.Parameters["CAUDEST_01"]->Value(), "FA");
  // Filling the fields from the file must not count as a change, or each opening would rewrite it.
  EXPECT_EQ(QFileInfo(settings_).lastModified(), written);
}

TEST_F(ExternalImportWindow, ALoadWithAnUnmappedCausalListsMarksAndKeepsImportOff) {
  QTemporaryDir dir;
  const QString path = dir.filePath("MOVIMENTI.TXT");
  test::ExternalRecord unmapped;
  unmapped.causal = "099";
  unmapped.date = "15032011";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(test::ExternalFile({unmapped}));
  // Closed before the load, so that the bytes are on disk when the window reads them.
  f.close();
  TWinDlgImpTeam w;
  w.Prepare();
  w.Parameters["CODDITTA_ORIG"]->SetValue("00001");
  w.ChooseSourceFile = [&](const QString&) { return path; };
  w.BLOADClick();
  ASSERT_EQ(w.Dettagli.RecordCount(), 1);
  w.Dettagli.First();
  EXPECT_EQ(w.Dettagli.FieldByName("OKERR")->AsString(), "X");
  // The list must hold this exact line, leading space included; part of a longer line would not
  // match.
  EXPECT_TRUE(w.ERRORI->Value().contains(" Linea 1 codice causale non definita 099"))
      << w.ERRORI->Value().join("|").toStdString();
  EXPECT_TRUE(boxes.errors.contains("Errori nel file origine o nei parametri di importazione"));
  EXPECT_TRUE(w.BPRINT->isEnabled());
  EXPECT_TRUE(w.BEXPORT->isEnabled());
  EXPECT_FALSE(w.BIMPORT->isEnabled());
}

}  // namespace
}  // namespace crv
