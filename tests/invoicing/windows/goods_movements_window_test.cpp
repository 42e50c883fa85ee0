// The goods movements window driven from the keyboard on a small trading
// company: a movement confirmed opens the issued-invoice window filled
// from it, whose save writes the VAT document with the goods header and
// rows under one IDDOC; the movement is changed and deleted through it; a
// failing goods write leaves nothing; the product windows keep their
// codes and prices.
#include <QApplication>
#include <gtest/gtest.h>

#include <map>

#include "support/qt_print.h"

#include "books/paracon.h"
#include "entry/windows/sales_invoices_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "invoicing/windows/goods_movements_window.h"
#include "invoicing/windows/product_windows.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/windows/register_window_fixture.h"
#include "support/balanced_books.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;

// Drives the goods window with key presses against a small seeded company, then checks both what
// the windows show and what the tables hold. SetUp writes the accounts, VAT codes, products and
// operator defaults the tests count on. A sales test attaches the callbacks with OpenFor, starts a
// document with StartInvoice, adds goods with AddRow and confirms with F2. That key runs the
// issued-invoice window from start to finish inside a callback, so the document is saved or
// refused by the time Press returns. The callbacks leave their trace in opened, shown and printed,
// which the tests compare with the rows stored under the document's IDDOC.
class GoodsMovementsWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    // The customer's own account C-00001 hangs from the group account 20-01-01 through CONTORIEP.
    // CLIENTI below points at C-00001, and that is the account expected on the journal line and on
    // the goods rows.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '2', 'A', 'VENDITE')");
    // The last number used in sales section A for 2011 is 120, so the first invoice of a test is
    // proposed as 121 and the one after it as 122.
    Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '2', 'A', '2011', 120)");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20), "
         "('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'ROSSI SRL', 'IT', 'C-00001', 0)");
    Exec("INSERT INTO CATMAG (COD, DES) VALUES ('MINU', 'MINUTERIA')");
    // The net and gross prices agree with the VAT code of the product: 12.5 plus 20% is 15, and 2
    // plus 10% is 2.2. The totals expected by the tests depend on this, whichever of the two
    // prices a movement uses.
    Exec("INSERT INTO PRODOTTI (COD, DES, CODIVA, CATMAG, UM, PREZZO, PREZZOIVATO) VALUES "
         "('VITI', 'VITI 4 MM', '20', 'MINU', 'PZ', 12.5, 15), ('BULLONI', 'BULLONI 8 MM', '10', 'MINU', 'PZ', 2, 2.2)");
    // A new sales movement takes its activity, section and year from these defaults. They have to
    // match the PROGSEZ row above for the number 121 to be found.
    Exec("INSERT INTO USERTMP (CODOP, VENCODATT, VENNRSEZ, VENANNO) VALUES ('SYS', '00001', 'A', '2011')");
    // Cash and sales VAT accounts are set before LoadParacon reads the company's settings.
    // 28-01-01 is the account on which the journal line for VAT is later expected.
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01'");
    ASSERT_TRUE(LoadParacon("01").Ok());
  }

  // The main window's part: the issued-invoice window opened for the goods
  // window as the host opens it (new, change or delete of the document
  // under the lookup key), confirmed by the operator with F2.
  void OpenFor(TWinRIGMAG& w) {
    // The callback keeps a pointer to the fixture, which outlives the window declared in the test
    // body. A failed ASSERT in here leaves the lambda and not the test, so the test goes on to its
    // own checks with the failure already recorded.
    w.OpenArchiveHandingOver = [this](int procedure, int mode, const std::function<void(TBaseform&)>& handOver) {
      opened << QString("%1/%2").arg(procedure).arg(mode);
      TWinDOCVEN entry;
      ASSERT_TRUE(testing::OpenWindow(entry));
      handOver(entry);
      // Modes 2 and 3 act on a stored document, so the handed-over key must find exactly that one
      // first. In mode 1 there is no document yet to go to.
      if (mode != 1) ASSERT_EQ(entry.GotoSelectedKey(), 1);
      // A deletion ends here, without edit mode and without F2. It therefore adds an entry to
      // opened but none to shown.
      if (mode == 3) {
        entry.DoDel();
        return;
      }
      if (mode == 1) entry.DoNew();
      if (mode == 2) entry.DoVar();
      ASSERT_TRUE(entry.Config->EditMode());
      // Records customer, number, total and count of VAT rows just before the save, as in "00001
      // 121 177.70 2". This proves what was handed over, apart from what the tables hold
      // afterwards.
      shown << QString("%1 %2 %3 %4").arg(entry.CODCLI->Value(), entry.NRDOC->Value(),
                                          QString::number(entry.TOTFATT->Value().ToDouble(), 'f', 2), QString::number(entry.RIGIVA_MEM.RecordCount()));
      FocusOn(entry.TOTFATT);
      Press(&entry, Qt::Key_F2);
    };
    // Stands in for the printer: it notes the IDDOC asked for and reports success, so a test can
    // tell whether a print was requested and for which document.
    w.PrintInvoice = [this](qint64 iddoc) {
      printed << iddoc;
      return true;
    };
  }
  int Column(TWinRIGMAG& w, const char* field) { return w.ListaMovmag->ColumnOfField(field); }
  // A row typed into the grid: the product code, then quantity and discount.
  void AddRow(TWinRIGMAG& w, const QString& code, const QString& quantity, const QString& discount = QString()) {
    // Append makes the new row the current one, and the cells below are written into it. The code
    // goes in before the quantity and discount, as an operator would type them, and Post closes
    // the row before the totals are read.
    w.RIGMAG_MEM.Append();
    EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "CODART"), code)) << Errors().toStdString();
    EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "QTA"), quantity));
    // Without a discount the cell is left untouched instead of being written as empty.
    if (!discount.isEmpty()) EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "SCONTO"), discount));
    w.RIGMAG_MEM.Post();
    testing::Settle();
  }
  // A new invoice of customer 00001 with the rows given.
  void StartInvoice(TWinRIGMAG& w) {
    Press(&w, Qt::Key_Insert);
    ASSERT_EQ(w.Config->StatusForm(), sfNEW);
    // Day, month and year without separators: 10 March 2011, within the year of the seeded
    // section.
    Retype(w.DATREG, "10032011");
    Retype(w.CODCAU, "FV");
    Retype(w.CODCLI, "00001");
  }
  QString Rows(qint64 iddoc) {
    // The inner query sorts by IDRIG so that the rows are joined in the order they were entered.
    // In SQLite a NULL in one of the joined columns makes the whole text NULL, and group_concat
    // drops it, so such a row would show up as missing from the result.
    return Value("SELECT group_concat(r, '; ') FROM (SELECT trim(CODART) || ' ' || QTA || ' ' || SCONTATO || ' ' || "
                 "TOTALE || ' ' || QTASCA || ' ' || trim(CODANA) AS r FROM RIGMAG WHERE IDDOC = ? ORDER BY IDRIG)",
                 {iddoc})
        .toString();
  }
  void ExpectBooksAgree() {
    // The comparison gives a list of differences from 1 January 2011. Joining it and expecting an
    // empty text prints the differences themselves when the check fails.
    EXPECT_EQ(test::CompareBalancesWithJournal(Db(), QDate(2011, 1, 1)).join("\n").toStdString(), "");
  }
  // The tables of one document whose rows must all be there or all gone.
  const QStringList kDocumentTables = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "TMAG", "RIGMAG"};
  // One entry in opened for each call, written as procedure/mode, so "303/2" is a change. An entry
  // in shown is added when a new or changed document is about to be confirmed.
  QStringList opened, shown;
  QList<qint64> printed;
};

