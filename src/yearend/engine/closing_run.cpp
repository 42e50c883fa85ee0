/*
 * Posts the closing entries of the fiscal year: accruals, depreciation, the transfer of costs and
 * revenues to the result, and the closing of the balance-sheet accounts. RunClosing tests the
 * refusals and then runs one ClosingRun inside a transaction. The accruals and depreciation are
 * posted once for the year, the rest in one ClosePass per centre plus a last one for "*". Each
 * kind builds its lines in the same set, posted before the next build refills it. The result
 * travels from the first part of a pass to its last through the saved balances in SALDIFISCCENTRO,
 * and the stored id of each kind records whether it was posted.
 */
#include "yearend/engine/closing_run.h"

#include <vector>

#include "books/company_context.h"
#include "books/paracon.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "data/prepared_statements.h"
#include "data/sql_functions.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/year_end_lines.h"
#include "yearend/engine/forecast_update.h"
#include "yearend/engine/year_end_centres.h"
#include "yearend/engine/year_end_entries.h"
#include "yearend/engine/year_end_ids.h"
#include "data/failure_reason.h"

namespace crv {

namespace {

// The kinds of the accrual entries, k = 1..4 of the line builder.
struct AccrualKind {
  // The counter account is a pointer to a member, so the table can be constant while the account
  // itself is read from the company's settings when the entry is posted.
  int kind;
  const char* description;
  QString TRecParacon::*counter;
};
// Indexed with k - 1, so the order must stay that of the line builder: k = 1 is kind 10 with the
// account in RISCATT.
const AccrualKind kAccrualKinds[] = {
    {10, "RILEVAZIONE RISCONTI ATTIVI AL ", &TRecParacon::RISCATT},
    {11, "RILEVAZIONE RISCONTI PASSIVI AL ", &TRecParacon::RISCPAS},
    {12, "RILEVAZIONE RATEI ATTIVI AL ", &TRecParacon::RATEIATT},
    {13, "RILEVAZIONE RATEI PASSIVI AL ", &TRecParacon::RATEIPAS},
};

// The numbers go on from the accrual kinds, 10 to 13. The stored ids and the journal entries are
// looked up by them, and they index generated_, so a new kind must stay below 32.
enum ClosingKind { kCustomers = 14, kSuppliers = 15, kAssets = 16, kLiabilities = 17, kCosts = 18, kRevenues = 19,
                   kResult = 20, kDepreciation = 21 };

// Made for a single run: generated_ and omissions_ only accumulate. The choice, both progress
// objects and the company are references that must outlive it.
class ClosingRun {
 public:
  ClosingRun(CompanyContext& company, const ClosingChoice& choice, const RunProgress& steps, const RunProgress& lines,
             YearEndReport* report)
      : company_(company), choice_(choice), steps_(steps), lineProgress_(lines), report_(report),
        year_(company.FiscalYear()) {
    DefineEntryLineSet(lines_);
  }

  Outcome Run(bool* foundYearEndLines);

