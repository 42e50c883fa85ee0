#pragma once
#include <QDate>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
struct TRecCompter;
struct TRecParacon;

// The fee and withholding figures of one document: the fees of a
// professional or agent, the income-tax withholding and the pension (CPA)
// and social-security contributions (INPS, ENASARCO, ENPALS) withheld from
// them. Rates are percentages.
struct WithholdingFigures {
  Currency TOTFATT, NOSOGG, ONORARI, RIMBORSI, IVA;
  Currency PERCIMP, IMPCPA, PERCCPA, CPA, IMPIRPEF, PERCRIT, TOTRIT;
  Currency PERCINPS, INPS, INPSAZ;
  Currency IMPENASARCO, PERCENASARCO, ENASARCO;
  Currency IMPENPALS, PERCENPALS, ENPALS, ENPALSDITTA;
  Currency SALDO;
  int TIPOPREV = 0;
  friend bool operator==(const WithholdingFigures&, const WithholdingFigures&) = default;
};

// What the chain needs besides the figures.
struct WithholdingChainSettings {
  int decimals = 2;
  bool accountsInEuro = true;
  // The income-tax base includes the CPA (a customer withholding on the
  // company's fees when the fee-billing parameters say "Su onorari + Cpa").
  bool onFeesPlusCpa = false;
  // The company's total ENPALS rate, worker's and company's share.
  Currency enpalsTotalRate;
};

// The eight steps of the chain, as bits:
//   1 IMPCPA, 2 CPA, 3 IMPIRPEF, 4 TOTRIT, 5 INPS and INPSAZ, 6 ENASARCO,
//   7 ENPALS and ENPALSDITTA, 8 SALDO.
enum WithholdingStep : int {
  kStepImpCpa = 1 << 1,
  kStepCpa = 1 << 2,
  kStepImpIrpef = 1 << 3,
  kStepTotRit = 1 << 4,
  kStepInps = 1 << 5,
  kStepEnasarco = 1 << 6,
  kStepEnpals = 1 << 7,
  kStepSaldo = 1 << 8,
};

// The steps a value given to a field sets off: the field's own steps and
// every later step whose input they change, each once (CPA feeds IMPIRPEF,
// IMPIRPEF feeds TOTRIT and INPS, each contribution feeds SALDO). 0 for a
// field that starts no computation.
int StepsAfterChangeOf(const QString& field);
// The steps that follow from the given ones.
int StepClosure(int steps);
// Runs the given steps in their order, each once.
void RunWithholdingSteps(WithholdingFigures& f, int steps, const WithholdingChainSettings& settings);
// A value typed in a field and everything that follows from it.
void ChangeWithholdingField(WithholdingFigures& f, const QString& field, Currency value,
                            const WithholdingChainSettings& settings);

// The choices of "Trattamento previdenziale".
QStringList SocialSecurityChoices();

// The rates the handling sets. supplierCpaRate is the supplier's own CPA
// rate (0: the company's). The description to propose when DES is empty:
// "COMPENSI", "PROVVIGIONI" for agents, nothing for "Altro ..". The steps
// whose rates or bases changed run with the chain.
QString ApplySocialSecurity(WithholdingFigures& f, int tipoprev, const TRecParacon& paracon,
                            Currency supplierCpaRate, const WithholdingChainSettings& settings);

// The worker's share of ENPALS: the company's total rate less its own
// share, to 2 decimals.
Currency EnpalsWorkerRate(const TRecParacon& paracon);

// The fees of a VAT document: ONORARI = taxable total - excluded (kind 4),
// NOSOGG = RIMBORSI = excluded, IVA = VAT total; then steps 1, 2, 3, 8 and
// what follows from them.
void TakeDocumentFees(WithholdingFigures& f, Currency taxableTotal, Currency excludedTotal, Currency vatTotal,
                      const WithholdingChainSettings& settings);
// The journal's TOTFATT and NOSOGG: ONORARI = TOTFATT - NOSOGG (journal
// mode only), RIMBORSI = NOSOGG, and the same steps.
void TakeJournalTotals(WithholdingFigures& f, bool journalMode, const WithholdingChainSettings& settings);

// The settings of the company; onFeesPlusCpa for a customer key ("C-")
// when the program is CRVWIN and PARCPAR's first row has OKRIT 1.
Outcome ReadWithholdingChainSettings(CompanyContext& company, const QString& counterpartKey,
                                     WithholdingChainSettings* out);

// A supplier's withholding proposals (FORNITO: CODRIT, TIPOPREV, PERCCPA).
struct SupplierWithholding {
  bool found = false;
  QString CODRIT;
  int TIPOPREV = 0;
  Currency PERCCPA;
  QString KEYCONTO;
};
Outcome ReadSupplierWithholding(CompanyContext& company, const QString& supplierCode, SupplierWithholding* out);

// A withholding code's rates (CODRIT); found false for an unknown code.
struct WithholdingCodeRates {
  bool found = false;
  QString DES;
  Currency PERCRIT, PERCIMP;
};
Outcome ReadWithholdingCodeRates(CompanyContext& company, const QString& code, WithholdingCodeRates* out);

// The figures into the record (INPS1/INPS2 by TIPOPREV 3/4, TOTTRATT the
// sum of the contributions, NETTO = SALDO) and back (INPS = INPS1 + INPS2,
// SALDO = NETTO, NOSOGG = RIMBORSI). The record's other columns are the
// caller's.
void StoreWithholdingFigures(const WithholdingFigures& f, TRecCompter& record);
WithholdingFigures LoadWithholdingFigures(const TRecCompter& record);

// The year of the F24 form of a payment code: its characters 4 to 7;
// empty for a shorter code.
QString F24YearOfCode(const QString& f24Code);

}  // namespace crv
