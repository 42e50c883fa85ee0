/*
 * Shows and edits the used-goods margin figures of a VAT document in a modal dialog with one page
 * per calculation method. Each typed amount is paired in amounts_ with its TRecMovivaMarg member,
 * and Figures and ShowFigures move the values between form and record through that list.
 * SetDocument supplies the document, its regime and its sign, and has to come before an editing
 * Execute, which copies the document's data into the form. HandTo then passes the figures on for
 * writing, and WrittenWith notes that they are stored. The flags showing_ and confirmed_, together
 * with storedRegister_, decide whether the figures count as confirmed.
 */
#include "entry/windows/used_goods_dialog.h"

#include "entry/engine/vat_document.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/current_records.h"
#include "entry/engine/used_goods_rules.h"
#include "framework/form_rows.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/accrual_margin_records.h"

namespace crv {

namespace {
using M = TRecMovivaMarg;

// Beyond the read-only look, NoFocus keeps the field out of the Tab order and stops a click from
// entering it.
void ShowOnly(TMEdit* edit) {
  edit->SetReadOnlyStyle();
  edit->setFocusPolicy(Qt::NoFocus);
}
}  // namespace

// Amounts the operator may type are created here, so that they are saved, reloaded and followed by
// ComputeTotals. The computed totals FORFTOTNOIMP and TOTALE are created directly instead, which
// keeps them out of amounts_ and from triggering their own recalculation.
TMEditNum* TWinDlgBeniUsati::AddAmount(FormRows& rows, const char* name, const QString& caption,
                                       Currency TRecMovivaMarg::*member) {
  TMEditNum* edit = rows.Number(QString::fromLatin1(name), caption, 2, 12);
  amounts_ << Amount{edit, member};
  return edit;
}

// Finds the edit by comparing member pointers, and gives nullptr for a member that AddAmount never
// registered. ChoosePage and Execute use the result directly, so the members they name must be
// added in the constructor.
TMEditNum* TWinDlgBeniUsati::Edit(Currency TRecMovivaMarg::*member) const {
  for (const Amount& a : amounts_)
    if (a.member == member) return a.edit;
  return nullptr;
}

TWinDlgBeniUsati::TWinDlgBeniUsati(bool purchase, QWidget* parent) : TWinDialog(parent), purchase_(purchase) {
  setObjectName("WinDlgBeniUsati");
  setWindowTitle(QStringLiteral("Beni usati: dati per calcolo iva del margine"));
  Config->DisableConfOK = true;
  Config->DisableConfCANCEL = true;
  auto* area = new QWidget(LayoutArea());
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  FormRows r(this, area);
  NRPROT = r.Shown("NRPROT_", QStringLiteral("Nr.Prot."), 6);
  DATREG = r.Date("DATREG_", QStringLiteral("Data registr."));
  DATREG->HelpOnLine = QStringLiteral("Data registrazione movimento");
  ANNOIVA = r.Shown("ANNOIVA_", QStringLiteral("Periodo Iva"), 4);
  MESEIVA = r.Shown("MESEIVA_", QString(), 2);
  r.Row();
  NRDOC = r.Shown("NRDOC_", QStringLiteral("Nr.doc/Serie"), 8);
  SERIE = r.Shown("SERIE_", QString(), 1);
  DATDOC = r.Date("DATDOC_", QStringLiteral("Data docum."));
  TOTFATT = r.Number("TOTFATT_", QStringLiteral("Totale documento"), 2, 12);
  TOTFATT->HelpOnLine = QStringLiteral("Totale documento ( premere [F11] per inserimento in Euro )");
  // These three come from the ordinary date and number builders, which make fields for typing, so
  // they are turned into display fields afterwards.
  for (TMEdit* shown : std::initializer_list<TMEdit*>{DATREG, DATDOC, TOTFATT}) ShowOnly(shown);

  PAGES = new QTabWidget(area);
  PAGES->setObjectName("PAGES");
  r.Layout()->addWidget(PAGES);
  auto* analytic = new QWidget(PAGES);
  auto* global = new QWidget(PAGES);
  auto* flatRate = new QWidget(PAGES);
  // The order of the tabs has to agree with the values of UsedGoodsPage, because ChoosePage uses
  // int(page) as the tab index.
  PAGES->addTab(analytic, QStringLiteral("Metodo analitico del margine"));
  PAGES->addTab(global, QStringLiteral("Metodo globale del margine"));
  PAGES->addTab(flatRate, QStringLiteral("Metodo forfettario del margine"));

  FormRows a(this, analytic);
  AddAmount(a, "ANATOT", QStringLiteral("Corrispettivi cessioni ed esportazioni"), &M::ANATOT);
  a.Heading(QStringLiteral(" Margini lordi relativi ad operazioni imponibili distinti per aliquota "));
  AddAmount(a, "ANA4", QStringLiteral("margini imp. 4%"), &M::ANA4);
  AddAmount(a, "ANA10", QStringLiteral("margini imp. 10%"), &M::ANA10);
  AddAmount(a, "ANA20", QStringLiteral("margini imp. 20%"), &M::ANA20);
  a.Row();
  AddAmount(a, "ANANOIMP", QStringLiteral("Margini operazioni non imponibili"), &M::ANANOIMP);
  a.Stretch();

  FormRows g(this, global);
  AddAmount(g, "GLOBACQ", QStringLiteral("Ammontare acquisti"), &M::GLOBACQ);
  g.Heading(QStringLiteral(" Corrispettivi per aliquota"));
  AddAmount(g, "GLOB4", QStringLiteral("imp. 4%"), &M::GLOB4);
  AddAmount(g, "GLOB10", QStringLiteral("imp. 10%"), &M::GLOB10);
  AddAmount(g, "GLOB20", QStringLiteral("imp. 20%"), &M::GLOB20);
  g.Row();
  AddAmount(g, "GLOBNOIMP", QStringLiteral("Corrispettivi operazioni non imponibili"), &M::GLOBNOIMP);
  g.Row();
  AddAmount(g, "GLOBMARGNOIMP", QStringLiteral("Margini operazioni non imponibili"), &M::GLOBMARGNOIMP);
  g.Stretch();

  // The flat-rate page is a table: the three shares across, the takings
  // by rate down.
  FormRows f(this, flatRate);
  f.Row();
  // The blank first label stands over the row captions, so that the percentages head the three
  // amount columns.
  for (const char* column : {"                        ", " Perc. 25%", " Perc. 50%", " Perc. 60%"})
    f.Add(new QLabel(QString::fromUtf8(column), flatRate));
  f.Row();
  AddAmount(f, "FORF25NOIMP", QStringLiteral("Non imp. ( si Plafond )"), &M::FORF25NOIMP);
  AddAmount(f, "FORF50NOIMP", QString(), &M::FORF50NOIMP);
  AddAmount(f, "FORF60NOIMP", QString(), &M::FORF60NOIMP);
  // Keeps each field name beside the record member it fills, so a rate is added or changed in one
  // place.
  struct RateRow {
    const char* caption;
    const char *n25, *n50, *n60;
    Currency M::*m25, M::*m50, M::*m60;
  };
  const RateRow rates[] = {
      {"Corrispettivi al 4%", "FORF25ALIQ4", "FORF50ALIQ4", "FORF60ALIQ4", &M::FORF25ALIQ4, &M::FORF50ALIQ4,
       &M::FORF60ALIQ4},
      {"Corrispettivi al 10%", "FORF25ALIQ10", "FORF50ALIQ10", "FORF60ALIQ10", &M::FORF25ALIQ10, &M::FORF50ALIQ10,
       &M::FORF60ALIQ10},
      {"Corrispettivi al 20%", "FORF25ALIQ20", "FORF50ALIQ20", "FORF60ALIQ20", &M::FORF25ALIQ20, &M::FORF50ALIQ20,
       &M::FORF60ALIQ20},
  };
  // Only the first amount of a row carries a caption. The 10% row, for example, creates
  // FORF25ALIQ10 with its caption, then FORF50ALIQ10 and FORF60ALIQ10 without one.
  for (const RateRow& rate : rates) {
    f.Row();
    AddAmount(f, rate.n25, QString::fromUtf8(rate.caption), rate.m25);
    AddAmount(f, rate.n50, QString(), rate.m50);
    AddAmount(f, rate.n60, QString(), rate.m60);
  }
  f.Row();
  FORFTOTNOIMP = f.Number("FORFTOTNOIMP", QStringLiteral("Totale corrispettivi non imponibili"), 2, 12);
  ShowOnly(FORFTOTNOIMP);
  f.Row();
  TMEditNum* outside = AddAmount(f, "FORFNOIMP", QStringLiteral("Non imp. ( no Plafond )"), &M::FORFNOIMP);
  outside->HelpOnLine = QStringLiteral("Corrispettivi non imponibili ( no Plafond )");
  f.Stretch();

  r.Row();
  TOTALE = r.Number("TOTALE", QStringLiteral("Totale operazione beni usati"), 2, 12);
  ShowOnly(TOTALE);

  // The handlers are attached last because ComputeTotals reads all the amounts and writes both
  // totals, so every one of these controls must exist by then.
  for (const Amount& amount : amounts_)
    amount.edit->OnChangeValue = [this](QObject*, double, double) { ComputeTotals(); };
  resize(720, 380);
}

// Opens the page that fits the regime and disables the others: for a page of value 1, tabs 0 and 2
// go off. When the regime settles no page, all tabs stay enabled and the current one is left
// alone.
void TWinDlgBeniUsati::ChoosePage() {
  UsedGoodsPage page = UsedGoodsPage::Global;
  const bool known = UsedGoodsPageFor(purchase_, regime_, &page);
  for (int i = 0; i < PAGES->count(); ++i) PAGES->setTabEnabled(i, !known || i == int(page));
  // Selected after the enabling loop, since disabling the current tab makes QTabWidget move to
  // another one by itself.
  if (known) PAGES->setCurrentIndex(int(page));
  // A purchase types its amount of purchases only; the takings of the
  // global method belong to the other documents.
  for (Currency M::*member : {&M::GLOB4, &M::GLOB10, &M::GLOB20, &M::GLOBNOIMP, &M::GLOBMARGNOIMP}) {
    if (purchase_) ShowOnly(Edit(member));
    else {
      Edit(member)->SetEditableStyle();
      Edit(member)->setFocusPolicy(Qt::StrongFocus);
    }
  }
  // GLOBACQ goes the opposite way: typed for a purchase, only shown for other documents.
  if (purchase_) {
    Edit(&M::GLOBACQ)->SetEditableStyle();
    Edit(&M::GLOBACQ)->setFocusPolicy(Qt::StrongFocus);
  } else {
    ShowOnly(Edit(&M::GLOBACQ));
  }
}

// The flag turns away a nested call that setting the totals might cause, and the silent scope
// marks them as set by the program rather than typed.
void TWinDlgBeniUsati::ComputeTotals() {
  if (computing_) return;
  computing_ = true;
  const TRecMovivaMarg figures = Figures();
  {
    SilentScope silent(Config);
    FORFTOTNOIMP->SetValue(FlatRateNonTaxableTotal(figures));
    TOTALE->SetValue(UsedGoodsTotal(figures));
  }
  computing_ = false;
}

// Builds the record from the form. Register, activity and section have no control here and come
// from document_, so they follow the last SetDocument or LoadForDocument.
TRecMovivaMarg TWinDlgBeniUsati::Figures() const {
  TRecMovivaMarg m;
  m.TIPOREG = document_.TIPOREG;
  m.CODATT = document_.CODATT;
  m.NRSEZ = document_.NRSEZ;
  m.NRPROT = NRPROT->Value().trimmed();
  m.DATREG = DATREG->Value().date();
  m.MESEIVA = MESEIVA->Value().trimmed();
  m.ANNOIVA = ANNOIVA->Value().trimmed();
  m.NRDOC = NRDOC->Value().trimmed();
  m.SERIE = SERIE->Value().trimmed();
  m.DATDOC = DATDOC->Value().date();
  m.TOTFATT = TOTFATT->Value();
  m.SEGNOOPE = Currency::FromDouble(signFactor_);
  for (const Amount& a : amounts_) m.*(a.member) = a.edit->Value();
  // The totals are worked out from the amounts just copied, not read from their controls, so they
  // agree with the amounts even before ComputeTotals has run. They must follow the loop above.
  m.FORFTOTNOIMP = FlatRateNonTaxableTotal(m);
  m.TOTALE = UsedGoodsTotal(m);
  return m;
}

// Puts back what Figures reads, except the register, activity, section and sign, which have no
// control. A caller that needs those changed has to set them itself, as LoadForDocument does.
void TWinDlgBeniUsati::ShowFigures(const TRecMovivaMarg& m) {
  SilentScope silent(Config);
  NRPROT->SetValue(m.NRPROT);
  DATREG->SetValue(m.DATREG);
  MESEIVA->SetValue(m.MESEIVA);
  ANNOIVA->SetValue(m.ANNOIVA);
  NRDOC->SetValue(m.NRDOC);
  SERIE->SetValue(m.SERIE);
  DATDOC->SetValue(m.DATDOC);
  TOTFATT->SetValue(m.TOTFATT);
  for (const Amount& a : amounts_) a.edit->SetValue(m.*(a.member));
  FORFTOTNOIMP->SetValue(m.FORFTOTNOIMP);
  TOTALE->SetValue(m.TOTALE);
}

// Changes no control: the form keeps the earlier document's data until Execute opens it for
// editing.
void TWinDlgBeniUsati::SetDocument(const SideDialogDocument& d) {
  document_ = d;
  CompanyContext company = CurrentCompanyContext();
  TRecCauiva causal;
  LoadVatCausalOn(company.Connection(), d.CODCAU, causal);
  regime_ = causal.OKBENI;
  // A causal without a sign counts as positive: 0 becomes 1, while -1 stays -1.
  signFactor_ = causal.signFactor == 0 ? 1 : causal.signFactor;
}

bool TWinDlgBeniUsati::Execute(bool editing, int) {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  // Taken before the document's data is copied in, so that a cancel brings back the form as it was
  // before this opening.
  const TRecMovivaMarg undo = Figures();
  if (!editing) {
    SetStatus(sfNORMAL);
    Config->SetControlsViewMode();
    BOK->setVisible(false);
  } else {
    SetStatus(sfVAR);
    Config->SetControlsVarMode();
    journalAffected_ = false;
    {
      SilentScope silent(Config);
      if (purchase_) {
        TMEditNum* bought = Edit(&M::GLOBACQ);
        // This has to come before TOTFATT is overwritten below, as it needs both totals. If the
        // form still shows 1000 and the document now totals 1200, the call receives 1000 as the
        // old total and 1200 as the new one.
        bought->SetValue(FollowedPurchaseAmount(bought->Value(), TOTFATT->Value(), document_.TOTFATT));
      }
      // A protocol of 0 or less is shown as empty. ConfirmedFor converts it the same way, and the
      // two must agree or the figures would not match their own document.
      NRPROT->SetValue(document_.NRPROT > 0 ? QString::number(document_.NRPROT) : QString());
      DATREG->SetValue(document_.DATREG);
      MESEIVA->SetValue(document_.MESEIVA);
      ANNOIVA->SetValue(document_.ANNOIVA);
      NRDOC->SetValue(document_.NRDOC);
      SERIE->SetValue(document_.SERIE);
      DATDOC->SetValue(document_.DATDOC);
      TOTFATT->SetValue(document_.TOTFATT);
    }
    ComputeTotals();
    // The original values are stored and the change counters cleared only after the document's
    // data and the totals are in place, so that what is counted from here on is the operator's
    // work.
    Config->StoreOriginalValues();
    Config->SetNrChangeNormal(0);
    Config->SetIsChangeData(false);
    BOK->setVisible(true);
  }
  ChoosePage();
  // In view mode this is the only recalculation, so the totals shown come from the amounts rather
  // than from the stored record.
  ComputeTotals();
  // On a first opening neither confirmed_ nor storedRegister_ is set, and FormValid would refuse
  // the confirmation. This flag lets it pass while the dialog is open.
  showing_ = true;
  const bool ok = ShowModal() == mrOk;
  showing_ = false;
  if (ok) {
    // Figures accepted without a change are still marked for saving; journalAffected_ is raised
    // only when something was changed.
    confirmed_ = toSave_ = true;
    if (Config->NrChangeNormal() > 0 || Config->IsChangeData()) journalAffected_ = true;
  } else if (editing) {
    // confirmed_ is not touched by a cancel, so figures confirmed at an earlier opening still
    // count as confirmed.
    ShowFigures(undo);
    journalAffected_ = false;
  }
  SetStatus(sfNORMAL);
  BOK->setVisible(true);
  return ok;
}

// The document id is not used. Figures count as confirmed while the dialog is open, once accepted
// with OK, or when they are already stored.
bool TWinDlgBeniUsati::IsConfirmedFor(int) const {
  return showing_ || confirmed_ || !storedRegister_.isEmpty();
}

// Figures confirmed for another register, activity, section, protocol,
// date, VAT period, number or total no longer fit.
bool TWinDlgBeniUsati::ConfirmedFor(const SideDialogDocument& d) const {
  if (!IsConfirmedFor(0)) return false;
  const TRecMovivaMarg m = Figures();
  // The protocol is text in the figures and a number in the document, so 15 is compared as "15".
  // The typed margins and takings take no part in the comparison.
  return m.TIPOREG == d.TIPOREG && m.CODATT == d.CODATT.trimmed() && m.NRSEZ == d.NRSEZ.trimmed() &&
         m.NRPROT == (d.NRPROT > 0 ? QString::number(d.NRPROT) : QString()) && m.DATREG == d.DATREG &&
         m.MESEIVA == d.MESEIVA && m.ANNOIVA == d.ANNOIVA && m.NRDOC == d.NRDOC.trimmed() &&
         m.SERIE == d.SERIE.trimmed() && m.DATDOC == d.DATDOC && m.TOTFATT == d.TOTFATT;
}

bool TWinDlgBeniUsati::FormValid() { return IsConfirmedFor(0) && TWinDialog::FormValid(); }

// The field being typed is committed first, so that the two checks see its final value. The chain
// stops at the first step that fails.
bool TWinDlgBeniUsati::Confirm() { return CommitCurrentField() && Config->CheckRequiredFields() && FormValid(); }

// Clearing storedRegister_ along with the flags is what makes IsConfirmedFor answer false again.
// The document, regime and sign given by SetDocument are kept.
void TWinDlgBeniUsati::Clear() {
  confirmed_ = toSave_ = journalAffected_ = false;
  storedRegister_.clear();
  if (!Prepared) PrepareForm();
  ShowFigures(TRecMovivaMarg());
}

Outcome TWinDlgBeniUsati::LoadForDocument(qint64 iddoc) {
  if (!Prepared) PrepareForm();
  CompanyContext company = CurrentCompanyContext();
  TRecMovivaMarg m;
  const Outcome read = LoadMovivaMarg(company, iddoc, m);
  // A read that succeeds but leaves TIPOREG empty counts as no figures found. The form is then
  // cleared, so nothing of an earlier document remains in it.
  if (!read || m.TIPOREG.isEmpty()) {
    Clear();
    return Outcome::Failure(UsedGoodsMessage(QStringLiteral("Errore durante lettura dati")));
  }
  ShowFigures(m);
  document_.TIPOREG = m.TIPOREG;
  document_.CODATT = m.CODATT;
  document_.NRSEZ = m.NRSEZ;
  // A stored sign of zero becomes 1, the same rule as in SetDocument.
  signFactor_ = m.SEGNOOPE.IsZero() ? 1 : m.SEGNOOPE.ToDouble();
  // This alone makes the loaded figures count as confirmed, since confirmed_ is not set here. The
  // regime is not restored either: it comes from SetDocument.
  storedRegister_ = m.TIPOREG;
  return Outcome::Success();
}

// Hands over the figures as the form holds them, without looking at confirmed_ or toSave_.
void TWinDlgBeniUsati::HandTo(VatDocumentSides& sides) { sides.usedGoods = Figures(); }

// Once written, the figures count as confirmed through their register, as if they had been loaded.
// Without used-goods figures in sides the state stays as it was.
void TWinDlgBeniUsati::WrittenWith(qint64, const VatDocumentSides& sides) {
  if (sides.usedGoods) storedRegister_ = sides.usedGoods->TIPOREG;
}

}  // namespace crv
