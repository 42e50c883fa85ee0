/*
 * Builds the account statement inquiry, loads its lines and decides how each cell looks. Begin
 * puts the account in the field, shows its address and loads the statement; Execute then runs the
 * window. LoadStatement gathers the filter from the screen, keeps the result in statement_ and
 * copies it line by line into the detail rows. CellLook later works from those rows alone, so
 * whatever it needs for colouring has to be stored there.
 */
#include "entry/windows/statement_dialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "data/data_control.h"
#include "framework/colour.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/accounts_window_support.h"
#include "registry/windows/registry_form.h"

namespace crv {

TWinDlgPartite::TWinDlgPartite(QWidget* parent) : TInquiryFrame(parent) {
  setObjectName("WinDlgPartite");
  setWindowTitle(QStringLiteral(" Consulta estratto conto "));
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  CONTO = r.Upper("CONTO", QStringLiteral("Sottoconto ditta  .."), 8, 9);
  CONTO->HelpOnLine =
      QStringLiteral("Sottoconto, [C] per Clienti, [F] per Fornitori, [F3] Lista, [F4] Consulta, [F5] Saldi");
  CONTOPAG_DES = r.Shown("CONTOPAG_DES", QString(), 30);
  LinkCompanyCode(CONTO, QStringLiteral("DESCONTI"), CONTOPAG_DES, QStringLiteral("KEYCONTO"));
  r.Row();
  IND = r.Shown("IND", QString(), 35);
  CAP = r.Shown("CAP", QString(), 5);
  CITTA = r.Shown("CITTA", QString(), 26);
  PROV = r.Shown("PROV", QString(), 2);
  r.Row();
  BuildFilters(r, 11, QStringLiteral("Cod. Ag."));
  r.Row();
  OKSALDOZERO = Option(area, "OKSALDOZERO", QStringLiteral("s/do «» 0"),
                       QStringLiteral("Mostra tutti oppure\r\nsolo partite con s/do  <> 0 .."), true);
  OKPAGAMENTI = Option(area, "OKPAGAMENTI", QStringLiteral("pagamenti"),
                       QStringLiteral("Mostra / nascondi\r\ndettagli pagamenti .."), true);
  OKSCADENZE = Option(area, "OKSCADENZE", QStringLiteral("scadenze .."),
                      QStringLiteral("Mostra / nascondi\r\ndettagli scadenze .."), true);
  for (QCheckBox* box : {OKSALDOZERO, OKPAGAMENTI, OKSCADENZE}) r.Add(box);

  // The string sizes match the cuts made in LoadStatement, for example 20 for DESDOC, and both
  // must change together. TIPODOC and TIPORIGO have no title; CellLook reads them to colour the
  // row.
  static const InquiryColumn kColumns[] = {
      {"DATDOC", ftDate, 0, "Data doc."},      {"DESDOC", ftString, 20, "Descrizione"},
      {"NRDOC", ftString, 8, "NrDoc"},         {"SERIE", ftString, 1, "S"},
      {"NRPROT", ftInteger, 0, "NrProt"},      {"NOTERIF", ftString, 30, "Riferimenti"},
      {"DAPAGARE", ftFloat, 0, "da Pagare"},   {"PAGATO", ftFloat, 0, "pagato"},
      {"ABBUONI", ftFloat, 0, "Abbuoni"},      {"SALDO", ftFloat, 0, "Saldo"},
      {"IDDOC", ftInteger, 0, "Rif. int."},    {"TIPODOC", ftString, 1, nullptr},
      {"TIPORIGO", ftString, 1, nullptr},
  };
  DefineDetailColumns(Dettagli, kColumns, true);
  BuildList(r);
  firstFocus_ = CONTO;
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);

  // The lines on show belong to the former account, so a change while editing empties the list at
  // once. Only the address is read again here; the statement waits for the next load.
  CONTO->OnChangeValue = [this](QObject*, const QString&, const QString&) {
    if (filling_ || !Config->EditMode()) return;
    ClearList();
    LoadAccountData();
  };
  ClearList();
}

void TWinDlgPartite::Begin(const QString& account) {
  BeginRun();
  // Keeps the CONTO handler quiet while the code sets the account, so the address is loaded once,
  // by the call below.
  filling_ = true;
  CONTO->SetValue(account);
  filling_ = false;
  LoadAccountData();
  if (!account.isEmpty()) {
    LoadStatement();
    // Only a positive LocateDocument is searched for, and only when the statement gave rows.
    if (LocateDocument > 0 && !Dettagli.IsEmpty()) Dettagli.Locate(QStringLiteral("IDDOC"), LocateDocument);
  }
}

bool TWinDlgPartite::Execute(const QString& account) {
  Begin(account);
  return RunModal();
}

void TWinDlgPartite::LoadAccountData() {
  ShowCounterpartAddress(CONTO->Value(), IND, CAP, CITTA, PROV);
}

