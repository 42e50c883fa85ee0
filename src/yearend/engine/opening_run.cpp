/*
 * Posts the opening entries of the current fiscal year inside one transaction. The account groups
 * are opened in passes, one per cost centre and a last one for "*", while the deferrals are taken
 * up once for the whole company. Each step builds its lines in one shared dataset, which is then
 * turned into entries dated at the start of the year. What was posted is collected by entry kind,
 * and the closing report is written from that.
 */
#include "yearend/engine/opening_run.h"

#include "books/company_context.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/formats.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/year_end_lines.h"
#include "yearend/engine/year_end_centres.h"
#include "yearend/engine/year_end_entries.h"
#include "yearend/engine/year_end_ids.h"

namespace crv {

namespace {

// Ties an option to the two numbers it needs: group selects the lines to build, kind identifies
// the entries and indexes generated_ and posted_.
struct OpeningGroup {
  bool OpeningChoice::*chosen;
  int group;
  int kind;
  const char* description;
};
// The order here is the order of posting within a pass and of the report lines.
const OpeningGroup kGroups[] = {
    {&OpeningChoice::customers, 2, 6, "Apertura generale conti (Crediti V/Clienti)"},
    {&OpeningChoice::suppliers, 3, 7, "Apertura generale conti (Debiti V/Forn.)"},
    {&OpeningChoice::assets, 0, 8, "Apertura generale conti (Attività)"},
    {&OpeningChoice::liabilities, 1, 9, "Apertura generale conti (Passività)"},
};

// Serves a single run: the posted totals and omissions build up in it and are not reset. It keeps
// references to the choice and the progress objects, which must outlive it.
class OpeningRun {
 public:
  OpeningRun(CompanyContext& company, const OpeningChoice& choice, const RunProgress& steps, const RunProgress& lines)
      : company_(company), choice_(choice), steps_(steps), lineProgress_(lines), year_(company.FiscalYear()),
        date_(company.YearStart()) {
    DefineEntryLineSet(lines_);
  }

  Outcome Run(YearEndReport* report) {
    steps_.Phase(QStringLiteral("Apertura automatica"), OpeningSteps(company_, choice_));
    std::vector<YearEndCentre> centres;
    if (Outcome r = ReadYearEndCentres(company_, &centres); !r) return r;
    bool first = true;
    for (const YearEndCentre& c : centres) {
      if (Outcome r = OpenPass(c.code, QStringLiteral(" - Centro: ") + c.description, first); !r) return r;
      first = false;
    }
    // Without centres this is the first pass, so first is still true here.
    if (Outcome r = OpenPass(QStringLiteral("*"), QString(), first); !r) return r;
    // Checked only after the last pass, because a kind with nothing in one centre may still post
    // in another. A chosen kind that posted in none is stored with -1.
    for (const OpeningGroup& g : kGroups)
      if (choice_.*g.chosen && !generated_[g.kind])
        if (Outcome r = StoreAutoId(company_, year_, g.kind, -1); !r) return r;
    if (choice_.deferrals) {
      const TRecParacon& p = company_.Paracon();
      if (Outcome r = Deferrals(1, 4, p.RISCATT, "Ripresa competenze risconti attivi esercizi precedenti"); !r)
        return r;
      if (Outcome r = Deferrals(2, 5, p.RISCPAS, "Ripresa competenze risconti passivi esercizi precedenti"); !r)
        return r;
    }
    // Filled only when every step has succeeded; an earlier return leaves the caller's report
    // untouched.
    if (report) {
      report->omissions = omissions_.texts;
      report->done = DoneLines();
    }
    return Outcome::Success();
  }

 private:
  YearEndEntryPlan Plan(int kind, bool first, const QString& counter, const QString& centre,
                        const QString& description) const {
    YearEndEntryPlan plan;
    plan.kind = kind;
    plan.first = first;
    plan.counter = counter;
    plan.centre = centre;
    plan.description = description;
    plan.date = date_;
    plan.opening = true;
    return plan;
  }

  Outcome OpenPass(const QString& centre, const QString& suffix, bool first) {
    for (const OpeningGroup& g : kGroups) {
      if (!(choice_.*g.chosen)) continue;
      steps_.Step();
      const YearEndLines built = BuildCentreOpeningLines(company_, centre, g.group, lines_);
      if (!built.outcome) return built.outcome;
      if (!built.filled) {
        // With no lines to post, GenerateEntries is not reached, so the kind's earlier entries are
        // removed here. Only the first pass may do it: a later one would also remove what this run
        // has just posted for other centres.
        if (first)
          if (Outcome r = RemoveYearEndEntries(company_, year_, g.kind); !r) return r;
        continue;
      }
      bool posted = false;
      if (Outcome r = GenerateEntries(company_, year_,
                                      Plan(g.kind, first, company_.Paracon().PATRINI, centre,
                                           QString::fromUtf8(g.description) + suffix),
                                      lines_, lineProgress_, omissions_, &posted, &posted_[g.kind]);
          !r)
        return r;
      // Set but never cleared, so one posting pass is enough to keep the -1 away from this kind.
      if (posted) generated_[g.kind] = true;
    }
    return Outcome::Success();
  }

