/*
 * Runs the window for issued invoices: it builds the form, reacts to what the operator types and
 * turns the header and VAT rows into a document with its journal lines. The causal steers most of
 * it: CausalChanged decides which counterpart is shown, empties what no longer applies, derives
 * the flags and then calls RebuildEntryLines. That method reads the screen through CurrentDocument
 * and fills MOVCON_MEM with proposed, settlement or asset disposal lines. Flags, RecCauiva and
 * rebuilding_ are shared state, so flags must be derived before a number is proposed or lines are
 * built. A new document can also be filled from a goods document or, through the SelfInvoice link,
 * from a purchase, which gets the saved IDDOC back.
 */
#include "entry/windows/sales_invoices_window.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/current_records.h"
#include "framework/operator_boxes.h"
#include "entry/windows/document_vat_totals.h"
#include "entry/engine/asset_sales.h"
#include "entry/engine/paid_invoice.h"
#include "entry/engine/purchase_entry_lines.h"
#include "entry/windows/assets_sold_dialog.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/self_invoice_in_step.h"
#include "entry/engine/self_invoice_link.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

namespace {

// Whether the form shows the field, the form being on screen yet or not: a
// window filled before it opens (from the goods window) reads the same
// customer it will show.
bool ShownOn(const QWidget* form, const QWidget* field) { return field->isVisibleTo(form); }

// The table name is spliced into the statement, so callers pass a fixed name, while the code is
// bound as a parameter. A blank code gives an empty key without a query.
QString LedgerKey(const QString& table, const QString& code) {
  if (code.trimmed().isEmpty()) return QString();
  return CurrentCompanyContext().Connection()
      .SelectValue(QStringLiteral("SELECT KEYCONTO FROM %1 WHERE COD = ?").arg(table), {code.trimmed()})
      .toString()
      .trimmed();
}

// Loads the record again at each call and keeps nothing here, so a caller that needs several
// columns should hold the returned copy, as DeriveFlags does.
TRecCodCli Customer(const QString& code) {
  TRecCodCli customer;
  LoadCustomerOn(CurrentCompanyContext().Connection(), code.trimmed(), customer);
  return customer;
}

// Shows or hides a field together with its companions, found by object name among the parent's
// children: for CODCLI these are LABEL_CODCLI and CODCLI_DES. A companion that does not exist is
// skipped, but the field itself must have a parent.
void ShowField(QWidget* field, bool shown) {
  field->setVisible(shown);
  if (QWidget* label = field->parentWidget()->findChild<QWidget*>(QStringLiteral("LABEL_") + field->objectName()))
    label->setVisible(shown);
  if (QWidget* des = field->parentWidget()->findChild<QWidget*>(field->objectName() + QStringLiteral("_DES")))
    des->setVisible(shown);
}

}  // namespace

