// The VAT-causal register: its rules as a table over register type and
// side, and the window's cycle under keys.
#include <gtest/gtest.h>

#include <QLabel>

#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "books/company_context.h"
#include "data/ado_table.h"
#include "ledger/engine/vat_causal_rules.h"
#include "ledger/windows/vat_causals_window.h"
#include "register_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::LedgerWindowTest;
using testing::Press;
using testing::Retype;

// Checks the rules without a window. The open-item mode is computed from the document kind, not
// from register and side: register 3 with side 2 gives kind 4, and kind 4 gives mode 2. A register
// or side outside the known ones gives 0 for both.
TEST(VatCausalRules, DocumentKindAndOpenItemsFollowRegisterAndSide) {
  struct Case {
    int type, side, kind, openItems;
  } cases[] = {
      {1, 1, 2, 2}, {1, 2, 1, 1},  // purchases: "Dare" credit note, "Avere" invoice
      {2, 1, 1, 1}, {2, 2, 2, 2},  // sales: "Dare" invoice, "Avere" credit note
      {3, 1, 3, 1}, {3, 2, 4, 2},  // takings and their reversal
      {4, 1, 0, 0}, {0, 2, 0, 0}, {1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CausalDocumentKind(c.type, c.side), c.kind) << c.type << "/" << c.side;
    EXPECT_EQ(CausalOpenItemMode(CausalDocumentKind(c.type, c.side)), c.openItems) << c.type << "/" << c.side;
  }
  // The proposed side is the one that yields the ordinary document. Register 1 gets side 2 and
  // register 2 gets side 1, both of kind 1 in the table above, while register 3 gets side 1, of
  // kind 3.
  EXPECT_EQ(CausalProposedSide(1), 2);
  EXPECT_EQ(CausalProposedSide(2), 1);
  EXPECT_EQ(CausalProposedSide(3), 1);
  // The arguments are document kind, then open-item mode. Mode 0 is fine for kind 0 but refused
  // for kind 1, because an invoice has to say how it moves the open items.
  EXPECT_TRUE(CheckCausalOpenItems(0, 0).Ok());
  EXPECT_EQ(CheckCausalOpenItems(1, 0).Message(), "Modalità gestione partite errata");
  EXPECT_TRUE(CheckCausalOpenItems(2, 2).Ok());
}

// Starts each test from an empty CAUIVA. The codes proposed and the record a window opens on then
// depend only on the rows the test adds.
class VatCausalsWindow : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("DELETE FROM CAUIVA");
  }
  // Adds a causal with ordinary values in the columns not passed: IVASOSP 1, TIPOOPE 1, NOVOLAFF 0
  // and both deductible shares 100. TIPOAUTOFT is left out, so a self-invoice causal made here has
  // no kind until a test sets one. A yes in selfInvoice is -1.
  void AddCausal(const QString& cod, const QString& type, int side, int kind, int openItems, int selfInvoice = 0) {
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPODOC, MODAGGPART, IVASOSP, OKAUTOFT, TIPOOPE, "
         "NOVOLAFF, DETCOSTI, DETIVA, STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, 1, 0, 100, 100, 0, '...')",
         {cod, "CAUSALE " + cod, "CAU " + cod, type, side, kind, openItems, selfInvoice});
  }
  // Moves by arrow keys and leaves with Tab, so that the window reacts as it does to an operator.
  // Positive steps go down and negative ones up; with 0 the box is just entered and left.
  static void Choose(TMComboBox* box, int steps) {
    FocusOn(box);
    for (int i = 0; i < std::abs(steps); ++i) Press(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    Press(box, Qt::Key_Tab);
  }
  // Turns a wanted value into a number of steps, which works where neighbouring items differ by 1.
  // Going from 0 to -1 is one step up, since yes stands above no.
  static void ChooseValue(TMComboBox* box, int value) { Choose(box, value - box->Value()); }
};

