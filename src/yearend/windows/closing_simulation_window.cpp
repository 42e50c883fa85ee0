/*
 * Shows the closing estimate as two columns of numeric fields, costs and revenues, built from two
 * static tables. Each field is tied by name to a figure of the ClosingSimulation: a typed value
 * goes in through Set, and ShowFigures then reads every figure back through Value. Computed
 * figures are coloured and kept out of the focus order. InitDisplay loads the simulation from the
 * company's data before the first display.
 */
#include "yearend/windows/closing_simulation_window.h"

#include <QHBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/form_rows.h"
#include "framework/medit_num.h"
#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"

namespace crv {

namespace {

// Field, caption, decimals (-1: the currency's), help.
struct SimulationField {
  // Serves as key in both the Simulation and the Fields map; the edit's own name is this text with
  // "_" added, as in "TFR_".
  const char* name;
  const char* caption;
  int decimals;
  const char* help;
};

// The order here is the order on the page, and INAIL and AMMORTAMENTI must directly follow the
// field whose row they share.
const SimulationField kCosts[] = {
    {"R0100", " Esistenze iniziali ", -1, ""},
    {"R0300", " Merce c/acquisti", -1, ""},
    {"R0200", " Rimanenze finali ", -1, ""},
    {"R0200NEW", "Previsione ...", -1, "Indicare previsione rimanenze finali"},
    {"COSTOVEN", " Costo del venduto", -1, ""},
    {"R0301", " Servizi c/acquisti ", -1, ""},
    {"R0302", " Acq. altri beni materiali", -1, ""},
    {"R0310", " Costi non ammortizzabili", -1, ""},
    {"R0600", " Stipendi e salari ", -1, ""},
    {"R0601", " Oneri sociali ", -1, ""},
    {"PERCINAIL", "Prev. inail ...", 2, "% Inail"},
    {"INAIL", "", -1, "Importo Inail"},
    {"TFR", "Previsione T.F.R ............", -1, "Importo di previsione T.F.R."},
    {"R0700", " Oneri di gestione ", -1, ""},
    {"R0800", " Costi non deducibili ", -1, ""},
    {"R0900", " Spese bancarie", -1, ""},
    {"R1000", " Interessi passivi ", -1, ""},
    {"R1200", " Altri costi ", -1, ""},
    {"NRMESI", "Previsione amm.ti", 0, "Indicare il numero di mesi previsione ammortamenti"},
    {"AMMORTAMENTI", "", -1, "Ammortamenti"},
    {"TOTCOSTI", " Totale costi ", -1, ""},
};

const SimulationField kRevenues[] = {
    {"R0400", " Merce c / vendite", -1, ""},
    {"R0500", " Corrispettivi ", -1, ""},
    {"CORRISPETTIVI", "Previsione ...", -1, "Previsione ulteriore vendite"},
    {"PERCRIC", " % Ricarico", 2, ""},
    {"R0401", " Servizi c / vendite", -1, ""},
    {"R1100", " Interessi attivi ", -1, ""},
    {"R1300", " Altri ricavi ", -1, ""},
    {"TOTRIC", " Totale ricavi ", -1, ""},
    {"RISULTATO", " Risultato economico", -1, ""},
    {"VARAUM1", " + Costi non deducibili ", -1, ""},
    {"VARAUM2", " + Altre variaz. in aum.to ", -1, ""},
    {"VARDIM1", " - Variaz. in diminuzione ", -1, ""},
    {"UTILE", "Utile fiscale .................", -1, ""},
    {"PERDITA", "oppure Perdita ............", -1, ""},
};

// Fields that share the row of the one before them.
bool SameRow(const char* name) {
  // Compares the text, since == on two char pointers would compare addresses. With these names
  // PERCINAIL and INAIL stand side by side, as do NRMESI and AMMORTAMENTI.
  return QLatin1String(name) == QLatin1String("INAIL") || QLatin1String(name) == QLatin1String("AMMORTAMENTI");
}

}  // namespace

TWinSIMULA::TWinSIMULA(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSIMULA");
  setWindowTitle(QStringLiteral("Simulazione di chiusura"));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  auto* columns = new QHBoxLayout(area);
  // Used for the fields whose table entry has negative decimals; PERCINAIL keeps its own 2 and
  // NRMESI its 0.
  const int currency = RecParacon.NRDECBASE;
  auto column = [&](const SimulationField* fields, size_t count) {
    auto* page = new QWidget(area);
    columns->addWidget(page, 1);
    FormRows r(this, page, 6);
    for (size_t i = 0; i < count; ++i) {
      const SimulationField& f = fields[i];
      // The first field needs no new row, as the builder starts on one.
      if (i > 0 && !SameRow(f.name)) r.Row();
      TMEditNum* edit = r.Number(QString::fromLatin1(f.name) + QStringLiteral("_"), QString::fromUtf8(f.caption),
                                 f.decimals < 0 ? currency : f.decimals, 14);
      // Amounts and percentages may be negative; a number of months may not.
      edit->SetEnableNeg(QLatin1String(f.name) != QLatin1String("NRMESI"));
      if (*f.help) edit->HelpOnLine = QString::fromUtf8(f.help);
      const QString name = QString::fromLatin1(f.name);
      // The simulation itself says which names it works out, so the tables hold no flag for it.
      if (ClosingSimulation::Computed(name)) {
        edit->SetColorField(cfCalc);
        edit->setFocusPolicy(Qt::NoFocus);
      }
      // The name is captured by copy because the handler outlives the loop's local variable. One
      // change can move many figures, hence the full refresh.
      edit->OnChangeValue = [this, name](QObject*, double, double now) {
        Simulation.Set(name, now);
        ShowFigures();
      };
      Fields[name] = edit;
    }
    r.Stretch();
  };
  column(kCosts, std::size(kCosts));
  column(kRevenues, std::size(kRevenues));
  // Must follow both column calls: looking up a name not yet in the map would insert a null
  // pointer.
  Config->FocusNEW = Fields[QStringLiteral("R0200NEW")];
  Config->FocusVAR = Config->FocusNEW;
  resize(900, 620);
}

void TWinSIMULA::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  ProgressOpen(QStringLiteral("Calcolo in corso ..."), 3);
  ProgressStep();
  CompanyContext company = CurrentCompanyContext();
  // The outcome is kept until the progress display is closed, so the error box does not appear
  // over it. The figures are shown even when loading failed.
  const Outcome r = Simulation.Load(company);
  ProgressStep();
  ShowFigures();
  ProgressStep();
  ProgressClose();
  if (!r) ShowErrorBox(r.Message());
  // Nothing to confirm: the window only estimates.
  KeyState[keConfirm] = false;
  SaveKeyState();
  UpdateKeyPanel();
}

void TWinSIMULA::ShowFigures() {
  // Keeps the SetValue calls below from being taken for typing: OnChangeValue would write each
  // figure back into the simulation and call this method again. It lasts until the method returns.
  SilentScope silent(Config);
  for (const auto& [name, edit] : Fields) edit->SetValue(Currency::FromDouble(Simulation.Value(name)));
}

}  // namespace crv
