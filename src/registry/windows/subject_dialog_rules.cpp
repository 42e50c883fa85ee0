// The dependent fields of the registry dialog: what a change of one field
// does to the others, by the kind of subject and the choices made.
#include <QKeyEvent>
#include <QPushButton>

#include "books/registry_lookups.h"
#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/street_address.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/outcome_box.h"
#include "registry/engine/deed_domiciles.h"
#include "registry/engine/local_units.h"
#include "registry/windows/address_rules.h"
#include "registry/windows/person_dialog.h"
#include "registry/windows/registry_form.h"
#include "registry/windows/subject_dialog.h"

namespace crv {

namespace {

// Groups that ApplyKindRule switches on or off through KindUsesGroup. Groups 3, 4 and 10 are left
// out because the domicile, deeds and correspondence rules govern them, by the constants below.
// ApplyDocumentRule and ApplyFamilyRule ask for groups 11 and 6 by number, so a renumbering must
// reach them too.
const int kKindGroups[] = {1, 2, 5, 6, 7, 11, 12, 14};
constexpr int kDomicileGroup = 3;
constexpr int kDeedsGroup = 4;
constexpr int kCorrespondenceGroup = 10;

// Gives null when the form has no child of that type and name, so the result must be tested before
// use.
template <typename T>
T* Child(QWidget* form, const QString& name) {
  return form->findChild<T*>(name);
}

QString Text(QWidget* form, const QString& name) { return FieldText(form, name); }
void SetText(QWidget* form, const QString& name, const QString& value) { SetFieldText(form, name, value); }
QDate DateOf(QWidget* form, const QString& name) { return FieldDate(form, name); }
void SetReadOnly(QWidget* form, const QString& name, bool readOnly) { SetFieldReadOnly(form, name, readOnly); }
void SetEnabled(QWidget* form, const QString& name, bool enabled) { SetFieldEnabled(form, name, enabled); }
bool IsX(const QString& value) { return IsMarked(value); }

}  // namespace

void TWinDLGANAGRA::ConnectRules() {
  TIPOSOG->OnChangeValue = [this](QObject*, int oldValue, int newValue) {
    // While loading_ is set, neither the question nor the rules run, so the handler does not write
    // over values being filled in.
    if (loading_) return;
    // On refusal the old kind is put back and the handler returns before any rule runs, so the
    // dependent fields stay as they were for that kind.
    if (existedAtPrepare_ && !AskConfirmation(QStringLiteral("Conferma variazione tipo soggetto?"))) {
      SilentScope silent(Config);
      TIPOSOG->SetValue(oldValue);
      return;
    }
    Q_UNUSED(newValue);
    ApplyKindRule(false);
    UpdateDescription();
    // The defaults are given only while the subject has no code yet; once it has one, a change of
    // kind leaves its fee class alone. TIPOSEDE is not SEDETIPO, the field that ApplySeatRule
    // reads.
    if (COD->Value().isEmpty()) {
      TIPOCDC->SetValue(DefaultChamberFeeClass(TIPOSOG->Value()));
      TIPOSEDE->SetValue(1);
    }
  };
  auto description = [this](QObject*, const QString&, const QString&) { UpdateDescription(); };
  COGNOME->OnChangeValue = description;
  NOME->OnChangeValue = description;
  RAGSOC->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    UpdateDescription();
    // SIGLA is proposed only while the user is in RAGSOC and SIGLA is enabled and still empty, cut
    // to 60 characters. Once SIGLA holds something, further changes of RAGSOC do not touch it.
    if (RAGSOC->Focused() && SIGLA->Value().isEmpty() && !SIGLA->NotEnableField()) SIGLA->SetValue(now.left(60));
  };
  DOMDIV->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyDomicileRule(); };
  DOMDIV->OnDepart = [this](QObject*, bool& abort) {
    if (abort) return;
    QWidget* next = IsX(DOMDIV->Value()) ? static_cast<QWidget*>(DOMCOD) : static_cast<QWidget*>(CODREG);
    // The call is queued so that the focus moves after the current focus event is done; set at
    // once, it could be overridden by the move already under way.
    QMetaObject::invokeMethod(this, [next] { next->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
  };
  // The domicile rule goes first because the seat and records rules can copy from the DOM fields.
  // With DOMDIV marked the domicile is separate, so a change in the legal address leaves it alone.
  auto legal = [this](QObject*, const QString&, const QString&) {
    if (!IsX(DOMDIV->Value())) ApplyDomicileRule();
    ApplyCorrespondenceRule();
    ApplySeatRule();
    ApplyRecordsRule();
  };
  for (TMEditStr* e : {LEGCOD, LEGCAP, LEGCITTA, LEGPR, LEGTIPOLOGIA, LEGVIA, LEGNUMCIV, LEGFRAZIONE}) e->OnChangeValue = legal;
  LEGDATVAR->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) {
    if (!IsX(DOMDIV->Value())) ApplyDomicileRule();
    // When SCRCONTIPO is 1, the records rule copies LEGDATVAR into SCRCONDATVAR, so a new date has
    // to pass through it again.
    ApplyRecordsRule();
  };
  auto domicile = [this](QObject*, const QString&, const QString&) {
    ApplyCorrespondenceRule();
    ApplySeatRule();
    ApplyRecordsRule();
  };
  for (TMEditStr* e : {DOMCOD, DOMCAP, DOMCITTA, DOMPR, DOMTIPOLOGIA, DOMVIA, DOMNUMCIV, DOMFRAZIONE})
    e->OnChangeValue = domicile;
  INDCORTIPO->OnChangeValue = [this](QObject*, int, int) { ApplyCorrespondenceRule(); };
  SEDETIPO->OnChangeValue = [this](QObject*, int, int) { ApplySeatRule(); };
  SCRCONTIPO->OnChangeValue = [this](QObject*, int, int) { ApplyRecordsRule(); };
  // These four fields feed the records place: SCRCONSOGG is the key for type 3, SCRCONUNILOC for
  // type 4, and TEL and FAX are copied for types 1 and 2.
  auto records = [this](QObject*, const QString&, const QString&) { ApplyRecordsRule(); };
  SCRCONSOGG->OnChangeValue = records;
  SCRCONUNILOC->OnChangeValue = records;
  TEL->OnChangeValue = records;
  FAX->OnChangeValue = records;
  SCRCONDATAATT->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime& now) {
    SCRCONOK->SetValue(now.isValid() ? QStringLiteral("X") : QString());
  };
  ATTICOD->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyDeedsRule(); };
  // Leaving ATTICOD empty means the deeds address is typed by hand, so the cursor goes to
  // ATTICOGNOME. With a code the group is read-only and the normal tab order holds.
  ATTICOD->OnDepart = [this](QObject*, bool& abort) {
    if (abort || !ATTICOD->Value().isEmpty()) return;
    if (auto* next = Child<TMEditStr>(this, QStringLiteral("ATTICOGNOME")))
      QMetaObject::invokeMethod(this, [next] { next->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
  };
  RAPCOD->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    ShowRepresentative();
    // The composition is shown again only when the user is typing in RAPCOD, not when code fills
    // the field.
    if (!loading_ && RAPCOD->Focused()) ShowComposition(SOCI_TAB->currentIndex());
  };
  CODREG->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    OPZ_CODREG->SetValue(now);
    // The lookup of IRAPCODAGE is bound to CODREG, so a code chosen under the former value may no
    // longer belong to it and is cleared. "OR" and "AG" are kept whatever CODREG holds, and a
    // disabled field is not touched.
    IRAPCODAGE->Link.WhereP1 = now;
    const QString irap = IRAPCODAGE->Value();
    if (!IRAPCODAGE->NotEnableField() && irap != QLatin1String("OR") && irap != QLatin1String("AG"))
      IRAPCODAGE->SetValue(QString());
  };
  TIPOLIQ->OnChangeValue = [this](QObject*, int, int) { ApplySettlementRule(); };
  auto period = [this](QObject*, const QString&, const QString&) {
    // The PRE flags take a copy only while both are empty. If OKMENS becomes X then, OKMENSPRE
    // gets X; a later switch to OKTRIM leaves that X in place, since the pair is no longer empty.
    if (OKMENSPRE->Value().isEmpty() && OKTRIMPRE->Value().isEmpty()) {
      OKMENSPRE->SetValue(OKMENS->Value());
      OKTRIMPRE->SetValue(OKTRIM->Value());
    }
  };
  OKMENS->OnChangeValue = period;
  OKTRIM->OnChangeValue = period;
  OKMENSPRE->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    // Only an X clears the other flag. Emptying a flag does nothing more, so the two handlers
    // cannot keep calling each other.
    if (IsX(now)) OKTRIMPRE->SetValue(QString());
  };
  OKTRIMPRE->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    if (IsX(now)) OKMENSPRE->SetValue(QString());
  };
  for (TMEditStr* flag : {ICIACCT1, ICIACCT2, ICIACCT3}) {
    flag->OnChangeValue = [this, flag](QObject*, const QString&, const QString& now) {
      // At most one of the three flags stays marked. The handlers of the flags emptied below would
      // stop at this test, so the clearing does not go round in circles.
      if (!IsX(now)) return;
      for (TMEditStr* other : {ICIACCT1, ICIACCT2, ICIACCT3})
        if (other != flag) other->SetValue(QString());
    };
  }
  auto client = [this](QObject*, const QString&, const QString&) { ApplyClientRule(); };
  for (TMEditStr* flag : {OKCONT, OKFISC, OKPAGHE}) flag->OnChangeValue = client;
  TIPODOC->OnChangeValue = [this](QObject*, int, int) { ApplyDocumentRule(); };
  IMPRFAM->OnChangeValue = [this](QObject*, const QString&, const QString&) { ApplyFamilyRule(IMPRFAM); };
  ALTRUIDIROK->OnChangeValue = [this](QObject*, const QString&, const QString& now) {
    SetEnabled(this, QStringLiteral("ALTRUIDIRDES"), IsX(now));
  };
  PIVADATCESS->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime& now) {
    ATTDATEND->SetValue(now);
  };

  // Reference fields: F4 shows the subject, F8 makes a new one, and the
  // subject's own code is refused.
  struct Reference {
    TMEditStr* field;
    QString missing;
  };
  const Reference references[] = {
      {RAPCOD, QStringLiteral("Codice riferimento anagrafica rappresentante legale assente")},
      {SCRCONSOGG, QStringLiteral("Codice riferimento anagrafica depositario scritture assente")},
      {CODPROF, QStringLiteral("Codice riferimento anagrafica assente")},
      {IDETERZO, QStringLiteral("Codice riferimento anagrafica assente")},
  };
  for (const Reference& r : references) {
    // Field and message are copied out of the array because the handlers run long after this
    // method, and its local array, are gone.
    TMEditStr* field = r.field;
    const QString missing = r.missing;
    field->OnDisplay = [this, field, missing](TMEditStr*, const QString&) { ShowReferenced(field, missing); };
    field->OnNew = [this, field](TMEditStr*, QString& value, bool& abortNew) {
      NewReferenced(field);
      // The new code is read back from the field, where NewReferenced puts it. After a cancelled
      // dialog the field keeps what it had, and only an empty field aborts.
      value = field->Value();
      abortNew = value.isEmpty();
    };
    field->OnValid = [this, field](QObject*, bool& abort) { abort = RefuseOwnCode(field); };
  }
  PIVA->installEventFilter(this);
  REGIMPNUM->installEventFilter(this);
}

