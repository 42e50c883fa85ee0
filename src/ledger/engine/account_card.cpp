/*
 * Builds the card of one account from MOVCON and answers questions about its lines and entries.
 * LoadAccountCard sums the amounts before the period, in it and overall, opens the paged query of
 * the lines and fills AccountCardRows with balances and summary rows. From then on At builds a row
 * whenever it is asked for, adding running balance, tick, counterpart and sign neighbours, so the
 * cost of a row depends on the filter's options. ToggleLineTick writes to the database only; a
 * card already loaded is told of the new value through SetTick. PlanDocumentModification decides
 * from its arguments alone.
 */
#include "ledger/engine/account_card.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/lists/list_row_pages.h"
#include "ledger/engine/journal_writer.h"
#include "data/prepared_statements.h"

namespace crv {

const char* const kCarriedForwardCaption = "Riporti ...";
const char* const kLaterOperationsCaption = "Operazioni successive ...";
const char* const kTotalsCaption = "*** TOTALI ***";
const char* const kPeriodPartCaption = "di cui periodo selezionato";
const char* const kContinueFromJournalQuestion = "Esegui variazione\rda movimenti di generale?";

namespace {

// The journal lines' fields; the last one is their running balance.
constexpr int kLineFields = 12;

// A WHERE text with its bound values, grown condition by condition.
struct Condition {
  QString text;
  QVariantList values;
  // The clause must hold exactly one placeholder: values are bound by position, so text and values
  // have to grow together and in the same order.
  void Add(const QString& clause, const QVariant& value) {
    text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + clause;
    values.append(value);
  }
  // For clauses without a placeholder; nothing is appended to values, which keeps the positions of
  // the other bindings right.
  void Add(const QString& clause) { text += (text.isEmpty() ? QString() : QStringLiteral(" AND ")) + clause; }
};

// The conditions shared by the sums and the lines. Because all of them start from here, the centre
// and unit choices narrow the totals and the carried amount as well as the listed lines. History
// mode only drops the lower bound at the fiscal year's start.
Condition BaseCondition(const CompanyContext& company, const AccountCardFilter& f) {
  Condition c;
  c.Add(QStringLiteral("MOVCON.KEYCONTO = ?"), f.account);
  if (!f.history) c.Add(QStringLiteral("MOVCON.DATREG >= ?"), SqlDate(company.YearStart()));
  if (!f.centre.isEmpty()) c.Add(QStringLiteral("MOVCON.CODCENTRO = ?"), f.centre);
  if (!f.unit.isEmpty()) c.Add(QStringLiteral("MOVCON.UNIPRO = ?"), f.unit);
  return c;
}

// The period: from the first date (or the fiscal year's start outside
// history mode) to the end of the last date. Stored dates may carry a time,
// so the end is "before the next day".
Condition PeriodCondition(const CompanyContext& company, const AccountCardFilter& f) {
  Condition c = BaseCondition(company, f);
  if (f.from.isValid()) c.Add(QStringLiteral("MOVCON.DATREG >= ?"), SqlDate(f.from));
  // A last date of 31 March becomes "before 1 April", so a line stored as 31 March 15:30 is still
  // inside the period.
  if (f.to.isValid()) c.Add(QStringLiteral("MOVCON.DATREG < ?"), SqlDate(f.to.addDays(1)));
  return c;
}

// Leaves out untouched when the query fails; the failure carries the database's error, or the
// general reading message when there is none.
Outcome Sums(TMAdoConnection& db, const Condition& c, DebitCredit* out) {
  Prepared q(db, QStringLiteral("SELECT Sum(MOVCON.DARE) AS TOTDARE, Sum(MOVCON.AVERE) AS TOTAVERE FROM MOVCON WHERE ") +
                     c.text);
  if (!q.Query(c.values)) return Outcome::FailureOr(q.Error(), QStringLiteral("Errore di lettura dei movimenti"));
  *out = DebitCredit();
  if (q.Row()) {
    out->debit = Currency::FromDouble(q.Double(0));
    out->credit = Currency::FromDouble(q.Double(1));
  }
  return Outcome::Success();
}

// IDDOC stays 0, which is what IsSummary tests. SALDO is the row's own debit minus credit here:
// the totals rows keep it, while At replaces it with the running balance on the carried-forward
// and later rows.
AccountCardLine SummaryLine(const char* caption, const QDate& date, const DebitCredit& sums) {
  AccountCardLine line;
  line.DESMOV = QString::fromUtf8(caption);
  line.DATREG = date;
  line.DARE = sums.debit;
  line.AVERE = sums.credit;
  line.SALDO = sums.Balance();
  return line;
}

// Returns Negative, Positive or Zero and never None, so the result can index firstOfSign and
// lastOfSign (0, 1, 2); None is -1 and would fall outside them.
BalanceSign SignOf(Currency value) {
  if (value.Raw() < 0) return BalanceSign::Negative;
  if (value.Raw() > 0) return BalanceSign::Positive;
  return BalanceSign::Zero;
}

}  // namespace

QDate AnalysisDateFloor(const CompanyContext& company) { return company.YearStart(); }

QString CheckAnalysisDate(const CompanyContext& company, const QDate& date, bool history) {
  // History mode, an empty date and an unknown year start all skip the check. The year's first day
  // itself is accepted.
  if (history || !date.isValid() || !company.YearStart().isValid() || date >= company.YearStart()) return QString();
  return QStringLiteral("La data non può essere inferiore a ") + DateToDMYText(company.YearStart());
}

// The card is reset before the checks, so a failure never leaves the previous card's content in
// it, though sums already read may remain. The fields of card->lines must be filled before the
// final walk, which calls RunningAt and At on them.
Outcome LoadAccountCard(CompanyContext& company, const AccountCardFilter& filter, AccountCard* card) {
  *card = AccountCard();
  if (filter.account.trimmed().isEmpty()) return Outcome::Failure(QStringLiteral("Indicare sottoconto"));
  if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to)
    return Outcome::Failure(QStringLiteral("Intervallo periodo errato"));
  TMAdoConnection& db = company.Connection();