// Follows a new causal through three registers. Each choice changes other fields, so the expected
// values depend on the order of the keys.
TEST_F(VatCausalsWindow, NewCausalProposalsAndTheRegisterRule) {
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.COD->Value(), "0001");
  // The first proposals agree with the rule table: register 1 proposes side 2, which makes kind 1,
  // an invoice, with open-item mode 1.
  EXPECT_EQ(w.TIPOREG->Value(), 1);
  EXPECT_EQ(w.SEGNO->Value(), 2);
  EXPECT_EQ(w.TIPODOC->currentText(), "Fattura");
  EXPECT_EQ(w.MODAGGPART->Value(), 1);
  EXPECT_EQ(w.IVASOSP->Value(), 1);
  EXPECT_EQ(w.TIPOOPE->Value(), 1);
  EXPECT_EQ(w.DETCOSTI->Value(), Currency::FromUnits(100));
  EXPECT_EQ(w.DETIVA->Value(), Currency::FromUnits(100));
  // On the purchase register this choice is set to yes and locked. Moving to the sales register
  // below unlocks it.
  EXPECT_EQ(w.NOVOLAFF->Value(), -1);
  EXPECT_FALSE(w.NOVOLAFF->isEnabled());
  EXPECT_EQ(w.SOLOALL->Value(), 0);
  EXPECT_FALSE(w.SOLOALL->isEnabled());
  EXPECT_FALSE(w.TIPOOPE->isEnabled()) << "ordinary accounting";
  EXPECT_EQ(w.LABEL_ULTANA->text(), "Proponi fornitore in registrazione");
  EXPECT_EQ(w.ULTANA->Link.Table, "FORNITO");

  // Tab leaves the code field with the proposed 0001 accepted, the code under which the saved row
  // is read back below.
  Press(w.COD, Qt::Key_Tab);
  Retype(w.DES, "VENDITE");
  Retype(w.DESIVA, "VENDITE");
  // Register 2 proposes side 1, "Dare", so the document stays an invoice although the side has
  // changed.
  ChooseValue(w.TIPOREG, 2);
  EXPECT_EQ(w.SEGNO->currentText(), "Dare");
  EXPECT_EQ(w.TIPODOC->currentText(), "Fattura");
  EXPECT_TRUE(w.SOLOALL->isEnabled());
  EXPECT_TRUE(w.NOVOLAFF->isEnabled());
  // The self-invoice causal can be named on a purchase causal, but is read-only on a sales one.
  EXPECT_TRUE(w.AUTOFTCOD->isReadOnly());
  EXPECT_EQ(w.LABEL_ULTANA->text(), "Proponi cliente in registrazione");
  EXPECT_EQ(w.ULTANA->Link.Table, "CLIENTI");
  // Side 2 on register 2 gives kind 2, and kind 2 gives mode 2: one choice moves both fields.
  ChooseValue(w.SEGNO, 2);
  EXPECT_EQ(w.TIPODOC->currentText(), "Nota credito");
  EXPECT_EQ(w.MODAGGPART->Value(), 2);
  // The register has to be chosen before the side. Changing it proposes side 1 again, which would
  // overwrite a side 2 chosen earlier.
  ChooseValue(w.TIPOREG, 3);
  ChooseValue(w.SEGNO, 2);
  EXPECT_EQ(w.TIPODOC->currentText(), "Storno corrispettivo");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT TIPOREG FROM CAUIVA WHERE COD = '0001'").toString(), "3");
  // Register 3 with side 2 is kind 4, whose open-item mode is 2. Both derived values must reach
  // the row, not just the screen.
  EXPECT_EQ(Value("SELECT TIPODOC FROM CAUIVA WHERE COD = '0001'").toInt(), 4);
  EXPECT_EQ(Value("SELECT MODAGGPART FROM CAUIVA WHERE COD = '0001'").toInt(), 2);
}

