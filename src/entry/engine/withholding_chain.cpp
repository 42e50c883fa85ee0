/*
 * Works out the amounts withheld from a fee document as a chain of steps held as bits in an int. A
 * changed field or rate picks its first steps, StepClosure adds the steps that depend on them, and
 * RunWithholdingSteps computes them in order on one WithholdingFigures. Amounts outside the chosen
 * steps stay as they are, which lets a value typed by hand survive. The read functions fetch
 * settings and proposed rates from the company database, and the figures are copied to and from
 * the COMPTER record without being recomputed.
 */
#include "entry/engine/withholding_chain.h"

#include <QHash>
#include <QStringList>

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/program_identity.h"
#include "common/rounding.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

Currency Round(const WithholdingChainSettings& s, double value) {
  return Currency::FromDouble(RoundAmount(s.decimals, value, s.accountsInEuro));
}

double D(Currency c) { return c.ToDouble(); }

// The steps each step's result feeds through the change handler of its
// field: CPA -> IMPIRPEF, IMPIRPEF -> TOTRIT and INPS, each contribution ->
// SALDO. IMPCPA has no handler of its own: who runs step 1 runs 2 and 3.
int Feeds(int step) {
  switch (step) {
    case kStepCpa: return kStepImpIrpef;
    case kStepImpIrpef: return kStepTotRit | kStepInps;
    case kStepTotRit:
    case kStepInps:
    case kStepEnasarco:
    case kStepEnpals: return kStepSaldo;
    default: return 0;
  }
}

// The order matters: StepClosure makes a single pass, so a step must stand before the steps it
// feeds, as it does in RunWithholdingSteps.
constexpr int kAllSteps[] = {kStepImpCpa, kStepCpa, kStepImpIrpef, kStepTotRit,
                             kStepInps,   kStepEnasarco, kStepEnpals, kStepSaldo};

}  // namespace

// The step that computes the field itself is left out, so a typed amount is not overwritten. CPA,
// for example, starts at IMPIRPEF, and the closure adds TOTRIT, INPS and then SALDO. Names match
// in either case, and an unlisted one gives 0.
int StepsAfterChangeOf(const QString& field) {
  const QString f = field.toUpper();
  int steps = 0;
  // IMPCPA feeds nothing in Feeds, so its two followers are named here; the closure alone would
  // stop at step 1.
  if (f == "PERCIMP" || f == "ONORARI") steps = kStepImpCpa | kStepCpa | kStepImpIrpef;
  else if (f == "PERCCPA") steps = kStepCpa | kStepImpIrpef;
  else if (f == "CPA") steps = kStepImpIrpef;
  else if (f == "IMPIRPEF") steps = kStepTotRit | kStepInps;
  else if (f == "PERCRIT") steps = kStepTotRit;
  else if (f == "PERCINPS") steps = kStepInps;
  else if (f == "IMPENASARCO" || f == "PERCENASARCO") steps = kStepEnasarco;
  else if (f == "IMPENPALS" || f == "PERCENPALS") steps = kStepEnpals;
  else if (f == "TOTRIT" || f == "ENASARCO" || f == "ENPALS" || f == "INPS" || f == "TOTFATT") steps = kStepSaldo;
  return StepClosure(steps);
}

int StepClosure(int steps) {
  // Steps only feed later ones: one pass in order reaches every follower.
  for (int step : kAllSteps)
    if (steps & step) steps |= Feeds(step);
  return steps;
}

