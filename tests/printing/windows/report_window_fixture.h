/*
 * Gives report window tests a temporary installation with one company, its database open, its
 * parameters loaded and the accounting books written. SetUp goes in that order because each step
 * works on the result of the one before. Derived fixtures call this SetUp first, then create their
 * window and pass it to Open.
 */
#pragma once
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "books/company_context.h"
#include "books/paracon.h"
#include "framework/operator_boxes.h"
#include "common/run_values.h"
#include "data/data_control.h"
#include "framework/window_base.h"
#include "printing/engine/accounting_books_fixture.h"
#include "printing/engine/pdf_text.h"
#include "support/installation_fixture.h"

namespace crv::test {

// The program's current company (DataControl->DBDitta, PARACON loaded)
// holding the report books.
class ReportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(inst.Ok()) << inst.Error().toStdString();
    savedOperator = OperatorCode;
    OperatorCode = "SYS";
    data = std::make_unique<TDataControl>();
    data->DataControlCreate();
    const QString path = inst.AddCompany("0001", "ROSSI SRL", 2011);
    ASSERT_TRUE(data->DBDitta.Open(path)) << data->DBDitta.LastError().toStdString();
    ASSERT_TRUE(LoadParacon("01").Ok());
    CompanyContext company = CurrentCompanyContext();
    test::WriteAccountingBooks(company);
    // A question with no scripted answer is accepted, so confirmations do not stop a print.
    boxes.fallbackAnswer = true;
  }
  // Prepares, shows and enters input as the host does.
  static void Open(TBaseform& w) {
    w.PrepareForm();
    w.show();
    w.DoInitDisplay();
  }
  // Derived fixtures release their window before this, while the data control still exists.
  void TearDown() override {
    data->DataControlDestroy();
    data.reset();
    OperatorCode = savedOperator;
  }

  test::InstallationFixture inst;
  std::unique_ptr<TDataControl> data;
  QString savedOperator;
  ScriptedBoxes boxes;
  QTemporaryDir dir;
};

}  // namespace crv::test