  const bool carried = filter.from.isValid() && filter.from != company.YearStart();
  if (carried) {
    // Built on the base condition and not on the period. Outside history mode, with a year
    // starting on 1 January and a first date of 1 March, the carried amount covers January and
    // February only.
    Condition before = BaseCondition(company, filter);
    before.Add(QStringLiteral("MOVCON.DATREG < ?"), SqlDate(filter.from));
    if (Outcome r = Sums(db, before, &card->carried); !r) return r;
  }
  const Condition period = PeriodCondition(company, filter);
  if (Outcome r = Sums(db, period, &card->period); !r) return r;
  if (Outcome r = Sums(db, BaseCondition(company, filter), &card->total); !r) return r;

  Condition lines = period;
  // The tick filters narrow the listed lines alone. The sums above were taken without them, so
  // hiding lines does not change the totals, while the running balance adds up only the lines that
  // are listed.
  if (!filter.showTicked) lines.Add(QStringLiteral("(MOVCON.OKSPUNTA IS NULL OR MOVCON.OKSPUNTA <> 'X')"));
  if (!filter.showUnticked) lines.Add(QStringLiteral("MOVCON.OKSPUNTA = 'X'"));
  // The last field becomes the running balance of the lines.
  auto pages = std::make_shared<ListRowPages>();
  QString error;
  // The running balance accumulates in the query's order, so date, document and line number
  // together must fix one order. The left join keeps lines without a GIOCON row; they show an
  // empty description. DARE and AVERE may be NULL, and a single NULL would make the whole
  // difference NULL without the IFNULL calls.
  if (!pages->Load(&db,
                   QStringLiteral("SELECT MOVCON.IDDOC, MOVCON.IDRIG, MOVCON.DATREG, GIOCON.DESMOV, MOVCON.DARE, "
                                  "MOVCON.AVERE, MOVCON.OKSPUNTA, MOVCON.UNIPRO, MOVCON.NOTE, MOVCON.OKPROVV, "
                                  "GIOCON.IDKEYF24, IFNULL(MOVCON.DARE, 0) - IFNULL(MOVCON.AVERE, 0) AS MOVIMENTO "
                                  "FROM MOVCON LEFT JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC WHERE ") +
                       lines.text + QStringLiteral(" ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG"),
                   lines.values, {kLineFields}, &error))
    return Outcome::FailureOr(error, QStringLiteral("Errore di lettura dei movimenti"));

