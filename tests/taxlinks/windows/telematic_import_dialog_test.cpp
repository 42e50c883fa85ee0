/*
 * Drives the import dialog without running it: the request is set on its form, FormShow is called
 * directly, and buttons are clicked in code. A search fills the list and takes its first line as
 * the choice, and the file, year and offset boxes follow the line chosen. The folder searched is
 * kept in the operator's configuration for the next dialog.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "common/run_values.h"
#include "platform/codepage.h"
#include "taxlinks/engine/telematic_fixture.h"
#include "taxlinks/windows/telematic_import_dialog.h"

namespace crv::test {
namespace {

const QString kTaxCode = QStringLiteral("RSSMRA70A01H501U");

class ImportDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Points the program-wide setting at this test's own folder, so a kept path neither comes from
    // nor reaches another test.
    OperatorConfigFolder = dir.filePath("operatore");
    QDir().mkpath(OperatorConfigFolder);
    // One file in the folder and one below it, with different years, so that the year and the
    // subfolder box can each be seen to leave one out.
    WriteTelFile(dir.filePath("telematici/a.txt"), {ARecord("UNI", "02"), BRecord(kTaxCode), ZRecord()});
    WriteTelFile(dir.filePath("telematici/sub/b.txt"), {ARecord("UNI", "03"), BRecord(kTaxCode), ZRecord()});
  }
  // The dialog as ImportFromTelematico shows it, without running it.
  void Show(TWinDlgImpTel& dialog, const QString& yy) {
    // The request has to be in place before FormShow, which copies it into the boxes.
    dialog.form.taxCode = kTaxCode;
    dialog.form.model = "UNI";
    dialog.form.yy = yy;
    dialog.FormShow();
  }
  QTemporaryDir dir;
};

TEST_F(ImportDialogTest, SearchListsTheFolderAndFillsTheChoice) {
  TWinDlgImpTel dialog;
  Show(dialog, "");
  EXPECT_FALSE(dialog.ButtonELABORA->isEnabled());
  EXPECT_EQ(dialog.EditCODFISC->text(), kTaxCode);
  dialog.EditPath->setText(dir.filePath("telematici"));
  dialog.ButtonEstrai->click();
  ASSERT_EQ(dialog.ListDIC->count(), 2);
  EXPECT_EQ(dialog.EditFILETELEM->text(), dir.filePath("telematici/a.txt"));
  EXPECT_EQ(dialog.EditANNO->text(), "02");
  EXPECT_EQ(dialog.EditPOS->text(), "1900");
  EXPECT_TRUE(dialog.ButtonELABORA->isEnabled());
  // Choosing a line always takes its year.
  dialog.ListDIC->setCurrentRow(1);
  // Called by hand, because setting the row in code is not a click.
  dialog.ListDICClick();
  EXPECT_EQ(dialog.EditFILETELEM->text(), dir.filePath("telematici/sub/b.txt"));
  EXPECT_EQ(dialog.EditANNO->text(), "03");
  // "Svuota lista" off appends; "Includi sottocartelle" off leaves b.txt out.
  dialog.CheckSVUOTA->setChecked(false);
  dialog.CheckSUBDIR->setChecked(false);
  dialog.ButtonEstrai->click();
  // The year box holds 03 by now and the 03 file lies in the subfolder, so this search adds
  // nothing; the two lines are the earlier ones, which an emptied list would have lost.
  EXPECT_EQ(dialog.ListDIC->count(), 2);
}

// The search fills the year only when it is empty; the year asked keeps
// the search to its files.
TEST_F(ImportDialogTest, SearchKeepsTheYearAsked) {
  TWinDlgImpTel dialog;
  Show(dialog, "03");
  dialog.EditPath->setText(dir.filePath("telematici"));
  dialog.ButtonEstrai->click();
  ASSERT_EQ(dialog.ListDIC->count(), 1);
  EXPECT_EQ(dialog.EditANNO->text(), "03");
  EXPECT_EQ(dialog.EditFILETELEM->text(), dir.filePath("telematici/sub/b.txt"));
}

TEST_F(ImportDialogTest, ElaboraFollowsTheFileAndThePathIsKept) {
  {
    TWinDlgImpTel dialog;
    Show(dialog, "02");
    dialog.EditPath->setText(dir.filePath("telematici"));
    dialog.ButtonEstrai->click();
    ASSERT_TRUE(dialog.ButtonELABORA->isEnabled());
    // The line stays in the list after its file is gone, so choosing it must check the disk again
    // and switch the button off.
    QFile::remove(dir.filePath("telematici/a.txt"));
    dialog.ListDIC->setCurrentRow(0);
    dialog.ListDICClick();
    EXPECT_FALSE(dialog.ButtonELABORA->isEnabled());
    // Closing by cancel is enough for the path to be kept.
    dialog.reject();
  }
  // A new dialog, made after the first is destroyed, so the path can only come from what was
  // stored.
  TWinDlgImpTel again;
  Show(again, "");
  EXPECT_EQ(again.EditPath->text(), dir.filePath("telematici"));
}

}  // namespace
}  // namespace crv::test
