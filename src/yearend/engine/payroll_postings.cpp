/*
 * Turns a monthly payroll summary into journal entries. The summary is read from its row and its
 * dependent amounts are derived; a plan then builds sixteen entries on the configured accounts,
 * the sign of an amount deciding which way round an entry goes, and the posting step hands them
 * one by one to the automatic entry functions. The derivation has to run before the plan, which
 * takes the company shares and the rounding as given. Each planned entry balances by itself, and
 * together they leave the amount to pay on the employees' account. Entries that cannot be built
 * are collected as text, while a failed write ends the run.
 */
#include "yearend/engine/payroll_postings.h"

#include <cmath>
#include <iterator>

#include "books/company_context.h"
#include "books/company_years.h"
#include "books/paracon.h"
#include "common/dates.h"
#include "common/run_progress.h"
#include "data/dataset.h"
#include "data/failure_reason.h"
#include "data/field.h"
#include "data/prepared_statements.h"
#include "entry/engine/agreeing_auto_entry.h"
#include "ledger/engine/auto_postings.h"
#include "ledger/engine/section_progressives.h"

namespace crv {

namespace {

// Kind of guided operation of the payroll, and the operation type its
// entries carry.
constexpr int kPayrollOperationKind = 1;
const QString kPayrollOperationType = QStringLiteral("30");

// The summary's amounts by column, in the order of PayrollAmountColumns.
std::vector<Currency PayrollSummary::*> AmountMembers() {
  // PayrollFromRow pairs this list with PayrollAmountColumns by position, so both must hold the
  // same 27 amounts in the same order. A change to one alone would put values in the wrong member
  // or index past the end.
  return {&PayrollSummary::LORDO,         &PayrollSummary::ASSFAM,      &PayrollSummary::TRASFERTE,
          &PayrollSummary::TFRANNOPRE,    &PayrollSummary::TFRANNO,     &PayrollSummary::INPSVER,
          &PayrollSummary::CASEDVER,      &PayrollSummary::SOCIALIVER,  &PayrollSummary::SOCIALIVER2,
          &PayrollSummary::INPSDIP,       &PayrollSummary::CASEDDIP,    &PayrollSummary::SOCIALIDIP,
          &PayrollSummary::SOCIALIDIP2,   &PayrollSummary::INPSDIT,     &PayrollSummary::CASEDDIT,
          &PayrollSummary::SOCIALIDIT,    &PayrollSummary::SOCIALIDIT2, &PayrollSummary::RIT1001VER,
          &PayrollSummary::RIT1012VER,    &PayrollSummary::FISCALIVER,  &PayrollSummary::FISCALIVER2,
          &PayrollSummary::FISCALIVER3,   &PayrollSummary::RIMB730,     &PayrollSummary::ACCONTI,
          &PayrollSummary::NETTODAPAGARE, &PayrollSummary::NETTO,       &PayrollSummary::ARRTOT};
}

// Amounts are kept to the cent.
Currency Cents(Currency value) { return Currency::FromDouble(std::round(value.ToDouble() * 100.0) / 100.0); }

using AccountColumn = QString PayrollAccounts::*;

// The configuration's accounts: their WIZPAGCG columns and captions.
struct AccountField {
  // The pointer to member lets one table serve both the plan, which picks an account by member,
  // and the messages, which look up a caption by column name.
  AccountColumn member;
  const char* column;
  const char* caption;
};
constexpr AccountField kAccountFields[] = {
    {&PayrollAccounts::CSALARI, "CSALARI", "Salari e stipendi"},
    {&PayrollAccounts::CTRASFERTE, "CTRASFERTE", "Trasferte"},
    {&PayrollAccounts::CONERIDEB, "CONERIDEB", "Oneri contributivi a deb. azienda"},
    {&PayrollAccounts::CONERICRE, "CONERICRE", "Oneri contributivi a cre. azienda"},
    {&PayrollAccounts::CDIPENDENTI, "CDIPENDENTI", "Dipendenti c/retribuzioni"},
    {&PayrollAccounts::CACCONTI, "CACCONTI", "Dipendenti c/acconti"},
    {&PayrollAccounts::CARRATT, "CARRATT", "Arrotondamenti attivi"},
    {&PayrollAccounts::CARRPAS, "CARRPAS", "Arrotondamenti passivi"},
    {&PayrollAccounts::CDM10DEB, "CDM10DEB", "INPS c/DM10 a debito"},
    {&PayrollAccounts::CDM10CRE, "CDM10CRE", "INPS c/DM10 a credito"},
    {&PayrollAccounts::CEDILE, "CEDILE", "Altri enti previdenziali"},
    {&PayrollAccounts::CSOCIALI, "CSOCIALI", "Altri enti previdenziali ( A )"},
    {&PayrollAccounts::CSOCIALI2, "CSOCIALI2", "Altri enti previdenziali ( B )"},
    {&PayrollAccounts::C1001, "C1001", "Erario c/ritenute 1001"},
    {&PayrollAccounts::C1012, "C1012", "Erario c/ritenute 1012"},
    {&PayrollAccounts::CFISCALI, "CFISCALI", "Erario c/ritenute (altre) ( A )"},
    {&PayrollAccounts::CFISCALI2, "CFISCALI2", "Erario c/ritenute (altre) ( B )"},
    {&PayrollAccounts::CFISCALI3, "CFISCALI3", "Imposta sostitutiva TFR 1712"},
    {&PayrollAccounts::CTFR, "CTFR", "Accantonamento TFR"},
    {&PayrollAccounts::CFDOTFR, "CFDOTFR", "F/do accantonamento TFR"},
};

// Linear search on the member pointer. A member without a row here would get the column of the
// first row, CSALARI, so a new account used by the plan needs its own row in the table.
const AccountField& FieldOf(AccountColumn member) {
  for (const AccountField& f : kAccountFields)
    if (f.member == member) return f;
  return kAccountFields[0];
}

// Compares the text and not the pointer. A column without a row is returned as its own caption, so
// the message still names it.
const char* CaptionOf(const char* column) {
  for (const AccountField& f : kAccountFields)
    if (qstrcmp(f.column, column) == 0) return f.caption;
  return column;
}

// Builder that appends to the caller's list: Entry opens an entry, and the D and A calls chained
// after it add debit and credit lines to the entry opened last. It holds references only, so the
// list and the accounts must outlive it.
class Plan {
 public:
  Plan(std::vector<PayrollEntry>& entries, const PayrollAccounts& accounts) : entries_(entries), accounts_(accounts) {}
  Plan& Entry(const char* number, const char* prefix) {
    entries_.push_back({QString::fromLatin1(number), QString::fromUtf8(prefix), {}});
    return *this;
  }
  Plan& D(AccountColumn account, const QString& note, Currency amount) { return Line("D", account, note, amount); }
  Plan& A(AccountColumn account, const QString& note, Currency amount) { return Line("A", account, note, amount); }