  AccountCardRows& rows = card->lines;
  rows.pages_ = pages;
  // The rows own a copy of the context because At searches for counterparts after this function
  // has returned.
  rows.company_ = std::make_shared<CompanyContext>(company);
  rows.account_ = filter.account;
  rows.counterparts_ = filter.counterparts;
  rows.signCheck_ = filter.signCheck;
  if (carried) {
    card->carriedRow = true;
    // The carried-forward row is dated the day before the period starts, so it sorts naturally
    // ahead of the first line.
    rows.head_.append(SummaryLine(kCarriedForwardCaption, filter.from.addDays(-1), card->carried));
    rows.carriedBalance_ = card->carried.Balance();
  }
  // With no journal lines the balance after them is simply the carried one. Otherwise the last
  // line's accumulated movement is added, since the query's own accumulation starts from zero and
  // knows nothing of the carried amount.
  rows.linesEnd_ = rows.carriedBalance_;
  if (pages->Count() > 0)
    rows.linesEnd_ += Currency::FromDouble(pages->Value(pages->Count() - 1, kLineFields - 1).toDouble());
  if (filter.to.isValid()) {
    card->laterRow = true;
    rows.laterRow_ = true;
    DebitCredit later;
    // Derived by subtraction instead of another query: a total debit of 1000, with 600 in the
    // period and 300 carried forward, leaves 100.
    later.debit = card->total.debit - card->period.debit - card->carried.debit;
    later.credit = card->total.credit - card->period.credit - card->carried.credit;
    rows.tail_.append(SummaryLine(kLaterOperationsCaption, filter.to.addDays(1), later));
  }
  rows.totals_.append(SummaryLine(kTotalsCaption, QDate(), card->total));
  if (carried || filter.to.isValid()) rows.totals_.append(SummaryLine(kPeriodPartCaption, QDate(), card->period));

  // The cash check and the ends of each sign: one walk over the balances.
  const QString cash = company.Paracon().CASSA.trimmed();
  // An empty CASSA setting turns the cash check off; otherwise the keys are compared trimmed and
  // without regard to case.
  const bool isCash = !cash.isEmpty() && filter.account.trimmed().compare(cash, Qt::CaseInsensitive) == 0;
  // Reads the balance of every running row, so it is done only when one of the two results is
  // wanted.
  if (isCash || filter.signCheck) {
    const int n = rows.RunningRows();
    for (int i = 0; i < n; ++i) {
      const Currency running = rows.RunningAt(i);
      // The valid date doubles as the "already found" mark, so At is called for the first negative
      // row only. That row may be the carried-forward one, in which case the document id is 0.
      if (isCash && !card->negativeCashDate.isValid() && running.Raw() < 0) {
        const AccountCardLine line = rows.At(i);
        card->negativeCashDate = line.DATREG;
        card->negativeCashIddoc = line.IDDOC;
      }
      if (filter.signCheck) {
        const int s = int(SignOf(running));
        // Rows are stored as PROGRIGA, which starts at 1, leaving 0 free to mean that the sign
        // does not occur. The last row is overwritten at each match.
        if (card->firstOfSign[s] == 0) card->firstOfSign[s] = i + 1;
        card->lastOfSign[s] = i + 1;
      }
    }
  }
  return Outcome::Success();
}

