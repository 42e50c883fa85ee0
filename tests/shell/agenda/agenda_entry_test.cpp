/*
 * Checks that registering the agenda windows is enough for the main window to create the agenda by
 * its procedure number and to reach the item dialog and printing through the service callbacks.
 */
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "agenda_fixture.h"
#include "shell/agenda/agenda_entry.h"
#include "shell/agenda/agenda_window.h"
#include "shell/mainform/main_form_services.h"
#include "shell/mainform/procedure_registry.h"

using namespace crv;
using namespace crv::testing;

namespace {

class AgendaEntryTest : public AgendaFixture {
 protected:
  // Registrations and service callbacks are global and outlive the test, so they are emptied here,
  // before the fixture closes the data module.
  void TearDown() override {
    ClearProcedureRegistrations();
    MainServices().AgendaItemDialog = {};
    MainServices().PrintAgenda = {};
    AgendaFixture::TearDown();
  }
};

TEST_F(AgendaEntryTest, TheMainWindowOpensTheAgendaAndItsDialogThroughTheRegistration) {
  RegisterAgendaWindows();
  const ProcedureWindowFactory factory = ProcedureWindowOf(211);
  ASSERT_TRUE(factory);
  std::unique_ptr<TBaseform> window(factory());
  EXPECT_NE(dynamic_cast<TWinAgenda*>(window.get()), nullptr);

  ASSERT_TRUE(MainServices().AgendaItemDialog);
  WhenItemDialogShows([](TWinAgendaItem* d) {
    d->EDIT_SUBJECT->setText("dal cruscotto");
    d->BOK->click();
  });
  // Key 0 asks for a new row. The call blocks in the dialog's modal loop, so the action that fills
  // it was queued beforehand.
  EXPECT_TRUE(MainServices().AgendaItemDialog("0000", 0, "Agenda condivisa"));
  QList<QVariantList> rows;
  ASSERT_TRUE(Agenda().Select("SELECT AGENDA, SUBJECT FROM AGENDA", {}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0][0].toString(), "0000");
  EXPECT_TRUE(MainServices().PrintAgenda);
}

}  // namespace