// The "2" given to the base class is the same register type used below in the section filter and
// in each call to ProposeSection; they have to agree, or sections of another register would be
// offered. The fields are created first and the handlers attached at the end, because the handlers
// work across fields.
TWinDOCVEN::TWinDOCVEN(QWidget* parent) : TWinVatDocument(QStringLiteral("2"), parent) {
  ConsultCustomers = true;
  NameWindow(QStringLiteral("WinDOCVEN"), QStringLiteral("Fatture emesse"), kSalesInvoicesProcedure, QStringLiteral("FATVEN"));
  const bool simplified = CompanyAccountingType == 1 || CompanyAccountingType == 3;

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  CODATT = r.Code("CODATT", QStringLiteral("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), QString(),
                 QStringLiteral("SEZIONALI"), QStringLiteral("SEZ"));
  NRSEZ->Link.ObjName = QStringLiteral("SEZVEN");
  NRSEZ->Link.WhereSubsel = QStringLiteral("CODATT = %1 AND TIPOREG = '2'");
  NRSEZ->Required = true;
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Anno di competenza");
  r.Row();
  CODCAU = r.Code("CODCAU", QStringLiteral("Codice causale"), 5, QStringLiteral("CAUIVA"));
  CODCAU->Link.ObjName = QStringLiteral("VEN");
  CODCAU->Required = true;
  DESIVA = r.Text("DESIVA", QStringLiteral("Descrizione"), 16, 16);
  DESIVA->HelpOnLine = QStringLiteral("Descrizione da stampare sui registri");
  TIPOAUTOFT = r.Choice("TIPOAUTOFT_", QString(),
                        ItemTexts({"0. ..", "1. Intrastat / San Marino / Vaticano",
                                   "2. Estrazioni di beni da depositi IVA", "3. Beni e servizi sogg. non res. Art.17/3",
                                   "4. Operazioni Art. 74/1e", "5. Provv. intermediari ag. viaggio Art.74Ter/8",
                                   "6. Beni Art. 74 c7 e c8 ( rottami, carta da macero, ..)",
                                   "7. Oro industr. e arg. puro Art.17/5", "8. Oro da invest. su opzione Art.17/5",
                                   "9. Importaz. di cui Art.74 c7 e c8 senza iva in dogana",
                                   "A. Importaz. oro industr/argento senza iva in dogana"}));
  // Display only: RowsRead and CausalChanged set it from the causal, with 0 when the causal is not
  // a self-invoice one.
  TIPOAUTOFT->setEnabled(false);
  TIPOAUTOFT->setFocusPolicy(Qt::NoFocus);
  r.Row();
  CODCLI = r.Code("CODCLI", QStringLiteral("Codice cliente ..."), 6, QStringLiteral("CLIENTI"));
  CODCLI->HelpOnLine = QStringLiteral("Codice cliente");
  CODFOR = r.Code("CODFOR", QStringLiteral("Codice fornitore"), 6, QStringLiteral("FORNITO"));
  // Hidden holder of the counterpart's ledger key, refreshed whenever the customer or supplier
  // shown changes in editing.
  CODANA = r.Shown("CODANA", QString(), 8);
  CODANA->setVisible(false);
  r.Row();
  DATREG = r.Date("DATREG", QStringLiteral("Data registr."));
  DATREG->Required = true;
  DATREG->HelpOnLine = QStringLiteral("Data registrazione movimento");
  NRDOC = r.Digits("NRDOC", QStringLiteral("Serie/Nr. doc."), 8);
  NRDOC->Required = true;
  // The number the company gives its own invoice (the purchase window's
  // help speaks of the supplier's).
  NRDOC->HelpOnLine = QStringLiteral("Numero documento ( ultime 8 cifre )");
  SERIE = r.Upper("SERIE", QString(), 1, 2);
  SERIE->HelpOnLine = QStringLiteral("Serie documento");
  // Never shown: it mirrors NRDOC while editing, and CurrentDocument takes the protocol from NRDOC
  // itself.
  NRPROT = r.Digits("NRPROT", QString(), 6);
  NRPROT->HelpOnLine = QStringLiteral("Numero protocollo");
  NRPROT->setVisible(false);
  DATDOC = r.Date("DATDOC", QStringLiteral("Data docum."));
  DATDOC->Required = true;
  ANNOIVA = r.Shown("ANNOIVA_", QStringLiteral("Periodo Iva"), 4);
  MESEIVA = r.Shown("MESEIVA_", QString(), 2);
  r.Row();
  TOTFATT = r.Number("TOTFATT", QStringLiteral("Totale documento"), 2, 12);
  TOTFATT->HelpOnLine = QStringLiteral("Totale documento");
  IDDOC = r.Shown("IDDOC", QStringLiteral("nr. rif. interno"), 10);
  // Simplified accounting (types 1 and 3) gets just the first two choices. The positions of those
  // two are the same in both lists, so the values 0 and 1 mean the same in either case.
  PAGONLINE = r.Choice("PAGONLINE", QStringLiteral("Emessa ed inc. ?"),
                       simplified ? ItemTexts({"0. No", "1. per  cassa"})
                                  : ItemTexts({"0. No", "1. per  cassa", "2. tab. Pag.ti", "3. manuale"}));
  NRPART = r.Upper("NRPART", QStringLiteral("gruppo partite"), 12, 12);
  NRPART->HelpOnLine = QStringLiteral("Riferimento raggruppamento partite ");
  // The invoice a collection settles (simplified accounting).
  AddSettledInvoiceFields(r);
  AddInstalmentsButton(r);
  AddEarlierYearMarks(
      r, QStringLiteral("Barrare con [ X ] in caso di incasso di fatture in sospensione riferite ad anni precedenti"));
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
  CODCENTRO->setEnabled(CurrentCompanyContext().Paracon().OKANA);
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  UNIPRO->setEnabled(CurrentCompanyContext().Paracon().OKUNIPRO);
  r.Row();
  PANEL_VALUTA = new QWidget(area);
  PANEL_VALUTA->setObjectName("PANEL_VALUTA");
  {
    RegisterFormRows v(this, PANEL_VALUTA);
    CODVAL = v.Code("CODVAL", QStringLiteral("Codice valuta"), 2, QStringLiteral("VALUTE"), QStringLiteral("DATI_TABELLE"));
    TOTVAL = v.Number("TOTVAL", QStringLiteral("Importo in valuta"), 2, 12);
    TOTVAL->HelpOnLine = QStringLiteral("Totale documento in valuta");
  }
  r.Add(PANEL_VALUTA);
  NOTE = r.Text("NOTE", QStringLiteral("Note ..."), 30, 30);
  NOTE->HelpOnLine = QStringLiteral("Annotazioni da stampare");
  r.Row();
  // Each entry pairs a flag test with the dialog it opens. The tests receive the flags as an
  // argument, while the open handlers capture the window. The leasing entry has no dialog, hence
  // its null handler and a caption computed from the flags.
  AddInformationPanel(
      r, {{"LAB_COMPTER", "OKCOMPTER", "Ritenuta", "Documento con ritenuta",
           [](const PurchaseLinkFlags& f) { return f.OKCOMPTER; }, [this] { OpenWithholding(); }},
          {"LAB_CESP", "OKCESP", "Beni strum.", "Dettaglio beni strumentali",
           [](const PurchaseLinkFlags& f) { return f.OKCESP; }, [this] { OpenAssets(); }},
          {"LAB_LEASING", "OKLEASING", "...", "Dettaglio operazione leasing",
           [](const PurchaseLinkFlags& f) { return f.OKMAXCAN || f.OKRATALEASING; }, nullptr,
           [](const PurchaseLinkFlags& f) {
             // OKMAXCAN is tested first, so with both flags on the caption reads "Max canone";
             // with neither it falls back to the dots.
             return f.OKMAXCAN ? QStringLiteral("Max canone")
                               : f.OKRATALEASING ? QStringLiteral("Rata leas.") : QStringLiteral("...");
           }},
          {"LAB_INTRA", "OKINTRA", "Intrastat", "Dettagli intrastat",
           [](const PurchaseLinkFlags& f) { return f.OKINTRA; }, [this] { OpenIntrastat(); }},
          {"LAB_BENIUSATI", "OKBENIUSATI", "Beni usati", "Dettaglio beni usati",
           [](const PurchaseLinkFlags& f) { return f.OKBENIUSATI; }, [this] { OpenUsedGoods(); }},
          {"LAB_RATEI", "OKRATEI", "Ratei / risc.", "Dettaglio rateo / risconto",
           [](const PurchaseLinkFlags& f) { return f.OKRATEI; }, [this] { OpenAccruals(); }}});
  AddRowGrids(r, area);
  // The total leads to the VAT rows, as on purchases; the payment choice
  // beside it comes after them (FocusAfterVatRows), so the VAT code typed
  // next never lands in it.
  QWidget::setTabOrder(TOTFATT, ListaIva);
  // Starts in the customer layout, before a causal has been chosen. It has to follow the creation
  // of the currency panel, PAGONLINE and NRPART, since ShowCounterpart touches them.
  ShowCounterpart(false);
  ShowField(NOTE, false);

  // The section the company's documents go in; another activity typed
  // before the operator chose a section of his own proposes its section.
  NRSEZ->OnDefault = [this](QObject*) {
    CompanyContext company = CurrentCompanyContext();
    NRSEZ->SetValue(ProposeSection(company, QStringLiteral("2"), CODATT->Value()));
  };
  ANNO->OnDefault = [this](QObject*) { ANNO->SetValue(QString::number(CurrentCompanyContext().Today().year())); };
  CODATT->OnChangeValue = [this](QObject*, const QString& before, const QString& now) {
    // Set outside the new-document test, because the section lookup must follow the activity in
    // every form state.
    NRSEZ->Link.WhereP1 = now;
    if (Config->StatusForm() == sfNEW) {
      CompanyContext company = CurrentCompanyContext();
      // The section is replaced only if it still equals the proposal for the old activity. If
      // activity A proposes 1 and B proposes 2, a section left at 1 becomes 2, while a 3 typed by
      // the operator stays.
      if (NRSEZ->Value() == ProposeSection(company, QStringLiteral("2"), before))
        NRSEZ->SetValue(ProposeSection(company, QStringLiteral("2"), now));
    }
    ProposeDocumentNumber();
  };
  // On a new document a change to one of these keys proposes the number again, which replaces a
  // number already typed if a proposal is found.
  for (TMEditStr* key : {NRSEZ, ANNO, SERIE})
    key->OnChangeValue = [this](QObject*, const QString&, const QString&) { ProposeDocumentNumber(); };
  NRDOC->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    if (Config->EditMode()) NRPROT->SetValue(now.trimmed());
  };
  CODCAU->OnChangeValue = [this](QObject*, const QString&, const QString&) { CausalChanged(); };
  for (TMEditStr* counterpart : {CODCLI, CODFOR}) {
    counterpart->OnChangeValue = [this, counterpart](QObject*, const QString&, const QString&) {
      // A change in the hidden counterpart must not reach CODANA, or emptying the unused code
      // would overwrite the key of the one in use.
      if (!Config->EditMode() || !ShownOn(this, counterpart)) return;
      CODANA->SetValue(counterpart == CODCLI ? Customer(CODCLI->Value()).KEYCONTO
                                             : LedgerKey(QStringLiteral("FORNITO"), CODFOR->Value()));
      DeriveFlags();
      RebuildEntryLines();
    };
  }
  CODCLI->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || !ShownOn(this, CODCLI)) return;
    // Tested on new documents only, so an existing invoice can still be modified after its
    // customer has been disabled. HeaderValid repeats the test on the whole header.
    if (Config->StatusForm() == sfNEW && Customer(CODCLI->Value()).DISABLE) {
      ShowErrorBox(QStringLiteral("Il cliente risulta disattivato"));
      abort = true;
      return;
    }
    CheckDuplicateDocument();
  };
  CODFOR->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || !ShownOn(this, CODFOR) || Config->StatusForm() != sfNEW) return;
    if (CurrentCompanyContext().Connection().SelectValue(QStringLiteral("SELECT DISABLE FROM FORNITO WHERE COD = ?"), {CODFOR->Value()})
            .toInt() != 0) {
      ShowErrorBox(QStringLiteral("Il fornitore risulta disattivato"));
      abort = true;
    }
  };
  NRDOC->OnValid = [this](QObject*, bool&) { CheckDuplicateDocument(); };
  SERIE->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    // The series is checked against the section before the duplicate search; a refused series
    // aborts the field and the search is not run.
    if (const Outcome r = CheckSalesSeries(SERIE->Value(), NRSEZ->Value()); !r) {
      ShowErrorBox(r.Message());
      abort = true;
      return;
    }
    CheckDuplicateDocument();
  };
  DATREG->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) {
    // Unless the document collects an invoice, the document date follows.
    if (Config->EditMode() && !Flags.OKPAGAME) DATDOC->SetValue(DATREG->Date());
    ComputeVatPeriod();
  };
  PAGONLINE->OnChangeValue = [this](QObject*, int, int) { PaymentChanged(); };
  UNIPRO->OnChangeValue = [this](QObject*, const QString& before, const QString& now) {
    if (Config->EditMode()) SetEntryUnit(now, before);
  };
  // The causal is passed as a function, not a value, because the code on screen changes long after
  // construction.
  ProposeCausalAccountsOnNewRows([this] { return CODCAU->Value(); });
  resize(1000, 700);
}

