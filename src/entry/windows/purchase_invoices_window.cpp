#include "entry/windows/purchase_invoices_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "books/account_keys.h"
#include "books/company_values.h"
#include "books/company_context.h"
#include "books/current_records.h"
#include "common/operator_boxes.h"
#include "data/ado_table.h"
#include "data/disabled_controls.h"
#include "entry/engine/document_lock.h"
#include "entry/engine/purchase_header_rules.h"
#include "entry/engine/purchase_vat_rows.h"
#include "framework/grid_style.h"
#include "framework/grids/mdb_grid.h"
#include "framework/mcombo_box.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "framework/window_list_services.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_lines.h"
#include "ledger/windows/account_card_dialog.h"
#include "ledger/windows/register_form_rows.h"
#include "data/data_control.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

// Keeps the grid handlers quiet while the window writes rows itself.
class QuietRows {
 public:
  QuietRows(TMDBGrid* grid, bool& flag) : grid_(grid), flag_(flag), events_(grid->DisableEvent), was_(flag) {
    grid_->DisableEvent = true;
    flag_ = true;
  }
  ~QuietRows() {
    grid_->DisableEvent = events_;
    flag_ = was_;
  }

 private:
  TMDBGrid* grid_;
  bool& flag_;
  bool events_, was_;
};

bool Linked(TDataSet& row, const char* column) {
  TField* field = row.FindField(QString::fromLatin1(column));
  return field && !field->IsNull() && field->AsInteger() != 0;
}

// The link flags a saved document carries on its MOVIVA row.
PurchaseLinkFlags FlagsOfRow(TDataSet& row) {
  PurchaseLinkFlags f;
  f.OKCOMPTER = Linked(row, "OKCOMPTER");
  f.OKCESP = Linked(row, "OKCESP");
  f.OKMAXCAN = Linked(row, "OKMAXCAN");
  f.OKRATALEASING = Linked(row, "OKRATALEASING");
  f.OKINCRCESP = Linked(row, "OKINCRCESP");
  f.OKRATE = Linked(row, "OKRATE");
  f.OKPAGAME = Linked(row, "OKPAGAME");
  f.OKSTORNI = Linked(row, "OKSTORNI");
  f.OKRATEI = Linked(row, "OKRATEI");
  f.OKINTRA = Linked(row, "OKINTRA");
  f.OKTABPAG = Linked(row, "OKTABPAG");
  f.OKBENIUSATI = Linked(row, "OKBENIUSATI");
  f.OKLINKAUTOFT = Linked(row, "OKLINKAUTOFT");
  if (TField* table = row.FindField(QStringLiteral("IDTABPAG")); table && !table->IsNull())
    f.IDTABPAG = table->AsInteger();
  return f;
}

// The records the journal builder and the side dialogs share: a document
// starts from none of another document's data.
void ResetDocumentRecords() {
  ResetRecFattAcq();
  ResetVatLineTotals();
  ResetRecCompter();
  ResetRecMovivaMarg();
  ResetRecNewPart();
  ResetRecNewPag();
  ResetRecCespLeasing();
  ResetRecCespIncr();
  ResetRecRatei();
  ResetRecIntra();
}

}  // namespace

