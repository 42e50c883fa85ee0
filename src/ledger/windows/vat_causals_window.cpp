/*
 * Edits the VAT causals of CAUIVA, where a few choices determine many others. The register type
 * decides the linked table, which fields are open and, if asked, the side; type and side give the
 * document kind, and the kind gives the open item mode. This chain runs through change handlers,
 * with applying_ stopping the register type from re-entering it. Reading a row sets field states
 * without proposing values. Saving is blocked by inconsistent open items, whereas doubtful
 * self-invoice kinds only raise a warning.
 */
#include "ledger/windows/vat_causals_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/table_tools.h"
#include "framework/mcombo_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/operator_right_check.h"
#include "ledger/engine/vat_causal_rules.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

namespace {

// Gives 25 texts, "-12" at position 0, "0" at 12 and "+12" at 24. MESEINC is created with a split
// of 12, so its value, the position less 12, is the number of months itself.
QStringList MonthShifts() {
  QStringList items;
  for (int m = -12; m <= 12; ++m) items << (m > 0 ? QStringLiteral("+%1").arg(m) : QString::number(m));
  return items;
}

}  // namespace

TWinCAUIVA::TWinCAUIVA(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCAUIVA");
  setWindowTitle(QStringLiteral("Causali iva"));
  ProcedureNo = kVatCausalsProcedure;
  Master->SetTableName(QStringLiteral("CAUIVA"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("CAUIVA");
  Config->ClassPrint = QStringLiteral("CAUIVA");
  Config->FindFieldName = QStringLiteral("COD");
  Config->FindDefInput = QStringLiteral("Codice causale, B, 4");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice / desc. estesa / registro iva"), 4, 5);
  COD->Required = true;
  COD->HelpOnLine = QStringLiteral("Codice causale");
  DES = r.Text("DES", QString(), 30);
  DESIVA = r.Text("DESIVA", QString(), 16);
  r.Row();
  // With a split of -1 the values start from 1: Acquisti is 1, Vendite 2 and Corrispettivi 3. The
  // rules below compare against these numbers, so the order of the items must not change.
  TIPOREG = r.Choice("TIPOREG", QStringLiteral("Tipo registro / segno partita"),
                     ItemTexts({"Acquisti", "Vendite", "Corrispettivi"}), -1);
  SEGNO = r.Choice("SEGNO", QString(), ItemTexts({"Dare", "Avere"}), -1);
  TIPODOC = r.Choice("TIPODOC", QString(),
                     ItemTexts({"..", "Fattura", "Nota credito", "Corrispettivo", "Storno corrispettivo"}));
  // The document kind is not chosen by the operator: DeriveDocumentKind works it out from register
  // type and side.
  TIPODOC->setEnabled(false);
  r.Row();
  ULTANA = r.Code("ULTANA", QStringLiteral("Proponi fornitore in registrazione"), 6, QStringLiteral("FORNITO"));
  // The caption is kept because ApplyRegisterType rewrites it for suppliers or customers; it may
  // be null, which is tested there.
  LABEL_ULTANA = area->findChild<QLabel*>(QStringLiteral("LABEL_ULTANA"));
  r.Row();
  AUTOFTCOD = r.Code("AUTOFTCOD", QStringLiteral("Cod. caus. se segue autofattura"), 6, QStringLiteral("CAUIVA"));
  AUTOFTCOD->Link.ObjName = QStringLiteral("AUTOFT");
  r.Row();
  MESEINC = r.Choice("MESEINC", QStringLiteral("+/- mese competenza liquidaz. iva"), MonthShifts(), 12);
  DETCOSTI = r.Number("DETCOSTI", QStringLiteral("% deducibilità costi"), 2, 7);
  DETIVA = r.Number("DETIVA", QStringLiteral("% detraibilità IVA"), 2, 7);
  r.Row();
  TIPOOPE = r.Choice("TIPOOPE", QStringLiteral("Tipo operazione"),
                     ItemTexts({"Normale (soggetta ad iva)", "Non soggetta ad iva ...", "Inc/Pag fatture prof. sempl."}),
                     -1);
  // The items stand in the reverse order of a YesNo field: "No" is -1 and "Si" is 0. Setting
  // NOVOLAFF to -1 therefore excludes the causal from the turnover.
  NOVOLAFF = r.Choice("NOVOLAFF", QStringLiteral("Concorre al volume\ndi affari si / no ? ....."),
                      {QStringLiteral("No"), QStringLiteral("Si")}, 1);
  r.Row();
  OKRIT = r.YesNo("OKRIT", QStringLiteral("Operazione soggetta a ritenuta ?"));
  MODAGGPART = r.Choice("MODAGGPART", QStringLiteral("Gestione partite"),
                        ItemTexts({"Nessuna gestione", "[+] Crea nuova partita", "[-] Storna partite esistenti"}));
  r.Row();
  // Here "Si" is -1, "No" 0, and the three further cases are 1, 2 and 3.
  OKCESP = r.Choice("OKCESP", QStringLiteral("Cespite / leasing ?"),
                    ItemTexts({"Si", "No", "Max canone leasing", "Rata leasing", "Costi incremento/decr. cespiti"}), 1);
  OKBENI = r.Choice("OKBENI", QStringLiteral("Beni usati ?"),
                    ItemTexts({"No", "Regime analitico", "Regime globale", "Regime forfetario"}));
  r.Row();
  OKMERCE = r.YesNo("OKMERCE", QStringLiteral("Merce destinate alla rivendita ?"));
  r.Add(new QLabel(QStringLiteral("( Se uguale a <Si> propone in automatico flag Ventilazione in reg. acquisti )"), area));
  r.Row();
  IVASOSP = r.Choice("IVASOSP", QStringLiteral("Gestione iva in sospensione ?"),
                     ItemTexts({"Nessuna gestione (iva normale)", "Registrazione documenti con iva in sospeso",
                                "Storno iva in sospeso  incasso/pagamento fatture"}),
                     -1);
  OKIVADIFF = r.YesNo("OKIVADIFF", QStringLiteral("Iva differita DL 185/2008 ?"));
  r.Row();
  OKAUTOFT = r.YesNo("OKAUTOFT", QStringLiteral("Autofattura  ( si..no) ? / Tipologia"));
  TIPOAUTOFT = r.Choice(
      "TIPOAUTOFT", QString(),
      ItemTexts({"0. ..", "1. San Marino / Vaticano", "2. Estrazioni di beni da depositi IVA",
                 "3. Beni e servizi sogg. non res. Art.17/3", "4. Operazioni Art. 74/1e",
                 "5. Provv. intermediari ag. viaggio Art.74Ter/8", "6. Beni Art. 74 c7 e c8 ( rottami, carta da macero, ..)",
                 "7. Oro industr. e arg. puro Art.17/5", "8. Oro da invest. su opzione Art.17/5", "9. Intrastat Uee",
                 "A. Importaz. di cui Art.74 c7 e c8 senza iva in dogana",
                 "B. Importaz. oro industr/argento senza iva in dogana",
                 "C. Acquisti di tartufi da rivenditori occasionali / dilettanti",
                 "D. Reverse charge subappaltatori settori edile (art.17/6)",
                 "E. Reverse charge fabbr. strum. imp. x opzione (art.10,n.8ter lett. d)"}));
  AUTOFTSEZ = r.Upper("AUTOFTSEZ", QStringLiteral("« Sez."), 1, 2);
  r.Row();
  KEYCONTO1 = r.Account("KEYCONTO1", QStringLiteral("Contropartita [ 1 ]"));
  r.Row();
  KEYCONTO2 = r.Account("KEYCONTO2", QStringLiteral("Contropartita [ 2 ]"));
  r.Row();
  KEYCONTO3 = r.Account("KEYCONTO3", QStringLiteral("Contropartita [ 3 ]"));
  r.Row();
  NOALL = r.YesNo("NOALL", QStringLiteral("Escludi dagli allegati"));
  SOLOALL = r.YesNo("SOLOALL", QStringLiteral("Valido solo ai fini degli allegati clienti e fornitori ......."));
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;

  COD->OnDefault = [this](QObject*) { COD->SetValue(NextNumericCode(QStringLiteral("CAUIVA"), 4)); };
  // The check is limited to new rows, since an existing causal would be refused for its own code.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty() &&
        RefuseExistingCode(Master->Connection(), QStringLiteral("CAUIVA"), COD->Value()))
      abort = true;
  };
  TIPOREG->OnDefault = [this](QObject*) { TIPOREG->SetValue(1); };
  SEGNO->OnDefault = [this](QObject*) { SEGNO->SetValue(2); };
  TIPOOPE->OnDefault = [this](QObject*) { TIPOOPE->SetValue(1); };
  IVASOSP->OnDefault = [this](QObject*) { IVASOSP->SetValue(1); };
  DETCOSTI->OnDefault = [this](QObject*) { DETCOSTI->SetValue(Currency::FromUnits(100)); };
  DETIVA->OnDefault = [this](QObject*) { DETIVA->SetValue(Currency::FromUnits(100)); };

  // ApplyRegisterType sets applying_ while it works, so a change raised from inside it does not
  // start it again.
  TIPOREG->OnChangeValue = [this](QObject*, int, int) {
    if (!applying_) ApplyRegisterType(Config->EditMode());
  };
  // A change of side leads to a new document kind, whose own handler then sets MODAGGPART. Outside
  // edit mode the stored values are left as they are.
  SEGNO->OnChangeValue = [this](QObject*, int, int) {
    if (Config->EditMode()) DeriveDocumentKind();
  };
  TIPODOC->OnChangeValue = [this](QObject*, int, int now) {
    if (Config->EditMode()) MODAGGPART->SetValue(CausalOpenItemMode(now));
  };
  // On the sales register, a causal marked "Si" for a fixed asset is taken out of the turnover.
  OKCESP->OnChangeValue = [this](QObject*, int, int now) {
    if (TIPOREG->Value() == 2 && now == -1) NOVOLAFF->SetValue(-1);
  };
  // Either flag takes the causal out of the turnover when set to "Si"; clearing it does not put
  // the causal back.
  auto listsOnly = [this](QObject*, int, int now) {
    if (Config->EditMode() && now == -1) NOVOLAFF->SetValue(-1);
  };
  SOLOALL->OnChangeValue = listsOnly;
  OKIVADIFF->OnChangeValue = listsOnly;
  // Deferred VAT needs one of the suspended modes, 2 or 3. Going back to normal handling, 1,
  // therefore clears OKIVADIFF.
  IVASOSP->OnChangeValue = [this](QObject*, int, int now) {
    if (Config->EditMode() && now <= 1) OKIVADIFF->SetValue(0);
  };
  // This covers the opposite order, where deferred VAT is chosen before a suspended mode: the
  // field is put back to 0 and the operator is kept on it.
  OKIVADIFF->OnValid = [this](QObject*, bool& abort) {
    if (OKIVADIFF->Value() == -1 && IVASOSP->Value() < 2) {
      ShowErrorBox(QStringLiteral("Selezionare prima la modalità di gestione dell'iva in sospeso"));
      OKIVADIFF->SetValue(0);
      abort = true;
    }
  };
  OKAUTOFT->OnChangeValue = [this](QObject*, int, int now) { OKAUTOFTChangeValue(now); };
  AUTOFTCOD->OnValid = [this](QObject*, bool& abort) { AUTOFTCODValid(abort); };
  // The open item check can stop the save. The self-invoice warning comes after it, so it is not
  // shown for a causal that is refused anyway.
  Config->onformVALID = [this](QObject*, bool& abort) {
    const Outcome r = CheckCausalOpenItems(TIPODOC->Value(), MODAGGPART->Value());
    if (!r) {
      ShowErrorBox(r.Message());
      abort = true;
      return;
    }
    WarnOfUnsettledSelfInvoices();
  };
  Config->onAfterRead = [this](QObject*, bool&) {
    // A stored 0 means no suspended-VAT handling.
    if (IVASOSP->Value() == 0) {
      SilentScope silent(Config);
      IVASOSP->SetValue(1);
    }
    // Passing false keeps the side and document kind stored with the row; only captions, links and
    // field states follow the register type.
    ApplyRegisterType(false);
  };
  // A new causal gets a side and document kind proposed from its register type. A change to an
  // existing one starts from what is stored, and the self-invoice kind is open only if the causal
  // is already a self-invoice.
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_OnNewEditMode) {
      TIPOAUTOFT->setEnabled(false);
      ApplyOperationKind();
      ApplyRegisterType(true);
    } else if (event == MC_OnVarEditMode) {
      TIPOAUTOFT->setEnabled(OKAUTOFT->Value() == -1);
      ApplyOperationKind();
      ApplyRegisterType(false);
    }
  };
  resize(900, 640);
}