  Outcome Deferrals(int builderKind, int kind, const QString& counter, const char* description) {
    steps_.Step();
    // builderKind (1 or 2) selects the lines to build, while kind (4 or 5) marks the entries; the
    // two numberings are separate.
    const YearEndLines built = BuildAccrualOpeningLines(company_, builderKind, lines_);
    if (!built.outcome) return built.outcome;
    // There is a single pass for the whole company, hence first is true and the centre is "*".
    return GenerateWholeKind(company_, year_,
                             Plan(kind, true, counter, QStringLiteral("*"), QString::fromUtf8(description)), lines_,
                             lineProgress_, omissions_, &posted_[kind]);
  }

  // A line per kind chosen, from what this run posted: how many entries,
  // their date and total, or that there was nothing to open.
  QStringList DoneLines() const {
    QStringList done;
    for (const OpeningGroup& g : kGroups)
      if (choice_.*g.chosen)
        done << DoneLine(g.description, posted_[g.kind],
                         "nessun saldo dell'esercizio precedente da riaprire, nessuna scrittura");
    if (choice_.deferrals) {
      done << DoneLine("Ripresa competenze risconti attivi esercizi precedenti", posted_[4],
                       "nessun risconto attivo da riprendere, nessuna scrittura");
      done << DoneLine("Ripresa competenze risconti passivi esercizi precedenti", posted_[5],
                       "nessun risconto passivo da riprendere, nessuna scrittura");
    }
    return done;
  }

  QString DoneLine(const char* description, const YearEndPosted& posted, const char* nothing) const {
    const QString head = QString::fromUtf8(description) + QStringLiteral(": ");
    if (posted.entries == 0) return head + QString::fromUtf8(nothing);
    // The last three texts go in through one arg call, so a percent sign within one of them is not
    // taken for a placeholder.
    return head +
           QStringLiteral("%1 %2 al %3, totale %4")
               .arg(posted.entries)
               .arg(posted.entries == 1 ? QStringLiteral("scrittura") : QStringLiteral("scritture"),
                    DateToDMYText(date_), FormatNumberText(posted.amount.ToDouble(), 2, true));
  }

  CompanyContext& company_;
  const OpeningChoice& choice_;
  const RunProgress& steps_;
  const RunProgress& lineProgress_;
  int year_;
  QDate date_;
  TMemDataSet lines_;
  YearEndOmissions omissions_;
  // Indexed by entry kind, of which this run uses 4 to 9; a new kind must stay below 16.
  bool generated_[16] = {};
  YearEndPosted posted_[16];
};

}  // namespace

QString OpeningRefusal(CompanyContext& company, const OpeningChoice& choice) {
  if (company.Paracon().OKSAVEFISC) return QString::fromUtf8(kYearAlreadySaved);
  // Zero steps means nothing was chosen, since a chosen group counts at least the "*" pass.
  if (OpeningSteps(company, choice) == 0) return QString::fromUtf8(kNoOption);
  return QString();
}

// Must agree with the Step calls of the run. With two centres there are three passes, so
// customers, suppliers and deferrals together give 2 x 3 + 2 = 8 steps.
int OpeningSteps(CompanyContext& company, const OpeningChoice& choice) {
  const int passes = YearEndCentreCount(company) + 1;
  int steps = 0;
  for (const OpeningGroup& g : kGroups)
    if (choice.*g.chosen) steps += passes;
  if (choice.deferrals) steps += 2;
  return steps;
}

Outcome RunOpening(CompanyContext& company, const OpeningChoice& choice, const RunProgress& steps,
                   const RunProgress& lines, YearEndReport* report) {
  TMAdoConnection& db = company.Connection();
  // Tested before anything else, so the run starts only when no transaction is open on the
  // connection and the commit below covers its own work.
  if (db.InTransaction()) return Outcome::Failure(QString::fromUtf8(kPendingWork));
  if (const QString refusal = OpeningRefusal(company, choice); !refusal.isEmpty()) return Outcome::Failure(refusal);
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  OpeningRun run(company, choice, steps, lines);
  // The report is written before the commit, so it holds good only if the returned outcome is a
  // success.
  if (Outcome r = run.Run(report); !r) return r;
  return tx.Commit();
}

}  // namespace crv
