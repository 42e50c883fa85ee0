// Two workstations on one company: the purchase window here, another
// station with its own window in a separate process.
#include "common/folders.h"
#include "fake_side_dialog.h"
#include "locks_station_process.h"
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::FakeSideDialog;
using testing::FocusOn;
using testing::PurchaseWindow;
using testing::Press;

class PurchaseStations : public PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    LogInHere();
  }
  qint64 SaveInvoice(TWinDOCACQ& w) {
    EnterInvoice(w);
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    return Value("SELECT IDDOC FROM MOVIVA").toLongLong();
  }
};

TEST_F(PurchaseStations, ADocumentBeingChangedOrDeletedIsRefusedToTheOtherStation) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  const QString id = QString::number(SaveInvoice(w));
  auto other = OtherStation();

  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  // Browsing is free; changing and deleting are not.
  EXPECT_EQ(other->Send("read " + id).toStdString(), "1/1/1/3/1220.0/1");
  EXPECT_EQ(other->Send("edit " + id), "false");
  EXPECT_EQ(other->errors(), "Record bloccato dall' operatore: SYS");
  EXPECT_EQ(other->Send("delete " + id), "false");
  EXPECT_EQ(other->errors(), "Record bloccato dall' operatore: SYS");

  // Given up here, the document is free for the other station, which now
  // holds it against this one.
  ASSERT_TRUE(w.CancelVar());
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  ASSERT_EQ(other->Send("edit " + id), "true") << other->errors().toStdString();
  boxes.errors.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Errors(), "Record bloccato dall' operatore: ROSSI");
  EXPECT_EQ(Count("MOVIVA"), 1);

  ASSERT_EQ(other->Send("cancel"), "true");
  boxes.errors.clear();
  Press(&w, Qt::Key_Delete);
  EXPECT_EQ(Count("MOVIVA"), 0) << Errors().toStdString();
}

TEST_F(PurchaseStations, ASaveInProgressShowsTheOtherStationTheOldStateUntilItCommits) {
  TWinDOCACQ w;
  QStringList log;
  auto dialog = std::make_unique<FakeSideDialog>("s", &log);
  FakeSideDialog* dueDates = dialog.get();
  w.SideDialogs.Set(SideDialogSlot::DueDates, std::move(dialog));
  ASSERT_TRUE(testing::OpenWindow(w));
  auto other = OtherStation();
  // The save is held inside its transaction, once the document is written.
  QStringList seen;
  dueDates->duringSave = [&](qint64 iddoc) { seen << other->Send("read " + QString::number(iddoc)); };

  EnterInvoice(w);
  w.Flags.OKRATE = true;
  ASSERT_TRUE(w.OpenDueDates());
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  const QString id = QString::number(Value("SELECT IDDOC FROM MOVIVA").toLongLong());
  EXPECT_EQ(seen.join(",").toStdString(), "0/0/0/0/0/0");
  EXPECT_EQ(other->Send("read " + id).toStdString(), "1/1/1/3/1220.0/1");

  // A change: the old document whole while it is held.
  seen.clear();
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  testing::Retype(w.TOTFATT, "610");
  testing::Retype(w.NRPROT, "5");
  FocusOn(w.TOTFATT);
  ASSERT_TRUE(w.OpenDueDates());
  // The VAT row follows the new total before the confirmation.
  w.RIGIVA_MEM.Edit();
  w.RIGIVA_MEM.FieldByName("IMP")->SetAsCurrency(Currency::FromUnits(500));
  w.RIGIVA_MEM.Post();
  testing::SaveDocument(w);
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
  EXPECT_EQ(seen.join(",").toStdString(), "1/1/1/3/1220.0/1");
  EXPECT_EQ(other->Send("read " + id).toStdString(), "1/1/1/3/610.0/5");
}

}  // namespace
}  // namespace crv