TEST_F(GoodsMovementsWindow, AnInvoiceIsRegisteredThroughTheIssuedInvoiceWindowAndPrinted) {
  TWinRIGMAG w(3);
  OpenFor(w);
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), "Emissione fatture");
  EXPECT_TRUE(w.CODCLI->isVisibleTo(&w));
  EXPECT_FALSE(w.CODFOR->isVisibleTo(&w));
  StartInvoice(w);
  // The operator's defaults and the section's next number.
  EXPECT_EQ(w.CODATT->Value(), "00001");
  EXPECT_EQ(w.NRSEZ->Value(), "A");
  EXPECT_EQ(w.ANNO->Value(), "2011");
  EXPECT_EQ(w.NRDOC->Value(), "121");
  // The two VITI rows stay separate although product and discount are the same. With 10% off, 12.5
  // becomes 11.25, giving 112.50 for ten pieces and 33.75 for three.
  AddRow(w, "VITI", "10", "10");
  AddRow(w, "VITI", "3", "10");
  AddRow(w, "BULLONI", "0");
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(w.RIGMAG_MEM.FieldByName("DES")->AsString(), "BULLONI 8 MM");
  EXPECT_EQ(w.RIGMAG_MEM.FieldByName("QTA")->AsFloat(), 1) << "a quantity of 0 is one piece";
  // Goods are 112.50 + 33.75 + 2.00 = 148.25. VAT is 20% of 146.25, or 29.25, plus 10% of 2.00, or
  // 0.20, which makes 29.45 and a total of 177.70.
  EXPECT_EQ(w.TOTMERCE->Value(), Currency::FromDouble(148.25));
  EXPECT_EQ(w.TOTIVA->Value(), Currency::FromDouble(29.45));
  EXPECT_EQ(w.TOTFATT->Value(), Currency::FromDouble(177.70));

  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(opened, QStringList({"303/1"}));
  // The last figure is 2 because the three goods rows fall under two VAT codes, and the invoice
  // has one VAT row per code.
  EXPECT_EQ(shown, QStringList({"00001 121 177.70 2"}));
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << "the movement's edit ends with the saved invoice";
  // Reads the id without a filter, which works because the database starts without documents. The
  // count of MOVIVA below confirms that a single one was written.
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(w.IDDOC->Value().toLongLong(), id);
  EXPECT_EQ(printed, QList<qint64>({id}));
  for (const QString& table : kDocumentTables)
    EXPECT_GT(Count(table, "IDDOC = ?", {id}), 0) << table.toStdString();
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(Rows(id), "VITI 10.0 11.25 112.5 10.0 C-00001; VITI 3.0 11.25 33.75 3.0 C-00001; "
                      "BULLONI 1.0 2.0 2.0 1.0 C-00001");
  // The goods header carries the document's VAT rows.
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f', sum(IMP), sum(IVA)) FROM RIGIVA WHERE IDDOC = ?", {id}).toString(),
            Value("SELECT printf('%.2f %.2f', TOTIMP, TOTIVA) FROM TMAG WHERE IDDOC = ?", {id}).toString());
  // Two rates, with codes 20 and 10 in the order the goods rows brought them. OKIVATI is 0 because
  // the prices were entered without VAT, and register type 2 is the one of the causal FV.
  EXPECT_EQ(Value("SELECT NRALI || ' ' || trim(CIVA1) || ' ' || trim(CIVA2) || ' ' || OKIVATI || ' ' || TIPOREG || "
                  "' ' || STATOP FROM TMAG WHERE IDDOC = ?",
                  {id})
                .toString(),
            "2 20 10 0 2 ...");
  ExpectBooksAgree();
  // The next movement starts empty with no message about the invoice left
  // behind, and proposes its date and causal and the next number.
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(w.CODCLI->Value(), "");
  EXPECT_EQ(w.RIGMAG_MEM.RecordCount(), 0);
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.CODCAU->Value(), "FV");
  EXPECT_EQ(w.NRDOC->Value(), "122");
  Press(&w, Qt::Key_Escape);
}