bool TWinCAUIVA::ChangesAllowed() { return CheckOperatorRight(QStringLiteral("CAUIVA"), true); }

bool TWinCAUIVA::CanNew() { return TWinTabelle::CanNew() && ChangesAllowed(); }

bool TWinCAUIVA::CanModify() { return TWinTabelle::CanModify() && ChangesAllowed(); }

// The search for movements comes last, after the base and the operator's right have allowed the
// deletion. A causal named in MOVIVA.CODCAU cannot go, because those movements would be left
// without it.
bool TWinCAUIVA::CanDelete() {
  if (!TWinTabelle::CanDelete() || !ChangesAllowed()) return false;
  return !RefuseWhenUsed(QStringLiteral("MOVIVA"), QStringLiteral("CODCAU"), COD->Value(),
                         QStringLiteral("Causale movimentata non è possibile cancellare"));
}

void TWinCAUIVA::FormShow() {
  TWinTabelle::FormShow();
  // The parameters must be loaded before ApplyOperationKind reads the accounting type.
  if (const Outcome r = LoadParacon(QStringLiteral("01")); !r && !r.Message().isEmpty()) ShowErrorBox(r.Message());
  ApplyOperationKind();
  ApplyRegisterType(false);
}

void TWinCAUIVA::ApplyOperationKind() {
  // The kind of operation matters only to simplified accounting.
  const int kind = RecParacon.accountingType;
  const bool simplified = kind == 1 || kind == 3;
  // Both settings are needed: the first applies to the framework's own opening of fields in change
  // mode, the second to the state right now.
  TIPOOPE->NotEnableVar = !simplified;
  TIPOOPE->setEnabled(simplified && Config->EditMode());
}