 private:
  // Gathers what the posting functions need to know of one entry. Kinds posted once for the whole
  // year leave first at its default.
  YearEndEntryPlan Plan(int kind, const QString& counter, const QString& centre, const QString& description,
                        bool first = true) const {
    YearEndEntryPlan plan;
    plan.kind = kind;
    plan.first = first;
    plan.counter = counter;
    plan.centre = centre;
    plan.description = description;
    plan.date = choice_.date;
    return plan;
  }
  // A kind's lines of one pass posted, or (first pass) the kind's earlier
  // entries removed when there are none; *posted when an entry was written.
  Outcome Generate(int kind, bool first, const QString& counter, const QString& centre, const QString& description,
                   bool* posted) {
    *posted = false;
    // An empty later pass must not remove anything: if centre A has posted customers and centre B
    // has none, a removal at B would delete the entry just made for A.
    if (lines_.RecordCount() == 0) {
      if (!first) return Outcome::Success();
      return RemoveYearEndEntries(company_, year_, kind);
    }
    return GenerateEntries(company_, year_, Plan(kind, counter, centre, description, first), lines_, lineProgress_,
                           omissions_, posted);
  }
  // A failed build stops the run, while a warning is only collected for the report and the run
  // goes on.
  Outcome Lines(const YearEndLines& built) {
    if (!built.outcome) return built.outcome;
    if (!built.warning.isEmpty()) omissions_.Add(built.warning);
    return Outcome::Success();
  }
  // The group selects the accounts for the line builder, the kind numbers the entry; the two
  // scales differ, as customers are group 2 and kind 14. The balance, when asked for, is taken
  // from the lines as built, before they go to posting.
  Outcome ClosingGroup(int group, int kind, bool first, const QString& counter, const QString& centre,
                       const QString& description, Currency* balance = nullptr) {
    steps_.Step();
    if (Outcome r = Lines(BuildCentreClosingLines(company_, centre, group, lines_)); !r) return r;
    if (balance) *balance = LinesBalance(lines_);
    bool posted = false;
    if (Outcome r = Generate(kind, first, counter, centre, description, &posted); !r) return r;
    // Set and never cleared: one pass that posts is enough for the kind to count as generated.
    if (posted) generated_[kind] = true;
    return Outcome::Success();
  }
  Outcome Accruals(bool* found);
  Outcome Depreciation(bool* found);
  Outcome RemoveEarlierResult();
  Outcome ClosePass(const QString& centre, const QString& suffix, bool first);
  Outcome PostResult(const QString& centre, const QString& suffix, bool first, Currency result, bool* posted);
  Outcome AddResultToFiscalBalances(const QString& centre, const QString& account, Currency debit, Currency credit);
  QStringList DoneLines();

