// The taxes-to-pay register and the withholding codes under keys.
#include <QPushButton>

#include "../../ledger/windows/register_window_fixture.h"
#include "../settlement_station_process.h"
#include "data/ado_table.h"
#include "entry/windows/tax_registers_window.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv::testing {
namespace {

// Drives the windows on VERSTRIB and CODRIT by keys and checks the effects in the tables: the
// saved rows, the yearly flags in FLAGVALUE and the link that COMPTER keeps to its payment record
// in CODVERS. Most tests seed their rows before opening the window, which shows the existing
// record at once. The concurrency test instead has a second station write to the same database
// file, and the order in which the two sides read and save is what it checks.
class TaxRegisters : public LedgerWindowTest {
 protected:
  QString Flag(const QString& year, const QString& name) {
    // A flag without a row reads as an empty string, which is how a test states that it was not
    // raised.
    return Value("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?", {year, name}).toString();
  }
};

TEST_F(TaxRegisters, ANewWithholdingPaymentOfAMonthRaisesItsF24Flag) {
  // This record makes 0008 the next free code and gives the duplicate check below a code to
  // collide with.
  Exec("INSERT INTO VERSTRIB (COD, DES, DATSCAD, TIPOVERS, PERIODO, ANNO, CODTRIB, DAVERS) VALUES "
       "('0007', 'IVA', '2011-02-16', 1, 1, '2011', '6001', 10)");
  TWinVERSTRIB w;
  ASSERT_TRUE(OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.COD->Value(), "0008") << "the next free code";
  EXPECT_EQ(w.TIPOVERS->Value(), 1);
  EXPECT_EQ(w.PERIODO->Value(), 1);
  EXPECT_FALSE(w.METCALCACC->isEnabled());
  // The refusal comes as soon as the code is entered, before any save, and the window lets another
  // code be typed.
  Retype(w.COD, "0007");
  EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Codice esistente");
  Retype(w.COD, "0008");
  Retype(w.DES, "RITENUTE MARZO");
  Retype(w.DATSCAD, "16042011");
  Retype(w.ANNO, "2011");
  // Kind and period together choose the flag checked after the save: kind 4 with period 3 raises
  // F24.GEN.03 for the year typed in ANNO.
  w.TIPOVERS->SetValue(4);
  w.PERIODO->SetValue(3);
  EXPECT_FALSE(w.METCALCACC->isEnabled()) << "only for the VAT advance";
  Retype(w.CODTRIB, "1040");
  Retype(w.DAVERS, "200");
  Retype(w.INTERESSI, "5");
  Retype(w.CODF24, "F24201100001");
  EXPECT_EQ(w.INTTRIM->Value(), Currency()) << "a withholding keeps no interest split";
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // DAVERS stays at the 200 typed; the 5 of INTERESSI is not added to it.
  EXPECT_EQ(Value("SELECT DES || ':' || DAVERS || ':' || TIPOVERS FROM VERSTRIB WHERE COD = '0008'").toString(),
            "RITENUTE MARZO:200.0:4");
  EXPECT_EQ(Flag("2011", "F24.GEN.03"), "-1");
  EXPECT_EQ(Flag("2011", "IVA.CALC.13"), "");
  EXPECT_TRUE(w.BFISC_F24->isEnabled());
  // No withholding document stands behind a record typed by hand. The deletion test below seeds
  // OKAUTO and IDCOMPTER, and there the same button is enabled.
  EXPECT_FALSE(w.BCOMPTER->isEnabled());
}

TEST_F(TaxRegisters, AVatPaymentTurnedIntoAnotherKindStillLowersTheVatCalculation) {
  // All the interest of 2 is stored as INTTRIM, so the changes of kind below can be followed
  // through the amounts.
  Exec("INSERT INTO VERSTRIB (COD, DES, DATSCAD, TIPOVERS, PERIODO, ANNO, CODTRIB, DAVERS, INTERESSI, INTTRIM, "
       "STATMODE, STATOP) VALUES ('0001', 'IVA ANNUALE', '2011-03-16', 1, 13, '2011', '6099', 10, 2, 2, 0, '...')");
  TWinVERSTRIB w;
  ASSERT_TRUE(OpenWindow(w));
  ASSERT_EQ(w.COD->Value(), "0001");
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  // Passing through kind 5 clears INTTRIM. When kind 2 is then chosen, the whole INTERESSI of 2
  // shows in INTRAVV.
  w.TIPOVERS->SetValue(5);
  EXPECT_EQ(w.INTTRIM->Value(), Currency());
  w.TIPOVERS->SetValue(2);
  EXPECT_EQ(w.INTRAVV->Value(), Currency::FromUnits(2));
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The record was loaded as kind 1, period 13, and is saved as kind 2. The flag is still raised,
  // so the save must take account of the kind the record had before the change.
  EXPECT_EQ(Flag("2011", "IVA.CALC.13"), "-1");
  EXPECT_EQ(Value("SELECT count(*) FROM FLAGVALUE WHERE FLAGNAME LIKE 'F24.GEN.%'").toInt(), 0);
}

TEST_F(TaxRegisters, DeletingAWithholdingPaymentWarnsAndEmptiesTheDocumentsCode) {
  // The two rows point at each other: CODVERS names the payment record and IDCOMPTER names the
  // document.
  Exec("INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, TOTRIT, CODVERS, DATPAG) VALUES "
       "(30, 'F', 'F-00001', 200, '0001', '2011-03-31')");
  Exec("INSERT INTO VERSTRIB (COD, DES, DATSCAD, TIPOVERS, PERIODO, ANNO, CODTRIB, DAVERS, OKAUTO, IDCOMPTER, "
       "STATMODE, STATOP) VALUES ('0001', 'RITENUTE', '2011-04-16', 4, 3, '2011', '1040', 200, 'X', 30, 0, '...')");
  TWinVERSTRIB w;
  ASSERT_TRUE(OpenWindow(w));
  ASSERT_EQ(w.COD->Value(), "0001");
  EXPECT_TRUE(w.BCOMPTER->isEnabled());
  Press(&w, Qt::Key_Delete);
  // The message arrives among the errors but does not stop the deletion, as the empty table below
  // shows.
  EXPECT_TRUE(boxes.errors.contains("Scheda generata in automatico dalla procedura ...")) << Errors().toStdString();
  EXPECT_EQ(Count("VERSTRIB"), 0);
  // The document keeps its row and loses just the code; ifnull accepts either NULL or an empty
  // string.
  EXPECT_EQ(Value("SELECT ifnull(CODVERS, '') FROM COMPTER WHERE IDDOC = 30").toString(), "");
}

// The payment record of a fee's withholding is open for change here while
// another workstation saves the fee at another rate, which brings the
// record's amount in step: the save here puts back nothing read before;
// done again on the row as it now is, it keeps both.
TEST_F(TaxRegisters, AWithholdingRecordChangedByAnotherStationUnderTheOpenWindowIsNotWrittenBack) {
  // The other station saves the fee at rate while this one waits.
  auto withholding = [this](int rate) {
    test::SettlementStation other;
    // A failed start returns its own text instead of "done", so the comparison at the call prints
    // the reason.
    if (!other.Start(Db().FileName(), {"withholding", "30", QString::number(rate)})) return other.Failure();
    return other.Release();
  };
  // No rows are seeded here: this first run leaves document 30 and its payment record in the
  // tables. At 20% the amount is 200, at 10% it becomes 100.
  ASSERT_EQ(withholding(20).toStdString(), "done");
  const QString code = Value("SELECT CODVERS FROM COMPTER WHERE IDDOC = 30").toString();
  ASSERT_EQ(Value("SELECT printf('%.2f', DAVERS) FROM VERSTRIB WHERE COD = ?", {code}).toString(), "200.00");
  TWinVERSTRIB w;
  ASSERT_TRUE(OpenWindow(w));
  ASSERT_EQ(w.COD->Value(), code);
  // The window must be in change mode before the other station saves, so that it still holds the
  // row as read with 200.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  Retype(w.CODF24, "F24201100001");
  ASSERT_EQ(withholding(10).toStdString(), "done");
  ASSERT_EQ(Value("SELECT printf('%.2f', DAVERS) FROM VERSTRIB WHERE COD = ?", {code}).toString(), "100.00");

  Press(&w, Qt::Key_F2);
  EXPECT_EQ(w.Config->StatusForm(), sfVAR) << "refused";
  EXPECT_EQ(boxes.errors, QStringList{"Un altro posto di lavoro ha modificato il record " + code +
                                       " di VERSTRIB: ricaricare i dati e ripetere l'operazione"})
      << "told once, with what to do";
  // The amount is the other station's 100, and the blank after it is followed by nothing because
  // the CODF24 typed here was not written either.
  EXPECT_EQ(Value("SELECT printf('%.2f', DAVERS) || ' ' || ifnull(CODF24, '') FROM VERSTRIB WHERE COD = ?", {code})
                .toString(),
            "100.00 ");

  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(w.DAVERS->Value(), Currency::FromUnits(100)) << "the row as it now is";
  EXPECT_EQ(Value("SELECT STATMODE || ' ' || STATOP FROM VERSTRIB WHERE COD = ?", {code}).toString(), "0 ...")
      << "free for the other operators";
  // The second attempt starts from the row reloaded by Escape, so the save finds nothing changed
  // since and goes through.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  Retype(w.CODF24, "F24201100001");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The withholding and its record agree, read from the tables.
  EXPECT_EQ(Value("SELECT printf('%.2f', c.TOTRIT) || ' ' || printf('%.2f', v.DAVERS) || ' ' || v.CODF24 || ' ' || "
                  "v.STATMODE FROM COMPTER c JOIN VERSTRIB v ON v.COD = c.CODVERS WHERE c.IDDOC = 30")
                .toString(),
            "100.00 100.00 F24201100001 0");
}

TEST_F(TaxRegisters, WithholdingCodesAreAddedAndAnExistingCodeRefused) {
  Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP) VALUES ('1040', 'LAVORO AUTONOMO', 20, 100)");
  TWinCODRIT w;
  ASSERT_TRUE(OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Retype(w.COD, "1040");
  EXPECT_EQ(boxes.errors.value(boxes.errors.size() - 1), "Codice esistente");
  Retype(w.COD, "1038");
  Retype(w.DES, "provvigioni");
  Retype(w.PERCRIT, "23");
  Retype(w.PERCIMP, "50");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The description typed in small letters is stored in capitals.
  EXPECT_EQ(Value("SELECT DES || ':' || PERCRIT || ':' || PERCIMP FROM CODRIT WHERE COD = '1038'").toString(),
            "PROVVIGIONI:23.0:50.0");
}

}  // namespace
}  // namespace crv::testing
