#include "vat/engine/period_totals_sheet.h"

#include <initializer_list>

namespace crv {

namespace {

struct GridField {
  const char* name;
  TFieldType type;
  int size;
  const char* label;
};

void DefineGrid(TMemDataSet& grid, std::initializer_list<GridField> fields) {
  for (const GridField& f : fields) grid.FieldsDefinition.Add(QString::fromLatin1(f.name), f.type, f.size);
  grid.Open();
  for (const GridField& f : fields)
    if (f.label) grid.FieldByName(QString::fromLatin1(f.name))->DisplayLabel = QString::fromUtf8(f.label);
}

// The amounts of the pages the period totals fill, so that a window finds
// every name bound even before the first computation.
QStringList KnownNames() {
  QStringList names = {
      "P1_CREPREC", "P2_CREPREC", "IVAFATACQ", "ACQ_IMPFATSOSP", "ACQ_IVAFATSOSP", "ACQ_IMPFATSOSP_DL185",
      "ACQ_IVAFATSOSP_DL185", "ACQ_IMPINCSOSP", "ACQ_IVAINCSOSP", "ACQ_IMPINCSOSP_COR", "ACQ_IVAINCSOSP_COR",
      "ACQ_IMPINCSOSP_DL185", "ACQ_IVAINCSOSP_DL185", "ACQ_IMPINCSOSP_COR_DL185", "ACQ_IVAINCSOSP_COR_DL185",
      "IVACOR", "IVACORVENT", "IVAFATVEN", "IMPFATSOSP", "IVAFATSOSP", "IMPFATSOSP_DL185", "IVAFATSOSP_DL185",
      "IMPINCSOSP", "IVAINCSOSP", "IMPINCSOSP_COR", "IVAINCSOSP_COR", "IMPINCSOSP_DEL185", "IVAINCSOSP_DL185",
      "IMPINCSOSP_COR_DL185", "IVAINCSOSP_COR_DL185"};
  for (int n = 1; n <= 14; ++n) {
    names << QStringLiteral("P4_%1IMP").arg(n) << QStringLiteral("P4_%1IVA").arg(n);
  }
  return names;
}

}  // namespace

PeriodTotalsSheet::PeriodTotalsSheet() {
  DefineGrid(ACQ, {{"CODIVA", ftString, 2, "Cod."},
                   {"DESIVA", ftString, 10, "Descr.iva"},
                   {"TOTALE", ftCurrency, 0, "Totale"},
                   {"PERCIVA", ftFloat, 0, "%Iva"},
                   {"IMPDET", ftCurrency, 0, "Imp. detraibile"},
                   {"IVADET", ftCurrency, 0, "Iva detraibile"},
                   {"IMPIND", ftCurrency, 0, "Imp. indetr."},
                   {"IVAIND", ftCurrency, 0, "Iva indetr."},
                   {"TIPORIGA", ftString, 1, nullptr},
                   {"IMPSOSP", ftCurrency, 0, "Imp. in sospens."},
                   {"IVASOSP", ftCurrency, 0, "Iva in sospens."},
                   {"IMPDIFF", ftCurrency, 0, "di cui DL.185"},
                   {"IVADIFF", ftCurrency, 0, "di cui DL.185"}});
  DefineGrid(VEN, {{"CODIVA", ftString, 2, "Cod."},
                   {"DESIVA", ftString, 10, "Descr.iva"},
                   {"TOTALE", ftCurrency, 0, "Totale"},
                   {"PERCIVA", ftFloat, 0, "% Iva"},
                   {"IMPDET", ftCurrency, 0, "Imponibile"},
                   {"IVADET", ftCurrency, 0, "Iva"},
                   {"TIPORIGA", ftString, 1, nullptr},
                   {"IMPSOSP", ftCurrency, 0, "Imp. in sospens."},
                   {"IVASOSP", ftCurrency, 0, "Iva in sospens."},
                   {"IMPDIFF", ftCurrency, 0, "di cui DL.185"},
                   {"IVADIFF", ftCurrency, 0, "di cui DL.185"}});
  DefineGrid(COR, {{"CODIVA", ftString, 2, "Cod."},
                   {"DESIVA", ftString, 10, "Descr.iva"},
                   {"PERCIVA", ftFloat, 0, "%Iva"},
                   {"TOTALE", ftCurrency, 0, "Totale"},
                   {"IMPDET", ftCurrency, 0, "Imponibile"},
                   {"IVADET", ftCurrency, 0, "Iva"},
                   {"TIPORIGA", ftString, 1, nullptr}});
  DefineGrid(CORVEN, {{"CODIVA", ftString, 2, "Cod."},
                      {"DESIVA", ftString, 10, "Descr.iva"},
                      {"TOTACQ", ftCurrency, 0, "Tot. acquisti"},
                      {"COEFF", ftFloat, 0, "% Ripart."},
                      {"TOTCOR", ftCurrency, 0, "Lordo corr."},
                      {"IMPCOR", ftCurrency, 0, "Imponibile"},
                      {"VENTIVA", ftFloat, 0, "% Vent."},
                      {"IVACOR", ftCurrency, 0, "Iva"},
                      {"TIPORIGA", ftString, 1, nullptr}});
  DefineGrid(INFO, {{"TIPOREG", ftString, 25, "Tipo operazione"},
                    {"CODIVA", ftString, 2, "Cod."},
                    {"DESIVA", ftString, 16, "Descr.iva"},
                    {"TOTALE", ftCurrency, 0, "Totale"},
                    {"IMPDET", ftCurrency, 0, "Imp. detr."},
                    {"IVADET", ftCurrency, 0, "Iva detr."},
                    {"IMPIND", ftCurrency, 0, "Imp. indetr."},
                    {"IVAIND", ftCurrency, 0, "Iva indetr."},
                    {"TIPORIGA", ftString, 1, nullptr}});
  for (const QString& name : KnownNames()) values_.insert(name, Entry());
}

Currency PeriodTotalsSheet::Value(const QString& name) const {
  auto it = values_.constFind(name);
  return it == values_.cend() ? Currency() : it->value;
}

void PeriodTotalsSheet::Set(const QString& name, Currency value) { values_[name].value = value; }

bool PeriodTotalsSheet::IsEditable(const QString& name) const {
  auto it = values_.constFind(name);
  return it == values_.cend() || it->editable;
}

void PeriodTotalsSheet::SetEditable(const QString& name, bool editable) { values_[name].editable = editable; }

void PeriodTotalsSheet::Clear() {
  for (Entry& e : values_) e = Entry();
  for (TMemDataSet* grid : {&ACQ, &VEN, &COR, &CORVEN, &INFO}) grid->EmptyTable();
  HasPurchaseRows = HasSalesRows = HasTakingsRows = HasVentilationRows = HasDetailRows = false;
  Incomplete = false;
  Messages.clear();
}

}  // namespace crv