  CompanyContext& company_;
  const ClosingChoice& choice_;
  const RunProgress& steps_;
  const RunProgress& lineProgress_;
  YearEndReport* report_;
  int year_;
  // Shared by every kind; its content holds only until the next builder fills it.
  TMemDataSet lines_;
  YearEndOmissions omissions_;
  bool generated_[32] = {};
};

// Posts the four accrual kinds for the whole year under centre "*". The found flag is raised as
// soon as one builder reports lines, and later makes RunClosing update the forecast.
Outcome ClosingRun::Accruals(bool* found) {
  const TRecParacon& p = company_.Paracon();
  for (int k = 1; k <= 4; ++k) {
    const AccrualKind& a = kAccrualKinds[k - 1];
    // Stepped for each kind even if it has no lines, to match the four steps ClosingSteps counts.
    steps_.Step();
    const YearEndLines built = BuildAccrualClosingLines(company_, year_, k, lines_);
    if (Outcome r = Lines(built); !r) return r;
    if (built.filled) *found = true;
    if (Outcome r = GenerateWholeKind(company_, year_,
                                      Plan(a.kind, p.*a.counter, QStringLiteral("*"),
                                           QString::fromUtf8(a.description) + DateToDMYText(choice_.date)),
                                      lines_, lineProgress_, omissions_);
        !r)
      return r;
  }
  return Outcome::Success();
}

Outcome ClosingRun::Depreciation(bool* found) {
  steps_.Step();
  const YearEndLines built = BuildDepreciationEntryLines(company_, year_, true, lines_);
  if (Outcome r = Lines(built); !r) return r;
  if (built.filled) *found = true;
  // The lines carry both the cost and the fund side: no counter account.
  return GenerateWholeKind(company_, year_,
                           Plan(kDepreciation, QString(), QStringLiteral("*"),
                                QStringLiteral("RILEVAZIONE AMMORTAMENTI ") + DateToDMYText(choice_.date)),
                           lines_, lineProgress_, omissions_);
}

// The result a previous run added to the saved balances of the profit and
// loss accounts is taken back out, centre by centre, as its result entries
// (still in the journal here) carried it; what the accounts held when the
// year was saved stays, so that the closing brings them to zero too. (A
// result allocated without a centre leaves opposite rows on a centre and on
// "*", which together net to nothing.)
Outcome ClosingRun::RemoveEarlierResult() {
  const TRecParacon& p = company_.Paracon();
  const qint64 id = LoadAutoId(company_, year_, kResult);
  // An id below 1, such as the -1 that Run stores for a kind with nothing posted, means there is
  // no earlier result to take out.
  if (id < 1) return Outcome::Success();
  struct Added {
    QString centre, account;
    Currency debit, credit;
  };
  std::vector<Added> added;
  {
    // A blank centre is read as "*", the key used for it in the saved balances. Only the profit
    // and loss accounts are read: the other side of the entry, on PROFITTI, was never added to
    // those balances.
    Prepared read(company_.Connection(),
                  QStringLiteral("SELECT CASE WHEN trim(coalesce(M.CODCENTRO, '')) = '' THEN '*' ELSE "
                                 "trim(M.CODCENTRO) END, M.KEYCONTO, total(M.DARE), total(M.AVERE) FROM MOVCON M "
                                 "JOIN GIOCON G ON G.IDDOC = M.IDDOC WHERE G.IDWIZAR = ? AND G.CODWIZAR = ? AND "
                                 "M.KEYCONTO IN (?, ?) GROUP BY 1, 2"));
    if (!read.Query({id, int(kResult), p.UTILE.trimmed(), p.PERDITA.trimmed()}))
      return Outcome::Failure(read.Error());
    for (; read.Row(); read.Next())
      added.push_back({read.Text(0), read.Text(1), Currency::FromDouble(read.Double(2)),
                       Currency::FromDouble(read.Double(3))});
    if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  }
  // The amounts go back with their sign turned: an earlier profit of 1,000 stands in the entry as
  // a credit, so -1,000 is added to AVEREFISC.
  for (const Added& a : added)
    if (Outcome r = AddResultToFiscalBalances(a.centre, a.account, -a.debit, -a.credit); !r) return r;
  return Outcome::Success();
}

Outcome ClosingRun::AddResultToFiscalBalances(const QString& centre, const QString& account, Currency debit,
                                              Currency credit) {
  // With no account set there is no balance row to change, and the call counts as done.
  if (account.trimmed().isEmpty()) return Outcome::Success();
  const QVariantList key{QString::number(year_), centre, account.trimmed()};
  // The parameters are numbered because the amounts come before the key in the bound list. The
  // sums are rounded to four decimals, so that adding a result and taking it out again leaves no
  // residue.
  static const QString sql =
      QStringLiteral("UPDATE SALDIFISCCENTRO SET DAREFISC = %1, AVEREFISC = %2 WHERE ANNO = ?3 AND CODCENTRO = ?4 AND "
                     "KEYCONTO = ?5")
          .arg(RoundedSumSql(QStringLiteral("DAREFISC"), QStringLiteral("?1"), 4),
               RoundedSumSql(QStringLiteral("AVEREFISC"), QStringLiteral("?2"), 4));
  Prepared add(company_.Connection(), sql);
  if (!add.Execute(QVariantList{debit.ToDouble(), credit.ToDouble()} + key)) return Outcome::Failure(add.Error());
  if (add.Changes() > 0) return Outcome::Success();
  // No row was changed, so the account has no saved balance for this year and centre yet: one is
  // created with zero opening amounts. Here the key is bound first, the reverse of the update.
  Prepared append(company_.Connection(),
                  QStringLiteral("INSERT INTO SALDIFISCCENTRO (ANNO, CODCENTRO, KEYCONTO, TIPOCONTO, DAREINI, "
                                 "AVEREINI, DAREFISC, AVEREFISC) VALUES (?, ?, ?, 0, 0, 0, ?, ?)"));
  if (!append.Execute(key + QVariantList{debit.ToDouble(), credit.ToDouble()}))
    return Outcome::Failure(append.Error());
  return Outcome::Success();
}

Outcome ClosingRun::PostResult(const QString& centre, const QString& suffix, bool first, Currency result,
                               bool* posted) {
  *posted = false;
  qint64 id = 0;
  // Comes before the test for zero, so the kind is prepared on the first pass even if that pass
  // has no result to post.
  if (Outcome r = PrepareYearEndKind(company_, year_, kResult, first, &id); !r) return r;
  steps_.Step();
  if (result.IsZero()) return Outcome::Success();
  const TRecParacon& p = company_.Paracon();
  // The sign picks the accounts: 1,000 gives a debit on PROFITTI and a credit on UTILE; -300 gives
  // a debit on PERDITA and a credit on PROFITTI, both for 300.
  const bool profit = result > Currency();
  AutoEntry entry = BeginAutoEntry(
      (profit ? QStringLiteral("per UTILE ESERCIZIO") : QStringLiteral("per PERDITA ESERCIZIO")) + suffix, centre, id,
      choice_.date, kResult);
  const Currency amount = result.Abs();
  const QString debit = profit ? p.PROFITTI : p.PERDITA;
  const QString credit = profit ? p.UTILE : p.PROFITTI;
  // A line that cannot be added is noted and the loop goes on; the entry, left with one side or
  // none, is then caught by the test below.
  for (const auto& [account, side] : {std::pair{debit, QStringLiteral("D")}, std::pair{credit, QStringLiteral("A")}})
    if (!AddAutoEntryLine(company_, entry, account, side, QString(), amount))
      omissions_.Add(QStringLiteral("IDCLOSEUTI: conto ") + account.trimmed() +
                     QStringLiteral(" non presente in archivio"));
  if (AutoEntryIsEmpty(entry) || !AutoEntryRefusal(entry).isEmpty()) {
    omissions_.Add(QStringLiteral("IDCLOSEUTI: scrittura \"") + entry.DESMOV +
                   QStringLiteral("\" non quadrata o vuota, non registrata"));
    // Not a failure of the run: posted stays false, which tells ClosePass to keep this result out
    // of the saved balances.
    return Outcome::Success();
  }
  // Unlike a refused entry, a failed write ends the run, and the entry's description is put in the
  // message.
  if (Outcome r = PostAgreeingAutoEntry(company_, entry); !r)
    return FailureWithReason(
        QStringLiteral("Errore durante la registrazione della scrittura \"") + entry.DESMOV + QStringLiteral("\""), r);
  generated_[kResult] = true;
  *posted = true;
  return Outcome::Success();
}

// One pass over a centre, in a fixed order: costs and revenues first, because they yield the
// result; then customers and suppliers; then the result goes into the saved balances; assets and
// liabilities last, because they close those balances.
Outcome ClosingRun::ClosePass(const QString& centre, const QString& suffix, bool first) {
  const TRecParacon& p = company_.Paracon();
  Currency result;
  bool resultPosted = false;
  if (choice_.epilogue) {
    Currency costs, revenues;
    if (Outcome r = ClosingGroup(4, kCosts, first, p.PROFITTI, centre,
                                 QStringLiteral("Epilogo comp. negativi") + suffix, &costs);
        !r)
      return r;
    if (Outcome r = ClosingGroup(5, kRevenues, first, p.PROFITTI, centre,
                                 QStringLiteral("Epilogo comp. positivi") + suffix, &revenues);
        !r)
      return r;
    // The closing lines of the costs are credits: their balance is the
    // costs' total with its sign turned.
    result = revenues - (-costs);
    // With costs of 700 and revenues of 1,000 the two balances are -700 and 1,000, so the result
    // is 1,000 - 700 = 300, a profit.
    if (Outcome r = PostResult(centre, suffix, first, result, &resultPosted); !r) return r;
  }
  if (choice_.customers)
    if (Outcome r = ClosingGroup(2, kCustomers, first, p.PATREND, centre,
                                 QStringLiteral("Chiusura generale conti (Crediti V/Clienti)") + suffix);
        !r)
      return r;
  if (choice_.suppliers)
    if (Outcome r = ClosingGroup(3, kSuppliers, first, p.PATREND, centre,
                                 QStringLiteral("Chiusura generale conti (Debiti V/Fornitori)") + suffix);
        !r)
      return r;
  // The result enters the saved balances, so that the balance-sheet
  // closing below closes the profit or loss account too; a result whose
  // entry could not be posted stays out, as it stays out of the journal.
  if (result.IsZero() || resultPosted) {
    // Zero counts as a profit, also when the epilogue was not chosen: it adds nothing to either
    // side of UTILE, but creates a row of zeros if the account has none. A result of -300 goes to
    // PERDITA as a debit of 300.
    const bool profit = result >= Currency();
    if (Outcome r = AddResultToFiscalBalances(centre, profit ? p.UTILE : p.PERDITA, profit ? Currency() : -result,
                                              profit ? result : Currency());
        !r)
      return r;
  }
  if (choice_.assets)
    if (Outcome r = ClosingGroup(0, kAssets, first, p.PATREND, centre,
                                 QStringLiteral("Chiusura generale conti (Attività)") + suffix);
        !r)
      return r;
  if (choice_.liabilities)
    if (Outcome r = ClosingGroup(1, kLiabilities, first, p.PATREND, centre,
                                 QStringLiteral("Chiusura generale conti (Passività)") + suffix);
        !r)
      return r;
  return Outcome::Success();
}

Outcome ClosingRun::Run(bool* foundYearEndLines) {
  *foundYearEndLines = false;
  // The total comes from ClosingSteps, so a call of Step added or dropped in the run has to be
  // matched there.
  steps_.Phase(QStringLiteral("Chiusura automatica"), ClosingSteps(company_, choice_));
  // Has to come before the passes: it reads the result entries of the earlier run, and the first
  // PostResult prepares that kind anew.
  if (choice_.epilogue)
    if (Outcome r = RemoveEarlierResult(); !r) return r;
  if (choice_.accruals)
    if (Outcome r = Accruals(foundYearEndLines); !r) return r;
  if (choice_.depreciation)
    if (Outcome r = Depreciation(foundYearEndLines); !r) return r;
  std::vector<YearEndCentre> centres;
  if (Outcome r = ReadYearEndCentres(company_, &centres); !r) return r;
  const bool closing =
      choice_.epilogue || choice_.customers || choice_.suppliers || choice_.assets || choice_.liabilities;
  if (closing) {
    // The lines without a centre are saved under "*": the last pass
    // closes them.
    bool first = true;
    for (const YearEndCentre& c : centres) {
      if (Outcome r = ClosePass(c.code, QStringLiteral(" - Centro: ") + c.description, first); !r) return r;
      first = false;
    }
    // With centres A and B the passes are A, B and "*", and only A is the first; with no centres
    // this pass is the first one and clears what an earlier run left.
    if (Outcome r = ClosePass(QStringLiteral("*"), QString(), first); !r) return r;
  }
  // A chosen kind that no pass posted gets -1 as its id, so DoneLines reports it as having nothing
  // to post. Accruals and depreciation are absent because they do not go through generated_.
  const std::pair<bool, int> chosen[] = {
      {choice_.epilogue, kCosts},       {choice_.epilogue, kRevenues},     {choice_.epilogue, kResult},
      {choice_.customers, kCustomers},  {choice_.suppliers, kSuppliers},   {choice_.assets, kAssets},
      {choice_.liabilities, kLiabilities}};
  for (const auto& [on, kind] : chosen)
    if (on && !generated_[kind])
      if (Outcome r = StoreAutoId(company_, year_, kind, -1); !r) return r;
  // Reached only when every part has succeeded; after a failure the report gets neither the
  // omissions nor the lines of what was done.
  if (report_) {
    report_->omissions = omissions_.texts;
    report_->done = DoneLines();
  }
  return Outcome::Success();
}

// A line per kind chosen, read back from the ids the run left: above 0 the
// kind's entries are in the journal, otherwise the run found nothing to post.
QStringList ClosingRun::DoneLines() {
  // One posted kind is enough for the whole group to be reported as generated.
  auto posted = [this](std::initializer_list<int> kinds) {
    for (int kind : kinds)
      if (LoadAutoId(company_, year_, kind) > 0) return true;
    return false;
  };
  QStringList done;
  if (choice_.accruals)
    done << (posted({10, 11, 12, 13}) ? QStringLiteral("Ratei e risconti: scritture generate")
                                      : QStringLiteral("Ratei e risconti: nessun rateo o risconto dell'esercizio "
                                                       "nell'archivio ratei / risconti, nessuna scrittura"));
  if (choice_.depreciation)
    done << (posted({kDepreciation})
                 ? QStringLiteral("Ammortamenti: scrittura generata")
                 : QStringLiteral("Ammortamenti: nessuna quota dell'esercizio registrata sui cespiti "
                                  "(Cespiti, \"2.  Prospetto ammortamenti\"), nessuna scrittura"));
  if (choice_.epilogue)
    done << (posted({kCosts, kRevenues, kResult}) ? QStringLiteral("Epilogo costi e ricavi e risultato: scritture generate")
                                                  : QStringLiteral("Epilogo costi e ricavi: nessun saldo da chiudere"));
  if (choice_.customers || choice_.suppliers || choice_.assets || choice_.liabilities)
    done << (posted({kCustomers, kSuppliers, kAssets, kLiabilities})
                 ? QStringLiteral("Chiusura conti patrimoniali: scritture generate")
                 : QStringLiteral("Chiusura conti patrimoniali: nessun saldo da chiudere"));
  return done;
}

}  // namespace

// Accruals and depreciation need the year's balances not yet saved, the epilogue needs them saved.
// Choosing both sides in one run is therefore refused whatever the state of the year.
QString ClosingRefusal(CompanyContext& company, const ClosingChoice& choice) {
  const bool saved = company.Paracon().OKSAVEFISC;
  if ((choice.accruals || choice.depreciation) && saved) return QString::fromUtf8(kAlreadySaved);
  if (choice.epilogue && !saved) return QString::fromUtf8(kNotSavedAtRun);
  if (ClosingSteps(company, choice) == 0) return QString::fromUtf8(kNoOption);
  return QString();
}

// Each centre is a pass, plus one for "*". The epilogue takes three steps a pass (costs, revenues,
// result): with two centres, epilogue and customers make 3 * 3 + 3 = 12. As there is at least one
// pass, 0 means that nothing was chosen, which ClosingRefusal relies on.
int ClosingSteps(CompanyContext& company, const ClosingChoice& choice) {
  const int passes = YearEndCentreCount(company) + 1;
  int steps = 0;
  if (choice.accruals) steps += 4;
  if (choice.depreciation) steps += 1;
  if (choice.epilogue) steps += 3 * passes;
  for (bool group : {choice.customers, choice.suppliers, choice.assets, choice.liabilities})
    if (group) steps += passes;
  return steps;
}

// An empty answer means the date is accepted; otherwise the message gives the year on four digits
// and its bounds.
QString ClosingDateRefusal(CompanyContext& company, const QDate& date) {
  const FiscalYearPeriod year = CurrentYearBounds(company);
  if (year.Holds(date)) return QString();
  return QStringLiteral("La data di registrazione deve rientrare nell'anno ") +
         QStringLiteral("%1").arg(year.year, 4, 10, QLatin1Char('0')) + QStringLiteral(" (") + year.Text() +
         QStringLiteral(")");
}

// Empty when nothing was left out, so the caller can test the text itself to decide whether to
// warn.
QString OmissionsWarning(const YearEndReport& report) {
  if (report.omissions.isEmpty()) return QString();
  return QStringLiteral("Scritture di fine anno non complete:\r") + report.omissions.join(QStringLiteral("\r"));
}

Outcome RunClosing(CompanyContext& company, const ClosingChoice& choice, const RunProgress& steps,
                   const RunProgress& lines, YearEndReport* report) {
  TMAdoConnection& db = company.Connection();
  // The run's work is its own: another window's pending changes are not
  // committed along with it.
  if (db.InTransaction()) return Outcome::Failure(QString::fromUtf8(kPendingWork));
  // Both refusals are tested before the transaction begins, so a refused run has written nothing.
  if (const QString refusal = ClosingRefusal(company, choice); !refusal.isEmpty()) return Outcome::Failure(refusal);
  if (const QString refusal = ClosingDateRefusal(company, choice.date); !refusal.isEmpty())
    return Outcome::Failure(refusal);
  bool found = false;
  {
    // Entries, saved balances and stored ids are kept together or not at all: a return before the
    // commit drops them. The block ends before the forecast update, which thus runs outside this
    // transaction.
    NestedTransaction tx(db);
    if (!tx.Began()) return tx.BeginFailure();
    ClosingRun run(company, choice, steps, lines, report);
    if (Outcome r = run.Run(&found); !r) return r;
    if (Outcome r = tx.Commit(); !r) return r;
  }
  // The forecast reads the year's depreciation and accrual entries.
  if (found)
    if (Outcome r = UpdateYearEndForecast(company); !r && report) report->forecastFailure = r.Message();
  // A forecast that could not be updated is only noted in the report, if there is one: the closing
  // is already committed, so the answer stays a success.
  return Outcome::Success();
}

}  // namespace crv
