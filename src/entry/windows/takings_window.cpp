/*
 * Window for takings documents, built on the common VAT document window with register type "3".
 * The constructor lays out the fields and attaches the handlers that tie them together: the
 * causal, the customer and the payment choice each influence the proposed entry lines.
 * CurrentDocument turns the screen into a document, and RebuildEntryLines makes the journal rows
 * from it. Handlers also fire while a document is merely being read, so whatever changes data
 * first checks EditMode.
 */
#include "entry/windows/takings_window.h"

#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/current_records.h"
#include "framework/operator_boxes.h"
#include "entry/windows/document_vat_totals.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/takings_document_flags.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinDOCCOR::TWinDOCCOR(QWidget* parent) : TWinVatDocument(QStringLiteral("3"), parent) {
  ConsultCustomers = true;
  ConsultWithholding = false;
  NameWindow(QStringLiteral("WinDOCCOR"), QStringLiteral("Corrispettivi"), kTakingsProcedure, QString());

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  CODATT = r.Code("CODATT", QStringLiteral("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  r.Row();
  CODCAU = r.Code("CODCAU", QStringLiteral("Codice causale"), 5, QStringLiteral("CAUIVA"));
  CODCAU->Link.ObjName = QStringLiteral("COR");
  CODCAU->Required = true;
  DESIVA = r.Text("DESIVA", QStringLiteral("Descrizione"), 16, 16);
  DESIVA->HelpOnLine = QStringLiteral("Descrizione da stampare sui registri");
  MODAGGPART = r.Choice("MODAGGPART", QString(), ItemTexts({"..", "[+]", "[-]"}));
  MODAGGPART->setToolTip(QStringLiteral("[+] = Incrementa/crea partita, [-] = storna partita esistente"));
  // The operator cannot change this field; the CODCAU handler fills it from the causal.
  MODAGGPART->setEnabled(false);
  MODAGGPART->setFocusPolicy(Qt::NoFocus);
  r.Row();
  DATREG = r.Date("DATREG", QStringLiteral("Data registr."));
  DATREG->Required = true;
  DATREG->HelpOnLine = QStringLiteral("Data registrazione movimento");
  ANNOIVA = r.Shown("ANNOIVA_", QStringLiteral("Periodo Iva"), 4);
  MESEIVA = r.Shown("MESEIVA_", QString(), 2);
  TOTFATT = r.Number("TOTFATT", QStringLiteral("Totale"), 2, 13);
  TOTFATT->HelpOnLine = QStringLiteral("Totale documento");
  IDDOC = r.Shown("IDDOC", QStringLiteral("nr. rif. int."), 8);
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
  // Like UNIPRO below, enabled according to the company's settings as they are when the window is
  // built.
  CODCENTRO->setEnabled(CurrentCompanyContext().Paracon().OKANA);
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  UNIPRO->setEnabled(CurrentCompanyContext().Paracon().OKUNIPRO);
  r.Row();
  CODCLI = r.Code("CODCLI", QStringLiteral("Codice cliente ..."), 6, QStringLiteral("CLIENTI"));
  CODCLI->HelpOnLine = QStringLiteral("Codice fornitore");
  CODANA = r.Shown("CODANA", QString(), 8);
  // Hidden, it holds the KEYCONTO of the chosen customer, which the CODCLI handler looks up.
  CODANA->setVisible(false);
  PAGONLINE = r.Choice("PAGONLINE", QStringLiteral("Corr. a credito?"), ItemTexts({"0. a credito", "1. incassato"}));
  NRPART = r.Upper("NRPART", QStringLiteral("gruppo partite"), 12, 12);
  NRPART->HelpOnLine = QStringLiteral("Riferimento raggruppamento partite ");
  AddInstalmentsButton(r);
  r.Row();
  NOTE = r.Text("NOTE", QStringLiteral("note"), 30, 30);
  NOTE->HelpOnLine = QStringLiteral("Annotazioni da stampare");
  r.Row();
  // Takings know only used goods; the other labels stay "...".
  const auto never = [](const PurchaseLinkFlags&) { return false; };
  AddInformationPanel(r, {{"LAB_COMPTER", "OKCOMPTER", "...", "", never, nullptr},
                          {"LAB_CESP", "OKCESP", "...", "", never, nullptr},
                          {"LAB_LEASING", "OKLEASING", "...", "", never, nullptr},
                          {"LAB_INTRA", "OKINTRA", "...", "", never, nullptr},
                          {"LAB_BENIUSATI", "OKBENIUSATI", "Beni usati", "Dettaglio beni usati",
                           [](const PurchaseLinkFlags& f) { return f.OKBENIUSATI; }, [this] { OpenUsedGoods(); }},
                          {"LAB_RATEI", "OKRATEI", "...", "", never, nullptr}});
  AddRowGrids(r, area);


  // MODAGGPART and the VAT period follow the causal in view mode too; the rest happens only while
  // editing.
  CODCAU->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    TRecCauiva causal;
    LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
    MODAGGPART->SetValue(causal.MODAGGPART);
    if (Config->EditMode()) {
      // On a new document the description always follows the causal. On an existing one it is
      // filled only when blank, so a text already saved survives a change of causal.
      if (DESIVA->Value().trimmed().isEmpty() || Config->StatusForm() == sfNEW) DESIVA->SetValue(causal.DESIVA);
      // Flags come before the entry lines because they act on PAGONLINE and NRPART, which
      // RebuildEntryLines reads through CurrentDocument.
      DeriveFlags();
      RebuildEntryLines();
    }
    ComputeVatPeriod();
  };
  CODCLI->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    if (!Config->EditMode()) return;
    // Clearing the customer clears the account as well, without a query. A code not found in
    // CLIENTI gives an empty account too.
    CODANA->SetValue(now.trimmed().isEmpty()
                         ? QString()
                         : CurrentCompanyContext().Connection()
                               .SelectValue(QStringLiteral("SELECT KEYCONTO FROM CLIENTI WHERE COD = ?"), {now.trimmed()})
                               .toString()
                               .trimmed());
    // A customer's takings are on credit; without one they are collected.
    PAGONLINE->SetValue(now.trimmed().isEmpty() ? 1 : 0);
    // Comes last, since the proposal reads the payment choice set just above.
    RebuildEntryLines();
  };
  PAGONLINE->OnDefault = [this](QObject*) {
    if (Config->EditMode()) PAGONLINE->SetValue(1);
  };
  PAGONLINE->OnChangeValue = [this](QObject*, int, int) { PaymentChanged(); };
  DATREG->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) { ComputeVatPeriod(); };
  UNIPRO->OnChangeValue = [this](QObject*, const QString& before, const QString& now) {
    // SetEntryUnit takes the new unit first, the reverse of the handler's own parameters.
    if (Config->EditMode()) SetEntryUnit(now, before);
  };
  // The code is passed as a function, so each new row gets the causal on screen at that moment and
  // not the one from construction.
  ProposeCausalAccountsOnNewRows([this] { return CODCAU->Value(); });
  resize(1000, 680);
}