// Each step reads what the earlier ones left in f, or the stored value when they were not asked
// for. Callers pass a closed set of steps, otherwise later amounts would rest on old inputs.
void RunWithholdingSteps(WithholdingFigures& f, int steps, const WithholdingChainSettings& s) {
  if (steps & kStepImpCpa) f.IMPCPA = Round(s, D(f.ONORARI) * D(f.PERCIMP) / 100.0);
  // IMPCPA already contains the CPA, so it is taken out of the gross amount instead of added: 1040
  // at 4% gives 1040 - 1040 / 1.04 = 40. A rate of 0 gives 0.
  if (steps & kStepCpa) f.CPA = Round(s, D(f.IMPCPA) - D(f.IMPCPA) / (1.0 + D(f.PERCCPA) / 100.0));
  if (steps & kStepImpIrpef) f.IMPIRPEF = s.onFeesPlusCpa ? f.IMPCPA : f.IMPCPA - f.CPA;
  if (steps & kStepTotRit) f.TOTRIT = Round(s, D(f.IMPIRPEF) * D(f.PERCRIT) / 100.0);
  if (steps & kStepInps) {
    // The rate applies to 95% of the base, and a third of the result is withheld. A base of 1000
    // at 24% gives 228: INPS 76 and INPSAZ 152.
    const double whole = D(f.IMPIRPEF) * 0.95 * D(f.PERCINPS) / 100.0;
    f.INPS = Round(s, whole / 3.0);
    // Taken as a difference so that both shares add up to the rounded whole: 100.00 splits into
    // 33.33 and 66.67 at two decimals.
    f.INPSAZ = Round(s, whole) - f.INPS;
  }
  if (steps & kStepEnasarco) f.ENASARCO = Round(s, D(f.IMPENASARCO) * D(f.PERCENASARCO) / 100.0);
  if (steps & kStepEnpals) {
    f.ENPALS = Round(s, D(f.IMPENPALS) * D(f.PERCENPALS) / 100.0);
    // The company's share is the contribution at the total rate less the worker's amount. On 1000
    // with a total of 30% and a worker's rate of 10%, it is 300 - 100 = 200.
    f.ENPALSDITTA = Round(s, D(f.IMPENPALS) * D(s.enpalsTotalRate) / 100.0) - f.ENPALS;
  }
  // INPSAZ and ENPALSDITTA are not subtracted: the company bears them on top of the document
  // total.
  if (steps & kStepSaldo) f.SALDO = f.TOTFATT - f.TOTRIT - f.ENASARCO - f.ENPALS - f.INPS;
}

void ChangeWithholdingField(WithholdingFigures& f, const QString& field, Currency value,
                            const WithholdingChainSettings& settings) {
  const QString name = field.toUpper();
  static const QHash<QString, Currency WithholdingFigures::*> fields = {
      {"TOTFATT", &WithholdingFigures::TOTFATT},       {"ONORARI", &WithholdingFigures::ONORARI},
      {"PERCIMP", &WithholdingFigures::PERCIMP},       {"PERCCPA", &WithholdingFigures::PERCCPA},
      {"CPA", &WithholdingFigures::CPA},               {"IMPIRPEF", &WithholdingFigures::IMPIRPEF},
      {"PERCRIT", &WithholdingFigures::PERCRIT},       {"TOTRIT", &WithholdingFigures::TOTRIT},
      {"PERCINPS", &WithholdingFigures::PERCINPS},     {"INPS", &WithholdingFigures::INPS},
      {"IMPENASARCO", &WithholdingFigures::IMPENASARCO}, {"PERCENASARCO", &WithholdingFigures::PERCENASARCO},
      {"ENASARCO", &WithholdingFigures::ENASARCO},     {"IMPENPALS", &WithholdingFigures::IMPENPALS},
      {"PERCENPALS", &WithholdingFigures::PERCENPALS}, {"ENPALS", &WithholdingFigures::ENPALS},
  };
  // A name outside the table leaves the figures untouched and runs nothing. IMPCPA, NOSOGG,
  // RIMBORSI and IVA are among the fields that cannot be changed this way.
  const auto it = fields.constFind(name);
  if (it == fields.constEnd()) return;
  f.*(it.value()) = value;
  RunWithholdingSteps(f, StepsAfterChangeOf(name), settings);
}

// The position in the list is the TIPOPREV value that ApplySocialSecurity switches on, from 0 to
// 6, so the order must not change.
QStringList SocialSecurityChoices() {
  return {QStringLiteral("Nessuna gestione"),  QStringLiteral("Profess. cpa"),      QStringLiteral("Agente enasarco"),
          QStringLiteral("Inps straord. (1)"), QStringLiteral("Inps straord. (2)"), QStringLiteral("Altro .."),
          QStringLiteral("ENPALS")};
}

Currency EnpalsWorkerRate(const TRecParacon& paracon) {
  return RoundHalfUp(2, Currency::FromDouble(paracon.PERCENPALS - paracon.PERCENPALSDITTA));
}

