// The purchase window and its side dialogs: what each dialog is asked and
// when, with dialogs that record the calls.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "entry/engine/vat_document.h"
#include "fake_side_dialog.h"
#include "framework/mcombo_box.h"
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::FakeSideDialog;
using testing::FocusOn;
using testing::PurchaseWindow;
using testing::Press;

SideDialogFlags Only(SideDialogSlot slot) {
  SideDialogFlags f{};
  f[size_t(slot)] = true;
  return f;
}

// Which records a dialog hands over when its document or entry is saved,
// and which of the owner's old records its writer removes: only a link
// dropped; a record handed over again is rewritten in place.
TEST(SideDialogSet, OnlyDialogsToSaveHandOverAndTheWriterRemovesOnlyDroppedLinks) {
  struct Case {
    const char* name;
    bool had, has, toSave;
    bool handed, removed;
  };
  const Case cases[] = {
      {"new with data", false, true, true, true, false},
      {"new never confirmed", false, true, false, false, false},
      {"changed, dialog untouched", true, true, false, false, false},
      {"changed, dialog rewritten", true, true, true, true, false},
      {"changed, link dropped", true, false, true, false, true},
      {"changed, link added", false, true, true, true, false},
  };
  for (const Case& c : cases) {
    QStringList log;
    auto dialog = std::make_unique<FakeSideDialog>("d", &log);
    dialog->SetState(true, c.toSave);
    TSideDialogSet set;
    set.Set(SideDialogSlot::DueDates, std::move(dialog));
    VatDocumentSides sides;
    set.HandTo(sides, c.has ? Only(SideDialogSlot::DueDates) : SideDialogFlags{});
    EXPECT_EQ(log.join(","), c.handed ? "d hand" : "") << c.name;
    EXPECT_EQ(LinksDropped({.OKRATE = c.had}, {.OKRATE = c.has}).OKRATE, c.removed) << c.name;
  }
}

class PurchaseSideDialogs : public PurchaseWindow {
 protected:
  void TearDown() override {
    ForgetSideDialogRegistrations();
    PurchaseWindow::TearDown();
  }
  // Puts a recording dialog in the slot.
  FakeSideDialog* Fake(TWinDOCACQ& w, SideDialogSlot slot, const QString& name) {
    auto dialog = std::make_unique<FakeSideDialog>(name, &log);
    dialog->db = &Db();
    FakeSideDialog* raw = dialog.get();
    w.SideDialogs.Set(slot, std::move(dialog));
    return raw;
  }
  // Saves an invoice whose due-date dialog was confirmed with data.
  qint64 SaveWithDueDates(TWinDOCACQ& w, FakeSideDialog* dueDates) {
    EnterInvoice(w);
    w.Flags.OKRATE = true;
    EXPECT_TRUE(w.OpenDueDates());
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    (void)dueDates;
    return Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  }
  QStringList log;
};

TEST_F(PurchaseSideDialogs, RegisteredDialogsFillTheSlotsAndEmptySlotsAreHarmless) {
  QStringList registered;
  RegisterSideDialog(SideDialogSlot::Intrastat, [&](QWidget* owner, const QString& registerType) {
    registered << registerType + (owner ? " owned" : "");
    return std::make_unique<FakeSideDialog>("i", &log);
  });
  TWinDOCACQ w;
  EXPECT_EQ(registered.join(","), "1 owned");
  ASSERT_NE(w.SideDialogs.Get(SideDialogSlot::Intrastat), nullptr);
  EXPECT_EQ(w.SideDialogs.Get(SideDialogSlot::Assets), nullptr);
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  // A link whose dialog nobody provides neither blocks nor opens anything.
  w.Flags.OKCESP = true;
  EXPECT_FALSE(w.OpenAssets());
  testing::SaveDocument(w);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
}

