// Another workstation holds the company longer than the busy timeout while
// the operator saves a correct purchase: he waits once, reads that nothing
// was saved and nothing else, keeps what he typed, and saves it once the
// other station lets go. A move to another document meanwhile keeps the
// document on screen whole, and shows the other one whole once free.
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

// What the window shows of a document, header and rows, and the document
// its table stands on.
struct ShownDocument {
  QString number;
  Currency total, taxable, vat, debit;
  int vatRows = 0, entryLines = 0;
  Currency vatRowTaxable;
  qint64 shownId = 0, tableId = 0;
};

ShownDocument Shown(TWinDOCACQ& w) {
  ShownDocument d;
  d.number = w.NRDOC->Value();
  d.total = w.TOTFATT->Value();
  d.taxable = w.TOTIMP->Value();
  d.vat = w.TOTIVA->Value();
  d.debit = w.TOTDARE->Value();
  d.vatRows = w.RIGIVA_MEM.RecordCount();
  d.entryLines = w.MOVCON_MEM.RecordCount();
  w.RIGIVA_MEM.First();
  d.vatRowTaxable = w.RIGIVA_MEM.IsEmpty() ? Currency() : w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency();
  d.shownId = w.IDDOC->Value().toLongLong();
  d.tableId = w.Master->FieldByName("IDDOC")->AsLargeInt();
  return d;
}

void ExpectWhole(TWinDOCACQ& w, const QString& number, int total) {
  const ShownDocument d = Shown(w);
  EXPECT_EQ(d.number, number);
  EXPECT_EQ(d.total, Currency::FromUnits(total));
  EXPECT_EQ(d.taxable, Currency::FromUnits(total * 100 / 122));
  EXPECT_EQ(d.vat, Currency::FromUnits(total - total * 100 / 122));
  EXPECT_EQ(d.debit, Currency::FromUnits(total));
  EXPECT_EQ(d.vatRows, 1);
  EXPECT_EQ(d.vatRowTaxable, Currency::FromUnits(total * 100 / 122));
  EXPECT_EQ(d.entryLines, 3);
  EXPECT_EQ(d.tableId, d.shownId) << "the table stands on the document shown";
}

// The window opens on the last document with the one before it among the
// rows its table has read: the move back needs no read of the header, only
// of the rows, and those the holder stops.
TEST_F(PurchaseBusyCompany, AMoveThatCannotReadItsDocumentKeepsTheOneShownWhole) {
  {
    TWinDOCACQ first;
    ASSERT_TRUE(testing::OpenWindow(first));
    for (const auto& [number, total] : {std::pair{"147", 1220}, std::pair{"148", 2440}}) {
      EnterInvoice(first, number, total);
      testing::SaveDocument(first);
      ASSERT_EQ(first.Config->StatusForm(), sfNORMAL) << Errors().toStdString();
    }
  }
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ExpectWhole(w, "148", 2440);
  Db().SetBusyTimeout(400);
  boxes.errors.clear();
  {
    test::CompanyHolder other;
    ASSERT_TRUE(other.Hold(CRV_COMPANY_HOLDER_PATH, Db().FileName(), "write"));
    testing::Press(&w, Qt::Key_PageUp);
    EXPECT_EQ(boxes.errors, QStringList{kCompanyBusyRead});
    {
      SCOPED_TRACE("held");
      ExpectWhole(w, "148", 2440);
    }
    ASSERT_TRUE(other.Release());
  }
  boxes.errors.clear();
  testing::Press(&w, Qt::Key_PageUp);
  EXPECT_EQ(Errors(), "");
  {
    SCOPED_TRACE("free");
    ExpectWhole(w, "147", 1220);
  }
  testing::Press(&w, Qt::Key_PageDown);
  SCOPED_TRACE("next");
  ExpectWhole(w, "148", 2440);
}

}  // namespace
}  // namespace crv
