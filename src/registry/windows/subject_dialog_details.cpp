// The pages of the registry dialog that work on saved rows of their own:
// partners and their history, local units, links and the history lists.
#include <QPushButton>
#include <cmath>
#include <QTabBar>
#include <QTabWidget>

#include "common/dates.h"
#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "books/paracon.h"
#include "common/clock.h"
#include "framework/lists/list_pickers.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "framework/small_controls.h"
#include "registry/engine/local_units.h"
#include "registry/windows/address_rules.h"
#include "registry/windows/local_unit_dialog.h"
#include "registry/windows/partner_dialog.h"
#include "registry/windows/registry_form.h"
#include "registry/windows/subject_dialog.h"

namespace crv {

namespace {

// Refusal shown by the partner and unit commands while COD is empty: their rows are stored under
// the subject's code, so the subject must be saved first. It is a narrow literal, hence the
// QString::fromUtf8 at each use.
constexpr char kNeedsSavedSubject[] = "Occorre memorizzare prima i dati base della ditta corrente";

// Runs work that saves rows of its own: the dialog's change counter is
// what it was before.
template <typename F>
auto KeepingChanges(TRuzevConf* config, QPushButton* ok, F work) {
  // The counter and the flag are read before work runs, because the rows it saves are already
  // stored and must not make the main subject look edited. With 3 pending changes before a partner
  // is added, the count is 3 again afterwards, whatever work did to it. Work has to return a
  // value, which is passed on to the caller.
  const int changes = config->NrChangeNormal();
  const bool changed = config->IsChangeData();
  auto result = work();
  config->SetNrChangeNormal(changes);
  config->SetIsChangeData(changed);
  // Comes after both setters, so that the button reflects the restored state and not the one work
  // left behind.
  ok->setEnabled(config->HasChanges());
  return result;
}

int ReferenceYear() {
  // RecParacon is read just when a company is open; otherwise the current calendar year stands in.
  // CompanyOf hands the result to the partner dialog.
  return CurrentCompanyOpen() ? RecParacon.ANNOFISCALE : Today().year();
}

}  // namespace

// ---------------------------------------------------------------- links

void TWinDLGANAGRA::LoadLinks() {
  // Without a context the list stays empty and FillRows still runs, so the grid is refilled on
  // that path as well. A failed load is shown to the operator and does not stop the refill either.
  std::optional<RegistryContext> context = Context();
  QList<SubjectLink> links;
  if (context) ShowOnFailure(LoadSubjectLinks(context->Registry(), COD->Value(), roles_, &links));
  QList<RegistryRow> rows;
  for (const SubjectLink& l : links)
    rows << RegistryRow{{"IKANA", l.subject}, {"DES", l.name}, {"QUALIFICA", l.role}, {"DESQUALIFICA", l.roleName},
                        {"DATA", l.date}};
  FillRows(Links, rows);
}

// ---------------------------------------------------------------- partners

void TWinDLGANAGRA::LoadPartnerTabs() {
  // Rebuilds the tab bar from the saved compositions and ends on the current one. It has to run
  // after anything that adds or removes a saved composition, because ShowComposition finds its
  // rows through saved_.
  std::optional<RegistryContext> context = Context();
  saved_.clear();
  if (context && !COD->Value().isEmpty()) {
    const Outcome r = LoadSavedCompositions(context->Registry(), COD->Value(), &saved_);
    if (!r) ShowErrorBox(r.Message());
  }
  // Removing and adding tabs moves the current index, and a connected slot would then run against
  // a half-built bar. Signals stay blocked until tab 0 is selected, and the explicit
  // ShowComposition(0) below does the loading once.
  SOCI_TAB->blockSignals(true);
  while (SOCI_TAB->count() > 0) SOCI_TAB->removeTab(0);
  SOCI_TAB->addTab(QStringLiteral(" Situazione attuale"));
  // Tabs are added in the order of saved_, after the current situation: tab n shows saved_[n - 1].
  // ShowComposition and the deletion of a saved composition depend on this order.
  for (const SavedComposition& s : saved_)
    SOCI_TAB->addTab(QStringLiteral(" ") + s.number + QStringLiteral(" ") + DateToDMYText(s.until));
  SOCI_TAB->setCurrentIndex(0);
  SOCI_TAB->blockSignals(false);
  SOCI_NRSTO->SetValue(HighestSavedComposition(saved_));
  ShowComposition(0);
}

// Loads one composition into partnerLines_, then derives the grid rows, the totals, the period and
// the button states from it. The partner commands call it again after a change, so what they
// compute from partnerLines_ matches the grid.
void TWinDLGANAGRA::ShowComposition(int tab) {
  // Tab 0 and any index outside the list mean the current composition. With two saved
  // compositions, tab 1 gives saved_[0], tab 2 gives saved_[1], and tab 3 falls back to the
  // current one.
  composition_ = tab <= 0 || tab > saved_.size() ? QString::fromLatin1(kCurrentComposition) : saved_[tab - 1].number;
  partnerLines_.clear();
  std::optional<RegistryContext> context = Context();
  if (context && !COD->Value().isEmpty()) {
    const Outcome r = LoadPartners(context->Registry(), COD->Value(), composition_, roles_, RAPCOD->Value(), &partnerLines_);
    if (!r) ShowErrorBox(r.Message());
  }
  QList<RegistryRow> rows;
  for (const PartnerLine& line : partnerLines_) {
    // Works on a copy, so the three display columns added here go to the grid and do not end up in
    // the rows kept in partnerLines_.
    RegistryRow row = line.row;
    row.insert("NOMINATIVO", line.name);
    row.insert("DESQUALIFICA", line.roleName);
    row.insert("RAPLEG", line.representative ? QStringLiteral("X") : QString());
    rows << row;
  }
  FillRows(Partners, rows);
  const CompositionSummary summary = SummarizeComposition(partnerLines_);
  SOCI_TOTPERC->SetValue(Currency::FromDouble(summary.percent));
  SOCI_TOTEURO->SetValue(Currency::FromDouble(summary.amount));
  SOCI_DAL->SetValue(summary.from);
  SOCI_AL->SetValue(summary.until);
  const bool current = composition_ == QLatin1String(kCurrentComposition);
  const bool any = !partnerLines_.isEmpty();
  BSOCNEW->setEnabled(current);
  BSOCVAR->setEnabled(current && any);
  BSOCSTO->setEnabled(current && any);
  // Deletion has two meanings. On the current composition it removes one partner; on tab 1 it
  // removes the whole composition saved_[0]. Later tabs are excluded, in step with the check on
  // saved_.first() in DeletePartnerOrHistory.
  BSOCDEL->setEnabled(any && (current || tab == 1));
  BSOCDEL->setToolTip(current ? QStringLiteral("Cancella dati socio corrente")
                              : QStringLiteral("Cancella dati storico soci [") + composition_ + QStringLiteral("]"));
  BSOCPRINT->setEnabled(any && bool(PrintPartners));
  if (!PrintPartners) BSOCPRINT->setToolTip(QStringLiteral("Stampa non ancora disponibile"));
}

// Percentage of the current composition, whichever tab is shown. The loaded lines serve when they
// are the current ones; otherwise the current partners are read into a local list, leaving
// partnerLines_ and the grid untouched.
double TWinDLGANAGRA::PartnersPercent() const {
  if (composition_ == QLatin1String(kCurrentComposition)) return SummarizeComposition(partnerLines_).percent;
  std::optional<RegistryContext> context = Context();
  QList<PartnerLine> current;
  if (context && !COD->Value().isEmpty())
    ShowOnFailure(LoadPartners(context->Registry(), COD->Value(), kCurrentComposition, roles_, QString(), &current));
  return SummarizeComposition(current).percent;
}

// The title is split into lines by carriage returns. A saved composition gets both its dates, the
// current one just its start, and the start is dropped when no valid date comes out of the
// summary.
QString TWinDLGANAGRA::PartnersPrintTitle() const {
  const CompositionSummary summary = SummarizeComposition(partnerLines_);
  if (composition_ != QLatin1String(kCurrentComposition))
    return QStringLiteral("Elenco soci\rdal: ") + DateToDMYText(summary.from) + QStringLiteral("\r") +
           QStringLiteral(" al: ") + DateToDMYText(summary.until);
  if (summary.from.isValid())
    return QStringLiteral("Elenco soci\rsituazione attuale dal: ") + DateToDMYText(summary.from);
  return QStringLiteral("Elenco soci\rsituazione attuale");
}

namespace {

PartnerCompany CompanyOf(TWinDLGANAGRA& d, double percent, const QDate& start, int rows) {
  PartnerCompany c;
  c.code = d.COD->Value();
  c.name = d.DES->Value();
  c.taxCode = d.CODFISC->Value();
  // The percent passed in leaves out the partner being edited, and the owner's share is added to
  // it. With partners at 35 and an owner at 40, the dialog receives 75 as already assigned.
  c.currentPercent = percent + d.QUOTATIT->Value().ToDouble();
  c.familyBusiness = IsXFlag(d.IMPRFAM->Value()) || IsXFlag(d.IMPRCON->Value());
  c.compositionStart = start;
  c.rows = rows;
  c.kind = d.TIPOSOG->Value();
  c.referenceYear = ReferenceYear();
  return c;
}

}  // namespace

// Adds a partner to the current composition. The empty code given to Edit stands for a new row;
// after a save the grid is reloaded and placed on the code typed in the dialog, which is still
// alive at that point.
bool TWinDLGANAGRA::NewPartner() {
  if (COD->Value().isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNeedsSavedSubject));
    return false;
  }
  const CompositionSummary summary = SummarizeComposition(partnerLines_);
  TWinDLGANASOC dialog(this);
  dialog.Company = CompanyOf(*this, summary.percent, summary.from, partnerLines_.size());
  const bool saved = KeepingChanges(Config, BOK, [&] { return dialog.Edit(QString(), kCurrentComposition); });
  if (!saved) return false;
  ShowComposition(SOCI_TAB->currentIndex());
  if (!Partners.IsEmpty()) Partners.Locate("COD", dialog.COD->Value());
  {
    // The braces end the silent scope right after the two refreshes, before the links are
    // reloaded.
    SilentScope silent(Config);
    ShowRepresentative();
    ApplyRecordsRule();
  }
  LoadLinks();
  return true;
}

