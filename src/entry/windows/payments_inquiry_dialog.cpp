/*
 * Lists the payment operations of one kind for a period, for one account or for all, with boxes
 * that decide how much of each operation is shown. Begin fixes kind and account before anything
 * else, because the group options, the read, the columns and the title all depend on them; Execute
 * adds the modal run. Each load empties the grid, gathers the filter from the controls, lets the
 * engine read the lines and copies them into Dettagli, then chooses the visible columns and passes
 * the calendar a condition for the same kind. Changing the centre or the payment means only clears
 * the list, while the group and the detail boxes load it again.
 */
#include "entry/windows/payments_inquiry_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "entry/windows/due_dates_inquiry_dialog.h"
#include "framework/colour.h"
#include "framework/statusgrid_item.h"
#include "framework/statusgrid_widget.h"
#include "ledger/windows/accounts_window_support.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

// Which option shows a column: 0 always, 1 payment means, 2 payment means
// without an account, 3 title status, 4 counterpart, 5 details, 6 details
// without an account, 7 documents; -1 never.
const InquiryColumn kColumns[] = {
    {"IDDOC", ftInteger, 0, "Rif.Int.", 0},        {"DATPAG", ftDate, 0, "Data oper.", 0},
    {"TIPOOPE", ftInteger, 0, "descr. operaz.", 0}, {"TOTDOC", ftFloat, 0, "Totale oper.", 0},
    {"CONTO", ftString, 8, "Ditta", 2},            {"CONTO_DES", ftString, 30, "Descrizione ditta", 2},
    {"CODRIF", ftString, 4, "Tit.", 1},            {"NOTERIF", ftString, 30, "riferimenti pagamento", 1},
    {"CHECKRIF", ftInteger, 0, "Status", 3},       {"CONTOVERS", ftString, 8, "c.to ver", 3},
    {"DESVERS", ftString, 30, "versato/girato a ..", 3}, {"DATVERS", ftDate, 0, "data vers.", 3},
    {"CONTOPAG", ftString, 8, "Contr.", 4},        {"CONTOPAG_DES", ftString, 30, "descrizione contropartita", 4},
    {"KEYCONTO", ftString, 8, "Conto", 6},         {"DES", ftString, 30, "Descrizione conto", 6},
    {"TOTPAG", ftFloat, 0, "pagato", 5},           {"ABBUONI", ftFloat, 0, "Abbuoni", 5},
    {"NRDOC", ftString, 8, "NrDoc", 7},            {"SERIE", ftString, 1, "S", 7},
    {"DATDOC", ftDate, 0, "Data doc", 7},          {"NRPROT", ftInteger, 0, "NrProt", 7},
    {"TIPORIGA", ftString, 1, nullptr, -1},
};

}  // namespace

