/*
 * Builds two table windows, one over VERSTRIB and one over CODRIT. Each constructor ties its
 * controls to table columns through RegisterFormRows, then hangs its rules on the callbacks of the
 * controls and of Config. In the tax window a changed field leads to SplitInterest, PeriodChanged
 * or UpdateButtons, which bring the dependent fields and buttons into line. Saving and deleting
 * also reach into the ledger engine, and a failed Outcome there is shown and turned into an abort.
 * The withholding codes window adds one rule of its own, the refusal of a code already in use.
 */
#include "entry/windows/tax_registers_window.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "common/dates.h"
#include "framework/operator_boxes.h"
#include "data/ado_table.h"
#include "data/table_tools.h"
#include "entry/engine/tax_payment_rules.h"
#include "entry/engine/withholding_chain.h"
#include "entry/windows/withholding_dialog.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/withholding_records.h"
#include "ledger/windows/register_form_rows.h"
#include "ledger/windows/register_window_checks.h"

namespace crv {

// ---------------------------------------------------------------- VERSTRIB

TWinVERSTRIB::TWinVERSTRIB(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinVERSTRIB");
  setWindowTitle(QStringLiteral("Imposte da pagare"));
  ProcedureNo = kTaxesToPayProcedure;
  Master->SetTableName(QStringLiteral("VERSTRIB"));
  Master->SetIndexName(QStringLiteral("DATSCAD"));
  Config->ClassView = QStringLiteral("VERSTRIB");
  Config->ClassPrint = QStringLiteral("VERSTRIB");
  Config->FindFieldName = QStringLiteral("COD");
  // The length 4 repeats the width of the COD field below, so the two have to change together.
  Config->FindDefInput = QStringLiteral("Codice, B, 4");

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Digits("COD", QStringLiteral("Cod."), 4);
  COD->HelpOnLine = QStringLiteral("Codice ");
  COD->Required = true;
  DES = r.Text("DES", QStringLiteral("Descrizione"), 50);
  DES->HelpOnLine = QStringLiteral("Descrizione dell'imposta da pagare");
  r.Row();
  DATSCAD = r.Date("DATSCAD", QStringLiteral("Data scad."));
  DATSCAD->HelpOnLine = QStringLiteral("da versare entro il ..");
  DATSCAD->Required = true;
  DATREG = r.Date("DATREG", QStringLiteral("Data registr."));
  DATREG->HelpOnLine = QStringLiteral("Data registrazione operazione in prima nota");
  DATVERS = r.Date("DATVERS", QStringLiteral("Data vers.to"));
  DATVERS->HelpOnLine = QStringLiteral("Importo versato il");
  ANNO = r.Digits("ANNO", QStringLiteral("Anno"), 4);
  ANNO->HelpOnLine = QStringLiteral("Anno di riferimento");
  ANNO->Required = true;
  r.Row();
  TIPOVERS = r.Choice("TIPOVERS", QStringLiteral("Tipologia versamento"), TaxPaymentKindChoices(), -1);
  PERIODO = r.Choice("PERIODO", QStringLiteral("Periodo di riferimento"), TaxPaymentPeriodChoices(), -1);
  METCALCACC = r.Choice("METCALCACC", QStringLiteral("Metodo calcolo acconto iva"), AdvanceMethodChoices());
  // With AdjustToContents the size hint follows the text of the choices, so no width has to be
  // kept in step with the choice lists.
  for (QComboBox* choice : std::initializer_list<QComboBox*>{TIPOVERS, PERIODO, METCALCACC})
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  r.Row();
  CODTRIB = r.Digits("CODTRIB", QStringLiteral("codice\r\nTributo"), 4);
  CODTRIB->HelpOnLine = QStringLiteral("Codice tributo");
  CODTRIB->Required = true;
  DAVERS = r.Number("DAVERS", QStringLiteral("Importo da versare\r\ncompresi interessi"), 2, 12);
  DAVERS->HelpOnLine = QStringLiteral("Importo totale da versare compresi interessi");
  DAVERS->Required = true;
  INTERESSI = r.Number("INTERESSI", QStringLiteral("interessi"), 2, 12);
  INTERESSI->HelpOnLine = QStringLiteral("di cui interessi");
  TOTVERS = r.Number("TOTVERS", QStringLiteral("Totale vers."), 2, 12);
  TOTVERS->HelpOnLine = QStringLiteral("Importo totale versato comprensi interessi");
  r.Row();
  CODF24 = r.Text("CODF24", QStringLiteral("Codice mod F24"), 12);
  CODF24->HelpOnLine = QStringLiteral("Codice riferimento modello F24");
  OKAUTO = r.Upper("OKAUTO", QStringLiteral("Creato in \r\nautomatico » "), 1);
  OKAUTO->HelpOnLine = QStringLiteral("X = Record generato in automatico dalla procedura");
  r.Row();
  BFISC_F24 = new QPushButton(QStringLiteral("Visualizza mod. F24"), area);
  BFISC_F24->setObjectName("BFISC_F24");
  r.Add(BFISC_F24);
  BCOMPTER = new QPushButton(QStringLiteral("Apri scheda comp. "), area);
  BCOMPTER->setObjectName("BCOMPTER");
  BCOMPTER->setToolTip(
      QStringLiteral("Consulta scheda compensi\r\ninserisci / modifica \r\ndata pagamento ed\r\nestremi versamento rit."));
  r.Add(BCOMPTER);
  // The interest split and the withholding document the row pays are kept
  // but not shown; the document's id is never written from here.
  INTTRIM = r.Number("INTTRIM", QString(), 2, 12);
  INTRAVV = r.Number("INTRAVV", QString(), 2, 12);
  INTREGO = r.Number("INTREGO", QString(), 2, 12);
  // Hidden, yet much depends on it: the id decides whether BCOMPTER is enabled, which document
  // CompterClicked opens, and which one onBeforeDelete passes to the ledger.
  IDCOMPTER = r.Text("IDCOMPTER", QString(), 10);
  IDCOMPTER->NotWriteTable = true;
  // The element type is spelled out because the list mixes number and text edits, and no common
  // type can be deduced from a braced list of different pointers.
  for (QWidget* hidden : std::initializer_list<QWidget*>{INTTRIM, INTRAVV, INTREGO, IDCOMPTER}) hidden->hide();
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  // A new record starts on its code, while a change starts on the description, the code being what
  // identifies the record.
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  resize(1040, 360);

  // The proposed code has 4 digits to match the width of the field.
  COD->OnDefault = [this](QObject*) { COD->SetValue(NextNumericCode(QStringLiteral("VERSTRIB"), 4)); };
  // The table is searched only while inserting: a record being modified is already stored under
  // its code and would be refused as its own duplicate. An empty code is passed over here because
  // COD is marked Required.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty() &&
        RefuseExistingCode(Master->Connection(), QStringLiteral("VERSTRIB"), COD->Value()))
      abort = true;
  };
  TIPOVERS->OnDefault = [this](QObject*) { TIPOVERS->SetValue(1); };
  // Period 1 is not the advance period, so the method goes back to 0 with it, the same pairing
  // PeriodChanged keeps.
  PERIODO->OnDefault = [this](QObject*) {
    PERIODO->SetValue(1);
    METCALCACC->SetValue(0);
  };
  // Entering insert or modify mode enables the controls: the advance's
  // method follows the period again once that is over.
  PERIODO->OnActive = [this](QObject*) {
    // A queued call runs when control is back in the event loop; a direct one would have its
    // setEnabled overridden by the mode change still under way. With this as the context object,
    // Qt drops the call if the window is destroyed first.
    QMetaObject::invokeMethod(this, [this] { PeriodChanged(); }, Qt::QueuedConnection);
  };
  // The same interest is divided differently by kind of payment, so a new kind needs a new split
  // even when INTERESSI stays as it was.
  TIPOVERS->OnChangeValue = [this](QObject*, int, int) {
    if (Config->EditMode()) SplitInterest();
  };
  INTERESSI->OnChangeValue = [this](QObject*, double, double) { SplitInterest(); };
  PERIODO->OnChangeValue = [this](QObject*, int, int) { PeriodChanged(); };
  CODF24->OnChangeValue = [this](QObject*, const QString&, const QString&) { UpdateButtons(); };
  IDCOMPTER->OnChangeValue = [this](QObject*, const QString&, const QString&) { UpdateButtons(); };
  Config->OnChangeData = [this](QObject*) { UpdateButtons(); };
  // The row just read may have another F24 code, document id or period, so both the buttons and
  // the method list are brought into line with it.
  Config->onAfterRead = [this](QObject*, bool&) {
    UpdateButtons();
    PeriodChanged();
  };
  // The kind has to be taken before the write, while Master still holds the stored value and the
  // control already holds the new one. If a row of kind 2 is changed to 1, onAfterWrite passes 1
  // as the kind and 2 as the previous one. An insert has no earlier kind and gives 0.
  Config->onBeforeWrite = [this](QObject*, bool&) {
    previousKind_ = Config->StatusForm() == sfVAR ? Master->FieldByName(QStringLiteral("TIPOVERS"))->AsInteger() : 0;
  };
  Config->onAfterWrite = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = AfterTaxPaymentWritten(company, DATSCAD->Value().date(), PERIODO->Value(), CODF24->Value(),
                                             TIPOVERS->Value(), previousKind_);
    if (!r) {
      ShowErrorBox(r.Message());
      abort = true;
    }
  };
  // An empty or non-numeric id converts to 0, so a row tied to no document still makes this call,
  // with id 0.
  Config->onBeforeDelete = [this](QObject*, bool& abort) {
    CompanyContext company = CurrentCompanyContext();
    const Outcome r = ForgetTaxPaymentOfWithholding(company, IDCOMPTER->Value().toLongLong());
    if (!r) {
      ShowErrorBox(r.Message());
      abort = true;
    }
  };
  // Nothing opens when no year can be drawn from the code, or when the ShowF24Form hook has not
  // been set.
  connect(BFISC_F24, &QPushButton::clicked, this, [this] {
    const QString year = F24YearOfCode(CODF24->Value());
    if (!year.isEmpty() && TWinDlgCompter::ShowF24Form)
      TWinDlgCompter::ShowF24Form(year, QStringLiteral("F24"), CODF24->Value().trimmed());
  });
  connect(BCOMPTER, &QPushButton::clicked, this, [this] { CompterClicked(); });
  // A failed load returns false, the same as no change, so CompterClicked then leaves the row as
  // it is.
  OpenWithholding = [this](qint64 idcompter) {
    TWinDlgCompter dialog(this);
    if (Outcome r = dialog.LoadForDocument(idcompter); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
    const TRecCompter& shown = dialog.Record();
    // A copy of the three payment fields from before the dialog runs; shown is a reference and is
    // read again afterwards for the comparison.
    const WithholdingPaymentData before{shown.DATPAG, shown.DATVERS, shown.TOTRITVER};
    dialog.Execute(false, sfNORMAL);
    // Either sign of change is enough: the dialog's own journal flag, or a difference in one of
    // the three fields. The result of Execute is not consulted.
    return dialog.JournalAffected() || WithholdingPaymentData{shown.DATPAG, shown.DATVERS, shown.TOTRITVER} != before;
  };
}

