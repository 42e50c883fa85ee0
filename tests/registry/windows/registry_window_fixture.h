/*
 * Gives each registry test its own installation and data module, with helpers that run SQL
 * straight on the registry's connection, to seed rows before a window opens and read them back
 * after it saves. SetUp changes the operator and TearDown puts it back, so a derived SetUp must
 * call this one before it uses the database.
 */
#pragma once
// A real installation with the data module open (the common registry
// included) for operator "SYS", scripted boxes and a fixed day.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "support/installation_fixture.h"
#include "support/settle_events.h"

namespace crv::testing {

class RegistryWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.Ok()) << inst_.Error().toStdString();
    savedOperator_ = OperatorCode;
    OperatorCode = "SYS";
    data_ = std::make_unique<TDataControl>();
    data_->DataControlCreate();
    ASSERT_TRUE(RegistryDatabaseOpen);
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    data_->DataControlDestroy();
    data_.reset();
    RegistryDatabaseOpen = false;
    OperatorCode = savedOperator_;
  }

  TMAdoConnection& Registry() { return data_->DBPennark; }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Registry().Execute(sql, params)) << Registry().LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Registry().SelectValue(sql, params); }
  // The condition is pasted into the statement as it stands, so the caller writes the quotes round
  // its texts.
  int Count(const QString& table, const QString& where = QString()) {
    return Value("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where)).toInt();
  }

  // Members are destroyed in reverse order, so the installation, declared first, outlives the data
  // module that works in it.
  test::InstallationFixture inst_;
  std::unique_ptr<TDataControl> data_;
  QString savedOperator_;
  ScriptedBoxes boxes;
  // Ages depend on this day: someone born on 1 January 1970 is 41.
  ScopedClock clock{QDate(2011, 6, 15)};
};

}  // namespace crv::testing