QString TWinDOCVEN::SectionOnScreen() { return NRSEZ->Value(); }

// A self-invoice's currency comes before the open-item fields it hides.
void TWinDOCVEN::FocusAfterVatRows() {
  if (!PANEL_VALUTA->isHidden())
    CODVAL->setFocus();
  else
    TWinVatDocument::FocusAfterVatRows();
}

// The answer depends on SelfInvoiceState as well as on the causal, so the same code may be judged
// differently while a purchase's self-invoice is being recorded. A refused code is emptied after
// the message.
bool TWinDOCVEN::CausalAccepted(const TRecCauiva& causal) {
  const Outcome r = CheckDocumentCausal(causal.TIPOREG, causal.OKAUTOFT, RegisterCode(), SelfInvoiceState);
  if (r) return true;
  ShowErrorBox(r.Message());
  CODCAU->SetValue(QString());
  return false;
}

bool TWinDOCVEN::CancelNew() {
  // Read before the base class cancels, so the decision below does not depend on what that call
  // changes. If the base refuses, the link stays and the document can still be saved for its
  // purchase.
  const bool selfInvoice = SelfInvoiceState;
  if (!TWinVatDocument::CancelNew()) return false;
  // A self-invoice given up ends the self-invoice state: the purchase gets
  // no link and the window takes any causal again.
  if (selfInvoice) {
    SelfInvoiceState = false;
    SelfInvoice = nullptr;
  }
  return true;
}

