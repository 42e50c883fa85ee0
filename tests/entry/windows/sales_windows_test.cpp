// The issued invoices and takings windows driven by keys on a small company.
#include <gtest/gtest.h>

#include "../../ledger/windows/register_window_fixture.h"
#include "document_keys.h"
#include "entry/windows/sales_invoices_window.h"
#include "entry/windows/takings_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Settle;
using testing::Type;

class SalesWindows : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '2', 'A', '2011', 120)");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01'), "
         "('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  void Enter(const QString& text) { testing::EnterInFocused(text); }
  // A VAT row of code 22, completed from the total.
  void TypeVatRow(TMDBGrid* grid) { testing::TypeVatCode(grid, "22"); }
  void ExpectBooksAgree() {
    EXPECT_EQ(test::CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
  QString Lines(qint64 id) {
    return Value("SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM "
                 "(SELECT * FROM MOVCON WHERE IDDOC = ? ORDER BY KEYCONTO)",
                 {id})
        .toString();
  }
  // Starts changing the document on screen.
  template <class W>
  void StartChange(W& w) {
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    if (w.Config->StatusForm() != sfVAR) w.DoVar();
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  }
};

TEST_F(SalesWindows, AnInvoiceIsNumberedBySectionSavedChangedAndDeleted) {
  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(QApplication::focusWidget(), w.CODATT);
  Enter("00001");
  Enter("A");
  Enter("2011");
  Enter("FV");
  EXPECT_EQ(w.DESIVA->Value(), "Fatt. vendita");
  EXPECT_EQ(w.NRDOC->Value(), "121");
  EXPECT_EQ(w.NRPROT->Value(), "121");
  Enter("");       // description
  Enter("00001");  // customer
  EXPECT_EQ(w.CODANA->Value(), "C-00001");
  Enter("10032011");
  EXPECT_EQ(w.DATDOC->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.MESEIVA->Value(), "03");
  EXPECT_EQ(QApplication::focusWidget(), w.NRDOC);
  Enter("");   // number as proposed
  Enter("B");  // a series other than the section is refused
  EXPECT_EQ(Errors(), "La serie del documento può essere vuota o uguale al sezionale");
  boxes.errors.clear();
  Enter("A");
  Enter("");  // document date as the registration date
  Enter("1220");
  ASSERT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
  TypeVatRow(w.ListaIva);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("DET")->AsCurrency(), Currency::FromUnits(100));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("TVENT")->AsString(), "N");
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  // The next invoice starts at once with the same activity, section, year,
  // date and causal, on the causal.
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.CODCAU->Value(), "FV");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.NRDOC->Value(), "122");
  EXPECT_EQ(QApplication::focusWidget(), w.CODCAU);
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Value("SELECT NRDOC || '/' || NRPROT || '/' || SERIE || '/' || CODCLI FROM MOVIVA").toString(),
            "121/121/A/00001");
  EXPECT_EQ(Value("SELECT group_concat(TIPOREG) FROM RIGIVA WHERE IDDOC = ?", {id}).toString(), "2");
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Lines(id), "28-01-01 0.0 220.0, 70-01-01 0.0 1000.0, C-00001 1220.0 0.0");
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE TIPOREG = '2' AND SEZ = 'A'").toInt(), 121);
  ExpectBooksAgree();

  // Changing the total rebuilds the entry and moves the balances.
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), id);
  StartChange(w);
  FocusOn(w.TOTFATT);
  w.TOTFATT->selectAll();
  Type(w.TOTFATT, "610");
  Press(w.TOTFATT, Qt::Key_Return);
  {
    // The VAT row is typed again for the new total.
    w.RIGIVA_MEM.First();
    w.RIGIVA_MEM.Delete();
    Settle();
  }
  TypeVatRow(w.ListaIva);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Lines(id), "28-01-01 0.0 110.0, 70-01-01 0.0 500.0, C-00001 610.0 0.0");
  EXPECT_EQ(Value("SELECT DAREFISC FROM SALDI WHERE KEYCONTO = 'C-00001'").toDouble(), 610);
  ExpectBooksAgree();

  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("RIGIVA"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
  EXPECT_EQ(Value("SELECT DAREFISC FROM SALDI WHERE KEYCONTO = 'C-00001'").toDouble(), 0);
  ExpectBooksAgree();
}

// The window walks the documents of its own register in date order, a
// purchase of a later date left out, and its grids show the cents.
TEST_F(SalesWindows, TheRegisterBrowsesItsOwnDocumentsWithTheirCents) {
  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  for (const char* typed : {"00001", "A", "2011", "FV", "", "00001", "10032011", "", "A", "", "1221,10"}) Enter(typed);
  TypeVatRow(w.ListaIva);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  Press(&w, Qt::Key_Escape);
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, DATREG, ANNO) VALUES (999, '1', '00001', '2011-12-31', '2011')");
  for (bool last : {true, false}) {
    ASSERT_TRUE(last ? w.TableLast() : w.TableFirst());
    EXPECT_EQ(w.IDDOC->Value().toLongLong(), id);
  }
  QAbstractItemModel* vat = w.ListaIva->model();
  QStringList shown;
  for (int c = 0; c < vat->columnCount(); ++c) shown << vat->index(0, c).data().toString();
  EXPECT_EQ(shown.mid(2, 2), QStringList({"1.000,90", "220,20"}));
}