// Returns true when the value must be refused, which OnValid passes on as its abort flag. A
// subject without a code yet has nothing to compare with, so any value passes.
bool TWinDLGANAGRA::RefuseOwnCode(TMEditStr* field) {
  const QString own = COD->Value();
  if (own.isEmpty() || field->Value() != own) return false;
  ShowErrorBox(QStringLiteral("Codice uguale a codice ditta"));
  return true;
}

void TWinDLGANAGRA::ShowReferenced(TMEditStr* field, const QString& missingMessage) {
  const QString code = field->Value();
  if (code.isEmpty()) {
    ShowErrorBox(missingMessage);
    return;
  }
  TWinDLGANANEW person(this);
  person.CallerCode = COD->Value();
  person.CallerTaxCode = CODFISC->Value();
  if (person.Run(code)) {
    // The code in the field is unchanged, so no change handler would refresh what depends on it.
    // The link is tested again and the fields read from the referenced row are filled anew by
    // hand.
    SilentScope silent(Config);
    field->TestLinkRecord();
    if (field == RAPCOD) ShowRepresentative();
    if (field == SCRCONSOGG) ApplyRecordsRule();
  }
}

void TWinDLGANAGRA::NewReferenced(TMEditStr* field) {
  // The new person is handed this subject's code as CallerCode, so the subject must have been
  // stored first.
  if (COD->Value().isEmpty()) {
    ShowErrorBox(QStringLiteral("Occorre memorizzare prima i dati base della ditta corrente"));
    return;
  }
  TWinDLGANANEW person(this);
  person.CallerCode = COD->Value();
  person.CallerTaxCode = CODFISC->Value();
  if (person.Run(QString())) field->SetValue(person.COD->Value());
}