TWinDOCACQ::TWinDOCACQ(QWidget* parent) : TWinTabelle(parent) {
  setObjectName("WinDOCACQ");
  setWindowTitle(QStringLiteral("Fatture di acquisto"));
  ProcedureNo = kPurchaseInvoicesProcedure;
  Master->SetTableName(QStringLiteral("MOVIVA"));
  Master->SetIndexName(QStringLiteral("DATREG"));
  Master->KeyField = QStringLiteral("TIPOREG");
  Master->KeyValue = QStringLiteral("1");
  // The document is written whole by the purchase engine, inside the
  // window's transaction.
  OwnWriting = true;
  Config->SyncKey = QStringLiteral("PrimaryKey");
  const bool simplified = CompanyAccountingType == 1 || CompanyAccountingType == 3;
  Config->ClassView = simplified ? QStringLiteral("FATACQ2") : QStringLiteral("FATACQ");
  Config->ClassPrint = Config->ClassView;

  ResetDocumentRecords();
  SideDialogs.MakeRegistered(this, QStringLiteral("1"));
  DefineVatLineSet(RIGIVA_MEM);
  DefineEntryLineSet(MOVCON_MEM);

  auto* area = new QWidget(LayoutArea());
  RegisterFormRows r(this, area);
  CODATT = r.Code("CODATT", QStringLiteral("Codice attività"), 5, QStringLiteral("CODATT"));
  CODATT->Required = true;
  NRSEZ = r.Upper("NRSEZ", QStringLiteral("Sezionale"), 1, 2);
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

  ListaIva = new TMDBGrid(area, Config);
  ListaIva->setObjectName("ListaIva");
  ListaIva->NotReadTable = true;
  ListaIva->NotWriteTable = true;
  ListaIva->SetDataSet(&RIGIVA_MEM);
  ListaIva->LinkCol1.ColName = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.Table = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.FieldKey = QStringLiteral("COD");
  ListaIva->LinkCol1.FieldDes = QStringLiteral("DESIVA");
  ListaIva->LinkCol1.LibName = QStringLiteral("CODIVA");
  ListaIva->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaIva->LinkCol1.SyncCol1 = QStringLiteral("DESIVA");
  StyleGrid(ListaIva);
  r.Layout()->addWidget(ListaIva);
  r.Row();
  TOTIMP = r.Number("TOTIMP_", QStringLiteral("Totale colonna imp."), 2, 12);
  TOTIVA = r.Number("TOTIVA_", QStringLiteral("Totale colonna iva"), 2, 12);
  for (TMEditNum* shown : {TOTIMP, TOTIVA}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }
  // Between the two grids, in the order the operator reaches them on
  // leaving the VAT rows.
  r.Row();
  const TRecParacon& parameters = CurrentCompanyContext().Paracon();
  const bool simplifiedCompany = parameters.accountingType == 1 || parameters.accountingType == 3;
  QStringList payments = ItemTexts({"0. No", "1. per  cassa"});
  if (!simplifiedCompany) payments << QStringLiteral("2. tab. Pag.ti");
  if (!simplifiedCompany && !parameters.openItemsOff) payments << QStringLiteral("3. manuale");
  PAGONLINE = r.Choice("PAGONLINE", QStringLiteral("Ric. e pagata ?"), payments);
  NRPART = r.Upper("NRPART", QStringLiteral("gruppo partite"), 12);
  NRPART->HelpOnLine = QStringLiteral("Riferimento raggruppamento partite ");
  NRPART->setVisible(!parameters.openItemsOff);
  RATRISC = r.Upper("RATRISC", QStringLiteral("Ratei / risconti"), 1);
  RATRISC->HelpOnLine = QStringLiteral("Barrare con [ X ] in caso di rateo o risconto");
  // The leased or incremented asset, shown while the causal calls for one.
  CODLEASING = r.Code("CODLEASING", QStringLiteral("Codice cespite leasing"), 4, QStringLiteral("CESPITINEW"),
                      QString(), QStringLiteral("CESPITI"));
  CODLEASING->Link.ObjName = QStringLiteral("LEASING");
  CODLEASING->NotReadTable = CODLEASING->NotWriteTable = true;  // kept by the leasing row or the increment
  ShowLeasingCode(0);
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo"), 4, QStringLiteral("CENTRI"));
  CODCENTRO->setEnabled(parameters.OKANA);
  UNIPRO = r.Code("UNIPRO", QStringLiteral("Unità produttiva"), 2, QStringLiteral("UNIPRO"));
  UNIPRO->setEnabled(parameters.OKUNIPRO);
  r.Row();
  NOTE = r.Text("NOTE", QStringLiteral("Note ..."), 30);
  NOTE->HelpOnLine = QStringLiteral("Annotazioni da stampare");
  NOTE->setVisible(false);

  ListaMovcon = new TMDBGrid(area, Config);
  ListaMovcon->setObjectName("ListaMovcon");
  ListaMovcon->NotReadTable = true;
  ListaMovcon->NotWriteTable = true;
  ListaMovcon->SetDataSet(&MOVCON_MEM);
  ListaMovcon->LinkCol1.ColName = QStringLiteral("KEYCONTO");
  ListaMovcon->LinkCol1.Table = QStringLiteral("DESCONTI");
  ListaMovcon->LinkCol1.FieldKey = QStringLiteral("KEYCONTO");
  ListaMovcon->LinkCol1.FieldDes = QStringLiteral("DES");
  ListaMovcon->LinkCol1.LibName = QStringLiteral("SOTTOC");
  ListaMovcon->LinkCol1.ObjName = QStringLiteral("DEFAULT");
  ListaMovcon->LinkCol1.AutoPTable = QStringLiteral("SOTTOC");
  ListaMovcon->LinkCol1.SyncCol1 = QStringLiteral("DESCONTO");
  StyleGrid(ListaMovcon);
  r.Layout()->addWidget(ListaMovcon, 1);
  // F7: the card of the line's account, up to the registration date.
  ListaMovcon->onPressF7 = [this](TMDBGrid*, TField*) {
    const QString account = MOVCON_MEM.FieldByName("KEYCONTO")->AsString().trimmed();
    if (account.isEmpty() || TWinDlgSpunta::AnalysisOpen()) return;
    TWinDlgSpunta analysis(this);
    analysis.PresetTo = DATREG->Value().date();
    analysis.ShowAccountMovements(account);
  };
  r.Row();
  TOTDARE = r.Number("TOTDARE_", QStringLiteral("Totale Dare"), 2, 12);
  TOTAVERE = r.Number("TOTAVERE_", QStringLiteral("Totale Avere"), 2, 12);
  SALDO = r.Number("SALDO_", QStringLiteral("Saldo scrittura"), 2, 12);
  for (TMEditNum* shown : {TOTDARE, TOTAVERE, SALDO}) {
    shown->setReadOnly(true);
    shown->setFocusPolicy(Qt::NoFocus);
  }
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  Config->PrimaryField = IDDOC;
  Config->PrimaryDes = DESIVA;
  Config->FocusNEW = CODATT;
  Config->FocusVAR = CODCAU;

  NRSEZ->OnDefault = [this](QObject*) { NRSEZ->SetValue(QStringLiteral(".")); };
  DATREG->OnDefault = [this](QObject*) { DATREG->SetValue(CurrentCompanyContext().Today()); };
  ANNO->OnDefault = [this](QObject*) { ANNO->SetValue(QString::number(CurrentCompanyContext().Today().year())); };
  CODCAU->OnChangeValue = [this](QObject*, const QString&, const QString&) { CausalChanged(); };
  CODCAU->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode() || CODCAU->Value().trimmed().isEmpty()) return;
    TRecCauiva causal;
    if (LoadVatCausalOn(DataControl->DBDitta, CODCAU->Value(), causal) && causal.TIPOREG != 1) {
      ShowErrorBox(QStringLiteral("Tipo causale errata ..."));
      abort = true;
    }
  };
  for (TMEditStr* key : {CODATT, NRSEZ, ANNO})
    key->OnChangeValue = [this](QObject*, const QString&, const QString&) { ProposeProtocolNumber(); };
  CODFOR->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (!Config->EditMode()) return;
    TRecCodFor supplier;
    LoadSupplierOn(Master->Connection() ? *Master->Connection() : DataControl->DBDitta, CODFOR->Value(), supplier);
    CODANA->SetValue(supplier.KEYCONTO);
    DeriveFlags();
    RebuildEntryLines();
  };
  RATRISC->OnChangeValue = [this](QObject*, const QString&, const QString&) { DeriveFlags(); };
  PAGONLINE->OnChangeValue = [this](QObject*, int, int) {
    DeriveFlags();
    RebuildEntryLines();
  };
  for (TMEditStr* key : {CODFOR, NRDOC, SERIE})
    key->OnValid = [this](QObject*, bool&) { CheckDuplicateDocument(); };
  DATREG->OnChangeValue = [this](QObject*, const QDateTime&, const QDateTime&) {
    if (Config->EditMode()) {
      if (Config->StatusForm() == sfNEW ||
          (DATDOC->Date().isValid() == false || DATDOC->Date() > DATREG->Date()))
        DATDOC->SetValue(DATREG->Date());
    }
    ComputeVatPeriod();
  };
  DATDOC->OnValid = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    if (DATDOC->Date().isValid() && DATREG->Date().isValid() && DATDOC->Date() > DATREG->Date()) {
      ShowErrorBox(QStringLiteral("Data documento superiore alla data di registrazione"));
      abort = true;
      return;
    }
    CheckDuplicateDocument();
  };
  TOTFATT->OnChangeValue = [this](QObject*, double, double) {
    if (Config->EditMode()) RebuildEntryLines();
  };
  ListaIva->onFieldChange = [this](TField* field) { VatFieldChanged(field); };
  ListaIva->onFieldValidate = [this](TField* field, bool& abort) {
    if (!Config->EditMode() || rebuilding_) return;
    TRecCauiva causal;
    LoadVatCausalOn(DataControl->DBDitta, CODCAU->Value(), causal);
    TVatLine line;
    line.CODIVA = RIGIVA_MEM.FieldByName(F("CODIVA"))->AsString();
    line.DET = RIGIVA_MEM.FieldByName(F("DET"))->AsCurrency();
    line.TVENT = RIGIVA_MEM.FieldByName(F("TVENT"))->AsString();
    if (field->FieldName() != F("CODIVA") && field->FieldName() != F("DET") && field->FieldName() != F("TVENT"))
      return;
    if (field->FieldName() == F("CODIVA")) {
      line.DET = Currency::FromUnits(100);
      line.TVENT = QStringLiteral("N");
    }
    if (field->FieldName() == F("TVENT") && line.TVENT.isEmpty()) line.TVENT = field->AsString();
    const Outcome r = CheckVatRow(line, {QString::number(causal.TIPOREG), CurrentCompanyContext().Paracon().IVACORRMISTI});
    if (!r) {
      ShowErrorBox(r.Message());
      abort = true;
    }
  };
  ListaIva->onRigCreate = [this](QObject*, bool& abort) {
    if (!Config->EditMode()) return;
    if (!VatRowsMayGrow(TOTFATT->Value(), TOTIMP->Value(), TOTIVA->Value(), RIGIVA_MEM.RecordCount())) abort = true;
  };
  ListaIva->onRigAfterDelete = [this](QObject*, bool&) { UpdateVatTotals(); };
  ListaMovcon->onFieldChange = [this](TField* field) {
    if (!Config->EditMode() || rebuilding_) return;
    const QString name = field->FieldName();
    if (name == F("DARE") && !field->AsCurrency().IsZero())
      MOVCON_MEM.FieldByName(F("AVERE"))->SetAsFloat(0);
    if (name == F("AVERE") && !field->AsCurrency().IsZero())
      MOVCON_MEM.FieldByName(F("DARE"))->SetAsFloat(0);
    if (name == F("KEYCONTO") && !field->AsString().trimmed().isEmpty() && !SALDO->Value().IsZero()) {
      const Currency balance = SALDO->Value();
      TField* dare = MOVCON_MEM.FieldByName(F("DARE"));
      TField* avere = MOVCON_MEM.FieldByName(F("AVERE"));
      if (dare->AsCurrency().IsZero() && avere->AsCurrency().IsZero()) {
        if (balance < Currency())
          dare->SetAsCurrency(-balance);
        else
          avere->SetAsCurrency(balance);
      }
    }
    UpdateEntryTotals();
  };
  ListaMovcon->onFieldValidate = [this](TField* field, bool& abort) {
    if (!Config->EditMode() || rebuilding_ || field->FieldName() != F("KEYCONTO")) return;
    const int kind = DataControl->DBDitta
                         .SelectValue(QStringLiteral("SELECT TIPOCONTO FROM DESCONTI WHERE KEYCONTO = ?"),
                                      {field->AsString().trimmed()})
                         .toInt();
    if (kind == 1 || kind == 2) {
      ShowErrorBox(QStringLiteral("Non è possibile indicare un conto riepilogativo clienti o fornitori"));
      abort = true;
    }
  };
  ListaMovcon->onRigAfterDelete = [this](QObject*, bool&) { UpdateEntryTotals(); };

  Config->onAfterRead = [this](QObject*, bool& abort) { abort = !ReadRows(); };
  Config->onAfterWrite = [this](QObject*, bool& abort) {
    PurchaseDocument document = CurrentDocument();
    CompanyContext company = CurrentCompanyContext();
    const qint64 oldIddoc = document.IDDOC;
    PurchaseSaveResult result;
    const Outcome r = SavePurchaseDocument(company, document, &result);
    if (!r) {
      saveFailure_ = r.Message();
      if (result.proposedProtocol > 0) NRPROT->SetValue(QString::number(result.proposedProtocol));
      abort = true;
      return;
    }
    // The side records go in the same transaction: a failure takes the
    // whole document back.
    if (Outcome side = SideDialogs.SaveForDocument(oldIddoc, result.IDDOC, LinkedSlots(OldFlags), LinkedSlots(Flags));
        !side) {
      saveFailure_ = side.Message();
      abort = true;
      return;
    }
    IDDOC->SetValue(QString::number(result.IDDOC));
  };
  Config->OnControlEvent = [this](QObject*, TRuzevControlEvent event) {
    if (event == MC_CancelNEW || event == MC_CancelVAR) SideDialogs.ResetFlags();
    if (event != MC_OnNewEditMode) return;
    ResetDocumentRecords();
    SideDialogs.ClearAll();
    OldFlags = PurchaseLinkFlags();
    QuietRows vat(ListaIva, rebuilding_);
    QuietRows entry(ListaMovcon, rebuilding_);
    RIGIVA_MEM.EmptyTable();
    MOVCON_MEM.EmptyTable();
    Flags = PurchaseLinkFlags();
    UpdateVatTotals();
    UpdateEntryTotals();
  };
  resize(1000, 680);
}