// The main window fills the issued-invoice window before it shows it: the
// journal it shows is already the one that will be saved, the customer's
// row with the total and nothing left unbalanced.
TEST_F(GoodsMovementsWindow, TheInvoiceWindowFilledBeforeItShowsHasTheCustomersRow) {
  TWinRIGMAG w(3);
  QString lines, balance;
  // Unlike OpenFor, this callback prepares the invoice window without showing it and does not
  // confirm it. The data is handed over before DoNew, and the results are copied out to the test's
  // variables because the window is destroyed when the callback returns.
  w.OpenArchiveHandingOver = [&](int, int mode, const std::function<void(TBaseform&)>& handOver) {
    TWinDOCVEN entry;
    entry.PrepareForm();
    entry.DoInitDisplay();
    handOver(entry);
    ASSERT_EQ(mode, 1);
    entry.DoNew();
    QStringList rows;
    for (entry.MOVCON_MEM.First(); !entry.MOVCON_MEM.Eof(); entry.MOVCON_MEM.Next())
      rows << QString("%1 %2 %3")
                  .arg(entry.MOVCON_MEM.FieldByName("KEYCONTO")->AsString().trimmed())
                  .arg(entry.MOVCON_MEM.FieldByName("DARE")->AsFloat(), 0, 'f', 2)
                  .arg(entry.MOVCON_MEM.FieldByName("AVERE")->AsFloat(), 0, 'f', 2);
    lines = rows.join("; ");
    balance = QString::number(entry.SALDO->Value().ToDouble(), 'f', 2);
  };
  ASSERT_TRUE(testing::OpenWindow(w));
  StartInvoice(w);
  AddRow(w, "VITI", "10");
  Press(&w, Qt::Key_F2);
  // Ten VITI at 12.50 make 125.00 of goods and 25.00 of VAT. The customer is debited 150.00
  // against the two credits, so the balance is zero.
  EXPECT_EQ(lines.toStdString(), "C-00001 150.00 0.00; 28-01-01 0.00 25.00; 70-01-01 0.00 125.00");
  EXPECT_EQ(balance, "0.00");
  // The invoice was not confirmed, so the movement is still being entered and has to be abandoned
  // before the window is destroyed.
  Press(&w, Qt::Key_Escape);
}

