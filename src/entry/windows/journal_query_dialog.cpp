/*
 * Asks for the criteria of a journal search and gives them back as a JournalFilter. The
 * constructor lays out the fields, Execute runs the dialog modally over the values left from its
 * last run, and Filter reads those fields. A caller that keeps the object between searches
 * therefore keeps its criteria too, and should read Filter only after Execute has returned true.
 */
#include "entry/windows/journal_query_dialog.h"

#include <QVBoxLayout>

#include "books/account_keys.h"
#include "framework/form_placement.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinQueryMovcon::TWinQueryMovcon(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinQueryMovcon");
  setWindowTitle(QStringLiteral("Consulta giornale per .."));
  PANEL_HELP->hide();
  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  SELCONTO = r.Account("SELCONTO", QStringLiteral("Codice sottoconto"));
  SELCONTO->HelpOnLine = QStringLiteral("Codice sottoconto, [F3] - Lista");
  SELCONTO_DES = findChild<TMEditStr*>(QStringLiteral("SELCONTO_DES"));
  r.Row();
  SELDAT1 = r.Date("SELDAT1", QStringLiteral("dalla data .. "));
  SELDAT2 = r.Date("SELDAT2", QStringLiteral(".. alla data"));
  r.Row();
  SELCENTRO = r.Code("SELCENTRO", QStringLiteral("Centro di costo / ricavo"), 4, QStringLiteral("CENTRI"));
  SELCENTRO->HelpOnLine = QStringLiteral("Codice centro di costo/ricavo, [F3] - Lista");
  SELCENTRO->Link.AutoPTable = QStringLiteral("CENTRI");
  SELCENTRO_DES = findChild<TMEditStr*>(QStringLiteral("SELCENTRO_DES"));
  r.Row();
  SELDES = r.Text("SELDES", QStringLiteral("Ricerca per descrizione .. "), 61, 40);
  SELDES->HelpOnLine =
      QStringLiteral("Ricerca .. [xx%] = inizia con xx, [%xx%] contiene xx, [%xx] termina con xx");
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->FocusNEW = SELCONTO;
  Config->FocusVAR = SELCONTO;
  // The chosen account is the one the entry grids propose next.
  SELCONTO->OnChangeValue = [](QObject*, const QString&, const QString& account) {
    // A blank account leaves the last one in place, so clearing the field does not lose it.
    if (!account.trimmed().isEmpty()) LastAccountCode = account.trimmed();
  };
  PlaceFormOnMonitor(this, 0, 0.4);
}

bool TWinQueryMovcon::Execute() {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->StoreOriginalValues();
  Config->SetControlsVarMode();
  // Queued, so that the focus is set once ShowModal runs the event loop and not before the dialog
  // is up.
  QMetaObject::invokeMethod(this, [this] { SELCONTO->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  const bool confirmed = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  return confirmed;
}

bool TWinQueryMovcon::ConfirmNew() { return ConfirmVar(); }

bool TWinQueryMovcon::ConfirmVar() {
  // A value refused in the field being typed stops the confirmation.
  if (!CommitCurrentField()) return false;
  SetStatus(sfNORMAL);
  return true;
}

JournalFilter TWinQueryMovcon::Filter() const {
  JournalFilter f;
  // Texts are trimmed, so a field holding only blanks reads as empty.
  f.account = SELCONTO->Value().trimmed();
  f.centre = SELCENTRO->Value().trimmed();
  f.pattern = SELDES->Value().trimmed();
  f.from = SELDAT1->Date();
  f.to = SELDAT2->Date();
  return f;
}

}  // namespace crv
