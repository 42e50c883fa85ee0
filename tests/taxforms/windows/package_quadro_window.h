#pragma once
#include <gtest/gtest.h>

#include "common/run_values.h"
#include "framework/operator_boxes.h"
#include "support/fiscal_package_fixture.h"
#include "support/package_quadri.h"
#include "taxforms/support/pcode_assembler.h"

namespace crv::test {

// The package's F24 of 2011 for company 000001 (the accounting company
// 0001, operator SYS), into which a test writes quadri of its own to show
// them in the quadro windows, the boxes scripted.
class PackageQuadroWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pkg.Ok()) << pkg.Error().toStdString();
    OperatorCode = "SYS";
    CurrentCompanyCode = "0001";
    ASSERT_TRUE(pkg.InstallProgram("2011"));
    ASSERT_TRUE(pkg.CreateDatabase());
    ASSERT_TRUE(pkg.AddCompany("000001", "ROSSI SRL", "0001", "", {"F24"}));
  }
  void TearDown() override {
    OperatorCode.clear();
    CurrentCompanyCode.clear();
  }
  // Writes the quadro of the text source with the program (assembler
  // lines), its records into the company's data.
  void Write(const QString& text, const QString& program) {
    QuadroSource source;
    ASSERT_TRUE(ParseQuadroSource(text, &source).Ok());
    ASSERT_TRUE(AssembleInto(source, program).Ok());
    const Outcome written = WriteQuadroFiles(source, PackageBin("F24", "2011"), PackageData("F24", "2011", "000001"));
    ASSERT_TRUE(written.Ok()) << written.Message().toStdString();
  }

  FiscalPackageFixture pkg;
  ScriptedBoxes boxes;
};

}  // namespace crv::test
