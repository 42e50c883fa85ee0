// The menu rules of the open company and the check that it can keep books.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "books/company_values.h"
#include "books/paracon.h"
#include "main_form_fixture.h"
#include "shell/mainform/company_readiness.h"

namespace crv::testing {
namespace {

// Registers the accounting windows and consultations up front, because an item with no window
// behind it stays disabled whatever the company's rules say, and that would hide the rule under
// test.
class CompanyMenus : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    companyPath = OpenRossiCompany();
    ASSERT_FALSE(companyPath.isEmpty());
    ASSERT_TRUE(dc->DBDitta.Execute("UPDATE PARACON SET OKPARTITE = -1"));
    // The accounting type is a global that the tests overwrite. TearDown puts this value back, so
    // that the next test does not inherit another kind of company.
    savedType = CompanyAccountingType;
    // Every accounting window and consultation exists.
    for (int n : {252, 270, 271, 272, 267, 302, 303, 304, 305, 306, 307, 652, 653, 604, 609, 660, 662})
      RegisterRegister(n, "GRUPPI", "Registro");
    for (const char* code : {"MASTRINI", "BILUEE", "RICAFISC", "PIANOCONTI"})
      RegisterConsultation(code, [](const ConsultationRequest&) { return ConsultationResult{}; });
  }
  void TearDown() override {
    CompanyAccountingType = savedType;
    MainFormTest::TearDown();
  }
  bool Enabled(const char* item) const { return form->MenuItem(item)->isEnabled(); }

  QString companyPath;
  int savedType = 0;
};

// Alt and a letter opens one menu: no two menus of the bar share it.
TEST_F(CompanyMenus, EachMenuHasItsOwnAccelerator) {
  Open();
  QStringList seen;
  for (QAction* a : form->menuBar()->actions()) {
    const QString text = a->text();
    const int amp = text.indexOf(QLatin1Char('&'));
    // Skips a title with no ampersand or with nothing after it. For a title such as "&File" the
    // position is 0 and the key is F, upper-cased so that both cases of a letter count as the same
    // key.
    if (amp < 0 || amp + 1 >= text.size()) continue;
    const QString key = text.mid(amp + 1, 1).toUpper();
    EXPECT_FALSE(seen.contains(key)) << text.toStdString() << " repeats Alt+" << key.toStdString();
    seen << key;
  }
  // Without a lower bound the loop would also pass on an empty bar or on titles that have no
  // accelerators.
  EXPECT_GE(seen.size(), 10);
}

// The window's first frame, before its first show has opened the company
// the operator logged in to, shows no company's menus and says which
// company is being opened.
TEST_F(CompanyMenus, TheFirstFrameSaysWhichCompanyIsBeingOpened) {
  ValueScope<QString> code(CurrentCompanyCode, QStringLiteral("0001"));
  form = std::make_unique<TMainForm>();
  form->show();  // its first show's work is still to come
  // Read before any event is processed: a Settle() ahead of these checks would let the opening
  // run, and the first frame would be gone.
  EXPECT_EQ(form->AdvToolBarMenu->tabText(0).toStdString(), "Ditta corrente: apertura della ditta 0001 in corso ...");
  for (QMenu* menu : {form->mnuContabi, form->mnuParcelle, form->mnuIva})
    EXPECT_FALSE(menu->menuAction()->isVisible()) << menu->title().toStdString();
  EXPECT_TRUE(form->mnuFile->menuAction()->isVisible());
  EXPECT_FALSE(form->PRESS_F[1]->isEnabled());
  // Lets the work postponed by the first show finish while the form and the company code set above
  // still exist.
  Settle();
}