// ---------------------------------------------------------------- rules

void TWinDLGANAGRA::ApplyAllRules() {
  // The kind comes first because it enables or disables whole groups. The seat and records rules,
  // already run inside it, run again after the domicile rule, whose fields they may copy.
  // ApplySettlementRule is not among these calls: it would replace OKMENS and OKTRIM with what
  // TIPOLIQ implies.
  ApplyKindRule(false);
  ApplyDomicileRule();
  ApplyCorrespondenceRule();
  ApplySeatRule();
  ApplyRecordsRule();
  ApplyDeedsRule();
  ApplyDocumentRule();
  ApplyFamilyRule(IMPRFAM);
  ApplyClientRule();
  SetEnabled(this, QStringLiteral("ALTRUIDIRDES"), IsX(ALTRUIDIROK->Value()));
  OPZ_CODREG->SetValue(CODREG->Value());
  // The lookup is bound directly here, without the clearing of IRAPCODAGE that goes with a change
  // of CODREG.
  IRAPCODAGE->Link.WhereP1 = CODREG->Value();
}

void TWinDLGANAGRA::ApplyKindRule(bool) {
  const int kind = TIPOSOG->Value();
  for (int group : kKindGroups) {
    if (KindUsesGroup(kind, group))
      Config->EnableGroupFields(group);
    else
      Config->DisableGroupFields(group);
  }
  // A private person has no insurance positions.
  if (kind == kPrivatePerson) {
    FillRows(Insurance, {});
    GRID_ANAINAIL->SetReadOnly(true);
  } else {
    GRID_ANAINAIL->SetReadOnly(!Config->EditMode());
  }
  // The comparison relies on the order of the kind numbers: kPartnership and every kind above it
  // show the tax code here, those below show nothing.
  ISCR_CODFISC->SetValue(kind >= kPartnership ? CODFISC->Value() : QString());
  // The groups' own rules come back after the kind changed them.
  ApplyDocumentRule();
  ApplyFamilyRule(IMPRFAM);
  ApplySeatRule();
  ApplyRecordsRule();
  previousKind_ = kind;
}