 private:
  // Needs an entry already opened, since back() on an empty vector is undefined. The account is
  // stored even when it is empty, with its column name, so that PostPayrollEntries can say which
  // setting is missing.
  Plan& Line(const char* side, AccountColumn account, const QString& note, Currency amount) {
    entries_.back().lines.push_back(
        {QString::fromLatin1(side), accounts_.*account, note, amount, FieldOf(account).column});
    return *this;
  }
  std::vector<PayrollEntry>& entries_;
  const PayrollAccounts& accounts_;
};

}  // namespace

const QStringList& PayrollAmountColumns() {
  static const QStringList columns{
      "LORDO",      "ASSFAM",     "TRASFERTE",  "TFRANNOPRE",  "TFRANNO",    "INPSVER",     "CASEDVER",
      "SOCIALIVER", "SOCIALIVER2", "INPSDIP",   "CASEDDIP",    "SOCIALIDIP", "SOCIALIDIP2", "INPSDIT",
      "CASEDDIT",   "SOCIALIDIT", "SOCIALIDIT2", "RIT1001VER", "RIT1012VER", "FISCALIVER", "FISCALIVER2",
      "FISCALIVER3", "RIMB730",   "ACCONTI",    "NETTODAPAGARE", "NETTO",    "ARRTOT"};
  return columns;
}

// Texts are trimmed and amounts rounded to the cent on the way in, so later sums start from whole
// cents. The derived columns are taken as stored; nothing is recalculated here.
PayrollSummary PayrollFromRow(TDataSet& row) {
  PayrollSummary s;
  s.IDWIZ = row.FieldByName(QStringLiteral("IDWIZ"))->AsLargeInt();
  s.DATREG = row.FieldByName(QStringLiteral("DATREG"))->AsDateTime().date();
  s.PERIODO = row.FieldByName(QStringLiteral("PERIODO"))->AsString().trimmed();
  s.CODCENTRO = row.FieldByName(QStringLiteral("CODCENTRO"))->AsString().trimmed();
  s.UNIPRO = row.FieldByName(QStringLiteral("UNIPRO"))->AsString().trimmed();
  const auto members = AmountMembers();
  const QStringList& columns = PayrollAmountColumns();
  for (int i = 0; i < columns.size(); ++i) s.*members[size_t(i)] = Cents(row.FieldByName(columns[i])->AsCurrency());
  return s;
}

// Works in place and overwrites only the derived members, so a second call on the same input gives
// the same result. NETTO has to be set before ARRTOT, which uses it.
void DerivePayrollAmounts(PayrollSummary& s) {
  // ASSFAM is added back because entry 2 of the plan debits it to the INPS account. INPSVER 500,
  // ASSFAM 60 and INPSDIP 180 give a company share of 380. A negative share is a credit and
  // selects the "b" form of its entry.
  s.INPSDIT = s.INPSVER + s.ASSFAM - s.INPSDIP;
  s.CASEDDIT = s.CASEDVER - s.CASEDDIP;
  s.SOCIALIDIT = s.SOCIALIVER - s.SOCIALIDIP;
  s.SOCIALIDIT2 = s.SOCIALIVER2 - s.SOCIALIDIP2;
  // FISCALIVER3 and RIMB730 are not deducted: in the plan the first does not touch the employees'
  // account and the second cancels out on it. LORDO 2000, INPSDIP 180, RIT1001VER 250 and ACCONTI
  // 100 give 1470.
  s.NETTO = s.LORDO - s.INPSDIP - s.CASEDDIP - s.SOCIALIDIP - s.SOCIALIDIP2 - s.RIT1001VER - s.RIT1012VER -
            s.FISCALIVER - s.FISCALIVER2 - s.ACCONTI;
  // Positive when less is paid than is due: NETTO 1470.40 against 1470 to pay gives 0.40 and entry
  // 13a, while NETTO 1469.80 gives -0.20 and entry 13b.
  s.ARRTOT = s.NETTO - s.NETTODAPAGARE;
}

// A failed query and a missing row give the same answer: found stays false, the accounts are empty
// and the titles keep their defaults. A caller cannot tell the two apart from the result.
PayrollAccounts ReadPayrollAccounts(CompanyContext& company) {
  PayrollAccounts a;
  Prepared read(company.Connection(),
                QStringLiteral("SELECT CSALARI, CTRASFERTE, CONERIDEB, CONERICRE, CDIPENDENTI, CACCONTI, CARRATT, "
                               "CARRPAS, CDM10DEB, CDM10CRE, CEDILE, CSOCIALI, CSOCIALI2, C1001, C1012, CFISCALI, "
                               "CFISCALI2, CFISCALI3, CTFR, CFDOTFR, LABCASED, LABSOCIALI, LABSOCIALI2, LABFISCALI, "
                               "LABFISCALI2 FROM WIZPAGCG WHERE COD = '01'"));
  if (!read.Query({}) || !read.Row()) return a;
  a.found = true;
  // Follows the column order of the SELECT, twenty accounts and then five titles. If one list
  // changes without the other, values land in the wrong account.
  QString* fields[] = {&a.CSALARI,  &a.CTRASFERTE, &a.CONERIDEB, &a.CONERICRE,  &a.CDIPENDENTI,
                       &a.CACCONTI, &a.CARRATT,    &a.CARRPAS,   &a.CDM10DEB,   &a.CDM10CRE,
                       &a.CEDILE,   &a.CSOCIALI,   &a.CSOCIALI2, &a.C1001,      &a.C1012,
                       &a.CFISCALI, &a.CFISCALI2,  &a.CFISCALI3, &a.CTFR,       &a.CFDOTFR,
                       &a.LABCASED, &a.LABSOCIALI, &a.LABSOCIALI2, &a.LABFISCALI, &a.LABFISCALI2};
  for (int i = 0; i < int(std::size(fields)); ++i) *fields[i] = read.Text(i).trimmed();
  return a;
}

// CDIPENDENTI ties the plan together: entries 1, 2, 14 and 15 credit it with LORDO in all, and
// entries 3, 4 and 9 to 13 take off advances, employee contributions, withholdings and rounding.
// What remains is NETTODAPAGARE, so a change to one of these lines must be matched in
// DerivePayrollAmounts. Entries with zero amounts are planned too.
std::vector<PayrollEntry> PlanPayrollEntries(const PayrollSummary& s, const PayrollAccounts& a) {
  using P = PayrollAccounts;
  std::vector<PayrollEntry> entries;
  Plan p(entries, a);
  // Chosen once and shared by entries 2, 4 and 5, so that they net to INPSVER on a single account.
  // With INPSVER 500, ASSFAM 60 and INPSDIP 180, the credits of 180 and 380 less the debit of 60
  // leave 500.
  const AccountColumn inps = s.INPSVER >= Currency() ? &P::CDM10DEB : &P::CDM10CRE;
  auto text = [](const char* t) { return QString::fromUtf8(t); };
  const QString salaries = text("Stipendi e salari");
  // Allowances and TFR are part of LORDO but are credited to the employees by entries 2, 14 and
  // 15, so they come off here. LORDO 2000, ASSFAM 60, TRASFERTE 100 and TFRANNO 40 give debits of
  // 1800 and 100 against a credit of 1900.
  p.Entry("1", "STIPENDI E SALARI ")
      .D(&P::CSALARI, salaries, s.LORDO - s.ASSFAM - s.TRASFERTE - s.TFRANNO - s.TFRANNOPRE)
      .D(&P::CTRASFERTE, text("Trasferte"), s.TRASFERTE)
      .A(&P::CDIPENDENTI, salaries, s.LORDO - s.ASSFAM - s.TFRANNO - s.TFRANNOPRE);
  p.Entry("2", "ASSEGNI FAMILIARI E INDENNITA' ")
      .D(inps, text("Ass.fam ed indenn."), s.ASSFAM)
      .A(&P::CDIPENDENTI, text("Ass.fam ed indenn."), s.ASSFAM);
  p.Entry("3", "ACCONTI VERSATI A DIPENDENTI ")
      .D(&P::CDIPENDENTI, text("Acconti corrisposti"), s.ACCONTI)
      .A(&P::CACCONTI, text("Acconti corrisposti"), s.ACCONTI);
  // One debit for the sum of the employees' shares, with a credit for each fund. The company's
  // shares reach the same fund accounts through entries 5 to 8.
  p.Entry("4", "ONERI SOCIALI A CARICO DIPENDENTI ")
      .D(&P::CDIPENDENTI, text("Oneri carico dip."), s.INPSDIP + s.CASEDDIP + s.SOCIALIDIP + s.SOCIALIDIP2)
      .A(inps, text("Inps carico dip."), s.INPSDIP)
      .A(&P::CEDILE, a.LABCASED + text(" car.dip"), s.CASEDDIP)
      .A(&P::CSOCIALI, a.LABSOCIALI + text(" car.dip"), s.SOCIALIDIP)
      .A(&P::CSOCIALI2, a.LABSOCIALI2 + text(" car.dip"), s.SOCIALIDIP2);
  // Zero takes the "a" form. The "b" form negates the amount so that its lines are positive:
  // INPSDIT -50 debits the INPS account and credits CONERICRE with 50.
  if (s.INPSDIT >= Currency())
    p.Entry("5a", "ONERI INPS CARICO DITTA ")
        .D(&P::CONERIDEB, text("INPS carico ditta"), s.INPSDIT)
        .A(inps, text("INPS carico ditta"), s.INPSDIT);
  else
    p.Entry("5b", "CREDITI INPS A FAVORE DITTA ")
        .D(inps, text("INPS a credito"), -s.INPSDIT)
        .A(&P::CONERICRE, text("INPS a credito"), -s.INPSDIT);
  // The three further contributions: owed by the company, or its credit.
  struct Fund {
    const char* owed;
    const char* credit;
    const char *owedPrefix, *creditPrefix;
    AccountColumn account;
    // Refers to a title inside the accounts passed in, which outlive this array.
    const QString& title;
    Currency amount;
  };
  const Fund funds[] = {
      {"6a", "6b", "ONERI CASSA EDILE CARICO DITTA ", "CREDITI CASSA EDILE A FAVORE DITTA ", &P::CEDILE, a.LABCASED,
       s.CASEDDIT},
      {"7a", "7b", "ALTRI ONERI CARICO DITTA ", "ALTRI CREDITI A FAVORE DITTA ", &P::CSOCIALI, a.LABSOCIALI,
       s.SOCIALIDIT},
      {"8a", "8b", "ALTRI ONERI CARICO DITTA ", "ALTRI CREDITI A FAVORE DITTA ", &P::CSOCIALI2, a.LABSOCIALI2,
       s.SOCIALIDIT2},
  };
  // The sign decides the sides as in entry 5: CASEDDIT 30 gives 6a, debiting CONERIDEB and
  // crediting CEDILE, and -30 gives 6b, debiting CEDILE and crediting CONERICRE with 30.
  for (const Fund& f : funds) {
    if (f.amount >= Currency()) {
      const QString note = f.title + text(" car.dit");
      p.Entry(f.owed, f.owedPrefix).D(&P::CONERIDEB, note, f.amount).A(f.account, note, f.amount);
    } else {
      const QString note = f.title + text(" credito");
      p.Entry(f.credit, f.creditPrefix).D(f.account, note, -f.amount).A(&P::CONERICRE, note, -f.amount);
    }
  }
  const QString refund = s.RIMB730 > Currency()   ? text("Rimborso 730 ")
                         : s.RIMB730 < Currency() ? text("Recupero 730 ")
                                                  : QString();
  // The first pair of lines includes RIMB730 and the second pair takes it out again, so the refund
  // shows on its own lines while the net stays RIT1001VER. 100 with a refund of 30 posts 130 and
  // then 30 back; with a recovery of 30 it posts 70 and the -30 lines add the rest.
  const Currency withheld = s.RIT1001VER + s.RIMB730;
  // RIT1001VER alone picks the form, whatever the sign of withheld: 10 with RIMB730 at -30 is
  // still 9a, with withheld at -20.
  if (s.RIT1001VER >= Currency())
    p.Entry("9a", "RITENUTE 1001 CARICO DIPENDENTI ")
        .D(&P::CDIPENDENTI, text("ritenute 1001"), withheld)
        .A(&P::C1001, text("ritenute 1001"), withheld)
        .A(&P::CDIPENDENTI, refund, s.RIMB730)
        .D(&P::C1001, refund, s.RIMB730);
  else
    p.Entry("9b", "CREDITI SU RITENUTE 1001 ")
        .D(&P::C1001, text("ritenute 1001"), -withheld)
        .A(&P::CDIPENDENTI, text("ritenute 1001"), -withheld)
        .D(&P::C1001, refund, s.RIMB730)
        .A(&P::CDIPENDENTI, refund, s.RIMB730);
  if (s.RIT1012VER >= Currency())
    p.Entry("10a", "RITENUTE 1012 CARICO DIPENDENTI ")
        .D(&P::CDIPENDENTI, text("ritenute 1012"), s.RIT1012VER)
        .A(&P::C1012, text("ritenute 1012"), s.RIT1012VER);
  else
    p.Entry("10b", "CREDITI SU RITENUTE 1012 ")
        .D(&P::C1012, text("ritenute 1012"), -s.RIT1012VER)
        .A(&P::CDIPENDENTI, text("ritenute 1012"), -s.RIT1012VER);
  struct Withholding {
    const char *owed, *credit;
    AccountColumn account;
    const QString& title;
    Currency amount;
  };
  const Withholding others[] = {{"11a", "11b", &P::CFISCALI, a.LABFISCALI, s.FISCALIVER},
                                {"12a", "12b", &P::CFISCALI2, a.LABFISCALI2, s.FISCALIVER2}};
  for (const Withholding& w : others) {
    const QString note = text("ritenute ") + w.title;
    if (w.amount >= Currency())
      p.Entry(w.owed, "ALTRE RITENUTE FISCALI CARICO DIPENDENTI ")
          .D(&P::CDIPENDENTI, note, w.amount)
          .A(w.account, note, w.amount);
    else
      p.Entry(w.credit, "CREDITI SU ALTRE RITENUTE FISCALI ")
          .D(w.account, note, -w.amount)
          .A(&P::CDIPENDENTI, note, -w.amount);
  }
  // Clears the difference between NETTO and the amount to pay from the employees' account, as
  // income when positive and as a cost when negative.
  if (s.ARRTOT >= Currency())
    p.Entry("13a", "ARR.TI ATTIVI SU SALARI E STIPENDI ")
        .D(&P::CDIPENDENTI, text("arrotondamenti"), s.ARRTOT)
        .A(&P::CARRATT, text("arrotondamenti"), s.ARRTOT);
  else
    p.Entry("13b", "ARR.TI PASSIVI SU SALARI E STIPENDI ")
        .D(&P::CARRPAS, text("arrotondamenti"), -s.ARRTOT)
        .A(&P::CDIPENDENTI, text("arrotondamenti"), -s.ARRTOT);
  // The share of the current year is debited to CTFR, while entry 15 takes the share of earlier
  // years from the fund CFDOTFR instead.
  p.Entry("14", "QUOTA TFR MATURATA NELL'ESERCIZIO ")
      .D(&P::CTFR, text("TFR"), s.TFRANNO)
      .A(&P::CDIPENDENTI, text("TFR"), s.TFRANNO);
  p.Entry("15", "QUOTA TFR MATURATA NEGLI ES. PRECEDENTI ")
      .D(&P::CFDOTFR, text("fondo TFR"), s.TFRANNOPRE)
      .A(&P::CDIPENDENTI, text("fondo TFR"), s.TFRANNOPRE);
  p.Entry("16", "ANTICIPO IMPOSTA SOSTITUTIVA SU TFR ")
      .D(&P::CFDOTFR, text("antic.imp.sost.TFR"), s.FISCALIVER3)
      .A(&P::CFISCALI3, text("antic.imp.sost.TFR"), s.FISCALIVER3);
  return entries;
}

// An invalid date passes without any check, so a caller that requires a date must test for it. The
// warning may be null; it is cleared first, so a refusal does not leave an old text behind.
Outcome CheckPayrollDate(CompanyContext& company, const QDate& date, QString* warning) {
  if (warning) warning->clear();
  if (!date.isValid()) return Outcome::Success();
  if (SavedYearHolds(company, date))
    return Outcome::Failure(QStringLiteral("E' stato già effettuato il salvataggio dati fiscale"));
  if (warning) *warning = JournalPrintedPastWarning(company, date);
  return Outcome::Success();
}

// The summary must already be derived and have its IDWIZ, the key by which FirstPayrollEntry finds
// the entries again. With an IDWIZ of 0 or less nothing is written and the result is still a
// success.
Outcome PostPayrollEntries(CompanyContext& company, const PayrollSummary& summary, const PayrollAccounts& accounts,
                           const RunProgress* progress, QStringList* notWritten) {
  if (notWritten) notWritten->clear();
  if (summary.IDWIZ <= 0) return Outcome::Success();
  if (progress) progress->Phase(QStringLiteral("Generazione scritture in corso"), 18);
  for (const PayrollEntry& planned : PlanPayrollEntries(summary, accounts)) {
    if (progress) progress->Step();
    const QString name = planned.number + QStringLiteral(" ") + planned.prefix.trimmed();
    AutoEntry entry = BeginAutoEntry(planned.prefix + summary.PERIODO, summary.CODCENTRO, summary.IDWIZ,
                                     summary.DATREG, kPayrollOperationKind, summary.UNIPRO, kPayrollOperationType);
    // Kept as long as entry.missingAccounts: when that list is longer after a line was not added,
    // the account of this very line is the missing one. A line not added for another reason is
    // passed over without a message.
    QStringList missing;
    for (const PayrollLine& l : planned.lines) {
      // The journal's note column is 20 characters wide: a long column
      // title is cut rather than losing the line.
      if (AddAutoEntryLine(company, entry, l.account, l.side, l.note.left(20), l.amount, summary.UNIPRO) ||
          entry.missingAccounts.size() == missing.size())
        continue;
      // An empty account is named by the caption of its configuration column, a filled one by its
      // own code.
      missing << (l.account.isEmpty() ? QStringLiteral("%1 non indicato in configurazione").arg(CaptionOf(l.column))
                                      : l.account + QStringLiteral(" non presente nel piano dei conti"));
    }
    // An entry is written whole or not at all.
    if (!missing.isEmpty()) {
      if (notWritten) *notWritten << name + QStringLiteral(": sottoconto mancante ") + missing.join(QStringLiteral(", "));
      continue;
    }
    // A refused entry is only reported and the loop goes on, whereas a failed write below returns
    // at once with the earlier entries already in the transaction.
    if (const QString refusal = AutoEntryRefusal(entry); !refusal.isEmpty()) {
      if (notWritten) *notWritten << name + QStringLiteral(": ") + refusal;
      continue;
    }
    if (Outcome r = PostAgreeingAutoEntry(company, entry); !r)
      return FailureWithReason(QStringLiteral("Errore durante la scrittura della registrazione ") +
                                   planned.prefix.trimmed(),
                               r, QStringLiteral("\r"));
  }
  return Outcome::Success();
}

QString PayrollNotWrittenWarning(const QStringList& notWritten) {
  if (notWritten.isEmpty()) return QString();
  return QStringLiteral("Scritture non generate:\n") + notWritten.join(QLatin1Char('\n'));
}

// Matches the operation kind as well as the id, and takes the lowest IDDOC. A failed query also
// gives 0, so 0 does not prove that the payroll has no entries.
qint64 FirstPayrollEntry(CompanyContext& company, qint64 idwiz) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT IDDOC FROM GIOCON WHERE IDWIZAR = ? AND CODWIZAR = ? ORDER BY IDDOC LIMIT 1"));
  if (idwiz <= 0 || !read.Query({idwiz, kPayrollOperationKind}) || !read.Row()) return 0;
  return read.Int(0);
}

}  // namespace crv
