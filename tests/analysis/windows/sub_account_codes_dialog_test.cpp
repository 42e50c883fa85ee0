// The sub-account editor driven as the operator does: the fields it opens
// with, its refusals, and what OK writes.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include "analysis/windows/sub_account_codes_dialog.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Press;
using testing::Retype;
using testing::Settle;

// The tests work on a single sub-account, 30-02-05. AddRow creates it with the codes a test needs,
// and Row reads its six codes back as one text, so that one comparison covers them all.
class SubAccountEditor : public testing::LedgerWindowTest {
 protected:
  // The parameters are the codes that vary; class 0301 and the debit item 4.B.7 are fixed, and the
  // indirect fiscal code and its percentage start empty and at 0.
  void AddRow(const QString& codfisc, const QString& ricapluri, const QString& ricacomodo,
              const QString& ricacapitale = QString()) {
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CLASSE, CODFISC, RICAFISCIND, PERCIND, RICAPLURI, "
         "RICACOMODO, RICACAPITALE, RICADARE, RICAAVERE) VALUES ('30-02-05', '30', '02', '05', 'Manutenzioni', "
         "'0301', ?, '', 0, ?, ?, ?, '4.B.7', '')",
         {codfisc, ricapluri, ricacomodo, ricacapitale});
  }
  QString Row() {
    // IFNULL is needed because in SQL a null joined to a text makes the whole result null. The
    // query has no condition and so relies on there being one row in the table.
    return Value("SELECT CODFISC || '|' || RICAFISCIND || '|' || PERCIND || '|' || IFNULL(RICAPLURI, '') || '|' || "
                 "IFNULL(RICACOMODO, '') || '|' || IFNULL(RICACAPITALE, '') FROM SOTTOC")
        .toString();
  }
};

TEST_F(SubAccountEditor, TheMultiYearItemBringsItsFiscalCodesAndTheRowKeepsItsDormantItem) {
  // The row is stored with K240, yet the dialog opens on K280, K246 and 66.66, which PLU-10 brings
  // with it. The values shown therefore come from the item and not from the row.
  AddRow("K240", "PLU-10", "COM-05");
  TWinDLGRICAUE_F1 dialog;
  QString shown, comodo;
  bool fiscalLocked = false;
  QTimer::singleShot(0, [&] {
    Settle();
    shown = dialog.CODFISC->Value() + "|" + dialog.RICAFISCIND->Value() + "|" + dialog.PERCIND->Value().ToPlainText(2);
    comodo = dialog.RICACOMODO->Value();
    fiscalLocked = dialog.CODFISC->isReadOnly() && dialog.RICAFISCIND->isReadOnly();
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      dialog.grab().save(QDir(dir).filePath("sub_account_codes_dialog.png"));
    dialog.BOK->click();
  });
  EXPECT_TRUE(dialog.Execute("30-02-05")) << Errors().toStdString();
  EXPECT_EQ(shown, "K280|K246|66.66");
  EXPECT_EQ(comodo, "COM-05") << "the row's own item wins over the one the fiscal code proposes";
  EXPECT_TRUE(fiscalLocked);
  EXPECT_TRUE(dialog.Changed);
  // The bar at the end closes the text before an empty RICACAPITALE.
  EXPECT_EQ(Row(), "K280|K246|66.66|PLU-10|COM-05|");
}

TEST_F(SubAccountEditor, NothingChangedWritesNothing) {
  AddRow("K244", "", "", "CAP-01");
  TWinDLGRICAUE_F1 dialog;
  QTimer::singleShot(0, [&] {
    Settle();
    dialog.BOK->click();
  });
  // True here means that the operator confirmed; whether something was written is told by Changed,
  // which stays false.
  EXPECT_TRUE(dialog.Execute("30-02-05"));
  EXPECT_FALSE(dialog.Changed);
  EXPECT_TRUE(boxes.questions.isEmpty()) << boxes.questions.join("|").toStdString();
}

