// The issued invoices and takings windows driven by keys on a small company.
#include <QCheckBox>
#include <QLabel>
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
#include "framework/window_list_services.h"
#include "data/mem_dataset.h"
#include "entry/engine/goods_document.h"
#include "ledger/engine/document_archive.h"
#include "ledger/engine/posting_records.h"
#include "entry/engine/purchase_save.h"
#include "books/company_context.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Settle;
using testing::Type;

// Builds the books of a small company with one customer, one section and one VAT rate, and gives
// the tests helpers that type into the focused field, print a document's journal rows and compare
// the balances with the journal.
class SalesWindows : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    // The customer's account C-00001 refers to 20-01-01 through CONTORIEP. The other accounts take
    // the cash, VAT and revenue sides of the expected entries.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    // The last number used in section A is 120, so the first invoice is proposed as 121. Register
    // 3 has no row here; the takings test finds one after its save.
    Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '2', 'A', '2011', 120)");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22)");
    // FV belongs to register 2, the invoices, and CO to register 3, the takings. Both name
    // 70-01-01, which receives the revenue.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01'), "
         "('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01'");
    // Comes after the UPDATE so that the loaded settings include the cash and VAT accounts just
    // written.
    ASSERT_TRUE(LoadParacon("01").Ok());
  }
  // Types into whatever field has the focus, so a run of calls also tests the order of the fields.
  // An empty text moves on and leaves the proposed value.
  void Enter(const QString& text) { testing::EnterInFocused(text); }
  // A VAT row of code 22, completed from the total.
  void TypeVatRow(TMDBGrid* grid) { testing::TypeVatCode(grid, "22"); }
  // Prints the differences found from the start of 2011, so an empty text means that SALDI and the
  // journal agree.
  void ExpectBooksAgree() {
    EXPECT_EQ(test::CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
  // Gives each journal row as account, debit and credit. Sorting by account keeps the expected
  // text independent of the order in which the rows were written.
  QString Lines(qint64 id) {
    return Value("SELECT group_concat(KEYCONTO || ' ' || DARE || ' ' || AVERE, ', ') FROM "
                 "(SELECT * FROM MOVCON WHERE IDDOC = ? ORDER BY KEYCONTO)",
                 {id})
        .toString();
  }
  // Starts changing the document on screen.
  template <class W>
  void StartChange(W& w) {
    // Tries the key first and calls DoVar only if the key did not start the change. A failing
    // ASSERT in here leaves this helper only, not the test that called it.
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    if (w.Config->StatusForm() != sfVAR) w.DoVar();
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  }
};

// Follows one invoice through its whole life: 1220 when issued, 610 after the change, then
// deleted. The books are compared after each save and after the deletion.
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
  // The section's last number, 120, plus one. It is only proposed at this point; PROGSEZ is
  // checked for 121 after the save.
  EXPECT_EQ(w.NRDOC->Value(), "121");
  EXPECT_EQ(w.NRPROT->Value(), "121");
  Enter("");       // description
  Enter("00001");  // customer
  // The operator types the customer's code, and the window finds the account in CLIENTI.KEYCONTO.
  EXPECT_EQ(w.CODANA->Value(), "C-00001");
  // Dates are typed as day, month and year without separators: 10032011 is 10 March 2011, which
  // also gives VAT month 03.
  Enter("10032011");
  EXPECT_EQ(w.DATDOC->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.MESEIVA->Value(), "03");
  EXPECT_EQ(QApplication::focusWidget(), w.NRDOC);
  // The help line speaks of the company's own number, not a supplier's.
  EXPECT_EQ(w.HelpText->text().trimmed().toStdString(), "Numero documento ( ultime 8 cifre )");
  Enter("");   // number as proposed
  Enter("B");  // a series other than the section is refused
  EXPECT_EQ(Errors(), "La serie del documento può essere vuota o uguale al sezionale");
  // Errors() keeps earlier messages, so the expected refusal is removed before the later checks
  // for an empty text.
  boxes.errors.clear();
  Enter("A");
  Enter("");  // document date as the registration date
  Enter("1220");
  ASSERT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
  // Enter or Tab on the total leads to the VAT rows, as on purchases: the
  // code typed next is a VAT row's, never the payment choice.
  EXPECT_EQ(QApplication::focusWidget(), w.ListaIva);
  FocusOn(w.TOTFATT);
  Press(w.TOTFATT, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.ListaIva);
  // The total includes VAT, so the row is worked out backwards: 1220 / 1.22 = 1000 taxable and 220
  // of VAT.
  TypeVatRow(w.ListaIva);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.PAGONLINE->Value(), 0);
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("CODIVA")->AsString(), "22");
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("DET")->AsCurrency(), Currency::FromUnits(100));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("TVENT")->AsString(), "N");
  // The customer owes 1220 against 1000 of revenue and 220 of VAT. Debits equal credits, so the
  // balance shown is zero.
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
  // 121 has just been used by the save, so the next proposal is 122.
  EXPECT_EQ(w.NRDOC->Value(), "122");
  EXPECT_EQ(QApplication::focusWidget(), w.CODCAU);
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  ASSERT_GT(id, 0);
  // Document number, protocol, series and customer as they were stored. The series is the A typed
  // after the refused B.
  EXPECT_EQ(Value("SELECT NRDOC || '/' || NRPROT || '/' || SERIE || '/' || CODCLI FROM MOVIVA").toString(),
            "121/121/A/00001");
  EXPECT_EQ(Value("SELECT group_concat(TIPOREG) FROM RIGIVA WHERE IDDOC = ?", {id}).toString(), "2");
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Lines(id), "28-01-01 0.0 220.0, 70-01-01 0.0 1000.0, C-00001 1220.0 0.0");
  // The save moved the counter from 120 to 121. The 122 on screen is only a proposal and is not
  // counted yet.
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
    // The old row still holds 1000 and 220. With it gone, the new row is worked out from the whole
    // new total: 610 / 1.22 = 500 and 110 of VAT.
    w.RIGIVA_MEM.Delete();
    Settle();
  }
  TypeVatRow(w.ListaIva);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Lines(id), "28-01-01 0.0 110.0, 70-01-01 0.0 500.0, C-00001 610.0 0.0");
  // The balance is 610 and not 1830: the change takes back the old 1220 before it posts the new
  // amount.
  EXPECT_EQ(Value("SELECT DAREFISC FROM SALDI WHERE KEYCONTO = 'C-00001'").toDouble(), 610);
  ExpectBooksAgree();

  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("RIGIVA"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
  // Deleting has to take the 610 out of the balance as well as remove the rows.
  EXPECT_EQ(Value("SELECT DAREFISC FROM SALDI WHERE KEYCONTO = 'C-00001'").toDouble(), 0);
  ExpectBooksAgree();
  // The deleted document is gone from the window too.
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), 0);
  EXPECT_EQ(w.ListaIva->model()->rowCount(), 0);
}