// The self-invoice pair is checked first and its message takes precedence; the base class is asked
// only when the pair raises no objection.
QString TWinDOCVEN::NotDeletedWhileConsulted() {
  CompanyContext company = CurrentCompanyContext();
  qint64 none = 0;
  const Outcome pair = CheckSelfInvoicePairDeletion(company, QStringLiteral("2"), IDDOC->Value().toLongLong(), &none);
  return pair ? TWinVatDocument::NotDeletedWhileConsulted() : pair.Message();
}

// Repeats the customer field's own test for the header as a whole, whatever way the code got
// there. It applies to new documents; with the customer hidden there is nothing to test and the
// header passes.
bool TWinDOCVEN::HeaderValid() {
  if (Config->StatusForm() != sfNEW || !ShownOn(this, CODCLI)) return true;
  if (!Customer(CODCLI->Value()).DISABLE) return true;
  ShowErrorBox(QStringLiteral("Il cliente indicato risulta disattivato"));
  return false;
}

// On a new document the self-invoice state is lowered before filling, because FillFromPurchase
// raises it again at its end. A purchase link takes precedence over a goods link. On a
// modification the flags are derived first, then the goods document is applied.
void TWinDOCVEN::ControlEvent(TRuzevControlEvent event) {
  if (event == MC_OnVarEditMode) {
    DeriveFlags();
    if (GoodsLink) FillFromGoodsDocument();
  }
  if (event != MC_OnNewEditMode) return;
  // Only the document filled from a purchase is a self-invoice.
  SelfInvoiceState = false;
  if (SelfInvoice) {
    FillFromPurchase();
  } else if (GoodsLink) {
    FillFromGoodsDocument();
  }
}