TEST_F(PurchaseSideDialogs, TheDialogGetsTheHeaderAndItsOkRebuildsTheJournalAndCountsAsAChange) {
  TWinDOCACQ w;
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  log.clear();
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 3);
  struct Case {
    bool touchesJournal, changes;
    int rowsAfter, changeStep;
  };
  for (const Case c : {Case{false, false, 0, 0}, Case{true, true, 3, 1}}) {
    w.MOVCON_MEM.EmptyTable();
    dueDates->touchesJournal = c.touchesJournal;
    dueDates->changes = c.changes;
    const int before = w.Config->NrChangeNormal();
    ASSERT_TRUE(w.OpenDueDates());
    EXPECT_EQ(w.MOVCON_MEM.RecordCount(), c.rowsAfter);
    EXPECT_EQ(w.Config->NrChangeNormal() - before, c.changeStep);
  }
  const SideDialogDocument& d = dueDates->received;
  EXPECT_EQ(d.TIPOREG, "1");
  EXPECT_EQ(d.IDDOC, 0);
  EXPECT_EQ(d.CODCLIFOR, "00001");
  EXPECT_EQ(d.NRDOC, "123");
  EXPECT_EQ(d.NRPROT, 1);
  EXPECT_EQ(d.DATREG, QDate(2011, 3, 10));
  EXPECT_EQ(d.TOTFATT, Currency::FromUnits(1220));
  EXPECT_EQ(d.TOTIMP, Currency::FromUnits(1000));
  EXPECT_EQ(d.TOTIVA, Currency::FromUnits(220));
  EXPECT_EQ(d.vatRows, &w.RIGIVA_MEM);
  EXPECT_EQ(log.join(","), "s edit,s edit");
  // A cancelled dialog changes nothing.
  dueDates->answer = false;
  w.MOVCON_MEM.EmptyTable();
  EXPECT_FALSE(w.OpenDueDates());
  EXPECT_EQ(w.MOVCON_MEM.RecordCount(), 0);
}

TEST_F(PurchaseSideDialogs, AnUnconfirmedDialogStopsTheSaveAndOpensWithItsMessage) {
  TWinDOCACQ w;
  FakeSideDialog* withholding = Fake(w, SideDialogSlot::Withholding, "r");
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  dueDates->revalidate = "Verificare e confermare dettagli scadenze (rate)";
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  log.clear();
  w.Flags.OKCOMPTER = w.Flags.OKRATE = true;
  // Withholding is checked first; its dialog has no text of its own.
  withholding->answer = false;
  testing::SaveDocument(w);
  EXPECT_EQ(Errors(), "Verificare e confermare scheda dati ritenuta");
  EXPECT_EQ(log.join(","), "r edit");
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(Count("MOVIVA"), 0);

  // Confirmed; then the due dates, confirmed for another document number.
  boxes.errors.clear();
  log.clear();
  withholding->answer = true;
  ASSERT_TRUE(w.OpenWithholding());
  dueDates->fits = [](const SideDialogDocument& d) { return d.NRDOC == "123"; };
  ASSERT_TRUE(w.OpenDueDates());
  testing::Retype(w.NRDOC, "124");
  FocusOn(w.TOTFATT);
  log.clear();
  testing::SaveDocument(w);
  EXPECT_EQ(Errors(), "Verificare e confermare dettagli scadenze (rate)");
  EXPECT_EQ(log.join(","), "s edit");
  EXPECT_EQ(Count("MOVIVA"), 0);

  boxes.errors.clear();
  log.clear();
  dueDates->fits = nullptr;
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const qint64 id = Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  // Handed to the document inside its transaction, told the IDDOC they
  // were written under, and read back with the document.
  EXPECT_EQ(log.mid(0, 4).join(","),
            "r hand,s hand,r written " + QString::number(id) + ",s written " + QString::number(id));
  EXPECT_TRUE(log.contains("r load " + QString::number(id))) << log.join(",").toStdString();
  EXPECT_TRUE(log.contains("s load " + QString::number(id)));
  EXPECT_FALSE(withholding->calledOutsideTransaction || dueDates->calledOutsideTransaction);
  EXPECT_EQ(Value("SELECT OKCOMPTER || '/' || OKRATE || '/' || OKCESP FROM MOVIVA").toString(), "-1/-1/0");
  EXPECT_FALSE(dueDates->ToSave());
}

TEST_F(PurchaseSideDialogs, ReadingADocumentLoadsTheLinkedDialogsAndEmptiesTheOthers) {
  TWinDOCACQ w;
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  Fake(w, SideDialogSlot::Accruals, "a");
  ASSERT_TRUE(testing::OpenWindow(w));
  const qint64 id = SaveWithDueDates(w, dueDates);
  log.clear();
  w.GotoSelectedKey();
  EXPECT_TRUE(log.contains("s load " + QString::number(id))) << log.join(",").toStdString();
  EXPECT_TRUE(log.contains("a clear"));
  EXPECT_FALSE(log.contains("a load " + QString::number(id)));
  // A failing load is shown.
  dueDates->failOn = "load";
  boxes.errors.clear();
  w.GotoSelectedKey();
  EXPECT_EQ(Errors(), "s: errore load");
}

// The document's writer failing after the side records were handed to it
// (the journal's last write refused).
constexpr char kRefuseJournal[] =
    "CREATE TRIGGER refuse_journal BEFORE INSERT ON MOVCON BEGIN SELECT RAISE(ABORT, 'scrittura rifiutata'); END";

