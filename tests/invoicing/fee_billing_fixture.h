#pragma once
// A professional's company ready to bill its fees: the parameter accounts
// of the posting, fee VAT 20 % and an exempt code for the expenses, the
// paid and unpaid causals of the sales register, withholding code 1040
// (20 % on the whole fee), CPA 4 %, the fee-billing parameters, a tariff
// of one fee and one expense item, three clients (the first paying in two
// monthly instalments) and their memo cards.
#include <QDate>
#include <QString>

#include "data/ado_connection.h"
#include "invoicing/engine/fee_invoice.h"
#include "ledger/engine/section_progressives.h"
#include "support/company_context_fixture.h"

namespace crv::test {

// Writes the data above into a company database; false on a database
// error (LastError tells).
inline bool SeedFeeBilling(TMAdoConnection& db) {
  if (!EnsurePostingIndexes(db)) return false;
  const char* const statements[] = {
      "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
      "('01-01-01', 'CASSA', 0, ''), ('18-01-02', 'IVA VENDITE', 0, ''), ('18-01-03', 'IVA SOSPESA', 0, ''), "
      "('05-01-01', 'COMPENSI PROFESSIONALI', 0, ''), ('05-01-02', 'CONTRIBUTO CPA', 0, ''), "
      "('05-01-03', 'RIMBORSO SPESE', 0, ''), ('61-01-01', 'COMPENSI SOSPESI', 0, ''), "
      "('15-01-01', 'ERARIO RIT. SUBITE', 0, ''), ('20-01-01', 'CLIENTI ITALIA', 1, ''), "
      "('C-000012', 'ROSSI MARIO', 4, '20-01-01'), ('C-000020', 'VERDI LUCA', 4, '20-01-01'), "
      "('C-000030', 'NERI ANNA', 4, '20-01-01')",
      "INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20), "
      "('E1', 'ESENTE', 'ESENTE 15', 3, 0)",
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
      "KEYCONTO1) VALUES ('PI', 'PARCELLA INCASSATA', 'Parcella', '2', 1, 1, 0, 100, 1, 0, '05-01-01'), "
      "('PN', 'PARCELLA NON INCASSATA', 'Parcella', '2', 1, 1, 0, 100, 1, 0, '05-01-01')",
      "INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITVERS, RITSUB) VALUES "
      "('1040', 'PROFESSIONISTI', 20, 100, '', '15-01-01')",
      "INSERT INTO PAGAME (COD, DES, TIPO, TIPORATESUC, NRRATE, BASE, SPESE, IVA, GGPRIMA, PERIODO, GGFIX, "
      "FINEMESE) VALUES ('R2', '30-60 GG', 0, 0, 2, 0, 0, 0, 30, 30, 0, 0)",
      "INSERT INTO CLIENTI (COD, DES, INDANA, CAP, CITTA, PR, KEYCONTO, CODPAG, ANTICIPI) VALUES "
      "('000012', 'ROSSI MARIO', 'VIA ROMA 1', '20100', 'MILANO', 'MI', 'C-000012', 'R2', 0), "
      "('000020', 'VERDI LUCA', 'VIA PO 2', '10100', 'TORINO', 'TO', 'C-000020', '', 0), "
      "('000030', 'NERI ANNA', 'VIA XX 3', '00100', 'ROMA', 'RM', 'C-000030', '', 0)",
      "INSERT OR REPLACE INTO PARCPAR (COD, CODRIT, OKRIT, OKCASSA, CODCAUPAG, CODCAUCRE, CODIVAONO, CODIVARIMB, "
      "CODATT, NRSEZ, SERIE, MODPROF, MODPARC) VALUES ('01', '1040', -1, -1, 'PI', 'PN', '20', 'E1', '00001', "
      "'P', 'B', 'PARCELLA-ESEMPIO.SDF', 'PARCELLA-ESEMPIO.SDF')",
      "INSERT INTO PARCTAR (COD, DES, TIPORIGO, IMPORTO) VALUES ('ON', 'ONORARIO CONSULENZA', 0, 1000), "
      "('RS', 'SPESE DI TRASFERTA', 1, 50)",
      // Client 12 billed in March with a periodic fee and one-off expenses;
      // 20 in March without withholding; 30 in April.
      "INSERT INTO PARCSCHEDE (CODCLI, CATFAT, OKRIT, OK03, OK04) VALUES ('000012', 'MENS', -1, -1, 0), "
      "('000020', 'MENS', 0, -1, 0), ('000030', 'TRIM', -1, 0, -1)",
      "INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM) VALUES "
      "('000012', 1, 'ON', 'CONSULENZA MENSILE', 1000, 'X'), ('000012', 2, 'RS', 'TRASFERTA', 50, ''), "
      "('000020', 1, 'ON', 'CONSULENZA', 500, ''), ('000030', 1, 'ON', 'CONSULENZA', 300, 'X')",
      "UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '18-01-02', IVASOSP = '18-01-03', COMPSOSP = '61-01-01', "
      "DEBCPA = '05-01-02', RIMBSPESE = '05-01-03', CODRIT = '1040', PERCCPA = 4, OKPARTITE = -1",
  };
  for (const char* sql : statements)
    if (!db.Execute(QString::fromUtf8(sql))) return false;
  return true;
}

class FeeBillingFixture : public CompanyContextFixture {
 public:
  FeeBillingFixture() {
    if (!Ok()) return;
    ok_ = SeedFeeBilling(Db());
    if (!ok_) {
      error_ = Db().LastError();
      return;
    }
    TRecParacon& p = Context().MutableParacon();
    p.CASSA = "01-01-01";
    p.IVAVEN = "18-01-02";
    p.IVASOSP = "18-01-03";
    p.COMPSOSP = "61-01-01";
    p.DEBCPA = "05-01-02";
    p.RIMBSPESE = "05-01-03";
    p.CODRIT = "1040";
    p.PERCCPA = 4;
    p.accountingType = 0;
    p.openItemsOff = false;
    ok_ = LoadFeeBillingSetup(Context(), &setup_).Ok();
  }

  bool Ready() const { return Ok() && ok_; }
  QString SetupError() const { return ok_ ? Error() : error_; }
  FeeBillingSetup& Setup() { return setup_; }

 private:
  bool ok_ = false;
  QString error_;
  FeeBillingSetup setup_;
};

}  // namespace crv::test