std::vector<TMEdit*> TWinDOCVEN::RepeatedFields() { return {CODATT, NRSEZ, ANNO, DATREG, CODCAU}; }

// Arranges the form for a document just read. Unlike CausalChanged it empties no field and
// rebuilds no line, so the stored rows stay as they were saved.
void TWinDOCVEN::RowsRead() {
  ShowSettledInvoice(Flags.OKPAGAME);
  TRecCauiva causal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  ShowCounterpart(causal.OKAUTOFT);
  TIPOAUTOFT->SetValue(causal.OKAUTOFT ? causal.TIPOAUTOFT : 0);
  ComputeVatPeriod();
}

// Hidden fields are read as empty, so leftovers cannot enter the document: a self-invoice has a
// supplier and currency but no customer, an ordinary invoice the reverse. The protocol is the
// document number as an integer: a blank gives 0, and the eight digits allowed fit in an int. The
// settled invoice's id is 0 unless the document is a collection.
VatDocument TWinDOCVEN::CurrentDocument() {
  VatDocument d = DocumentOnScreen();
  d.NRSEZ = NRSEZ->Value().trimmed();
  d.ANNO = ANNO->Value().trimmed();
  d.CODCLI = ShownOn(this, CODCLI) ? CODCLI->Value().trimmed() : QString();
  d.CODFOR = ShownOn(this, CODFOR) ? CODFOR->Value().trimmed() : QString();
  // An issued invoice's protocol is its number.
  d.NRPROT = NRDOC->Value().toInt();
  d.NOTE = NOTE->Value();
  d.NRPART = NRPART->Value().trimmed();
  d.PAGONLINE = PAGONLINE->Value();
  d.CODCENTRO = CODCENTRO->Value().trimmed();
  d.UNIPRO = UNIPRO->Value().trimmed();
  d.IDDOCFATPAG = Flags.OKPAGAME ? IDDOCFATPAG->Value().toLongLong() : 0;
  d.CODVAL = ShownOn(this, PANEL_VALUTA) ? CODVAL->Value().trimmed() : QString();
  d.TOTVAL = ShownOn(this, PANEL_VALUTA) ? TOTVAL->Value() : Currency();
  return d;
}

// Keeps exactly one of the two counterpart codes shown and required. It changes no value; emptying
// the code left out is up to the caller.
void TWinDOCVEN::ShowCounterpart(bool selfInvoice) {
  ShowField(CODCLI, !selfInvoice);
  ShowField(CODFOR, selfInvoice);
  CODCLI->Required = !selfInvoice;
  CODFOR->Required = selfInvoice;
  PANEL_VALUTA->setVisible(selfInvoice);
  ShowField(PAGONLINE, !selfInvoice);
  ShowField(NRPART, !selfInvoice);
}