// The window walks the documents of its own register in date order, a
// purchase of a later date left out, and its grids show the cents.
TEST_F(SalesWindows, TheRegisterBrowsesItsOwnDocumentsWithTheirCents) {
  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  // The same fields as in the previous test, in order: activity, section, year, causal,
  // description, customer, date, number, series, document date and total. The total is typed with
  // a decimal comma.
  for (const char* typed : {"00001", "A", "2011", "FV", "", "00001", "10032011", "", "A", "", "1221,10"}) Enter(typed);
  TypeVatRow(w.ListaIva);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  Press(&w, Qt::Key_Escape);
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  // This purchase is dated after the invoice. If the window did not keep to its own register,
  // TableLast would land on 999.
  Exec("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, DATREG, ANNO) VALUES (999, '1', '00001', '2011-12-31', '2011')");
  // The register holds a single invoice, so its last and its first document must be the same one.
  for (bool last : {true, false}) {
    ASSERT_TRUE(last ? w.TableLast() : w.TableFirst());
    EXPECT_EQ(w.IDDOC->Value().toLongLong(), id);
  }
  QAbstractItemModel* vat = w.ListaIva->model();
  QStringList shown;
  for (int c = 0; c < vat->columnCount(); ++c) shown << vat->index(0, c).data().toString();
  // 1221.10 / 1.22 rounds to 1000.90, which leaves 220.20 of VAT. The two amounts are in the third
  // and fourth columns, and the text has to show the thousands point and both decimals.
  EXPECT_EQ(shown.mid(2, 2), QStringList({"1.000,90", "220,20"}));
}

