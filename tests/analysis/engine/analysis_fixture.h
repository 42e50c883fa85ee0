/*
 * Gives each test its own company and a second connection to the shared tables, with short helpers
 * to write and read rows. SetUp must succeed before the accessors are used, and a derived fixture
 * that overrides it calls it first. Helpers without a connection argument work on the company's
 * database.
 */
#pragma once
// A company of a fresh installation (fiscal year 2011) with the shared
// tables of the installation, which hold the sample reclassification
// tables, open beside it.
#include <gtest/gtest.h>

#include <QDate>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "support/company_context_fixture.h"

namespace crv::test {

class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString();
    ASSERT_TRUE(tables_.Open(company_.Installation().TablesDatabase())) << tables_.LastError().toStdString();
  }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  TMAdoConnection& Tables() { return tables_; }
  InstallationFixture& Installation() { return company_.Installation(); }

  void Exec(const QString& sql, const QVariantList& params = {}) { Exec(Db(), sql, params); }
  static void Exec(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    // A fatal assertion returns from this function only, so the calling test goes on after a
    // failed statement, already marked as failed.
    ASSERT_TRUE(db.Execute(sql, params)) << sql.toStdString() << ": " << db.LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Value(Db(), sql, params); }
  static QVariant Value(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    QVariant v = db.SelectValue(sql, params, &ok);
    // A failed query marks the test as failed and still returns a value, since a fatal assertion
    // cannot be used in a function that returns one.
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << db.LastError().toStdString();
    return v;
  }
  // A sub-account with its codes (empty texts stay empty).
  void AddSubAccount(const QString& cod, const QString& des, const QString& codfisc = QString(),
                     const QString& ricadare = QString(), const QString& ricaavere = QString()) {
    // The parts are cut from the code by position, so it needs the form "10.05.02", which gives
    // 10, 05 and 02.
    Exec("INSERT INTO SOTTOC (COD, MASTRO, CONTO, SOTTOCONTO, DES, CODFISC, RICADARE, RICAAVERE) VALUES "
         "(?, ?, ?, ?, ?, ?, ?, ?)",
         {cod, cod.left(2), cod.mid(3, 2), cod.right(2), des, codfisc, ricadare, ricaavere});
  }
  // The SALDI row of an account with its year balance.
  void SetBalance(const QString& key, double debit, double credit, double openingDebit = 0, double openingCredit = 0) {
    // Debit and credit go into both the FISC and the PROG columns; opening amounts are stored
    // apart and not added in. A second call for the same key replaces the row.
    Exec("INSERT OR REPLACE INTO SALDI (KEYCONTO, TIPOCONTO, DAREINI, AVEREINI, DAREFISC, AVEREFISC, DAREPROG, "
         "AVEREPROG, DARENOTE, AVERENOTE) VALUES (?, 0, ?, ?, ?, ?, ?, ?, 0, 0)",
         {key, openingDebit, openingCredit, debit, credit, debit, credit});
  }

 private:
  // Declared before tables_, so it is destroyed after it and the installation outlasts the
  // connection opened on its tables.
  CompanyContextFixture company_;
  TMAdoConnection tables_;
};

}  // namespace crv::test