bool TWinDLGANAGRA::ChangePartner() {
  if (COD->Value().isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNeedsSavedSubject));
    return false;
  }
  if (Partners.IsEmpty()) {
    ShowErrorBox(QStringLiteral("Elenco soci vuoto"));
    return false;
  }
  const QString partner = Partners.FieldByName("COD")->AsString().trimmed();
  if (partner.isEmpty()) {
    ShowErrorBox(QStringLiteral("Selezionare prima la riga del socio da variare"));
    return false;
  }
  const CompositionSummary summary = SummarizeComposition(partnerLines_);
  TWinDLGANASOC dialog(this);
  // The selected partner's own share is taken out first, or it would count twice when the dialog
  // adds the edited value. With a total of 60 and this partner at 25, 35 is passed on, plus the
  // owner's share.
  dialog.Company = CompanyOf(*this, summary.percent - Partners.FieldByName("QUOTAPERC")->AsFloat(), summary.from,
                             partnerLines_.size());
  const bool saved = KeepingChanges(Config, BOK, [&] { return dialog.Edit(partner, composition_); });
  if (!saved) return false;
  ShowComposition(SOCI_TAB->currentIndex());
  Partners.Locate("COD", dialog.COD->Value());
  {
    SilentScope silent(Config);
    ShowRepresentative();
    ApplyRecordsRule();
  }
  LoadLinks();
  return true;
}

