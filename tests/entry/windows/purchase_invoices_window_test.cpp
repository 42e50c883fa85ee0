// The purchase invoice window driven by keys on a small company.
#include "books/paracon.h"
#include "entry/windows/withholding_dialog.h"
#include "framework/mcombo_box.h"
#include "framework/window_list_services.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"
#include "purchase_window_fixture.h"
#include "support/document_edits.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::PurchaseWindow;
using testing::Press;
using testing::Settle;
using testing::Type;

// Enters purchase invoices by keys and checks what the window shows, what it refuses and what
// reaches the tables. Values typed in the header fill in others and set the document's flags, the
// VAT rows split the total, and the journal rows follow from both. Company settings have to be
// stored and loaded with LoadParacon before a window that depends on them is built or an entry
// begins, while causal and supplier changes are picked up at the next entry. Messages and answers
// pass through the fixture's boxes, which a test clears between checks.
TEST_F(PurchaseWindow, AnInvoiceEnteredByKeysIsSavedWhole) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(QApplication::focusWidget(), w.CODATT);
  Enter("00001");  // activity
  Enter("A");      // section
  Enter("2011");   // year
  Enter("FA");     // causal
  EXPECT_EQ(w.DESIVA->Value(), "Fatt. acquisto");
  EXPECT_EQ(w.NRPROT->Value(), "1");
  Enter("");  // description
  Enter("00001");  // supplier
  EXPECT_EQ(w.CODANA->Value(), "F-00001");
  // An empty Enter leaves the proposed value and moves on, so the protocol stays 1.
  Enter("");  // protocol as proposed
  Enter("10032011");
  EXPECT_EQ(w.DATDOC->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.MESEIVA->Value(), "03");
  Enter("123");  // document number
  Enter("");     // series
  Enter("08032011");
  Enter("1220");
  ASSERT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
  FocusOn(w.ListaIva);
  // The focused widget is asked for again at each key, because typing in a grid cell can move the
  // focus to its editor.
  for (QChar c : QString("22")) {
    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
  Press(QApplication::focusWidget(), Qt::Key_Return);
  Settle();
  ASSERT_EQ(Errors(), "");
  // The total is split backwards from the rate: 1220 / 1.22 = 1000 net, and the remaining 220 is
  // VAT.
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(1000));
  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IVA")->AsCurrency(), Currency::FromUnits(220));
  EXPECT_EQ(w.TOTIMP->Value(), Currency::FromUnits(1000));
  // Three rows: the supplier for 1220 on one side, the net of 1000 and the VAT of 220 on the
  // other, so the balance is zero.
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  EXPECT_EQ(w.TOTDARE->Value(), Currency::FromUnits(1220));
  EXPECT_TRUE(w.SALDO->Value().IsZero());
  FocusOn(w.TOTFATT);
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(Errors(), "");
  // The next invoice starts at once with the activity, section, year,
  // date, causal and supplier of this one, on the causal.
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(QApplication::focusWidget(), w.CODCAU);
  EXPECT_EQ(QStringList({w.CODATT->Value(), w.NRSEZ->Value(), w.ANNO->Value(), w.CODCAU->Value(), w.CODFOR->Value()})
                .join('/'),
            "00001/A/2011/FA/00001");
  EXPECT_EQ(w.DATREG->Date(), QDate(2011, 3, 10));
  EXPECT_EQ(w.NRPROT->Value(), "2");
  EXPECT_TRUE(w.NRDOC->Value().isEmpty());
  EXPECT_EQ(w.RIGIVA_MEM.RecordCount(), 0);
  // Gives up the invoice just begun, so the window returns to the saved one and MOVIVA holds a
  // single document for the queries below.
  Press(&w, Qt::Key_Escape);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Errors(), "");
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Value("SELECT NRPROT || '/' || NRDOC || '/' || TOTFATT FROM MOVIVA").toString(), "1/123/1220.0");
  EXPECT_EQ(Count("RIGIVA", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Count("GIOCON", "IDDOC = ?", {id}), 1);
  EXPECT_EQ(Count("MOVCON", "IDDOC = ?", {id}), 3);
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = 'F-00001'").toDouble(), 1220);
  // Still 1 although 2 was already proposed for the next invoice: proposing a number does not use
  // it up, saving does.
  EXPECT_EQ(Value("SELECT NRPROT FROM PROGSEZ WHERE TIPOREG = '1' AND SEZ = 'A'").toInt(), 1);
  EXPECT_EQ(Value("SELECT VALNUM FROM FLAGVALUE WHERE FLAGNAME = 'LAST.IDDOC.IVA.SYS'").toLongLong(), id);
  // Read back, the journal rows show their accounts' names again.
  w.MOVCON_MEM.First();
  EXPECT_EQ(w.MOVCON_MEM.FieldByName("DESCONTO")->AsString().trimmed(), "VERDI SPA");

  // Deleting takes it all back.
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("RIGIVA"), 0);
  EXPECT_EQ(Count("MOVCON"), 0);
  // The supplier's balance has to return from 1220 to 0 along with the rows, or the totals would
  // no longer match the journal.
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = 'F-00001'").toDouble(), 0);
}