PurchaseDocument TWinDOCACQ::CurrentDocument() {
  PurchaseDocument d;
  d.IDDOC = Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0;
  d.CODATT = CODATT->Value().trimmed();
  d.NRSEZ = NRSEZ->Value().trimmed();
  d.ANNO = ANNO->Value().trimmed();
  d.CODCAU = CODCAU->Value().trimmed();
  d.DESIVA = DESIVA->Value();
  d.CODFOR = CODFOR->Value().trimmed();
  d.CODANA = CODANA->Value().trimmed();
  d.NRPROT = NRPROT->Value().toInt();
  d.DATREG = DATREG->Date();
  d.DATDOC = DATDOC->Date();
  d.NRDOC = NRDOC->Value().trimmed();
  d.SERIE = SERIE->Value().trimmed();
  d.TOTFATT = TOTFATT->Value();
  d.NOTE = NOTE->Value();
  d.CODCENTRO = CODCENTRO->Value().trimmed();
  d.CODLEASING = CODLEASING->isHidden() ? QString() : CODLEASING->Value().trimmed();
  d.UNIPRO = UNIPRO->Value().trimmed();
  d.NRPART = NRPART->Value().trimmed();
  d.RATRISC = RATRISC->Value().trimmed();
  d.PAGONLINE = PAGONLINE->Value();
  d.flags = Flags;
  d.vatLines = VatLinesOf(RIGIVA_MEM);
  if (MOVCON_MEM.State() == dsEdit || MOVCON_MEM.State() == dsInsert) MOVCON_MEM.Post();
  for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
    TEntryLine l;
    l.KEYCONTO = MOVCON_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed();
    l.DARE = MOVCON_MEM.FieldByName(F("DARE"))->AsCurrency();
    l.AVERE = MOVCON_MEM.FieldByName(F("AVERE"))->AsCurrency();
    l.DESCONTO = MOVCON_MEM.FieldByName(F("DESCONTO"))->AsString();
    l.NOTE = MOVCON_MEM.FieldByName(F("NOTE"))->AsString();
    l.UNIPRO = MOVCON_MEM.FieldByName(F("UNIPRO"))->AsString();
    if (l.KEYCONTO.isEmpty() && l.DARE.IsZero() && l.AVERE.IsZero()) continue;
    d.entryLines.push_back(l);
  }
  return d;
}

