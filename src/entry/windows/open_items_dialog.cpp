#include "entry/windows/open_items_dialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

#include "books/company_context.h"
#include "framework/operator_boxes.h"
#include "framework/colour.h"
#include "framework/grid_style.h"
#include "framework/medit_date.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "registry/windows/registry_form.h"

namespace crv {

namespace {

struct Column {
  const char* name;
  TFieldType type;
  int size;
  const char* title;
  bool detail;  // shown only with the items' details
};
const Column kColumns[] = {
    {"KEYCONTO", ftString, 8, "Conto", false},   {"DES", ftString, 30, "Descrizione conto", false},
    {"DATDOC", ftDate, 0, "Data doc.", true},    {"NRDOC", ftString, 8, "NrDoc", true},
    {"SERIE", ftString, 1, "S", true},           {"NRPROT", ftInteger, 0, "NrProt", true},
    {"INSOLUTO", ftString, 10, "Note", true},    {"DAPAGARE", ftFloat, 0, "da Pagare", false},
    {"PAGATO", ftFloat, 0, "pagato", false},     {"SALDO", ftFloat, 0, "Saldo", false},
    {"IDDOC", ftInteger, 0, "Rif.Int.", true},   {"TIPORIGA", ftString, 1, nullptr, false},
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

void TWinDlgMovPart::Begin(const QString& kind) {
  kind_ = kind;
  if (kind == QLatin1String("C")) setWindowTitle(QStringLiteral("Distinta partite clienti"));
  else if (kind == QLatin1String("F")) setWindowTitle(QStringLiteral("Distinta partite fornitori"));
  else setWindowTitle(QStringLiteral("Distinta partite contabili"));
  BeginRun();
  LoadOpenItems();
  if (LocateDocument > 0 && !Dettagli.IsEmpty()) Dettagli.Locate(QStringLiteral("IDDOC"), LocateDocument);
}

bool TWinDlgMovPart::Execute(const QString& kind) {
  Begin(kind);
  return RunModal();
}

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
  f.unpaidOnly = OKINSOLUTI->isChecked() && OKDETTAGLI->isChecked();
  CompanyContext company = CurrentCompanyContext();
  OpenItemsList list;
  const Outcome read = crv::LoadOpenItems(company, f, &list);
  if (!read) {
    SetTotals({}, {}, {});
    AfterLoad(false, {}, {}, 0);
    ShowErrorBox(read.Message());
    return;
  }
  SetTotals(list.TOTDAPAGARE, list.TOTPAGATO, list.TOTSALDO);
  ShowLines(list.lines, [this](const OpenItemsLine& l, TRecordBuffer& values) {
    if (!l.blank) {
      Dettagli.Put(values, "KEYCONTO", l.KEYCONTO.left(8));
      Dettagli.Put(values, "DES", l.DES.left(30));
      if (l.DATDOC.isValid()) Dettagli.Put(values, "DATDOC", l.DATDOC.startOfDay());
      Dettagli.Put(values, "NRDOC", l.NRDOC.left(8));
      Dettagli.Put(values, "SERIE", l.SERIE.left(1));
      if (l.NRPROT) Dettagli.Put(values, "NRPROT", l.NRPROT);
      Dettagli.Put(values, "INSOLUTO", l.INSOLUTO);
      Dettagli.Put(values, "DAPAGARE", l.DAPAGARE.ToDouble());
      Dettagli.Put(values, "PAGATO", l.PAGATO.ToDouble());
      Dettagli.Put(values, "SALDO", l.SALDO.ToDouble());
      if (l.IDDOC) Dettagli.Put(values, "IDDOC", l.IDDOC);
      Dettagli.Put(values, "TIPORIGA", l.TIPORIGA);
    }
  });
  for (const Column& c : kColumns)
    if (c.detail) Dettagli.FieldByName(QLatin1String(c.name))->Visible = f.details;
  const int year = f.from.isValid() ? f.from.year() : company.FiscalYear();
  AfterLoad(true, QStringLiteral("TIPOPART = :TIPOPART AND SALDORATA<>0"), {{QStringLiteral(":TIPOPART"), f.kind}}, year);
}

QString TWinDlgMovPart::PrintTitle() const {
  QString title = windowTitle();
  if (OKINSOLUTI->isChecked()) title += QStringLiteral(" * insoluti");
  title += FilterTitleParts();
  const QString period = PeriodText();
  if (!period.isEmpty()) title += QStringLiteral("\r") + period;
  return title;
}

void TWinDlgMovPart::CellLook(const TField& field, const TRecordBuffer& row, TDBGrid::TCellLook& look) const {
  TDataSet* ds = field.DataSet();
  auto value = [&](const char* name) -> QVariant {
    TField* f = ds ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && f->Index() < int(row.size()) ? row[f->Index()] : QVariant();
  };
  const QString name = field.FieldName();
  if (name == QLatin1String("DAPAGARE") || name == QLatin1String("PAGATO")) look.color = QColor(Qt::blue);
  if (name == QLatin1String("SALDO")) look.font.setBold(true);
  if (look.highlighted) return;
  if (value("TIPORIGA").toString() == QLatin1String("T")) {
    look.background = ColorFromBgr(kSummaryGrey);
    look.color = QColor(Qt::black);
  }
  if (name == QLatin1String("SALDO") && value("SALDO").toDouble() < 0) look.color = QColor(Qt::red);
}

}  // namespace crv
