#pragma once
#include "exchange/engine/transfer_export.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/exchange_fixture.h"
#include "exchange/transfer_books.h"

namespace crv::test {

// A company with two VAT documents of one customer, causal and centre,
// the customer's summary account a supplier with a withholding code, and
// the empty transfer database written from it.
class TransferTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    TMAdoConnection& db = company_.Db();
    // A small chart: one sub-account with its account, group and
    // description, a VAT causal posting to it, a journal causal of two rows
    // and a VAT code.
    account_ = "10-01-01";
    causal_ = "V01";
    journalCausal_ = "CC1";
    vat_ = "22";
    const QStringList chart = {
        "INSERT INTO MASTRI (COD, DES) VALUES ('10', 'ATTIVITA')",
        "INSERT INTO CONTI (COD, MASTRO, CONTO, DES) VALUES ('10-01', '10', '01', 'CASSA')",
        "INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES) VALUES ('10-01-01', '10', '01', '01', 'CASSA')",
        "INSERT INTO DESCONTI (KEYCONTO, DES) VALUES ('10-01-01', 'CASSA')",
        "INSERT INTO CAUIVA (COD, DES, TIPOREG, SEGNO, TIPOOPE, KEYCONTO1) VALUES ('V01', 'FATTURA', '2', 1, 1, "
        "'10-01-01')",
        "INSERT INTO CAUCON (COD, DES) VALUES ('CC1', 'INCASSO')",
        "INSERT INTO CAUCONRIG (CODCAU, NRIG, KEYCONTO) VALUES ('CC1', 1, '10-01-01'), ('CC1', 2, 'C-900001')",
        "INSERT INTO CODIVA (COD, DES, PERCIVA) VALUES ('22', 'IVA 22%', 22)",
    };
    for (const QString& sql : chart) ASSERT_TRUE(db.Execute(sql)) << sql.toStdString() << db.LastError().toStdString();
    // A customer whose summary account is a supplier, the supplier with a
    // withholding code, the code paying into a sub-account.
    const QStringList rows = {
        "INSERT INTO CLIENTI (COD, DES, CONTORIEP) VALUES ('900001', 'ROSSI', 'F-900002')",
        "INSERT INTO DESCONTI (KEYCONTO, DES) VALUES ('C-900001', 'ROSSI')",
        "INSERT INTO FORNITO (COD, DES, CODRIT) VALUES ('900002', 'BIANCHI', 'R1')",
        "INSERT INTO DESCONTI (KEYCONTO, DES) VALUES ('F-900002', 'BIANCHI')",
        "INSERT INTO CODRIT (COD, DES, RITVERS) VALUES ('R1', 'RITENUTA', '" + account_ + "')",
        "INSERT INTO CENTRI (COD, DES) VALUES ('CE1', 'CENTRO')",
    };
    for (const QString& sql : rows) ASSERT_TRUE(db.Execute(sql)) << sql.toStdString() << db.LastError().toStdString();
    // Two sales of 122.00 whose parts agree (a receiver takes them, and
    // so does the export's own judgement of its package).
    for (const qint64 id : {900101, 900102}) {
      const QString day = id == 900101 ? "2011-03-01" : "2011-03-20";
      ASSERT_TRUE(db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCAU, CODCLI, CODANA, CODCENTRO, DATREG, DATDOC, "
                             "ANNO, MESE, TOTFATT, FLAGTRASF) VALUES (?, '2', ?, '900001', 'C-900001', 'CE1', ?, ?, "
                             "'2011', '03', 122, 1)",
                             {id, causal_, day, day}));
      for (int row = 1; row <= 2; ++row)
        ASSERT_TRUE(db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, CODIVA, IMP, IVA, DET) VALUES (?, ?, ?, 50, 11, 100)",
                               {id, row, vat_}));
      ASSERT_TRUE(db.Execute("INSERT INTO GIOCON (IDDOC, CODCAU, DATREG, ANNO, MESE, OKFISC, OKINI, OKIVA, FLAGTRASF) "
                             "VALUES (?, ?, ?, '2011', '03', -1, 0, -1, 1)",
                             {id, journalCausal_, day}));
      ASSERT_TRUE(db.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, CODCENTRO, DATREG, ANNO, MESE, OKFISC, OKINI, "
                             "DARE, AVERE) VALUES (?, 1, 'C-900001', 'CE1', ?, '2011', '03', -1, 0, 122, 0)",
                             {id, day}));
      ASSERT_TRUE(db.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, KEYCONTO, DATREG, ANNO, MESE, OKFISC, OKINI, DARE, "
                             "AVERE) VALUES (?, 2, ?, ?, '2011', '03', -1, 0, 0, 122)",
                             {id, account_, day}));
    }
    templatePath_ = Outside("T-vuoto.mdb");
    const Outcome t = WriteTransferTemplate(Source(), templatePath_);
    ASSERT_TRUE(t) << t.Message().toStdString();
  }

  // The head office's export of this company, run on 2 April 2011.
  TransferRun HeadOfficeExport() const {
    TransferRun run = TransferBooks::HeadOfficeRun(Source(), templatePath_);
    run.serial = "ABCDEF123456";
    run.now = QDateTime(QDate(2011, 4, 2), QTime(8, 30));
    return run;
  }
  // The sales of March 2011 not sent yet by kind, with the journal-only
  // entries of the month when journal.
  TransferExtract Extract(int kind = 1, bool journal = false) {
    TransferSelection s;
    s.kind = kind;
    s.par.CheckFattVen = true;
    s.par.CheckMOVPRIMA = journal;
    s.par.ANNO = "2011";
    s.par.MESE = 3;
    TransferExtract e;
    const Outcome r = ExtractTransfer(company_.Db(), s, &e);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return e;
  }

  int Count(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    return db.SelectValue(sql, params).toInt();
  }

  QString account_, causal_, journalCausal_, vat_, templatePath_;
};

}  // namespace crv::test