// The stored side 1 is not the one register 1 proposes, which is 2. If loading the record ran the
// proposal, the credit note would silently become an invoice.
TEST_F(VatCausalsWindow, ModifyKeepsTheStoredSideUnlessTheRegisterChanges) {
  AddCausal("NC", "1", 1, 2, 2);  // purchase credit note
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(w.SEGNO->Value(), 1);
  EXPECT_EQ(w.TIPODOC->Value(), 2);
  EXPECT_EQ(w.MODAGGPART->Value(), 2);
  Retype(w.DES, "NOTE DI CREDITO");
  Press(&w, Qt::Key_F2);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Value("SELECT SEGNO FROM CAUIVA WHERE COD = 'NC'").toInt(), 1);
  EXPECT_EQ(Value("SELECT TIPODOC FROM CAUIVA WHERE COD = 'NC'").toInt(), 2);
  EXPECT_EQ(Value("SELECT DES FROM CAUIVA WHERE COD = 'NC'").toString(), "NOTE DI CREDITO");

  // The operator's change of the register proposes the side again.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  // The side is 1 before and after the change, so the kind is what shows that the rule ran: it
  // goes from 2 to 1, as register 2 reads side 1 as an invoice.
  ChooseValue(w.TIPOREG, 2);
  EXPECT_EQ(w.SEGNO->Value(), 1);
  EXPECT_EQ(w.TIPODOC->Value(), 1);
  Press(&w, Qt::Key_Escape);
}

// The stored causal is valid, and only the open-item mode is taken to 0. F2 must then refuse, stay
// in modification and leave the stored 1 alone.
TEST_F(VatCausalsWindow, InvoiceWithoutOpenItemsIsNotConfirmed) {
  AddCausal("FA", "2", 1, 1, 1);
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ChooseValue(w.MODAGGPART, 0);
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(boxes.errors, QStringList{"Modalità gestione partite errata"});
  EXPECT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_EQ(Value("SELECT MODAGGPART FROM CAUIVA WHERE COD = 'FA'").toInt(), 1);
}

TEST_F(VatCausalsWindow, DeferredVatNeedsSuspendedVat) {
  AddCausal("FV", "2", 1, 1, 1);
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  // The causal was added with IVASOSP 1, so this choice is refused and the box goes back to 0.
  ChooseValue(w.OKIVADIFF, -1);
  EXPECT_EQ(boxes.errors, QStringList{"Selezionare prima la modalità di gestione dell'iva in sospeso"});
  EXPECT_EQ(w.OKIVADIFF->Value(), 0);
  boxes.errors.clear();
  ChooseValue(w.IVASOSP, 2);
  // Counts its steps from the box's present value. It moves one up only because the refusal above
  // put the box back to 0.
  ChooseValue(w.OKIVADIFF, -1);
  EXPECT_TRUE(boxes.errors.isEmpty()) << Errors().toStdString();
  EXPECT_EQ(w.OKIVADIFF->Value(), -1);
  // AddCausal stored 0 here, so the -1 comes from choosing deferred VAT.
  EXPECT_EQ(w.NOVOLAFF->Value(), -1);
  // Back to normal VAT: deferred VAT goes.
  ChooseValue(w.IVASOSP, 1);
  EXPECT_EQ(w.OKIVADIFF->Value(), 0);
  Press(&w, Qt::Key_Escape);
}

// Tries three candidates for the self-invoice causal of a purchase: the purchase causal itself, a
// sales causal without the self-invoice mark, and one that has it. The last alone is accepted.
TEST_F(VatCausalsWindow, SelfInvoiceCausalMustBeASalesSelfInvoice) {
  AddCausal("ACQ", "1", 2, 1, 1);
  AddCausal("VEN", "2", 1, 1, 1, 0);
  AddCausal("AUTO", "2", 1, 1, 1, -1);
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // Locate moves the dataset and ReadRecord brings that row into the fields. Both are needed
  // before Ctrl+Return, or another causal would be modified.
  ASSERT_TRUE(w.Master->Locate("COD", "ACQ"));
  w.ReadRecord();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  struct Case {
    const char* code;
    bool refused;
  } cases[] = {{"ACQ", true}, {"VEN", true}, {"AUTO", false}};
  for (const Case& c : cases) {
    boxes.errors.clear();
    // Emptied before each case, so that a code left by an earlier one cannot pass for the result
    // of this one.
    w.AUTOFTCOD->SetValue(QString());
    Retype(w.AUTOFTCOD, c.code);
    EXPECT_EQ(boxes.errors.contains("Selezionare una causale di tipo autofattura"), c.refused)
        << c.code;
    // A refused code must also vanish from the field, or it could still be saved.
    EXPECT_EQ(w.AUTOFTCOD->Value(), c.refused ? "" : c.code) << c.code;
  }
  Press(&w, Qt::Key_Escape);
}

