// Menu commands with their own guards, and consultations moving the window
// in front to the document chosen in them.
#include <QAction>
#include <QMenu>

#include "data/ado_table.h"
#include "books/paracon.h"
#include "framework/medit_num.h"
#include "framework/window_list_services.h"
#include "main_form_fixture.h"

namespace crv::testing {
namespace {

// Opens the sample company but not the main window: each test calls Open() itself, after
// registering the windows and services it needs.
class Commands : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    ASSERT_FALSE(OpenRossiCompany().isEmpty());
  }
};

TEST_F(Commands, SummaryRegisterAndFeeBillingNeedTheirParameters) {
  RegisterRegister(603, "GRUPPI", "Registro riepilogativo");
  RegisterRegister(406, "GRUPPI", "Parcelle proforma");
  Open();
  form->MenuItem("mnuSTPRIEP")->trigger();
  EXPECT_EQ(boxes.errors, QStringList{"Occorre prima attivare il registro dalla sezione parametri di installazione"});
  EXPECT_EQ(form->CurrentWindow(), nullptr);
  // The parameter changes in the table while the main window stays open, so the second trigger
  // passes only if the guard reads the current value.
  ASSERT_TRUE(dc->DBDitta.Execute("UPDATE PARACON SET OKAUX3 = -1"));
  boxes.errors.clear();
  form->MenuItem("mnuSTPRIEP")->trigger();
  ASSERT_NE(form->CurrentWindow(), nullptr) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(form->CurrentWindow()->ProcedureNo, 603);

  boxes.errors.clear();
  // The refused command must leave procedure 603 in front: the guard has to act before any window
  // is opened or closed.
  form->FeeBillingClick(406);
  EXPECT_TRUE(boxes.errors.contains("Impostare parametri parcellazione")) << boxes.errors.join("|").toStdString();
  EXPECT_EQ(form->CurrentWindow()->ProcedureNo, 603);
}

TEST_F(Commands, MaintenanceRunsOnlyWithTheRight) {
  // Both services add to the same counter, so 2 after the two commands means that each ran, and 2
  // again at the end means the refused one did not.
  int runs = 0;
  MainServices().RecalculateBalances = [&] { ++runs; };
  MainServices().RecalculateDepreciationFunds = [&](const QString& asset) {
    EXPECT_EQ(asset, "");
    ++runs;
    return true;
  };
  Open();
  form->MaintenanceClick("mnuRESTARTCONT");
  form->MaintenanceClick("mnuRESTARTCESPITI");
  EXPECT_EQ(runs, 2);
  // The right is withdrawn in the user table with the main window already open, so the next
  // command must notice it without a new login.
  ASSERT_TRUE(dc->DBGlobal.Execute("UPDATE \"USER\" SET NOUTICONT = 'X' WHERE COD = 'TST'"));
  form->MaintenanceClick("mnuRESTARTCONT");
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});
}

TEST_F(Commands, ClosingEveryWindowFirstStopsAtAWindowThatStays) {
  RegisterRegister(702, "GRUPPI", "Importazione");
  Open();
  form->RunProcedure(202);
  auto* w = Current();
  ASSERT_NE(w, nullptr);
  w->DoNew();
  // A pending change makes the close ask its question. Without it the answers queued below would
  // not decide whether the window stays.
  w->Config->AddChange(1, false);
  boxes.answers = {false};
  form->MenuItem("mnuIMPMOVCON")->trigger();
  EXPECT_EQ(boxes.errors, QStringList{"Occorre chiudere prima la finestra corrente"});
  EXPECT_EQ(form->CurrentWindow(), w);
  // The same command now gets yes as its answer: the edited window goes and procedure 702 takes
  // its place, carrying the opening parameter as well as the number.
  boxes.answers = {true};
  boxes.errors.clear();
  form->MenuItem("mnuIMPMOVCON")->trigger();
  Settle();
  ASSERT_NE(form->CurrentWindow(), nullptr);
  EXPECT_EQ(form->CurrentWindow()->ProcedureNo, 702);
  EXPECT_EQ(form->CurrentWindow()->OpeningParameter, 1);
}