int AccountCardRows::Paged() const { return pages_ ? pages_->Count() : 0; }

int AccountCardRows::CachedPages() const { return pages_ ? pages_->CachedPageCount() : 0; }

// Translates a position among the journal lines into a row of the card: with a carried-forward
// row, the first journal line is row 1. The callback returns false to end the scan at the first
// match, so a document with several lines gives its first one.
int AccountCardRows::IndexOfDocument(qint64 iddoc) const {
  int found = -1;
  // Only the stored fields are compared: no row is built on the way.
  if (pages_)
    pages_->Scan(0, [&](int row, const QVariantList& v) {
      if (v.value(0).toLongLong() != iddoc) return true;
      found = int(head_.size()) + row;
      return false;
    });
  return found;
}

// Expects an index below RunningRows(); a totals row is not recognised here. With 300 carried
// forward and lines of +50 and -20, the pages hold 50 and 30, so the rows show 300, 350 and 330. A
// later row worth +70 then shows 400.
Currency AccountCardRows::RunningAt(int index) const {
  if (index < head_.size()) return carriedBalance_;
  const int paged = index - int(head_.size());
  if (paged < Paged())
    return carriedBalance_ + Currency::FromDouble(pages_->Value(paged, kLineFields - 1).toDouble());
  return linesEnd_ + (tail_.isEmpty() ? Currency() : tail_.first().SALDO);
}

BalanceSign AccountCardRows::SignAt(int index) const {
  // The sign comes from the balance alone, without building the row, so the neighbour walks in At
  // run no counterpart searches.
  if (!signCheck_ || index < 0 || index >= RunningRows()) return BalanceSign::None;
  return SignOf(RunningAt(index));
}