SideDialogDocument TWinDOCACQ::SideDocument() {
  SideDialogDocument d;
  d.TIPOREG = QStringLiteral("1");
  d.IDDOC = Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0;
  d.CODATT = CODATT->Value().trimmed();
  d.NRSEZ = NRSEZ->Value().trimmed();
  d.ANNO = ANNO->Value().trimmed();
  d.CODCAU = CODCAU->Value().trimmed();
  d.CODCLIFOR = CODFOR->Value().trimmed();
  d.NRDOC = NRDOC->Value().trimmed();
  d.SERIE = SERIE->Value().trimmed();
  d.NRPROT = NRPROT->Value().toInt();
  d.DATREG = DATREG->Date();
  d.DATDOC = DATDOC->Date();
  d.TOTFATT = TOTFATT->Value();
  d.TOTIMP = TOTIMP->Value();
  d.TOTIVA = TOTIVA->Value();
  d.vatRows = &RIGIVA_MEM;
  d.entryLines = &MOVCON_MEM;
  return d;
}

SideDialogFlags TWinDOCACQ::LinkedSlots(const PurchaseLinkFlags& f) {
  SideDialogFlags s{};
  s[size_t(SideDialogSlot::Withholding)] = f.OKCOMPTER;
  s[size_t(SideDialogSlot::DueDates)] = f.OKRATE;
  s[size_t(SideDialogSlot::PaymentTable)] = f.OKTABPAG;
  s[size_t(SideDialogSlot::UsedGoods)] = f.OKBENIUSATI;
  s[size_t(SideDialogSlot::Reversals)] = f.OKSTORNI;
  s[size_t(SideDialogSlot::Assets)] = f.OKCESP;
  s[size_t(SideDialogSlot::Intrastat)] = f.OKINTRA;
  s[size_t(SideDialogSlot::Accruals)] = f.OKRATEI;
  return s;
}

