/*
 * Lists the documents with withholding for customers or suppliers, with totals withheld, paid and
 * still due, and leads from a line to its record, its payment data or its F24 view. Begin stores
 * the kind and account; LoadDocuments then turns the filter fields into a query filter, fills the
 * totals and the grid, and hands a condition for unpaid withholding to the base window.
 * LineChanged runs after each load and on each change of row to decide which buttons are usable.
 * The dialogs opened from a line are reached through static hooks; two of them report a stored
 * change, and the list is then read again and put back on the same document.
 */
#include "entry/windows/withholding_inquiry_dialog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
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

// Static, so one assignment serves every window of this class. Calling an empty std::function
// throws std::bad_function_call, so each use below tests the hook first.
std::function<bool(QWidget*, qint64)> TWinDlgInfoCompter::ShowWithholdingRecord;
std::function<bool(QWidget*, qint64)> TWinDlgInfoCompter::EditWithholdingPayment;
std::function<bool(const QString&, const QString&)> TWinDlgInfoCompter::ShowLinkedQuadro;
std::function<void(const QString&, const QString&)> TWinDlgInfoCompter::ShowPlainF24;

namespace {

// Shown: 0 always, 1 open items kept, 2 kind "F", 3 supplier shares,
// 4 company shares, -1 never.
const InquiryColumn kColumns[] = {
    {"IDDOC", ftInteger, 0, "Rif.Int.", 0},      {"CODANA", ftString, 8, "Ditta", 0},
    {"DESANA", ftString, 30, "descrizione ditta", 0}, {"NRDOC", ftString, 8, "NrDoc", 0},
    {"SERIE", ftString, 1, "S", 0},               {"DATDOC", ftDate, 0, "Data doc", 0},
    {"NRPROT", ftInteger, 0, "NrProt", 0},        {"NETTO", ftFloat, 0, "Netto da pag", 0},
    {"DATPAG", ftDate, 0, "Data pag.to", 0},      {"SALDO", ftFloat, 0, "Saldo", 1},
    {"DES", ftString, 30, "Causale", 0},          {"CPA", ftFloat, 0, "Cpa", 0},
    {"CODRIT", ftString, 6, "CodRit", 0},         {"TOTRIT", ftFloat, 0, "Ritenuta", 0},
    {"DATVERS", ftDate, 0, "Data vers", 2},       {"TOTRITVER", ftFloat, 0, "Rit. vers.", 2},
    {"ENASARCO", ftFloat, 0, "Enasarco", 3},      {"ENPALS", ftFloat, 0, "Enpals", 3},
    {"INPS", ftFloat, 0, "Inps", 3},              {"ENASARCOAZ", ftFloat, 0, "Enasarco az", 4},
    {"ENPALSDITTA", ftFloat, 0, "Enpals az", 4},  {"INPSAZ", ftFloat, 0, "Inps az", 4},
    {"TIPORIGA", ftString, 1, nullptr, -1},       {"IDKEYF24", ftString, 12, nullptr, -1},
};

}  // namespace

