/*
 * Runs the entry form for purchase invoices: it proposes section and protocol number, works out
 * which side records a document needs and builds its ledger lines. A change of causal or supplier
 * goes through DeriveFlags and then RebuildEntryLines, in that order, because the flags decide
 * which scheme of lines is built; CurrentDocument gathers the screen for the engine. The member
 * selfInvoiceNeeded_ carries the answer about a self-invoice from the derivation to the
 * confirmation of a new document, where RegisterSelfInvoice opens the sales window and receives
 * the link back. Changing or deleting a purchase first asks the engine about its linked
 * self-invoice.
 */
#include "entry/windows/purchase_invoices_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/company_values.h"
#include "books/current_records.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "entry/windows/document_vat_totals.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/assets_bought.h"
#include "entry/engine/saved_purchase_kind.h"
#include "entry/engine/self_invoice_in_step.h"
#include "entry/engine/self_invoice_link.h"
#include "entry/windows/assets_bought_dialog.h"
#include "entry/windows/sales_invoices_window.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/window_list_services.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

// The fields are created first and the handlers attached at the end, because a handler touches
// several fields at once: the one of CODATT, for instance, reads and writes NRSEZ and proposes
// NRPROT. The "1" passed to the base is the register type also used for sections and protocol
// numbers.
TWinDOCACQ::TWinDOCACQ(QWidget* parent) : TWinVatDocument(QStringLiteral("1"), parent) {
  NameWindow(QStringLiteral("WinDOCACQ"), QStringLiteral("Fatture di acquisto"), kPurchaseInvoicesProcedure, QStringLiteral("FATACQ"));

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  CODATT = r.Code("CODATT", QStringLiteral("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), QString(),
                 QStringLiteral("SEZIONALI"), QStringLiteral("SEZ"));
  NRSEZ->Link.ObjName = QStringLiteral("SEZACQ");
  // Limits the list to purchase sections of one activity; the change handler of CODATT keeps that
  // activity in WhereP1.
  NRSEZ->Link.WhereSubsel = QStringLiteral("CODATT = %1 AND TIPOREG = '1'");
  NRSEZ->Required = true;
  NRSEZ->HelpOnLine = QStringLiteral("Sezionale");
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->Required = true;
  ANNO->HelpOnLine = QStringLiteral("Anno di competenza");
  r.Row();
  CODCAU = r.Code("CODCAU", QStringLiteral("Codice causale"), 5, QStringLiteral("CAUIVA"));
  CODCAU->Required = true;
  CODCAU->Link.ObjName = QStringLiteral("ACQ");
  DESIVA = r.Text("DESIVA", QStringLiteral("Descrizione"), 16, 16);
  DESIVA->HelpOnLine = QStringLiteral("Descrizione da stampare sui registri");
  r.Row();
  CODFOR = r.Code("CODFOR", QStringLiteral("Fornitore"), 6, QStringLiteral("FORNITO"));
  CODFOR->Required = true;
  CODFOR->HelpOnLine = QStringLiteral("Codice fornitore ..., [F3] - Lista");
  CODANA = r.Shown("CODANA", QString(), 8);
  // Stays hidden because the operator never types it: it holds the supplier's KEYCONTO, written
  // whenever code here loads the supplier for the header.
  CODANA->setVisible(false);
  r.Row();
  NRPROT = r.Digits("NRPROT", QStringLiteral("Nr.prot."), 6);
  NRPROT->Required = true;
  NRPROT->HelpOnLine = QStringLiteral("Numero protocollo");
  DATREG = r.Date("DATREG", QStringLiteral("Data registr."));
  DATREG->Required = true;
  DATREG->HelpOnLine = QStringLiteral("Data registrazione movimento");
  ANNOIVA = r.Shown("ANNOIVA_", QStringLiteral("Periodo Iva"), 4);
  MESEIVA = r.Shown("MESEIVA_", QString(), 2);
  r.Row();
  NRDOC = r.Digits("NRDOC", QStringLiteral("Nr.doc /serie"), 8);
  NRDOC->Required = true;
  NRDOC->HelpOnLine = QStringLiteral("Numero documento del fornitore ( ultime 8 cifre )");
  SERIE = r.Upper("SERIE", QString(), 1, 2);
  SERIE->HelpOnLine = QStringLiteral("Serie documento");
  DATDOC = r.Date("DATDOC", QStringLiteral("Data docum."));
  DATDOC->Required = true;
  TOTFATT = r.Number("TOTFATT", QStringLiteral("Totale documento"), 2, 12);
  TOTFATT->HelpOnLine = QStringLiteral("Totale documento");
  IDDOC = r.Shown("IDDOC", QStringLiteral("nr. rif. interno"), 10);
  // Between the two grids, in the order the operator reaches them on
  // leaving the VAT rows.
  AddRowGrids(r, area, [&] {
    const TRecParacon parameters = CurrentCompanyContext().Paracon();
    const bool simplifiedCompany = parameters.accountingType == 1 || parameters.accountingType == 3;
    QStringList payments = ItemTexts({"0. No", "1. per  cassa"});
    // The choices are appended in the order of their numbers, since PAGONLINE is later compared by
    // number, as with 3 in its OnValid. Accounting types 1 and 3 stop at choice 1; the others
    // reach 2, and 3 only when open items are kept.
    if (!simplifiedCompany) payments << QStringLiteral("2. tab. Pag.ti");
    if (!simplifiedCompany && !parameters.openItemsOff) payments << QStringLiteral("3. manuale");
    PAGONLINE = r.Choice("PAGONLINE", QStringLiteral("Ric. e pagata ?"), payments);
    NRPART = r.Upper("NRPART", QStringLiteral("gruppo partite"), 12);
    NRPART->HelpOnLine = QStringLiteral("Riferimento raggruppamento partite ");
    NRPART->setVisible(!parameters.openItemsOff);
    AddInstalmentsButton(r);
    AddSettledInvoiceFields(r);
    RATRISC = r.Upper("RATRISC", QStringLiteral("Ratei / risconti"), 1);
    RATRISC->HelpOnLine = QStringLiteral("Barrare con [ X ] in caso di rateo o risconto");
    AddEarlierYearMarks(
        r, QStringLiteral("Barrare con [ X ] in caso di pagamenti di fatture in sospensione riferite ad anni precedenti"));
    // The leased or incremented asset, shown while the causal calls for one.
    CODLEASING = r.Code("CODLEASING", QStringLiteral("Codice cespite leasing"), 4, QStringLiteral("CESPITINEW"),
                        QString(), QStringLiteral("CESPITI"));
    CODLEASING->Link.ObjName = QStringLiteral("LEASING");
    CODLEASING->NotReadTable = CODLEASING->NotWriteTable = true;  // kept by the leasing row or the increment
    CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
    CODCENTRO->setEnabled(parameters.OKANA);
    UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
    UNIPRO->setEnabled(parameters.OKUNIPRO);
    r.Row();
    NOTE = r.Text("NOTE", QStringLiteral("Note ..."), 30);
    NOTE->HelpOnLine = QStringLiteral("Annotazioni da stampare");
    NOTE->setVisible(false);
    r.Row();
    // Each entry joins a label to the link flag it reflects and to what its click opens. The
    // handler of the self-invoice label also has work to do while its flag is off: it offers to
    // link or register one.
    PANEL_INFO = AddInformationPanel(
        r, {{"LAB_COMPTER", "OKCOMPTER", "Ritenuta", "Documento con ritenuta",
             [](const PurchaseLinkFlags& f) { return f.OKCOMPTER; }, [this] { OpenWithholding(); }},
            {"LAB_CESP", "OKCESP", "Beni strum.", "Dettaglio beni strumentali",
             [](const PurchaseLinkFlags& f) { return f.OKCESP; }, [this] { OpenAssets(); }},
            {"LAB_OKLINKAUTOFT", "OKLINKAUTOFT", "Link autoFatt", "Dettaglio operazione leasing",
             [](const PurchaseLinkFlags& f) { return f.OKLINKAUTOFT; }, [this] { SelfInvoiceLabelClicked(); },
             nullptr, true},
            {"LAB_INTRA", "OKINTRA", "Intrastat", "Dettagli intrastat",
             [](const PurchaseLinkFlags& f) { return f.OKINTRA; }, [this] { OpenIntrastat(); }},
            {"LAB_BENIUSATI", "OKBENIUSATI", "Beni usati", "Dettaglio beni usati",
             [](const PurchaseLinkFlags& f) { return f.OKBENIUSATI; }, [this] { OpenUsedGoods(); }},
            {"LAB_RATEI", "OKRATEI", "Ratei / risc.", "Dettaglio rateo / risconto",
             [](const PurchaseLinkFlags& f) { return f.OKRATEI; }, [this] { OpenAccruals(); }}});
  });
  // No causal is chosen yet, so the form starts with the information panel in view and the asset
  // code hidden.
  ShowLeasingCode(0);

  // The section the company's documents go in; another activity typed
  // before the operator chose a section of his own proposes its section.
  NRSEZ->OnDefault = [this](QObject*) {
    CompanyContext company = CurrentCompanyContext();
    NRSEZ->SetValue(ProposeSection(company, QStringLiteral("1"), CODATT->Value()));
  };
  CODCAU->OnChangeValue = [this](QObject*, const QString&, const QString&) { CausalChanged(); };
  CODATT->OnChangeValue = [this](QObject*, const QString& before, const QString& now) {
    NRSEZ->Link.WhereP1 = now;
    if (Config->StatusForm() == sfNEW) {
      CompanyContext company = CurrentCompanyContext();
      // Comparing with the proposal for the old activity tells a proposed section from a chosen
      // one. If activity A proposes 1 and B proposes 2, going from A to B turns 1 into 2, while a
      // 3 typed by the operator stays.
      if (NRSEZ->Value() == ProposeSection(company, QStringLiteral("1"), before))
        NRSEZ->SetValue(ProposeSection(company, QStringLiteral("1"), now));
    }
    // Asked again even when the section stays the same, because the number also depends on the
    // activity.
    ProposeProtocolNumber();
  };
  for (TMEditStr* key : {NRSEZ, ANNO})
    key->OnChangeValue = [this](QObject*, const QString&, const QString&) { ProposeProtocolNumber(); };
  CODLEASING->OnValid = [this](QObject*, bool& abort) {
    // An increment names any asset; a leasing fee or instalment a leased one.
    if (!Config->EditMode() || Flags.OKINCRCESP || CODLEASING->isHidden()) return;
    CompanyContext company = CurrentCompanyContext();
    if (const Outcome r = CheckLeasingAsset(company, CODLEASING->Value()); !r) {
      ShowErrorBox(r.Message());
      abort = true;
    }
  };
  CODFOR->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (!Config->EditMode()) return;
    TRecCodFor supplier;
    LoadSupplierOn(Master->Connection() ? *Master->Connection() : CurrentCompanyContext().Connection(), CODFOR->Value(), supplier);
    CODANA->SetValue(supplier.KEYCONTO);
    // Only a warning: the supplier is kept and the handler goes on to the flags and the lines.
    if (Flags.OKCOMPTER && !CODFOR->Value().trimmed().isEmpty() && supplier.CODRIT.trimmed().isEmpty())
      ShowErrorBox(QStringLiteral("Manca il codice ritenuta nella scheda del fornitore"));
    // Flags first: RebuildEntryLines reads OKPAGAME and OKCESP to choose between the settlement
    // scheme and the ordinary lines.
    DeriveFlags();
    RebuildEntryLines();
  };
  PAGONLINE->OnChangeValue = [this](QObject*, int, int) { PaymentChanged(); };
  // The same check also runs when the supplier is validated, so a duplicate is looked for
  // whichever of the three fields is filled last.
  for (TMEditStr* key : {NRDOC, SERIE})
    key->OnValid = [this](QObject*, bool&) { CheckDuplicateDocument(); };
  CODFOR->OnValid = [this](QObject*, bool& abort) {
    // Only a new document refuses a disabled supplier; a stored one stays editable after its
    // supplier has been disabled. HeaderValid applies the same rule to the whole header.
    if (Config->StatusForm() == sfNEW && !CODFOR->Value().trimmed().isEmpty()) {
      TRecCodFor supplier;
      LoadSupplierOn(CurrentCompanyContext().Connection(), CODFOR->Value(), supplier);
      if (supplier.DISABLE) {
        ShowErrorBox(QStringLiteral("Il fornitore risulta disattivato"));
        abort = true;
        return;
      }
    }
    CheckDuplicateDocument();
  };
  BindMark(RATRISC);
  PAGONLINE->OnValid = [this](QObject*, bool& abort) {
    // Manual instalments only on a document already saved.
    if (Config->StatusForm() != sfNEW || PAGONLINE->Value() != 3) return;
    ShowErrorBox(QStringLiteral("Valore non ammesso"));
    abort = true;
  };
  UNIPRO->OnChangeValue = [this](QObject*, const QString& before, const QString& now) {
    if (Config->EditMode()) SetEntryUnit(now, before);
  };
  DATREG->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) {
    if (Config->EditMode()) {
      // On a new document the document date follows every change of the registration date,
      // replacing a date already typed. On a stored one it moves only when missing or later than
      // the registration: dated 10 March, it becomes 5 March if the registration moves to 5 March,
      // but stays when that moves to 20 March.
      if (Config->StatusForm() == sfNEW ||
          (DATDOC->Date().isValid() == false || DATDOC->Date() > DATREG->Date()))
        DATDOC->SetValue(DATREG->Date());
    }
    // Outside the edit-mode test on purpose of display: the VAT period also has to follow the date
    // while stored documents are browsed.
    ComputeVatPeriod();
  };
  resize(1000, 680);
}