TWinDlgMovPag::TWinDlgMovPag(QWidget* parent) : TInquiryFrame(parent) {
  setObjectName("WinDlgMovPag");
  setWindowTitle(QStringLiteral(" Consulta pagamenti"));
  // One calendar item serves all four kinds: LoadPayments finds it again by this name and adjusts
  // it to the kind being shown.
  calendarItem_ = QStringLiteral("PAG");
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  BuildFilters(r, 0, QString(), false);
  TOTOPE = r.Number("TOTOPE", QStringLiteral("Totale"), 2, 14);
  TOTOPE->HelpOnLine = QStringLiteral("Totale operazioni");
  TOTOPE->SetReadOnlyStyle();
  r.Row();
  CODCENTRO = r.Code("CODCENTRO", QStringLiteral("Centro di costo/ricavo ( vuoto=tutti )"), 4, QStringLiteral("CENTRI"),
                     QStringLiteral("DATI_DITTA"));
  CODCENTRO->HelpOnLine = QStringLiteral("Codice centro di costo/ricavo");
  CODRIF = r.Code("CODRIF", QStringLiteral("Pag.to a mezzo  ( vuoto = tutti )"), 4, QStringLiteral("TIPOTIT"));
  CODRIF->HelpOnLine = QStringLiteral("Codice riferimento");
  SELGRUPPO = new QComboBox(area);
  SELGRUPPO->setObjectName("SELGRUPPO");
  // The combo's index is cast straight to PaymentGroup, so kPaymentGroupNames has to keep the
  // order of the enum.
  for (const char* name : kPaymentGroupNames) SELGRUPPO->addItem(QString::fromUtf8(name));
  SELGRUPPO->setCurrentIndex(int(PaymentGroup::All));
  r.Add(SELGRUPPO);
  r.Row();
  OKDETTAGLI = Option(area, "OKDETTAGLI", QStringLiteral("dettagli .."), QStringLiteral("Mostra / nascondi\r\ndettagli operazione"), false);
  OKINFODOC = Option(area, "OKINFODOC", QStringLiteral("Info doc.ti"), QStringLiteral("Mostra / nascondi\r\ninfo documenti .."), false);
  OKSTATUS_TIT = Option(area, "OKSTATUS_TIT", QStringLiteral("status titolo"),
                        QStringLiteral("Mostra / nascondi\r\nstatus titolo .."), false);
  OKSTATUS = Option(area, "OKSTATUS", QStringLiteral("Pag. a mezzo"), QString(), false);
  OKCONTROPARTITA = Option(area, "OKCONTROPARTITA", QStringLiteral("Contropartita"), QString(), false);
  for (QCheckBox* box : {OKDETTAGLI, OKINFODOC, OKSTATUS_TIT, OKSTATUS, OKCONTROPARTITA}) r.Add(box);
  // These two boxes are never clicked: they hold the state that ApplyGroupOptions sets and
  // ApplyColumns reads, so they must exist even though the operator doesn't see them.
  OKSTATUS->hide();
  OKCONTROPARTITA->hide();
  // The lines' documents need the lines; without the lines no documents.
  connect(OKDETTAGLI, &QCheckBox::clicked, this, [this](bool checked) {
    // setChecked doesn't emit clicked, so the two handlers cannot set each other off in a loop.
    if (!checked) OKINFODOC->setChecked(false);
  });
  connect(OKINFODOC, &QCheckBox::clicked, this, [this](bool checked) {
    if (checked) OKDETTAGLI->setChecked(true);
  });
  // The reload follows the option (Option connected it first): load again
  // with both boxes settled.
  for (QCheckBox* box : {OKDETTAGLI, OKINFODOC})
    connect(box, &QCheckBox::clicked, this, [this] { LoadPayments(); });
  // activated comes only from a choice by the operator, so setting the index in code does not
  // start a load.
  connect(SELGRUPPO, &QComboBox::activated, this, [this] {
    ApplyGroupOptions();
    LoadPayments();
  });
  // Rows read with the old centre or payment means would no longer match the fields, so they go at
  // once and the list stays empty until the next load. While filling_ is set the change is
  // ignored.
  auto forget = [this](QObject*, const QString&, const QString&) {
    if (!filling_) ClearList();
  };
  CODCENTRO->OnChangeValue = forget;
  CODRIF->OnChangeValue = forget;

  DefineDetailColumns(Dettagli, kColumns, false);
  BuildList(r);
  firstFocus_ = SELDAT1;
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  ClearList();
}

// Sets the column options from group and kind. Various turns payment means and title status on and
// the counterpart off; CreditNotes turns all three on; the other groups leave only the
// counterpart. For kind STO all three are off, whatever the group.
void TWinDlgMovPag::ApplyGroupOptions() {
  const auto group = PaymentGroup(SELGRUPPO->currentIndex());
  const bool various = group == PaymentGroup::Various, notes = group == PaymentGroup::CreditNotes;
  bool means = various || notes, status = various || notes, counterpart = !various;
  if (kind_ == QLatin1String("STO")) means = status = counterpart = false;
  OKSTATUS->setChecked(means);
  OKSTATUS_TIT->setEnabled(status);
  // A disabled box must also lose its tick, because ApplyColumns looks at the tick alone and would
  // go on showing the status columns. Enabling the box again does not bring the tick back.
  if (!status) OKSTATUS_TIT->setChecked(false);
  OKCONTROPARTITA->setChecked(counterpart);
}

// Prepares the window without running it. An empty account, once trimmed, means all accounts and
// takes the second caption; otherwise the prefix names the type, so "PAG" with "C-12" gives
// "Pagamenti cliente: C-12" followed by the description. A kind outside the four finds no caption
// and leaves that part of the title empty.
void TWinDlgMovPag::Begin(const QString& kind, const QString& account) {
  kind_ = kind;
  account_ = account.trimmed();
  static const QHash<QString, QPair<QString, QString>> kCaptions = {
      {"PAG", {"Pagamenti", "Distinta pagamenti"}},
      {"INC", {"Incassi", "Distinta incassi"}},
      {"INS", {"Insoluti", "Distinta insoluti"}},
      {"STO", {"Storni/comp.", "Distinta storni/compensazioni"}},
  };
  const QPair<QString, QString> caption = kCaptions.value(kind);
  if (!account_.isEmpty()) {
    const QString who = account_.startsWith(QLatin1String("C-"), Qt::CaseInsensitive)   ? QStringLiteral(" cliente: ")
                        : account_.startsWith(QLatin1String("F-"), Qt::CaseInsensitive) ? QStringLiteral(" fornitore: ")
                                                                                         : QStringLiteral(" sottoconto: ");
    setWindowTitle(caption.first + who + account_ + QStringLiteral(" ") + InquiryAccountDescription(account_));
  } else {
    setWindowTitle(caption.second);
  }
  BeginRun();
  ApplyGroupOptions();
  LoadPayments();
  // Needs the rows just loaded; with LocateDocument at 0 no row is searched for.
  if (LocateDocument > 0 && !Dettagli.IsEmpty()) Dettagli.Locate(QStringLiteral("IDDOC"), LocateDocument);
}