TWinDlgInfoCompter::TWinDlgInfoCompter(QWidget* parent) : TInquiryFrame(parent) {
  setObjectName("WinDlgInfoCompter");
  setWindowTitle(QStringLiteral(" Consulta .."));
  calendarItem_ = QStringLiteral("PAG");
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  BuildFilters(r, 0, QString(), false);
  // Hidden here, and LoadDocuments also disables it after each successful read.
  BFINDFIELD->hide();
  TOTRIT = r.Number("TOTRIT", QStringLiteral("Totale ritenute"), 2, 14);
  TOTRITVER = r.Number("TOTRITVER", QStringLiteral("ritenute versate"), 2, 14);
  TOTRITVER->HelpOnLine = QStringLiteral("Totale ritenute versate");
  TOTRITDAVER = r.Number("TOTRITDAVER", QStringLiteral("da versare"), 2, 14);
  TOTRITDAVER->HelpOnLine = QStringLiteral("Totale ritenute da versare");
  // The three totals are results written by LoadDocuments, not input for the filter.
  for (TMEditNum* total : {TOTRIT, TOTRITVER, TOTRITDAVER}) total->SetReadOnlyStyle();
  r.Row();
  OKRITVERS = Option(area, "OKRITVERS", QStringLiteral("Rit. da vers."),
                     QStringLiteral("Mostra solo \r\ndoc.ti con riten. da versare"), false);
  OKFORNITORE = Option(area, "OKFORNITORE", QStringLiteral("Carico forn .."),
                       QStringLiteral("Mostra / nascondi\r\ntrattenute carico fornitore"), false);
  OKDITTA = Option(area, "OKDITTA", QStringLiteral("Carico ditta .."),
                   QStringLiteral("Mostra / nascondi\r\ntrattenute carico ditta"), false);
  for (QCheckBox* box : {OKRITVERS, OKFORNITORE, OKDITTA}) r.Add(box);
  BCOMPTER = r.Button("BCOMPTER", QStringLiteral("Apri scheda comp. "));
  BCOMPTER->setToolTip(QStringLiteral("Consulta scheda compensi\r\ninserisci / modifica \r\ndata pagamento ed\r\nestremi versamento rit."));
  BVERSRIT = r.Button("BVERSRIT", QStringLiteral("Estremi versamento"));
  BVERSRIT->setToolTip(QStringLiteral("Inserisci / modifica\r\ndata pagamento ed\r\nestremi versamento ritenuta"));
  BFISC_F24 = r.Button("BFISC_F24", QStringLiteral("Visualizza mod. F24"));
  BFISC_F24->setToolTip(QStringLiteral("Visualizza modello F24 relativo \r\nal versamento della ritenuta .."));
  connect(BCOMPTER, &QPushButton::clicked, this, [this] { OpenWithholdingRecord(); });
  connect(BVERSRIT, &QPushButton::clicked, this, [this] { EnterWithholdingPayment(); });
  connect(BFISC_F24, &QPushButton::clicked, this, [this] { ShowF24(); });

  DefineDetailColumns(Dettagli, kColumns, false);
  BuildList(r);
  firstFocus_ = SELDAT1;
  // The button states depend on IDDOC and IDKEYF24 of the current row, so they must be worked out
  // again whenever the row changes.
  connect(ListaDettagli->Model(), &TDataSetModel::CurrentRowChanged, this, [this] { LineChanged(); });
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  ClearList();
  // Gives the buttons their starting state, as nothing has been read yet.
  LineChanged();
}

// Kind "C" gives the customer titles, any other value the supplier ones. An account that is empty
// after trimming means no single account: the title is then the general one and LoadDocuments adds
// no account condition for the calendar.
void TWinDlgInfoCompter::Begin(const QString& kind, const QString& account) {
  kind_ = kind;
  account_ = account.trimmed();
  if (!account_.isEmpty())
    setWindowTitle((kind == QLatin1String("C") ? QStringLiteral("Doc.ti con rit. cliente: ")
                                               : QStringLiteral("Doc.ti con rit. fornitore: ")) +
                   account_ + QStringLiteral(" ") + InquiryAccountDescription(account_));
  else
    setWindowTitle(kind == QLatin1String("C") ? QStringLiteral("Documenti emessi con ritenuta ..")
                                              : QStringLiteral("Documenti ricevuti con ritenuta .."));
  BeginRun();
  LoadDocuments();
  // LocateDocument lets a caller open the list on one document. The move comes after LoadDocuments
  // has set the buttons, so LineChanged follows once more.
  if (LocateDocument > 0 && !Dettagli.IsEmpty()) Dettagli.Locate(QStringLiteral("IDDOC"), LocateDocument);
  LineChanged();
}

bool TWinDlgInfoCompter::Execute(const QString& kind, const QString& account) {
  Begin(kind, account);
  return RunModal();
}