// Spreads the one interest amount over the three hidden fields according to the kind of payment.
// The edit mode test keeps the stored split intact while rows are only browsed; the INTERESSI
// handler relies on it, having no test of its own.
void TWinVERSTRIB::SplitInterest() {
  if (!Config->EditMode()) return;
  const InterestSplit s = SplitTaxInterest(TIPOVERS->Value(), INTERESSI->Value());
  INTTRIM->SetValue(s.INTTRIM);
  INTRAVV->SetValue(s.INTRAVV);
  INTREGO->SetValue(s.INTREGO);
}

// The method applies to period 14 alone. Going from 14 to 3 during an edit with method 2 chosen
// disables the list and sets it to 0. Outside an edit only the enabled state and the style change,
// and the value stays as read.
void TWinVERSTRIB::PeriodChanged() {
  const bool advance = PERIODO->Value() == 14;
  METCALCACC->setEnabled(advance);
  METCALCACC->setStyleSheet(advance ? QStringLiteral("color: black;") : QString());
  if (!advance && Config->EditMode() && METCALCACC->Value() != 0) METCALCACC->SetValue(0);
}

// An id of "0" counts as no document, just like a blank one, which agrees with the id <= 0 test in
// CompterClicked.
void TWinVERSTRIB::UpdateButtons() {
  BFISC_F24->setEnabled(!CODF24->Value().trimmed().isEmpty());
  BCOMPTER->setEnabled(!IDCOMPTER->Value().trimmed().isEmpty() && IDCOMPTER->Value().trimmed() != "0");
}