void TWinDOCCOR::FocusAfterVatRows() { NOTE->setFocus(); }

// Starting a change derives the flags again for the document at hand. A new document starts as
// collected, 1, until a customer code turns it to 0.
void TWinDOCCOR::ControlEvent(TRuzevControlEvent event) {
  if (event == MC_OnVarEditMode) DeriveFlags();
  if (event != MC_OnNewEditMode) return;
  PAGONLINE->SetValue(1);
}

std::vector<TMEdit*> TWinDOCCOR::RepeatedFields() { return {CODATT, CODCAU, DATREG}; }

QWidget* TWinDOCCOR::RepeatFocus() { return DATREG; }

void TWinDOCCOR::RowsRead() { ComputeVatPeriod(); }

// Starts from what the common window reads and then sets the fields particular to takings. Codes
// are trimmed, the note is kept as typed.
VatDocument TWinDOCCOR::CurrentDocument() {
  VatDocument d = DocumentOnScreen();
  // Takings have no number of their own: section "A" of the day.
  d.NRSEZ = QStringLiteral("A");
  // The window has a single date, so the registration date serves as the document date and gives
  // the year: 5 March 2024 gives "2024", an invalid date an empty year.
  d.DATDOC = d.DATREG;
  d.ANNO = d.DATREG.isValid() ? QString::number(d.DATREG.year()) : QString();
  d.CODCLI = CODCLI->Value().trimmed();
  d.NOTE = NOTE->Value();
  d.NRPART = NRPART->Value().trimmed();
  d.PAGONLINE = PAGONLINE->Value();
  d.CODCENTRO = CODCENTRO->Value().trimmed();
  d.UNIPRO = UNIPRO->Value().trimmed();
  return d;
}

bool TWinDOCCOR::VatRowsMayGrowNow() {
  return TakingsVatRowsMayGrow(TOTFATT->Value(), TOTIMP->Value(), TOTIVA->Value());
}

void TWinDOCCOR::DeriveFlags() {
  // In view mode the payment and group fields stay as the document was saved.
  if (!Config->EditMode()) return;
  TRecCauiva causal;
  ApplyFlagState(DeriveTakingsDocumentFlags(CausalFlagInputs(causal)), PAGONLINE, NRPART);
}

void TWinDOCCOR::RebuildEntryLines() {
  // Changing the rows can raise events that lead back here; rebuilding_, which QuietRows is given
  // below, ends such a nested call at once.
  if (!Config->EditMode() || rebuilding_) return;
  CompanyContext company = CurrentCompanyContext();
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), RecCauiva);
  // One snapshot of the screen feeds the VAT totals, the proposed lines and the unit, so the three
  // agree with each other.
  const VatDocument d = CurrentDocument();
  VatLineTotals = SumVatLines(company, d.vatLines);
  {
    // The block limits how long the rows stay quiet: the unit and the totals are updated after it
    // has ended.
    QuietRows quiet(ListaMovcon, rebuilding_);
    Outcome built = Outcome::Success();
    // The proposed lines are copied before the outcome is looked at, so the rows are replaced even
    // when the build reports a failure; NoteEntryBuild receives that outcome.
    CopyEntryLines(ProposeEntryLines(company, d, DialogEntryLineInputs(), &built), MOVCON_MEM);
    NoteEntryBuild(built);
  }
  // The lines were just replaced, so the document's unit has to be applied to them again before
  // the totals are refreshed.
  SetEntryUnit(d.UNIPRO);
  UpdateEntryTotals();
}

}  // namespace crv
