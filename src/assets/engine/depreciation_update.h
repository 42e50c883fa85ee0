#pragma once
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;
class TMemDataSet;
struct RunProgress;

// The depreciation of a year for all owned assets at once: the list of the
// assets depreciable in the year with the quotas already recorded, the
// recomputation of a row for a kind or a rate, the totals, and the update
// that replaces the year's depreciation rows of the listed assets.
//
// The list has one row per asset: COD, DES, TIPO ("1" ordinary, "2"
// ordinary plus anticipated, "3" reduced, "4" manual, "5" the residual,
// "7" fund increase only), CALCDES, CALCPERC, CALCAMM, PERCDED, CALCNOAMM,
// CODCAT, AUTORIG and hidden copies of the card (DATACQ, DATVEN, TOTVEN,
// PNOR, PANT, PRID, TOTACQ, TOTINC, NOAMM, QUOTEAMM, TETTOMAX, RESIDUO,
// MINUS, PLUS, DATINI, DATEND); TOTACQ and TOTINC are the values up to the
// year, RESIDUO the residual after the row's quotas. RESINI (the residual
// before the year's quotas) and FDODED (the deductible fund before the
// year) are taken when the list is read, so a row computed again and again
// always starts from the same figures.
void DefineDepreciationList(TMemDataSet& list);

// Reads the owned assets not depreciated in full in their purchase year,
// bought and in service by the end of the year and not sold, with the
// year's rows summed (kind 6 apart). The list is left on its first row.
Outcome LoadDepreciationList(CompanyContext& company, int year, TMemDataSet& list);

// Why a kind cannot be chosen for a row of the year; empty when it can.
QString DepreciationKindRefusal(int year, const QString& kind);
inline constexpr char kNoAnticipatedSince2008[] = "A partire dal 2008 non è più ammesso l'ammortamento anticipato";

// The current row computed for its kind (TIPO) at its rate (CALCPERC, used
// by the manual kind): rate, description, quotas and residual.
void ComputeListRowForKind(const CompanyContext& company, int year, TDataSet& list);
// The current row computed as a manual quota at its typed rate; TIPO and
// CALCDES stay.
void ComputeListRowForRate(const CompanyContext& company, int year, TDataSet& list);

// The header totals: anticipated quotas (the half of kind "2" rows that is
// not ordinary), ordinary and other deductible quotas, non-deductible
// quotas. The list stays on its row.
struct DepreciationTotals {
  Currency AMMANT, AMMORD, NOAMM;
  friend bool operator==(const DepreciationTotals&, const DepreciationTotals&) = default;
};
DepreciationTotals ListTotals(const CompanyContext& company, TDataSet& list);

// In one transaction: deletes the listed assets' rows of the year (kind 6
// apart), writes a row numbered 0 for each listed row with a kind and a
// quota (or kind "4"), split into anticipated (0) and ordinary (-1) rows
// for kind "2", and recalculates the funds of every card. Nothing is
// written when a step fails.
Outcome WriteDepreciationUpdate(CompanyContext& company, int year, TDataSet& list, const RunProgress& progress);

}  // namespace crv
