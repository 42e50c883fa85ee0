/*
 * Turns journal lines into ledger cards: it narrows the choice to a key range, lists the accounts
 * with lines in that range, builds one card per account and can set a card as fixed-width text.
 * The range is only an outer bound, so the account query applies the name limits again. The card
 * builder first sums what precedes the period, then walks the period's lines with running totals.
 * No state is kept between calls; the queries share helpers that append SQL and its bound values
 * together, so text and parameters must grow in the same order.
 */
#include "printing/engine/ledger_cards.h"

#include <map>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "common/template_line.h"
#include "data/failure_reason.h"
#include "data/ado_connection.h"

namespace crv {
namespace {

// The sums come back as raw currency integers, which SumsBetween reads with FromRaw, while single
// lines are read as doubles and go through FromDouble.
const QString kDebit = QStringLiteral("AMOUNT_SUM(MOVCON.DARE)");
const QString kCredit = QStringLiteral("AMOUNT_SUM(MOVCON.AVERE)");

Outcome ReadFailure(TMAdoConnection& db) {
  return FailureWithReason(QStringLiteral("Errore di lettura dei movimenti contabili"), db.LastError());
}

// The centre and unit conditions of every journal query.
QString CentreAndUnit(const LedgerCardChoice& c, QVariantList* params) {
  // Each fragment starts with AND, so it can only follow an existing WHERE condition. Its value is
  // appended at the same moment, so the call must come after the values of earlier placeholders
  // and before those of later ones.
  QString sql;
  if (!c.CODCENTRO.isEmpty()) {
    sql += QStringLiteral(" AND MOVCON.CODCENTRO = ?");
    *params << c.CODCENTRO;
  }
  if (!c.UNIPRO.isEmpty()) {
    sql += QStringLiteral(" AND MOVCON.UNIPRO = ?");
    *params << c.UNIPRO;
  }
  return sql;
}

// Only kinds 4 and 5 limit by name. In kind 1 the same SELCONTO fields hold account keys, which
// must not be compared with descriptions.
bool NamesLimited(const LedgerCardChoice& c) { return c.SELMODE == 4 || c.SELMODE == 5; }

// The name limits of customers and suppliers, one case-insensitive
// comparison wherever they apply.
QString NameLimits(const LedgerCardChoice& c, const QString& column, QVariantList* params) {
  // The code decides whether a limit applies, but the name is what gets bound: with SELCONTO1
  // empty there is no lower limit, even if SELCONTO1_DES holds text.
  QString sql;
  if (!c.SELCONTO1.isEmpty()) {
    sql += QStringLiteral(" AND UPPER(%1) >= UPPER(?)").arg(column);
    *params << c.SELCONTO1_DES;
  }
  if (!c.SELCONTO2.isEmpty()) {
    sql += QStringLiteral(" AND UPPER(%1) <= UPPER(?)").arg(column);
    *params << c.SELCONTO2_DES;
  }
  return sql;
}

// Debit and credit of the account's lines in [from, before).
Outcome SumsBetween(CompanyContext& company, const LedgerCardChoice& c, const QString& key, const QDate& from,
                    const QDate& before, Currency* debit, Currency* credit) {
  // The upper date is excluded, so one function serves both uses: passing DAT1 gives what precedes
  // the period, passing DAT2 plus one day includes the last day.
  QVariantList params{key, from, before};
  const QString sql = QStringLiteral("SELECT %1, %2 FROM MOVCON WHERE MOVCON.KEYCONTO = ? AND MOVCON.DATREG >= ? "
                                     "AND MOVCON.DATREG < ?")
                          .arg(kDebit, kCredit) +
                      CentreAndUnit(c, &params);
  QList<QVariantList> rows;
  if (!company.Connection().Select(sql, params, &rows)) return ReadFailure(company.Connection());
  *debit = rows.isEmpty() ? Currency() : Currency::FromRaw(rows[0][0].toLongLong());
  *credit = rows.isEmpty() ? Currency() : Currency::FromRaw(rows[0][1].toLongLong());
  return Outcome::Success();
}

Outcome CardHeading(CompanyContext& company, const QString& key, const QString& description, QStringList* lines) {
  lines->clear();
  // The key's prefix picks the register: C- is looked up in CLIENTI and F- in FORNITO, both by the
  // code after the two prefix characters. Other keys get a single line and no query.
  const bool customer = key.startsWith(QLatin1String("C-"));
  const bool supplier = key.startsWith(QLatin1String("F-"));
  if (!customer && !supplier) {
    *lines << QStringLiteral("Conto: ") + key + " " + description;
    return Outcome::Success();
  }
  QList<QVariantList> rows;
  TMAdoConnection& db = company.Connection();
  const QString table = customer ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO");
  if (!db.Select(QStringLiteral("SELECT DES, INDANA, CAP, CITTA, PR FROM %1 WHERE COD = ?").arg(table), {key.mid(2)},
                 &rows))
    return ReadFailure(db);
  // Without its register row the account's own description names it.
  const QVariantList r = rows.isEmpty() ? QVariantList{description, "", "", "", ""} : rows[0];
  // Puts address and town under the name when the key has eight characters: "Cliente: " takes 9,
  // the key 8 and a space 1, which makes 18. "Fornitore: " is two characters longer, hence 20.
  const QString indent(customer ? 18 : 20, ' ');
  *lines << (customer ? QStringLiteral("Cliente: ") : QStringLiteral("Fornitore: ")) + key + " " + r[0].toString();
  const QString address = indent + r[1].toString();
  const QString town = indent + r[2].toString() + " " + r[3].toString() + " (" + r[4].toString() + ")";
  if (!address.trimmed().isEmpty()) *lines << address;
  // With postcode, town and province all empty the text is just the brackets, so that line is
  // dropped. The heading therefore has one to three lines.
  if (town.trimmed() != QLatin1String("()")) *lines << town;
  return Outcome::Success();
}

// Another line of an entry, as the counter-account rule reads it.
struct OtherLine {
  // The sides are kept as flags because the rule asks only whether a side is used, not for how
  // much.
  QString key;
  bool debit = false, credit = false;
};

// The one other line on the opposite side (any line when the card's line
// has neither amount); empty for none or several.
QString CounterOf(const std::vector<OtherLine>& others, Currency debit, Currency credit) {
  QString found;
  int count = 0;
  for (const OtherLine& o : others) {
    // A credit line looks for debit lines and a debit line for credit lines. Credit is tested
    // first, so a line carrying both amounts is matched as a credit.
    const bool matches = !credit.IsZero() ? o.debit : !debit.IsZero() ? o.credit : true;
    if (!matches) continue;
    found = o.key;
    ++count;
  }
  // Lines are counted, not accounts: two opposite lines on the same account also give an empty
  // result. For a debit of 100 against credits of 60 and 40 there is no single counter-account.
  return count == 1 ? found : QString();
}

// The field stays 15 characters wide whatever the decimals, which keeps the columns aligned: with
// 2 decimals it is 1 + 11 + 1 + 2, with none 1 + 14.
QString AmountField(int decimals) {
  if (decimals <= 0) return QStringLiteral("#") + QString(14, '_');
  return QStringLiteral("#") + QString(13 - decimals, '_') + "," + QString(decimals, '_');
}

}  // namespace

// Gives the lowest and highest key of the selection, not the list of its keys. Kind 6 needs no
// query, and an unknown kind succeeds with both ends empty.
Outcome LedgerCardKeyRange(CompanyContext& company, const LedgerCardChoice& c, QString* first, QString* last) {
  first->clear();
  last->clear();
  if (c.SELMODE == 6) {
    *first = *last = c.CODSOTTOC;
    return Outcome::Success();
  }
  QString sql;
  QVariantList params;
  switch (c.SELMODE) {
    case 1:
      sql = QStringLiteral("SELECT MIN(KEYCONTO), MAX(KEYCONTO) FROM SALDI WHERE 1 = 1");
      // The comma ties both actions to the condition, so the placeholder and its value are added
      // together or not at all.
      if (!c.SELCONTO1.isEmpty()) sql += QStringLiteral(" AND KEYCONTO >= ?"), params << c.SELCONTO1;
      if (!c.SELCONTO2.isEmpty()) sql += QStringLiteral(" AND KEYCONTO <= ?"), params << c.SELCONTO2;
      break;
    case 2:
    case 3:
      // Here the ends come from the SOTTOC register, so they may name accounts without any journal
      // line; CardAccountsOfPass later keeps only those that have some.
      sql = QStringLiteral("SELECT MIN(COD), MAX(COD) FROM SOTTOC WHERE MASTRO = ?");
      params << c.MASTRO;
      if (c.SELMODE == 3) sql += QStringLiteral(" AND CONTO = ?"), params << c.CONTO;
      break;
    case 4:
    case 5:
      // Names and keys sort differently, so the keys between these two ends can belong to
      // customers or suppliers outside the name limits.
      sql = QStringLiteral("SELECT MIN(KEYCONTO), MAX(KEYCONTO) FROM %1 WHERE 1 = 1")
                .arg(c.SELMODE == 4 ? QStringLiteral("CLIENTI") : QStringLiteral("FORNITO")) +
            NameLimits(c, QStringLiteral("DES"), &params);
      break;
    default:
      return Outcome::Success();
  }
  QList<QVariantList> rows;
  if (!company.Connection().Select(sql, params, &rows)) return ReadFailure(company.Connection());
  // MIN and MAX return one row even when nothing matches; its null values then become empty
  // strings.
  if (!rows.isEmpty()) {
    *first = rows[0][0].toString();
    *last = rows[0][1].toString();
  }
  return Outcome::Success();
}

Outcome CardAccountsOfPass(CompanyContext& company, const LedgerCardChoice& c, const QString& first,
                           const QString& last, CardPass pass, std::vector<CardAccount>* accounts) {
  accounts->clear();
  // The date has only an upper end: an account whose lines all precede the period may still have a
  // balance to carry forward. BuildLedgerCard later reports the ones with nothing to print as
  // empty.
  QVariantList params{first, last, c.DAT2};
  QString sql = QStringLiteral(
      "SELECT MOVCON.KEYCONTO, DESCONTI.TIPOCONTO, DESCONTI.DES FROM MOVCON "
      "LEFT JOIN DESCONTI ON MOVCON.KEYCONTO = DESCONTI.KEYCONTO "
      "WHERE MOVCON.KEYCONTO >= ? AND MOVCON.KEYCONTO <= ? AND MOVCON.DATREG <= ?");
  sql += CentreAndUnit(c, &params);
  if ((pass == CardPass::Customers || pass == CardPass::Suppliers) && NamesLimited(c))
    sql += NameLimits(c, QStringLiteral("DESCONTI.DES"), &params);
  // Grouping reduces an account's many lines to one row. The HAVING clause of each pass then
  // selects by account kind.
  sql += QStringLiteral(" GROUP BY MOVCON.KEYCONTO, DESCONTI.TIPOCONTO, DESCONTI.DES");
  switch (pass) {
    case CardPass::Probe:
      // The probe lets through kinds 0, 3, 4 and 5 alike, so one query can show whether the later
      // passes may find something.
      sql += QStringLiteral(" HAVING DESCONTI.TIPOCONTO <> 1 AND DESCONTI.TIPOCONTO <> 2 ORDER BY MOVCON.KEYCONTO");
      break;
    case CardPass::GeneralAccounts:
      sql += QStringLiteral(" HAVING DESCONTI.TIPOCONTO = 0 OR DESCONTI.TIPOCONTO = 3 ORDER BY MOVCON.KEYCONTO");
      break;
    case CardPass::Customers:
      // The key after the name gives customers or suppliers with the same name a fixed order.
      sql += QStringLiteral(" HAVING DESCONTI.TIPOCONTO = 4 ORDER BY DESCONTI.DES, MOVCON.KEYCONTO");
      break;
    case CardPass::Suppliers:
      sql += QStringLiteral(" HAVING DESCONTI.TIPOCONTO = 5 ORDER BY DESCONTI.DES, MOVCON.KEYCONTO");
      break;
  }
  QList<QVariantList> rows;
  if (!company.Connection().Select(sql, params, &rows)) return ReadFailure(company.Connection());
  for (const QVariantList& r : rows) accounts->push_back({r[0].toString(), r[1].toInt(), r[2].toString()});
  return Outcome::Success();
}

// Answers for a single line with a query of its own. BuildLedgerCard applies the same CounterOf
// rule to lines it has read in bulk, so a change to the rule belongs in CounterOf.
Outcome FindCounterAccount(CompanyContext& company, qint64 iddoc, const QString& key, Currency debit,
                           Currency credit, QString* counter) {
  counter->clear();
  QList<QVariantList> rows;
  if (!company.Connection().Select(
          QStringLiteral("SELECT KEYCONTO, DARE, AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO <> ? ORDER BY IDRIG"),
          {iddoc, key}, &rows))
    return ReadFailure(company.Connection());
  std::vector<OtherLine> others;
  for (const QVariantList& r : rows) others.push_back({r[0].toString(), r[1].toDouble() != 0, r[2].toDouble() != 0});
  *counter = CounterOf(others, debit, credit);
  return Outcome::Success();
}

// Works in steps that may each end early: the optional zero-balance test, the carried-forward
// sums, the period's lines, their counter-accounts and finally the heading. The card counts as
// filled only once the heading has been read, so *empty stays true on every earlier return,
// failures included.
Outcome BuildLedgerCard(CompanyContext& company, const LedgerCardChoice& c, const CardAccount& account,
                        LedgerCard* card, bool* empty, const std::function<bool()>& interrupt) {
  *card = LedgerCard();
  card->key = account.KEYCONTO;
  *empty = true;
  // The balance carried into the period runs from the start of the fiscal
  // year that holds its first day (the current one at the latest).
  const int fromYear = YearHolding(company, c.DAT1);
  // A period starting after the current fiscal year still sums from the current year's start.
  const QDate start = fromYear < company.FiscalYear() ? YearBounds(company, fromYear).first : company.YearStart();
  Currency debit, credit;
  // The test covers the fiscal year's start up to and including DAT2, not just the period. An
  // account that carries 100 in debit and receives 100 in credit during the period is skipped.
  if (c.TESTSALDO == 1) {
    if (Outcome r = SumsBetween(company, c, account.KEYCONTO, start, c.DAT2.addDays(1), &debit, &credit); !r) return r;
    if ((debit - credit).IsZero()) return Outcome::Success();
  }
  if (Outcome r = SumsBetween(company, c, account.KEYCONTO, start, c.DAT1, &debit, &credit); !r) return r;
  Currency runningDebit, runningCredit;
  // Equal sums carry nothing: with 300 on both sides there is no carried-forward row and the
  // totals start from zero. When the period opens on the first day of the year the range is empty,
  // with the same result.
  if (debit != credit) {
    // Dated the day before the period, so a card from 1 March shows it on the last day of
    // February. The valid date also keeps it apart from the interruption row.
    card->rows.push_back({c.DAT1.addDays(-1), QStringLiteral("Riporto periodo precedente ..."), debit, credit,
                          debit - credit, QString(), QString()});
    runningDebit = debit;
    runningCredit = credit;
  }
  TMAdoConnection& db = company.Connection();
  QVariantList params{account.KEYCONTO, c.DAT1, c.DAT2};
  const QString sql = QStringLiteral(
                          "SELECT MOVCON.DATREG, GIOCON.DESMOV, MOVCON.DARE, MOVCON.AVERE, MOVCON.IDDOC "
                          "FROM MOVCON INNER JOIN GIOCON ON MOVCON.IDDOC = GIOCON.IDDOC "
                          "WHERE MOVCON.KEYCONTO = ? AND MOVCON.DATREG >= ? AND MOVCON.DATREG <= ?") +
                      CentreAndUnit(c, &params) + QStringLiteral(" ORDER BY MOVCON.DATREG, MOVCON.IDDOC, MOVCON.IDRIG");
  QList<QVariantList> lines;
  if (!db.Select(sql, params, &lines)) return ReadFailure(db);
  // A carried-forward row alone is enough for a card; only when both are absent does the account
  // print nothing.
  if (card->rows.empty() && lines.isEmpty()) return Outcome::Success();
  // The other lines of the card's entries and the descriptions of their
  // accounts, read once for the whole card.
  QVariantList entryParams{account.KEYCONTO, c.DAT1, c.DAT2};
  // Centre and unit limit only the inner query, which finds the entries. The counter-account may
  // lie in another centre, so the outer lines are not filtered by them.
  const QString entrySql = QStringLiteral(
                               "SELECT MOVCON.IDDOC, MOVCON.KEYCONTO, MOVCON.DARE, MOVCON.AVERE, DESCONTI.DES "
                               "FROM MOVCON LEFT JOIN DESCONTI ON MOVCON.KEYCONTO = DESCONTI.KEYCONTO "
                               "WHERE MOVCON.IDDOC IN (SELECT MOVCON.IDDOC FROM MOVCON WHERE MOVCON.KEYCONTO = ? "
                               "AND MOVCON.DATREG >= ? AND MOVCON.DATREG <= ?") +
                           CentreAndUnit(c, &entryParams) +
                           QStringLiteral(") AND MOVCON.KEYCONTO <> ? ORDER BY MOVCON.IDDOC, MOVCON.IDRIG");
  // The key is bound a second time, after the centre and unit values, because its placeholder
  // comes last in the text.
  entryParams << account.KEYCONTO;
  QList<QVariantList> entryLines;
  if (!lines.isEmpty() && !db.Select(entrySql, entryParams, &entryLines)) return ReadFailure(db);
  // Grouped by entry, so that each card line finds its counterparts without another query. An
  // entry without other lines yields an empty list and is shown as having several
  // counter-accounts.
  std::map<qint64, std::vector<OtherLine>> others;
  std::map<QString, QString> names;
  for (const QVariantList& r : entryLines) {
    others[r[0].toLongLong()].push_back({r[1].toString(), r[2].toDouble() != 0, r[3].toDouble() != 0});
    names[r[1].toString()] = r[4].toString();
  }
  for (const QVariantList& l : lines) {
    CardRow row;
    row.DATREG = DateFromSql(l[0]);
    row.DES = l[1].toString();
    row.DARE = Currency::FromDouble(l[2].toDouble());
    row.AVERE = Currency::FromDouble(l[3].toDouble());
    runningDebit += row.DARE;
    runningCredit += row.AVERE;
    // The balance is debit minus credit since the carried-forward: after 100 and 40 carried, a
    // debit of 10 gives 70. A credit balance is negative.
    row.SALDO = runningDebit - runningCredit;
    const QString counter = CounterOf(others[l[4].toLongLong()], row.DARE, row.AVERE);
    if (counter.isEmpty()) {
      row.CONTRO = QStringLiteral("*");
      row.DESCONTRO = QStringLiteral("diversi ...");
    } else {
      row.CONTRO = counter;
      row.DESCONTRO = names[counter].left(15);
    }
    card->rows.push_back(row);
    // Asked after the line has been added, so the totals agree with the rows shown. The card still
    // gets its heading and is not empty.
    if (interrupt && interrupt()) {
      CardRow stop;
      stop.DES = QStringLiteral("***  S T A M P A    I N T E R R O T T A  ***");
      card->rows.push_back(stop);
      card->interrupted = true;
      break;
    }
  }
  card->totalDebit = runningDebit;
  card->totalCredit = runningCredit;
  if (Outcome r = CardHeading(company, account.KEYCONTO, account.DES, &card->heading); !r) return r;
  *empty = false;
  return Outcome::Success();
}

QStringList ContinuousCardLines(const LedgerCard& card, int decimals) {
  const QString amount = AmountField(decimals);
  // The columns take 10, 50, three times 15, 8 and 13 characters with single spaces between them,
  // 132 in all; the rule and the headings below follow the same widths.
  const QString line = QStringLiteral("&_________ @_________________________________________________ ") + amount + " " +
                       amount + " " + amount + QStringLiteral(" @_______ @____________");
  const QString rule = QStringLiteral(
      "---------- -------------------------------------------------- --------------- --------------- "
      "--------------- -------- -------------");
  QStringList out;
  out << QString() << card.heading << QString();
  out << QStringLiteral(
      "Data reg   Descrizione operazione                                        Dare           Avere           Saldo "
      "Co Part. Descr.ne cont");
  out << rule;
  for (const CardRow& r : card.rows) {
    // Recognised by its contents: ordinary lines always carry an account or an asterisk in CONTRO,
    // and the carried-forward row has a date. Its amounts are passed as null values, not as zeros.
    const bool stop = !r.DATREG.isValid() && r.CONTRO.isEmpty();
    if (stop) {
      out << FormatTemplate(line, {QDate(), r.DES, QVariant(), QVariant(), QVariant(), QString(), QString()});
      continue;
    }
    out << FormatTemplate(line, {r.DATREG, r.DES, r.DARE.ToDouble(), r.AVERE.ToDouble(), r.SALDO.ToDouble(), r.CONTRO,
                                 r.DESCONTRO});
  }
  out << rule;
  // The 62 blanks cover date and description with their spaces (10 + 1 + 50 + 1), which puts the
  // totals under the debit and credit columns. 31 is the width of the two amounts and the space
  // between them.
  out << FormatTemplate(QString(62, ' ') + amount + " " + amount + QString(134 - 62 - 31, ' '),
                        {card.totalDebit.ToDouble(), card.totalCredit.ToDouble()});
  return out;
}

// Carriage returns separate the parts of the title; the production unit adds a third one only when
// chosen.
QString LedgerCardsTitle(const LedgerCardChoice& c, const QString& centreName, const QString& unitName) {
  QString title = c.CODCENTRO.isEmpty() ? QStringLiteral("Schede contabili")
                                        : QStringLiteral("Schede contabili centro: ") + centreName;
  title += QStringLiteral("\rDal: ") + c.DAT1.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" al: ") +
           c.DAT2.toString(QStringLiteral("dd/MM/yyyy"));
  if (!c.UNIPRO.isEmpty()) title += QStringLiteral("\rUnità produttiva: ") + unitName;
  return title;
}

}  // namespace crv