// Adds the purchase fields to what DocumentOnScreen collects, reading the controls afresh at each
// call. Codes are trimmed while the note is taken as typed, and a protocol number that isn't
// numeric becomes 0.
VatDocument TWinDOCACQ::CurrentDocument() {
  VatDocument d = DocumentOnScreen();
  d.NRSEZ = NRSEZ->Value().trimmed();
  d.ANNO = ANNO->Value().trimmed();
  d.CODFOR = CODFOR->Value().trimmed();
  d.NRPROT = NRPROT->Value().toInt();
  d.NOTE = NOTE->Value();
  d.CODCENTRO = CODCENTRO->Value().trimmed();
  d.UNIPRO = UNIPRO->Value().trimmed();
  d.NRPART = NRPART->Value().trimmed();
  d.RATRISC = RATRISC->Value().trimmed();
  d.PAGONLINE = PAGONLINE->Value();
  // The settled invoice counts only while the causal is a payment, so an id left in the field by
  // an earlier causal does not reach the engine.
  d.IDDOCFATPAG = Flags.OKPAGAME ? IDDOCFATPAG->Value().toLongLong() : 0;
  // Only a document whose causal calls for an asset names one.
  const bool namesAsset = d.flags.OKRATALEASING || d.flags.OKMAXCAN || d.flags.OKINCRCESP;
  d.CODLEASING = namesAsset ? CODLEASING->Value().trimmed() : QString();
  return d;
}

