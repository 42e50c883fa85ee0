#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

#include "common/currency.h"
#include "data/mem_dataset.h"
#include "vat/engine/vat_code_totals.h"

namespace crv {

// The annual return figures gathered while the annual periods (13, 25) are
// computed in annual save mode. Never cleared by the period totals: their
// owner clears them before a save.
struct AnnualAccumulators {
  Currency AnnIntraSales41, AnnIntraSales40, AnnIntraSalesArt7;  // EU sales (kind 6) by article
  Currency AnnIntraPurchTaxable, AnnIntraPurchVat;                // EU purchases (kind 5)
  Currency AnnExtraPurchTaxable, AnnExtraPurchVat;                // non-EU purchases (kind 7)
  Currency AnnExtraSales;                                         // non-EU sales (kind 8)
  Currency AnnSanMarinoSales, AnnSanMarinoPurch, AnnSanMarinoSelfInv;  // kinds A, 9, C
  Currency AnnTakingsTaxable, AnnTakingsVat;  // takings by rate and ventilated takings
  void Clear() { *this = AnnualAccumulators(); }
};

// What the period totals of one activity leave for the settlement: named
// amounts (the settlement window binds its controls to them by name), each
// editable or read-only, the grids ACQ, VEN, COR, CORVEN and INFO, and the
// row flags. Every grid keeps its rows in the order they were appended.
class PeriodTotalsSheet {
 public:
  PeriodTotalsSheet();
  PeriodTotalsSheet(const PeriodTotalsSheet&) = delete;
  PeriodTotalsSheet& operator=(const PeriodTotalsSheet&) = delete;

  // Zero for a name never set.
  Currency Value(const QString& name) const;
  void Set(const QString& name, Currency value);
  void Add(const QString& name, Currency value) { Set(name, Value(name) + value); }
  // Fields are editable unless made read-only.
  bool IsEditable(const QString& name) const;
  void SetEditable(const QString& name, bool editable);
  // Every name the sheet knows, in alphabetical order.
  QStringList Names() const { return values_.keys(); }

  // A fresh computation: every amount 0 and editable, the grids empty, the
  // row flags, the incomplete mark and the warnings cleared. The run
  // switches (DecemberAdvanceRun, AnnualSaveMode) and the annual
  // accumulators stay.
  void Clear();

  TMemDataSet ACQ, VEN, COR, CORVEN, INFO;

  bool HasPurchaseRows = false, HasSalesRows = false, HasTakingsRows = false, HasVentilationRows = false,
       HasDetailRows = false;

  // Set by the period run: period 12 or 24 as the December advance takes
  // only rows registered up to 20 December.
  bool DecemberAdvanceRun = false;
  // Set around the annual return save: the annual periods also add to the
  // accumulators.
  bool AnnualSaveMode = false;
  AnnualAccumulators Annual;

  // Whole-euro gaps between each section's VAT rounded as a whole and its
  // lines rounded one by one (read by the annual return).
  Currency SalesRoundingGapI, SalesRoundingGapII, SalesRoundingGapAll, PurchRoundingGap, AgriRoundingGap;
  // The activity's VAT regime (TIPOLIQIVA 0-9, 8 for a minimum taxpayer).
  int Regime = 0;
  // What the last LocateVatCodeTotals found.
  VatCodeTotals LastLocated;
  // Amounts the sections could not place by rate, with their codes.
  QStringList Warnings;

  // The period's result lacks something the operator must supply (takings
  // to ventilate without purchase figures); Messages says what, once each.
  bool Incomplete = false;
  QStringList Messages;
  void AddMessage(const QString& text) {
    if (!Messages.contains(text)) Messages.append(text);
  }

 private:
  struct Entry {
    Currency value;
    bool editable = true;
  };
  QMap<QString, Entry> values_;
};

// The text of the totals rows of the grids.
inline const QString kTotalsCode = QString(QChar(0xBB));
inline const QString kTotalsDescription = QStringLiteral("totali ..");

}  // namespace crv