// Takings have no customer and no document number: the total is collected in cash, and the
// section's counter must not move.
TEST_F(SalesWindows, TakingsOfADayAreSavedWithoutANumberChangedAndDeleted) {
  TWinDOCCOR w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  Enter("00001");
  Enter("CO");
  Enter("");  // description
  // Neither section, year nor customer is asked for: the focus goes from the description straight
  // to the date.
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  Enter("12032011");
  EXPECT_EQ(w.MESEIVA->Value(), "03");
  Enter("1220");
  // The payment flag is on by itself here, while on the invoice of the first test it is 0.
  EXPECT_EQ(w.PAGONLINE->Value(), 1);
  TypeVatRow(w.ListaIva);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IVA")->AsCurrency(), Currency::FromUnits(220));
  // The rows add up to the total: no further row.
  EXPECT_FALSE(TakingsVatRowsMayGrow(w.TOTFATT->Value(), w.TOTIMP->Value(), w.TOTIVA->Value()));
  // Cash takes the place of the customer: 1220 in debit on 01-01-01 against 1000 of revenue and
  // 220 of VAT.
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  // The next takings start at once with the causal and date kept. The focus is on the date, as
  // that is the field to change for the following day.
  EXPECT_EQ(w.CODCAU->Value(), "CO");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 3, 12));
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '3'").toLongLong();
  ASSERT_GT(id, 0);
  // None of these four was typed: section A comes from the window, the protocol stays 0, and the
  // document date and year follow the registration date.
  EXPECT_EQ(Value("SELECT NRSEZ || '/' || NRPROT || '/' || DATDOC || '/' || ANNO FROM MOVIVA").toString(),
            "A/0/2011-03-12/2011");
  EXPECT_EQ(Lines(id), "01-01-01 1220.0 0.0, 28-01-01 0.0 220.0, 70-01-01 0.0 1000.0");
  // The row for register 3 records the date of the last registration while its number remains 0.
  EXPECT_EQ(Value("SELECT NRPROT || ' ' || DATULTREG FROM PROGSEZ WHERE TIPOREG = '3' AND SEZ = 'A'").toString(),
            "0 2011-03-12");
  ExpectBooksAgree();

  // Only the note changes: the entry stays as it was.
  Press(&w, Qt::Key_Escape);
  // Escape left the new document, so the window must show the saved takings again before the
  // change starts.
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

// The total is never typed, so F2 must refuse the document, write nothing and leave the window in
// entry.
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
  // Each table is made to fail in turn, once for an invoice and once for takings, which gives 14
  // runs.
  const QStringList tables = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ", "FLAGVALUE"};
  for (const QString& failing : tables) {
    SCOPED_TRACE(failing.toStdString());
    for (const char* window : {"sale", "takings"}) {
      SCOPED_TRACE(window);
      std::map<QString, QStringList> before;
      // Taken before the triggers exist and before the window opens, so the comparison covers
      // whatever the whole session wrote.
      for (const QString& t : tables) before[t] = test::DumpTable(Db(), t);
      // RAISE(ABORT) undoes only the failing statement and leaves the transaction open. Rows
      // already written to other tables disappear only if the save rolls everything back. One
      // trigger covers inserts and the other updates, since a save may reach a table either way.
      Exec(QString("CREATE TRIGGER fail_insert BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
               .arg(failing));
      Exec(QString("CREATE TRIGGER fail_update BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disco pieno'); END")
               .arg(failing));
      // Both windows are handled through their common base from here on; only the fields leading
      // to the total differ.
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
      // Found by its object name, because the window is held here as a TWinVatDocument and the
      // same lines serve both kinds.
      TMEditNum* total = w->findChild<TMEditNum*>("TOTFATT");
      FocusOn(total);
      // Selects what the field holds so that the typed total replaces it.
      total->selectAll();
      Type(total, "1220");
      Press(total, Qt::Key_Tab);
      TypeVatRow(w->ListaIva);
      // Drops messages raised during entry, so that "disco pieno" can only come from the save.
      boxes.errors.clear();
      FocusOn(total);
      Press(w.get(), Qt::Key_F2);
      // The failed save must keep the window in entry with the total still there, so the operator
      // can try again without retyping.
      EXPECT_EQ(w->Config->StatusForm(), sfNEW);
      EXPECT_TRUE(Errors().contains("disco pieno")) << Errors().toStdString();
      EXPECT_EQ(total->Value(), Currency::FromUnits(1220));
      for (const QString& t : tables) EXPECT_EQ(test::DumpTable(Db(), t), before[t]) << t.toStdString();
      // The window is closed and both triggers are dropped before the next round, which creates
      // triggers of the same names and takes a new snapshot.
      Press(w.get(), Qt::Key_Escape);
      w.reset();
      Exec("DROP TRIGGER fail_insert");
      Exec("DROP TRIGGER fail_update");
    }
  }
}

