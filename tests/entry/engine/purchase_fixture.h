/*
 * Gives purchase tests a company holding the master records that the sample invoice refers to,
 * plus short helpers for SQL. SetUp checks that the company opened, prepares the posting indexes
 * and then inserts the records. The codes here and those in PurchaseInvoice have to stay in step:
 * changing one side alone breaks saving or validation in the tests built on it.
 */
#pragma once
#include <gtest/gtest.h>

#include "entry/engine/purchase_save.h"
#include "purchase_documents.h"
#include "ledger/engine/section_progressives.h"
#include "support/company_context_fixture.h"

namespace crv::test {

// A company with the accounts, VAT codes, purchase causal "FA" and
// supplier 00001 a purchase needs, and a 1,220.00 invoice to save.
class PurchaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(EnsurePostingIndexes(Db()));
    // F-00001, 60-01-01 and 18-01-01 are the accounts of the invoice's journal rows; 40-01-01 is
    // here because the supplier account names it in CONTORIEP.
    Exec("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES "
         "('01-01-01', 'CASSA', 0, ''), ('18-01-01', 'IVA ACQUISTI', 0, ''), "
         "('60-01-01', 'MERCI C/ACQUISTI', 0, ''), ('40-01-01', 'FORNITORI ITALIA', 2, ''), "
         "('F-00001', 'VERDI SPA', 5, '40-01-01')");
    Exec("INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)");
    Exec("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22), "
         "('E1', 'ESENTE', 'ESENTE', 3, 0)");
    Exec("INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, "
         "OKAUTOFT, KEYCONTO1) VALUES ('FA', 'FATTURA ACQUISTO', 'Fatt. acquisto', '1', 2, 1, 0, 100, 100, 1, 0, "
         "'60-01-01')");
    Exec("INSERT INTO FORNITO (COD, DES, STATO, KEYCONTO, ANTICIPI) VALUES ('00001', 'VERDI SPA', 'IT', 'F-00001', 0)");
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  // A failed ASSERT returns from this helper only, so the calling test carries on, already marked
  // as failed.
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }
  int Count(const QString& table) { return Value("SELECT count(*) FROM " + table).toInt(); }
  static Currency C(double v) { return Currency::FromDouble(v); }

  // An invoice of 1,220.00 at 22 %, protocol nr, with its journal rows.
  static VatDocument Invoice(int nr = 1, double taxable = 1000) { return PurchaseInvoice(nr, taxable); }

  // GoogleTest builds a new fixture object for each test, so rows written by one test are not seen
  // by the next.
  CompanyContextFixture company_;
};

}  // namespace crv::test