bool TWinDOCACQ::OpenSideDialog(SideDialogSlot slot) {
  TSideDialog* dialog = SideDialogs.Get(slot);
  if (!dialog) return false;
  const bool editing = Config->EditMode();
  if (editing) dialog->SetDocument(SideDocument());
  if (!dialog->ExecuteDialog(editing, int(Config->StatusForm()))) return false;
  if (editing) {
    if (dialog->JournalAffected()) RebuildEntryLines();
    if (dialog->ToSave()) Config->SetNrChangeNormal(Config->NrChangeNormal() + 1);
  }
  return true;
}

// Each side dialog the document has must still fit the header: the first
// that does not is named and opened again.
bool TWinDOCACQ::SideDialogsConfirmed() {
  struct Check {
    SideDialogSlot slot;
    const char* message;
  };
  static const Check checks[] = {
      {SideDialogSlot::Withholding, "Verificare e confermare scheda dati ritenuta"},
      {SideDialogSlot::DueDates, "Verificare e confermare dettagli scadenze"},
      {SideDialogSlot::Reversals, "Verificare e confermare dettagli scadenze da stornare"},
      {SideDialogSlot::PaymentTable, "Verificare e confermare dettagli tabella pagamenti"},
      {SideDialogSlot::UsedGoods, "Verificare e confermare scheda beni usati"},
      {SideDialogSlot::Assets, "Verificare e confermare dettagli cespiti"},
      {SideDialogSlot::Intrastat, "Verificare e confermare dettagli IntraStat"},
      {SideDialogSlot::Accruals, "Verificare e confermare dettagli Ratei/risconti"},
  };
  const SideDialogFlags has = LinkedSlots(Flags);
  const SideDialogDocument header = SideDocument();
  for (const Check& check : checks) {
    TSideDialog* dialog = SideDialogs.Get(check.slot);
    if (!dialog || !has[size_t(check.slot)] || dialog->ConfirmedFor(header)) continue;
    const QString own = dialog->RevalidateMessage();
    ShowErrorBox(own.isEmpty() ? QString::fromUtf8(check.message) : own);
    OpenSideDialog(check.slot);
    return false;
  }
  return true;
}

void TWinDOCACQ::CausalChanged() {
  TRecCauiva causal;
  LoadVatCausalOn(DataControl->DBDitta, CODCAU->Value(), causal);
  const bool withVatRows = causal.TIPOOPE != 2 && causal.TIPOOPE != 3;
  ShowLeasingCode(withVatRows ? causal.OKCESP : 0);
  if (Config->EditMode()) {
    if (DESIVA->Value().trimmed().isEmpty() || Config->StatusForm() == sfNEW) DESIVA->SetValue(causal.DESIVA);
    ProposeProtocolNumber();
    DeriveFlags();
    RebuildEntryLines();
  }
  ComputeVatPeriod();
}

