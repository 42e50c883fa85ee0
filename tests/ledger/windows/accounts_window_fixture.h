#pragma once
// A real installation with the data module open on one company for
// operator "SYS", its accounting parameters loaded, the code lookups
// installed, scripted boxes and a fixed day; the register windows of the
// chart of accounts and of the counterparties open on it under keys.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "books/paracon.h"
#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "framework/lookups/lookup_services.h"
#include "framework/window_base.h"
#include "framework/window_list_services.h"
#include "support/installation_fixture.h"

namespace crv::testing {

inline void SettleEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

inline void PressKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(w, Qt::Key(key), mods);
  SettleEvents();
}

// Types into a field that has the focus, the way an operator does.
inline void TypeInto(QWidget* field, const QString& text) {
  field->setFocus(Qt::OtherFocusReason);
  SettleEvents();
  QTest::keyClicks(field, text);
  SettleEvents();
}

// Replaces what a field holds by typing over it.
inline void TypeOver(QLineEdit* field, const QString& text) {
  field->setFocus(Qt::OtherFocusReason);
  SettleEvents();
  field->selectAll();
  QTest::keyClicks(field, text);
  SettleEvents();
}

class AccountsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.Ok()) << inst_.Error().toStdString();
    savedOperator_ = OperatorCode;
    OperatorCode = "SYS";
    savedServices_ = ListServices();
    InstallLookupServices();
    const QString path = inst_.AddCompany("0001", "ROSSI SRL");
    data_ = std::make_unique<TDataControl>();
    data_->DataControlCreate();
    ASSERT_TRUE(data_->DBDitta.Open(path)) << data_->DBDitta.LastError().toStdString();
    ASSERT_TRUE(LoadParacon("01")) << "PARACON";
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    data_->DataControlDestroy();
    data_.reset();
    RegistryDatabaseOpen = false;
    ListServices() = savedServices_;
    OperatorCode = savedOperator_;
  }

  bool Open(TBaseform& w) {
    w.PrepareForm();
    w.show();
    w.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&w);
    w.DoInitDisplay();
    SettleEvents();
    return active;
  }

  TMAdoConnection& Db() { return data_->DBDitta; }
  TMAdoConnection& Global() { return data_->DBGlobal; }
  TMAdoConnection& Tables() { return data_->DBTabelle; }
  void Exec(const QString& sql, const QVariantList& params = {}) { Exec(Db(), sql, params); }
  void Exec(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(db.Execute(sql, params)) << sql.toStdString() << ": " << db.LastError().toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Value(Db(), sql, params); }
  QVariant Value(TMAdoConnection& db, const QString& sql, const QVariantList& params = {}) {
    return db.SelectValue(sql, params);
  }
  int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Value("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), params).toInt();
  }
  QString Errors() const { return boxes.errors.join('|'); }

  test::InstallationFixture inst_;
  std::unique_ptr<TDataControl> data_;
  QString savedOperator_;
  WindowListServices savedServices_;
  ScriptedBoxes boxes;
  ScopedClock clock{QDate(2011, 6, 15)};
};

}  // namespace crv::testing
