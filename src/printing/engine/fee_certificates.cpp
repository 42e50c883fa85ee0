/*
 * Builds the yearly fee print of payees as lines of text. BuildFeeCertificates takes the one code
 * chosen or asks FeePayees for the codes of the year, then has AppendPayeeBlock add each payee's
 * block to the same list of lines. That shared list is also how a block knows whether it must
 * start a new page. The kind of print decides which date column places a fee row in the year, and
 * both queries must use the same one, or payees would be listed without rows to print.
 */
#include "printing/engine/fee_certificates.h"

#include <QDate>

#include "books/company_context.h"
#include "common/currency.h"
#include "common/dates.h"
#include "common/template_line.h"
#include "data/failure_reason.h"
#include "data/ado_connection.h"

namespace crv {
namespace {

Outcome ReadFailure(TMAdoConnection& db) {
  return FailureWithReason(QStringLiteral("Errore di lettura dei compensi a terzi"), db.LastError());
}

// Every value of SELTIPO other than 1 gives the list of invoices.
bool Certificate(const FeeCertificateChoice& c) { return c.SELTIPO == 1; }

// A number field of the given width with the decimals written into it.
QString Number(int width, int decimals) {
  if (decimals <= 0) return QStringLiteral("!") + QString(width - 1, '_');
  // The mark, the underscores, the comma and the decimals add up to the width: 9 with 2 decimals
  // gives 1 + 5 + 1 + 2 characters.
  return QStringLiteral("!") + QString(width - 2 - decimals, '_') + "," + QString(decimals, '_');
}

// The dashes set the widths of the 13 columns. The heading and the row template in
// AppendPayeeBlock follow the same widths, so a change to one needs the others changed too.
const QString kRule = QStringLiteral(
    "---------- ------- ---------- ------------------- --------- -------- -------- ------- --------- --------- ------ "
    "-------- ----------");
const QString kHeading = QStringLiteral(
    "Data Pag.  Nr.Doc. del        Causale              Compensi    Spese      Iva     Cpa  Tot.doc. Imp.IRPEF  %Rit. "
    "Ritenuta Data vers.");

}  // namespace

Outcome FeePayees(CompanyContext& company, const FeeCertificateChoice& c, QStringList* codes) {
  codes->clear();
  // Only this column name, one of two literals, is written into the query text; the first and last
  // day of the year are bound as values, both included.
  const QString date = Certificate(c) ? QStringLiteral("COMPTER.DATPAG") : QStringLiteral("COMPTER.DATREG");
  const QString sql = QStringLiteral(
                          "SELECT DESCONTI.DES, COMPTER.CODANA FROM COMPTER "
                          "INNER JOIN DESCONTI ON COMPTER.CODANA = DESCONTI.KEYCONTO "
                          "WHERE COMPTER.TIPOMOV = 'F' AND %1 >= ? AND %1 <= ? "
                          "GROUP BY DESCONTI.DES, COMPTER.CODANA ORDER BY DESCONTI.DES, COMPTER.CODANA")
                          .arg(date);
  QList<QVariantList> rows;
  TMAdoConnection& db = company.Connection();
  if (!db.Select(sql, {QDate(c.ANNO, 1, 1), QDate(c.ANNO, 12, 31)}, &rows)) return ReadFailure(db);
  // CODANA holds the supplier code behind the two characters "F-", which AppendPayeeBlock puts
  // back for its own query: F-120 becomes 120.
  for (const QVariantList& r : rows) *codes << r[1].toString().mid(2);
  return Outcome::Success();
}

// Takes the code without its "F-" prefix. Both reads come before the first line is appended, so a
// failed read or a payee without rows leaves lines as they were.
Outcome AppendPayeeBlock(CompanyContext& company, const FeeCertificateChoice& c, const QString& code,
                         QStringList* lines, bool* written) {
  *written = false;
  TMAdoConnection& db = company.Connection();
  const QString date = Certificate(c) ? QStringLiteral("DATPAG") : QStringLiteral("DATREG");
  QList<QVariantList> rows;
  // The document number is compared as an integer, so that 9 comes before 10 on the same date; the
  // series settles equal numbers.
  if (!db.Select(QStringLiteral("SELECT DATPAG, NRDOC, SERIE, DATDOC, DES, ONORARI, RIMBORSI, IVA, CPA, TOTFATT, "
                                "IMPIRPEF, PERCRIT, TOTRIT, DATVERS FROM COMPTER WHERE CODANA = ? AND %1 >= ? AND "
                                "%1 <= ? ORDER BY DATDOC, CAST(NRDOC AS INTEGER), SERIE")
                     .arg(date),
                 {QStringLiteral("F-") + code, QDate(c.ANNO, 1, 1), QDate(c.ANNO, 12, 31)}, &rows))
    return ReadFailure(db);
  if (rows.isEmpty()) return Outcome::Success();
  QList<QVariantList> payee;
  if (!db.Select(QStringLiteral("SELECT DES, CODFISC, COGNOME, NOME, DATNASC, COMNASC, INDANA, CAP, CITTA, PR "
                                "FROM FORNITO WHERE COD = ?"),
                 {code}, &payee))
    return ReadFailure(db);
  // Ten empty values stand in for the ten selected columns when the supplier record is missing, so
  // the block is still printed, with its labels and no details.
  QVariantList p = payee.isEmpty() ? QVariantList(10, QVariant()) : payee[0];
  auto text = [&p](int i) { return p[i].toString(); };
  const QDate born = DateFromSql(p[4]);
  // With COGNOME filled, the name is made of surname, first name, birthplace and birth date;
  // otherwise DES stands alone.
  const QString name = text(2).isEmpty() ? text(0)
                                         : text(2) + " " + text(3) + " nato a " + text(5) + " il " +
                                               (born.isValid() ? born.toString(QStringLiteral("dd/MM/yyyy")) : QString());
  // The page break goes before a block and not after it, so that the print never ends with one.
  if (!lines->isEmpty()) *lines << QStringLiteral("@NEWPAGE");
  *lines << QString();
  if (Certificate(c)) *lines << QStringLiteral("Si certifica di aver pagato a:") << QString();
  *lines << QStringLiteral("                  Percipiente: ") + name;
  *lines << QStringLiteral("                    Domicilio: ") + text(6) + " " + text(7) + " " + text(8) + " (" +
                text(9) + ")";
  *lines << QStringLiteral("               Codice fiscale: ") + text(1);
  *lines << QString();
  *lines << (Certificate(c) ? QStringLiteral("Le somme sotto indicate dopo che sono state effettuate le relative ritenute")
                            : QStringLiteral("Elenco fatture soggette a ritenuta registrate nell'esercizio ") +
                                  QString::number(c.ANNO));
  *lines << QString() << kRule << kHeading << kRule;

  const int d = company.Decimals().amount;
  // One field for each of the 13 values passed below, in the same order; the amounts take the
  // company's decimals within fixed widths.
  const QString line = QStringLiteral("&_________ @______ &_________ @__________________ ") + Number(9, d) + " " +
                       Number(8, d) + " " + Number(8, d) + " " + Number(7, d) + " " + Number(9, d) + " " +
                       Number(9, d) + QStringLiteral(" !__,__ ") + Number(8, d) + QStringLiteral(" &_________");
  // Only these five amounts are totalled; Iva, Tot.doc. and the rate are left blank in the totals
  // line.
  Currency fees, expenses, cpa, base, withheld;
  auto amount = [](const QVariant& v) { return Currency::FromDouble(v.toDouble()); };
  for (const QVariantList& r : rows) {
    QString number = r[1].toString();
    // Number 15 of series A prints as 15/A.
    if (!r[2].toString().isEmpty()) number += "/" + r[2].toString();
    *lines << FormatTemplate(line, {DateFromSql(r[0]), number, DateFromSql(r[3]), r[4].toString(), r[5].toDouble(),
                                    r[6].toDouble(), r[7].toDouble(), r[8].toDouble(), r[9].toDouble(),
                                    r[10].toDouble(), r[11].toDouble(), r[12].toDouble(), DateFromSql(r[13])});
    fees += amount(r[5]);
    expenses += amount(r[6]);
    cpa += amount(r[8]);
    base += amount(r[10]);
    withheld += amount(r[12]);
  }
  *lines << kRule;
  // The blanks skip the columns without a total: the first 10 are the 8 of Iva and a separator on
  // each side. Base and withheld are one wider than in the rows and take in the separator before
  // them, so their last digits still line up.
  const QString totals = QStringLiteral("                                        Totali-> ") + Number(10, d) + " " +
                         Number(8, d) + QString(10, ' ') + Number(7, d) + QString(10, ' ') + Number(10, d) +
                         QString(7, ' ') + Number(9, d);
  *lines << FormatTemplate(totals, {fees.ToDouble(), expenses.ToDouble(), cpa.ToDouble(), base.ToDouble(),
                                    withheld.ToDouble()});
  *written = true;
  return Outcome::Success();
}

Outcome BuildFeeCertificates(CompanyContext& company, const FeeCertificateChoice& c, QStringList* lines,
                             QString* message) {
  lines->clear();
  message->clear();
  QStringList codes;
  // A chosen code is not looked up first, so one without rows in the year ends with the second
  // message, not the first.
  if (!c.SELCODFOR.isEmpty()) {
    codes << c.SELCODFOR;
  } else {
    if (Outcome r = FeePayees(company, c, &codes); !r) return r;
    if (codes.isEmpty()) {
      *message = QStringLiteral("Archivio percipienti vuoto ...");
      return Outcome::Success();
    }
  }
  bool any = false;
  for (const QString& code : codes) {
    bool written = false;
    if (Outcome r = AppendPayeeBlock(company, c, code, lines, &written); !r) {
      // Drops the blocks of the payees already done, so that a failure leaves no partial print.
      lines->clear();
      return r;
    }
    any = any || written;
  }
  if (!any) *message = QStringLiteral("Non ci sono dati da stampare");
  return Outcome::Success();
}

QString FeeCertificatesTitle(const FeeCertificateChoice& c) {
  return (c.SELTIPO == 1 ? QStringLiteral("CERTIFICAZIONE RITENUTE VERSATE") : QStringLiteral("SCHEDA COMPENSI A TERZI")) +
         QStringLiteral("\ranno di competenza: ") + QString::number(c.ANNO);
}

}  // namespace crv
