// An import's unknown code: the operator picks an existing one or asks for
// the record to be created, and cannot leave the dialog otherwise.
#include "entry/windows/import_code_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "framework/operator_boxes.h"
#include "framework/db_grid.h"
#include "support/company_context_fixture.h"

namespace crv::test {
namespace {

// Drives the question an import asks when a code is not in the company, over tables refilled
// before each test. A Choose call returns only when the dialog has closed, so a test first queues
// a zero-delay timer, whose callback runs inside the dialog's event loop, reads the widgets and
// the list, and ends the dialog with a key or a click. The answer comes back in two places, the
// code argument and InsertRequested, and both are checked after the call. Between questions the
// same dialog object is reused, so leftovers of an earlier answer would show.
class ImportCodeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    Exec("DELETE FROM SOTTOC");
    Exec("DELETE FROM CAUIVA");
    Exec("DELETE FROM CODIVA");
    Exec("INSERT INTO CODIVA (COD, DES) VALUES ('22', 'IVA 22%'), ('10', 'IVA 10%')");
    // Two accounts share 10-01, one shares only the leading 10, and one shares nothing. A list
    // narrowed to the account of 10-01-09 therefore differs both from one narrowed to 10 and from
    // the full list.
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES "
         "('10-01-01', '10', '01', '01', 'CASSA'), ('10-01-02', '10', '01', '02', 'CASSA VALUTA'), "
         "('10-02-01', '10', '02', '01', 'BANCA'), ('60-01-01', '60', '01', '01', 'MERCI')");
    // The third causal has another TIPOREG, so a question asked for type 1 must list 01 and 02 and
    // leave out 10.
    Exec("INSERT INTO CAUIVA (COD, DES, TIPOREG) VALUES ('01', 'FATTURA ACQUISTO', '1'), "
         "('02', 'NOTA ACCREDITO ACQ.', '1'), ('10', 'FATTURA VENDITA', '2')");
  }
  void Exec(const QString& sql) { ASSERT_TRUE(company_.Db().Execute(sql, {})) << company_.Db().LastError().toStdString(); }
  // The codes the list shows.
  static QStringList Listed(TWinImpAutoIns& d) {
    QStringList codes;
    for (d.QueryVoci.First(); !d.QueryVoci.Eof(); d.QueryVoci.Next())
      codes << d.QueryVoci.FieldByName("COD")->AsString();
    // The walk moves the dialog's own cursor to the end. Going back to the first row matters
    // because Return and OK take the current row.
    d.QueryVoci.First();
    return codes;
  }
  CompanyContextFixture company_;
};

TEST_F(ImportCodeDialogTest, MissingSubAccountListsItsAccountThenEveryOne) {
  TWinImpAutoIns dialog(company_.Db());
  ScriptedBoxes boxes;
  QString code = "X";
  bool checked = false;
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.LAB_TIT->text(), "Non esiste il sottoconto");
    EXPECT_EQ(dialog.LAB_CONTO->text(), " 10-01-09");
    EXPECT_EQ(dialog.LAB_DESCONTO->text(), " CASSA SEDE");
    EXPECT_EQ(dialog.BOK->text(), "selez.");
    EXPECT_FALSE(dialog.BCANCEL->isVisible());
    EXPECT_TRUE(dialog.BSHOWALL->isVisible());
    EXPECT_EQ(Listed(dialog), (QStringList{"10-01-01", "10-01-02"}));
    EXPECT_EQ(dialog.QueryVoci.FieldByName("COD")->DisplayLabel, "Codice");
    EXPECT_EQ(dialog.QueryVoci.FieldByName("DES")->DisplayLabel, "Descrizione");
    // Esc without a choice: refused, the dialog stays.
    QTest::keyClick(dialog.ListaVoci, Qt::Key_Escape);
    EXPECT_EQ(boxes.errors, QStringList{"Non è possibile interrompere l'importazione"});
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(dialog.ListaVoci, Qt::Key_F3);
    EXPECT_EQ(Listed(dialog), (QStringList{"10-01-01", "10-01-02", "10-02-01", "60-01-01"}));
    // 60-01-01 is only in the widened list, so getting it back proves that the choice was made
    // after F3.
    dialog.QueryVoci.Last();
    checked = true;
    QTest::keyClick(dialog.ListaVoci, Qt::Key_Return);
  });
  EXPECT_TRUE(dialog.ChooseSottoc("10-01-09", "CASSA SEDE", code));
  ASSERT_TRUE(checked);
  EXPECT_EQ(code, "60-01-01");
  EXPECT_FALSE(dialog.InsertRequested);
  EXPECT_FALSE(dialog.QueryVoci.Active());
}

TEST_F(ImportCodeDialogTest, InsertReturnsAnEmptyCodeWithTheFlag) {
  TWinImpAutoIns dialog(company_.Db());
  ScriptedBoxes boxes;
  // Starts as a value no table holds, so the empty code expected below must have been written by
  // the call.
  QString code = "X";
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_EQ(dialog.LAB_TIT->text(), "Non esiste la causale iva");
    EXPECT_FALSE(dialog.BSHOWALL->isVisible());
    EXPECT_EQ(Listed(dialog), (QStringList{"01", "02"}));
    QTest::keyClick(dialog.ListaVoci, Qt::Key_F3);  // no "Mostra tutti" for causals
    EXPECT_EQ(Listed(dialog), (QStringList{"01", "02"}));
    QTest::keyClick(dialog.ListaVoci, Qt::Key_F8);
  });
  EXPECT_TRUE(dialog.ChooseCauIva("99", "CAUSALE IGNOTA", 1, code));
  EXPECT_EQ(code, "");
  EXPECT_TRUE(dialog.InsertRequested);
  EXPECT_TRUE(boxes.errors.isEmpty());

  // The next question starts afresh: no flag, no code from before.
  QTimer::singleShot(0, &dialog, [&] {
    EXPECT_FALSE(dialog.InsertRequested);
    EXPECT_EQ(dialog.LAB_TIT->text(), "Non esiste il codice iva");
    // OK is clicked without moving in the list. 22 was inserted before 10, yet 10 is expected, so
    // the list opens on the lowest code and not on the first one inserted.
    dialog.BOK->click();
  });
  EXPECT_TRUE(dialog.ChooseCodIva("77", "ALIQUOTA IGNOTA", code));
  EXPECT_EQ(code, "10");
  EXPECT_FALSE(dialog.InsertRequested);
}

}  // namespace
}  // namespace crv::test