void TWinDLGANAGRA::UpdateDescription() {
  DES->SetValue(SubjectDescription(TIPOSOG->Value(), COGNOME->Value(), NOME->Value(), RAGSOC->Value()));
}

void TWinDLGANAGRA::ApplyDomicileRule() {
  // The crv:: prefix picks the free function; without it the name would find this method itself,
  // which takes no arguments.
  crv::ApplyDomicileRule(this, Config, IsX(DOMDIV->Value()), kDomicileGroup);
}

void TWinDLGANAGRA::ApplyCorrespondenceRule() {
  crv::ApplyCorrespondenceRule(this, Config, INDCORTIPO->Value(), kCorrespondenceGroup);
}

// SEDETIPO chooses the source: 0 disables the seat fields without emptying them, 1 copies the LEG
// address, 2 the DOM address, and other values leave the fields open for typing. Copied fields are
// read-only, as the next run would overwrite anything typed there.
void TWinDLGANAGRA::ApplySeatRule() {
  const int kind = SEDETIPO->Value();
  QStringList fields;
  for (const QString& s : AddressSuffixes()) fields << QStringLiteral("SEDE") + s;
  fields << QStringLiteral("SEDEDATVAR");
  if (kind == 0) {
    for (const QString& f : fields) SetEnabled(this, f, false);
    return;
  }
  for (const QString& f : fields) SetEnabled(this, f, true);
  if (kind == 1 || kind == 2) {
    CopyAddress(this, kind == 1 ? QStringLiteral("LEG") : QStringLiteral("DOM"), QStringLiteral("SEDE"));
    for (const QString& s : AddressSuffixes()) SetReadOnly(this, QStringLiteral("SEDE") + s, true);
  } else {
    for (const QString& f : fields) SetReadOnly(this, f, false);
  }
}