TEST_F(GoodsMovementsWindow, AChangeGoesThroughTheSameDocumentAndADeletionRemovesItWhole) {
  TWinRIGMAG w(1);
  OpenFor(w);
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), "Gestione magazzino ( vendite )");
  StartInvoice(w);
  AddRow(w, "VITI", "10");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  const qint64 id = w.IDDOC->Value().toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_TRUE(printed.isEmpty()) << "only the issue of invoices prints";

  // Reading the movement back shows its document and rows.
  ASSERT_TRUE(w.DoFirst());
  EXPECT_EQ(w.CODCLI->Value(), "00001");
  EXPECT_EQ(w.NRDOC->Value(), "121");
  EXPECT_EQ(w.RIGMAG_MEM.RecordCount(), 1);
  EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(150));

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  // DoVar is called when the key press has not already put the window into change mode, so that
  // the rest of the test starts from sfVAR either way.
  if (w.Config->StatusForm() != sfVAR) w.DoVar();
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  // Prices with VAT from here on: the product's gross price.
  w.OKIVATI->SetValue(-1);
  // Rewrites the stored row in place, turning VITI into BULLONI, while the AddRow below adds a
  // second one. The save thus has to handle a changed row and a new row together.
  w.RIGMAG_MEM.First();
  w.RIGMAG_MEM.Edit();
  EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "CODART"), "BULLONI"));
  EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "QTA"), "50"));
  w.RIGMAG_MEM.Post();
  AddRow(w, "VITI", "2");
  // At gross prices, 50 BULLONI at 2.20 are 110 and 2 VITI at 15 are 30, together 140.
  EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(140));
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(opened, QStringList({"303/1", "303/2"}));
  EXPECT_EQ(shown.value(1), "00001 121 140.00 2");
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(Count("TMAG"), 1);
  // The rows keep the gross prices 2.2 and 15.0, and the id is the one of the first save: the
  // change replaced the rows of the document without creating another.
  EXPECT_EQ(Rows(id), "BULLONI 50.0 2.2 110.0 50.0 C-00001; VITI 2.0 15.0 30.0 2.0 C-00001");
  // VAT is taken out of the gross amounts: 110 at 10% is 100 + 10, and 30 at 20% is 25 + 5. That
  // gives 125.00 net and 15.00 VAT, in the VAT rows and in the goods header alike.
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f', sum(IMP), sum(IVA)) FROM RIGIVA WHERE IDDOC = ?", {id}).toString(),
            "125.00 15.00");
  EXPECT_EQ(Value("SELECT printf('%.2f %.2f %d', TOTIMP, TOTIVA, OKIVATI) FROM TMAG WHERE IDDOC = ?", {id})
                .toString(),
            "125.00 15.00 -1");
  ExpectBooksAgree();

  // Questions pile up in the list, so it is emptied here to count those of the deletion alone.
  boxes.questions.clear();
  Press(&w, Qt::Key_Delete);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(opened.value(2), "303/3");
  EXPECT_EQ(boxes.questions, QStringList({"Conferma cancellazione ?"})) << "asked once, by the goods window";
  // Counted without an IDDOC, so rows left behind under another id would be caught too.
  for (const QString& table : kDocumentTables) EXPECT_EQ(Count(table), 0) << table.toStdString();
  ExpectBooksAgree();
}

