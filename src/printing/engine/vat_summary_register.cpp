/*
 * Sums the period's VAT rows in one grouped query and turns the groups into fixed-width text, with
 * headings that appear whenever activity, register or section changes from the row before. The
 * line builder is used twice: for the pages, and again while a definitive print is stored, when
 * the fresh lines must equal the printed ones. A definitive print therefore reads its start,
 * builds, prints and then stores, with the same choice passed through all the steps. The book key
 * comes from one function, so reading and storing address the same progressives.
 */
#include "printing/engine/vat_summary_register.h"

#include "books/company_context.h"
#include "common/currency.h"
#include "common/rounding.h"
#include "common/template_line.h"
#include "data/prepared_statements.h"
#include "printing/engine/official_book_store.h"
#include "printing/engine/printed_content.h"
#include "printing/engine/vat_register_print.h"

namespace crv {

namespace {

// An unlisted code gives an empty text, so the row still prints, with its amounts but no kind.
QString KindText(const QString& tiporeg) {
  static const QHash<QString, QString> kinds = {
      {"1", "Acquisti"},           {"2", "Fatt.emesse"},         {"3", "Corrispettivi"},
      {"4", "Fatture in sospeso"}, {"5", "Acquisti UEE"},        {"6", "Cessioni UEE"},
      {"7", "Acquisti EXTRA UEE"}, {"8", "Cessioni EXTRA UEE"},  {"9", "Acq. SAN MARINO/VAT"},
      {"A", "Ven. SAN MARINO/VAT"}, {"B", "AutoFt per acq.UEE"}, {"C", "AutoFt SAN MAR./VAT"}};
  return kinds.value(tiporeg);
}

// A 15-character amount field with the company's decimals.
QString AmountField(int decimals) {
  // With 2 decimals this is "#", 11 places, the comma and 2 places, 15 in all; without decimals it
  // is "#" and 14 places, so the columns keep their width in both cases.
  return decimals > 0 ? QStringLiteral("#") + QString(13 - decimals, QLatin1Char('_')) + QLatin1Char(',') +
                            QString(decimals, QLatin1Char('_'))
                      : QStringLiteral("#") + QString(14, QLatin1Char('_'));
}

}  // namespace

QStringList SummaryPeriodNames(bool quarterly) {
  if (quarterly)
    return {QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"), QStringLiteral("3º Trimestre"),
            QStringLiteral("4º Trimestre")};
  return {QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),    QStringLiteral("Aprile"),
          QStringLiteral("Maggio"),  QStringLiteral("Giugno"),   QStringLiteral("Luglio"),   QStringLiteral("Agosto"),
          QStringLiteral("Settembre"), QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};
}

QString SummaryRegisterCode(int tipostampa) { return tipostampa == 3 ? QStringLiteral("7") : QStringLiteral("R"); }

QDate SummaryPeriodEnd(int year, int period, bool quarterly) {
  // Quarter 3 gives month 9, so the result is 30 September. The clamp keeps the month between 1
  // and 12 whatever the period, and a year that QDate rejects, such as 0, gives a null date.
  const int month = quarterly ? period * 3 : period;
  const QDate first(year, std::clamp(month, 1, 12), 1);
  return first.isValid() ? QDate(year, first.month(), first.daysInMonth()) : QDate();
}

int ProposedSummaryPeriod(const QDate& lastPrinted, int year, bool quarterly, int current) {
  const int count = quarterly ? 4 : 12;
  // With 31 March as the last printed date, the months propose 4 and the quarters 2. A null date
  // proposes period 1, and a date on or after 31 December of the year leaves the current choice.
  for (int p = 1; p <= count; ++p)
    if (!lastPrinted.isValid() || SummaryPeriodEnd(year, p, quarterly) > lastPrinted) return p;
  return current;
}

QString SummaryRegisterTitle(const SummaryRegisterChoice& c) {
  // The carriage return splits the title into two printed lines. Periods count from 1 and the list
  // from 0; value() gives an empty name for a period outside the list instead of failing.
  return QStringLiteral("Registro Riepilogativo Iva\rPeriodo: ") +
         SummaryPeriodNames(c.quarterly).value(c.period - 1) + QLatin1Char(' ') + c.ANNO.trimmed();
}