bool TWinDLGANAGRA::DeletePartnerOrHistory() {
  std::optional<RegistryContext> context = Context();
  if (!context) return false;
  if (COD->Value().isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNeedsSavedSubject));
    return false;
  }
  if (Partners.IsEmpty()) {
    ShowErrorBox(QStringLiteral("Elenco soci vuoto"));
    return false;
  }
  if (composition_ != QLatin1String(kCurrentComposition)) {
    // Saved compositions can be deleted from the first of saved_ onwards and not from the middle:
    // a request for another one ends here without a message.
    if (saved_.isEmpty() || saved_.first().number != composition_) return false;
    const QString tag = QStringLiteral("[") + composition_ + QStringLiteral("]");
    // Two questions in a row, since a whole composition goes at once. Refusing the first skips the
    // second, and nothing has been touched by then.
    if (!AskConfirmation(QStringLiteral("Cancella dati storico soci ") + tag) ||
        !AskConfirmation(QStringLiteral("E' proprio sicuro di volere cancellare tutti i soci dello storico ") + tag +
                         QStringLiteral(" ?")))
      return false;
    const Outcome r = KeepingChanges(Config, BOK, [&] { return DeleteSavedComposition(*context, COD->Value(), composition_); });
    ShowErrorBox(r ? QStringLiteral("Dati storico soci ") + tag + QStringLiteral(" eliminati") : r.Message(),
                 r ? 1 : 0);
    // Runs after a failure too, so the tabs show what is stored. It also returns the page to the
    // current composition, as the deleted one may no longer have a tab.
    LoadPartnerTabs();
    return r.Ok();
  }
  const QString partner = Partners.FieldByName("COD")->AsString().trimmed();
  if (partner.isEmpty()) {
    ShowErrorBox(QStringLiteral("Selezionare prima la riga del socio da variare"));
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Cancellare i dati del socio corrente?"))) return false;
  const bool deleted =
      KeepingChanges(Config, BOK, [&] { return TWinDLGANASOC::Delete(COD->Value(), partner, composition_); });
  ShowComposition(SOCI_TAB->currentIndex());
  LoadLinks();
  return deleted;
}