bool TWinVERSTRIB::CanDelete() {
  // Warned, not stopped: the operator may remove what the program made.
  for (const QString& warning : TaxPaymentDeleteWarnings(OKAUTO->Value(), CODF24->Value())) ShowErrorBox(warning);
  // The base class gives the actual answer, so its own checks still apply after the warnings.
  return TWinTabelle::CanDelete();
}

// Does nothing during an edit, because a successful run ends by refreshing what the form shows. An
// id that is missing or not positive stops it as well.
void TWinVERSTRIB::CompterClicked() {
  if (Config->EditMode() || !OpenWithholding) return;
  const qint64 id = IDCOMPTER->Value().toLongLong();
  if (id <= 0 || !OpenWithholding(id)) return;
  // The payment data rewrote this row: show it as it is now.
  CompanyContext company = CurrentCompanyContext();
  TRecVersTrib row;
  // The window is ordered by DATSCAD and the due date may have moved, so the new date goes into
  // its field before DoRefresh. The row is looked up by COD, which does not depend on the date. If
  // it cannot be loaded, the field keeps its value and the refresh still runs.
  if (LoadVersTrib(company, COD->Value(), row)) {
    SilentScope silent(Config);
    DATSCAD->SetValue(row.DATSCAD);
  }
  DoRefresh();
}