bool TWinDlgMovPag::Execute(const QString& kind, const QString& account) {
  Begin(kind, account);
  return RunModal();
}

void TWinDlgMovPag::LoadPayments() {
  ClearList();
  PaymentsFilter f;
  f.kind = kind_;
  f.account = account_;
  f.from = SELDAT1->Value().date();
  f.to = SELDAT2->Value().date();
  f.centre = CODCENTRO->Value().trimmed();
  f.title = CODRIF->Value().trimmed();
  f.group = PaymentGroup(SELGRUPPO->currentIndex());
  f.details = OKDETTAGLI->isChecked();
  f.documents = OKINFODOC->isChecked();
  CompanyContext company = CurrentCompanyContext();
  PaymentsList list;
  const Outcome read = crv::LoadPayments(company, f, &list);
  // After a failed read the list is already empty, so the total is zeroed too and no sum from the
  // previous load stays beside it.
  if (!read) TOTOPE->SetValue(Currency());
  if (ReadFailed(read)) return;
  TOTOPE->SetValue(list.TOTOPE);
  // Each line fills only the groups of columns its own marks call for: operation, lineColumns,
  // documentFound and TIPORIGA are tested separately, so one row can carry an operation together
  // with its first detail if the engine marks it so.
  ShowLines(list.lines, [this](const PaymentLine& l, TRecordBuffer& values) {
    if (l.IDDOC) Dettagli.Put(values, "IDDOC", l.IDDOC);
    Dettagli.Put(values, "DATPAG", l.DATPAG);
    if (l.operation || !l.TIPORIGA.isEmpty()) Dettagli.Put(values, "TIPOOPE", l.TIPOOPE);
    // The amount of a line marked by TIPORIGA moves with the scope: over all accounts it stands
    // under TOTDOC, for a single account under TOTPAG, which is filled further down.
    if (l.operation || (!l.TIPORIGA.isEmpty() && account_.isEmpty()))
      Dettagli.Put(values, "TOTDOC", l.TOTDOC.ToDouble());
    if (l.operation) {
      // The cuts match the sizes in kColumns (8 for accounts, 30 for descriptions, 4 for the title
      // code); a column made wider there needs its cut changed here as well.
      Dettagli.Put(values, "CONTO", l.CONTO.left(8));
      Dettagli.Put(values, "CONTO_DES", l.CONTO_DES.left(30));
      Dettagli.Put(values, "CODRIF", l.CODRIF.left(4));
      Dettagli.Put(values, "NOTERIF", l.NOTERIF.left(30));
      Dettagli.Put(values, "CHECKRIF", l.CHECKRIF);
      Dettagli.Put(values, "CONTOVERS", l.CONTOVERS.left(8));
      Dettagli.Put(values, "DESVERS", l.DESVERS.left(30));
      Dettagli.Put(values, "DATVERS", l.DATVERS);
      Dettagli.Put(values, "CONTOPAG", l.CONTOPAG.left(8));
      Dettagli.Put(values, "CONTOPAG_DES", l.CONTOPAG_DES.left(30));
    }
    if (l.lineColumns) {
      Dettagli.Put(values, "KEYCONTO", l.KEYCONTO.left(8));
      Dettagli.Put(values, "DES", l.DES.left(30));
      Dettagli.Put(values, "TOTPAG", l.TOTPAG.ToDouble());
      Dettagli.Put(values, "ABBUONI", l.ABBUONI.ToDouble());
    }
    // Rests on TIPORIGA alone, so the amount appears even on a line without lineColumns.
    if (!l.TIPORIGA.isEmpty() && !account_.isEmpty()) Dettagli.Put(values, "TOTPAG", l.TOTPAG.ToDouble());
    if (l.documentFound) {
      Dettagli.Put(values, "NRDOC", l.NRDOC.left(8));
      Dettagli.Put(values, "SERIE", l.SERIE.left(1));
      Dettagli.Put(values, "DATDOC", l.DATDOC);
      // A protocol number of 0 stands for none and leaves the cell empty rather than showing a
      // zero.
      if (l.NRPROT) Dettagli.Put(values, "NRPROT", l.NRPROT);
    }
    Dettagli.Put(values, "TIPORIGA", l.TIPORIGA);
  });
  ApplyColumns();
  static const QHash<QString, QPair<QString, int>> kCalendar = {
      {"PAG", {"Pagamenti", 1}}, {"INC", {"Incassi", 3}}, {"INS", {"Insoluti", 5}}, {"STO", {"Storni", 1}}};
  // The condition sorts calendar records by which totals are filled. PAG, INC and INS each want
  // their own total and no other; the last branch takes records with both payments and
  // collections, or with reversals. A record with TOTPAG 100 and TOTINC 100 therefore belongs to
  // STO and not to PAG.
  QString where;
  if (kind_ == QLatin1String("PAG")) where = QStringLiteral("TOTPAG<>0 AND TOTINC=0 AND TOTINSOLUTO=0 AND TOTSTORNI=0");
  else if (kind_ == QLatin1String("INC")) where = QStringLiteral("TOTPAG=0 AND TOTINC<>0 AND TOTINSOLUTO=0 AND TOTSTORNI=0");
  else if (kind_ == QLatin1String("INS")) where = QStringLiteral("TOTPAG=0 AND TOTINC=0 AND TOTINSOLUTO<>0 AND TOTSTORNI=0");
  else where = QStringLiteral("(TOTPAG<>0 AND TOTINC<>0) OR TOTSTORNI<>0");
  // The calendar's year is that of the period's start, so a list from 15 March 2023 uses 2023;
  // with no start date it is the company's fiscal year.
  AfterLoad(true, where, {}, f.from.isValid() ? f.from.year() : company.FiscalYear(), QStringLiteral("NEWPAG"),
            QStringLiteral("DATPAG"), kCalendar.value(kind_).first);
  if (Tsch_item* item = Calendar->FindItem(calendarItem_)) item->SetnrLiv(kCalendar.value(kind_).second);
}

