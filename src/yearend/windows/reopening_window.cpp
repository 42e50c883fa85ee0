/*
 * Takes the company back to the previous fiscal year, after explaining to the operator which
 * entries will be removed. ConfirmNew reloads the parameters, asks the engine whether reopening is
 * refused, and hands the work to RunMaintenance with the texts to show. The parameters are loaded
 * once more afterwards, since the run can change the fiscal year they hold.
 */
#include "yearend/windows/reopening_window.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "framework/outcome_box.h"
#include "framework/window_keys.h"
#include "ledger/windows/maintenance_frame.h"
#include "yearend/engine/year_reopening.h"

namespace crv {

TWinRiapriAnno::TWinRiapriAnno(QWidget* parent) : TWinNormal(parent) {
  setObjectName("WinRiapriAnno");
  setWindowTitle(QStringLiteral("Riporta indietro esercizio fiscale"));
  ProcedureNo = kProcedure;
  Config->DisableConfCANCEL = true;
  auto* panel = new QFrame(LayoutArea());
  panel->setFrameShape(QFrame::StyledPanel);
  auto* outer = new QVBoxLayout(LayoutArea());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(panel);
  auto* box = new QVBoxLayout(panel);
  auto* title = new QLabel(QStringLiteral(" RIPRISTINA ESERCIZIO PRECEDENTE "), panel);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  title->setFont(bold);
  title->setAlignment(Qt::AlignCenter);
  box->addWidget(title);
  auto* text = new QLabel(
      QStringLiteral("  \r\n l'operazione consente di tornare al precente esercizio fiscale \r\n \r\n ciò comporta:\r\n "
                     "\r\n   1 - eliminazione della scrittura di apertura conti nell'esercizio corrente\r\n        e "
                     "riprese risconti da esercizi precedenti\r\n \r\n   2 - eliminazione della scrittura di chiusura "
                     "conti nell'esercizio precedente \r\n        e chiusura ratei e risconti\r\n   \r\n     ")
          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
      panel);
  text->setObjectName("SPIEGAZIONE");
  box->addWidget(text);
  box->addStretch(1);
  resize(560, 360);
}

// A failed load is shown, but the window still opens; ConfirmNew loads again and stops there if
// the parameters remain unavailable.
void TWinRiapriAnno::InitDisplay() {
  TWinNormal::InitDisplay();
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  SaveKeyState();
  UpdateKeyPanel();
}

bool TWinRiapriAnno::ConfirmNew() {
  // Read again at the moment of confirming, because the parameters may have changed since the
  // window opened and the refusal check should see the current ones.
  if (!ShowOnFailure(LoadParacon(QStringLiteral("01")))) return false;
  CompanyContext company = CurrentCompanyContext();
  if (const FailureText refusal = ReopeningRefusal(company); !refusal.isEmpty()) {
    ShowErrorBox(refusal);
    return false;
  }
  // The texts are given by position, so their order matters: question, progress, success, failure,
  // company in use. The year is put in before the run, so it names the year being left: going from
  // 2024 back to 2023 shows 2024.
  const MaintenanceTexts texts{
      QStringLiteral("Esegui ripristino esercizio precedente?"),
      QStringLiteral("Rimozione scritture di apertura ") + QString::number(company.FiscalYear()),
      QStringLiteral("Ripristino esercizio precedente eseguito con successo"),
      QStringLiteral("Errore durante l'operazione di ripristino\rL'esercizio fiscale è rimasto quello precedente"),
      QStringLiteral("Tutti i terminali devono essere chiusi per eseguire l'operazione")};
  // The third argument goes unused, as the reopening reports no documents left out.
  const bool done = RunMaintenance(
      company, texts, [](CompanyContext& c, const RunProgress& p, LeftDocuments*) { return ReopenPreviousYear(c, p); });
  // Done whatever the outcome, so that the parameters in memory match what is stored.
  ShowOnFailure(LoadParacon(QStringLiteral("01")));
  // Only a completed run closes the window, once ConfirmNew has returned; otherwise it stays open
  // for another attempt.
  if (done) QTimer::singleShot(0, this, [this] { RequestClose(); });
  return false;
}

}  // namespace crv