// The customer's default VAT code fills the only VAT row from the total,
// and the header's production unit goes on every journal row.
TEST_F(SalesWindows, TheCustomersDefaultsAndTheHeadersUnitReachTheRows) {
  Exec("UPDATE CLIENTI SET CODIVA = '22' WHERE COD = '00001'");
  Exec("INSERT INTO UNIPRO (COD, DES) VALUES ('01', 'SEDE'), ('02', 'FILIALE')");
  // SetUp has already loaded the settings, so they must be loaded again for the production unit to
  // take effect.
  Exec("UPDATE PARACON SET OKUNIPRO = -1");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  // The last three empty texts accept the number, the series and the document date. The series may
  // stay empty, unlike in the first test, where it is A.
  for (const char* text : {"00001", "A", "2011", "FV", "", "00001", "10032011", "", "", ""}) Enter(text);
  ASSERT_EQ(QApplication::focusWidget(), w.TOTFATT) << Errors().toStdString();
  Enter("1220");
  // No VAT row was typed: code 22 from the customer and the total of 1220 are enough to build the
  // row of 1000 and 220 and the three journal rows.
  ASSERT_EQ(w.RIGIVA_MEM.RecordCount(), 1);
  w.RIGIVA_MEM.First();
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("CODIVA")->AsString(), "22");
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IVA")->AsCurrency(), Currency::FromUnits(220));
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  // The journal rows exist already when the unit is set, and it is set twice, so the rows must
  // follow the last choice.
  w.UNIPRO->SetValue("01");
  w.UNIPRO->SetValue("02");
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  EXPECT_EQ(Value("SELECT UNIPRO FROM MOVIVA WHERE IDDOC = ?", {id}).toString(), "02");
  // DISTINCT reduces the rows to the different units they carry: a row left on 01 would show up
  // beside 02.
  EXPECT_EQ(Value("SELECT group_concat(DISTINCT UNIPRO) FROM MOVCON WHERE IDDOC = ?", {id}).toString(), "02");
}

// While the window records a purchase's self-invoice an ordinary causal is
// refused and emptied; giving the self-invoice up ends that state.
TEST_F(SalesWindows, AnOrdinaryCausalIsRefusedWhileASelfInvoiceIsRecorded) {
  // The emptied causal must not open its list while the check runs.
  WindowListServices saved = ListServices();
  int listsOpened = 0;
  // Counts the attempts to open a list and answers that nothing was chosen. Without it, an emptied
  // causal could bring up a real list in the middle of the test.
  ListServices().OpenList = [&](TBaseform&, const QString&, const QString&, const QVariant&, const QString&) {
    ++listsOpened;
    return false;
  };
  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  // The state is set by hand, so the test needs no purchase to start from.
  w.SelfInvoiceState = true;
  w.CODCAU->SetValue("FV");
  bool refused = false;
  // The check is called directly, and its answer comes back through the second argument.
  w.CODCAU->OnValid(w.CODCAU, refused);
  EXPECT_TRUE(refused);
  EXPECT_EQ(Errors(), "Occorre selezionare una causale di tipo autofattura UEE");
  EXPECT_EQ(w.CODCAU->Value(), "");
  EXPECT_EQ(listsOpened, 0);
  boxes.errors.clear();
  // Leaving the entry is what ends the state. The same FV must then pass in the new entry below,
  // which shows that the refusal came from the state and not from the causal.
  Press(&w, Qt::Key_Escape);
  ASSERT_NE(w.Config->StatusForm(), sfNEW);
  EXPECT_FALSE(w.SelfInvoiceState);
  Press(&w, Qt::Key_Insert);
  w.CODCAU->SetValue("FV");
  refused = false;
  w.CODCAU->OnValid(w.CODCAU, refused);
  EXPECT_FALSE(refused);
  EXPECT_EQ(Errors(), "");
  Press(&w, Qt::Key_Escape);
  // The list services are shared with other tests, so the saved ones go back in place.
  ListServices() = saved;
}