void TWinDOCVEN::CausalChanged() {
  TRecCauiva causal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  // Operation types 2 and 3 have no VAT rows. They also override the self-invoice mark, so such a
  // causal keeps the customer layout even with OKAUTOFT on.
  const bool withoutVat = causal.TIPOOPE == 2 || causal.TIPOOPE == 3;
  const bool selfInvoice = !withoutVat && causal.OKAUTOFT;
  ShowField(NOTE, withoutVat);
  NRDOC->Required = !withoutVat;
  ShowCounterpart(selfInvoice);
  if (withoutVat) {
    // Must follow ShowCounterpart, which has just made the customer required; in the other order
    // the document could not be left without a counterpart.
    CODCLI->Required = CODFOR->Required = false;
    if (Config->EditMode()) {
      EmptyRows();
      CODCLI->SetValue(QString());
      CODFOR->SetValue(QString());
    }
  }
  if (Config->EditMode()) {
    if (selfInvoice) {
      CODCLI->SetValue(QString());
      // CurrentDocument reads the payment choice and the group without testing whether they are
      // shown, so they have to be emptied here or their old values would go into the self-invoice.
      PAGONLINE->SetValue(0);
      NRPART->SetValue(QString());
    } else {
      CODFOR->SetValue(QString());
    }
  }
  // A causal kept for the customer and supplier lists only has no entry.
  ListaMovcon->setEnabled(!causal.SOLOALL);
  if (causal.SOLOALL && Config->EditMode()) {
    // RebuildEntryLines turns back while rebuilding_ is raised; handing that flag to the guard
    // keeps the emptying of the rows from starting a build.
    QuietRows quiet(ListaMovcon, rebuilding_);
    MOVCON_MEM.EmptyTable();
    UpdateEntryTotals();
  }
  TIPOAUTOFT->SetValue(causal.OKAUTOFT ? causal.TIPOAUTOFT : 0);
  if (Config->EditMode()) {
    // A new document takes the causal's text at each change. On a modification only a blank
    // description is filled, so one already stored is kept.
    if (DESIVA->Value().trimmed().isEmpty() || Config->StatusForm() == sfNEW) DESIVA->SetValue(causal.DESIVA);
    // The flags come first because the steps below depend on OKPAGAME: it decides whether an
    // invoice to settle is asked for, whether a number is proposed and which scheme the entry
    // follows. The invoice is not asked for again once IDDOCFATPAG holds an id.
    DeriveFlags();
    if (Flags.OKPAGAME && IDDOCFATPAG->Value().toLongLong() <= 0) SelectSettledInvoice();
    ProposeDocumentNumber();
    ComputeVatPeriod();
    RebuildEntryLines();
  } else {
    ComputeVatPeriod();
  }
}

// Gathers what the causal, the customer and the company say, then applies the flags derived from
// it and from the flags already set. Consultation leaves the flags alone. CausalFlagInputs must
// come first, since the lines after it read the causal handed to it.
void TWinDOCVEN::DeriveFlags() {
  if (!Config->EditMode()) return;
  TRecCauiva causal;
  PurchaseFlagInputs in = CausalFlagInputs(causal);
  in.OKRIT = causal.OKRIT;
  in.signFactor = CausalSign(causal);
  in.OKCESP = CurrentCompanyContext().Connection().SelectValue(QStringLiteral("SELECT OKCESP FROM CAUIVA WHERE COD = ?"),
                                               {CODCAU->Value()})
                  .toInt();
  in.OKAUTOFT = causal.OKAUTOFT;
  // Customer status and the intrastat exclusion are passed on only for a customer who is shown and
  // filled in; for a self-invoice these inputs keep their initial values.
  if (ShownOn(this, CODCLI) && !CODCLI->Value().trimmed().isEmpty()) {
    const TRecCodCli customer = Customer(CODCLI->Value());
    in.STATO = customer.STATO;
    in.NOINTRA = customer.NOINTRA;
  }
  const TRecParacon p = CurrentCompanyContext().Paracon();
  in.simplifiedAccounting = p.accountingType == 1 || p.accountingType == 3;
  ApplyFlagState(DeriveDocumentFlags(in, Flags), PAGONLINE, NRPART);
  ShowSettledInvoice(Flags.OKPAGAME);
}

// Changes the number on new documents only, so a modification never renumbers an invoice. When no
// proposal comes back, the number on screen stays.
void TWinDOCVEN::ProposeDocumentNumber() {
  // A collection keeps the number of the invoice it collects.
  if (Config->StatusForm() != sfNEW || Flags.OKPAGAME) return;
  CompanyContext company = CurrentCompanyContext();
  if (const std::optional<int> next =
          ProposeProtocolNumber(company, CODATT->Value(), RegisterCode(), NRSEZ->Value(), ANNO->Value()))
    NRDOC->SetValue(QString::number(*next));
}

// Written to NRDOC rather than to the protocol field, because CurrentDocument derives the protocol
// from NRDOC.
void TWinDOCVEN::NumberTaken(int next) { NRDOC->SetValue(QString::number(next)); }