bool TWinDLGANAGRA::SavePartnersToHistory() {
  std::optional<RegistryContext> context = Context();
  if (!context) return false;
  if (COD->Value().isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNeedsSavedSubject));
    return false;
  }
  const CompositionSummary summary = SummarizeComposition(partnerLines_);
  const double owner = QUOTATIT->Value().ToDouble();
  // Partners and owner together must reach 100, compared with a small tolerance because the sum is
  // floating point. 60 plus 40 passes; 59.99 plus 40 is off by 0.01 and is refused.
  if (std::abs(summary.percent + owner - 100) > 0.00005) {
    ShowErrorBox(QStringLiteral("Errata ripartizione delle quote (<>100)"));
    return false;
  }
  TWinDlgAnastoSoc ask(this);
  ask.CurrentStart = summary.from;
  if (!ask.Execute()) return false;
  const QDate start = ask.PARTEDAL->Date();
  // The new period has to start strictly after the current one. If the current one starts on
  // 01/01/2010, that same day is refused and 02/01/2010 is accepted. Without a valid current start
  // there is nothing to compare with.
  if (summary.from.isValid() && start <= summary.from) {
    ShowErrorBox(QStringLiteral("Il nuovo periodo non può essere uguale o antecedente al ") + DateToDMYText(summary.from));
    return false;
  }
  const Outcome r =
      KeepingChanges(Config, BOK, [&] { return SaveCompositionToHistory(*context, COD->Value(), start, owner, nullptr); });
  ShowErrorBox(r ? QStringLiteral("Salvataggio dati soci a storico eseguito correttamente")
                 : QStringLiteral("Errore durante il salvataggio dati soci a storico"),
               r ? 1 : 0);
  LoadPartnerTabs();
  return r.Ok();
}

// ---------------------------------------------------------------- local units

void TWinDLGANAGRA::LoadUnits(const QString& positionOn) {
  std::optional<RegistryContext> context = Context();
  QList<RegistryRow> rows;
  if (context && !COD->Value().isEmpty()) {
    const Outcome r = LoadLocalUnits(context->Registry(), COD->Value(), &rows);
    if (!r) ShowErrorBox(r.Message());
  }
  FillRows(Units, rows);
  if (positionOn.isEmpty()) return;
  // The asterisk asks for the last row. NewUnit uses it because Edit returns just a success flag
  // and not the code of the unit created; ChangeUnit passes the real code instead.
  if (positionOn == QLatin1String("*"))
    Units.Last();
  else
    Units.Locate("COD", positionOn);
}

namespace {

QString SelectedUnit(TMemDataSet& units) {
  // The order of the tests matters: the field is read once the dataset is known to be open and to
  // hold a row.
  return units.Active() && !units.IsEmpty() ? units.FieldByName("COD")->AsString().trimmed() : QString();
}

// The unit the grid is on, for a change or a deletion; empty after telling
// the operator why there is none (the subject is not saved yet, or no unit).
QString UnitToChange(TWinDLGANAGRA& d) {
  if (!d.Config->EditMode() || d.COD->Value().isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNeedsSavedSubject));
    return QString();
  }
  const QString unit = SelectedUnit(d.Units);
  if (unit.isEmpty()) ShowErrorBox(QStringLiteral("Codice unità locale non presente"));
  return unit;
}

}  // namespace

