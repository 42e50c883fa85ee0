// F2 pressed while a VAT cell is still being typed: the save takes what the
// cell holds, checked as if the cell had been left.
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::PurchaseWindow;
using testing::Settle;

// The taxable amount retyped to 500.00 leaves the VAT rows short of the
// total: the save is refused and nothing is written.
TEST_F(PurchaseWindow, ASaveFromAnOpenCellTakesWhatItHolds) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_NO_FATAL_FAILURE(EnterInvoice(w, "123"));
  FocusOn(w.ListaIva);
  w.ListaIva->SetSelectedIndex(w.ListaIva->ColumnOfField("IMP"));
  Settle();
  for (QChar c : QString("500")) {
    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    Settle();
  }
  ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "the cell is not open";

  Press(QApplication::focusWidget(), Qt::Key_F2);

  EXPECT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(500));
  EXPECT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(Errors().toStdString(), "Quanto indicato nel castelletto iva non corrisponde al totale documento");
  EXPECT_EQ(Count("MOVIVA"), 0);
  EXPECT_EQ(Count("RIGIVA"), 0);
}

}  // namespace
}  // namespace crv