// Brings the fields that depend on the register type into line with it. Values change only in edit
// mode; proposeSide further allows the side and document kind to be replaced, which is wanted for
// a new row or a changed type but not on opening a stored one.
void TWinCAUIVA::ApplyRegisterType(bool proposeSide) {
  applying_ = true;
  const bool editing = Config->EditMode();
  const int type = TIPOREG->Value();
  const bool purchases = type == 1;
  if (LABEL_ULTANA)
    LABEL_ULTANA->setText(purchases ? QStringLiteral("Proponi fornitore in registrazione")
                                    : QStringLiteral("Proponi cliente in registrazione"));
  const QString table = purchases ? QStringLiteral("FORNITO") : QStringLiteral("CLIENTI");
  // The same ULTANA code means a supplier on purchases and a customer otherwise, so the link must
  // change table before TestLinkRecord below looks the code up again.
  ULTANA->Link.Table = table;
  ULTANA->Link.LibName = table;
  ULTANA->HelpOnLine = purchases ? QStringLiteral("Codice fornitore da proporre in registrazione")
                                 : QStringLiteral("Codice cliente da proporre in registrazione");
  // Purchases do not count towards the turnover, so NOVOLAFF is fixed at -1 there. Only they can
  // name a follow-up self-invoice causal, so for other types AUTOFTCOD is emptied and closed.
  if (purchases) {
    NOVOLAFF->setEnabled(false);
    if (editing) NOVOLAFF->SetValue(-1);
    AUTOFTCOD->SetEditableStyle();
    if (!editing) AUTOFTCOD->setReadOnly(true);  // browsing: shown as editable, not typed in
  } else {
    NOVOLAFF->setEnabled(editing);
    if (editing) AUTOFTCOD->SetValue(QString());
    AUTOFTCOD->SetReadOnlyStyle();
  }
  ULTANA->TestLinkRecord();
  if (editing) {
    // The lists-only flag is open on the sales register alone, and any other type resets it.
    SOLOALL->setEnabled(type == 2);
    if (type != 2) SOLOALL->SetValue(0);
  }
  if (editing && proposeSide) {
    // A side of 0 means there is none to propose for this type, and the present one stays.
    if (const int side = CausalProposedSide(type); side != 0) SEGNO->SetValue(side);
    // Called directly because the side may be the same as before, while the type, and with it the
    // document kind, has changed.
    DeriveDocumentKind();
  }
  applying_ = false;
}