// ---------------------------------------------------------------- CODRIT

TWinCODRIT::TWinCODRIT(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinCODRIT");
  setWindowTitle(QStringLiteral("Tabella codici ritenute"));
  ProcedureNo = kWithholdingCodesProcedure;
  Master->SetTableName(QStringLiteral("CODRIT"));
  Master->SetIndexName(QStringLiteral("PrimaryKey"));
  Config->ClassView = QStringLiteral("CODRIT");
  Config->ClassPrint = QStringLiteral("CODRIT");
  Config->FindFieldName = QStringLiteral("COD");
  // The length 6 repeats the width of the COD field below.
  Config->FindDefInput = QStringLiteral("Codice, B, 6");
  SetKeyCaption(11, QStringLiteral(" Duplica"));

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  COD = r.Upper("COD", QStringLiteral("Codice"), 6);
  COD->HelpOnLine = QStringLiteral("Codice ritenuta");
  COD->Required = true;
  r.Row();
  DES = r.Upper("DES", QStringLiteral("Descrizione"), 30);
  DES->HelpOnLine = QStringLiteral("Descrizione cespite");
  DES->Required = true;
  r.Row();
  PERCRIT = r.Number("PERCRIT", QStringLiteral("% Rit."), 2, 6);
  PERCRIT->HelpOnLine = QStringLiteral("Percentuale ritenuta");
  PERCIMP = r.Number("PERCIMP", QStringLiteral("% Imp."), 2, 6);
  PERCIMP->HelpOnLine = QStringLiteral("Percentuale imponibile soggetto a ritenuta");
  r.Row();
  // Neither this account nor RITSUB is marked Required here, unlike the code and the description.
  RITVERS = r.Account("RITVERS", QStringLiteral("Sottoconto ritenute da versare"));
  RITVERS->HelpOnLine = QStringLiteral("Codice sottoconto ritenute da versare su fatture acquisto");
  r.Row();
  RITSUB = r.Account("RITSUB", QStringLiteral("Sottoconto ritenute subite"));
  RITSUB->HelpOnLine = QStringLiteral("Codice sottoconto ritenute subite su parcelle emesse");
  r.Stretch();
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  Config->PrimaryField = COD;
  Config->PrimaryDes = DES;
  Config->FocusNEW = COD;
  Config->FocusVAR = DES;
  // As in the tax window, only an insert is checked, since an existing record would find its own
  // code.
  COD->OnValid = [this](QObject*, bool& abort) {
    if (Config->StatusForm() == sfNEW && !COD->Value().isEmpty() &&
        RefuseExistingCode(Master->Connection(), QStringLiteral("CODRIT"), COD->Value()))
      abort = true;
  };
  resize(700, 300);
}

}  // namespace crv
