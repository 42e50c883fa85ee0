/*
 * Shows the open items of one kind of account in a grid, narrowed by group, agent, period and
 * three check boxes. Begin stores the kind that later loads read, loads the list and moves to a
 * requested document; Execute adds the modal run. LoadOpenItems turns the controls into a filter,
 * has the engine read the list, then copies totals and lines into the Dettagli set. CellLook
 * colours the cells from the row's values, while PrintTitle rebuilds a heading from the current
 * filters.
 */
#include "entry/windows/open_items_dialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/colour.h"
#include "framework/grid_style.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

// Shown: 0 always, 1 with the items' details, -1 never.
const InquiryColumn kColumns[] = {
    {"KEYCONTO", ftString, 8, "Conto", 0},    {"DES", ftString, 30, "Descrizione conto", 0},
    {"DATDOC", ftDate, 0, "Data doc.", 1},    {"NRDOC", ftString, 8, "NrDoc", 1},
    {"SERIE", ftString, 1, "S", 1},           {"NRPROT", ftInteger, 0, "NrProt", 1},
    {"INSOLUTO", ftString, 10, "Note", 1},    {"DAPAGARE", ftFloat, 0, "da Pagare", 0},
    {"PAGATO", ftFloat, 0, "pagato", 0},      {"SALDO", ftFloat, 0, "Saldo", 0},
    {"IDDOC", ftInteger, 0, "Rif.Int.", 1},   {"TIPORIGA", ftString, 1, nullptr, -1},
};

}  // namespace

TWinDlgMovPart::TWinDlgMovPart(QWidget* parent) : TInquiryFrame(parent) {
  setObjectName("WinDlgMovPart");
  setWindowTitle(QStringLiteral(" Consulta partite"));
  auto* area = new QWidget(LayoutArea());
  FieldRows r(this, area);
  BuildFilters(r, 12, QStringLiteral("Cod. Agente"));
  r.Row();
  OKDETTAGLI = Option(area, "OKDETTAGLI", QStringLiteral("dettagli part .."),
                      QStringLiteral("Mostra / nascondi\r\ndettagli singole partite .."), false);
  OKSALDOZERO = Option(area, "OKSALDOZERO", QStringLiteral("s/do  «»  0"),
                       QStringLiteral("Mostra tutti oppure\r\nsolo conti con s/do  <> 0 .."), true);
  OKINSOLUTI = Option(area, "OKINSOLUTI", QStringLiteral("solo insoluti"),
                      QStringLiteral("Mostra dettagli\r\npartite solo insoluti  .."), false);
  // Starts disabled until details are asked for. The handler below listens to clicked, which Qt
  // doesn't emit for setChecked, so code that sets OKDETTAGLI directly must also bring this box
  // into line.
  OKINSOLUTI->setEnabled(false);
  for (QCheckBox* box : {OKDETTAGLI, OKSALDOZERO, OKINSOLUTI}) r.Add(box);
  // Unpaid items are chosen item by item: without details the choice is
  // off and cleared (the reload already left it out).
  connect(OKDETTAGLI, &QCheckBox::clicked, this, [this](bool checked) {
    OKINSOLUTI->setEnabled(checked);
    if (!checked) OKINSOLUTI->setChecked(false);
  });

  DefineDetailColumns(Dettagli, kColumns, true);
  BuildList(r);
  firstFocus_ = SELNRPART;
  auto* box = new QVBoxLayout(LayoutArea());
  box->addWidget(area);
  ClearList();
}

// kind_ has to be set before the load, since LoadOpenItems copies it into the filter. A kind other
// than "C" or "F" gets the ledger title.
void TWinDlgMovPart::Begin(const QString& kind) {
  kind_ = kind;
  if (kind == QLatin1String("C")) setWindowTitle(QStringLiteral("Distinta partite clienti"));
  else if (kind == QLatin1String("F")) setWindowTitle(QStringLiteral("Distinta partite fornitori"));
  else setWindowTitle(QStringLiteral("Distinta partite contabili"));
  BeginRun();
  LoadOpenItems();
  // Locate's result isn't checked: a document that the current filters leave out of the list is no
  // error here.
  if (LocateDocument > 0 && !Dettagli.IsEmpty()) Dettagli.Locate(QStringLiteral("IDDOC"), LocateDocument);
}

bool TWinDlgMovPart::Execute(const QString& kind) {
  Begin(kind);
  return RunModal();
}

