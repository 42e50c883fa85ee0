#pragma once
// A company with one final fee invoice (PARCFAT IDDOC 5) of a customer, its
// rows and its instalments: the document the print tests print.
#include <QDate>
#include <QList>
#include <QString>

#include "data/ado_connection.h"
#include "support/company_context_fixture.h"

namespace crv::test {

constexpr qint64 kFeeInvoiceId = 5;

class FeeInvoiceFixture : public CompanyContextFixture {
 public:
  // rows: PARCFATRIG rows "Prestazione 1" ... of 100 each (IDRIG 1..rows);
  // instalments: NEWSCAD rows of 629,20 due on the 15th of July, August ...
  // or, with splitNet, the net to pay (1.292,45) split into that many
  // (InstalmentAmounts).
  explicit FeeInvoiceFixture(int rows = 3, int instalments = 2, bool splitNet = false) {
    if (!Ok()) return;
    TMAdoConnection& db = Db();
    ok_ = db.Execute("UPDATE ANADITTA SET RAGSOC='STUDIO BIANCHI', INDANA='CORSO ITALIA 5', CITTA='TORINO', "
                     "PIVA='09876543210' WHERE COD='01'") &&
          db.Execute("INSERT INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR, PIVA, CODFISC) "
                     "VALUES ('000012', 'ROSSI MARIO', 'VIA ROMA 1', '20100', 'MILANO', 'MI', '01234567890', "
                     "'RSSMRA70A01F205X')") &&
          db.Execute("INSERT INTO PARCFAT (PROFORMA, IDDOC, CODCLI, ANNO, SERIE, NRDOC, DATDOC, ONORARI, RIMBORSI, "
                     "CPA, IVA, TOTFATT, IMPIRPEF, TOTRIT, NETTO, PAGATA, PERCRIT, PERCCPA, PERCIVA) "
                     "VALUES ('2', ?, '000012', '2011', 'A', 17, '2011-06-15', 1000, 234.05, 40, 218.4, 1492.45, "
                     "1000, 200, 1292.45, 0, 20, 4, 21)",
                     {kFeeInvoiceId});
    for (int r = 1; ok_ && r <= rows; ++r)
      ok_ = db.Execute("INSERT INTO PARCFATRIG (IDDOC, IDRIG, CODTAR, DES, IMPORTO) VALUES (?, ?, 'T1', ?, 100)",
                       {kFeeInvoiceId, r, QStringLiteral("Prestazione %1").arg(r)});
    // Written in reverse order: the print reads them by NRRATA.
    const QList<double> amounts = splitNet ? InstalmentAmounts(instalments) : QList<double>(instalments, 629.2);
    for (int n = instalments; ok_ && n >= 1; --n)
      ok_ = db.Execute("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, DATSCAD, TOTRATA) "
                       "VALUES (?, ?, 'C0000012', 'C', ?, ?)",
                       {kFeeInvoiceId, n, QDate(2011, 6, 15).addMonths(n).toString("yyyy-MM-dd"), amounts[n - 1]});
    if (!ok_) error_ = db.LastError();
  }

  // The net to pay in `count` instalments of whole cents, the last taking
  // what the division leaves.
  static QList<double> InstalmentAmounts(int count) {
    QList<double> amounts;
    const qint64 cents = 129245, each = cents / count;
    for (int n = 1; n <= count; ++n) amounts << double(n < count ? each : cents - each * (count - 1)) / 100.0;
    return amounts;
  }

  bool Ready() const { return Ok() && ok_; }
  QString SetupError() const { return ok_ ? Error() : error_; }

 private:
  bool ok_ = false;
  QString error_;
};

}  // namespace crv::test