// A document asked for by its number (the account card opening its line's
// document) is shown, although the window browses its register by date.
TEST_F(PurchaseWindow, ADocumentAskedForByItsNumberIsShown) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  for (const char* number : {"101", "102"}) {
    EnterInvoice(w, number);
    testing::SaveDocument(w);
    ASSERT_EQ(Errors(), "");
  }
  const qint64 first = Value("SELECT IDDOC FROM MOVIVA WHERE NRDOC = '101'").toLongLong();
  ASSERT_GT(first, 0);
  // The window stays on the last document saved, so reaching 101 below really needs a move.
  ASSERT_EQ(w.NRDOC->Value(), "102");
  SetCurrentLookupKey(QString::number(first));
  EXPECT_EQ(w.GotoSelectedKey(), 1);
  // The key is kept outside the window, so it is emptied before it can steer a later lookup.
  SetCurrentLookupKey(QString());
  EXPECT_EQ(w.NRDOC->Value(), "101");
  EXPECT_EQ(w.NRPROT->Value(), "1");
}

// What the causal and the supplier call for reaches the saved document.
TEST_F(PurchaseWindow, TheCausalAndTheSupplierSetTheDocumentsLinks) {
  // The change runs before the invoice is entered and the undo after its check, so each case
  // starts from the plain causal and supplier.
  struct Case {
    const char* name;
    const char* change;
    const char* undo;
    const char* expected;  // OKCOMPTER/OKCESP/OKRATALEASING/OKINCRCESP/OKINTRA/OKBENIUSATI
  };
  // One causal column, OKCESP, feeds three different marks: -1 sets OKCESP, 2 sets OKRATALEASING
  // and 3 sets OKINCRCESP. SELECT 1 stands where nothing has to change.
  const Case cases[] = {
      {"plain", "SELECT 1", "SELECT 1", "0/0/0/0/0/0"},
      {"withholding", "UPDATE CAUIVA SET OKRIT = -1", "UPDATE CAUIVA SET OKRIT = 0", "-1/0/0/0/0/0"},
      {"assets", "UPDATE CAUIVA SET OKCESP = -1", "UPDATE CAUIVA SET OKCESP = 0", "0/-1/0/0/0/0"},
      {"leasing", "UPDATE CAUIVA SET OKCESP = 2", "UPDATE CAUIVA SET OKCESP = 0", "0/0/-1/0/0/0"},
      {"asset increment", "UPDATE CAUIVA SET OKCESP = 3", "UPDATE CAUIVA SET OKCESP = 0", "0/0/0/-1/0/0"},
      {"foreign supplier", "UPDATE FORNITO SET STATO = 'DE'", "UPDATE FORNITO SET STATO = 'IT'", "0/0/0/0/-1/0"},
      {"foreign, no Intrastat", "UPDATE FORNITO SET STATO = 'DE', NOINTRA = 'X'",
       "UPDATE FORNITO SET STATO = 'IT', NOINTRA = ''", "0/0/0/0/0/0"},
      {"used goods", "UPDATE CAUIVA SET OKBENI = 1", "UPDATE CAUIVA SET OKBENI = 0", "0/0/0/0/0/-1"},
  };
  Exec("INSERT INTO CESPITINEW (COD, DES, DATACQ, TOTACQ) VALUES ('0001', 'FURGONE', '2010-01-10', 20000)");
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  int number = 200;
  for (const Case& c : cases) {
    Exec(c.change);
    // Numbers run from 201, one for each case, so the query below finds its own document among
    // those saved before.
    EnterInvoice(w, QString::number(++number));
    // A leasing or increment causal asks for its asset; the others ignore it.
    w.CODLEASING->SetValue("0001");
    testing::SaveDocument(w);
    ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << c.name << " " << Errors().toStdString();
    EXPECT_EQ(Value("SELECT OKCOMPTER || '/' || OKCESP || '/' || OKRATALEASING || '/' || OKINCRCESP || "
                    "'/' || OKINTRA || '/' || OKBENIUSATI FROM MOVIVA WHERE NRDOC = ?",
                    {QString::number(number)})
                  .toString()
                  .toStdString(),
              c.expected)
        << c.name;
    Exec(c.undo);
  }
}

