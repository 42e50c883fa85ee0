/*
 * Gives print tests a company database in which one goods invoice can be replaced as often as
 * needed. The constructor fills in the company's own data, and a test checks Ready before it calls
 * Write. Write deletes the previous document by its fixed keys and inserts the new one table by
 * table, stopping at the first statement that fails and keeping the database's message for
 * SetupError.
 */
#pragma once
// A company with one goods invoice (MOVIVA IDDOC 7, its goods rows RIGMAG,
// its goods header TMAG and its instalments NEWSCAD) of a customer, written
// again for each document a print test prints: the invoices an office
// issues, names and addresses at the registry's lengths, descriptions at
// the rows' length, a few VAT rates and a schedule.
#include <QDate>
#include <QList>
#include <QString>

#include "data/ado_connection.h"
#include "support/company_context_fixture.h"

namespace crv::test {

// Shared by all the document's tables; Write relies on it to find and delete the rows of the
// document before.
constexpr qint64 kGoodsInvoiceId = 7;

// The total is stored as given; nothing here multiplies quantity by price.
struct TGoodsRow {
  QString code, description, unit, vatCode;
  double quantity = 0, price = 0, total = 0;
};

// An entry's place in the list decides its columns: the second one fills CIVA2, DIVA2, TOTIMP2 and
// TOTIVA2.
struct TGoodsVat {
  QString code, description;
  double taxable = 0, tax = 0;
};

struct TGoodsInvoice {
  QString client, address, postcode, city, province, vatNumber;
  QString number;
  QDate date;
  QList<TGoodsRow> rows;
  QList<TGoodsVat> vat;  // up to 6
  QList<double> instalments;
  double total = 0;
};

class GoodsInvoiceFixture : public CompanyContextFixture {
 public:
  GoodsInvoiceFixture() {
    // If the base fixture failed, the update is skipped and the error is taken from the base
    // instead of the database.
    ok_ = Ok() && Db().Execute("UPDATE ANADITTA SET RAGSOC='COMMERCIALE ADRIATICA DI BIANCHI & C. SAS', "
                               "INDANA='VIA DELLE INDUSTRIE ARTIGIANE 125/B', CAP='60019', CITTA='SENIGALLIA', "
                               "PR='AN', PIVA='09876543210' WHERE COD='01'");
    if (!ok_) error_ = Ok() ? Db().LastError() : Error();
  }

  // Replaces the document with this one.
  bool Write(const TGoodsInvoice& d) {
    TMAdoConnection& db = Db();
    const QVariant id = kGoodsInvoiceId;
    bool ok = db.Execute("DELETE FROM CLIENTI WHERE COD='000077'") &&
              db.Execute("DELETE FROM MOVIVA WHERE IDDOC=?", {id}) &&
              db.Execute("DELETE FROM RIGMAG WHERE IDDOC=?", {id}) && db.Execute("DELETE FROM TMAG WHERE IDDOC=?", {id}) &&
              db.Execute("DELETE FROM NEWSCAD WHERE IDDOC=?", {id}) &&
              db.Execute("INSERT INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR, PIVA) VALUES ('000077', ?, ?, ?, ?, ?, ?)",
                         {d.client, d.address, d.postcode, d.city, d.province, d.vatNumber}) &&
              db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, ANNO, DATREG, NRPROT, DATDOC, NRDOC, SERIE, CODCLI, "
                         "TOTFATT) VALUES (?, 'V', '2011', ?, 1, ?, ?, 'A', '000077', ?)",
                         {id, d.date, d.date, d.number, d.total});
    // Columns, placeholders and values must grow in the same order, since values are bound by
    // position. Two rates make 2 + 2 * 4 + 2 = 12 of each.
    QString vatColumns, vatValues;
    QVariantList values = {id, d.date};
    double taxable = 0, tax = 0;
    for (int n = 1; n <= d.vat.size(); ++n) {
      const TGoodsVat& v = d.vat[n - 1];
      vatColumns += QStringLiteral(", CIVA%1, DIVA%1, TOTIMP%1, TOTIVA%1").arg(n);
      vatValues += QStringLiteral(", ?, ?, ?, ?");
      values << v.code << v.description << v.taxable << v.tax;
      taxable += v.taxable;
      tax += v.tax;
    }
    // The unnumbered totals are summed from the rates here, so they agree with them; the invoice
    // total is the caller's own figure.
    values << taxable << tax;
    ok = ok && db.Execute("INSERT INTO TMAG (IDDOC, DATREG" + vatColumns + ", TOTIMP, TOTIVA) VALUES (?, ?" +
                              vatValues + ", ?, ?)",
                          values);
    for (int r = 0; ok && r < d.rows.size(); ++r) {
      const TGoodsRow& row = d.rows[r];
      ok = db.Execute("INSERT INTO RIGMAG (IDDOC, IDRIG, CODART, DES, QTA, UM, PREZZO, CODIVA, TOTALE) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {id, r + 1, row.code, row.description, row.quantity, row.unit, row.price, row.vatCode, row.total});
    }
    // Every due date is counted from the document date, not from the one before. From 31 January,
    // addMonths gives the last day of February and then 31 March.
    for (int n = 1; ok && n <= d.instalments.size(); ++n)
      ok = db.Execute("INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, DATSCAD, TOTRATA) "
                      "VALUES (?, ?, 'C0000077', 'C', ?, ?)",
                      {id, n, d.date.addMonths(n).toString("yyyy-MM-dd"), d.instalments[n - 1]});
    // No statement runs after a failed one, so LastError still refers to that failure. A later
    // success does not clear the message, so go by the return value.
    if (!ok) error_ = db.LastError();
    return ok;
  }

  // Reflects the constructor only; a failed Write does not change it.
  bool Ready() const { return Ok() && ok_; }
  QString SetupError() const { return error_; }

 private:
  bool ok_ = false;
  QString error_;
};

}  // namespace crv::test
