/*
 * Shows the instalments falling due for one kind of counterpart, for a single account or for all
 * of them, with totals and a printable title. Begin keeps the kind and account, sets the window
 * title and calls LoadDueDates, which turns the filter controls into a DueDatesFilter, has the
 * engine read the rows and copies them into the in-memory set Dettagli. CellLook then styles each
 * cell from that row's own values, and PrintTitle builds on the window title, so both depend on
 * Begin having run. Execute is Begin followed by the modal run.
 */
#include "entry/windows/due_dates_inquiry_dialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "entry/engine/inquiry_names.h"
#include "framework/colour.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

// The widths of KEYCONTO, DES, NRDOC and SERIE are the lengths LoadDueDates cuts its values to, so
// change the two together. TIPORIGA has no caption, but CellLook reads it to recognise total rows.
const InquiryColumn kColumns[] = {
    {"DATSCAD", ftDate, 0, "Data scad"},     {"TIPORATA", ftInteger, 0, "Tipo scadenza"},
    {"KEYCONTO", ftString, 8, "Conto"},      {"DES", ftString, 30, "Descrizione conto"},
    {"DAPAGARE", ftFloat, 0, "da Pagare"},   {"PAGATO", ftFloat, 0, "pagato"},
    {"SALDO", ftFloat, 0, "Saldo"},          {"NRDOC", ftString, 8, "NrDoc"},
    {"SERIE", ftString, 1, "S"},             {"DATDOC", ftDate, 0, "Data doc."},
    {"NRPROT", ftInteger, 0, "NrProt"},      {"IDDOC", ftInteger, 0, "Rif.Int."},
    {"TIPORIGA", ftString, 1, nullptr},      {"CLASSE", ftInteger, 0, nullptr},
};

}  // namespace