TEST_F(PurchaseSideDialogs, AFailingSaveLeavesNothingAndKeepsTheOperatorsAndTheDialogsData) {
  TWinDOCACQ w;
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  Exec(kRefuseJournal);
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKRATE = true;
  ASSERT_TRUE(w.OpenDueDates());
  testing::SaveDocument(w);
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_TRUE(Errors().contains("scrittura rifiutata")) << Errors().toStdString();
  EXPECT_FALSE(Db().InTransaction());
  for (const char* table : {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "SALDI", "PROGSEZ"})
    EXPECT_EQ(Count(table), 0) << table;
  EXPECT_EQ(w.NRDOC->Value(), "123");
  EXPECT_EQ(w.RIGIVA_MEM.RecordCount(), 1);
  EXPECT_TRUE(dueDates->ToSave());
  // Once the journal can be written, the same confirmation saves it all.
  Exec("DROP TRIGGER refuse_journal");
  boxes.errors.clear();
  testing::SaveDocument(w);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Count("MOVIVA"), 1);
}

// The document's deletion takes its side records with it, in one
// transaction: a failure at its end leaves the document, its journal and
// the balances it moved.
TEST_F(PurchaseSideDialogs, DeletionTakesTheSideRecordsInTheSameTransaction) {
  TWinDOCACQ w;
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  ASSERT_TRUE(testing::OpenWindow(w));
  const qint64 id = SaveWithDueDates(w, dueDates);
  Exec("INSERT INTO NEWPART (IDDOC, KEYCONTO) VALUES (?, 'F-00001')", {id});
  Exec("CREATE TRIGGER refuse_deletion BEFORE DELETE ON MOVIVA BEGIN SELECT RAISE(ABORT, 'cancellazione rifiutata'); "
       "END");
  Press(&w, Qt::Key_Delete);
  EXPECT_TRUE(Errors().contains("cancellazione rifiutata")) << Errors().toStdString();
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(Count("NEWPART"), 1);
  EXPECT_EQ(Count("MOVCON"), 3);
  EXPECT_EQ(Value("SELECT AVEREFISC FROM SALDI WHERE KEYCONTO = 'F-00001'").toDouble(), 1220);

  Exec("DROP TRIGGER refuse_deletion");
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
  EXPECT_EQ(Count("NEWPART"), 0);
}

// A causal that opens an item and withholds, in a company keeping open
// items: the flags come from the causal, as the operator would get them.
class PurchaseOpenItemFlow : public PurchaseSideDialogs {
 protected:
  void SetUp() override {
    PurchaseSideDialogs::SetUp();
    Exec("UPDATE PARACON SET OKPARTITE = -1");
    ASSERT_TRUE(LoadParacon("01").Ok());
    Exec("UPDATE CAUIVA SET MODAGGPART = 1, OKRIT = -1 WHERE COD = 'FA'");
  }
};

// The withholding comes first: the due dates are built on what is left once
// it is withheld.
TEST_F(PurchaseOpenItemFlow, EnterOnTheGroupOpensTheWithholdingThenComputesTheDueDatesSilently) {
  TWinDOCACQ w;
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  Fake(w, SideDialogSlot::Withholding, "r");
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  ASSERT_TRUE(w.Flags.OKRATE && w.Flags.OKCOMPTER);
  EXPECT_TRUE(w.BRATE->isEnabled());
  EXPECT_EQ(w.LAB_RATE->text(), "Rate");
  log.clear();
  const int before = w.Config->NrChangeNormal();
  FocusOn(w.NRPART);
  Press(w.NRPART, Qt::Key_Return);
  // While adding the due dates are only computed; the withholding shows.
  EXPECT_EQ(log.join(","), "r edit,s prepare");
  EXPECT_EQ(dueDates->received.TOTFATT, Currency::FromUnits(1220));
  EXPECT_EQ(w.Config->NrChangeNormal() - before, 2);
  EXPECT_EQ(QApplication::focusWidget(), w.ListaMovcon);
  // BRATE shows them.
  log.clear();
  w.BRATE->click();
  EXPECT_EQ(log.join(","), "s edit");

  // Changing the saved document, the group shows the due dates.
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_TRUE(w.BRATE->isEnabled()) << "read back with its flags";
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  log.clear();
  FocusOn(w.NRPART);
  Press(w.NRPART, Qt::Key_Return);
  EXPECT_EQ(log.join(","), "r edit,s edit");
}

// Tab leaves the group asking what Enter asks, in the same order: the
// withholding, then the due dates computed on it. Enter goes on to the
// journal; Tab stops on the instalments button, which opens them.
TEST_F(PurchaseOpenItemFlow, TabOnTheGroupAsksWhatEnterAsks) {
  TWinDOCACQ w;
  Fake(w, SideDialogSlot::DueDates, "s");
  Fake(w, SideDialogSlot::Withholding, "r");
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  log.clear();
  FocusOn(w.NRPART);
  Press(w.NRPART, Qt::Key_Tab);
  EXPECT_EQ(log.join(","), "r edit,s prepare");
  EXPECT_EQ(QApplication::focusWidget(), w.BRATE);
  log.clear();
  Press(w.BRATE, Qt::Key_Return);
  EXPECT_EQ(log.join(","), "s edit");
}

