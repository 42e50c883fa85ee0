// Another workstation holds the company longer than the busy timeout while
// the operator saves a correct purchase: he waits once, reads that nothing
// was saved and nothing else, keeps what he typed, and saves it once the
// other station lets go.
#include <QLineEdit>

#include "data/busy_wait.h"
#include "purchase_window_fixture.h"
#include "support/company_holder.h"

namespace crv {
namespace {

using testing::PurchaseWindow;

class PurchaseBusyCompany : public PurchaseWindow {
 protected:
  void SetUp() override {
    PurchaseWindow::SetUp();
    InstallBusyWaitView([this](bool waiting) {
      if (waiting) ++waits;
    });
  }
  void TearDown() override {
    InstallBusyWaitView({});
    PurchaseWindow::TearDown();
  }
  int waits = 0;
};

// Held by a commit in progress (nothing can be read) or by a long read
// (nothing can be written).
TEST_F(PurchaseBusyCompany, ASaveWaitsOnceSaysNothingWasSavedAndKeepsTheDocument) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  int saved = 0;
  for (const char* mode : {"write", "read"}) {
    SCOPED_TRACE(mode);
    EnterInvoice(w, QString::number(123 + saved));
    Db().SetBusyTimeout(400);
    boxes.errors.clear();
    waits = 0;
    {
      test::CompanyHolder other;
      ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), mode));
      testing::Press(&w, Qt::Key_F2);
      EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyWrite});
      EXPECT_EQ(waits, 1);
      EXPECT_EQ(w.Config->StatusForm(), sfNEW);
      EXPECT_EQ(w.TOTFATT->Value(), Currency::FromUnits(1220));
      EXPECT_EQ(w.TOTIMP->Value(), Currency::FromUnits(1000));
      EXPECT_FALSE(Db().InTransaction());
      ASSERT_TRUE(other.Release());
    }
    EXPECT_EQ(Count("MOVIVA"), saved);
    boxes.errors.clear();
    testing::SaveDocument(w);
    EXPECT_EQ(w.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    EXPECT_EQ(Count("MOVIVA"), ++saved) << Errors().toStdString();
  }
}

}  // namespace
}  // namespace crv