// The refused causal belongs to register type 2, while the purchase section used here counts under
// type 1.
TEST_F(PurchaseWindow, ASalesCausalIsRefusedAndTheFocusStays) {
  Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE) VALUES ('FV', 'FATTURA VENDITA', "
       "'Fatt. vendita', '2', 1, 1)");
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("00001");
  Enter("A");
  Enter("2011");
  Enter("FV");
  EXPECT_EQ(Errors(), "Tipo causale errata ...");
  EXPECT_EQ(QApplication::focusWidget(), w.CODCAU);
  // Messages stay in the list until cleared; without this the check after the good causal would
  // still see the refusal.
  boxes.errors.clear();
  Enter("FA");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(w.DESIVA->Value(), "Fatt. acquisto");
}

// The withholding of a document shown before (kept in the withholding
// dialog the journal builder reads) does not reach the next document's
// journal.
TEST_F(PurchaseWindow, ANewDocumentStartsWithoutTheLastDocumentsSideRecords) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  TRecCompter last;
  last.TIPOMOV = "C";
  last.CODANA = "F-00001";
  last.TOTRIT = Currency::FromUnits(200);
  last.CODRIT = "1040";
  CompanyContext company = CurrentCompanyContext();
  ASSERT_TRUE(
      test::WithEdit(company, 501, [&](DocumentEdit& edit) { return WriteCompter(edit, false, nullptr, last); }));
  auto withholding = std::make_unique<TWinDlgCompter>(&w);
  ASSERT_TRUE(withholding->LoadForDocument(501));
  // Proves the dialog really carries the 200 before the window gets it; with an empty record the
  // checks below would pass for nothing.
  ASSERT_EQ(withholding->Record().TOTRIT, Currency::FromUnits(200));
  w.SideDialogs.Set(SideDialogSlot::Withholding, std::move(withholding));
  EnterInvoice(w);
  // The same three rows and 1220 as a plain invoice, with nothing added by the 200 of document
  // 501.
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  EXPECT_EQ(w.TOTAVERE->Value(), Currency::FromUnits(1220));
  EXPECT_TRUE(w.SALDO->Value().IsZero());
}

TEST_F(PurchaseWindow, PaymentChoicesAndOpenItemGroupFollowTheCompany) {
  struct Case {
    int accountingType;
    int openItems;
    const char* choices;
    bool groupShown;
  };
  const Case cases[] = {
      {0, -1, "0. No|1. per  cassa|2. tab. Pag.ti|3. manuale", true},
      {0, 0, "0. No|1. per  cassa|2. tab. Pag.ti", false},
      {1, -1, "0. No|1. per  cassa", false},
  };
  for (const Case& c : cases) {
    // Both settings have to be in place before the window is built, since its constructor settles
    // the choices and the group field.
    CompanyAccountingType = c.accountingType;
    Exec("UPDATE PARACON SET OKPARTITE = ?", {c.openItems});
    ASSERT_TRUE(LoadParacon("01").Ok());
    TWinDOCACQ w;
    QStringList choices;
    for (int i = 0; i < w.PAGONLINE->count(); ++i) choices << w.PAGONLINE->itemText(i);
    EXPECT_EQ(choices.join("|").toStdString(), c.choices) << c.accountingType << "/" << c.openItems;
    // The window is never opened here, so isVisible would be false in each case; isHidden tells
    // whether the field itself was hidden.
    EXPECT_EQ(!w.NRPART->isHidden(), c.groupShown) << c.accountingType << "/" << c.openItems;
  }
}