// The position of each value in the list is the option number used in kColumns, so the two must
// change together. For a single account positions 2 and 6 are false whatever the boxes say, which
// hides the account columns, as the window title already names the account.
void TWinDlgMovPag::ApplyColumns() {
  const bool noAccount = account_.isEmpty();
  ShowColumnsBy(Dettagli, kColumns,
                {true, OKSTATUS->isChecked(), OKSTATUS->isChecked() && noAccount, OKSTATUS_TIT->isChecked(),
                 OKCONTROPARTITA->isChecked(), OKDETTAGLI->isChecked(), OKDETTAGLI->isChecked() && noAccount,
                 OKINFODOC->isChecked()});
  ListaDettagli->SetDataSet(&Dettagli);
}

// Built from the controls as they stand when called. The centre's description comes from the
// company database, that of the payment means from the tables of DataControl; with no means
// chosen, or no DataControl, the name of the group takes its place.
QString TWinDlgMovPag::PrintTitle() const {
  QString title = windowTitle();
  if (!CODCENTRO->Value().isEmpty())
    title += QStringLiteral(" : Centro (") +
             CompanyDatabase().SelectValue(QStringLiteral("SELECT DES FROM CENTRI WHERE COD = ?"), {CODCENTRO->Value()})
                 .toString()
                 .trimmed() +
             QStringLiteral(")");
  title += QStringLiteral("\r");
  if (!CODRIF->Value().isEmpty() && DataControl)
    title += QStringLiteral("Tipo pagamento: ") +
             DataControl->DBTabelle.SelectValue(QStringLiteral("SELECT DES FROM TIPOTIT WHERE COD = ?"), {CODRIF->Value()})
                 .toString()
                 .trimmed();
  else
    title += SELGRUPPO->currentText();
  return WithPeriodLine(title);
}

void TWinDlgMovPag::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  const QString name = field.FieldName();
  // TIPOOPE and CHECKRIF hold numbers that are turned into text only for display. A row without
  // TIPOOPE gets a blank, since toInt on a null would give 0 and ask for the text of kind 0.
  if (name == QLatin1String("TIPOOPE"))
    look.text = value("TIPOOPE").isNull() ? QString() : PaymentOperationText(value("TIPOOPE").toInt());
  if (name == QLatin1String("CHECKRIF")) look.text = TitleStatusText(value("CHECKRIF").toInt());
  if (name == QLatin1String("TOTDOC")) look.font.setBold(true);
  // A highlighted row keeps its own colours, so only the greying is skipped; the texts and the
  // bold total are already set by then.
  if (look.highlighted) return;
  GreyTotalLine(field, row, look);
}

}  // namespace crv