// A leasing instalment or maximum fee (1, 2) names the leased asset, an
// increment (3) the asset it changes; other kinds show no asset code.
void TWinDOCACQ::ShowLeasingCode(int assetKind) {
  const bool shown = assetKind >= 1 && assetKind <= 3;
  CODLEASING->setVisible(shown);
  CODLEASING->Required = shown;
  const QString caption = assetKind == 3 ? QStringLiteral("Codice cespite") : QStringLiteral("Codice cespite leasing");
  if (auto* label = findChild<QLabel*>(QStringLiteral("LABEL_CODLEASING"))) {
    label->setText(caption);
    label->setVisible(shown);
  }
  if (auto* description = findChild<QWidget*>(QStringLiteral("CODLEASING_DES"))) description->setVisible(shown);
  CODLEASING->HelpOnLine = assetKind == 3 ? QStringLiteral("Codice bene da incrementare / decrementare")
                                          : QStringLiteral("Codice bene acquistato in leasing");
  CODLEASING->Link.ObjName = assetKind == 3 ? QStringLiteral("DEFAULT") : QStringLiteral("LEASING");
}

// The side records the causal and the supplier call for.
void TWinDOCACQ::DeriveFlags() {
  if (!Config->EditMode()) return;
  TMAdoConnection& db = DataControl->DBDitta;
  TRecCauiva causal;
  LoadVatCausalOn(db, CODCAU->Value(), causal);
  TRecCodFor supplier;
  LoadSupplierOn(db, CODFOR->Value(), supplier);
  const TRecParacon& company = CurrentCompanyContext().Paracon();
  PurchaseFlagInputs in;
  in.TIPOOPE = causal.TIPOOPE == 0 ? 1 : causal.TIPOOPE;
  in.OKRIT = causal.OKRIT;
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
  const PurchaseFlagState state = DeriveDocumentFlags(in, Flags);
  Flags = state.flags;
  if (PAGONLINE->Value() != state.PAGONLINE) PAGONLINE->SetValue(state.PAGONLINE);
  PAGONLINE->setEnabled(state.pagonlineEnabled);
  if (state.clearNrpart && !NRPART->Value().isEmpty()) NRPART->SetValue(QString());
  NRPART->setEnabled(state.nrpartEditable);
  // Operations without VAT rows carry a note instead.
  NOTE->setVisible(in.TIPOOPE == 2 || in.TIPOOPE == 3);
}

void TWinDOCACQ::ComputeVatPeriod() {
  TRecCauiva causal;
  LoadVatCausalOn(DataControl->DBDitta, CODCAU->Value(), causal);
  const VatPeriod period = crv::ComputeVatPeriod(DATREG->Date(), causal.MESEINC);
  ANNOIVA->SetValue(period.ANNOIVA);
  MESEIVA->SetValue(period.MESEIVA);
}

void TWinDOCACQ::ProposeProtocolNumber() {
  if (Config->StatusForm() != sfNEW) return;
  CompanyContext company = CurrentCompanyContext();
  if (const std::optional<int> next =
          crv::ProposeProtocolNumber(company, CODATT->Value(), QStringLiteral("1"), NRSEZ->Value(), ANNO->Value()))
    NRPROT->SetValue(QString::number(*next));
}

void TWinDOCACQ::CheckDuplicateDocument() {
  if (!Config->EditMode() || Flags.OKPAGAME) return;
  CompanyContext company = CurrentCompanyContext();
  TRecCodFor supplier;
  LoadSupplierOn(DataControl->DBDitta, CODFOR->Value(), supplier);
  std::optional<QString> warning;
  const PurchaseDocumentKey key{Config->StatusForm() == sfVAR ? IDDOC->Value().toLongLong() : 0, supplier.KEYCONTO,
                                DATDOC->Date(), NRDOC->Value(), SERIE->Value()};
  if (crv::CheckDuplicateDocument(company, key, &warning) && warning) ShowErrorBox(*warning);
}