// An empty key returns at once without a query, so the callers need not test for it.
QString InquiryAccountDescription(const QString& key) {
  if (key.isEmpty()) return QString();
  return CompanyDatabase().SelectValue(QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"), {key}).toString().trimmed();
}

TWinDlgMovScad::TWinDlgMovScad(QWidget* parent) : TInquiryFrame(parent) {
  setObjectName("WinDlgMovScad");
  setWindowTitle(QStringLiteral(" Consulta scadenze"));
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  BuildFilters(r, 12, QStringLiteral("Cod. Agente"));
  r.Row();
  OKEFF = Option(area, "OKEFF", QStringLiteral("Effetti"), QStringLiteral("Mostra / nascondi\r\nscadenze tipo Effetti .."), true);
  OKRID = Option(area, "OKRID", QStringLiteral("Rid / Mav"), QStringLiteral("Mostra / nascondi\r\nscadenze tipo RID .."), true);
  OKCONTRASS = Option(area, "OKCONTRASS", QStringLiteral("Contrass."),
                      QStringLiteral("Mostra / nascondi\r\nscadenze Contrassegno .."), true);
  OKVARIE = Option(area, "OKVARIE", QStringLiteral("scad. gener."),
                   QStringLiteral("Mostra / nascondi\r\nscadenze generiche .."), true);
  OKSALDOZERO = Option(area, "OKSALDOZERO", QStringLiteral("s/do «» 0"),
                       QStringLiteral("Mostra tutti oppure\r\nsolo conti con s/do  <> 0 .."), true);
  for (QCheckBox* box : {OKEFF, OKRID, OKCONTRASS, OKVARIE, OKSALDOZERO}) r.Add(box);

  DefineDetailColumns(Dettagli, kColumns, true);
  BuildList(r);
  firstFocus_ = SELNRPART;
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  ClearList();
}

// An account of blanks only counts as no account, and then the list covers the whole kind. Any
// kind other than C or F gets the generic account wording. With kind C and account 123 the title
// reads "Scadenze cliente: 123" followed by its description.
void TWinDlgMovScad::Begin(const QString& kind, const QString& account) {
  kind_ = kind;
  account_ = account.trimmed();
  if (!account_.isEmpty()) {
    const QString who = kind == QLatin1String("C")   ? QStringLiteral("Scadenze cliente: ")
                        : kind == QLatin1String("F") ? QStringLiteral("Scadenze fornitore: ")
                                                     : QStringLiteral("Scadenze conto: ");
    setWindowTitle(who + account_ + QStringLiteral(" ") + InquiryAccountDescription(account_));
  } else {
    setWindowTitle(kind == QLatin1String("C")   ? QStringLiteral("Distinta scadenze clienti")
                   : kind == QLatin1String("F") ? QStringLiteral("Distinta scadenze fornitori")
                                                : QStringLiteral("Distinta scadenze contabili"));
  }
  BeginRun();
  LoadDueDates();
  // Positioning has to follow the load, which clears and refills Dettagli. A LocateDocument of
  // zero or less leaves the cursor where the load put it.
  if (LocateDocument > 0 && !Dettagli.IsEmpty()) Dettagli.Locate(QStringLiteral("IDDOC"), LocateDocument);
}

bool TWinDlgMovScad::Execute(const QString& kind, const QString& account) {
  Begin(kind, account);
  return RunModal();
}

// Runs again at each LoadList, always with the kind and account kept by Begin and the filter
// controls as they stand now. The list is cleared first, so a failed read leaves it empty instead
// of showing rows of an earlier filter.
void TWinDlgMovScad::LoadDueDates() {
  ClearList();
  DueDatesFilter f;
  f.kind = kind_;
  f.account = account_;
  f.group = SELNRPART->Value().trimmed();
  f.agent = TCODAG->Value().trimmed();
  f.from = SELDAT1->Value().date();
  f.to = SELDAT2->Value().date();
  f.bills = OKEFF->isChecked();
  f.directDebits = OKRID->isChecked();
  f.cashOnDelivery = OKCONTRASS->isChecked();
  f.other = OKVARIE->isChecked();
  f.nonZeroOnly = OKSALDOZERO->isChecked();
  CompanyContext company = CurrentCompanyContext();
  DueDatesList list;
  // The crv:: prefix is needed: inside this method the bare name would find the member
  // LoadDueDates and not the engine's function. On failure the method stops before the totals and
  // AfterLoad.
  if (ReadFailed(crv::LoadDueDates(company, f, &list))) return;
  SetTotals(list.TOTDAPAGARE, list.TOTPAGATO, list.TOTSALDO);
  ShowLines(list.lines, [this](const DueDateLine& l, TRecordBuffer& values) {
    // Invalid dates are not put at all, so the field keeps no value instead of receiving a
    // meaningless one.
    if (l.DATSCAD.isValid()) Dettagli.Put(values, "DATSCAD", l.DATSCAD.startOfDay());
    // Only rows with an empty TIPORIGA carry an instalment type. On the others the field is left
    // unset, so a default of 0 is not taken for a real type.
    if (l.TIPORIGA.isEmpty()) Dettagli.Put(values, "TIPORATA", l.TIPORATA);
    Dettagli.Put(values, "KEYCONTO", l.KEYCONTO.left(8));
    Dettagli.Put(values, "DES", l.DES.left(30));
    Dettagli.Put(values, "DAPAGARE", l.DAPAGARE.ToDouble());
    Dettagli.Put(values, "PAGATO", l.PAGATO.ToDouble());
    Dettagli.Put(values, "SALDO", l.SALDO.ToDouble());
    Dettagli.Put(values, "NRDOC", l.NRDOC.left(8));
    Dettagli.Put(values, "SERIE", l.SERIE.left(1));
    if (l.DATDOC.isValid()) Dettagli.Put(values, "DATDOC", l.DATDOC.startOfDay());
    // A protocol number or document id of 0 means there is none, and the field is left unset.
    if (l.NRPROT) Dettagli.Put(values, "NRPROT", l.NRPROT);
    if (l.IDDOC) Dettagli.Put(values, "IDDOC", l.IDDOC);
    Dettagli.Put(values, "TIPORIGA", l.TIPORIGA);
  });
  // This condition for AfterLoad is built apart from the engine's filter. It repeats the kind and,
  // when one was given, the account, so a change in how either is selected has to be made here as
  // well.
  QString where = QStringLiteral("TIPOPART = :TIPOPART");
  QVariantMap params{{QStringLiteral(":TIPOPART"), f.kind}};
  if (!f.account.isEmpty()) {
    where += QStringLiteral(" AND KEYCONTO = :CONTO");
    params.insert(QStringLiteral(":CONTO"), f.account);
  }
  where += QStringLiteral(" AND SALDORATA<>0");
  // The year comes from the start date when there is one, otherwise from the company's fiscal
  // year: a start of 15/03/2021 passes 2021 whatever year is open.
  AfterLoad(true, where, params, f.from.isValid() ? f.from.year() : company.FiscalYear());
}

QString TWinDlgMovScad::PrintTitle() const {
  return WithPeriodLine(windowTitle() + FilterTitleParts());
}

// The order of the steps matters, because later ones override earlier ones. Text, blue amounts and
// the bold balance apply to highlighted rows too; the grey and red colouring is for the other rows
// only.
void TWinDlgMovScad::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  const QString name = field.FieldName();
  const bool summary = value("TIPORIGA").toString() == QLatin1String("T");
  // The stored number is replaced by its short name for display only. Total rows and rows without
  // a type show an empty cell.
  if (name == QLatin1String("TIPORATA"))
    look.text = summary || value("TIPORATA").isNull() ? QString() : InstalmentTypeShortName(value("TIPORATA").toInt());
  if (name == QLatin1String("DAPAGARE") || name == QLatin1String("PAGATO")) look.color = QColor(Qt::blue);
  if (name == QLatin1String("SALDO")) look.font.setBold(true);
  if (look.highlighted) return;
  GreyTotalLine(field, row, look);
  // Set after GreyTotalLine so that a negative balance, say -12.50, ends up red on a total row as
  // well.
  if (name == QLatin1String("SALDO") && value("SALDO").toDouble() < 0) look.color = QColor(Qt::red);
}

}  // namespace crv