// The grid is emptied before the read, so rows of an earlier filter can't stay behind when the
// read fails. The dates, the three option boxes and the stored kind and account are taken afresh
// on each call, which is why a plain reload is enough after a filter change.
void TWinDlgInfoCompter::LoadDocuments() {
  ClearList();
  WithholdingFilter f;
  f.kind = kind_;
  f.account = account_;
  f.from = SELDAT1->Value().date();
  f.to = SELDAT2->Value().date();
  f.unpaidOnly = OKRITVERS->isChecked();
  f.supplierShares = OKFORNITORE->isChecked();
  f.companyShares = OKDITTA->isChecked();
  CompanyContext company = CurrentCompanyContext();
  WithholdingList list;
  const Outcome read = LoadWithholdingDocuments(company, f, &list);
  if (!read) {
    // Totals, list state and buttons are put in order before the message, so the window already
    // shows the failed state while the operator reads it.
    for (TMEditNum* total : {TOTRIT, TOTRITVER, TOTRITDAVER}) total->SetValue(Currency());
    AfterLoad(false, {}, {}, 0);
    LineChanged();
    ShowErrorBox(read.Message());
    return;
  }
  TOTRIT->SetValue(list.TOTRIT);
  TOTRITVER->SetValue(list.TOTRITVER);
  TOTRITDAVER->SetValue(list.TOTRITDAVER);
  ShowLines(list.lines, [this](const WithholdingLine& l, TRecordBuffer& values) {
    // An id of 0 is left unset, so the cell has no value rather than a 0. The handlers below then
    // read an id that isn't above 0 and take the line for one without a document. NRPROT is
    // treated the same way.
    if (l.IDDOC) Dettagli.Put(values, "IDDOC", l.IDDOC);
    // Texts are cut to the sizes declared in kColumns: a DESANA of 35 characters keeps its first
    // 30, a CODANA its first 8. A size changed in the table has to be changed here too.
    Dettagli.Put(values, "CODANA", l.CODANA.left(8));
    Dettagli.Put(values, "DESANA", l.DESANA.left(30));
    Dettagli.Put(values, "NRDOC", l.NRDOC.left(8));
    Dettagli.Put(values, "SERIE", l.SERIE.left(1));
    Dettagli.Put(values, "DATDOC", l.DATDOC);
    if (l.NRPROT) Dettagli.Put(values, "NRPROT", l.NRPROT);
    // An empty TIPORIGA marks a document line. Other lines leave NETTO, SALDO and CPA unset, so no
    // amount appears in columns that don't apply to them.
    const bool document = l.TIPORIGA.isEmpty();
    if (document) {
      Dettagli.Put(values, "NETTO", l.NETTO.ToDouble());
      Dettagli.Put(values, "SALDO", l.SALDO.ToDouble());
      Dettagli.Put(values, "CPA", l.CPA.ToDouble());
    }
    Dettagli.Put(values, "DATPAG", l.DATPAG);
    Dettagli.Put(values, "DES", l.DES.left(30));
    Dettagli.Put(values, "CODRIT", l.CODRIT.left(6));
    Dettagli.Put(values, "TOTRIT", l.TOTRIT.ToDouble());
    Dettagli.Put(values, "DATVERS", l.DATVERS);
    Dettagli.Put(values, "TOTRITVER", l.TOTRITVER.ToDouble());
    // The flag of the single line decides whether the share values are filled in; whether their
    // columns are visible follows from the filter boxes, in ShowColumnsBy below.
    if (l.supplierShares) {
      Dettagli.Put(values, "ENASARCO", l.ENASARCO.ToDouble());
      Dettagli.Put(values, "ENPALS", l.ENPALS.ToDouble());
      Dettagli.Put(values, "INPS", l.INPS.ToDouble());
    }
    if (l.companyShares) {
      Dettagli.Put(values, "ENASARCOAZ", l.ENASARCOAZ.ToDouble());
      Dettagli.Put(values, "ENPALSDITTA", l.ENPALSDITTA.ToDouble());
      Dettagli.Put(values, "INPSAZ", l.INPSAZ.ToDouble());
    }
    Dettagli.Put(values, "TIPORIGA", l.TIPORIGA);
    Dettagli.Put(values, "IDKEYF24", l.IDKEYF24.left(12));
  });
  // The flags are found by position, using the last number of each kColumns entry, so their order
  // must match it. With kind "C" and both share boxes off, position 2 hides DATVERS and TOTRITVER,
  // and positions 3 and 4 hide the six share columns.
  ShowColumnsBy(Dettagli, kColumns,
                {true, list.openItems, kind_ == QLatin1String("F"), f.supplierShares, f.companyShares});
  // Selects the rows on which no withholding has been paid yet. The account condition and its
  // parameter are added together or not at all, so the text never names a parameter without a
  // value.
  QString where = QStringLiteral("TIPOMOV = :TIPOMOV AND TOTRITVER=0");
  QVariantMap params{{QStringLiteral(":TIPOMOV"), f.kind}};
  if (!f.account.isEmpty()) {
    where += QStringLiteral(" AND CODANA = :CODANA");
    params.insert(QStringLiteral(":CODANA"), f.account);
  }
  // The year comes from the start date when there is one: from 1 March 2023 gives 2023. With no
  // start date the fiscal year of the company is used.
  AfterLoad(true, where, params, f.from.isValid() ? f.from.year() : company.FiscalYear(), QStringLiteral("COMPTER"),
            QStringLiteral("DATDOC"), QStringLiteral("Riten. da vers."));
  if (Tsch_item* item = Calendar->FindItem(calendarItem_)) item->SetnrLiv(1);
  BFINDFIELD->setEnabled(false);
  LineChanged();
}