// A self-invoice causal of kind 0 would put the self-invoices of foreign
// suppliers in no settlement: saving it, or a purchase causal that names
// it, warns and saves; a kind, or an ordinary causal, says nothing.
TEST_F(VatCausalsWindow, ASelfInvoiceCausalWithoutAKindIsSavedWithAWarning) {
  AddCausal("ACQ", "1", 2, 1, 1);
  AddCausal("VEN", "2", 1, 1, 1, 0);
  AddCausal("AUTO", "2", 1, 1, 1, -1);
  AddCausal("AUT9", "2", 1, 1, 1, -1);
  // AUT9 differs from AUTO in its kind alone, so the two show that the missing kind is what causes
  // the warning.
  Exec("UPDATE CAUIVA SET TIPOAUTOFT = 9 WHERE COD = 'AUT9'");
  struct Case {
    const char* causal;
    const char* names;  // AUTOFTCOD of a purchase causal
    const char* warning;
  } cases[] = {
      {"AUTO", "", "Causale autofattura senza tipologia: le autofatture di fornitori esteri (UE, San Marino, "
                   "Vaticano) non entrerebbero in nessuna liquidazione iva. Indicare la tipologia (es. 9. Intrastat "
                   "Uee)"},
      {"AUT9", "", nullptr},
      {"VEN", "", nullptr},
      {"ACQ", "AUTO", "La causale autofattura AUTO non ha tipologia: le autofatture di fornitori esteri (UE, San "
                      "Marino, Vaticano) non entrerebbero in nessuna liquidazione iva. Indicarne la tipologia"},
      {"ACQ", "AUT9", nullptr},
  };
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // The cases share one window and the rows they save. When ACQ comes up the second time it
  // already names AUTO from the case before, and typing AUT9 over it must silence the warning.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.causal) + " " + c.names);
    ASSERT_TRUE(w.Master->Locate("COD", c.causal));
    w.ReadRecord();
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR);
    // An empty name means the field is left alone, as for the sales causals, where it is
    // read-only.
    if (*c.names) Retype(w.AUTOFTCOD, c.names);
    // A description that differs from the stored one lets the last check prove that the save
    // reached the row.
    Retype(w.DES, QStringLiteral("CAUSALE %1 RIVISTA").arg(c.causal));
    // Cleared after the typing, so the list holds just what the save itself says.
    boxes.errors.clear();
    Press(&w, Qt::Key_F2);
    EXPECT_EQ(boxes.errors, c.warning ? QStringList{c.warning} : QStringList());
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << "saved all the same";
    EXPECT_EQ(Value("SELECT DES FROM CAUIVA WHERE COD = ?", {c.causal}).toString(),
              QStringLiteral("CAUSALE %1 RIVISTA").arg(c.causal));
  }
}

TEST_F(VatCausalsWindow, SelfInvoiceCheckThatCannotRunRefuses) {
  CompanyContext company = CurrentCompanyContext();
  EXPECT_TRUE(CheckSelfInvoiceCausal(company, "NONE").Ok()) << "a code CAUIVA does not hold passes";
  // With the table renamed the lookup itself fails. That must count as a refusal, unlike a code
  // that is simply not found, which passes.
  Exec("ALTER TABLE CAUIVA RENAME TO CAUIVA_OLD");
  EXPECT_FALSE(CheckSelfInvoiceCausal(company, "AUTO").Ok());
  Exec("ALTER TABLE CAUIVA_OLD RENAME TO CAUIVA");
}

TEST_F(VatCausalsWindow, UsedCausalIsNotDeleted) {
  AddCausal("FA", "2", 1, 1, 1);
  // One VAT movement that names the causal is enough to block its deletion.
  Exec("INSERT INTO MOVIVA (IDDOC, CODCAU) VALUES (1, 'FA')");
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(boxes.errors, QStringList{"Causale movimentata non è possibile cancellare"});
  EXPECT_EQ(Count("CAUIVA"), 1);
}