TEST_F(CompanyMenus, EachMissingPieceKeepsTheAccountingMenusHidden) {
  struct Case {
    const char* sql;
    const char* message;
  };
  // The deletions add up, yet each row expects a single message, so the order of the rows matters.
  // With both registers gone the purchases message alone appears, and with the activities gone too
  // theirs alone does: the check stops at the first gap, looking at activities, then purchases,
  // then sales.
  const Case cases[] = {
      {"DELETE FROM SEZIONALI WHERE TIPOREG = '2'", "Non esistono sezionali vendite"},
      {"DELETE FROM SEZIONALI WHERE TIPOREG = '1'", "Non esistono sezionali acquisti"},
      {"DELETE FROM CODATT", "Tabella attivita' esercitate vuota"},
  };
  Open();
  form->ShowCompanyMenus(true);  // as after the company opened
  form->ApplyCompanyMenus();
  // The complete company must pass in silence first, otherwise the messages below could not be put
  // down to the deletions.
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
  EXPECT_TRUE(form->mnuContabi->menuAction()->isVisible());
  EXPECT_EQ(DefaultActivityCode, "00001");
  for (const Case& c : cases) {
    ASSERT_TRUE(dc->DBDitta.Execute(c.sql)) << c.sql;
    boxes.errors.clear();
    form->ApplyCompanyMenus();
    EXPECT_EQ(boxes.errors, QStringList{c.message}) << c.sql;
    EXPECT_FALSE(form->mnuContabi->menuAction()->isVisible()) << c.sql;
    EXPECT_FALSE(form->mnuIva->menuAction()->isVisible()) << c.sql;
    EXPECT_TRUE(form->mnuFile->menuAction()->isVisible());
    EXPECT_TRUE(form->mnuArchivi->menuAction()->isVisible());
    EXPECT_FALSE(Enabled("mnuCLIENTI"));
  }
  // The activities and registers are still missing here, but they are not reported: the empty
  // parameter table is found before them and gives two messages of its own, in this order.
  ASSERT_TRUE(dc->DBDitta.Execute("DELETE FROM PARACON"));
  boxes.errors.clear();
  EXPECT_FALSE(form->CheckCompanyReady());
  EXPECT_EQ(boxes.errors, QStringList({"Tabella parametri contabili vuota",
                                       "Occorre impostare i parametri di contabilita'"}));
}

TEST_F(CompanyMenus, SimplifiedAccountingDisablesTheJournal) {
  Open();
  struct Case {
    int type;
    bool journal;
    bool parcelle;
  };
  // Types 0 and 2 keep the journal, types 2 and 3 show the fee menu. The sequence turns the
  // journal off and then on, and the fee menu both ways, so the rules must also undo what an
  // earlier pass set.
  for (const Case c : {Case{1, false, false}, Case{3, false, true}, Case{0, true, false}, Case{2, true, true}}) {
    CompanyAccountingType = c.type;
    form->ApplyCompanyMenus();
    EXPECT_EQ(Enabled("mnuMOVCON"), c.journal) << c.type;
    // A disabled item stays in the menu and keeps its number, unlike the items below that are
    // hidden.
    EXPECT_EQ(form->MenuItem("mnuMOVCON")->text(), "5.  Prima nota");
    EXPECT_EQ(Enabled("mnuCAUCON"), c.journal) << c.type;
    // The two simplified-accounting items mirror the journal: one side is enabled exactly when the
    // other is not.
    EXPECT_EQ(Enabled("mnuPROSEMPINI"), !c.journal) << c.type;
    EXPECT_EQ(Enabled("mnuPROSEMPEND"), !c.journal) << c.type;
    EXPECT_EQ(form->PRESS_F[5]->isEnabled(), c.journal) << c.type;
    EXPECT_EQ(form->PRESS_F[7]->isEnabled(), c.journal) << c.type;
    EXPECT_TRUE(form->PRESS_F[6]->isEnabled()) << c.type;
    EXPECT_TRUE(form->PRESS_F[8]->isEnabled()) << c.type;
    EXPECT_EQ(form->mnuParcelle->menuAction()->isVisible(), c.parcelle) << c.type;
    // The simplified books keep no open items.
    EXPECT_EQ(form->MenuItem("mnuPARTCLI")->isVisible(), c.journal) << c.type;
    // The caption is numbered by the rules: this item is B with the journal and moves up to 2 when
    // the simplified books hide the open items.
    EXPECT_EQ(form->MenuItem("mnuCOMPFOR")->text(), c.journal ? "B.  Compensi a terzi" : "2.  Compensi a terzi");
  }
  EXPECT_TRUE(boxes.errors.isEmpty()) << boxes.errors.join("|").toStdString();
}

TEST_F(CompanyMenus, HistoryConsultationSwapsTheYearItems) {
  Open();
  // History comes first and the normal year second, so the second pass has to bring back what the
  // first one took away.
  for (bool history : {true, false}) {
    HistoryConsultation = history;
    form->ApplyCompanyMenus();
    // Reads the rule's own answer from the property, because whether the item is enabled also
    // depends on a window being registered for it, as the next check shows.
    EXPECT_EQ(form->MenuItem("mnuNEWANNO")->property("crvRuleOn").toBool(), !history);
    EXPECT_EQ(form->MenuItem("mnuSAVEFISC")->isEnabled(), false);  // no window registered for 656
    EXPECT_EQ(form->MenuItem("mnuEXITSTO")->property("crvRuleOn").toBool(), history);
    EXPECT_EQ(form->mnuTRASF->menuAction()->isVisible(), !history);
    form->SetTitleText("Prova");
    // isVisibleTo asks whether the panel would show if the form did, so the result does not depend
    // on the form itself being on screen.
    EXPECT_EQ(form->PANEL_STORICO->isVisibleTo(form.get()), history);
  }
  HistoryConsultation = false;
}

}  // namespace
}  // namespace crv::testing