TEST_F(GoodsMovementsWindow, AnInvoiceDeletedFromTheIssuedInvoiceWindowTakesItsGoods) {
  TWinRIGMAG w(3);
  OpenFor(w);
  ASSERT_TRUE(testing::OpenWindow(w));
  StartInvoice(w);
  AddRow(w, "VITI", "10");
  AddRow(w, "BULLONI", "5");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  const qint64 id = w.IDDOC->Value().toLongLong();
  // Makes sure there are goods rows to lose; otherwise the empty tables expected at the end would
  // prove nothing.
  ASSERT_GT(Count("RIGMAG", "IDDOC = ?", {id}), 0);

  // The operator deletes the invoice in the issued-invoice window, with no
  // goods window behind it.
  TWinDOCVEN entry;
  ASSERT_TRUE(testing::OpenWindow(entry));
  ASSERT_TRUE(entry.DoFirst());
  ASSERT_EQ(entry.IDDOC->Value().toLongLong(), id);
  boxes.questions.clear();
  Press(&entry, Qt::Key_Delete);
  ASSERT_EQ(Errors(), "");
  EXPECT_EQ(boxes.questions, QStringList({"Conferma cancellazione ?"}));
  for (const QString& table : kDocumentTables) EXPECT_EQ(Count(table), 0) << table.toStdString();
  ExpectBooksAgree();
}

TEST_F(GoodsMovementsWindow, AFailingGoodsWriteLeavesTheMovementInEditAndNothingWritten) {
  std::map<QString, QStringList> before;
  // Balances and the section's counter are compared as well, so a refused save must neither move
  // an account nor use up number 121.
  const QStringList tables = kDocumentTables + QStringList({"SALDI", "PROGSEZ"});
  for (const QString& t : tables) before[t] = test::DumpTable(Db(), t);
  // RAISE(ABORT) undoes just the statement that fired the trigger. What was written to other
  // tables before it has to be rolled back by the save itself, and that is what the dumps check.
  Exec("CREATE TRIGGER fail_tmag BEFORE INSERT ON TMAG BEGIN SELECT RAISE(ABORT, 'disco pieno'); END");
  TWinRIGMAG w(3);
  OpenFor(w);
  ASSERT_TRUE(testing::OpenWindow(w));
  StartInvoice(w);
  AddRow(w, "VITI", "4");
  Press(&w, Qt::Key_F2);
  // The invoice window did open, so the failure comes from its save and not from a check made
  // earlier in the goods window.
  EXPECT_EQ(opened, QStringList({"303/1"}));
  EXPECT_TRUE(Errors().contains("Errore durante la memorizzazione dei dati di magazzino")) << Errors().toStdString();
  // The movement stays in entry, so the operator can try again without retyping it.
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_TRUE(printed.isEmpty());
  for (const QString& t : tables) EXPECT_EQ(test::DumpTable(Db(), t), before[t]) << t.toStdString();
  Press(&w, Qt::Key_Escape);
}

