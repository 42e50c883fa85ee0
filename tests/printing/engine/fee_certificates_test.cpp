/*
 * Checks the lines and titles built for fees paid to third parties, using three invoices of two
 * payees. The third value of the choice selects the document: 1 is the certificate, which goes by
 * payment date, and 2 is the list, which goes by registration date. One payee's invoice is
 * registered in 2010 but paid in 2011, so the two documents for 2011 name different payees.
 * `SetUp` writes the payees and then their invoices through `Fee`; the tests build the text with
 * `Lines` and pick lines out of it by prefix with `Starting`.
 */
#include <gtest/gtest.h>

#include "printing/engine/fee_certificates.h"
#include "support/company_context_fixture.h"

namespace crv {
namespace {

class FeeCertificatesTest : public ::testing::Test {
 protected:
  // A failed ASSERT inside `Exec` or `Fee` leaves that helper alone and `SetUp` carries on, but
  // GoogleTest does not run the test body after a fatal failure here.
  void SetUp() override {
    ASSERT_TRUE(company.Ok()) << company.Error().toStdString();
    // Empties the fee table first, since the expected totals and payees count on the three rows
    // below and no others.
    Exec("DELETE FROM COMPTER");
    Exec("INSERT OR REPLACE INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('F-00001', 'VERDI SPA', 5, '40-01-01'), ('F-00002', 'ROSSI MARIO', 5, '40-01-01')");
    // VERDI is a firm, with no surname, first name or birth date; ROSSI is a person, and the
    // certificate adds his place and date of birth to the payee line.
    Exec("INSERT OR REPLACE INTO FORNITO (COD, DES, INDANA, CAP, CITTA, PR, CODFISC, COGNOME, NOME, DATNASC, COMNASC, "
         "KEYCONTO) VALUES ('00001', 'VERDI SPA', 'VIA PO 2', '10100', 'TORINO', 'TO', '01234567890', '', '', NULL, '', "
         "'F-00001'), ('00002', 'ROSSI MARIO', 'VIA ROMA 1', '00100', 'ROMA', 'RM', 'RSSMRA60E01H501X', 'ROSSI', "
         "'MARIO', '1960-05-01', 'ROMA', 'F-00002')");
    // VERDI: two invoices registered in 2011, number 10 before 9 by date of entry.
    Fee(1, "F-00001", "2011-03-01", "2011-04-10", "2011-02-28", "10", "A", 1000, 50, 210, 20, 1280, 1000, 20, 200,
        "2011-05-16");
    // The cents make the totals worth checking: 20% of 500,25 is 100,05. The empty last argument
    // leaves this row without a date in DATVERS.
    Fee(2, "F-00001", "2011-06-01", "2011-06-30", "2011-02-28", "9", "", 500.25, 0, 110, 0, 610.25, 500.25, 20,
        100.05, "");
    // ROSSI: registered in 2010, paid in 2011.
    Fee(3, "F-00002", "2010-12-20", "2011-01-15", "2010-12-18", "7", "", 300, 0, 66, 6, 372, 300, 20, 60, "2011-02-16");
  }
  void Fee(int iddoc, const char* key, const char* reg, const char* paid, const char* doc, const char* nr,
           const char* serie, double fees, double expenses, double vat, double cpa, double total, double base,
           double rate, double withheld, const char* paidOver) {
    // CODANA takes the account key, such as F-00001, and not the payee's code 00001. An empty
    // `paidOver` is bound as NULL instead of as an empty text.
    ASSERT_TRUE(company.Db().Execute(
        "INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATREG, DATPAG, DATDOC, NRDOC, SERIE, DES, ONORARI, RIMBORSI, "
        "IVA, CPA, TOTFATT, IMPIRPEF, PERCRIT, TOTRIT, DATVERS) VALUES (?, 'F', ?, ?, ?, ?, ?, ?, 'PRESTAZIONE', ?, ?, "
        "?, ?, ?, ?, ?, ?, ?)",
        {iddoc, key, reg, paid, doc, nr, serie, fees, expenses, vat, cpa, total, base, rate, withheld,
         QString(paidOver).isEmpty() ? QVariant() : QVariant(paidOver)}))
        << company.Db().LastError().toStdString();
  }
  void Exec(const QString& sql) { ASSERT_TRUE(company.Db().Execute(sql)) << company.Db().LastError().toStdString(); }
  // Expects success even when there is nothing to print: that case is told through the text in
  // `message`, with no lines.
  QStringList Lines(const FeeCertificateChoice& c, QString* message = nullptr) {
    QStringList lines;
    QString text;
    Outcome built = BuildFeeCertificates(company.Context(), c, &lines, &text);
    EXPECT_TRUE(built) << built.Message().toStdString();
    if (message) *message = text;
    return lines;
  }
  // Keeps the lines in their original order, so comparing the result with a list checks the order
  // as well.
  static QStringList Starting(const QStringList& lines, const QString& start) {
    QStringList out;
    for (const QString& l : lines)
      if (l.startsWith(start)) out << l;
    return out;
  }