// Gathers what the VAT rows need to know of the header. Causal and activity are read at each call,
// so the answer always fits the codes on screen.
VatRowContext TWinDOCACQ::VatContext() {
  TRecCauiva causal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  VatRowContext context;
  context.causalDET = causal.DETIVA;
  context.causalGoods = causal.OKMERCE;
  // A null or zero TVENT both count as no ventilation, since toInt gives 0 for a null.
  context.activityVentilates =
      CurrentCompanyContext().Connection().SelectValue(QStringLiteral("SELECT TVENT FROM CODATT WHERE COD = ?"), {CODATT->Value()})
          .toInt() != 0;
  context.decimals = CurrentCompanyContext().Decimals().amount;
  return context;
}

void TWinDOCACQ::NumberTaken(int next) { NRPROT->SetValue(QString::number(next)); }

// Completes the form after a document's rows are read. Flags must already be those of this
// document, as they decide which table is asked for the asset: CESPITILEASING for an instalment or
// maximum fee, MOVCESPNEW for an increment.
void TWinDOCACQ::RowsRead() {
  ShowSettledInvoice(Flags.OKPAGAME);
  // The asset code is kept by the leasing row or the increment.
  QString asset;
  const qint64 id = IDDOC->Value().toLongLong();
  if (Flags.OKRATALEASING || Flags.OKMAXCAN)
    asset = CurrentCompanyContext().Connection().SelectValue(QStringLiteral("SELECT COD FROM CESPITILEASING WHERE IDDOC = ?"), {id})
                .toString();
  else if (Flags.OKINCRCESP)
    asset = CurrentCompanyContext().Connection()
                .SelectValue(QStringLiteral("SELECT COD FROM MOVCESPNEW WHERE IDDOC = ? LIMIT 1"), {id})
                .toString();
  // Set in every case, so that a document without an asset blanks the code of the one shown
  // before.
  CODLEASING->SetValue(asset.trimmed());
  ComputeVatPeriod();
}