TEST_F(PurchaseOpenItemFlow, ACancelledAssetsDialogKeepsTheFocusOnTheGroup) {
  TWinDOCACQ w;
  Fake(w, SideDialogSlot::DueDates, "s");
  Fake(w, SideDialogSlot::Withholding, "r");
  FakeSideDialog* assets = Fake(w, SideDialogSlot::Assets, "c");
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKCESP = true;
  struct Case {
    bool answer;
    bool movesOn;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    assets->answer = c.answer;
    FocusOn(w.NRPART);
    Press(w.NRPART, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget() == w.ListaMovcon, c.movesOn) << c.answer;
  }
}

TEST_F(PurchaseOpenItemFlow, LeavingTheVatRowsOpensTheirDialogsInOrderThenMovesOn) {
  TWinDOCACQ w;
  Fake(w, SideDialogSlot::UsedGoods, "u");
  Fake(w, SideDialogSlot::Intrastat, "i");
  Fake(w, SideDialogSlot::Accruals, "a");
  Fake(w, SideDialogSlot::Assets, "c");
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  struct Case {
    const char* name;
    bool paymentOpen, groupOpen, assets;
    QWidget* focus;
    const char* calls;
  };
  const Case cases[] = {
      {"payment choice first", true, true, false, w.PAGONLINE, "u edit,i edit,a edit"},
      {"then the group", false, true, false, w.NRPART, "u edit,i edit,a edit"},
      {"then the journal, assets first", false, false, true, w.ListaMovcon, "u edit,i edit,a edit,c edit"},
  };
  for (const Case& c : cases) {
    w.Flags.OKBENIUSATI = w.Flags.OKINTRA = w.Flags.OKRATEI = true;
    w.Flags.OKCESP = c.assets;
    w.PAGONLINE->setEnabled(c.paymentOpen);
    w.NRPART->setEnabled(c.groupOpen);
    log.clear();
    // Enter through the VAT row: the document adds up, so no new row.
    FocusOn(w.ListaIva);
    for (int i = 0; i < 12 && QApplication::focusWidget() == w.ListaIva; ++i) Press(w.ListaIva, Qt::Key_Return);
    EXPECT_EQ(log.join(","), c.calls) << c.name;
    EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.name;
  }
}

TEST_F(PurchaseSideDialogs, TheInformationLabelsShowTheLinksAndOpenOnlyALinkedDialog) {
  TWinDOCACQ w;
  Fake(w, SideDialogSlot::Accruals, "a");
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  auto* label = w.findChild<QLabel*>("LAB_RATEI");
  auto* box = w.findChild<QCheckBox*>("OKRATEI");
  ASSERT_TRUE(label && box);
  log.clear();
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(log.isEmpty());
  EXPECT_FALSE(box->isChecked());
  // RATRISC "X" links the accruals.
  testing::Retype(w.RATRISC, "X");
  EXPECT_TRUE(w.Flags.OKRATEI);
  EXPECT_TRUE(box->isChecked());
  EXPECT_TRUE(label->font().underline());
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_EQ(log.join(","), "a edit");
}

TEST_F(PurchaseSideDialogs, WhatTheSideRecordsSayIsShownOnlyAfterTheyCommitted) {
  TWinDOCACQ w;
  FakeSideDialog* withholding = Fake(w, SideDialogSlot::Withholding, "r");
  FakeSideDialog* dueDates = Fake(w, SideDialogSlot::DueDates, "s");
  withholding->says = {Notice(Notice::Done, "Scheda versamento ritenuta generata correttamente")};
  ASSERT_TRUE(testing::OpenWindow(w));
  EnterInvoice(w);
  w.Flags.OKCOMPTER = w.Flags.OKRATE = true;
  ASSERT_TRUE(w.OpenWithholding());
  ASSERT_TRUE(w.OpenDueDates());
  // A save failing after the side records were handed: rolled back,
  // nothing said but the failure.
  Exec(kRefuseJournal);
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_FALSE(Errors().contains("Scheda versamento")) << Errors().toStdString();
  EXPECT_TRUE(Errors().contains("scrittura rifiutata")) << Errors().toStdString();
  Exec("DROP TRIGGER refuse_journal");
  boxes.errors.clear();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(Errors(), "Scheda versamento ritenuta generata correttamente");
  // A success is reported in an information box, not as a warning.
  EXPECT_EQ(boxes.informations, QStringList{"Scheda versamento ritenuta generata correttamente"});
  // The deletion says nothing of a dialog's: its records go with the document.
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0);
  EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace crv