// SCRCONTIPO says where the records are kept: 0 nowhere, 1 at the LEG address, 2 at the DOM
// address, 3 with the subject in SCRCONSOGG, 4 at the local unit in SCRCONUNILOC. The place is
// derived anew on each run; with type 3, for instance, it is the DOM address and telephone of that
// other subject's row.
void TWinDLGANAGRA::ApplyRecordsRule() {
  const int kind = SCRCONTIPO->Value();
  auto clearPlace = [this] {
    for (const QString& s : AddressSuffixes()) SetText(this, QStringLiteral("SCRCON") + s, QString());
    SCRCONDATVAR->SetValue(QDate());
    SCRCONTEL->SetValue(QString());
    SCRCONFAX->SetValue(QString());
  };
  SetEnabled(this, QStringLiteral("SCRCONSOGG"), kind == 3);
  SetEnabled(this, QStringLiteral("SCRCONDATAATT"), kind == 3);
  SetEnabled(this, QStringLiteral("SCRCONUNILOC"), kind == 4);
  SetEnabled(this, QStringLiteral("SCRCONDATA"), kind >= 1);
  SetEnabled(this, QStringLiteral("SCRCONNOTE"), kind >= 1);
  if (kind == 0) {
    clearPlace();
    return;
  }
  if (kind == 1 || kind == 2) {
    const QString from = kind == 1 ? QStringLiteral("LEG") : QStringLiteral("DOM");
    CopyAddress(this, from, QStringLiteral("SCRCON"));
    // The date, telephone and fax are set apart from the address. The numbers are this subject's
    // own for both types.
    SCRCONDATVAR->SetValue(DateOf(this, from + "DATVAR"));
    SCRCONTEL->SetValue(TEL->Value());
    SCRCONFAX->SetValue(FAX->Value());
    return;
  }
  std::optional<RegistryContext> context = Context();
  RegistryRow place;
  bool found = false;
  const QString prefix = kind == 3 ? QStringLiteral("DOM") : QStringLiteral("LEG");
  if (context && kind == 3 && !SCRCONSOGG->Value().isEmpty())
    ShowOnFailure(SelectRow(context->Registry(), kSubjectTable, {"COD"}, {SCRCONSOGG->Value()}, &place, &found));
  // A local unit is found by its owner's code together with its own, so a subject without a code
  // cannot have one looked up.
  if (context && kind == 4 && !SCRCONUNILOC->Value().isEmpty() && !COD->Value().isEmpty())
    ShowOnFailure(SelectRow(context->Registry(), kLocalUnitsTable, {"IKANA", "COD"}, {COD->Value(), SCRCONUNILOC->Value()}, &place,
              &found));
  // No context, an empty key, a failed read and a missing row all end here. The place is emptied
  // so that the address of an earlier choice does not stand beside the new one.
  if (!found) {
    clearPlace();
    return;
  }
  for (const QString& s : AddressSuffixes()) SetText(this, QStringLiteral("SCRCON") + s, RowText(place, prefix + s));
  SCRCONDATVAR->SetValue(RowDate(place, prefix + "DATVAR"));
  SCRCONTEL->SetValue(RowText(place, "TEL"));
  SCRCONFAX->SetValue(RowText(place, "FAX"));
}

// With a code the deeds address comes from the stored row and the group is locked; emptying the
// code opens the group again and leaves the texts there to be edited.
void TWinDLGANAGRA::ApplyDeedsRule() {
  const QString code = ATTICOD->Value();
  if (code.isEmpty()) {
    Config->SetGroupEditable(kDeedsGroup);
    return;
  }
  std::optional<RegistryContext> context = Context();
  RegistryRow row;
  bool found = false;
  if (context) ShowOnFailure(SelectRow(context->Registry(), kDeedDomicilesTable, {"COD"}, {code}, &row, &found));
  if (found)
    for (const QString& column : DeedAddressColumns()) SetText(this, column, RowText(row, column));
  Config->SetGroupReadOnly(kDeedsGroup);
}