TEST_F(Commands, VatPeriodCommandsRefuseWhileTheWindowEdits) {
  int runs = 0;
  RegisterConsultation("CLOSEIVA", [&](const ConsultationRequest&) {
    ++runs;
    return ConsultationResult{};
  });
  Open();
  form->RunProcedure(202);
  Current()->DoNew();
  // The consultation is registered and would run, so the count staying at 0 shows that the refusal
  // comes from the new record being edited in the window in front.
  form->RunConsultation("CLOSEIVA", 0);
  EXPECT_EQ(boxes.errors, QStringList{"Occorre prima completare l'operazione in corso nella finestra corrente ..."});
  EXPECT_EQ(runs, 0);
  Current()->RequestClose();
  boxes.errors.clear();
  form->RunConsultation("CLOSEIVA", 0);
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(dc->DBGlobal.Execute("UPDATE \"USER\" SET NOCLOSEIVA = 'X' WHERE COD = 'TST'"));
  form->RunConsultation("CLOSEIVA", 0);
  EXPECT_EQ(runs, 1);
  // The list was last emptied before the successful run, so this single message also shows that
  // the run itself reported nothing.
  EXPECT_EQ(boxes.errors, QStringList{"Opzione non consentita all'operatore corrente"});
}

// A purchase-document window: it records the keys it is asked to go to.
class DocumentWindow : public TWinTabelle {
 public:
  explicit DocumentWindow(TMAdoConnection* connection) {
    WindowKind = WK_Register;
    setWindowTitle("Fatture di acquisto");
    Master->SetConnection(connection);
    Master->SetTableName("MOVIVA");
    Master->SetIndexName("PrimaryKey");
    auto* box = new QVBoxLayout(LayoutArea());
    auto* iddoc = new TMEditNum(LayoutArea(), Config);
    iddoc->setObjectName("IDDOC");
    box->addWidget(iddoc);
  }
  // Notes the lookup key at the moment of the call. It has to be read here, because the key is
  // shared and is expected to be empty again once the consultation has returned.
  int GotoSelectedKey() override {
    visited << CurrentLookupKey();
    return 1;
  }
  QStringList visited;
};

TEST_F(Commands, ADocumentWindowFollowsOnlyDocumentsOfItsRegister) {
  // Filled by the factory when procedure 302 runs. As a QPointer it turns null if the window is
  // destroyed, so a closed window cannot leave a dangling pointer behind.
  QPointer<DocumentWindow> doc;
  RegisterProcedureWindow(302, [&]() -> TBaseform* {
    doc = new DocumentWindow(&dc->DBDitta);
    return doc;
  });
  // The consultation captures this by reference and returns a copy of it, so each step below
  // chooses the outcome of the next run by changing it.
  ConsultationResult next;
  QList<ConsultationRequest> requests;
  RegisterConsultation("MASTRINI", [&](const ConsultationRequest& r) {
    requests << r;
    return next;
  });
  // Documents 7 is a purchase, 8 an issued invoice.
  MainServices().IsVatDocumentOfRegister = [](const QString& iddoc, const QString& kind) {
    return (iddoc == "7" && kind == "1") || (iddoc == "8" && kind == "2");
  };
  Open();
  form->RunProcedure(302);
  ASSERT_TRUE(doc);
  ASSERT_EQ(form->CurrentWindow(), doc.data());

  // Document 8 belongs to kind 2, while the window in front is the purchase one, so the window
  // must not be asked to move.
  next.document = 8;
  form->RunConsultation("MASTRINI", 0);
  EXPECT_TRUE(doc->visited.isEmpty());
  next.document = 7;
  form->RunConsultation("MASTRINI", 0);
  EXPECT_EQ(doc->visited, QStringList{"7"});
  // The key is emptied after the move, otherwise a later window could take it for its own.
  EXPECT_EQ(CurrentLookupKey(), "");
  // Replaces the result that named document 7. The list still holding one entry shows that this
  // run did not move the window a second time.
  next = ConsultationResult{0, "01-01-01"};
  form->RunConsultation("MASTRINI", 0);
  EXPECT_EQ(doc->visited, QStringList{"7"});
  // An editing window does not follow.
  doc->DoNew();
  // Document 7 moved this window before, so the edit begun by DoNew is the one thing that can hold
  // it back now.
  next.document = 7;
  form->RunConsultation("MASTRINI", 0);
  EXPECT_EQ(doc->visited, QStringList{"7"});
  // All four runs reached the consultation, the one made during the edit included: editing stops
  // the move that follows, not the consultation.
  ASSERT_EQ(requests.size(), 4);
  EXPECT_EQ(requests[0].host, nullptr);
  // The parameter -99 hands the main window over as host, where 0 left the host null.
  form->RunConsultation("MASTRINI", -99);
  EXPECT_EQ(requests.last().host, form.get());
  boxes.fallbackAnswer = true;
}

}  // namespace
}  // namespace crv::testing
