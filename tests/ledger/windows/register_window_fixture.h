/*
 * Lets a test work a register window without the host program. LedgerWindowTest sets the global
 * operator and accounting type, opens the company and loads its parameters before the test body,
 * then puts both globals back. A test builds its window, passes it to OpenWindow and drives it
 * with the typing helpers, which let pending events settle before they return, so a check can
 * follow at once. Questions and messages end up in boxes.
 */
#pragma once
// A company of a fresh installation opened as the program's current company
// (DataControl->DBDitta, PARACON loaded) for operator "SYS", scripted boxes,
// a fixed day, and helpers that drive a register window with real keys.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "books/company_values.h"
#include "books/paracon.h"
#include "common/clock.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/ado_connection.h"
#include "data/data_control.h"
#include "framework/lookups/lookup_services.h"
#include "framework/window_base.h"
#include "support/installation_fixture.h"
#include "support/settle_events.h"

namespace crv::testing {

inline void Type(QWidget* w, const QString& text) {
  QTest::keyClicks(w, text);
  Settle();
}
inline void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::keyClick(w, key, mods);
  Settle();
}
inline void FocusOn(QWidget* w) {
  // With the mouse as reason, Qt does not select the text of a line edit as it does on Tab, so
  // Retype has to select it itself or the typing would be added to the old text.
  w->setFocus(Qt::MouseFocusReason);
  Settle();
}
// Replaces what an edit holds with typed text and leaves it with Tab.
inline void Retype(QWidget* w, const QString& text) {
  FocusOn(w);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->selectAll();
  Type(w, text);
  Press(w, Qt::Key_Tab);
}

// Prepares, shows and activates a window as the host does.
inline bool OpenWindow(TBaseform& w) {
  w.PrepareForm();
  w.show();
  w.activateWindow();
  const bool active = QTest::qWaitForWindowActive(&w);
  // The first display runs after the wait for activation, and even if the wait fails; the result
  // tells only whether the window became active.
  w.DoInitDisplay();
  Settle();
  return active;
}

class LedgerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst_.Ok()) << inst_.Error().toStdString();
    savedOperator_ = OperatorCode;
    OperatorCode = "SYS";
    data_ = std::make_unique<TDataControl>();
    data_->DataControlCreate();
    // The accounting type is asked here and not in a constructor, so a derived fixture's override
    // takes effect. The same value goes to the company and to the global below, which must agree.
    const QString path = inst_.AddCompany("0001", "ROSSI SRL", 2011, AccountingType());
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(data_->DBDitta.Open(path)) << data_->DBDitta.LastError().toStdString();
    savedAccountingType_ = CompanyAccountingType;
    CompanyAccountingType = AccountingType();
    ASSERT_TRUE(LoadParacon("01").Ok());
    InstallLookupServices();
    // A question with no scripted answer gets yes.
    boxes.fallbackAnswer = true;
  }
  void TearDown() override {
    data_->DataControlDestroy();
    data_.reset();
    OperatorCode = savedOperator_;
    CompanyAccountingType = savedAccountingType_;
  }
  virtual int AccountingType() const { return 0; }

  TMAdoConnection& Db() { return data_->DBDitta; }
  void Exec(const QString& sql, const QVariantList& params = {}) {
    ASSERT_TRUE(Db().Execute(sql, params)) << Db().LastError().toStdString() << " " << sql.toStdString();
  }
  QVariant Value(const QString& sql, const QVariantList& params = {}) { return Db().SelectValue(sql, params); }
  // The table and condition become part of the SQL text; values belong in params, as in "COD = ?"
  // with the code.
  int Count(const QString& table, const QString& where = QString(), const QVariantList& params = {}) {
    return Value("SELECT COUNT(*) FROM " + table + (where.isEmpty() ? QString() : " WHERE " + where), params).toInt();
  }
  QString Errors() const { return boxes.errors.join("|"); }

  test::InstallationFixture inst_;
  std::unique_ptr<TDataControl> data_;
  QString savedOperator_;
  int savedAccountingType_ = 0;
  ScriptedBoxes boxes;
  // A fixed day inside 2011, the year the company is created with, so results do not depend on the
  // date of the run.
  ScopedClock clock{QDate(2011, 6, 15)};
};

}  // namespace crv::testing