// Builds the journal entry from the screen and returns at once outside editing or during another
// rebuild. RecCauiva is loaded before anything else because AddAssetSaleLines relies on it. Each
// path notes an outcome except the one that skips the build, so a failure from an earlier causal
// is not left standing when the new one has no entry or settles an invoice.
void TWinDOCVEN::RebuildEntryLines() {
  if (!Config->EditMode() || rebuilding_) return;
  CompanyContext company = CurrentCompanyContext();
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), RecCauiva);
  if (RecCauiva.SOLOALL) {
    NoteEntryBuild(Outcome::Success());
    return;
  }
  VatDocument d = CurrentDocument();
  // The ledger key is looked up again from the counterpart shown, so the entry does not depend on
  // CODANA being up to date.
  d.CODANA = ShownOn(this, CODCLI) ? Customer(CODCLI->Value()).KEYCONTO
                                 : LedgerKey(QStringLiteral("FORNITO"), CODFOR->Value());
  VatLineTotals = SumVatLines(company, d.vatLines);
  if (Flags.OKPAGAME) {
    // The collection of an invoice: the fixed scheme of the settlement.
    BuildSettlementLines(d, RecCauiva.IVASOSP == 3);
    NoteEntryBuild(Outcome::Success());
  } else {
    QuietRows quiet(ListaMovcon, rebuilding_);
    // The assets sold take the place of the taxable-amount lines.
    if (skipNextBuild_) {
      // The flag serves once: the lines present are kept this time and the next rebuild proposes
      // again. The unit, the asset lines and the totals below are still handled.
      skipNextBuild_ = false;
    } else {
      // The customer's own revenue account only when a customer is shown.
      VatDocument proposed = d;
      if (!ShownOn(this, CODCLI)) proposed.CODCLI.clear();
      EntryLineInputs inputs = DialogEntryLineInputs();
      inputs.options.skipTaxableLines = Flags.OKCESP;  // the assets sold take the revenue's place
      Outcome built = Outcome::Success();
      CopyEntryLines(ProposeEntryLines(company, proposed, inputs, &built), MOVCON_MEM);
      NoteEntryBuild(built);
    }
  }
  SetEntryUnit(d.UNIPRO);
  // Comes after the proposal, which left out the taxable lines for this case, and before the
  // totals, which have to include the disposal lines.
  if (Flags.OKCESP) AddAssetSaleLines();
  UpdateEntryTotals();
}

void TWinDOCVEN::TakeGoodsHeader(const TGoodsDocument& goods) {
  NRSEZ->SetValue(goods.NRSEZ);
  CODCLI->SetValue(goods.CODCLIFOR);
  // Set here as well because the customer's change handler fills CODANA only in editing and with
  // the customer shown.
  CODANA->SetValue(Customer(goods.CODCLIFOR).KEYCONTO);
}

QString TWinDOCVEN::DefaultVatCode() {
  return ShownOn(this, CODCLI) ? Customer(CODCLI->Value()).CODIVA : QString();
}

void TWinDOCVEN::TakeSettledInvoice(const SettledInvoice& invoice) {
  CODCLI->SetValue(invoice.CODCLI);
  // Same reason as in TakeGoodsHeader: the key must be right even when the change handler does not
  // act.
  CODANA->SetValue(Customer(invoice.CODCLI).KEYCONTO);
}

// Does nothing if the assets dialog is absent, as the cast then gives null, or if the causal has
// no entry. It uses RecCauiva as last loaded, so a caller other than RebuildEntryLines must make
// sure that record matches the causal on screen.
void TWinDOCVEN::AddAssetSaleLines() {
  auto* assets = dynamic_cast<TWinDlgCespVen*>(SideDialogs.Get(SideDialogSlot::Assets));
  if (!Config->EditMode() || !assets || RecCauiva.SOLOALL) return;
  CompanyContext company = CurrentCompanyContext();
  QStringList missing;
  {
    QuietRows quiet(ListaMovcon, rebuilding_);
    missing = AppendAssetDisposalLines(company, MOVCON_MEM, assets->CESPITI_MEM, RecCauiva.SEGNO,
                                       CurrentDocument().UNIPRO);
  }
  // The messages wait until the guard above has gone out of scope, so no box is open while the
  // grid is held quiet.
  for (const QString& message : missing) ShowErrorBox(message);
}