QString ApplySocialSecurity(WithholdingFigures& f, int tipoprev, const TRecParacon& paracon,
                            Currency supplierCpaRate, const WithholdingChainSettings& settings) {
  // The copy is compared with the new rates and bases below to decide which steps run.
  const WithholdingFigures before = f;
  f.TIPOPREV = tipoprev;
  f.PERCCPA = Currency();
  f.PERCINPS = Currency();
  if (tipoprev != 5) f.PERCENPALS = Currency();
  // A base is cleared when the new handling does not use it. PERCENASARCO may stay behind, but a
  // base that goes from an amount to zero still runs its step and brings ENASARCO to 0.
  if (tipoprev != 2) f.IMPENASARCO = Currency();
  if (tipoprev != 6) f.IMPENPALS = Currency();
  QString description = QStringLiteral("COMPENSI");
  switch (tipoprev) {
    case 1:
      f.PERCCPA = supplierCpaRate > Currency() ? supplierCpaRate : Currency::FromDouble(paracon.PERCCPA);
      f.PERCENASARCO = Currency();
      break;
    case 2:
      f.PERCENASARCO = Currency::FromDouble(paracon.PERCENASARCO);
      description = QStringLiteral("PROVVIGIONI");
      break;
    case 3: f.PERCINPS = Currency::FromDouble(paracon.PERCINPS1); break;
    case 4: f.PERCINPS = Currency::FromDouble(paracon.PERCINPS2); break;
    case 5: description.clear(); break;
    case 6: f.PERCENPALS = EnpalsWorkerRate(paracon); break;
    default: break;
  }
  // Only the steps whose inputs moved: a contribution typed by hand stays
  // when its rate and base are what they were.
  int steps = 0;
  if (f.PERCCPA != before.PERCCPA) steps |= kStepCpa;
  if (f.PERCINPS != before.PERCINPS) steps |= kStepInps;
  if (f.PERCENASARCO != before.PERCENASARCO || f.IMPENASARCO != before.IMPENASARCO) steps |= kStepEnasarco;
  if (f.PERCENPALS != before.PERCENPALS || f.IMPENPALS != before.IMPENPALS) steps |= kStepEnpals;
  // Leaving handling 1 shows why the closure is needed: PERCCPA falls to 0, CPA becomes 0, and
  // IMPIRPEF, TOTRIT, INPS and SALDO must follow even if their own rates did not move.
  RunWithholdingSteps(f, StepClosure(steps), settings);
  return description;
}

// TOTFATT is not set here although SALDO starts from it, so the caller must have filled it in. A
// taxable total of 1200 with 200 excluded gives ONORARI 1000.
void TakeDocumentFees(WithholdingFigures& f, Currency taxableTotal, Currency excludedTotal, Currency vatTotal,
                      const WithholdingChainSettings& settings) {
  f.ONORARI = taxableTotal - excludedTotal;
  f.NOSOGG = excludedTotal;
  f.RIMBORSI = excludedTotal;
  f.IVA = vatTotal;
  RunWithholdingSteps(f, StepClosure(kStepImpCpa | kStepCpa | kStepImpIrpef | kStepSaldo), settings);
}

void TakeJournalTotals(WithholdingFigures& f, bool journalMode, const WithholdingChainSettings& settings) {
  // Outside journal mode the fees stay as they are, but the steps still run because TOTFATT or
  // NOSOGG may have changed.
  if (journalMode) f.ONORARI = f.TOTFATT - f.NOSOGG;
  f.RIMBORSI = f.NOSOGG;
  RunWithholdingSteps(f, StepClosure(kStepImpCpa | kStepCpa | kStepImpIrpef | kStepSaldo), settings);
}

// The output is written only on success; a failed query leaves the caller's settings as they were.
Outcome ReadWithholdingChainSettings(CompanyContext& company, const QString& counterpartKey,
                                     WithholdingChainSettings* out) {
  WithholdingChainSettings s;
  s.decimals = company.Decimals().amount;
  s.accountsInEuro = company.Decimals().accountsInEuro;
  s.enpalsTotalRate = Currency::FromDouble(company.Paracon().PERCENPALS);
  if (QLatin1String(ProgramKind) == QLatin1String("CRVWIN") &&
      counterpartKey.startsWith(QLatin1String("C-"), Qt::CaseInsensitive)) {
    Prepared read(company.Connection(), QStringLiteral("SELECT OKRIT FROM PARCPAR ORDER BY COD LIMIT 1"));
    if (!read.Query({})) return Outcome::Failure(read.Error());
    // An empty PARCPAR counts as no: the base then leaves the CPA out.
    s.onFeesPlusCpa = read.Row() && read.Int(0) == 1;
  }
  *out = s;
  return Outcome::Success();
}

