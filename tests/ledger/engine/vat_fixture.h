/*
 * Sets up a company on which VAT documents can be posted, and clears the records that posting
 * keeps outside any fixture. VatPostingTest first lets PostingTest do its own set-up, then inserts
 * accounts, codes, causals and parties, points PARACON at those accounts and empties the posting
 * records. Account keys are repeated as plain text in the table rows and in PARACON, so the two
 * must agree. The free functions do not depend on the class, so a fixture derived straight from
 * PostingTest can use them too.
 */
#pragma once
#include "books/current_records.h"
#include "data/mem_dataset.h"
#include "ledger/engine/data_corvela.h"
#include "ledger/engine/posting_records.h"
#include "posting_fixture.h"

namespace crv::test {

// Every current register record back to empty.
inline void ResetPostingRecords() {
  // These records live outside the fixture, so a causal or party loaded by one test would
  // otherwise still be there in the next. Assigning a fresh object replaces every field at once.
  RecCauiva = TRecCauiva();
  RecCodFor = TRecCodFor();
  RecCodCli = TRecCodCli();
}

// The parameter accounts of the fixture company's PARACON, each with its
// DESCONTI row in VatPostingTest.
inline void SetParameterAccounts(TRecParacon& p) {
  // Each key has to match a KEYCONTO of DESCONTI letter for letter: ENACOSTO, for one, is
  // 60-02-01, the row ENASARCO A CARICO below. Change the two together.
  p.CASSA = "01-01-01";
  p.IVAACQ = "18-01-01";
  p.IVAVEN = "18-01-02";
  p.IVASOSP = "18-01-03";
  p.IVAIND = "18-01-04";
  p.COSTIIND = "60-01-02";
  p.COSTISOSP = "60-01-03";
  p.COMPSOSP = "61-01-01";
  p.DEBCPA = "05-01-02";
  p.RIMBSPESE = "05-01-03";
  p.ENAVERS = "25-01-02";
  p.ENASUB = "15-01-02";
  p.ENACOSTO = "60-02-01";
  p.ENPVERS = "25-01-03";
  p.ENPCOSTO = "60-02-02";
  p.INPSVERS1 = "25-01-04";
  p.INPSVERS2 = "25-01-05";
  p.INPSCOSTO = "60-02-03";
  p.ABBATT = "70-01-01";
  p.ABBPAS = "70-01-02";
  p.OKIVAINDCOSTI = false;
  p.accountingType = 0;
}

// A company ready for VAT documents: the parameter accounts of PARACON
// (each with its DESCONTI row), a few VAT codes and causals, suppliers and
// customers of several countries, a withholding code, and clean posting
// records.
class VatPostingTest : public PostingTest {
 protected:
  void SetUp() override {
    PostingTest::SetUp();
    // Accounts of type 4 and 5 name another account in CONTORIEP: F-00001 and F-00002 point to
    // 40-01-01, inserted here, and C-00002 to 20-01-01, which is not part of this insert.
    // Suppliers F-00003 to F-00005 get no account row here.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('18-01-01', 'IVA ACQUISTI', 0, ''), ('18-01-02', 'IVA VENDITE', 0, ''), "
         "('18-01-03', 'IVA SOSPESA', 0, ''), ('18-01-04', 'IVA INDETRAIBILE', 0, ''), "
         "('60-01-01', 'MERCI C/ACQUISTI', 0, ''), ('60-01-02', 'COSTI INDEDUCIBILI', 0, ''), "
         "('60-01-03', 'COSTI SOSPESI', 0, ''), ('61-01-01', 'RICAVI SOSPESI', 0, ''), "
         "('25-01-01', 'ERARIO RIT. DA VERSARE', 0, ''), ('15-01-01', 'ERARIO RIT. SUBITE', 0, ''), "
         "('25-01-02', 'ENASARCO DA VERSARE', 0, ''), ('15-01-02', 'ENASARCO SUBITO', 0, ''), "
         "('60-02-01', 'ENASARCO A CARICO', 0, ''), ('25-01-03', 'ENPALS DA VERSARE', 0, ''), "
         "('60-02-02', 'ENPALS A CARICO', 0, ''), ('25-01-04', 'INPS DA VERSARE 1', 0, ''), "
         "('25-01-05', 'INPS DA VERSARE 2', 0, ''), ('60-02-03', 'INPS A CARICO', 0, ''), "
         "('70-01-01', 'ABBUONI ATTIVI', 0, ''), ('70-01-02', 'ABBUONI PASSIVI', 0, ''), "
         "('05-01-02', 'CONTRIBUTO CPA', 0, ''), ('05-01-03', 'RIMBORSO SPESE', 0, ''), "
         "('01-02-01', 'BANCA', 0, ''), "
         "('40-01-01', 'FORNITORI ITALIA', 2, ''), ('F-00001', 'VERDI SPA', 5, '40-01-01'), "
         "('F-00002', 'MUELLER GMBH', 5, '40-01-01'), ('C-00002', 'DUPONT SARL', 4, '20-01-01')");
    SetParameterAccounts(Company().MutableParacon());
    // Only the two codes with TIVA 1 carry a rate; the zero-rate codes each have a TIVA of their
    // own, 2 to 4.
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('20', 'ALIQUOTA 20%', 'IVA 20%', 1, 20), "
         "('10', 'ALIQUOTA 10%', 'IVA 10%', 1, 10), ('N8', 'NON IMPONIBILE', 'N.I. ART.8', 2, 0), "
         "('E1', 'ESENTE', 'ESENTE', 3, 0), ('X1', 'ESCLUSO', 'ESCLUSO', 4, 0)");
    // SEGNO turns round between a purchase invoice and its credit note (FA 2, NA 1) on the same
    // register. AF is the one causal with OKAUTOFT set, and SO the one with IVASOSP 2.
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, IVASOSP, OKAUTOFT, "
         "KEYCONTO1) VALUES "
         "('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0, 100, 1, 0, '60-01-01'), "
         "('NA', 'NOTA CREDITO ACQ.', 'Nota cr. acq.', '1', 1, 1, 0, 100, 1, 0, '60-01-01'), "
         "('FV', 'FATTURA VENDITA', 'Fatt. vendita', '2', 1, 1, 0, 100, 1, 0, '05-01-01'), "
         "('AF', 'AUTOFATTURA', 'Autofattura', '2', 1, 1, 0, 100, 1, -1, '05-01-01'), "
         "('SO', 'FATTURA SOSPESA', 'Fatt. sospesa', '1', 2, 1, 0, 100, 2, 0, '60-01-01'), "
         "('CO', 'CORRISPETTIVI', 'Corrispettivi', '3', 1, 1, 0, 100, 1, 0, '05-01-01')");
    // The STATO values include the home country, another EU state, San Marino and XX, a code
    // assigned to no country.
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'IT', 'F-00001', 0), "
         "('00002', 'MUELLER GMBH', 'DE', 'F-00002', 0), ('00003', 'TITANO SRL', 'SM', 'F-00003', 0), "
         "('00004', 'ACME INC', 'XX', 'F-00004', 0), ('00005', 'SENZA STATO', '', 'F-00005', 0)");
    Exec("INSERT INTO CLIENTI (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00012', 'ROSSI SRL', 'IT', 'C-00012', 0), "
         "('00002', 'DUPONT SARL', 'FR', 'C-00002', 0), ('00003', 'SERRAVALLE SRL', 'SM', 'C-00003', 0), "
         "('00004', 'SMITH LTD', 'XX', 'C-00004', 0), ('00099', 'BIANCHI SNC', 'IT', 'C-00099', 0)");
    Exec("INSERT INTO CODRIT (COD, DES, PERCRIT, PERCIMP, RITVERS, RITSUB) VALUES "
         "('1040', 'PROFESSIONISTI', 20, 100, '25-01-01', '15-01-01')");
    ResetAll();
  }
  void TearDown() override {
    ResetAll();
    PostingTest::TearDown();
  }
  static void ResetAll() { ResetPostingRecords(); }
  // Loads a causal of the fixture into RecCauiva.
  void Causal(const QString& code) { ASSERT_TRUE(LoadVatCausalOn(Db(), code, RecCauiva)) << code.toStdString(); }

  static Currency C(double v) { return Currency::FromDouble(v); }
};

}  // namespace crv::test
