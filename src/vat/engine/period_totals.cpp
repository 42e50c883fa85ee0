/*
 * Computes one settlement period by running a fixed series of steps over the VAT rows and leaving
 * grids, named amounts and flags in the sheet. The steps share one filter, one code table and one
 * row buffer that a new read overwrites, so rows must be used before the next query. Order
 * matters: the ventilation purchases come before the takings that are split by them, and the
 * regime inputs are collected last, on the filled sheet. The first failure stops the run and
 * leaves in the sheet what was filled until then.
 */
#include "vat/engine/period_totals.h"

#include "books/company_context.h"
#include "data/sql_statement.h"
#include "ledger/engine/tax_payments.h"
#include "ledger/engine/vat_registers.h"
#include "vat/engine/period_sums.h"
#include "vat/engine/regime_inputs.h"
#include "vat/engine/period_totals_sheet.h"
#include "vat/engine/takings_ventilation.h"
#include "vat/engine/vat_code_table.h"

namespace crv {

bool MonthsOfPeriod(int period, PeriodMonths* m) {
  // Months are compared as text, so they need the leading zero: "9" would sort after "10", "09"
  // does not.
  auto two = [](int month) { return QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')); };
  if (period >= 1 && period <= 12) {
    *m = {two(period), two(period), false};
  } else if (period == 13 || period == 25) {
    *m = {two(1), two(12), true};
  } else if (period >= 21 && period <= 24) {
    // Quarter 23 gives (23 - 21) * 3 + 1 = 7, so the months are "07" to "09".
    const int first = (period - 21) * 3 + 1;
    *m = {two(first), two(first + 2), false};
  } else {
    // An unknown code leaves *m as it was.
    return false;
  }
  return true;
}

namespace {

using Rows = std::vector<PeriodSumRow>;

// The state of a single run. It keeps references to the company, its connection and the sheet, so
// it must not outlive them; CollectPeriodTotals uses it as a temporary.
class Collector {
 public:
  Collector(CompanyContext& company, PeriodTotalsSheet& sheet, const QString& year, const QString& activity,
            int period)
      : company_(company), db_(company.Connection()), sheet_(sheet), year_(year), activity_(activity),
        period_(period) {}

  Outcome Run() {
    // Checked before the sheet is cleared, so an invalid period leaves the earlier contents in
    // place.
    if (!MonthsOfPeriod(period_, &months_))
      return Outcome::Failure(QStringLiteral("Periodo di liquidazione non valido: %1").arg(period_));
    sheet_.Clear();
    // Loaded before any grid is filled, because the grid rows take their description and rate from
    // this table.
    if (Outcome r = codes_.Load(db_); !r) return r;
    if (Outcome r = CarriedCredits(); !r) return r;
    filter_ = {year_, activity_, months_.from, months_.to, {}};
    // The limit sits in the shared filter, so it holds for purchases, takings, sales, detail and
    // self-invoices alike. The carried credits are read without the filter and do not depend on
    // it.
    if (sheet_.DecemberAdvanceRun && (period_ == 12 || period_ == 24))
      filter_.registeredUpTo = QDate(year_.toInt(), 12, 20);
    // Both conditions are needed: a month or quarter computed while the save mode is on must not
    // add to the annual figures.
    annualSave_ = sheet_.AnnualSaveMode && months_.annual;
    if (Outcome r = Purchases(); !r) return r;
    Currency purchaseTotal;
    // These rows are handed on at once, since Takings reads its own into the same buffer. The
    // purchase total obtained here is kept for SplitTakings.
    if (Outcome r = Read(PeriodQueryId::VentilationPurchases); !r) return r;
    if (Outcome r = BuildVentilationPurchases(company_, sheet_, codes_, rows_, year_, &purchaseTotal); !r) return r;
    Currency toVentilate;
    if (Outcome r = Takings(&toVentilate); !r) return r;
    // Takings to ventilate with no purchase rows in CORVEN are not an error: the sheet is marked
    // incomplete, the operator gets a message and the run goes on with the remaining steps.
    if (!toVentilate.IsZero() && sheet_.CORVEN.RecordCount() == 0) {
      sheet_.Incomplete = true;
      sheet_.AddMessage(kVentilationPurchasesMissing);
    }
    SplitTakings(company_, sheet_, toVentilate, purchaseTotal, annualSave_);
    if (Outcome r = Sales(); !r) return r;
    if (Outcome r = Detail(); !r) return r;
    if (Outcome r = SelfInvoices(); !r) return r;
    return CollectRegimeInputs(company_, sheet_, codes_, filter_);
  }

 private:
  // Replaces the contents of rows_, which ReadPeriodSums empties even when the query then fails.
  Outcome Read(PeriodQueryId id) { return ReadPeriodSums(db_, id, filter_, &rows_); }

  // The credits the earlier period carries: in the first and the annual
  // periods those typed for the year (editable), otherwise what the
  // previous period left (read-only).
  Outcome CarriedCredits() {
    const bool first = period_ == 1 || period_ == 13 || period_ == 21 || period_ == 25;
    // The annual periods start from the credits of the year's first settlement, 21 for a quarterly
    // company and 1 for a monthly one. The others take the period just before: 5 reads the result
    // of 4, and 22 that of 21.
    const int source = first ? (IsQuarterlyVatYear(company_, year_) ? 21 : 1) : period_ - 1;
    // The first settlement holds the typed opening credits in the CREPREC columns, while a
    // previous period passes on its own result from the CRE columns.
    const QString sql = first ? QStringLiteral("SELECT P1_CREPREC, P2_CREPREC FROM IVA_LIQUIDAZIONE")
                              : QStringLiteral("SELECT P1_CRE, P2_CRE FROM IVA_LIQUIDAZIONE");
    SqlStatement st(db_, sql + " WHERE ANNO=? AND CODATT=? AND PERIODO=?");
    if (!st.IsValid() || !st.Bind({year_, activity_, source}))
      return Outcome::FailureOr(st.LastError(), QStringLiteral("Errore nella lettura delle liquidazioni IVA"));
    // A missing settlement row is no error: the credits stay at the zero left by Clear.
    if (st.Step()) {
      sheet_.Set("P1_CREPREC", Currency::FromDouble(st.Double(0)));
      sheet_.Set("P2_CREPREC", Currency::FromDouble(st.Double(1)));
    } else if (st.HasError()) {
      return Outcome::Failure(st.LastError());
    }
    // Done whether or not a row was found, so the opening credits can be typed even when no
    // settlement has been saved yet.
    sheet_.SetEditable("P1_CREPREC", first);
    sheet_.SetEditable("P2_CREPREC", first);
    return Outcome::Success();
  }

  // Adds the suspended (or deferred) amounts of the rows to the grid rows
  // of their codes, appending a row after the totals for a code that has
  // none; the sums added go to the two named fields.
  void AddSuspended(TMemDataSet& grid, const char* impField, const char* ivaField, const QString& impName,
                    const QString& ivaName) {
    Currency imp, iva;
    for (const PeriodSumRow& r : rows_) {
      // Edit works on the current row, which is either the one where LocateCode stopped or the one
      // just posted here. The new row is posted first so that both cases go on in the same way.
      if (!LocateCode(grid, r.key[0])) {
        AppendCodeRow(grid, codes_, r.key[0]);
        grid.Post();
      }
      grid.Edit();
      grid.FieldByName(impField)->SetAsCurrency(grid.FieldByName(impField)->AsCurrency() + r.IMPDET);
      grid.FieldByName(ivaField)->SetAsCurrency(grid.FieldByName(ivaField)->AsCurrency() + r.IVADET);
      grid.Post();
      imp += r.IMPDET;
      iva += r.IVADET;
    }
    // The totals row is already posted and takes no suspended amounts, so their sums are found
    // only under these two names.
    sheet_.Set(impName, imp);
    sheet_.Set(ivaName, iva);
  }

  // The detail row of the code (never the totals row).
  static bool LocateCode(TMemDataSet& grid, const QString& code) {
    // Moves the grid's cursor and leaves it on the row found, which AddSuspended then edits.
    // Totals rows are skipped by TIPORIGA, and the scan goes past them because appended codes come
    // after the totals.
    for (grid.First(); !grid.Eof(); grid.Next())
      if (grid.FieldByName("TIPORIGA")->AsString() != "T" && grid.FieldByName("CODIVA")->AsString() == code)
        return true;
    return false;
  }

  // The payments or collections of suspended invoices: all of them, and
  // those of invoices of the current year (SOSPPREC other than "X").
  void PaidSums(const QString& imp, const QString& iva, const QString& impCur, const QString& ivaCur) {
    // A row with "X" of 100 + 22 and one without of 50 + 11 give 150 and 33 for all, 50 and 11 for
    // the current year. A null SOSPPREC is read as an empty text and so counts as current.
    Currency a, b, c, d;
    for (const PeriodSumRow& r : rows_) {
      a += r.IMPDET;
      b += r.IVADET;
      if (r.key[1] != "X") {
        c += r.IMPDET;
        d += r.IVADET;
      }
    }
    sheet_.Set(imp, a);
    sheet_.Set(iva, b);
    sheet_.Set(impCur, c);
    sheet_.Set(ivaCur, d);
  }

  // Fills ACQ with the code rows, then the totals row, then the suspended amounts, which can
  // append further codes below the totals. Controls stay disabled while the grid changes;
  // SuspendedAndPaid enables them again, or Enabled does when the first read fails.
  Outcome Purchases() {
    TMemDataSet& g = sheet_.ACQ;
    g.DisableControls();
    if (Outcome r = Read(PeriodQueryId::Purchases); !r) return Enabled(g, r);
    GridSums sums;
    for (const PeriodSumRow& r : rows_) {
      AppendCodeRow(g, codes_, r.key[0]);
      SetAmounts(g, r, true);
      g.Post();
      sums.Add(r, true);
      sheet_.HasPurchaseRows = true;
    }
    AppendTotalsRow(g, [&](TMemDataSet& t) { sums.Write(t, true); });
    // The names are given by position, in the order the SuspendedSteps arrays expect: taxable
    // before VAT, and for payments all years before the current one.
    const SuspendedSteps steps = {
        PeriodQueryId::SuspendedPurchases,
        PeriodQueryId::DeferredPurchases,
        PeriodQueryId::PaidSuspended,
        PeriodQueryId::PaidDeferred,
        {"ACQ_IMPFATSOSP", "ACQ_IVAFATSOSP"},
        {"ACQ_IMPFATSOSP_DL185", "ACQ_IVAFATSOSP_DL185"},
        {"ACQ_IMPINCSOSP", "ACQ_IVAINCSOSP", "ACQ_IMPINCSOSP_COR", "ACQ_IVAINCSOSP_COR"},
        {"ACQ_IMPINCSOSP_DL185", "ACQ_IVAINCSOSP_DL185", "ACQ_IMPINCSOSP_COR_DL185", "ACQ_IVAINCSOSP_COR_DL185"}};
    if (Outcome r = SuspendedAndPaid(g, steps); !r) return r;
    // Payments of suspended invoices are posted under kinds that the purchases query also sums, so
    // their VAT is taken out to leave that of the other purchases: 220 in the grid with 44 of
    // payments gives 176. Must follow SuspendedAndPaid, which sets the amount subtracted.
    sheet_.Set("IVAFATACQ", sums.ivadet - sheet_.Value("ACQ_IVAINCSOSP"));
    return Outcome::Success();
  }

  // Daily takings by rate; the gross takings of code "0" are left to the
  // ventilation (*toVentilate).
  Outcome Takings(Currency* toVentilate) {
    TMemDataSet& g = sheet_.COR;
    g.DisableControls();
    if (Outcome r = Read(PeriodQueryId::Takings); !r) return Enabled(g, r);
    GridSums sums;
    for (const PeriodSumRow& r : rows_) {
      // Code "0" gets no grid row and stays out of the totals and of IVACOR, since its VAT is
      // known only after the ventilation. Without such a row *toVentilate keeps the caller's zero.
      if (r.key[0] == "0") {
        *toVentilate = r.IMPDET;
        continue;
      }
      AppendCodeRow(g, codes_, r.key[0]);
      SetAmounts(g, r, false);
      g.Post();
      sums.Add(r, false);
      sheet_.HasTakingsRows = true;
      // Find gives null for a code not in the table, so c is tested before its TIVA. Only codes
      // with TIVA 1 reach the annual takings.
      if (const VatCodeInfo* c = codes_.Find(r.key[0]); annualSave_ && c && c->TIVA == 1) {
        sheet_.Annual.AnnTakingsTaxable += r.IMPDET;
        sheet_.Annual.AnnTakingsVat += r.IVADET;
      }
    }
    AppendTotalsRow(g, [&](TMemDataSet& t) { sums.Write(t, false); });
    sheet_.Set("IVACOR", sums.ivadet);
    // Back to the first row before the controls are enabled, as the appends leave the cursor at
    // the end.
    g.First();
    g.EnableControls();
    return Outcome::Success();
  }

  // Follows the same path as Purchases, but with false for the non-deductible amounts, because VEN
  // has no IMPIND and IVAIND columns.
  Outcome Sales() {
    TMemDataSet& g = sheet_.VEN;
    g.DisableControls();
    if (Outcome r = Read(PeriodQueryId::Sales); !r) return Enabled(g, r);
    GridSums sums;
    for (const PeriodSumRow& r : rows_) {
      AppendCodeRow(g, codes_, r.key[0]);
      SetAmounts(g, r, false);
      g.Post();
      sums.Add(r, false);
      sheet_.HasSalesRows = true;
    }
    AppendTotalsRow(g, [&](TMemDataSet& t) { sums.Write(t, false); });
    // These texts are keys of the sheet and must match KnownNames letter by letter,
    // IMPINCSOSP_DEL185 included: Set on another spelling would create a separate amount.
    const SuspendedSteps steps = {PeriodQueryId::SuspendedSales,
                                  PeriodQueryId::DeferredSales,
                                  PeriodQueryId::CollectedSuspended,
                                  PeriodQueryId::CollectedDeferred,
                                  {"IMPFATSOSP", "IVAFATSOSP"},
                                  {"IMPFATSOSP_DL185", "IVAFATSOSP_DL185"},
                                  {"IMPINCSOSP", "IVAINCSOSP", "IMPINCSOSP_COR", "IVAINCSOSP_COR"},
                                  {"IMPINCSOSP_DEL185", "IVAINCSOSP_DL185", "IMPINCSOSP_COR_DL185", "IVAINCSOSP_COR_DL185"}};
    if (Outcome r = SuspendedAndPaid(g, steps); !r) return r;
    // As for purchases, the VAT of collected suspended invoices is taken out of the grid's VAT, so
    // SuspendedAndPaid has to run first.
    sheet_.Set("IVAFATVEN", sums.ivadet - sheet_.Value("IVAINCSOSP"));
    return Outcome::Success();
  }

  // Every register kind by caption: the caption on the first row of its
  // group, a totals row after each group and an empty row between groups.
  Outcome Detail() {
    TMemDataSet& g = sheet_.INFO;
    g.DisableControls();
    if (Outcome r = Read(PeriodQueryId::Detail); !r) return Enabled(g, r);
    QString previous;
    bool any = false;
    GridSums sums;
    // Closes a group: writes its totals row and restarts the sums, so the next group begins from
    // zero.
    auto totals = [&] {
      AppendTotalsRow(g, [&](TMemDataSet& t) { sums.Write(t, true); });
      sums = GridSums();
    };
    for (const PeriodSumRow& r : rows_) {
      // Done for each row as read, before the grouping, which concerns only the grid.
      if (annualSave_) AddToAnnualAccumulators(sheet_.Annual, codes_, r);
      // Groups follow the caption and not the keys, so neighbouring register kinds with the same
      // caption share one totals row. A null TIPOAUTOFT converts to 0.
      const QString caption = VatRegisterCaption(r.key[0], r.key[1].toInt());
      const bool newGroup = !any || caption != previous;
      // A change of caption closes the previous group before the new row is appended: totals
      // first, then the spacer, marked "S" in TIPORIGA. The first row has no group to close, hence
      // the test on any.
      if (any && caption != previous) {
        totals();
        g.Append();
        g.FieldByName("TIPORIGA")->SetAsString(QStringLiteral("S"));
        g.Post();
      }
      g.Append();
      if (newGroup) g.FieldByName("TIPOREG")->SetAsString(caption);
      g.FieldByName("CODIVA")->SetAsString(r.key[2]);
      if (const VatCodeInfo* c = codes_.Find(r.key[2])) g.FieldByName("DESIVA")->SetAsString(c->DESIVA);
      SetAmounts(g, r, true);
      g.Post();
      sums.Add(r, true);
      sheet_.HasDetailRows = true;
      previous = caption;
      any = true;
    }
    // No change of caption follows the last group, so its totals are written here, without a
    // spacer. With no rows at all the grid stays empty, and a last group with an empty caption
    // gets no totals.
    if (any && !previous.isEmpty()) totals();
    g.First();
    g.EnableControls();
    return Outcome::Success();
  }

  // Turns the self-invoice type into a field name: type 3 fills P4_3IMP and P4_3IVA. An empty or
  // non-numeric key converts to 0 and is skipped like any number outside 1 to 14, the range
  // KnownNames lists; types without rows stay at zero.
  Outcome SelfInvoices() {
    if (Outcome r = Read(PeriodQueryId::SelfInvoices); !r) return r;
    for (const PeriodSumRow& r : rows_) {
      const int n = r.key[0].toInt();
      if (n < 1 || n > 14) continue;
      sheet_.Set(QStringLiteral("P4_%1IMP").arg(n), r.IMPDET);
      sheet_.Set(QStringLiteral("P4_%1IVA").arg(n), r.IVADET);
    }
    return Outcome::Success();
  }

  // A grid's amounts summed for its totals row; the non-deductible ones
  // only on the grids that show them.
  struct GridSums {
    Currency tot, impdet, ivadet, impind, ivaind;
    void Add(const PeriodSumRow& r, bool withIndeductible) {
      // With amounts 100, 22, 50 and 11 the total grows by 183 on a grid that shows the
      // non-deductible part and by 122 on one that does not, as SetAmounts does for the single
      // row.
      tot += withIndeductible ? r.Total() : r.IMPDET + r.IVADET;
      impdet += r.IMPDET;
      ivadet += r.IVADET;
      impind += r.IMPIND;
      ivaind += r.IVAIND;
    }
    void Write(TMemDataSet& t, bool withIndeductible) const {
      t.FieldByName("TOTALE")->SetAsCurrency(tot);
      t.FieldByName("IMPDET")->SetAsCurrency(impdet);
      t.FieldByName("IVADET")->SetAsCurrency(ivadet);
      // Stops before naming columns that the takings and sales grids do not define.
      if (!withIndeductible) return;
      t.FieldByName("IMPIND")->SetAsCurrency(impind);
      t.FieldByName("IVAIND")->SetAsCurrency(ivaind);
    }
  };

  // Where a documents grid (purchases or sales) reads its suspended and
  // deferred invoices and their payments, and the names the sums go to.
  struct SuspendedSteps {
    PeriodQueryId suspended, deferred, paid, paidDeferred;
    const char* suspendedNames[2];     // taxable, VAT
    const char* deferredNames[2];      // taxable, VAT
    const char* paidNames[4];          // all, then of the current year
    const char* paidDeferredNames[4];  // all, then of the current year
  };

  // The suspended and deferred amounts added to the grid's code rows, then
  // the sums of their payments or collections.
  Outcome SuspendedAndPaid(TMemDataSet& g, const SuspendedSteps& s) {
    // The two reads that change the grid come first, while its controls are disabled, so a failure
    // there goes through Enabled. The payments touch only named amounts, and their failures return
    // directly because the controls are enabled by then.
    if (Outcome r = Read(s.suspended); !r) return Enabled(g, r);
    AddSuspended(g, "IMPSOSP", "IVASOSP", s.suspendedNames[0], s.suspendedNames[1]);
    if (Outcome r = Read(s.deferred); !r) return Enabled(g, r);
    AddSuspended(g, "IMPDIFF", "IVADIFF", s.deferredNames[0], s.deferredNames[1]);
    g.First();
    g.EnableControls();
    if (Outcome r = Read(s.paid); !r) return r;
    PaidSums(s.paidNames[0], s.paidNames[1], s.paidNames[2], s.paidNames[3]);
    if (Outcome r = Read(s.paidDeferred); !r) return r;
    PaidSums(s.paidDeferredNames[0], s.paidDeferredNames[1], s.paidDeferredNames[2], s.paidDeferredNames[3]);
    return Outcome::Success();
  }

  // Needs a row in insert or edit state and does not post it, so the caller can still set other
  // fields.
  static void SetAmounts(TMemDataSet& g, const PeriodSumRow& r, bool withIndeductible) {
    g.FieldByName("IMPDET")->SetAsCurrency(r.IMPDET);
    g.FieldByName("IVADET")->SetAsCurrency(r.IVADET);
    if (withIndeductible) {
      g.FieldByName("IMPIND")->SetAsCurrency(r.IMPIND);
      g.FieldByName("IVAIND")->SetAsCurrency(r.IVAIND);
      g.FieldByName("TOTALE")->SetAsCurrency(r.Total());
    } else {
      g.FieldByName("TOTALE")->SetAsCurrency(r.IMPDET + r.IVADET);
    }
  }

  // Passes a failure on after undoing the step's DisableControls; a plain return would leave the
  // grid's controls disabled.
  static Outcome Enabled(TMemDataSet& g, Outcome r) {
    g.EnableControls();
    return r;
  }

  CompanyContext& company_;
  TMAdoConnection& db_;
  PeriodTotalsSheet& sheet_;
  QString year_, activity_;
  int period_;
  PeriodMonths months_;
  PeriodFilter filter_;
  // Set by Run once the months are known, and read by Takings, Detail and SplitTakings.
  bool annualSave_ = false;
  VatCodeTable codes_;
  // The rows of the latest Read.
  Rows rows_;
};

}  // namespace

Outcome CollectPeriodTotals(CompanyContext& company, PeriodTotalsSheet& sheet, const QString& year,
                            const QString& activity, int period) {
  return Collector(company, sheet, year, activity, period).Run();
}

}  // namespace crv