// Empties the list before reading, so lines loaded under earlier filters can't remain beside the
// new choice if the read fails.
void TWinDlgMovPart::LoadOpenItems() {
  ClearList();
  OpenItemsFilter f;
  f.kind = kind_;
  f.group = SELNRPART->Value().trimmed();
  f.agent = TCODAG->Value().trimmed();
  f.from = SELDAT1->Value().date();
  f.to = SELDAT2->Value().date();
  f.details = OKDETTAGLI->isChecked();
  f.nonZeroOnly = OKSALDOZERO->isChecked();
  // Both boxes must be on: OKINSOLUTI ticked with OKDETTAGLI off gives false, whichever of the two
  // handlers runs first.
  f.unpaidOnly = OKINSOLUTI->isChecked() && OKDETTAGLI->isChecked();
  CompanyContext company = CurrentCompanyContext();
  OpenItemsList list;
  // The crv:: prefix is required, because inside the class the plain name finds this method and
  // hides the engine function. A failed read returns before totals, columns and AfterLoad are
  // touched.
  if (ReadFailed(crv::LoadOpenItems(company, f, &list))) return;
  SetTotals(list.TOTDAPAGARE, list.TOTPAGATO, list.TOTSALDO);
  ShowLines(list.lines, [this](const OpenItemsLine& l, TRecordBuffer& values) {
    if (!l.blank) {
      // Texts are cut to the widths declared in kColumns: a DES of 42 characters keeps its first
      // 30.
      Dettagli.Put(values, "KEYCONTO", l.KEYCONTO.left(8));
      Dettagli.Put(values, "DES", l.DES.left(30));
      if (l.DATDOC.isValid()) Dettagli.Put(values, "DATDOC", l.DATDOC.startOfDay());
      Dettagli.Put(values, "NRDOC", l.NRDOC.left(8));
      Dettagli.Put(values, "SERIE", l.SERIE.left(1));
      // A zero number is not put at all, like an invalid date above, so the field isn't given a 0
      // that looks like a real protocol.
      if (l.NRPROT) Dettagli.Put(values, "NRPROT", l.NRPROT);
      Dettagli.Put(values, "INSOLUTO", l.INSOLUTO);
      Dettagli.Put(values, "DAPAGARE", l.DAPAGARE.ToDouble());
      Dettagli.Put(values, "PAGATO", l.PAGATO.ToDouble());
      Dettagli.Put(values, "SALDO", l.SALDO.ToDouble());
      if (l.IDDOC) Dettagli.Put(values, "IDDOC", l.IDDOC);
      Dettagli.Put(values, "TIPORIGA", l.TIPORIGA);
    }
  });
  // The last number of each kColumns entry picks from this pair: 0 takes true, 1 takes f.details.
  // With details off, KEYCONTO, DES, DAPAGARE, PAGATO and SALDO remain.
  ShowColumnsBy(Dettagli, kColumns, {true, f.details});
  // A period starting on 1 March 2023 gives 2023; with no start date the company's fiscal year is
  // used.
  const int year = f.from.isValid() ? f.from.year() : company.FiscalYear();
  AfterLoad(true, QStringLiteral("TIPOPART = :TIPOPART AND SALDORATA<>0"), {{QStringLiteral(":TIPOPART"), f.kind}}, year);
}

QString TWinDlgMovPart::PrintTitle() const {
  QString title = windowTitle();
  // Testing this box alone is enough after a click, as switching details off also unticks it.
  if (OKINSOLUTI->isChecked()) title += QStringLiteral(" * insoluti");
  return WithPeriodLine(title + FilterTitleParts());
}

void TWinDlgMovPart::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  auto value = [&](const char* name) { return CellRowValue(field, row, name); };
  const QString name = field.FieldName();
  if (name == QLatin1String("DAPAGARE") || name == QLatin1String("PAGATO")) look.color = QColor(Qt::blue);
  if (name == QLatin1String("SALDO")) look.font.setBold(true);
  // A highlighted row keeps just the blue and bold set above; grey and red would compete with the
  // highlight's own colours.
  if (look.highlighted) return;
  GreyTotalLine(field, row, look);
  // Red is applied last so that it replaces any colour given before: a SALDO of -10 turns red, 0
  // doesn't.
  if (name == QLatin1String("SALDO") && value("SALDO").toDouble() < 0) look.color = QColor(Qt::red);
}

}  // namespace crv