TEST_F(PurchaseWindow, TheAccrualMarkAndThePaymentReachTheDocument) {
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('01-01-01', 'CASSA', 0, '')");
  // The cash account must be stored and loaded before the entry, as the payment row below is
  // posted to it.
  Exec("UPDATE PARACON SET CASSA = '01-01-01'");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  // The typed X also raises the OKRATEI flag, and both are stored: X in RATRISC and -1 in OKRATEI.
  testing::Retype(w.RATRISC, "X");
  EXPECT_TRUE(w.Flags.OKRATEI);
  w.PAGONLINE->SetValue(1);
  FocusOn(w.TOTFATT);
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT RATRISC || '/' || OKRATEI || '/' || PAGONLINE FROM MOVIVA").toString().toStdString(),
            "X/-1/1");
  // Read back as saved.
  EXPECT_EQ(w.RATRISC->Value(), "X");
  EXPECT_EQ(w.PAGONLINE->Value(), 1);
  // OldFlags is filled from the document read back after the save, so it shows that the flag
  // survived the round trip.
  EXPECT_TRUE(w.OldFlags.OKRATEI);
  // Paid at once: the supplier is settled with cash in the same entry.
  EXPECT_EQ(Value("SELECT COUNT(*) FROM MOVCON WHERE KEYCONTO = '01-01-01' AND AVERE = 1220").toInt(), 1);
}

TEST_F(PurchaseWindow, ALeasingCausalAsksForTheAssetAndSavesItsInstalment) {
  Exec("UPDATE CAUIVA SET OKCESP = 2");
  // The two assets differ in TITUTI: 0001 with 1 is accepted as leased, 0002 with 0 is refused.
  Exec("INSERT INTO CESPITINEW (COD, DES, LVALACQ, TITUTI) VALUES ('0001', 'FURGONE IN LEASING', 30000, 1), "
       "('0002', 'FURGONE DI PROPRIETA', 0, 0)");
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  ASSERT_FALSE(w.CODLEASING->isHidden());
  EXPECT_TRUE(w.Flags.OKRATALEASING);
  // An asset owned outright is no leasing asset.
  testing::Retype(w.CODLEASING, "0002");
  EXPECT_EQ(Errors(), "Occorre selezionare un bene in Leasing");
  EXPECT_EQ(QApplication::focusWidget(), w.CODLEASING);
  boxes.errors.clear();
  testing::Retype(w.CODLEASING, "0001");
  EXPECT_EQ(Errors(), "");
  FocusOn(w.TOTFATT);
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // The leasing instalment takes the net of 1000, not the invoice total of 1220.
  EXPECT_EQ(Value("SELECT COD || '/' || TOTIMP FROM CESPITILEASING").toString().toStdString(), "0001/1000.0");
  // Read back with its asset.
  EXPECT_EQ(w.CODLEASING->Value(), "0001");
  // A plain purchase shows no asset code.
  Exec("UPDATE CAUIVA SET OKCESP = 0");
  EnterInvoice(w, "124");
  EXPECT_TRUE(w.CODLEASING->isHidden());
}

TEST_F(PurchaseWindow, ADisabledSupplierIsRefusedOnANewDocument) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  // Disabled only after the supplier was accepted in its field, so the refusal has to come from
  // the check made at the save. The document stays open as new and nothing is written.
  Exec("UPDATE FORNITO SET DISABLE = -1");
  testing::SaveDocument(w);
  EXPECT_EQ(Errors(), "Il fornitore indicato risulta disattivato");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(Count("MOVIVA"), 0);
}