AccountCardLine AccountCardRows::At(int index) const {
  if (index < 0 || index >= size()) return AccountCardLine();
  const int running = RunningRows();
  // The totals leave before the steps below, keeping their own SALDO, PROGRIGA 0 and no sign. With
  // a carried row, 10 lines and a later row there are 12 running rows, and index 12 is the first
  // total.
  if (index >= running) return totals_.value(index - running);
  AccountCardLine line;
  const int paged = index - int(head_.size());
  if (index < head_.size()) {
    line = head_.at(index);
  } else if (paged < Paged()) {
    // The positions follow the SELECT list in LoadAccountCard; a column inserted there shifts
    // every number here and kLineFields too.
    const QVariantList v = pages_->Row(paged);
    line.IDDOC = v.value(0).toLongLong();
    line.IDRIG = v.value(1).toInt();
    line.DATREG = DateFromSql(v.value(2));
    line.DESMOV = v.value(3).toString();
    line.DARE = Currency::FromDouble(v.value(4).toDouble());
    line.AVERE = Currency::FromDouble(v.value(5).toDouble());
    line.OKSPUNTA = v.value(6).toString().trimmed();
    line.UNIPRO = v.value(7).toString();
    line.NOTE = v.value(8).toString();
    line.OKPROVV = v.value(9).toInt();
    line.IDKEYF24 = v.value(10).toString().trimmed();
  } else {
    line = tail_.first();
  }
  line.SALDO = RunningAt(index);
  line.PROGRIGA = index + 1;
  // A tick stored after loading takes precedence over the value in the page. The key is the card's
  // row index, not the document, so it belongs to this card's filter and order.
  if (auto tick = ticks_.constFind(index); tick != ticks_.constEnd()) line.OKSPUNTA = tick.value();
  // A line with a non-zero DARE looks for its partner among the AVERE amounts, any other line
  // among the DARE ones. Summary rows have no document to search. With this option on, building a
  // row costs up to two more queries, again at every access.
  if (counterparts_ && !line.IsSummary()) {
    QString other;
    // A failed search leaves the counterpart empty, as for an ambiguous one.
    if (FindCounterpart(*company_, line.IDDOC, account_, !line.DARE.IsZero(), &other) && !other.isEmpty()) {
      line.CONTRO = other;
      Prepared des(company_->Connection(), QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
      if (des.Query({other}) && des.Row()) line.CONTRODES = des.Text(0);
    }
  }
  if (signCheck_) {
    // The neighbours of the same sign; runs of one sign keep the walks short.
    line.sign = SignOf(line.SALDO);
    // Both walks stop at the first match, as the zero neighbour is part of the loop condition.
    // They stay within the running rows, and 0 remains when no other row has the sign.
    for (int i = index - 1; i >= 0 && line.previousSame == 0; --i)
      if (SignAt(i) == line.sign) line.previousSame = i + 1;
    for (int i = index + 1; i < running && line.nextSame == 0; ++i)
      if (SignAt(i) == line.sign) line.nextSame = i + 1;
  }
  return line;
}

Outcome FindCounterpart(CompanyContext& company, qint64 iddoc, const QString& account, bool debitLine,
                        QString* counterpart) {
  counterpart->clear();
  TMAdoConnection& db = company.Connection();
  const QString side = debitLine ? QStringLiteral("IFNULL(AVERE, 0) <> 0") : QStringLiteral("IFNULL(DARE, 0) <> 0");
  // Two rows are enough to tell a single partner from several. A debit of 122 against credits of
  // 100 and 22 finds two, so the result stays empty and the call still succeeds. Two lines of the
  // same other account count as two as well.
  Prepared q(db, QStringLiteral("SELECT KEYCONTO FROM MOVCON WHERE IDDOC = ? AND KEYCONTO <> ? AND ") + side +
                     QStringLiteral(" ORDER BY IDRIG LIMIT 2"));
  if (!q.Query({iddoc, account}))
    return Outcome::FailureOr(q.Error(), QStringLiteral("Errore di lettura della contropartita"));
  QStringList rows;
  for (bool row = q.Row(); row; row = q.Next()) rows << q.Text(0).trimmed();
  if (rows.size() == 1) *counterpart = rows[0];
  return Outcome::Success();
}

Outcome ToggleLineTick(CompanyContext& company, qint64 iddoc, int idrig, QString* stored) {
  TMAdoConnection& db = company.Connection();
  // The read and the update share one transaction, so the new value is derived from the value it
  // replaces.
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT OKSPUNTA FROM MOVCON WHERE IDDOC = ? AND IDRIG = ?"), {iddoc, idrig}, &rows))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura del movimento"));
  if (rows.isEmpty()) return Outcome::Failure(QStringLiteral("Movimento non trovato"));
  const QString next = rows[0][0].toString() == QLatin1String("X") ? QString() : QStringLiteral("X");
  // Unticking stores NULL and not an empty text; LoadAccountCard's filter for unticked lines
  // accepts NULL or anything other than X. The caller's stored value is set only once the commit
  // has succeeded.
  if (!db.Execute(QStringLiteral("UPDATE MOVCON SET OKSPUNTA = ? WHERE IDDOC = ? AND IDRIG = ?"),
                  {next.isEmpty() ? QVariant() : QVariant(next), iddoc, idrig}))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di aggiornamento del movimento"));
  if (Outcome r = tx.Commit(); !r) return r;
  *stored = next;
  return Outcome::Success();
}