void TWinCAUIVA::DeriveDocumentKind() {
  const int kind = CausalDocumentKind(TIPOREG->Value(), SEGNO->Value());
  TIPODOC->SetValue(kind);
}

void TWinCAUIVA::OKAUTOFTChangeValue(int newValue) {
  // The focus test limits this to a choice made by the operator; a value set by the code or read
  // with the row must not move the focus or clear the kind.
  if (!Config->EditMode() || !OKAUTOFT->Focused()) return;
  if (newValue == -1) {
    TIPOAUTOFT->setEnabled(true);
    // The move is queued so that it happens after the current change has been handled, when the
    // combo box no longer acts on the focus itself.
    QMetaObject::invokeMethod(this, [this] { TIPOAUTOFT->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
  } else {
    // Kind and section have no meaning without a self-invoice, so they are cleared before the kind
    // is locked.
    TIPOAUTOFT->SetValue(0);
    AUTOFTSEZ->SetValue(QString());
    TIPOAUTOFT->setEnabled(false);
    QMetaObject::invokeMethod(this, [this] { KEYCONTO1->setFocus(Qt::TabFocusReason); }, Qt::QueuedConnection);
  }
}

// Saved all the same: a self-invoice of kind 0 is right for an Italian
// supplier, and the operator may mend the named causal next.
void TWinCAUIVA::WarnOfUnsettledSelfInvoices() {
  // The causal's own kind is judged first. Only if that raises nothing, and the register is
  // purchases, is the causal named in AUTOFTCOD examined, so at most one warning appears. A failed
  // read is reported but does not stop the save.
  QString warning = SelfInvoiceKindWarning(TIPOREG->Value(), OKAUTOFT->Value() == -1, TIPOAUTOFT->Value());
  if (warning.isEmpty() && TIPOREG->Value() == 1) {
    CompanyContext company = CurrentCompanyContext();
    if (const Outcome r = NamedSelfInvoiceKindWarning(company, AUTOFTCOD->Value(), &warning); !r) {
      ShowErrorBox(r);
      return;
    }
  }
  if (!warning.isEmpty()) ShowNotice(Notice(Notice::Warning, warning));
}

void TWinCAUIVA::AUTOFTCODValid(bool& abort) {
  // An unchanged code is not checked again, so passing through the field costs no query and does
  // not trap the operator on an old value. An empty code is allowed, since the self-invoice causal
  // is optional.
  if (!Config->EditMode() || !AUTOFTCOD->IsChange() || AUTOFTCOD->Value().isEmpty()) return;
  CompanyContext company = CurrentCompanyContext();
  const Outcome r = CheckSelfInvoiceCausal(company, AUTOFTCOD->Value());
  if (!r) {
    ShowErrorBox(r.Message());
    abort = true;
  }
}

}  // namespace crv