TEST_F(SubAccountEditor, RefusalsKeepTheDialogOpen) {
  AddRow("K244", "", "");
  TWinDLGRICAUE_F1 dialog;
  // The no answers the question about incoherent codes, so the first OK must return to the open
  // dialog.
  boxes.answers = {false};
  QStringList afterPlu20, afterIncoherence;
  QString totalLine;
  QTimer::singleShot(0, [&] {
    Settle();
    // A total item is refused as the field is left, and cleared.
    Retype(dialog.RICAAVERE, "1.B");
    // The field is read after Retype has left it: 1.B is a total item, so it is refused and
    // emptied at that moment, before OK is pressed.
    totalLine = dialog.RICAAVERE->Value();
    // The fiscal code K200 (A1) against the EU item 4.B.7 (B7).
    dialog.CODFISC->SetValue("K200");
    dialog.BOK->click();
    afterIncoherence = boxes.questions;
    // The coherent code is put back first, otherwise the next OK would stop again at the same
    // question and never reach the check on PLU-20.
    dialog.CODFISC->SetValue("K244");
    dialog.RICAPLURI->SetValue("PLU-20");
    dialog.BOK->click();
    afterPlu20 = boxes.errors;
    dialog.BCANCEL->click();
  });
  EXPECT_FALSE(dialog.Execute("30-02-05"));
  EXPECT_EQ(totalLine, "");
  EXPECT_TRUE(afterIncoherence.contains("Incoerenza tra riclassificazione fiscale e riclassificazione Ue\rIgnora e memorizza ?"));
  EXPECT_TRUE(afterPlu20.contains("Codice riclassificazione PLU-20 non utilizzabile")) << Errors().toStdString();
  EXPECT_TRUE(afterPlu20.contains(QString::fromUtf8("Non è possibile riclassificare in una voce di totale")));
  // The text reads as K244, no indirect code, a percentage of 0.0 and three empty items, the row
  // as AddRow stored it.
  EXPECT_EQ(Row(), "K244||0.0|||") << "nothing written";
}

TEST_F(SubAccountEditor, AnUnknownSubAccountIsRefused) {
  // No timer is queued to close the dialog, so Execute has to refuse the code and return without
  // waiting for the operator.
  TWinDLGRICAUE_F1 dialog;
  EXPECT_FALSE(dialog.Execute("99-99-99"));
  EXPECT_EQ(Errors(), "Codice sottoconto 99-99-99 errato");
}

// The same row and helpers are used under accounting type 2, where the dialog locks the three
// schedule fields and links the fiscal code to the PROF section.
class ProfessionalSubAccountEditor : public SubAccountEditor {
 protected:
  int AccountingType() const override { return 2; }
};

TEST_F(ProfessionalSubAccountEditor, OkClearsTheScheduleCodes) {
  // All three schedule items are filled so that the clearing can be seen on each, and X200 is
  // stored so that its replacement by K280 can be seen too.
  AddRow("X200", "PLU-10", "COM-05", "CAP-01");
  TWinDLGRICAUE_F1 dialog;
  bool locked = false;
  QString section;
  QTimer::singleShot(0, [&] {
    Settle();
    locked = dialog.RICAPLURI->isReadOnly() && dialog.RICACOMODO->isReadOnly() && dialog.RICACAPITALE->isReadOnly();
    section = dialog.CODFISC->Link.ObjName;
    dialog.BOK->click();
  });
  EXPECT_TRUE(dialog.Execute("30-02-05")) << Errors().toStdString();
  EXPECT_TRUE(locked);
  EXPECT_EQ(section, "PROF");
  EXPECT_TRUE(dialog.Changed);
  // The multi-year item brought its codes before it was cleared.
  EXPECT_EQ(Row(), "K280|K246|66.66|||");
}

}  // namespace
}  // namespace crv