Outcome NeighbourAccountWithMovements(CompanyContext& company, const QString& account, bool forward,
                                      QString* found) {
  found->clear();
  TMAdoConnection& db = company.Connection();
  // Only the comparison and the direction are put into the text; the account is bound. Going back
  // needs descending order, or the limit would give the first account of the chart instead of the
  // nearest one. Debit and credit are tested separately, so an account whose movements cancel out
  // still counts.
  const QString sql =
      QStringLiteral("SELECT DESCONTI.KEYCONTO FROM DESCONTI JOIN SALDI ON SALDI.KEYCONTO = DESCONTI.KEYCONTO "
                     "WHERE DESCONTI.KEYCONTO %1 ? AND (IFNULL(SALDI.DAREPROG, 0) <> 0 OR IFNULL(SALDI.AVEREPROG, 0) <> 0) "
                     "ORDER BY DESCONTI.KEYCONTO %2 LIMIT 1")
          .arg(forward ? QStringLiteral(">") : QStringLiteral("<"), forward ? QStringLiteral("ASC") : QStringLiteral("DESC"));
  QList<QVariantList> rows;
  if (!db.Select(sql, {account}, &rows))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura del piano dei conti"));
  if (!rows.isEmpty()) *found = rows[0][0].toString().trimmed();
  return Outcome::Success();
}

Outcome LoadEntryDetails(CompanyContext& company, qint64 iddoc, EntryDetails* details) {
  *details = EntryDetails();
  if (Outcome r = LoadMovconLines(company, iddoc, details->lines); !r) return r;
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT CODCAU, DESIVA, NRPROT, DATREG, NRDOC, SERIE, DATDOC, TOTFATT FROM MOVIVA "
                                "WHERE IDDOC = ?"),
                 {iddoc}, &rows))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Errore di lettura del documento"));
  // An entry without a MOVIVA row is a plain journal entry: a success with the lines alone and
  // vatDocument false.
  if (rows.isEmpty()) return Outcome::Success();
  const QVariantList& h = rows[0];
  details->vatDocument = true;
  details->CODCAU = h[0].toString().trimmed();
  details->DESIVA = h[1].toString().trimmed();
  details->NRPROT = h[2].toLongLong();
  details->DATREG = DateFromSql(h[3]);
  details->NRDOC = h[4].toString().trimmed();
  details->SERIE = h[5].toString().trimmed();
  details->DATDOC = DateFromSql(h[6]);
  details->TOTFATT = Currency::FromDouble(h[7].toDouble());
  if (Outcome r = LoadRigivaRows(company, iddoc, details->vatRows); !r) return r;
  // SumVatLines takes bare lines, so they are copied out of the rows that wrap them.
  TVatLines lines;
  for (const TRigivaRow& row : details->vatRows) lines.push_back(row.line);
  details->totals = SumVatLines(company, lines);
  return Outcome::Success();
}

// The order of the tests matters, as the first match returns. Code 2 gives 303, but with paidItems
// it gives a warning and 306. Code 3 ignores paidItems and gives 304. An unknown code leaves the
// plan empty, with procedure 0.
DocumentModification PlanDocumentModification(const QString& lockCode, bool paidItems) {
  DocumentModification plan;
  if (lockCode == QLatin1String("NOIVA")) {
    plan.refusal = QStringLiteral("Movimento iva e giornale\rgià stampati sul bollato");
    return plan;
  }
  if (lockCode == QLatin1String("NOGIO")) {
    plan.refusal = QStringLiteral("Movimento già stampato\rsul giornale bollato");
    return plan;
  }
  if (lockCode.startsWith(QLatin1Char('B'))) {
    plan.warning = QStringLiteral("Movimento iva\rgià stampato sul bollato");
    plan.procedure = 306;
    return plan;
  }
  if (lockCode.startsWith(QLatin1Char('C'))) {
    plan.warning = QStringLiteral("Movimento iva\rgià consolidato");
    plan.procedure = 306;
    return plan;
  }
  if ((lockCode == QLatin1String("1") || lockCode == QLatin1String("2")) && paidItems) {
    plan.warning = QStringLiteral("Documento con scadenze pagate o elaborate in via definitiva");
    plan.procedure = 306;
    return plan;
  }
  if (lockCode == QLatin1String("1")) plan.procedure = 302;
  else if (lockCode == QLatin1String("2")) plan.procedure = 303;
  else if (lockCode == QLatin1String("3")) plan.procedure = 304;
  else if (lockCode == QLatin1String("X")) plan.procedure = 306;
  return plan;
}

}  // namespace crv