TEST_F(GoodsMovementsWindow, APricedRowWithoutCodeOrASeventhRateStopsBeforeTheInvoiceWindow) {
  // Six more codes at the same percentage of 4. The limit is therefore tested on the number of
  // different codes, not of different percentages.
  for (const char* code : {"1", "2", "3", "4", "5", "6"})
    Exec(QString("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('%1', 'ALIQUOTA', 'IVA', 1, 4)")
             .arg(code));
  TWinRIGMAG w(3);
  OpenFor(w);
  ASSERT_TRUE(testing::OpenWindow(w));
  StartInvoice(w);
  AddRow(w, "VITI", "1");
  // A row with a description and a price but no product code, hence no VAT code taken from a
  // product.
  w.RIGMAG_MEM.Append();
  EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "DES"), "TRASPORTO"));
  EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "PREZZO"), "30"));
  w.RIGMAG_MEM.Post();
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "Indicare il codice iva");
  // The current row is the one without a VAT code, ready to be corrected.
  EXPECT_EQ(w.RIGMAG_MEM.RecNo(), 2);
  boxes.errors.clear();
  // Seven codes in one document.
  w.RIGMAG_MEM.Edit();
  EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "CODIVA"), "1"));
  w.RIGMAG_MEM.Post();
  // Code 20 from VITI and code 1 on the second row are already there. These five make seven, and
  // the last one typed, 6, goes over the limit.
  for (const char* code : {"2", "3", "4", "5", "6"}) {
    w.RIGMAG_MEM.Append();
    EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "PREZZO"), "10"));
    EXPECT_TRUE(w.ListaMovmag->WriteCell(Column(w, "CODIVA"), code));
    w.RIGMAG_MEM.Post();
  }
  // The message comes while the row is typed, yet the row is kept. F2 therefore has to check
  // again, as the lines below expect, and stops before the invoice window opens.
  EXPECT_EQ(Errors(), "Non è possibile gestire più di 6 aliquote");
  boxes.errors.clear();
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "Non è possibile gestire più di 6 aliquote");
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  Press(&w, Qt::Key_Escape);
}