// A blank or unknown code is a success with found false, and only a failed query is a failure. The
// output is reset first, so no earlier supplier's values remain.
Outcome ReadSupplierWithholding(CompanyContext& company, const QString& supplierCode, SupplierWithholding* out) {
  *out = SupplierWithholding();
  if (supplierCode.trimmed().isEmpty()) return Outcome::Success();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT CODRIT, TIPOPREV, PERCCPA, KEYCONTO FROM FORNITO WHERE COD = ?"));
  if (!read.Query({supplierCode.trimmed()})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  out->found = true;
  out->CODRIT = read.Text(0).trimmed();
  out->TIPOPREV = int(read.Int(1));
  out->PERCCPA = Currency::FromDouble(read.Double(2));
  out->KEYCONTO = read.Text(3).trimmed();
  return Outcome::Success();
}

Outcome ReadWithholdingCodeRates(CompanyContext& company, const QString& code, WithholdingCodeRates* out) {
  *out = WithholdingCodeRates();
  if (code.trimmed().isEmpty()) return Outcome::Success();
  Prepared read(company.Connection(), QStringLiteral("SELECT DES, PERCRIT, PERCIMP FROM CODRIT WHERE COD = ?"));
  if (!read.Query({code.trimmed()})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  out->found = true;
  out->DES = read.Text(0).trimmed();
  out->PERCRIT = Currency::FromDouble(read.Double(1));
  out->PERCIMP = Currency::FromDouble(read.Double(2));
  return Outcome::Success();
}

void StoreWithholdingFigures(const WithholdingFigures& f, TRecCompter& r) {
  r.ONORARI = f.ONORARI;
  r.IVA = f.IVA;
  r.RIMBORSI = f.RIMBORSI;
  r.TOTFATT = f.TOTFATT;
  r.NETTO = f.SALDO;
  r.IMPIRPEF = f.IMPIRPEF;
  r.IMPENASARCO = f.IMPENASARCO;
  r.CPA = f.CPA;
  // INPS has two columns, one for each INPS handling: TIPOPREV 4 with 76 writes 0 to INPS1 and 76
  // to INPS2. Loading adds them up again.
  r.INPS1 = f.TIPOPREV == 3 ? f.INPS : Currency();
  r.INPS2 = f.TIPOPREV == 4 ? f.INPS : Currency();
  r.TOTRIT = f.TOTRIT;
  r.ENASARCO = f.ENASARCO;
  r.PERCIMP = f.PERCIMP;
  r.PERCRIT = f.PERCRIT;
  r.PERCCPA = f.PERCCPA;
  r.PERCENASARCO = f.PERCENASARCO;
  r.PERCINPS = f.PERCINPS;
  r.IMPENPALS = f.IMPENPALS;
  r.PERCENPALS = f.PERCENPALS;
  r.ENPALS = f.ENPALS;
  r.TIPOPREV = f.TIPOPREV;
  // Only the contributions withheld count here; the income tax stays apart in TOTRIT and the
  // company's shares in their own columns.
  r.TOTTRATT = f.ENASARCO + f.INPS + f.ENPALS;
  r.ENPALSDITTA = f.ENPALSDITTA;
  r.INPSAZ = f.INPSAZ;
  r.IMPCPA = f.IMPCPA;
}

// No step is run, so amounts typed by hand come back as they were stored.
WithholdingFigures LoadWithholdingFigures(const TRecCompter& r) {
  WithholdingFigures f;
  f.ONORARI = r.ONORARI;
  f.IVA = r.IVA;
  f.RIMBORSI = r.RIMBORSI;
  // NOSOGG is not stored by itself; the functions that take totals set RIMBORSI to the same
  // amount, which makes it the source here.
  f.NOSOGG = r.RIMBORSI;
  f.TOTFATT = r.TOTFATT;
  f.SALDO = r.NETTO;
  f.IMPIRPEF = r.IMPIRPEF;
  f.IMPENASARCO = r.IMPENASARCO;
  f.CPA = r.CPA;
  f.INPS = r.INPS1 + r.INPS2;
  f.TOTRIT = r.TOTRIT;
  f.ENASARCO = r.ENASARCO;
  f.PERCIMP = r.PERCIMP;
  f.PERCRIT = r.PERCRIT;
  f.PERCCPA = r.PERCCPA;
  f.PERCENASARCO = r.PERCENASARCO;
  f.PERCINPS = r.PERCINPS;
  f.IMPENPALS = r.IMPENPALS;
  f.PERCENPALS = r.PERCENPALS;
  f.ENPALS = r.ENPALS;
  f.TIPOPREV = r.TIPOPREV;
  f.ENPALSDITTA = r.ENPALSDITTA;
  f.INPSAZ = r.INPSAZ;
  f.IMPCPA = r.IMPCPA;
  return f;
}

// Length is counted after trimming, and the characters are not checked to be digits: "ABC2023X"
// gives "2023", while "ABC202" gives an empty string.
QString F24YearOfCode(const QString& f24Code) {
  const QString code = f24Code.trimmed();
  if (code.size() < 7) return {};
  return code.mid(3, 4);
}

}  // namespace crv