QString TWinDOCACQ::SectionOnScreen() { return NRSEZ->Value(); }

// Takes the code from the record of the supplier now on screen, so a change of supplier counts
// from the next row.
QString TWinDOCACQ::DefaultVatCode() {
  TRecCodFor supplier;
  LoadSupplierOn(CurrentCompanyContext().Connection(), CODFOR->Value(), supplier);
  return supplier.CODIVA;
}

// The leasing code comes first when the causal asks for it.
void TWinDOCACQ::MoveOnFromOpenItemReference(LeftBy key) {
  if (!CODLEASING->isHidden())
    CODLEASING->setFocus();
  else
    TWinVatDocument::MoveOnFromOpenItemReference(key);
}

// Outside edit mode only the display follows the causal, that is the asset code and the VAT
// period. In edit mode the steps build on each other: flags, then the choice of a settled invoice,
// then the ledger lines.
void TWinDOCACQ::CausalChanged() {
  TRecCauiva causal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  // Operation types 2 and 3 have no VAT rows, and so show no asset code even if their causal has
  // OKCESP set.
  const bool withVatRows = causal.TIPOOPE != 2 && causal.TIPOOPE != 3;
  ShowLeasingCode(withVatRows ? causal.OKCESP : 0);
  if (Config->EditMode()) {
    // A new document takes the description of each causal chosen; a stored one keeps its own text
    // unless it is blank.
    if (DESIVA->Value().trimmed().isEmpty() || Config->StatusForm() == sfNEW) DESIVA->SetValue(causal.DESIVA);
    ProposeProtocolNumber();
    DeriveFlags();
    // Must stand between the two calls around it: DeriveFlags settles OKPAGAME, and the lines
    // built next are those of the invoice chosen here. A document that already names its invoice
    // isn't asked again.
    if (Flags.OKPAGAME && IDDOCFATPAG->Value().toLongLong() <= 0) SelectSettledInvoice();
    RebuildEntryLines();
  }
  ComputeVatPeriod();
}