bool TWinDLGANAGRA::NewUnit() {
  if (!Config->EditMode() || COD->Value().isEmpty()) {
    ShowErrorBox(QString::fromUtf8(kNeedsSavedSubject));
    return false;
  }
  TWinDLGANALOC dialog(this);
  const bool saved = KeepingChanges(Config, BOK, [&] { return dialog.Edit(COD->Value(), DES->Value(), QString()); });
  if (saved) LoadUnits(QStringLiteral("*"));
  return saved;
}

bool TWinDLGANAGRA::ChangeUnit() {
  const QString unit = UnitToChange(*this);
  if (unit.isEmpty()) return false;
  TWinDLGANALOC dialog(this);
  const bool saved = KeepingChanges(Config, BOK, [&] { return dialog.Edit(COD->Value(), DES->Value(), unit); });
  if (!saved) return false;
  LoadUnits(unit);
  // Choice 4 of SCRCONTIPO places the accounting records at a local unit. When that unit is the
  // one just changed, the rule runs again so that the records page follows the new data.
  if (SCRCONTIPO->Value() == 4 && SCRCONUNILOC->Value() == unit) {
    SilentScope silent(Config);
    ApplyRecordsRule();
  }
  return true;
}

bool TWinDLGANAGRA::DeleteUnit() {
  const QString unit = UnitToChange(*this);
  if (unit.isEmpty()) return false;
  // A unit named as the place of the accounting records cannot be deleted, since SCRCONUNILOC
  // would then refer to a missing unit. The field on screen is tested, so a choice not yet saved
  // counts too.
  if (SCRCONUNILOC->Value() == unit) {
    ShowErrorBox(QStringLiteral("L'unità è stata indicata come deposito delle scritture contabili"));
    return false;
  }
  if (!AskConfirmation(QStringLiteral("Cancellare l'unità locale corrente?"))) return false;
  const bool deleted = KeepingChanges(Config, BOK, [&] { return TWinDLGANALOC::Delete(COD->Value(), unit); });
  LoadUnits();
  return deleted;
}

// ---------------------------------------------------------------- history lists

std::function<bool(TWinDLGANAGRA&, const QString&, const QString&, QDate*)> TWinDLGANAGRA::HistoryList =
    [](TWinDLGANAGRA& dialog, const QString& table, const QString& code, QDate* deleteRow) {
      // DeleteRowRequest is shared with the list window. It is cleared before opening, so that an
      // old request is not taken for a new one, and again once read, so that it does not reach the
      // next list.
      DeleteRowRequest = false;
      const bool chosen = OpenLinkList(table, QStringLiteral("DEFAULT"), &dialog, QString(), code, QStringLiteral("IKANA"));
      const bool remove = chosen && DeleteRowRequest;
      DeleteRowRequest = false;
      if (!remove) return false;
      // The chosen key is tried as an SQL date and then as day/month/year, so 31/12/2010 is
      // accepted in the second attempt. If neither works the function returns false and
      // OpenHistory deletes nothing.
      QDate until = DateFromSql(LookupKey);
      if (!until.isValid()) until = QDate::fromString(LookupKey.trimmed(), QStringLiteral("dd/MM/yyyy"));
      *deleteRow = until;
      return until.isValid();
    };

// Opens the list through the replaceable HistoryList hook and deletes the row whose end date comes
// back. The buttons are refreshed even when nothing was deleted.
void TWinDLGANAGRA::OpenHistory(const QString& table) {
  std::optional<RegistryContext> context = Context();
  const QString code = COD->Value();
  if (!context || code.isEmpty() || !HistoryList) return;
  QDate until;
  if (HistoryList(*this, table, code, &until)) {
    const Outcome r = DeleteHistoryRow(context->Registry(), table, code, until);
    ShowErrorBox(r ? HistoryRowDeletedMessage(table) : r.Message(), r ? 1 : 0);
  }
  RefreshHistoryButtons();
}

}  // namespace crv
