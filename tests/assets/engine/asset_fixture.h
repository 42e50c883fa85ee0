#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>
#include <gtest/gtest.h>

#include "assets/asset_records.h"
#include "books/company_context.h"
#include "common/currency.h"
#include "data/ado_connection.h"
#include "support/company_context_fixture.h"

namespace crv::test {

// A company of fiscal year 2011 with no asset yet, and the helpers the asset
// tests share.
class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(company_.Ok()) << company_.Error().toStdString(); }

  CompanyContext& Company() { return company_.Context(); }
  TMAdoConnection& Db() { return company_.Db(); }
  QString DatabasePath() const { return company_.DatabasePath(); }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << sql.toStdString() << ": " << Db().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) {
    bool ok = false;
    QVariant v = Db().SelectValue(sql, params, &ok);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << Db().LastError().toStdString();
    return v;
  }
  int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Value("SELECT count(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), params).toInt();
  }
  static Currency C(double v) { return Currency::FromDouble(v); }

  // An asset card: its code and the given columns (the rest empty).
  void Card(const QString& code, const QVariantMap& columns) {
    ASSERT_TRUE(test::InsertAssetCard(Db(), code, columns)) << Db().LastError().toStdString();
  }
  // A yearly row of an asset.
  void Row(const QString& code, const QString& year, int nrig, const QString& kind, double amm, double noamm = 0,
           double inc = 0, qint64 iddoc = 0) {
    ASSERT_TRUE(test::InsertAssetRow(Db(), code, year, nrig, kind, amm, noamm, inc, iddoc))
        << Db().LastError().toStdString();
  }
  // The rows of an asset as "ANNO/NRIG TIPO AMM NOAMM INC", by year and number.
  QString Rows(const QString& code) {
    return Value("SELECT group_concat(r, ' | ') FROM (SELECT ANNO || '/' || NRIG || ' ' || TIPO || ' ' || "
                 "printf('%.2f', AMM) || ' ' || printf('%.2f', NOAMM) || ' ' || printf('%.2f', INC) AS r "
                 "FROM MOVCESPNEW WHERE COD = ? ORDER BY ANNO, NRIG)",
                 {code})
        .toString();
  }

 private:
  CompanyContextFixture company_;
};

}  // namespace crv::test
