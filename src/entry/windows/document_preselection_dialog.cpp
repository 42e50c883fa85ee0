/*
 * Lets the operator narrow a list of VAT documents before it opens. Select keeps one form for its
 * whole life, adapts it to the register kind through SetUpKind, runs it through Ask and hands its
 * Values to BuildVatPreselection, which gives the condition and its description. Because the form
 * is kept, what was typed is still there at the next run; a change of kind empties the codes that
 * depend on it. The form itself builds no condition: it collects trimmed texts and dates.
 */
#include "entry/windows/document_preselection_dialog.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/current_records.h"
#include "framework/form_placement.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_form_rows.h"

namespace crv {

TWinSelattForm::TWinSelattForm(QWidget* parent) : TWinDialog(parent) {
  setObjectName("WinSELATT");
  setWindowTitle(QStringLiteral("Seleziona movimenti .."));
  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  CODATT = r.Code("CODATT", QStringLiteral("Codice attività"), 6, QStringLiteral("CODATT"));
  CODATT->SetInputType(esUCase);
  CODATT->Required = true;
  // Description fields are found by object name, so the lookup must follow the call that builds
  // the code field. SetUpKind and Values both allow for a null one.
  CODATT_DES = findChild<TMEditStr*>(QStringLiteral("CODATT_DES"));
  r.Row();
  NRSEZ = r.Code("NRSEZ", QStringLiteral("Sezionale"), 1, QStringLiteral("SEZIONALI"), QString(), QString(),
                 QStringLiteral("SEZ"));
  NRSEZ->SetInputType(esUCase);
  SEZIONALI_DES = findChild<TMEditStr*>(QStringLiteral("NRSEZ_DES"));
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->HelpOnLine = QStringLiteral("Anno di competenza");
  r.Row();
  CODCAU = r.Code("CODCAU", QStringLiteral("Codice causale"), 6, QStringLiteral("CAUIVA"));
  CODCAU->SetInputType(esUCase);
  DESIVA = findChild<TMEditStr*>(QStringLiteral("CODCAU_DES"));
  r.Row();
  DADATA = r.Date("DADATA", QStringLiteral("da data .."));
  DADATA->HelpOnLine = QStringLiteral("Seleziona documenti a partire dalla data ...");
  ADATA = r.Date("ADATA", QStringLiteral(".. a data"));
  ADATA->HelpOnLine = QStringLiteral("Seleziona documenti fino alla data ...");
  r.Row();
  CODANA = r.Code("CODANA", QStringLiteral("Codice fornitore ... "), 6, QStringLiteral("FORNITO"));
  CODANA->SetInputType(esUCase);
  CODANA_DES = findChild<TMEditStr*>(QStringLiteral("CODANA_DES"));
  CODANA_LAB = nullptr;
  // The caption is matched by its buddy or by its first words, and the last match wins. This must
  // run while the text still speaks of the supplier, since SetUpKind later rewrites it for
  // customers.
  for (QLabel* label : area->findChildren<QLabel*>())
    if (label->buddy() == CODANA || label->text().startsWith(QStringLiteral("Codice fornitore"))) CODANA_LAB = label;
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo ..."), 6, QStringLiteral("CENTRI"));
  CODCENTRO->HelpOnLine = QStringLiteral("Codice centro di costo/ricavo");
  CENTRI_DES = findChild<TMEditStr*>(QStringLiteral("CODCENTRO_DES"));
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->FocusNEW = CODATT;
  Config->FocusVAR = CODATT;
  // The sections offered are the chosen activity's.
  CODATT->OnChangeValue = [this](QObject*, const QString&, const QString& activity) {
    NRSEZ->Link.WhereP1 = activity.trimmed();
  };
  PlaceFormOnMonitor(this, 0, 0.45);
}

// Preparation and first display happen once; later runs reuse the fields as they were left. The
// status goes back to normal whether the dialog was confirmed or given up.
bool TWinSelattForm::Execute() {
  if (!Prepared) PrepareForm();
  if (!Displayed) DoInitDisplay();
  SetStatus(sfVAR);
  Config->SetControlsVarMode();
  // Queued, so the focus is set from inside the modal loop that ShowModal starts and not before
  // the dialog is up.
  QMetaObject::invokeMethod(this, [this] { CODATT->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
  const bool ok = ShowModal() == mrOk;
  SetStatus(sfNORMAL);
  return ok;
}

bool TWinSelattForm::ConfirmNew() { return ConfirmVar(); }

bool TWinSelattForm::ConfirmVar() {
  // The field still being typed in is committed first; if it refuses its value the confirmation
  // fails and the status is left unchanged.
  if (!CommitCurrentField()) return false;
  SetStatus(sfNORMAL);
  return true;
}

VatPreselectionValues TWinSelattForm::Values() const {
  auto text = [](TMEditStr* edit) { return edit ? edit->Value().trimmed() : QString(); };
  VatPreselectionValues v;
  v.CODATT = text(CODATT);
  v.CODATT_DES = text(CODATT_DES);
  // "." stands for no section.
  v.NRSEZ = text(NRSEZ) == QLatin1String(".") ? QString() : text(NRSEZ);
  v.ANNO = text(ANNO);
  v.CODCAU = text(CODCAU);
  v.CODCAU_DES = text(DESIVA);
  v.from = DADATA->Date();
  v.to = ADATA->Date();
  // Once the dialog has closed isVisible is false for its fields, so isVisibleTo asks whether the
  // field would show with its form. A counterpart hidden by SetUpKind thus stays out of the
  // condition.
  if (CODANA->isVisible() || CODANA->isVisibleTo(const_cast<TWinSelattForm*>(this))) {
    v.CODANA = text(CODANA);
    v.CODANA_DES = text(CODANA_DES);
  }
  v.CODCENTRO = text(CODCENTRO);
  v.CODCENTRO_DES = text(CENTRI_DES);
  return v;
}

TWinSELATT::TWinSELATT(QWidget* parent) : TWinSelect(QStringLiteral("SELATT"), parent) {
  Ask = [](TWinSelattForm& form) { return form.Execute(); };
}

TWinSELATT::~TWinSELATT() = default;

TWinSelattForm& TWinSELATT::Form() {
  if (!form_) form_ = std::make_unique<TWinSelattForm>();
  return *form_;
}

void TWinSELATT::SetUpKind(const QString& kind) {
  TWinSelattForm& f = Form();
  // Section, causal and counterpart codes belong to one kind, so going from "VEN" to "ACQ" empties
  // them, while activity, year and dates stay.
  if (kind != lastKind_) {
    f.NRSEZ->SetValue(QString());
    f.CODCAU->SetValue(QString());
    f.CODANA->SetValue(QString());
    lastKind_ = kind;
  }
  const bool sales = kind == QLatin1String("VEN"), takings = kind == QLatin1String("COR"),
             purchases = kind == QLatin1String("ACQ");
  const bool counterpart = sales || takings || purchases;
  f.CODANA->setVisible(counterpart);
  if (f.CODANA_DES) f.CODANA_DES->setVisible(counterpart);
  if (f.CODANA_LAB) f.CODANA_LAB->setVisible(counterpart);
  f.CODCAU->Link.ObjName = counterpart ? kind : QStringLiteral("DEFAULT");
  if (purchases) {
    if (f.CODANA_LAB) f.CODANA_LAB->setText(QStringLiteral(" Codice fornitore ... "));
    f.CODANA->Link.Table = QStringLiteral("FORNITO");
    f.CODANA->Link.LibName = QStringLiteral("FORNITO");
  } else if (counterpart) {
    if (f.CODANA_LAB) f.CODANA_LAB->setText(QStringLiteral(" Codice cliente ... "));
    f.CODANA->Link.Table = QStringLiteral("CLIENTI");
    f.CODANA->Link.LibName = QStringLiteral("CLIENTI");
  }
  if (sales || purchases) {
    f.NRSEZ->SetEditableStyle();
    f.NRSEZ->Link.LibName = sales ? QStringLiteral("SEZVEN") : QStringLiteral("SEZACQ");
    // Set here as well as in the activity's change handler, because the activity may have been
    // kept from an earlier run and not change at all.
    f.NRSEZ->Link.WhereP1 = f.CODATT->Value().trimmed();
  } else {
    if (takings) f.NRSEZ->SetReadOnlyStyle();
    f.NRSEZ->Link.LibName.clear();
    f.NRSEZ->SetValue(QString());
  }
  // Other kinds hide the counterpart and start with these codes empty, so nothing left from an
  // earlier run narrows their list.
  if (!counterpart) {
    f.CODCAU->SetValue(QString());
    f.CODANA->SetValue(QString());
    f.CODCENTRO->SetValue(QString());
  }
}

bool TWinSELATT::Select(const QString& key, const QString& params) {
  if (!TWinSelect::Select(key, params)) return false;
  // Cleared before the question, so giving up leaves no condition from an earlier selection.
  ClearResult();
  if (key.trimmed().toUpper() == QLatin1String("CODATT")) return true;
  const QString kind = params.trimmed().toUpper();
  SetUpKind(kind);
  TWinSelattForm& f = Form();
  // An activity kept from the last run is respected; an empty one takes the first known code,
  // loading the codes if none are there yet.
  if (f.CODATT->Value().trimmed().isEmpty()) {
    if (ActivityCodes.isEmpty()) LoadActivityCodes(true);
    if (!ActivityCodes.isEmpty()) f.CODATT->SetValue(ActivityCodes.first());
  }
  if (!Ask || !Ask(f)) return false;
  const VatPreselection p = BuildVatPreselection(kind, f.Values());
  ResultCondition = p.condition;
  ResultDescription = p.description;
  return true;
}

}  // namespace crv