// Needs SelfInvoice to be set, as ControlEvent checks. If the purchase's rows cannot be loaded the
// header is still filled and the entry is built on no VAT rows.
void TWinDOCVEN::FillFromPurchase() {
  // The self-invoice of the purchase that asked for it: its header, its
  // VAT rows, and the causal and section of the self-invoice.
  const qint64 purchase = SelfInvoice->purchaseIddoc;
  TMAdoConnection& db = CurrentCompanyContext().Connection();
  skipNextBuild_ = true;
  {
    QuietRows quiet(ListaIva, rebuilding_);
    const QVariant none;
    auto column = [&](const char* name) {
      return db.SelectValue(QStringLiteral("SELECT %1 FROM MOVIVA WHERE IDDOC = ?").arg(QLatin1String(name)),
                            {purchase});
    };
    // The order of the assignments matters because the fields react to each other. A new activity
    // may replace the section, so NRSEZ comes last; the causal decides which counterpart is shown
    // and may empty the supplier, so it precedes CODFOR; DATREG copies itself to DATDOC, so with a
    // registration on 31 March and a document of 15 March the reverse order would leave 31 March
    // in both.
    CODATT->SetValue(column("CODATT").toString());
    ANNO->SetValue(column("ANNO").toString());
    CODCAU->SetValue(SelfInvoice->CODCAU);
    CODFOR->SetValue(column("CODFOR").toString());
    CODANA->SetValue(LedgerKey(QStringLiteral("FORNITO"), CODFOR->Value()));
    DATREG->SetValue(column("DATREG").toDate());
    DATDOC->SetValue(column("DATDOC").toDate());
    TOTFATT->SetValue(Currency::FromDouble(column("TOTFATT").toDouble()));
    NRSEZ->SetValue(SelfInvoice->NRSEZ);
    CompanyContext company = CurrentCompanyContext();
    std::vector<TRigivaRow> rows;
    if (LoadRigivaRows(company, purchase, rows)) {
      for (const TRigivaRow& row : rows) {
        RIGIVA_MEM.Append();
        RIGIVA_MEM.FieldByName(QStringLiteral("CODIVA"))->SetAsString(row.line.CODIVA);
        TField* description = RIGIVA_MEM.FieldByName(QStringLiteral("DESIVA"));
        // The description is read-only in the grid; the lock is lifted for this one write and put
        // back as it was found.
        const bool locked = description->ReadOnly;
        description->ReadOnly = false;
        description->SetAsString(row.line.DESIVA);
        description->ReadOnly = locked;
        // Amounts are copied unchanged: a purchase row of 1000.00 with 220.00 VAT and a DET of 40
        // becomes 1000.00, 220.00 and a DET of 100.
        RIGIVA_MEM.FieldByName(QStringLiteral("IMP"))->SetAsCurrency(row.line.IMP);
        RIGIVA_MEM.FieldByName(QStringLiteral("IVA"))->SetAsCurrency(row.line.IVA);
        // The purchase keeps its deductibility; the self-invoice owes all.
        RIGIVA_MEM.FieldByName(QStringLiteral("DET"))->SetAsCurrency(Currency::FromUnits(100));
        RIGIVA_MEM.FieldByName(QStringLiteral("TVENT"))->SetAsString(row.line.TVENT);
        RIGIVA_MEM.FieldByName(QStringLiteral("TIVA"))->SetValue(row.line.TIVA);
        RIGIVA_MEM.FieldByName(QStringLiteral("PERCIVA"))->SetAsCurrency(row.line.PERCIVA);
        RIGIVA_MEM.Post();
      }
    }
  }
  // Lowered before the explicit rebuild; if still raised, that rebuild would skip the proposal and
  // the self-invoice would have no proposed lines.
  skipNextBuild_ = false;
  UpdateVatTotals();
  RebuildEntryLines();
  ComputeVatPeriod();
  // Raised last, once the header and rows stand; from here CausalAccepted checks causals with it
  // and CancelNew knows there is a link to give up.
  SelfInvoiceState = true;
}

// The linked save is for a new document only; modifying an existing self-invoice takes the base
// class's path even if a link is set.
Outcome TWinDOCVEN::WriteDocument(CompanyContext& company, VatDocument& document, VatDocumentSaveResult* result) {
  if (SelfInvoice && Config->StatusForm() == sfNEW)
    return SaveSelfInvoice(company, SelfInvoice->purchaseSeen, document, result);
  return TWinVatDocument::WriteDocument(company, document, result);
}

// The link is cleared in the same step that hands over the id, so a later document cannot write to
// it; the object itself belongs to the purchase window and is not freed here. IDDOC must already
// show the saved document's id. After a self-invoice no next document is started, unlike the
// ordinary path.
void TWinDOCVEN::NewDocumentConfirmed() {
  if (SelfInvoice) {
    // The self-invoice goes back to the purchase that asked for it, and
    // the self-invoice state ends with it.
    std::exchange(SelfInvoice, nullptr)->IDDOC = IDDOC->Value().toLongLong();
    ForgetRepeatedHeader();
    SelfInvoiceState = false;
    return;
  }
  SelfInvoiceState = false;
  StartNextDocument();
}

}  // namespace crv