// Without a loaded line all three buttons are off, and the fields are read only when there is a
// line. The payment button needs a supplier list, a document id and no F24 key; a line that has a
// key can show its F24 but can't have its payment data edited from here.
void TWinDlgInfoCompter::LineChanged() {
  const bool line = Loaded && !Dettagli.IsEmpty();
  const QString f24 = line ? Dettagli.FieldByName("IDKEYF24")->AsString().trimmed() : QString();
  const bool document = line && Dettagli.FieldByName("IDDOC")->AsLargeInt() > 0;
  BCOMPTER->setEnabled(line);
  BFISC_F24->setEnabled(!f24.isEmpty());
  BVERSRIT->setEnabled(document && kind_ == QLatin1String("F") && f24.isEmpty());
}

void TWinDlgInfoCompter::OpenWithholdingRecord() {
  if (!Loaded || Dettagli.IsEmpty() || !ShowWithholdingRecord) return;
  const qint64 iddoc = Dettagli.FieldByName("IDDOC")->AsLargeInt();
  // The record button is enabled for every line, also one without a document id, so the id has to
  // be tested here.
  if (iddoc <= 0) return;
  // The id was copied before the call because the reload empties the grid. Locate then brings the
  // operator back to the same document, if the filter still lets it through.
  if (ShowWithholdingRecord(this, iddoc)) {
    LoadDocuments();
    Dettagli.Locate(QStringLiteral("IDDOC"), iddoc);
    ListaDettagli->setFocus();
  }
}

void TWinDlgInfoCompter::EnterWithholdingPayment() {
  // The enabled state of the button stands for all the conditions set in LineChanged: supplier
  // list, document id above 0, no F24 key. The id therefore needs no test of its own here.
  if (!BVERSRIT->isEnabled() || !EditWithholdingPayment) return;
  const qint64 iddoc = Dettagli.FieldByName("IDDOC")->AsLargeInt();
  if (EditWithholdingPayment(this, iddoc)) {
    LoadDocuments();
    Dettagli.Locate(QStringLiteral("IDDOC"), iddoc);
    ListaDettagli->setFocus();
  }
}

void TWinDlgInfoCompter::ShowF24() {
  if (!Loaded || Dettagli.IsEmpty()) return;
  const QString key = Dettagli.FieldByName("IDKEYF24")->AsString().trimmed();
  if (key.isEmpty()) return;
  // The year is in characters 4 to 7 of the key.
  const QString year = key.mid(3, 4);
  // The plain viewer is the fallback, used when the first hook is not set or returns false.
  if (ShowLinkedQuadro && ShowLinkedQuadro(year, key)) return;
  if (ShowPlainF24) ShowPlainF24(year, key);
}

QString TWinDlgInfoCompter::PrintTitle() const {
  return WithPeriodLine(windowTitle());
}

void TWinDlgInfoCompter::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  const QString name = field.FieldName();
  if (name == QLatin1String("DES")) look.color = QColor(Qt::blue);
  if (name == QLatin1String("TOTRIT")) look.font.setBold(true);
  // Colour and bold of the two columns above also apply to highlighted cells. The backgrounds
  // below don't, so the highlight stays visible.
  if (look.highlighted) return;
  GreyTotalLine(field, row, look);
  // A withholding paid through an F24 wins over the grey.
  if (!value("IDKEYF24").toString().trimmed().isEmpty()) look.background = ColorFromBgr(kF24Colour);
}

}  // namespace crv