void TWinDOCACQ::VatFieldChanged(TField* field) {
  if (!Config->EditMode() || rebuilding_) return;
  const QString name = field->FieldName();
  if (name == F("CODIVA")) {
    TReciva code;
    LoadCurrentVatCode(field->AsString());
    code = RecIva;
    TVatLine line;
    line.TIVA = code.TIVA;
    line.PERCIVA = code.PERCIVA;
    line.IMP = RIGIVA_MEM.FieldByName(F("IMP"))->AsCurrency();
    line.IVA = RIGIVA_MEM.FieldByName(F("IVA"))->AsCurrency();
    line.DET = RIGIVA_MEM.FieldByName(F("DET"))->AsCurrency();
    line.TVENT = RIGIVA_MEM.FieldByName(F("TVENT"))->AsString();
    TRecCauiva causal;
    LoadVatCausalOn(DataControl->DBDitta, CODCAU->Value(), causal);
    TRecCodatt activity;
    VatRowContext context;
    context.TOTFATT = TOTFATT->Value();
    // The totals before this row: this row's own amounts are left out.
    context.rowsTaxable = TOTIMP->Value() - line.IMP;
    context.rowsVat = TOTIVA->Value() - line.IVA;
    context.causalDET = causal.DETIVA;
    context.causalGoods = causal.OKMERCE;
    context.activityVentilates =
        DataControl->DBDitta.SelectValue(QStringLiteral("SELECT TVENT FROM CODATT WHERE COD = ?"), {CODATT->Value()})
            .toInt() != 0;
    context.decimals = CurrentCompanyContext().Decimals().amount;
    CompleteVatRowForCode(line, context);
    QuietRows quiet(ListaIva, rebuilding_);
    TField* description = RIGIVA_MEM.FieldByName(F("DESIVA"));
    const bool locked = description->ReadOnly;
    description->ReadOnly = false;
    description->SetAsString(code.DESIVA);
    description->ReadOnly = locked;
    RIGIVA_MEM.FieldByName(F("TIVA"))->SetValue(line.TIVA);
    RIGIVA_MEM.FieldByName(F("PERCIVA"))->SetAsCurrency(line.PERCIVA);
    RIGIVA_MEM.FieldByName(F("IMP"))->SetAsCurrency(line.IMP);
    RIGIVA_MEM.FieldByName(F("IVA"))->SetAsCurrency(line.IVA);
    RIGIVA_MEM.FieldByName(F("DET"))->SetAsCurrency(line.DET);
    RIGIVA_MEM.FieldByName(F("TVENT"))->SetAsString(line.TVENT);
  } else if (name == F("IMP")) {
    QuietRows quiet(ListaIva, rebuilding_);
    RIGIVA_MEM.FieldByName(F("IVA"))->SetAsCurrency(
        VatOfTaxable(field->AsCurrency(), RIGIVA_MEM.FieldByName(F("PERCIVA"))->AsCurrency(),
                     CurrentCompanyContext().Decimals().amount));
  }
  UpdateVatTotals();
}

void TWinDOCACQ::UpdateVatTotals() {
  CompanyContext company = CurrentCompanyContext();
  const TVatLineTotals totals = SumVatLines(company, VatLinesOf(RIGIVA_MEM));
  const bool changed = TOTIMP->Value() != totals.TOTIMP || TOTIVA->Value() != totals.TOTIVA;
  VatLineTotals = totals;
  TOTIMP->SetValue(totals.TOTIMP);
  TOTIVA->SetValue(totals.TOTIVA);
  if (changed && Config->EditMode() && !rebuilding_) RebuildEntryLines();
}

void TWinDOCACQ::RebuildEntryLines() {
  if (!Config->EditMode()) return;
  CompanyContext company = CurrentCompanyContext();
  LoadVatCausalOn(DataControl->DBDitta, CODCAU->Value(), RecCauiva);
  TRecCodFor supplier;
  LoadSupplierOn(DataControl->DBDitta, CODFOR->Value(), supplier);
  if (!supplier.KEYCONTO.isEmpty()) CODANA->SetValue(supplier.KEYCONTO);
  const QString counterpart =
      DataControl->DBDitta.SelectValue(QStringLiteral("SELECT CONTROPARTITA FROM FORNITO WHERE COD = ?"),
                                       {CODFOR->Value()})
          .toString();
  if (!counterpart.trimmed().isEmpty()) RecCauiva.KEYCONTO1 = counterpart.trimmed();
  const PurchaseDocument d = CurrentDocument();
  FillRecFattAcq(d);
  VatLineTotals = SumVatLines(company, d.vatLines);
  {
    QuietRows quiet(ListaMovcon, rebuilding_);
    BuildPurchaseEntryLines(company, MOVCON_MEM, true);
  }
  UpdateEntryTotals();
}

void TWinDOCACQ::UpdateEntryTotals() {
  const EntryLineTotals totals = SumEntryLines(CurrentCompanyContext(), MOVCON_MEM);
  const Currency dare = totals.debit, avere = totals.credit;
  TOTDARE->SetValue(dare);
  TOTAVERE->SetValue(avere);
  SALDO->SetValue(dare - avere);
}

