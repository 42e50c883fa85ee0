// A purchase given up while a VAT row is still being typed: the row goes
// with the document, and the window shows the saved document again.
#include "purchase_window_fixture.h"

namespace crv {
namespace {

using testing::FocusOn;
using testing::Press;
using testing::PurchaseWindow;
using testing::Settle;

enum class Editing { NewDocument, SavedDocument };
enum class Leaving { EscKey, WindowClosed };

struct GivenUp {
  const char* name;
  Editing editing;
  Leaving leaving;
};

class PurchaseGivenUp : public PurchaseWindow, public ::testing::WithParamInterface<GivenUp> {
 protected:
  // Types a cell of the VAT grid's current row and leaves it with Enter.
  void TypeVatCell(TWinDOCACQ& w, const char* field, const QString& text) {
    FocusOn(w.ListaIva);
    w.ListaIva->SetSelectedIndex(w.ListaIva->ColumnOfField(QString::fromLatin1(field)));
    Settle();
    for (QChar c : text) {
      QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
      Settle();
    }
    Press(QApplication::focusWidget(), Qt::Key_Return);
  }
  QString StoredVatRows() {
    return Value("SELECT group_concat(CODIVA || ':' || IMP || ':' || IVA, ' ') FROM RIGIVA").toString();
  }
  QString ShownVatRows(TWinDOCACQ& w) {
    QStringList rows;
    for (w.RIGIVA_MEM.First(); !w.RIGIVA_MEM.Eof(); w.RIGIVA_MEM.Next())
      rows << QStringLiteral("%1:%2:%3")
                  .arg(w.RIGIVA_MEM.FieldByName("CODIVA")->AsString(),
                       w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency().ToPlainText(2),
                       w.RIGIVA_MEM.FieldByName("IVA")->AsCurrency().ToPlainText(2));
    return rows.join(' ');
  }
};

// The first row taken down to 500.00, a second one begun with its amount
// and no code yet; then the operator gives the document up and says yes.
TEST_P(PurchaseGivenUp, DropsTheVatRowBeingTypedAndWritesNothing) {
  TWinDOCACQ w;
  ASSERT_TRUE(testing::OpenWindow(w));
  ASSERT_NO_FATAL_FAILURE(EnterInvoice(w, "123"));
  testing::SaveDocument(w);
  ASSERT_EQ(Errors(), "");
  ASSERT_EQ(w.Config->StatusForm(), sfNORMAL);
  const QString stored = StoredVatRows();
  ASSERT_EQ(stored, "22:1000.0:220.0");
  const QString shown = ShownVatRows(w);

  if (GetParam().editing == Editing::NewDocument) {
    ASSERT_NO_FATAL_FAILURE(EnterInvoice(w, "124"));
  } else {
    Press(&w, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(w.Config->StatusForm(), sfVAR) << Errors().toStdString();
  }
  TypeVatCell(w, "IMP", "500");
  Press(QApplication::focusWidget(), Qt::Key_Return);  // past the VAT: a new row
  ASSERT_EQ(w.RIGIVA_MEM.State(), dsInsert) << Errors().toStdString();
  TypeVatCell(w, "IMP", "300");
  ASSERT_EQ(w.RIGIVA_MEM.State(), dsInsert) << Errors().toStdString();
  ASSERT_TRUE(w.RIGIVA_MEM.FieldByName("CODIVA")->IsNull());
  ASSERT_EQ(w.RIGIVA_MEM.FieldByName("IMP")->AsCurrency(), Currency::FromUnits(300));
  ASSERT_EQ(Errors(), "");

  if (GetParam().leaving == Leaving::EscKey)
    Press(QApplication::focusWidget(), Qt::Key_Escape);
  else
    w.close();
  Settle();

  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(w.Config->StatusForm(), sfNORMAL);
  EXPECT_EQ(w.RIGIVA_MEM.State(), dsBrowse);
  EXPECT_EQ(ShownVatRows(w), shown);
  EXPECT_EQ(w.NRDOC->Value(), "123");
  EXPECT_EQ(Count("MOVIVA"), 1);
  EXPECT_EQ(StoredVatRows(), stored);
  EXPECT_EQ(Value("SELECT group_concat(DARE || '/' || AVERE, ' ') FROM (SELECT DARE, AVERE FROM MOVCON ORDER BY IDRIG)").toString(),
            "0.0/1220.0 220.0/0.0 1000.0/0.0");
}

INSTANTIATE_TEST_SUITE_P(Ways, PurchaseGivenUp,
                         ::testing::Values(GivenUp{"NewByEsc", Editing::NewDocument, Leaving::EscKey},
                                           GivenUp{"NewByClosing", Editing::NewDocument, Leaving::WindowClosed},
                                           GivenUp{"ChangedByEsc", Editing::SavedDocument, Leaving::EscKey}),
                         [](const ::testing::TestParamInfo<GivenUp>& info) { return info.param.name; });

}  // namespace
}  // namespace crv