// A leasing instalment or maximum fee (1, 2) names the leased asset, an
// increment (3) the asset it changes; other kinds show no asset code.
void TWinDOCACQ::ShowLeasingCode(int assetKind) {
  const bool shown = assetKind >= 1 && assetKind <= 3;
  CODLEASING->setVisible(shown);
  // Required goes with visibility, as the operator could never fill a required field that is
  // hidden.
  CODLEASING->Required = shown;
  // The information panel and the asset code take turns: one is shown exactly when the other is
  // not.
  PANEL_INFO->setVisible(!shown);
  const QString caption = assetKind == 3 ? QStringLiteral("Codice cespite") : QStringLiteral("Codice cespite leasing");
  // The caption and the description beside the code are separate widgets without a member of their
  // own, so they are found by object name and must be shown and hidden along with it.
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_CODLEASING"))) {
    label->setText(caption);
    label->setVisible(shown);
  }
  if (auto* description = findChild<QWidget*>(QStringLiteral("CODLEASING_DES"))) description->setVisible(shown);
  CODLEASING->HelpOnLine = assetKind == 3 ? QStringLiteral("Codice bene da incrementare / decrementare")
                                          : QStringLiteral("Codice bene acquistato in leasing");
  // An increment may name any asset and uses the general list; a leasing fee or instalment uses
  // the list of leased ones.
  CODLEASING->Link.ObjName = assetKind == 3 ? QStringLiteral("DEFAULT") : QStringLiteral("LEASING");
}

// The side records the causal and the supplier call for.
void TWinDOCACQ::DeriveFlags() {
  // Outside edit mode the flags stay as they were read, so browsing does not judge a stored
  // document again by today's causal and supplier.
  if (!Config->EditMode()) return;
  TMAdoConnection& db = CurrentCompanyContext().Connection();
  TRecCauiva causal;
  LoadVatCausalOn(db, CODCAU->Value(), causal);
  TRecCodFor supplier;
  LoadSupplierOn(db, CODFOR->Value(), supplier);
  const TRecParacon company = CurrentCompanyContext().Paracon();
  PurchaseFlagInputs in;
  // Type 0 is treated as type 1, the ordinary operation with VAT rows.
  in.TIPOOPE = causal.TIPOOPE == 0 ? 1 : causal.TIPOOPE;
  in.OKRIT = causal.OKRIT;
  // Reduced to a bare sign: anything negative gives -1, while zero and positive values give 1.
  in.signFactor = causal.signFactor < 0 ? -1 : 1;
  in.OKCESP = causal.OKCESP;
  in.OKBENI = causal.OKBENI;
  in.MODAGGPART = causal.MODAGGPART;
  in.IVASOSP = causal.IVASOSP;
  in.AUTOFTCOD = causal.AUTOFTCOD;
  in.STATO = supplier.STATO;
  in.NOINTRA = supplier.NOINTRA;
  in.NOAUTOFT = supplier.NOAUTOFT;
  in.simplifiedAccounting = company.accountingType == 1 || company.accountingType == 3;
  in.keepsOpenItems = !company.openItemsOff;
  in.RATRISC = RATRISC->Value().trimmed().toUpper();
  in.PAGONLINE = PAGONLINE->Value();
  // The present Flags go in along with the inputs, so the result can depend on what the document
  // already has linked.
  const PurchaseFlagState state = DeriveDocumentFlags(in, Flags);
  // The derived answer passes through CallsForSelfInvoice before it is kept, so that a document
  // already saved can hold to its own terms. ShowTotalMeaning reads the member and has to follow.
  selfInvoiceNeeded_ = CallsForSelfInvoice(state.selfInvoiceNeeded);
  ShowTotalMeaning();
  ApplyFlagState(state, PAGONLINE, NRPART);
  ShowSettledInvoice(Flags.OKPAGAME);
  // Operations without VAT rows carry a note instead.
  NOTE->setVisible(in.TIPOOPE == 2 || in.TIPOOPE == 3);
}

// Tells the operator which total to type. When a self-invoice will integrate the VAT, the total
// includes it: with a taxable amount of 1000 and VAT of 220 the field takes 1220, though the
// supplier charges 1000.
void TWinDOCACQ::ShowTotalMeaning() {
  TOTFATT->HelpOnLine = selfInvoiceNeeded_ ? QStringLiteral("Totale documento comprensivo dell'iva integrata con "
                                                            "l'autofattura ( imponibile + iva )")
                                           : QStringLiteral("Totale documento");
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_TOTFATT")))
    label->setText(selfInvoiceNeeded_ ? QStringLiteral("Totale + iva integr.") : QStringLiteral("Totale documento"));
}