TEST_F(PurchaseWindow, TheYearAndTheRegistrationDateAreCheckedAndTheYearCorrectedOnTheOperatorsWord) {
  // Only 2011 has a counter, at 41. That tells the two years apart: 2012 proposes protocol 1 and
  // 2011 proposes 42.
  Exec("INSERT INTO PROGSEZ (CODATT, TIPOREG, SEZ, ANNO, NRPROT) VALUES ('00001', '1', 'A', '2011', 41)");
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  Enter("00001");
  Enter("A");
  // The fiscal year is 2011, today 15/06/2011.
  Enter("2010");
  EXPECT_EQ(Errors(), "Anno inferiore all'esercizio fiscale corrente ...");
  EXPECT_EQ(QApplication::focusWidget(), w.ANNO);
  boxes.errors.clear();
  // The answers are lined up before the key that raises the question, because the box is answered
  // while Enter is still running.
  boxes.answers = {true};
  Enter("2012");
  EXPECT_EQ(boxes.questions, QStringList{"Anno superiore all'anno corrente\rProsegui comunque?"});
  Enter("FA");
  Enter("");
  Enter("00001");
  EXPECT_EQ(w.NRPROT->Value(), "1");
  Enter("");
  ASSERT_EQ(QApplication::focusWidget(), w.DATREG);
  boxes.questions.clear();
  // "No": the date stays refused and the year as it was.
  boxes.answers = {false};
  // The date lies in 2011 while the year says 2012, which raises the question. Refusing keeps the
  // focus on the date, so the same date can be typed again below.
  Enter("10032011");
  EXPECT_EQ(boxes.questions, QStringList{"Anno registrazione errato\rCorreggi in automatico?"});
  EXPECT_EQ(QApplication::focusWidget(), w.DATREG);
  EXPECT_EQ(w.ANNO->Value(), "2012");
  boxes.answers = {true};
  Enter("10032011");
  EXPECT_EQ(w.ANNO->Value(), "2011");
  // Correcting the year also takes the number again from the 2011 counter: 41 + 1 = 42 replaces
  // the 1 proposed for 2012.
  EXPECT_EQ(w.NRPROT->Value(), "42");
  EXPECT_EQ(Errors(), "Anno registrazione e numero protocollo corretti in automatico");
  EXPECT_EQ(QApplication::focusWidget(), w.NRDOC);
}

TEST_F(PurchaseWindow, TheSupplierAndTheAccrualMarkAreCheckedAsTheyAreEntered) {
  Exec("UPDATE CAUIVA SET OKRIT = -1");
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  ASSERT_TRUE(w.Flags.OKCOMPTER);
  // A warning only: the supplier is taken.
  EXPECT_TRUE(Errors().contains("Manca il codice ritenuta nella scheda del fornitore")) << Errors().toStdString();
  EXPECT_EQ(w.CODANA->Value(), "F-00001");
  boxes.errors.clear();
  testing::Retype(w.RATRISC, "Y");
  EXPECT_EQ(Errors(), "Indicare [ X ] in caso di rateo o risconto");
  EXPECT_EQ(QApplication::focusWidget(), w.RATRISC);
  // A disabled supplier is refused where it is typed on a new document.
  Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI, DISABLE, CODRIT) "
       "VALUES ('00002', 'CHIUSA SRL', 'IT', 'F-00002', 0, -1, '1040')");
  boxes.errors.clear();
  testing::Retype(w.CODFOR, "00002");
  EXPECT_EQ(Errors(), "Il fornitore risulta disattivato");
  EXPECT_EQ(QApplication::focusWidget(), w.CODFOR);
}

TEST_F(PurchaseWindow, TheProductionUnitGoesOnTheJournalRowsAndMovesWithThem) {
  Exec("UPDATE PARACON SET OKUNIPRO = -1");
  Exec("INSERT INTO UNIPRO (COD, DES) VALUES ('01', 'SEDE'), ('02', 'FILIALE'), ('03', 'MAGAZZINO')");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // Walks the rows in order and leaves the cursor past the last one, so a caller that edits a row
  // has to position it first.
  auto units = [&w] {
    QStringList out;
    for (w.MOVCON_MEM.First(); !w.MOVCON_MEM.Eof(); w.MOVCON_MEM.Next())
      out << w.MOVCON_MEM.FieldByName("UNIPRO")->AsString();
    return out.join(",");
  };
  EnterInvoice(w);
  ASSERT_TRUE(w.UNIPRO->isEnabled());
  testing::Retype(w.UNIPRO, "01");
  EXPECT_EQ(units(), "01,01,01");
  // A row the operator gave another unit keeps it when the header's changes.
  w.MOVCON_MEM.Last();
  w.MOVCON_MEM.Edit();
  w.MOVCON_MEM.FieldByName("UNIPRO")->SetAsString("02");
  w.MOVCON_MEM.Post();
  testing::Retype(w.UNIPRO, "03");
  // The first two rows still held the header's old 01 and follow it to 03; the third, set to 02 by
  // hand, is left alone.
  EXPECT_EQ(units(), "03,03,02");
  // Rows built again all take it.
  testing::Retype(w.TOTFATT, "2440");
  EXPECT_EQ(units(), "03,03,03");
}

