/*
 * Builds and resets the sheet that period computations write and the settlement window reads. The
 * constructor defines the columns of the five grids and enters the known amounts at zero, so both
 * sides can work by name from the start. Amounts live in one map with their editable flag: reading
 * an unknown name leaves the map alone, while setting one adds it. Clear returns values, flags and
 * grid rows to their initial state but keeps the names and the column layout.
 */
#include "vat/engine/period_totals_sheet.h"

#include "vat/engine/sheet_grid.h"
#include "vat/engine/vat_rate_lines.h"

namespace crv {

namespace {

// The amounts of the pages the period totals fill, so that a window finds
// every name bound even before the first computation.
QStringList KnownNames() {
  // Must agree with the texts the period steps pass to Set. A name missing here still works, but
  // it appears in Names only after its first Set or SetEditable.
  QStringList names = {
      "P1_CREPREC", "P2_CREPREC", "IVAFATACQ", "ACQ_IMPFATSOSP", "ACQ_IVAFATSOSP", "ACQ_IMPFATSOSP_DL185",
      "ACQ_IVAFATSOSP_DL185", "ACQ_IMPINCSOSP", "ACQ_IVAINCSOSP", "ACQ_IMPINCSOSP_COR", "ACQ_IVAINCSOSP_COR",
      "ACQ_IMPINCSOSP_DL185", "ACQ_IVAINCSOSP_DL185", "ACQ_IMPINCSOSP_COR_DL185", "ACQ_IVAINCSOSP_COR_DL185",
      "IVACOR", "IVACORVENT", "IVAFATVEN", "IMPFATSOSP", "IVAFATSOSP", "IMPFATSOSP_DL185", "IVAFATSOSP_DL185",
      "IMPINCSOSP", "IVAINCSOSP", "IMPINCSOSP_COR", "IVAINCSOSP_COR", "IMPINCSOSP_DEL185", "IVAINCSOSP_DL185",
      "IMPINCSOSP_COR_DL185", "IVAINCSOSP_COR_DL185"};
  // The same 1 to 14 that SelfInvoices accepts, giving P4_1IMP, P4_1IVA and so on up to P4_14IVA.
  for (int n = 1; n <= 14; ++n) {
    names << QStringLiteral("P4_%1IMP").arg(n) << QStringLiteral("P4_%1IVA").arg(n);
  }
  // Names derived from the rate table, so a rate line added there brings its amounts with it. A
  // sales or purchase line gives its own name and the same with "IVA" added; a breakdown gives
  // three names, ending in IMP, IVA and IVADET. Empty entries are skipped, otherwise bare suffixes
  // would become names.
  for (const VatRateLine& l : kVatRateLines) {
    for (const char* line : {l.salesLine, l.purchaseLine})
      if (*line) names << QString::fromLatin1(line) << QString::fromLatin1(line) + "IVA";
    if (*l.breakdown)
      for (const char* suffix : {"IMP", "IVA", "IVADET"}) names << QString::fromLatin1(l.breakdown) + suffix;
  }
  // Amounts listed by hand rather than derived from the rate table; a new one has to be added here
  // to be known before it is first set.
  names << "E8IVA" << "E20" << "E20IVA" << "E21" << "E21IVA" << "E22" << "E22IVA" << "E20_Z" << "E20IVA_Z"
        << "E21_Z" << "E21IVA_Z" << "E22_Z" << "E22IVA_Z" << "E22_T" << "E22IVA_T" << "E20_TOT" << "E21_TOT"
        << "E22_TOT" << "E20IVA_TOT" << "E21IVA_TOT" << "E22IVA_TOT" << "E23IVA" << "E34_1" << "E34_2" << "E34_3"
        << "E34_4" << "E34_TOT" << "E_ALTRE" << "E_ALTREIVA" << "F10IVA" << "F_ALTRE" << "F_ALTREIVA" << "ACQMIN"
        << "P3_1" << "P3_2" << "P3_2IVA" << "P3_3" << "P3_3IVA" << "P3_4" << "P3_4IVA" << "P3_5" << "P3_5IVA"
        << "P3_6" << "P3_7" << "P3_8" << "P3_A" << "P3_B" << "P3_B1" << "P3_B2" << "P3_C" << "P3_C1" << "P3_D"
        << "P3_D1" << "P3_E" << "P3_E1" << "P3_F" << "P3_F1" << "P3_F2" << "P3_G" << "P4_IVA" << "L1" << "L2"
        << "L3" << "L4" << "L5C" << "L5D" << "IVAAGE" << "IVABENI";
  for (const char* n : {"P1_1_1", "P1_2_1", "P1_3_1", "P1_4_1", "P1_1_2", "P1_2_2", "P1_3_2", "P1_4_2", "P1_5",
                        "P1_6", "P1_7", "P1_8", "P1_9", "P1_10", "P1_11", "P1_DEB", "P1_CRE", "P1_E22", "P1_E32",
                        "P1_F12", "P2_1", "P2_2_4", "P2_2_10", "P2_2_20", "P2_3", "P2_4", "P2_10_4", "P2_10_10",
                        "P2_10_20", "P2_11", "P2_12", "P2_DEB", "P2_CRE", "P2_16_4", "P2_16_10", "P2_16_20", "P2_17",
                        "P2_18", "P2_20_4", "P2_20_10", "P2_20_20", "P2_21", "P2_22_4", "P2_22_10", "P2_22_20",
                        "P2_23", "P2_24"})
    names << QString::fromLatin1(n);
  // Four rows by three suffixes, twelve names from X1_25 to X6_60.
  for (const char* row : {"X1", "X2", "X3", "X6"})
    for (const char* p : {"_25", "_50", "_60"}) names << QString::fromLatin1(row) + p;
  return names;
}

}  // namespace

PeriodTotalsSheet::PeriodTotalsSheet() {
  // The field names are those the period steps look up with FieldByName, so renaming a column here
  // means changing them too. TIPORIGA has no caption: it is empty on code rows and "T" on the
  // totals row, which is how LocateCode tells them apart.
  DefineSheetGrid(ACQ, {{"CODIVA", ftString, 2, "Cod."},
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
  // Has no IMPIND and IVAIND, so SetAmounts and GridSums::Write must be called with
  // withIndeductible false for this grid.
  DefineSheetGrid(VEN, {{"CODIVA", ftString, 2, "Cod."},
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
  // Lacks the suspended and deferred columns as well, so AddSuspended cannot work on it.
  DefineSheetGrid(COR, {{"CODIVA", ftString, 2, "Cod."},
                   {"DESIVA", ftString, 10, "Descr.iva"},
                   {"PERCIVA", ftFloat, 0, "%Iva"},
                   {"TOTALE", ftCurrency, 0, "Totale"},
                   {"IMPDET", ftCurrency, 0, "Imponibile"},
                   {"IVADET", ftCurrency, 0, "Iva"},
                   {"TIPORIGA", ftString, 1, nullptr}});
  // Has neither PERCIVA nor the usual amount columns: AppendCodeRow needs withRate false here, and
  // SetAmounts does not fit.
  DefineSheetGrid(CORVEN, {{"CODIVA", ftString, 2, "Cod."},
                      {"DESIVA", ftString, 10, "Descr.iva"},
                      {"TOTACQ", ftCurrency, 0, "Tot. acquisti"},
                      {"COEFF", ftFloat, 0, "% Ripart."},
                      {"TOTCOR", ftCurrency, 0, "Lordo corr."},
                      {"IMPCOR", ftCurrency, 0, "Imponibile"},
                      {"VENTIVA", ftFloat, 0, "% Vent."},
                      {"IVACOR", ftCurrency, 0, "Iva"},
                      {"TIPORIGA", ftString, 1, nullptr}});
  // TIPOREG holds the group's caption, in at most 25 characters, on the first row of the group
  // only. TIPORIGA can also be "S" here, for the empty row between groups.
  DefineSheetGrid(INFO, {{"TIPOREG", ftString, 25, "Tipo operazione"},
                    {"CODIVA", ftString, 2, "Cod."},
                    {"DESIVA", ftString, 16, "Descr.iva"},
                    {"TOTALE", ftCurrency, 0, "Totale"},
                    {"IMPDET", ftCurrency, 0, "Imp. detr."},
                    {"IVADET", ftCurrency, 0, "Iva detr."},
                    {"IMPIND", ftCurrency, 0, "Imp. indetr."},
                    {"IVAIND", ftCurrency, 0, "Iva indetr."},
                    {"TIPORIGA", ftString, 1, nullptr}});
  // Inserting a name twice just replaces its entry, so repetitions between the rate table and the
  // fixed lists do no harm.
  for (const QString& name : KnownNames()) values_.insert(name, Entry());
}

// Looks up without inserting, so asking for an unknown name does not add it to Names.
Currency PeriodTotalsSheet::Value(const QString& name) const {
  auto it = values_.constFind(name);
  return it == values_.cend() ? Currency() : it->value;
}

// Creates the entry if the name is new, editable by default. For an existing one the editable flag
// is left as it is, so a computed value does not unlock a read-only field.
void PeriodTotalsSheet::Set(const QString& name, Currency value) { values_[name].value = value; }

// An unknown name counts as editable, in line with the default of a new entry.
bool PeriodTotalsSheet::IsEditable(const QString& name) const {
  auto it = values_.constFind(name);
  return it == values_.cend() || it->editable;
}

// Changes only the flag; a name not yet in the map is added with value zero.
void PeriodTotalsSheet::SetEditable(const QString& name, bool editable) { values_[name].editable = editable; }

void PeriodTotalsSheet::Clear() {
  // Entries are reset in place and not removed, so names added by Set since construction remain.
  // This also makes read-only fields editable again, which is why CarriedCredits sets its flags
  // after the clearing.
  for (Entry& e : values_) e = Entry();
  // Only the rows go: the columns are defined once, in the constructor, and are needed by the next
  // run.
  for (TMemDataSet* grid : {&ACQ, &VEN, &COR, &CORVEN, &INFO}) grid->EmptyTable();
  HasPurchaseRows = HasSalesRows = HasTakingsRows = HasVentilationRows = HasDetailRows = false;
  Incomplete = false;
  Messages.clear();
  Warnings.clear();
  // These results are not in the map, so they need their own reset, or an activity without such
  // figures would show those of the one computed before.
  SalesRoundingGapI = SalesRoundingGapII = SalesRoundingGapAll = PurchRoundingGap = AgriRoundingGap = Currency();
  Regime = 0;
  LastLocated = VatCodeTotals();
}

}  // namespace crv
