// The VAT windows read the accounting parameters first: without them they
// show why and go no further, rather than work on the defaults.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>

#include "ledger/windows/register_window_fixture.h"
#include "vat/windows/settlement_window.h"
#include "vat/windows/vat_consolidation_dialog.h"
#include "vat/windows/vat_summaries_window.h"
#include "vat/windows/vat_year_parameters_dialog.h"

namespace crv {
namespace {

using testing::Press;
using testing::Settle;

// Uses the common ledger data as it is; the test itself takes the parameters away.
class ParametersMissing : public testing::LedgerWindowTest {};

TEST_F(ParametersMissing, EachWindowShowsWhyAndIsNotOpened) {
  Exec("DELETE FROM PARACON");
  // The windows differ in type and in the arguments of Execute, so each case wraps its own opening
  // and reports just whether the window was visible.
  struct Case {
    const char* name;
    std::function<void(bool* shown)> run;
  } cases[] = {
      {"credito e plafond",
       [](bool* shown) {
         TWinDlgParaiva w;
         // If the window does open, Esc closes it and the test fails instead of waiting forever.
         // When Execute returns at once, the queued step runs in Settle, which must therefore come
         // before w goes out of scope.
         QTimer::singleShot(0, [&] { *shown = w.isVisible(); if (*shown) Press(&w, Qt::Key_Escape); });
         w.Execute();
         Settle();
       }},
      {"consolidamento",
       [](bool* shown) {
         TWinDlgConsIva w;
         QTimer::singleShot(0, [&] { *shown = w.isVisible(); if (*shown) Press(&w, Qt::Key_Escape); });
         w.Execute(true);
         Settle();
       }},
      {"liquidazione",
       [](bool* shown) {
         TWinDlgCalcIva w;
         QTimer::singleShot(0, [&] { *shown = w.isVisible(); if (*shown) Press(&w, Qt::Key_Escape); });
         w.Execute("2011", 3, false);
         Settle();
       }},
      {"prospetti",
       [](bool* shown) {
         TWinSTPIVA w;
         QTimer::singleShot(0, [&] { *shown = w.isVisible(); if (*shown) Press(&w, Qt::Key_Escape); });
         w.Execute("2011", 3, false);
         Settle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The boxes are shared by the cases; clearing them makes the check below ask for exactly one
    // message from each window.
    boxes.errors.clear();
    bool shown = false;
    c.run(&shown);
    EXPECT_EQ(Errors(), "Tabella parametri contabili vuota");
    EXPECT_FALSE(shown);
  }
}

}  // namespace
}  // namespace crv