void TWinDlgPartite::LoadStatement() {
  // Clearing comes first, so a read that fails leaves an empty list and not the lines of an
  // earlier filter.
  ClearList();
  StatementFilter f;
  f.account = CONTO->Value().trimmed();
  f.group = SELNRPART->Value().trimmed();
  f.agent = TCODAG->Value().trimmed();
  f.from = SELDAT1->Value().date();
  f.to = SELDAT2->Value().date();
  f.nonZeroOnly = OKSALDOZERO->isChecked();
  f.paymentLines = OKPAGAMENTI->isChecked();
  f.instalments = OKSCADENZE->isChecked();
  QList<QVariantList> titles;
  // Codes are trimmed and upper-cased as keys, so " rb" is stored under "RB". When this query
  // fails the names stay empty and the statement is still read.
  if (DataControl && DataControl->DBTabelle.Select(QStringLiteral("SELECT COD, DES FROM TIPOTIT"), {}, &titles))
    for (const QVariantList& t : titles) f.titleNames.insert(t[0].toString().trimmed().toUpper(), t[1].toString().trimmed());
  CompanyContext company = CurrentCompanyContext();
  // The crv:: prefix is needed because the method of the same name hides the free function.
  const Outcome read = crv::LoadStatement(company, f, &statement_);
  // A failed read may have filled part of the result; LoadedStatement must not hand that out.
  if (!read) statement_ = Statement();
  if (ReadFailed(read)) return;
  SetTotals(statement_.TOTDAPAGARE, statement_.TOTPAGATO, statement_.TOTSALDO);
  ShowLines(statement_.lines, [this](const StatementLine& l, TRecordBuffer& values) {
    // A value is put only when the line has one. An invalid date, a zero NRPROT or a line without
    // amounts leaves its cells unset instead of showing a zero.
    if (l.DATDOC.isValid()) Dettagli.Put(values, "DATDOC", l.DATDOC.startOfDay());
    Dettagli.Put(values, "DESDOC", l.DESDOC.left(20));
    Dettagli.Put(values, "NRDOC", l.NRDOC.left(8));
    Dettagli.Put(values, "SERIE", l.SERIE.left(1));
    if (l.NRPROT) Dettagli.Put(values, "NRPROT", l.NRPROT);
    Dettagli.Put(values, "NOTERIF", l.NOTERIF.left(30));
    if (l.amounts) {
      Dettagli.Put(values, "DAPAGARE", l.DAPAGARE.ToDouble());
      Dettagli.Put(values, "PAGATO", l.PAGATO.ToDouble());
      if (l.abbuoniShown) Dettagli.Put(values, "ABBUONI", l.ABBUONI.ToDouble());
      Dettagli.Put(values, "SALDO", l.SALDO.ToDouble());
    }
    if (l.IDDOC > 0) Dettagli.Put(values, "IDDOC", l.IDDOC);
    Dettagli.Put(values, "TIPODOC", l.TIPODOC);
    Dettagli.Put(values, "TIPORIGO", l.TIPORIGO);
  });
  // The year comes from the start date when one is given: from 10 May 2023 gives 2023. Without it
  // the company's fiscal year is used.
  const int year = f.from.isValid() ? f.from.year() : company.FiscalYear();
  // This condition takes just the instalments with an open balance, whatever the OKSALDOZERO box
  // says.
  AfterLoad(true, QStringLiteral("KEYCONTO = :CONTO AND SALDORATA<>0"), {{QStringLiteral(":CONTO"), f.account}}, year);
}

QString TWinDlgPartite::PrintTitle() const {
  QString title = QStringLiteral("Estratto conto") + FilterTitleParts() + QStringLiteral("\rConto: ") + CONTO->Value() +
                  QStringLiteral(" ") + CONTOPAG_DES->Value();
  return WithPeriodLine(title);
}

// Later assignments win, so the order of the tests matters. With SALDO at -50, TIPORIGO neither 3
// nor 4 and TIPODOC other than 1, the row turns summary grey, DESDOC goes from blue to black, and
// SALDO is bold and ends up red.
void TWinDlgPartite::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  const QString name = field.FieldName();
  if (name == QLatin1String("DESDOC") || name == QLatin1String("NOTERIF")) look.color = QColor(Qt::blue);
  if (name == QLatin1String("SALDO")) look.font.setBold(true);
  // A highlighted row keeps its own background; the blue text and the bold balance set above still
  // apply, the red for negatives does not.
  if (look.highlighted) return;
  const QString kind = value("TIPORIGO").toString();
  if (kind == QLatin1String("3") || kind == QLatin1String("4")) {
    look.background = ColorFromBgr(kLightGrey);
  } else if (value("TIPODOC").toString() != QLatin1String("1")) {
    look.background = ColorFromBgr(kSummaryGrey);
    look.color = QColor(Qt::black);
  }
  if (name == QLatin1String("SALDO") && value("SALDO").toDouble() < 0) look.color = QColor(Qt::red);
}

}  // namespace crv
