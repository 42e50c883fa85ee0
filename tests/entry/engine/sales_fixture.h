#pragma once
#include "purchase_fixture.h"

namespace crv::test {

// The purchase company with what issued invoices and takings need: the
// sales accounts, customer 00001 (Italian) and 00002 (French), the sales
// causal "FV", the causal "SA" kept only for the customer lists (SOLOALL),
// the takings causal "CO" and the VAT code "0" of takings to ventilate.
class SalesTest : public PurchaseTest {
 protected:
  void SetUp() override {
    PurchaseTest::SetUp();
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('28-01-01', 'IVA VENDITE', 0, ''), ('70-01-01', 'MERCI C/VENDITE', 0, ''), "
         "('20-01-01', 'CLIENTI ITALIA', 1, ''), ('C-00001', 'ROSSI SRL', 4, '20-01-01'), "
         "('C-00002', 'DUPONT SA', 4, '20-01-01')");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES "
         "('00001', 'ROSSI SRL', 'IT', 'C-00001', 0), ('00002', 'DUPONT SA', 'FR', 'C-00002', 0)");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('0', 'DA VENTILARE', 'VENTIL.', 1, 0)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, SOLOALL, KEYCONTO1) VALUES "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01'), "
         "('SA', 'SOLO ELENCHI', 'Solo elenchi', '2', 1, 1, 0, 100, 100, 1, 0, -1, '70-01-01'), "
         "('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 0, 100, 100, 1, 0, 0, '70-01-01')");
    Exec("UPDATE PARACON SET CASSA = '01-01-01', IVAVEN = '28-01-01', IVAACQ = '18-01-01'");
  }

  // An issued invoice of 1,220.00 at 22 % to customer 00001, number nr of
  // section "A".
  static VatDocument Sale(int nr = 1, double taxable = 1000) { return SaleInvoice(nr, taxable); }

  // A day's takings of 1,220.00 collected in cash.
  static VatDocument Takings(const QDate& day = QDate(2011, 3, 12)) {
    VatDocument d = Sale(0);
    d.TIPOREG = "3";
    d.CODCAU = "CO";
    d.DESIVA = "Corrispettivi";
    d.CODCLI.clear();
    d.CODANA.clear();
    d.NRSEZ.clear();
    d.NRDOC.clear();
    d.ANNO.clear();
    d.DATREG = day;
    d.DATDOC = QDate();
    d.PAGONLINE = 1;
    d.entryLines[0].KEYCONTO = "01-01-01";
    return d;
  }
};

}  // namespace crv::test