TEST_F(SalesWindows, TheLeasingLabelNamesTheLeasingKindOfTheDocument) {
  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  auto* label = w.findChild<QLabel*>("LAB_LEASING");
  ASSERT_TRUE(label);
  // With neither flag set the label keeps its placeholder "..."; each flag alone gives its own
  // caption. Both flags together are not tried.
  const struct {
    bool maxFee, instalment;
    const char* caption;
  } cases[] = {{false, false, "..."}, {true, false, "Max canone"}, {false, true, "Rata leas."}};
  for (const auto& c : cases) {
    w.Flags.OKMAXCAN = c.maxFee;
    w.Flags.OKRATALEASING = c.instalment;
    // Changing Flags does not redraw the panel by itself in this test; the labels are read after
    // this call.
    w.ShowDocumentFlags();
    EXPECT_EQ(label->text(), c.caption);
  }
}

TEST_F(SalesWindows, TheTakingsInformationPanelShowsOnlyUsedGoods) {
  TWinDOCCOR w;
  ASSERT_TRUE(testing::OpenWindow(w));
  auto* usedGoods = w.findChild<QLabel*>("LAB_BENIUSATI");
  auto* box = w.findChild<QCheckBox*>("OKBENIUSATI");
  auto* accruals = w.findChild<QLabel*>("LAB_RATEI");
  ASSERT_TRUE(usedGoods && box && accruals);
  EXPECT_EQ(usedGoods->text(), "Beni usati");
  EXPECT_EQ(accruals->text(), "...");
  // Both flags are raised together so that one call shows the difference: used goods appear ticked
  // and underlined, while the accruals box stays unticked.
  w.Flags.OKBENIUSATI = w.Flags.OKRATEI = true;
  w.ShowDocumentFlags();
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(usedGoods->font().underline());
  EXPECT_FALSE(w.findChild<QCheckBox*>("OKRATEI")->isChecked()) << "takings keep no accruals";
}

// A company with simplified accounting records the collection of an issued
// invoice as its own document.
class SimplifiedSalesWindows : public SalesWindows {
 protected:
  // Overrides the fixture's accounting type, so the company is a simplified one for the tests of
  // this class.
  int AccountingType() const override { return 1; }
  void SetUp() override {
    // Runs first because the rows added below rely on the chart, the settings and the revenue
    // account it creates.
    SalesWindows::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('29-01-01', 'IVA IN SOSPESO', 0, ''), ('71-01-01', 'COMPENSI SOSPESI', 0, '')");
    // Two suspended accounts, one for VAT and one for revenue. They hold the amounts of an invoice
    // until it is collected.
    Exec("UPDATE PARACON SET IVASOSP = '29-01-01', COMPSOSP = '71-01-01'");
    // The collection causal belongs to the invoices' register, like FV, but differs from it in
    // TIPOOPE and IVASOSP.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('IN', 'INCASSO FATTURA', 'Incasso', '2', 1, 3, 0, 100, 100, 3, 0, 0, '70-01-01')");
    // A second load, since the base SetUp read the settings before the suspended accounts were
    // set.
    ASSERT_TRUE(LoadParacon("01").Ok());
    saved_ = ListServices();
  }
  // The test replaces OpenList with a lambda that refers to its local variables, so the saved
  // services must return before anything else can use it.
  void TearDown() override {
    ListServices() = saved_;
    SalesWindows::TearDown();
  }
  WindowListServices saved_;
};