TEST_F(VatCausalsWindow, OperatorWithoutTheRightBrowsesOnly) {
  AddCausal("FA", "2", 1, 1, 1);
  AddCausal("NC", "2", 2, 2, 2);
  // USER is a reserved word in SQL, hence the quotes. The X in NOCAUIVA takes the right away from
  // this operator.
  ASSERT_TRUE(data_->DBGlobal.Execute("INSERT INTO \"USER\" (COD, USERNAME, NOCAUIVA) VALUES ('BBB', 'BBB', 'X')"));
  // Set before the window is built, so that the whole life of the window runs under the restricted
  // operator.
  OperatorCode = "BBB";
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  // The window opens on the last code, NC, and PageUp goes back to FA: browsing has to work
  // without the right.
  EXPECT_EQ(w.COD->Value(), "NC");
  Press(&w, Qt::Key_PageUp);
  EXPECT_EQ(w.COD->Value(), "FA");
  for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Delete}) {
    boxes.errors.clear();
    Press(&w, key);
    EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"}) << key;
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  }
  boxes.errors.clear();
  // Modification needs the Control key as well, so it is tried apart from the plain keys of the
  // loop.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Count("CAUIVA"), 2);
}

// Changes only the accounting type the fixture reports. With the value 1 the operation kind,
// locked in the ordinary-accounting test above, becomes editable.
class SimplifiedCompanyCausals : public VatCausalsWindow {
  int AccountingType() const override { return 1; }
};

TEST_F(SimplifiedCompanyCausals, OperationKindIsEditable) {
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  EXPECT_TRUE(w.TIPOOPE->isEnabled());
  Press(&w, Qt::Key_Escape);
}

}  // namespace
}  // namespace crv

namespace crv {
namespace {

using testing::LedgerWindowTest;
using testing::Press;

// Holds one sales self-invoice causal with kind 13 and section B, so that a test can see both
// being cleared.
class SelfInvoiceChoices : public LedgerWindowTest {
 protected:
  void SetUp() override {
    LedgerWindowTest::SetUp();
    Exec("DELETE FROM CAUIVA");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPODOC, MODAGGPART, IVASOSP, OKAUTOFT, TIPOAUTOFT, "
         "AUTOFTSEZ, TIPOOPE, NOVOLAFF, OKCESP, DETCOSTI, DETIVA, STATMODE, STATOP) "
         "VALUES ('AF', 'AUTOFATTURE', 'AUTOFT', '2', 1, 1, 1, 1, -1, 13, 'B', 1, 0, 0, 100, 100, 0, '...')");
  }
  // Takes the value to reach, not a number of steps, and works out the arrow presses from the
  // current one.
  static void Choose(TMComboBox* box, int value) {
    testing::FocusOn(box);
    const int steps = value - box->Value();
    for (int i = 0; i < std::abs(steps); ++i) Press(box, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    Press(box, Qt::Key_Tab);
  }
};

TEST_F(SelfInvoiceChoices, KindFollowsTheSelfInvoiceChoiceAndAssetsLeaveTheTurnover) {
  TWinCAUIVA w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  EXPECT_TRUE(w.TIPOAUTOFT->isEnabled()) << "a self-invoice causal keeps its kind editable";
  // Saying no to self-invoice must clear the kind and the section and lock the kind, so that no
  // leftover 13 or B is saved on an ordinary causal.
  Choose(w.OKAUTOFT, 0);
  EXPECT_EQ(w.TIPOAUTOFT->Value(), 0);
  EXPECT_EQ(w.AUTOFTSEZ->Value(), "");
  EXPECT_FALSE(w.TIPOAUTOFT->isEnabled());
  Choose(w.OKAUTOFT, -1);
  EXPECT_TRUE(w.TIPOAUTOFT->isEnabled());
  // Assets on a sales causal: out of the turnover.
  EXPECT_EQ(w.NOVOLAFF->Value(), 0);
  // The turnover choice was just seen at 0, so its change to -1 can only come from marking the
  // causal as one for assets.
  Choose(w.OKCESP, -1);
  EXPECT_EQ(w.NOVOLAFF->Value(), -1);
  Press(&w, Qt::Key_Escape);
}

}  // namespace
}  // namespace crv
