// An operator's first day on the demo, at the keyboard alone: the demo is
// installed by the installer programs as the program's first run does, the
// program starts and logs in, and each subsystem's main window is opened on
// the two demo companies by the menu letters, the dashboard's keys and the
// company change by code, and shows data.
#include "analysis/windows/eu_analysis_window.h"
#include "analysis/windows/fiscal_reclassification_window.h"
#include "app/keyboard_walk.h"
#include "assets/windows/depreciation_update_window.h"
#include "exchange/windows/transfer_consult_window.h"
#include "exchange/windows/transfer_export_window.h"
#include "invoicing/windows/fee_invoices_window.h"
#include "invoicing/windows/memo_cards_window.h"
#include "ledger/windows/cost_centres_window.h"
#include "yearend/windows/accruals_window.h"

namespace crv::testing {
namespace {

// What a step's window shows: its rows, -1 when the keys opened another
// window than the step expects.
using RowsShown = std::function<int(QWidget* front)>;

template <typename Window>
RowsShown RegisterRows() {
  return [](QWidget* front) {
    auto* w = dynamic_cast<Window*>(front);
    return w && w->CurrentTable() ? w->CurrentTable()->RecordCount() : -1;
  };
}

struct WalkStep {
  const char* company;  // the company the step runs on
  const char* what;
  const char* keys;     // up to the probe ?, then the keys that leave
  RowsShown rows;       // null: the step opens nothing to look at
};

TEST_F(KeyboardWalk, EachSubsystemOpensWithDataOnBothDemoCompanies) {
  ASSERT_NO_FATAL_FAILURE(StartAndLogIn());

  // What each window shows: its rows, or -1 when another window is in front.
  const RowsShown depreciation = [](QWidget* w) {
    auto* d = dynamic_cast<TWinPROSPAMM*>(w);
    return d ? d->TABDATI.RecordCount() : -1;
  };
  // The simulation with its figures: a taxable income and its rows.
  const RowsShown simulation = [](QWidget* w) {
    auto* d = dynamic_cast<TWinDlgRicaFisc*>(w);
    return d && d->Computed() && !d->Run().IMPRED.IsZero() ? d->SIMFISC_MEM.RecordCount() : -1;
  };
  const RowsShown euAnalysis = [](QWidget* w) {
    auto* d = dynamic_cast<TWinDlgRicaUe*>(w);
    return d ? d->Bilrica.RecordCount() : -1;
  };
  const RowsShown exportToSend = [](QWidget* w) {
    auto* d = dynamic_cast<TWinTrasfCont*>(w);
    return d ? d->QueryMov.RecordCount() : -1;
  };
  const RowsShown exportSent = [](QWidget* w) {
    auto* d = dynamic_cast<TWinConsCont*>(w);
    return d ? d->QueryMov.RecordCount() : -1;
  };
  const WalkStep steps[] = {
      {"0001", "ammortamenti", "Alt+E 2 ? Esc", depreciation},
      {"0001", "ratei e risconti", "Alt+C 7 ? Esc", RegisterRows<TWinRATEI>()},
      {"0001", "centri di costo", "Alt+A C ? Esc", RegisterRows<TWinCENTRI>()},
      {"0001", "simulazione fiscale", "Tab>PRESS_F12 Return ? Esc", simulation},
      {"0001", "analisi UE", "Tab>PRESS_F10 Return ? Esc", euAnalysis},
      // February proposed after January's transfer, its documents listed.
      {"0001", "esporta rettifiche", "Alt+T 2 F11 F2 ? Esc", exportToSend},
      {"0001", "consulta esportazioni", "Alt+T 3 Down ? Esc", exportSent},
      {"0002", "cambio ditta", "Ctrl+F12 '0002' Tab F2", nullptr},
      {"0002", "parcelle definitive", "Alt+P 6 ? Esc", RegisterRows<TWinPARCFAT>()},
      {"0002", "schede promemoria", "Alt+P 4 ? Esc", RegisterRows<TWinPARCMOV>()},
      {"0002", "ammortamenti", "Alt+E 2 ? Esc", depreciation},
      {"0002", "ratei e risconti", "Alt+C 7 ? Esc", RegisterRows<TWinRATEI>()},
      {"0002", "centri di costo", "Alt+A C ? Esc", RegisterRows<TWinCENTRI>()},
      {"0002", "simulazione fiscale", "Tab>PRESS_F12 Return ? Esc", simulation},
      {"0002", "analisi UE", "Tab>PRESS_F10 Return ? Esc", euAnalysis},
  };
  for (const WalkStep& step : steps) {
    SCOPED_TRACE(std::string(step.company) + " " + step.what);
    int rows = -2;
    QString front;
    ASSERT_NO_FATAL_FAILURE(Walk(QString::fromLatin1(step.keys), [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) w = Main()->CurrentWindow();
      front = w ? QString::fromLatin1(w->metaObject()->className()) : QString();
      rows = step.rows(w);
    }));
    if (step.rows) EXPECT_GT(rows, 0) << "in front: " << front.toStdString();
    EXPECT_EQ(CurrentCompanyCode, step.company);
    EXPECT_TRUE(boxes_.errors.isEmpty()) << boxes_.errors.join(" | ").toStdString();
    boxes_.errors.clear();
    // Each window closed again, the dashboard is back.
    EXPECT_EQ(Main()->CurrentWindow(), nullptr);
  }
}

}  // namespace
}  // namespace crv::testing