void TWinDLGANAGRA::ApplyDocumentRule() {
  const int kind = TIPODOC->Value();
  // The kind of subject outranks TIPODOC: where group 11 is not in use, the description stays
  // disabled even with a document type chosen.
  if (!KindUsesGroup(TIPOSOG->Value(), 11) || kind == 0) {
    DOCDES->DisableField();
    return;
  }
  DOCDES->EnableField();
  // Types 1 to 5 have a fixed name, so type 3 writes the name for 3 and locks the field. Any other
  // type takes free text, and the placeholder goes in only if the field is empty.
  if (kind >= 1 && kind <= 5) {
    DOCDES->SetValue(IdentityDocumentName(kind));
    DOCDES->SetReadOnlyStyle();
  } else {
    DOCDES->SetEditableStyle();
    if (DOCDES->Value().isEmpty()) DOCDES->SetValue(QString::fromUtf8(kOtherDocumentPlaceholder));
  }
}

void TWinDLGANAGRA::ApplyFamilyRule(TMEditStr* governing) {
  // Without this return, a marked IMPRFAM would enable IMPRCON again after ApplyKindRule had
  // disabled its group.
  if (!KindUsesGroup(TIPOSOG->Value(), 6)) return;
  if (IsX(governing->Value()))
    IMPRCON->EnableField();
  else
    IMPRCON->DisableField();
}

void TWinDLGANAGRA::ApplySettlementRule() {
  bool monthly = false, quarterly = false;
  SettlementFlags(TIPOLIQ->Value(), &monthly, &quarterly);
  // The two flags belong to the company data: a person keeps them empty.
  if (!OKMENS->NotEnableField()) OKMENS->SetValue(monthly ? QStringLiteral("X") : QString());
  if (!OKTRIM->NotEnableField()) OKTRIM->SetValue(quarterly ? QStringLiteral("X") : QString());
}

void TWinDLGANAGRA::ApplyClientRule() {
  // OKCLIENTE is derived: one X among the three flags is enough to mark it, and it empties when
  // the last of them is cleared.
  const bool client = IsX(OKCONT->Value()) || IsX(OKFISC->Value()) || IsX(OKPAGHE->Value());
  OKCLIENTE->SetValue(client ? QStringLiteral("X") : QString());
}

void TWinDLGANAGRA::ShowRepresentative() {
  const QString code = RAPCOD->Value();
  std::optional<RegistryContext> context = Context();
  RegistryRow row;
  bool found = false;
  if (context && !code.isEmpty()) ShowOnFailure(SelectRow(context->Registry(), kSubjectTable, {"COD"}, {code}, &row, &found));
  // Each RAP_ field is written whether or not a row was found, so an emptied or unknown code wipes
  // the details of the former representative.
  for (const QString& s : AddressSuffixes())
    SetText(this, QStringLiteral("RAP_DOM") + s, found ? RowText(row, QStringLiteral("DOM") + s) : QString());
  const QDate changed = found ? RowDate(row, "DOMDATVAR") : QDate();
  SetText(this, QStringLiteral("RAP_DOMDATVAR"), changed.isValid() ? changed.toString("dd/MM/yyyy") : QString());
  SetText(this, QStringLiteral("RAP_TEL"), found ? RowText(row, "TEL") : QString());
  SetText(this, QStringLiteral("RAP_FAX"), found ? RowText(row, "FAX") : QString());
}

// Ctrl+D in edit mode copies CODFISC into PIVA or REGIMPNUM. Returning true keeps the key from the
// field itself; other events go on to TWinDialog. The modifiers must be exactly Ctrl, so
// Ctrl+Shift+D does not count.
bool TWinDLGANAGRA::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && Config->EditMode()) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_D && key->modifiers() == Qt::ControlModifier) {
      if (watched == PIVA && TIPOSOG->Value() >= kPartnership && !PIVA->isReadOnly()) {
        // At most the first 11 characters are taken; a shorter code is copied whole.
        PIVA->SetValue(CODFISC->Value().left(11));
        return true;
      }
      if (watched == REGIMPNUM && !REGIMPNUM->isReadOnly()) {
        REGIMPNUM->SetValue(CODFISC->Value());
        return true;
      }
    }
  }
  return TWinDialog::eventFilter(watched, e);
}

}  // namespace crv