TEST_F(SimplifiedSalesWindows, ACollectionTakesTheChosenInvoiceAndMarksItPaid) {
  // An invoice of 1,220.00 whose revenue waits on the suspended account.
  VatDocument invoice;
  // The invoice is built and saved through the engine rather than typed, so the window under test
  // only records the collection.
  invoice.TIPOREG = "2";
  invoice.CODATT = "00001";
  invoice.NRSEZ = "A";
  invoice.ANNO = "2011";
  invoice.CODCAU = "FV";
  invoice.CODCLI = "00001";
  invoice.CODANA = "C-00001";
  invoice.NRDOC = "121";
  invoice.NRPROT = 121;
  invoice.DATREG = invoice.DATDOC = QDate(2011, 3, 10);
  invoice.TOTFATT = Currency::FromUnits(1220);
  TVatLine v;
  v.CODIVA = "22";
  v.IMP = Currency::FromUnits(1000);
  v.IVA = Currency::FromUnits(220);
  v.DET = Currency::FromUnits(100);
  v.TIVA = 1;
  v.PERCIVA = Currency::FromUnits(22);
  invoice.vatLines = {v};
  // Revenue and VAT are on the suspended accounts 71-01-01 and 29-01-01 instead of 70-01-01 and
  // 28-01-01. The entry balances: 1220 in debit against 1000 + 220.
  invoice.entryLines = {{"C-00001", "", Currency::FromUnits(1220), Currency(), "", "", ""},
                        {"71-01-01", "", Currency(), Currency::FromUnits(1000), "", "", ""},
                        {"29-01-01", "", Currency(), Currency::FromUnits(220), "", "", ""}};
  CompanyContext company = CurrentCompanyContext();
  ASSERT_TRUE(SaveVatDocument(company, invoice, nullptr));
  QStringList lists;
  // Plays the operator choosing the saved invoice: it notes which list was opened, leaves the
  // invoice's key as the current choice and reports success.
  ListServices().OpenList = [&](TBaseform&, const QString& list, const QString&, const QVariant&, const QString&) {
    lists << list;
    SetCurrentLookupKey(QString::number(invoice.IDDOC));
    return true;
  };

  TWinDOCVEN w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("00001");
  Enter("A");
  Enter("2011");
  Enter("IN");
  // Entering the collection causal opens the list of invoices by itself, and only once.
  ASSERT_EQ(lists, QStringList{"FATVEN3"}) << Errors().toStdString();
  EXPECT_TRUE(w.IDDOCFATPAG->isVisible());
  EXPECT_EQ(w.IDDOCFATPAG->Value().toLongLong(), invoice.IDDOC);
  // Customer, number and total come from the chosen invoice. The customer is locked, as a
  // collection cannot pass to somebody else.
  EXPECT_EQ(w.CODCLI->Value(), "00001");
  EXPECT_TRUE(w.CODCLI->isReadOnly());
  EXPECT_EQ(w.NRDOC->Value(), "121");
  EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
  // Registers the collection on 5 April. That also makes it later than the invoice, so it is the
  // last document when the test looks for it again.
  w.DATREG->SetValue(QDate(2011, 4, 5));
  // The collected invoice keeps its date.
  EXPECT_EQ(w.DATDOC->Date(), QDate(2011, 3, 10));
  testing::TypeVatCode(w.ListaIva, "22");
  QStringList rows;
  for (const TEntryLine& l : w.EntryLinesOnScreen())
    rows << QString("%1 %2 %3").arg(l.KEYCONTO).arg(l.DARE.ToDouble()).arg(l.AVERE.ToDouble());
  // The rows come in three pairs. The customer's 1220 is closed by cash, the 1000 of revenue moves
  // from 71-01-01 to 70-01-01, and the 220 of VAT moves from 29-01-01 to 28-01-01.
  EXPECT_EQ(rows.join(", ").toStdString(),
            "C-00001 0 1220, 01-01-01 1220 0, 71-01-01 1000 0, 70-01-01 0 1000, 29-01-01 220 0, 28-01-01 0 220");
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  const qint64 collection = Value("SELECT IDDOC FROM MOVIVA WHERE CODCAU = 'IN'").toLongLong();
  ASSERT_GT(collection, 0);
  // The collection points to its invoice and takes no protocol of its own, hence the 0.
  EXPECT_EQ(Value("SELECT IDDOCFATPAG || ' ' || NRPROT FROM MOVIVA WHERE IDDOC = ?", {collection}).toString(),
            QString("%1 0").arg(invoice.IDDOC));
  // The save also marks the collected invoice: PAGATA is -1 while the collection exists and
  // returns to 0 when it is deleted below.
  EXPECT_EQ(Value("SELECT PAGATA FROM MOVIVA WHERE IDDOC = ?", {invoice.IDDOC}).toInt(), -1);
  ExpectBooksAgree();

  Press(&w, Qt::Key_Escape);
  // Escape leaves the next entry; the last document of the register is then the collection, which
  // the assertion confirms before anything is deleted.
  w.DoLast();
  ASSERT_EQ(w.IDDOC->Value().toLongLong(), collection);
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA", "IDDOC = ?", {collection}), 0) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT PAGATA FROM MOVIVA WHERE IDDOC = ?", {invoice.IDDOC}).toInt(), 0);
  ExpectBooksAgree();
}