TEST_F(SalesWindows, TakingsOfADayAreSavedWithoutANumberChangedAndDeleted) {
  TWinDOCCOR w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  Enter("00001");
  Enter("CO");
  Enter("");  // description
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  Enter("12032011");
  EXPECT_EQ(w.MESEIVA->Value(), "03");
  Enter("1220");
  EXPECT_EQ(w.PAGONLINE->Value(), 1);
  TypeVatRow(w.ListaIva);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IVA")->AsCurrency(), Currency::FromUnits(220));
  // The rows add up to the total: no further row.
  EXPECT_FALSE(TakingsVatRowsMayGrow(w.TOTFATT->Value(), w.TOTIMP->Value(), w.TOTIVA->Value()));
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.CODCAU->Value(), "CO");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 3, 12));
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '3'").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Value("SELECT NRSEZ || '/' || NRPROT || '/' || DATDOC || '/' || ANNO FROM MOVIVA").toString(),
            "A/0/2011-03-12/2011");
  EXPECT_EQ(Lines(id), "01-01-01 1220.0 0.0, 28-01-01 0.0 220.0, 70-01-01 0.0 1000.0");
  EXPECT_EQ(Value("SELECT NRPROT || ' ' || DATULTREG FROM PROGSEZ WHERE TIPOREG = '3' AND SEZ = 'A'").toString(),
            "0 2011-03-12");
  ExpectBooksAgree();

  // Only the note changes: the entry stays as it was.
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), id);
  StartChange(w);
  FocusOn(w.NOTE);
  Type(w.NOTE, "CASSA 1");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT NOTE FROM MOVIVA WHERE IDDOC = ?", {id}).toString(), "CASSA 1");
  EXPECT_EQ(Lines(id), "01-01-01 1220.0 0.0, 28-01-01 0.0 220.0, 70-01-01 0.0 1000.0");
  ExpectBooksAgree();

  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("MOVCON"), 0);
  ExpectBooksAgree();
}

TEST_F(SalesWindows, TakingsOfTotalZeroAreRefused) {
  TWinDOCCOR w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("00001");
  Enter("CO");
  Enter("");
  Enter("12032011");
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "Totale dare e/o totale avere pari a zero");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(Count("MOVIVA"), 0);
}

// A save that fails on any table it writes leaves every table as it was,
// and the window keeps the operator's document.
TEST_F(SalesWindows, AFailingTableLeavesEveryTableAsItWas) {
  const QStringList tables = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ", "FLAGVALUE"};
  for (const QString& failing : tables) {
    SCOPED_TRACE(failing.toStdString());
    for (const char* window : {"sale", "takings"}) {
      SCOPED_TRACE(window);
      std::map<QString, QStringList> before;
      for (const QString& t : tables) before[t] = test::DumpTable(Db(), t);
      Exec(QString("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
               .arg(failing));
      Exec(QString("CREATE TRIGGER fail_update BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
               .arg(failing));
      std::unique_ptr<TWinVatDocument> w;
      if (QString(window) == "sale")
        w = std::make_unique<TWinDOCVEN>();
      else
        w = std::make_unique<TWinDOCCOR>();
      ASSERT_TRUE(testing::OpenWindow(*w));
      Press(w.get(), Qt::Key_Insert);
      Enter("00001");
      if (QString(window) == "sale") {
        Enter("A");
        Enter("2011");
        Enter("FV");
        Enter("");
        Enter("00001");
        Enter("10032011");
      } else {
        Enter("CO");
        Enter("");
        Enter("12032011");
      }
      TMEditNum* total = w->findChild<TMEditNum*>("TOTFATT");
      FocusOn(total);
      total->selectAll();
      Type(total, "1220");
      Press(total, Qt::Key_Tab);
      TypeVatRow(w->ListaIva);
      boxes.errors.clear();
      FocusOn(total);
      Press(w.get(), Qt::Key_F2);
      EXPECT_EQ(w->Config->StatusForm(), sfNEW);
      EXPECT_TRUE(Errors().contains("disco pieno")) << Errors().toStdString();
      EXPECT_EQ(total->Value(), Currency::FromUnits(1220));
      for (const QString& t : tables) EXPECT_EQ(test::DumpTable(Db(), t), before[t]) << t.toStdString();
      Press(w.get(), Qt::Key_Escape);
      w.reset();
      Exec("DROP TRIGGER fail_insert");
      Exec("DROP TRIGGER fail_update");
    }
  }
}

}  // namespace
}  // namespace crv
