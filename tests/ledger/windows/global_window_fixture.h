#pragma once
// The office's registers under keys: a fresh installation with the data
// module open (global, shared tables and common registry), operator "SYS",
// scripted boxes, the company "0001" in use and a fixed day. The key
// helpers are those of the company registers (register_window_fixture.h).
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "data/operator_rights.h"
#include "framework/window_base.h"
#include "register_window_fixture.h"
#include "support/installation_fixture.h"

namespace crv::testing {

class GlobalWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.Ok()) << inst_.Error().toStdString();
    saved_ = {OperatorCode, CurrentCompanyCode, OperatorGroup};
    OperatorCode = "SYS";
    CurrentCompanyCode = "0001";
    OperatorGroup.clear();
    data_ = std::make_unique<TDataControl>();
    data_->DataControlCreate();
    ASSERT_TRUE(Global().Connected());
  }
  void TearDown() override {
    data_->DataControlDestroy();
    data_.reset();
    RegistryDatabaseOpen = false;
    OperatorCode = saved_[0];
    CurrentCompanyCode = saved_[1];
    OperatorGroup = saved_[2];
  }

  static bool Open(TBaseform& w) { return OpenWindow(w); }

  TMAdoConnection& Global() { return data_->DBGlobal; }
  TMAdoConnection& Registry() { return data_->DBPennark; }
  void Exec(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(db.Execute(sql, params)) << db.LastError().toStdString();
  }
  void Exec(const QString& sql, const QVariantList& params = {}) { Exec(Global(), sql, params); }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Global().SelectValue(sql, params); }
  QString Errors() const { return boxes.errors.join('|'); }

  test::InstallationFixture inst_;
  std::unique_ptr<TDataControl> data_;
  std::array<QString, 3> saved_;
  ScriptedBoxes boxes;
  ScopedClock clock{QDate(2011, 6, 15)};
};

}  // namespace crv::testing