bool TWinDOCACQ::ReadRows() {
  CompanyContext company = CurrentCompanyContext();
  QuietRows vat(ListaIva, rebuilding_);
  QuietRows entry(ListaMovcon, rebuilding_);
  RIGIVA_MEM.EmptyTable();
  MOVCON_MEM.EmptyTable();
  const bool row = Master->Active() && !Master->IsEmpty();
  ResetDocumentRecords();
  Flags = OldFlags = row ? FlagsOfRow(*Master) : PurchaseLinkFlags();
  if (Outcome r = SideDialogs.LoadForDocument(row ? IDDOC->Value().toLongLong() : 0, LinkedSlots(Flags)); !r) {
    ShowErrorBox(r.Message());
    return false;
  }
  if (row) {
    if (Outcome r = LoadRigivaLines(company, *Master, RIGIVA_MEM); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
    if (Outcome r = LoadMovconLines(company, *Master, MOVCON_MEM); !r) {
      ShowErrorBox(r.Message());
      return false;
    }
    // The asset code is kept by the leasing row or the increment.
    QString asset;
    const qint64 id = IDDOC->Value().toLongLong();
    if (Flags.OKRATALEASING || Flags.OKMAXCAN)
      asset = DataControl->DBDitta.SelectValue(QStringLiteral("SELECT COD FROM CESPITILEASING WHERE IDDOC = ?"), {id})
                  .toString();
    else if (Flags.OKINCRCESP)
      asset = DataControl->DBDitta
                  .SelectValue(QStringLiteral("SELECT COD FROM MOVCESPNEW WHERE IDDOC = ? LIMIT 1"), {id})
                  .toString();
    CODLEASING->SetValue(asset.trimmed());
    // The rows keep only the account key: its description is shown again.
    for (MOVCON_MEM.First(); !MOVCON_MEM.Eof(); MOVCON_MEM.Next()) {
      const QString key = MOVCON_MEM.FieldByName(F("KEYCONTO"))->AsString().trimmed();
      MOVCON_MEM.Edit();
      WriteShownReadOnly(*MOVCON_MEM.FieldByName(F("DESCONTO")), ReadAccountDescription(company, key).description);
      MOVCON_MEM.Post();
    }
    MOVCON_MEM.First();
  }
  const TVatLineTotals totals = SumVatLines(company, VatLinesOf(RIGIVA_MEM));
  TOTIMP->SetValue(totals.TOTIMP);
  TOTIVA->SetValue(totals.TOTIVA);
  UpdateEntryTotals();
  ComputeVatPeriod();
  return true;
}

bool TWinDOCACQ::FormValid() {
  if (!TWinTabelle::FormValid()) return false;
  if (Config->StatusForm() == sfNEW) {
    TRecCodFor supplier;
    LoadSupplierOn(DataControl->DBDitta, CODFOR->Value(), supplier);
    if (supplier.DISABLE) {
      ShowErrorBox(QStringLiteral("Il fornitore indicato risulta disattivato"));
      return false;
    }
  }
  if (!SideDialogsConfirmed()) return false;
  CompanyContext company = CurrentCompanyContext();
  int wrongRow = -1;
  const Outcome r = ValidatePurchaseDocument(company, CurrentDocument(), &wrongRow);
  if (r) return true;
  if (wrongRow >= 0) MOVCON_MEM.SetRecNo(wrongRow + 1);
  ShowErrorBox(r.Message());
  return false;
}

bool TWinDOCACQ::CanModify() {
  if (!TWinTabelle::CanModify()) return false;
  CompanyContext company = CurrentCompanyContext();
  QString notice;
  const Outcome r = CheckPurchaseGuards(company, IDDOC->Value().toLongLong(), false, &notice);
  if (!notice.isEmpty()) ShowErrorBox(notice);
  if (!r) ShowErrorBox(r.Message());
  return r.Ok();
}

bool TWinDOCACQ::CanDelete() {
  if (!TWinTabelle::CanDelete()) return false;
  CompanyContext company = CurrentCompanyContext();
  QString notice;
  const Outcome r = CheckPurchaseGuards(company, IDDOC->Value().toLongLong(), true, &notice);
  if (!notice.isEmpty()) ShowErrorBox(notice);
  if (!r) ShowErrorBox(r.Message());
  return r.Ok();
}

bool TWinDOCACQ::LockRecord(TRecordLock mode) {
  const qint64 iddoc = IDDOC->Value().toLongLong();
  if (iddoc <= 0) return true;
  CompanyContext company = CurrentCompanyContext();
  const DocumentLockMode lock = mode == RL_Edit     ? DocumentLockMode::Change
                                : mode == RL_Delete ? DocumentLockMode::Delete
                                                    : DocumentLockMode::Free;
  const Outcome r = LockVatDocument(company, iddoc, lock);
  if (!r && lock != DocumentLockMode::Free) ShowWindowError(r.Message());
  return r.Ok();
}

bool TWinDOCACQ::ConfirmWith(const std::function<bool()>& confirm) {
  saveFailure_.clear();
  const bool ok = confirm();
  // The reason of a failed save is shown once the transaction is gone.
  if (!ok && !saveFailure_.isEmpty()) ShowErrorBox(saveFailure_);
  if (ok) {
    SideDialogs.ResetFlags();
    SetCurrentLookupKey(IDDOC->Value());
    TableRefresh();
    GotoSelectedKey();
  }
  return ok;
}

bool TWinDOCACQ::ConfirmNew() {
  return ConfirmWith([this] { return TWinTabelle::ConfirmNew(); });
}
bool TWinDOCACQ::ConfirmVar() {
  return ConfirmWith([this] { return TWinTabelle::ConfirmVar(); });
}

bool TWinDOCACQ::DeleteRecord() {
  CompanyContext company = CurrentCompanyContext();
  const qint64 iddoc = IDDOC->Value().toLongLong();
  Outcome r = DeletePurchaseDocument(company, iddoc);
  // Inside the window's transaction: a side failure takes the deletion back.
  if (r) r = SideDialogs.DeleteForDocument(iddoc, LinkedSlots(OldFlags));
  if (!r) ShowWindowError(r.Message());
  return r.Ok();
}

}  // namespace crv
