// The accruals register driven by keys: an item typed here is split by
// days between the fiscal year and the next, starts in the year of its
// first day and gets its internal reference before its row is written.
#include "assets/windows/asset_window_fixture.h"
#include "entry/windows/accrual_form.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "yearend/windows/accruals_window.h"

namespace crv {
namespace {

using testing::Press;
using testing::Retype;
using AccrualsRegister = testing::AssetWindowTest;

TEST_F(AccrualsRegister, AnAccrualTypedInTheRegisterIsSplitAndGetsItsReference) {
  const qint64 before = Value("SELECT coalesce(max(ID), 0) FROM IDDOC").toLongLong();
  TWinRATEI w;
  ASSERT_TRUE(testing::OpenWindow(w));
  Press(&w, Qt::Key_Insert);
  ASSERT_EQ(w.Config->StatusForm(), sfNEW);
  EXPECT_EQ(w.Form->TIPO->Value(), 1) << "a deferral of income unless chosen otherwise";
  Retype(w.Form->DES, "assicurazione");
  Retype(w.Form->DATINI, "01102011");
  Retype(w.Form->DATEND, "31032012");
  Retype(w.Form->IMPORTO, "1820");
  Retype(w.Form->CONTO, "66-01-01");
  // 92 days in 2011 and 91 in 2012, a leap year.
  EXPECT_EQ(w.Form->DURATA->Value(), Currency::FromUnits(183));
  EXPECT_EQ(w.Form->TOTFISC->Value(), Currency::FromDouble(914.97));
  EXPECT_EQ(w.Form->TOTSUCC->Value(), Currency::FromDouble(905.03));
  EXPECT_EQ(w.ANNOINI->Value(), "2011");
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(Value("SELECT DES || ' ' || TIPO || ' ' || DURATA || ' ' || TOTFISC || ' ' || TOTSUCC || ' ' || ANNOINI "
                  "FROM RATEI")
                .toString(),
            "ASSICURAZIONE 1 183 914.97 905.03 2011");
  const qint64 id = Value("SELECT IDDOC FROM RATEI").toLongLong();
  EXPECT_GT(id, before) << "a reference of the IDDOC generator";
  EXPECT_EQ(w.IDDOC->Value(), QString::number(id));

  // A period that ends before it starts has no shares.
  Press(&w, Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(w.Config->StatusForm(), sfVAR);
  Retype(w.Form->DATEND, "01092011");
  EXPECT_EQ(w.Form->TOTFISC->Value(), Currency());
  EXPECT_EQ(w.Form->TOTSUCC->Value(), Currency());
  Press(&w, Qt::Key_F2);
  EXPECT_EQ(Value("SELECT IDDOC || ' ' || TOTFISC FROM RATEI").toString(), QString::number(id) + " 0.0")
      << "a changed item keeps its reference";
}

}  // namespace
}  // namespace crv