TEST_F(GoodsMovementsWindow, PurchasesProposeNoNumberAndLoadWhatACausalOfSignTwoBrings) {
  Exec("INSERT OR REPLACE INTO SEZIONALI (CODATT, TIPOREG, SEZ, DES) VALUES ('00001', '1', 'A', 'ACQUISTI')");
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '1', 'A', '2011', 30)");
  // FA has sign 2 and RA sign 1 in the same purchases register, so both are accepted here but move
  // the goods in opposite directions.
  Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, OKAUTOFT) VALUES "
       "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0), ('RA', 'RESO ACQUISTO', 'Reso', '1', 1, 1, 0)");
  Exec("INSERT INTO FORNITO (COD, DES, KEYCONTO) VALUES ('00002', 'BIANCHI SPA', 'F-00002')");
  Exec("UPDATE USERTMP SET ACQCODATT = '00001', ACQNRSEZ = 'A', ACQANNO = '2011' WHERE CODOP = 'SYS'");
  TWinRIGMAG w(2);
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), "Gestione magazzino ( acquisti )");
  EXPECT_TRUE(w.CODFOR->isVisibleTo(&w));
  EXPECT_FALSE(w.CODCLI->isVisibleTo(&w));
  Press(&w, Qt::Key_Insert);
  EXPECT_EQ(w.CODATT->Value(), "00001");
  // The purchases section has a counter, at 30, but no number is proposed from it.
  EXPECT_EQ(w.NRDOC->Value(), "");
  // A sales causal is refused and the cursor stays on the causal.
  Retype(w.CODCAU, "FV");
  EXPECT_EQ(Errors(), "Causale non valida");
  ASSERT_EQ(QApplication::focusWidget(), w.CODCAU);
  boxes.errors.clear();
  // The refused code is still in the field, so it is selected for the new one to replace it.
  w.CODCAU->selectAll();
  testing::Type(w.CODCAU, "FA");
  Press(w.CODCAU, Qt::Key_Tab);
  EXPECT_EQ(w.CODCAU->Value(), "FA");
  Retype(w.CODFOR, "00002");
  AddRow(w, "VITI", "5");
  // With FA the five pieces go to QTACAR. Switching the causal to RA moves the quantity to QTASCA
  // in the row already entered, without retyping it.
  EXPECT_EQ(w.RIGMAG_MEM.FieldByName("QTACAR")->AsFloat(), 5);
  EXPECT_EQ(w.RIGMAG_MEM.FieldByName("QTASCA")->AsFloat(), 0);
  Retype(w.CODCAU, "RA");
  EXPECT_EQ(w.RIGMAG_MEM.FieldByName("QTACAR")->AsFloat(), 0);
  EXPECT_EQ(w.RIGMAG_MEM.FieldByName("QTASCA")->AsFloat(), 5);
  EXPECT_EQ(Errors(), "");
  Press(&w, Qt::Key_Escape);
}

TEST_F(GoodsMovementsWindow, ProductCodesAreCheckedOnlyWhenNewAndPricesFollowEachOther) {
  TWinPRODOTTI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EXPECT_EQ(w.windowTitle(), "Prodotti");
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(QApplication::focusWidget(), w.COD);
  // VITI is already among the seeded products, so the code is refused and the focus stays on the
  // field until a free one, DADI, is typed.
  Retype(w.COD, "VITI");
  EXPECT_EQ(Errors(), "Codice esistente");
  EXPECT_EQ(QApplication::focusWidget(), w.COD);
  boxes.errors.clear();
  Retype(w.COD, "DADI");
  const struct {
    const char* vat;
    const char* net;
    double gross;
  } prices[] = {{"20", "10", 12}, {"10", "4,99", 5.49}, {"99", "10", 10}};
  // Net to gross with rounding to the cent: 10 at 20% is 12, and 4,99 at 10% is 5.489, shown as
  // 5.49. Code 99 is not among the seeded VAT codes, and the gross price then equals the net one.
  for (const auto& p : prices) {
    SCOPED_TRACE(p.vat);
    w.CODIVA->SetValue(p.vat);
    Retype(w.PREZZO, p.net);
    EXPECT_EQ(w.PREZZOIVATO->Value(), Currency::FromDouble(p.gross));
  }
  w.CODIVA->SetValue("20");
  // The other direction: 18 gross at 20% gives 18 / 1.2 = 15 net.
  Retype(w.PREZZOIVATO, "18");
  EXPECT_EQ(w.PREZZO->Value(), Currency::FromUnits(15));
  boxes.errors.clear();
  Press(&w, Qt::Key_Escape);

  // Outside an edit the prices do not follow each other.
  w.DoFirst();
  const Currency gross = w.PREZZOIVATO->Value();
  w.PREZZO->SetValue(Currency::FromUnits(99));
  EXPECT_EQ(w.PREZZOIVATO->Value(), gross);

  // The categories window makes the same check on new codes, here against the seeded MINU.
  TWinCATMAG categories;
  ASSERT_TRUE(testing::OpenWindow(categories));
  Press(&categories, Qt::Key_Insert);
  Retype(categories.COD, "MINU");
  EXPECT_EQ(Errors(), "Codice esistente");
  Press(&categories, Qt::Key_Escape);
}

}  // namespace
}  // namespace crv