// Hands the engine the id, causal and supplier on screen together with the answer by current
// settings, so it can compare them with the document as saved. A blank IDDOC reads as 0, meaning
// no saved document.
bool TWinDOCACQ::CallsForSelfInvoice(bool byTodaysTerms) {
  return PurchaseCallsForSelfInvoiceAsSaved(CurrentCompanyContext(), IDDOC->Value().toLongLong(), CODCAU->Value(),
                                            CODFOR->Value(), byTodaysTerms);
}

// The self-invoice comes before the next document because it needs the IDDOC of the purchase just
// saved, which is still on screen here. In that case StartNextDocument is not called.
void TWinDOCACQ::NewDocumentConfirmed() {
  if (selfInvoiceNeeded_)
    RegisterSelfInvoice(IDDOC->Value().toLongLong());
  else
    StartNextDocument();
}

std::vector<TMEdit*> TWinDOCACQ::RepeatedFields() { return {CODATT, NRSEZ, ANNO, DATREG, CODCAU, CODFOR}; }

// Opens the sales window to register the self-invoice of a saved purchase. The purchase is not
// undone when a step fails or the operator gives up: it stays without a link, and the self-invoice
// label can offer the registration again.
void TWinDOCACQ::RegisterSelfInvoice(qint64 purchase) {
  TRecCauiva causal, selfCausal;
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), causal);
  QString selfCode = causal.AUTOFTCOD.trimmed();
  // The code named by the causal is used only if it exists and is marked OKAUTOFT. Failing that,
  // the operator picks one, and the pick has to pass the same test.
  if (!LoadVatCausalOn(CurrentCompanyContext().Connection(), selfCode, selfCausal) || !selfCausal.OKAUTOFT) {
    // The causal names none: the operator picks a self-invoice causal.
    Config->DoHelpOnLine(QStringLiteral("Registrazione automatica autofattura UE: selezionare la causale"));
    // The list service may be unset, and it may also return false; both end the registration here.
    if (!ListServices().OpenList ||
        !ListServices().OpenList(*this, QStringLiteral("CAUIVA"), QStringLiteral("AUTOFT"), QVariant(), QString()))
      return;
    // The list returns its choice through the shared lookup key, not as a result.
    selfCode = CurrentLookupKey().trimmed();
    if (!LoadVatCausalOn(CurrentCompanyContext().Connection(), selfCode, selfCausal) || !selfCausal.OKAUTOFT) return;
  }
  if (!OpenArchiveHandingOver) return;
  SelfInvoiceLink link;
  link.CODCAU = selfCode;
  // The section comes from the causal of the purchase even when the self-invoice causal was picked
  // by hand.
  link.NRSEZ = causal.AUTOFTSEZ.trimmed();
  link.purchaseIddoc = purchase;
  // The self-invoice is saved and linked resting on the purchase as it is
  // now: a purchase changed or linked meanwhile refuses both.
  {
    CompanyContext company = CurrentCompanyContext();
    if (Outcome r = PurchaseAsSeen(company, purchase, &link.purchaseSeen); !r) {
      ShowErrorBox(r.Message());
      return;
    }
  }
  {
    // The window stays open for other documents: the link ends here.
    HandedLink<TWinDOCVEN, SelfInvoiceLink> handed(&TWinDOCVEN::SelfInvoice);
    OpenArchiveHandingOver(kSalesInvoicesProcedure, 1, [&](TBaseform& opened) { handed.HandTo(opened, &link); });
  }
  // The id is filled in through the link once a self-invoice is saved. If it is still 0 nothing
  // was registered, and the purchase on screen needs no reload.
  if (link.IDDOC > 0) ShowPurchase(purchase);
}

// Reloads the table and returns to the given purchase, so the form shows the link just made. The
// key has to be set first, since GotoSelectedKey goes by it.
void TWinDOCACQ::ShowPurchase(qint64 purchase) {
  SetCurrentLookupKey(QString::number(purchase));
  TableRefresh();
  GotoSelectedKey();
}

