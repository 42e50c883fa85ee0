#pragma once
// The common registry of a fresh installation on its own connection, with
// the shared tables and an engine context (operator "SYS", a fixed clock).
#include <gtest/gtest.h>

#include <memory>

#include "data/ado_connection.h"
#include "registry/engine/registry_context.h"
#include "registry/engine/registry_rows.h"
#include "support/installation_fixture.h"

namespace crv::test {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation.Ok()) << installation.Error().toStdString();
    ASSERT_TRUE(registry.Open(installation.RegistryDatabase())) << registry.LastError().toStdString();
    ASSERT_TRUE(tables.Open(installation.TablesDatabase())) << tables.LastError().toStdString();
    const QDateTime now(QDate(2011, 6, 15), QTime(12, 0));
    context = std::make_unique<RegistryContext>(registry, &tables, QStringLiteral("SYS"), [now] { return now; });
  }

  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(registry.Execute(sql, params)) << registry.LastError().toStdString() << " in " << sql.toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return registry.SelectValue(sql, params); }
  int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Value("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), params).toInt();
  }
  // A subject written straight into ANADITTE.
  void AddSubject(const QString& code, const QString& name, const QString& taxCode = QString()) {
    Exec("INSERT INTO ANADITTE (COD, DES, CODFISC) VALUES (?, ?, ?)", {code, name, taxCode});
  }
  // Every row of every registry table, as text: a failed write must leave it equal.
  QString Snapshot() {
    QString all;
    QList<QVariantList> names;
    registry.Select("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", {}, &names);
    for (const QVariantList& n : names) {
      QList<QVariantList> rows;
      registry.Select("SELECT * FROM \"" + n[0].toString() + "\" ORDER BY rowid", {}, &rows);
      all += n[0].toString() + ":";
      for (const QVariantList& r : rows) {
        QStringList cells;
        for (const QVariant& v : r) cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        all += cells.join('|') + ";";
      }
      all += "\n";
    }
    return all;
  }

  InstallationFixture installation;
  TMAdoConnection registry, tables;
  std::unique_ptr<RegistryContext> context;
};

}  // namespace crv::test