// The goods window hands over a goods document: the invoice comes filled
// from it, and its save writes the goods rows and header and tells the
// goods window the result.
TEST_F(SalesWindows, TheInvoiceOfAGoodsDocumentComesFilledAndSavesItsGoods) {
  // A second rate is needed because the goods document below mixes 22% and 10%.
  Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10)");
  // The goods document keeps only a pointer to this set, so it is declared before the link and
  // stays alive through the save.
  TMemDataSet lines;
  DefineWarehouseLineSet(lines);
  lines.Append();
  lines.FieldByName("CODART")->SetAsString("VITI");
  lines.FieldByName("QTA")->SetAsFloat(4);
  lines.Post();
  GoodsInvoiceLink link;
  // A reference into the link, so filling it in fills what the window will receive.
  TGoodsDocument& goods = link.goods;
  goods.CODATT = "00001";
  goods.NRSEZ = "A";
  goods.ANNO = "2011";
  goods.CODCAU = "FV";
  goods.CODCLIFOR = "00001";
  goods.DATREG = QDate(2011, 3, 10);
  goods.NRDOC = "121";
  // The totals are the sums of the two rates: 1000 + 200 = 1200 taxable and 220 + 20 = 240 of VAT,
  // so the invoice comes to 1440.
  goods.TOTIMP = Currency::FromUnits(1200);
  goods.TOTIVA = Currency::FromUnits(240);
  goods.rates = {{"22", Currency::FromUnits(1000), Currency::FromUnits(220)},
                 {"10", Currency::FromUnits(200), Currency::FromUnits(20)}};
  goods.lines = &lines;
  {
    // Another issued-invoices window open at the same time.
    TWinDOCVEN other;
    ASSERT_TRUE(testing::OpenWindow(other));
    TWinDOCVEN w;
    ASSERT_TRUE(testing::OpenWindow(w));
    // Has to be set before Ins, because starting the new invoice is what fills the window from the
    // goods document.
    w.GoodsLink = &link;
    Press(&w, Qt::Key_Insert);
    EXPECT_EQ(w.CODCLI->Value(), "00001");
    EXPECT_EQ(w.CODANA->Value(), "C-00001");
    EXPECT_EQ(w.NRSEZ->Value(), "A");
    EXPECT_EQ(w.NRDOC->Value(), "121");
    EXPECT_EQ(w.DATREG->Date(), QDate(2011, 3, 10));
    EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1440));
    // There are two VAT rows, one for each rate, but still only three journal rows: the rates do
    // not get separate journal rows.
    EXPECT_EQ(w.RIGIVA_MEM.RecordCount(), 2);
    EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
    EXPECT_TRUE(w.SALDO->Value().IsZero());
    // The goods document is the first window's only.
    Press(&other, Qt::Key_Insert);
    ASSERT_EQ(other.Config->StatusForm(), sfNEW);
    EXPECT_EQ(other.CODCLI->Value(), "");
    EXPECT_EQ(other.RIGIVA_MEM.RecordCount(), 0);
    EXPECT_TRUE(other.TOTFATT->Value().IsZero());
    FocusOn(w.TOTFATT);
    Press(&w, Qt::Key_F2);
    EXPECT_EQ(Errors(), "");
    // The goods window takes over: no next invoice is started.
    EXPECT_NE(w.Config->StatusForm(), sfNEW);
  }
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA WHERE TIPOREG = '2'").toLongLong();
  EXPECT_EQ(Count("MOVIVA"), 1);
  // The link carries the result back: success and the id of the saved invoice, read here after
  // both windows are gone.
  EXPECT_TRUE(link.success);
  EXPECT_EQ(link.IDDOC, id);
  EXPECT_EQ(link.goods.CODCAU, "FV");
  // The goods header is stored under the invoice's own IDDOC, with the two rates counted in NRALI
  // and the totals carried over unchanged.
  EXPECT_EQ(Value("SELECT NRALI || ' ' || TOTIMP || ' ' || TOTIVA FROM TMAG WHERE IDDOC = ?", {id}).toString(),
            "2 1200.0 240.0");
  EXPECT_EQ(Value("SELECT trim(CODART) FROM RIGMAG WHERE IDDOC = ?", {id}).toString(), "VITI");
  ExpectBooksAgree();
}

}  // namespace
}  // namespace crv