TEST_F(PurchaseWindow, ManualInstalmentsAreRefusedOnANewDocument) {
  // With open items on, the manual choice is in the list, so the refusal comes from the field's
  // check and not from a missing entry.
  Exec("UPDATE PARACON SET OKPARTITE = -1");
  ASSERT_TRUE(LoadParacon("01").Ok());
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  FocusOn(w.PAGONLINE);
  w.PAGONLINE->SetValue(3);
  boxes.errors.clear();
  // The value is checked when the field is left; setting it in code alone raises no message here.
  Press(w.PAGONLINE, Qt::Key_Tab);
  EXPECT_EQ(Errors(), "Valore non ammesso");
  EXPECT_EQ(QApplication::focusWidget(), w.PAGONLINE);
}

TEST_F(PurchaseWindow, TheMarksOfEarlierYearsAreCheckedOpenedByTheCausalAndSaved) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  // The payment of a suspended invoice of an earlier year needs a causal
  // that settles suspended VAT.
  EXPECT_FALSE(w.SOSPPREC->isEnabled());
  boxes.errors.clear();
  testing::Retype(w.OKVARPREC, "S");
  EXPECT_EQ(Errors(), "Indicare [ X ] in caso di rateo o risconto");
  EXPECT_EQ(QApplication::focusWidget(), w.OKVARPREC);
  boxes.errors.clear();
  testing::Retype(w.OKVARPREC, "X");
  EXPECT_EQ(Errors(), "");
  FocusOn(w.TOTFATT);
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  // In SQL, joining text with NULL gives NULL, so an unset SOSPPREC is turned into an empty string
  // to keep the X readable.
  EXPECT_EQ(Value("SELECT OKVARPREC || '/' || coalesce(SOSPPREC, '') FROM MOVIVA").toString(), "X/");

  // The payment of suspended VAT opens the mark, and keeps it.
  Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('18-01-03', 'IVA IN SOSPESO', 0, '')");
  Exec("UPDATE PARACON SET IVASOSP = '18-01-03'");
  Exec("UPDATE CAUIVA SET IVASOSP = 3");
  // The account and the causal are changed with the window still open, and the settings loaded
  // again, so that the next entry finds them.
  ASSERT_TRUE(LoadParacon("01").Ok());
  EnterInvoice(w, "124");
  EXPECT_TRUE(w.SOSPPREC->isEnabled());
  testing::Retype(w.SOSPPREC, "X");
  FocusOn(w.TOTFATT);
  boxes.errors.clear();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT SOSPPREC FROM MOVIVA WHERE NRDOC = '124'").toString(), "X");
}

// The 1220 is typed as the last header value and no key goes to the VAT grid: the supplier's code
// 22 alone must create the row and split it into 1000 and 220.
TEST_F(PurchaseWindow, ASuppliersDefaultVatCodeTakesTheWholeTotal) {
  Exec("UPDATE FORNITO SET CODIVA = '22'");
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  // The empty strings accept the description, the protocol and the series as they stand; the order
  // follows the focus from field to field.
  for (const char* typed : {"00001", "A", "2011", "FA", "", "00001", "", "10032011", "123", "", "08032011", "1220"})
    Enter(typed);
  ASSERT_EQ(w.RIGIVA_MEM.RecordCount(), 1) << Errors().toStdString();
  EXPECT_EQ(w.TOTIMP->Value(), Currency::FromUnits(1000));
  EXPECT_EQ(w.TOTIVA->Value(), Currency::FromUnits(220));
}

}  // namespace
}  // namespace crv