Outcome BuildSummaryRegisterLines(CompanyContext& company, const SummaryRegisterChoice& c, QStringList* lines) {
  lines->clear();
  const QString anno = c.ANNO.trimmed();
  if (anno.size() != 4 || anno.toInt() <= 0) return Outcome::Failure(QStringLiteral("Anno errato"));
  // Quarter 2 covers months 4 to 6; a monthly register has the same first and last month.
  const int first = c.quarterly ? c.period * 3 - 2 : c.period, last = c.quarterly ? c.period * 3 : c.period;
  // Months are bound as two-digit text, so that even a comparison as text follows the calendar:
  // "09" sorts before "10", while "9" would sort after it.
  auto two = [](int m) { return QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')); };
  TMAdoConnection& db = company.Connection();
  // A self-invoice owes all its VAT, whatever deductibility an earlier
  // release copied onto its rows from the purchase.
  Prepared q(db, QStringLiteral(
                     "SELECT R.CODATT, M.TIPOREG, M.NRSEZ, R.TIPOREG, R.CODIVA, sum(R.IMP * R.SEGNOOPE), "
                     "sum(R.IVA * R.SEGNOOPE), sum(R.IMP * R.SEGNOOPE * R.DET / 100.0), "
                     "sum(R.IVA * R.SEGNOOPE * CASE WHEN M.TIPOREG = '2' AND M.OKAUTOFT <> 0 THEN 100 ELSE R.DET END "
                     "/ 100.0) FROM RIGIVA R JOIN MOVIVA M ON R.IDDOC = M.IDDOC "
                     "WHERE R.ANNO = ? AND R.MESE >= ? AND R.MESE <= ? "
                     "GROUP BY R.CODATT, M.TIPOREG, M.NRSEZ, R.TIPOREG, R.CODIVA "
                     "ORDER BY R.CODATT, M.TIPOREG, M.NRSEZ, R.TIPOREG, R.CODIVA"));
  if (!q.Query({anno, two(first), two(last)})) return Outcome::Failure(q.Error());
  struct Row {
    QString codatt, reg, sez, kind, code;
    Currency imp, iva, ivadet;
  };
  // The grouped rows are read to the end before the description lookups start on the same
  // connection, so the two readings never interleave.
  std::vector<Row> rows;
  const int d = company.Paracon().NRDECBASE;
  while (q.Row()) {
    // Rounding to the company's decimals happens once for each group, on the finished sums, not on
    // the single VAT rows.
    rows.push_back({q.Text(0).trimmed(), q.Text(1).trimmed(), q.Text(2).trimmed(), q.Text(3).trimmed(),
                    q.Text(4).trimmed(), RoundAmount(d, Currency::FromDouble(q.Double(5))),
                    RoundAmount(d, Currency::FromDouble(q.Double(6))), RoundAmount(d, Currency::FromDouble(q.Double(8)))});
    // A false Next means either the end of the rows or a failure, and only the error text tells
    // them apart. A failure gives up the whole build, so a partial register is not taken for a
    // complete one.
    if (!q.Next()) {
      if (!q.Error().isEmpty()) return Outcome::Failure(q.Error());
      break;
    }
  }
  // A code without a row gives an empty description and still succeeds; only a failed query stops
  // the build.
  auto lookup = [&db](const QString& sql, const QVariantList& key, QString* out) -> Outcome {
    Prepared l(db, sql);
    if (!l.Query(key)) return Outcome::Failure(l.Error());
    *out = l.Row() ? l.Text(0).trimmed() : QString();
    return Outcome::Success();
  };
  const QString amount = AmountField(d);
  // The fields are 21, 10 and three times 15 characters wide, 80 with the four spaces between
  // them. The dashed line under the section heading has the same widths, so the two change
  // together.
  const QString detail = QStringLiteral("@____________________ @_________ ") + amount + QLatin1Char(' ') + amount +
                         QLatin1Char(' ') + amount;
  QString activity, reg, sez, previousKind;
  bool started = false;
  // Headings depend on comparing each row with the one before, which works only because the query
  // sorts by the same keys; in another order they would repeat.
  for (const Row& r : rows) {
    // The flag makes the first row open an activity even when its code is blank and so equal to
    // the initial empty text.
    if (!started || r.codatt != activity) {
      QString des;
      if (Outcome o = lookup(QStringLiteral("SELECT DES FROM CODATT WHERE COD = ?"), {r.codatt}, &des); !o) return o;
      *lines << QStringLiteral("Attività: ") + r.codatt + QStringLiteral(" - ") + des << QString(80, QLatin1Char('-'));
      activity = r.codatt;
      // The new activity may begin with the register and section the last one ended on; cleared
      // values keep those from passing as already headed.
      reg.clear();
      sez.clear();
      started = true;
    }
    if (r.reg != reg) {
      const QString title = r.reg == QLatin1String("1")   ? QStringLiteral("* * *   A C Q U I S T I   * * *")
                            : r.reg == QLatin1String("2") ? QStringLiteral("* * *   V E N D I T E   * * *")
                            : r.reg == QLatin1String("3") ? QStringLiteral("* * *   C O R R I S P E T T I V I   * * *")
                                                          : QString();
      // Registers other than 1, 2 and 3 get no title of their own, but their sections are headed
      // as usual.
      if (!title.isEmpty()) *lines << QString() << title << QString();
      reg = r.reg;
      // The same section code can occur under two registers, so it is forgotten when the register
      // changes.
      sez.clear();
    }
    if (r.sez != sez) {
      QString des;
      if (Outcome o = lookup(QStringLiteral("SELECT DES FROM SEZIONALI WHERE CODATT = ? AND TIPOREG = ? AND SEZ = ?"),
                             {r.codatt, r.reg, r.sez}, &des);
          !o)
        return o;
      if (des.isEmpty()) des = QStringLiteral("base ...");
      *lines << FormatTemplate(QStringLiteral("Sez: @_______________"),
                               {QStringLiteral("[") + r.sez + QStringLiteral("] ") + des}) +
                    QStringLiteral(" C.Iva      Tot. Imponibile        Tot. Iva       Iva Detr.");
      *lines << QStringLiteral("--------------------- ---------- --------------- --------------- ---------------");
      sez = r.sez;
      // The first row of the new section then names its kind in full, even if the previous section
      // closed with the same one.
      previousKind.clear();
    }
    QString vatDes;
    if (Outcome o = lookup(QStringLiteral("SELECT DESIVA FROM CODIVA WHERE COD = ?"), {r.code}, &vatDes); !o) return o;
    // Rows are compared by the text of the kind: three VAT codes under "Acquisti" print the name
    // once and then dots twice.
    const QString kind = KindText(r.kind);
    *lines << FormatTemplate(detail, {kind == previousKind ? QStringLiteral("  .. ") : kind, vatDes, QVariant::fromValue(r.imp),
                                      QVariant::fromValue(r.iva), QVariant::fromValue(r.ivadet)});
    previousKind = kind;
  }
  return Outcome::Success();
}

TRecSezionali SummaryRegisterBookKey(const SummaryRegisterChoice& c) {
  TRecSezionali key;
  key.CODATT = QStringLiteral("*");
  key.TIPOREG = SummaryRegisterCode(c.TIPOSTAMPA);
  key.SEZ = QStringLiteral("*");
  key.ANNO = c.ANNO.trimmed();
  return key;
}

Outcome ReadSummaryRegisterStart(CompanyContext& company, TMAdoConnection* global, SummaryRegisterChoice* c) {
  const TRecParacon& p = company.Paracon();
  // The register code is handed on only when one of the two multi-company settings is on;
  // otherwise the start is read with an empty code.
  return ReadBookStart(company, global, SummaryRegisterBookKey(*c),
                       p.OKMULTIAZ || p.OKMULTIAZIVA ? c->CODREG : QString(), &c->start);
}

Outcome StoreSummaryRegisterPrint(CompanyContext& company, TMAdoConnection* global, const SummaryRegisterChoice& c,
                                  const QStringList& printedLines, int pagesPrinted) {
  // Screen and trial prints, and runs that put out no pages, succeed without storing anything, so
  // the progressives stay where they were.
  if (c.TIPOSTAMPA < 2 || pagesPrinted <= 0) return Outcome::Success();
  TBookPrint book;
  book.progressives = SummaryRegisterBookKey(c);
  book.start = c.start;
  // The book records the end of the period, not the day of printing: February 2024 is stored as 29
  // February.
  book.lastDate = SummaryPeriodEnd(c.ANNO.trimmed().toInt(), c.period, c.quarterly);
  book.pages = pagesPrinted;
  book.multiCompany = company.Paracon().OKMULTIAZ || company.Paracon().OKMULTIAZIVA;
  book.CODREG = c.CODREG;
  // Under the store's write lock the period reads as the pages show it: a
  // stamped page never carries figures the books no longer hold.
  return StoreBookPrint(company, global, book, [&company, &c, &printedLines]() -> Outcome {
    QStringList now;
    if (Outcome built = BuildSummaryRegisterLines(company, c, &now); !built) return built;
    // The comparison is on the finished text, so a changed section or VAT code description refuses
    // the store just as a changed amount does.
    return now == printedLines ? Outcome::Success() : PrintChangedMeanwhile();
  });
}

}  // namespace crv