  test::CompanyContextFixture company;
};

TEST_F(FeeCertificatesTest, TheCertificateTakesPayeesAndRowsByPaymentDate) {
  // ROSSI belongs here because his 2010 invoice was paid on 15/01/2011. He comes before VERDI
  // although his code, 00002, is the higher one.
  const QStringList lines = Lines({2011, QString(), 1});
  EXPECT_EQ(Starting(lines, "                  Percipiente: "),
            (QStringList{"                  Percipiente: ROSSI MARIO nato a ROMA il 01/05/1960",
                         "                  Percipiente: VERDI SPA"}));
  // One page break for two payees: it stands between them and not before the first.
  EXPECT_EQ(lines.count("@NEWPAGE"), 1);
  EXPECT_NE(lines.first(), QStringLiteral("@NEWPAGE"));
  EXPECT_EQ(lines[1], QStringLiteral("Si certifica di aver pagato a:"));
  // VERDI's rows by document date and number as a number: 9 before 10/A.
  const QStringList verdi = lines.mid(lines.indexOf("@NEWPAGE"));
  // Rows start with the payment date. The list is put together with the June row first, so the
  // size check proves that both were found, and the positions in `verdi` are then compared.
  const QStringList rows = Starting(verdi, "30/06/2011").mid(0, 1) + Starting(verdi, "10/04/2011");
  ASSERT_EQ(rows.size(), 2);
  EXPECT_LT(verdi.indexOf(rows[0]), verdi.indexOf(rows[1]));
  // After the description come fees, expenses, VAT, CPA, invoice total, taxable base, rate, tax
  // withheld and the date it was paid over. Amounts have no thousands separator, and the row fills
  // exactly 132 characters.
  EXPECT_EQ(rows[1],
            QStringLiteral("10/04/2011 10/A    28/02/2011 PRESTAZIONE         ") + "  1000,00" + " " + "   50,00" + " " +
                "  210,00" + " " + "  20,00" + " " + "  1280,00" + " " + "  1000,00" + " " + " 20,00" + " " +
                "  200,00" + " " + "16/05/2011");
  EXPECT_EQ(rows[1].size(), 132);
  // The totals are the sums of the payee's rows, in currency.
  const QString totals = verdi.last();
  // Fees and base are each 1000 + 500,25 = 1500,25 and the tax withheld is 200 + 100,05 = 300,05.
  // The VAT, invoice total and rate columns stay blank in the totals line.
  EXPECT_EQ(totals, QStringLiteral("                                        Totali->    1500,25    50,00            20,00"
                                   "             1500,25          300,05"));
}

TEST_F(FeeCertificatesTest, TheListTakesTheInvoicesRegisteredInTheYear) {
  // ROSSI is left out although he was paid in 2011, because his invoice was registered on
  // 20/12/2010.
  const QStringList lines = Lines({2011, QString(), 2});
  EXPECT_EQ(Starting(lines, "                  Percipiente: "), QStringList{"                  Percipiente: VERDI SPA"});
  EXPECT_FALSE(lines.contains("@NEWPAGE"));
  EXPECT_TRUE(lines.contains("Elenco fatture soggette a ritenuta registrate nell'esercizio 2011"));
  EXPECT_EQ(Starting(lines, "                    Domicilio: "),
            QStringList{"                    Domicilio: VIA PO 2 10100 TORINO (TO)"});
  // A chosen payee is read as well when registered in an earlier year.
  EXPECT_EQ(Starting(Lines({2010, "00002", 2}), "                  Percipiente: ").size(), 1);
}

TEST_F(FeeCertificatesTest, NothingToPrintIsTold) {
  QString message;
  // No invoice belongs to 2012. Without a chosen payee the message speaks of an empty payee
  // archive; with one chosen it says that there is no data to print.
  EXPECT_TRUE(Lines({2012, QString(), 1}, &message).isEmpty());
  EXPECT_EQ(message, QStringLiteral("Archivio percipienti vuoto ..."));
  EXPECT_TRUE(Lines({2012, "00001", 1}, &message).isEmpty());
  EXPECT_EQ(message, QStringLiteral("Non ci sono dati da stampare"));
  // The carriage return separates the two lines of the title; the document kind changes the first
  // line and leaves the second alone.
  EXPECT_EQ(FeeCertificatesTitle({2011, QString(), 1}),
            QStringLiteral("CERTIFICAZIONE RITENUTE VERSATE\ranno di competenza: 2011"));
  EXPECT_EQ(FeeCertificatesTitle({2011, QString(), 2}), QStringLiteral("SCHEDA COMPENSI A TERZI\ranno di competenza: 2011"));
}

}  // namespace
}  // namespace crv
