/*
 * Saves the year's balances or removes that save, depending on RecParacon.OKSAVEFISC. ShowPanels
 * reads the flag and opens either the confirm key, which leads to ConfirmNew, or the removal
 * button, which leads to BRIAPRIClick. Both run their engine call through RunMaintenance, then
 * reload Paracon to pick up the flag, and close the window when the run succeeded. Paracon
 * therefore has to be loaded before the panels are chosen.
 */
#include "yearend/windows/fiscal_save_window.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/ruzev_conf.h"
#include "framework/window_keys.h"
#include "ledger/windows/maintenance_frame.h"
#include "yearend/engine/fiscal_save.h"
#include "yearend/engine/forecast_update.h"

namespace crv {

namespace {

// The save and its removal share these two texts for a failed run and for terminals still open.
const QString kLocked = QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'operazione");
const QString kFailed = QStringLiteral("Errore durante la transazione\roperazione annullata");

// Turns the "\r\n" of the window's texts into line breaks.
QString Lines(const char* text) { return QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Builds one framed notice: a centred bold title two points larger than the normal font, then a
// wrapped label for each text. The layout is a QVBoxLayout, and the constructor relies on that
// when it adds the button.
QFrame* Panel(QWidget* parent, const char* name, const char* title, std::initializer_list<const char*> texts) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* box = new QVBoxLayout(panel);
  auto* heading = new QLabel(Lines(title), panel);
  QFont bold = heading->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  heading->setFont(bold);
  heading->setAlignment(Qt::AlignCenter);
  box->addWidget(heading);
  for (const char* text : texts) {
    auto* label = new QLabel(Lines(text), panel);
    label->setWordWrap(true);
    box->addWidget(label);
  }
  return panel;
}

}  // namespace

TWinSAVEFISC::TWinSAVEFISC(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinSAVEFISC");
  setWindowTitle(QStringLiteral("Salvataggio dati bilancio ..."));
  ProcedureNo = kProcedure;
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  Config->ClassPrint = QStringLiteral("SAVEFISC");
  auto* area = new QWidget(LayoutArea());
  auto* outer = new QVBoxLayout(LayoutArea());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(area);
  auto* box = new QVBoxLayout(area);
  PANEL_OKSAVE = Panel(area, "PANEL_OKSAVE", " SALVATAGGIO DATI BILANCIO \r\n ESERCIZIO CORRENTE ...",
                       {" Attenzione ! ",
                        " Eseguito il salvataggio dei dati di bilancio \r\n non sarà più possibile inserire, "
                        "modificare e/o eliminare \r\n scritture contabili inerenti l'esercizio fiscale corrente. ",
                        " La procedura memorizza i saldi attuali di tutti i conti. \r\n "
                        "--------------------------------------------------------------\r\n Da questi valori sarà "
                        "possibile generare :\r\n - le scritture di chiusura dell'esercizio corrente \r\n - le "
                        "scrittura di apertura dell'esercizio successivo \r\n - il riporto dei dati nei pacchetti "
                        "fiscali. "});
  PANEL_OKRIAPRI = Panel(area, "PANEL_OKRIAPRI", " SALVATAGGIO DATI BILANCIO \r\n GIA' EFFETTUATO ...",
                         {" E' possibile eseguire la rimozione del salvataggio\r\n\r\n Cio comporta :\r\n - la "
                          "eliminazione delle scritture di chiusura\r\n - la possibilità di ins. var, e canc. di "
                          "scritture\r\n - la rimozione del riporto dei dati ai pacchetti fiscali. "});
  BRIAPRI = new QPushButton(QStringLiteral("Rimuovi.."), PANEL_OKRIAPRI);
  BRIAPRI->setObjectName("BRIAPRI");
  BRIAPRI->setToolTip(QStringLiteral("Rimuovi precedente\nsalvataggio dati di bilancio"));
  // The button starts closed and its panel hidden; ShowPanels decides on both once the flag has
  // been loaded.
  BRIAPRI->setEnabled(false);
  // The cast holds because Panel gives its frame a QVBoxLayout; another layout there would break
  // it.
  static_cast<QVBoxLayout*>(PANEL_OKRIAPRI->layout())->addWidget(BRIAPRI, 0, Qt::AlignLeft);
  connect(BRIAPRI, &QPushButton::clicked, this, [this] { BRIAPRIClick(); });
  box->addWidget(PANEL_OKSAVE);
  box->addWidget(PANEL_OKRIAPRI);
  box->addStretch(1);
  PANEL_OKRIAPRI->hide();
  resize(560, 420);
}

void TWinSAVEFISC::InitDisplay() {
  TWinNormal::InitDisplay();
  // The flag is loaded before ShowPanels reads it. A failure that carries a text is shown, and the
  // panels then follow whatever RecParacon holds.
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  ShowPanels();
}

// Exactly one panel is visible, and the confirm key is open only while there is no save. The key
// state is changed first, then stored, and then the key panel is updated from it.
void TWinSAVEFISC::ShowPanels() {
  const bool saved = RecParacon.OKSAVEFISC;
  PANEL_OKSAVE->setVisible(!saved);
  PANEL_OKRIAPRI->setVisible(saved);
  BRIAPRI->setEnabled(saved);
  KeyState[keConfirm] = !saved;
  SaveKeyState();
  UpdateKeyPanel();
}

// Each path returns false, even after a successful save, because the window is closed by its own
// request below and not by the caller.
bool TWinSAVEFISC::ConfirmNew() {
  if (RecParacon.OKSAVEFISC) {
    ShowErrorBox(QStringLiteral("Salvataggio dati gia' effettuato"));
    return false;
  }
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) {
    ShowErrorBox(r.Message());
    return false;
  }
  CompanyContext company = CurrentCompanyContext();
  // Either or both messages may appear, but a single question follows them. Answering no ends
  // here, before anything has been saved.
  const MissingYearEndEntries missing = FindMissingYearEndEntries(company, company.FiscalYear());
  if (missing.depreciation) ShowErrorBox(QString::fromUtf8(kMissingDepreciation));
  if (missing.accruals) ShowErrorBox(QString::fromUtf8(kMissingAccruals));
  // The answers say what they do: "Si" saves all the same, "No" leaves
  // the save to run the missing operations first.
  if ((missing.depreciation || missing.accruals) &&
      !AskConfirmation(QString::fromUtf8(kGoOnWithoutMissingEntries)))
    return false;
  // An empty text means the result account raises no objection; otherwise the text is the message
  // to show.
  if (const QString refusal = ResultAccountRefusal(company); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  MaintenanceTexts texts{QStringLiteral("Esegui memorizzazione saldi?"), QStringLiteral("Salvaggio dati in corso ..."),
                         QStringLiteral("Salvataggio dati di bilancio eseguito con successo"), kFailed, kLocked};
  // Kept outside the save's own outcome: when the balances are saved but the forecast fails, the
  // run still counts as successful and the forecast's message is shown afterwards.
  QString forecastFailure;
  const auto save = [&forecastFailure](CompanyContext& c, const RunProgress& p, LeftDocuments*) {
    const Outcome r = SaveFiscalBalances(c, p);
    // The forecast of the year reads the saved balances: it follows the save.
    if (r)
      if (Outcome f = UpdateYearEndForecast(c); !f) forecastFailure = f.Message();
    return r;
  };
  const bool done = RunMaintenance(company, texts, save);
  if (!forecastFailure.isEmpty()) ShowErrorBox(forecastFailure);
  // The reload follows a failed run as well, so that RecParacon matches what is stored.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  if (done) {
    Config->DisableConfCANCEL = true;
    // The close is put off until control is back in the event loop, because this method is still
    // running inside the window. Having the window as context, the timer does nothing if the
    // window is destroyed first.
    QTimer::singleShot(0, this, [this] { RequestClose(); });
  }
  return false;
}

void TWinSAVEFISC::BRIAPRIClick() {
  // The button is enabled only with a save in place, but the flag is tested again here, before the
  // removal is proposed.
  if (!RecParacon.OKSAVEFISC) {
    ShowErrorBox(QStringLiteral("Salvataggio dati non effettuato"));
    return;
  }
  CompanyContext company = CurrentCompanyContext();
  MaintenanceTexts texts{QStringLiteral("Esegui rimozione salvataggio dati bilancio?"),
                         QStringLiteral("Salvaggio dati in corso ..."),
                         QStringLiteral("Rimozione salvataggio dati di bilancio eseguito con successo"), kFailed, kLocked};
  // The removal has no second step, so the outcome of RemoveFiscalSave is the outcome of the run.
  // If it fails the window stays open.
  const bool done = RunMaintenance(
      company, texts, [](CompanyContext& c, const RunProgress& p, LeftDocuments*) { return RemoveFiscalSave(c, p); });
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  if (done) QTimer::singleShot(0, this, [this] { RequestClose(); });
}

}  // namespace crv