// Shows the linked self-invoice or, without one, offers to link an existing one or register a new
// one. The offer needs a saved purchase outside edit mode that calls for a self-invoice; in other
// cases the click does nothing.
void TWinDOCACQ::SelfInvoiceLabelClicked() {
  if (Flags.OKLINKAUTOFT) {
    ShowLinkedSelfInvoice();
    return;
  }
  const qint64 purchase = IDDOC->Value().toLongLong();
  if (Config->EditMode() || purchase <= 0) return;
  TMAdoConnection& db = CurrentCompanyContext().Connection();
  TRecCauiva causal;
  LoadVatCausalOn(db, CODCAU->Value(), causal);
  TRecCodFor supplier;
  LoadSupplierOn(db, CODFOR->Value(), supplier);
  if (!CallsForSelfInvoice(PurchaseCallsForSelfInvoice(causal.AUTOFTCOD, supplier.STATO, supplier.NOAUTOFT))) return;
  CompanyContext company = CurrentCompanyContext();
  std::vector<qint64> ids;
  QStringList names;
  if (Outcome r = UnlinkedSelfInvoices(company, purchase, &ids, &names); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  // The index one past the last candidate stands for a new self-invoice. With two candidates, 0
  // and 1 link an existing one and 2 registers; with none the value is already 0, equal to the
  // size, so a yes to the question below leads straight to registering.
  int chosen = int(ids.size());
  if (!ids.empty()) {
    // One of them, or a new one.
    if (!ListServices().ChooseItem) return;
    chosen = ListServices().ChooseItem(QStringLiteral("Autofattura da collegare all'acquisto"),
                                       (names << QStringLiteral("Registra una nuova autofattura")).join(QLatin1Char(',')));
    // A negative index means that nothing was chosen.
    if (chosen < 0) return;
  } else if (!AskConfirmation(QStringLiteral("Acquisto senza autofattura collegata: registrarla ora?"))) {
    return;
  }
  if (chosen == int(ids.size())) {
    RegisterSelfInvoice(purchase);
    return;
  }
  RowAsSeen seen;
  Notices said;
  // The purchase is read just before linking, and its state goes to LinkSelfInvoice along with the
  // chosen id. If the read fails the link is not tried, and the single test below reports
  // whichever step failed.
  Outcome r = PurchaseAsSeen(company, purchase, &seen);
  if (r) r = LinkSelfInvoice(company, seen, ids[size_t(chosen)], &said);
  if (!r) {
    ShowErrorBox(r.Message());
    return;
  }
  ShowPurchase(purchase);
  ShowNotices(said);
}

// The base class decides first. A failed outcome about the linked self-invoice then blocks the
// change, while a mere notice is shown and lets it go on.
bool TWinDOCACQ::CanModify() {
  if (!TWinVatDocument::CanModify()) return false;
  CompanyContext company = CurrentCompanyContext();
  QString notice;
  if (Outcome r = SelfInvoiceToChangeFirst(company, IDDOC->Value().toLongLong(), &notice); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (!notice.isEmpty()) ShowNotice(Notice(Notice::Warning, notice));
  return true;
}

// Purchase and linked self-invoice are deleted together or not at all, so a no to the question
// refuses the whole deletion. Without a linked one nothing is asked; a failed lookup also refuses,
// as the link is then unknown.
bool TWinDOCACQ::CanDelete() {
  if (!TWinVatDocument::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  qint64 linked = 0;
  QString name;
  if (Outcome r = SelfInvoiceLinkedTo(company, IDDOC->Value().toLongLong(), &linked, &name); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (linked <= 0 || AskConfirmation(QStringLiteral("Eliminare anche l'autofattura collegata?"))) return true;
  // The name is joined directly to "al", without a space, so it has to bring along whatever
  // follows those letters.
  ShowErrorBox(QStringLiteral("L'acquisto si elimina solo insieme al") + name);
  return false;
}

void TWinDOCACQ::ShowLinkedSelfInvoice() {
  CompanyContext company = CurrentCompanyContext();
  qint64 linked = 0;
  if (Outcome r = SelfInvoiceLinkedTo(company, IDDOC->Value().toLongLong(), &linked); !r) {
    ShowErrorBox(r.Message());
    return;
  }
  if (linked <= 0 || !OpenArchive) return;
  // The sales window learns which document to show from the shared lookup key, so the key must be
  // set before it is opened.
  SetCurrentLookupKey(QString::number(linked));
  OpenArchive(kSalesInvoicesProcedure, 6);
}

// Takes over the supplier of the invoice being paid. The account is written here too, because the
// change handler of CODFOR does nothing outside edit mode.
void TWinDOCACQ::TakeSettledInvoice(const SettledInvoice& invoice) {
  CODFOR->SetValue(invoice.CODFOR);
  TRecCodFor supplier;
  LoadSupplierOn(CurrentCompanyContext().Connection(), invoice.CODFOR, supplier);
  CODANA->SetValue(supplier.KEYCONTO);
}

// Section and supplier come from the goods document, and the account is set along with the
// supplier as in TakeSettledInvoice.
void TWinDOCACQ::TakeGoodsHeader(const TGoodsDocument& goods) {
  NRSEZ->SetValue(goods.NRSEZ);
  CODFOR->SetValue(goods.CODCLIFOR);
  TRecCodFor supplier;
  LoadSupplierOn(CurrentCompanyContext().Connection(), goods.CODCLIFOR, supplier);
  CODANA->SetValue(supplier.KEYCONTO);
}

void TWinDOCACQ::ControlEvent(TRuzevControlEvent event) {
  // A new document starts with no self-invoice to call for, as with no links.
  if (event == MC_OnNewEditMode) selfInvoiceNeeded_ = false;
  // A stored one calls for what it was saved with, whatever was on screen.
  if (event == MC_OnVarEditMode) {
    // Editing a stored document starts without a change of causal or supplier, so no handler has
    // run DeriveFlags yet and the answer has to be worked out here from the codes on screen.
    TMAdoConnection& db = CurrentCompanyContext().Connection();
    TRecCauiva causal;
    LoadVatCausalOn(db, CODCAU->Value(), causal);
    TRecCodFor supplier;
    LoadSupplierOn(db, CODFOR->Value(), supplier);
    selfInvoiceNeeded_ =
        CallsForSelfInvoice(PurchaseCallsForSelfInvoice(causal.AUTOFTCOD, supplier.STATO, supplier.NOAUTOFT));
  }
  // The invoice of a goods document takes its data, new or changed.
  if ((event == MC_OnNewEditMode || event == MC_OnVarEditMode) && GoodsLink) FillFromGoodsDocument();
}

bool TWinDOCACQ::HeaderValid() {
  // A supplier can reach the header without being typed, as from a goods document, so the test
  // made on the field is repeated for the whole header. Stored documents pass at once.
  if (Config->StatusForm() != sfNEW) return true;
  TRecCodFor supplier;
  LoadSupplierOn(CurrentCompanyContext().Connection(), CODFOR->Value(), supplier);
  if (!supplier.DISABLE) return true;
  ShowErrorBox(QStringLiteral("Il fornitore indicato risulta disattivato"));
  return false;
}

void TWinDOCACQ::ProposeProtocolNumber() {
  // A stored document keeps its number even when section, year or activity change.
  if (Config->StatusForm() != sfNEW) return;
  CompanyContext company = CurrentCompanyContext();
  // With no proposal from the engine the number on screen is left alone.
  if (const std::optional<int> next =
          crv::ProposeProtocolNumber(company, CODATT->Value(), QStringLiteral("1"), NRSEZ->Value(), ANNO->Value()))
    NRPROT->SetValue(QString::number(*next));
}

// Builds the ledger lines again from the header and the VAT rows, replacing those in the grid. The
// early return outside edit mode keeps the stored lines of a document that is only being viewed.
void TWinDOCACQ::RebuildEntryLines() {
  if (!Config->EditMode()) return;
  CompanyContext company = CurrentCompanyContext();
  // Loaded into the member and not a local, so the record matches the lines being built; its
  // IVASOSP and SEGNO are used further down.
  LoadVatCausalOn(CurrentCompanyContext().Connection(), CODCAU->Value(), RecCauiva);
  TRecCodFor supplier;
  LoadSupplierOn(CurrentCompanyContext().Connection(), CODFOR->Value(), supplier);
  // A supplier without an account, or no supplier at all, leaves the account already on screen.
  // This comes before CurrentDocument gathers the header.
  if (!supplier.KEYCONTO.isEmpty()) CODANA->SetValue(supplier.KEYCONTO);
  const VatDocument d = CurrentDocument();
  VatLineTotals = SumVatLines(company, d.vatLines);
  if (Flags.OKPAGAME) {
    // The payment of an invoice: the fixed scheme of the settlement.
    BuildSettlementLines(d, RecCauiva.IVASOSP == 3);
    // The fixed scheme returns no outcome of its own, so success is noted in place of whatever the
    // previous build left.
    NoteEntryBuild(Outcome::Success());
    SetEntryUnit(d.UNIPRO);
  } else {
    // Lives until the end of this branch, covering the whole replacement of the rows; the totals
    // are updated after it has ended.
    QuietRows quiet(ListaMovcon, rebuilding_);
    // The assets bought take the place of the taxable-amount lines.
    auto* assets = Flags.OKCESP ? dynamic_cast<TWinDlgCespAcq*>(SideDialogs.Get(SideDialogSlot::Assets)) : nullptr;
    // The pointer is null when OKCESP is off, when the slot is empty or when it holds another kind
    // of dialog. Taxable lines are left out only when there is a dialog to supply the lines that
    // replace them.
    EntryLineInputs inputs = DialogEntryLineInputs();
    inputs.options.skipTaxableLines = assets != nullptr;
    Outcome built = Outcome::Success();
    CopyEntryLines(ProposeEntryLines(company, d, inputs, &built), MOVCON_MEM);
    NoteEntryBuild(built);
    // Every built row takes the header's production unit.
    SetEntryUnit(d.UNIPRO);
    if (assets) AppendBoughtAssetLines(company, MOVCON_MEM, assets->CESPITI_MEM, RecCauiva.SEGNO);
  }
  // Comes last for both branches, since the totals must count the final rows, those of the bought
  // assets included.
  UpdateEntryTotals();
}

}  // namespace crv
