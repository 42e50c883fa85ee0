#pragma once
#include <QDir>
#include <gtest/gtest.h>

#include "books/company_values.h"
#include "common/folders.h"
#include "common/model_year.h"
#include "common/run_values.h"
#include "support/installation_fixture.h"
#include "taxforms/engine/conf_pcode.h"
#include "taxforms/support/quadro_fixture.h"

namespace crv::test {

// A tax-form workspace of a fresh installation: the engine root under the
// data root and the folders of year 2011, model F24 and company 0001 laid
// by the configuration, with a quadro attached to it and to a scripted host.
class QuadroWorkspace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(installation_.Ok()) << installation_.Error().toStdString();
    env_ = EnvironmentIn(DataRoot);
    env_.programFolder = ProgramFolder;
    env_.operatorConfigFolder = OperatorConfigFolder;
    env_.geriFolder = GeriFolder;
    env_.geriAsFolder = GeriAsFolder;
    env_.modelYear = ModelYear;
    env_.accountingCompanyCode = CurrentCompanyCode;
    env_.accountingCompanyName = CurrentCompanyName;
    ASSERT_TRUE(QDir(DataRoot).mkpath(QStringLiteral("FISCALI")));
    conf_.SetEnvironment(env_);
    conf_.SetAnnoFisc(QStringLiteral("2011"));
    conf_.SetModName(QStringLiteral("F24"));
    conf_.SetCodDitta(QStringLiteral("0001"));
    ASSERT_TRUE(conf_.EnsureFolders());
    quadro_.SetEnvironment(env_);
    quadro_.SetConfPCode(&conf_);
    quadro_.SetHost(&host_);
  }
  // The environment as the test changed it, handed to its quadro and
  // configuration.
  void ApplyEnvironment() {
    conf_.SetEnvironment(env_);
    quadro_.SetEnvironment(env_);
  }
  // The model year the test's quadro runs with.
  void UseModelYear(const QString& year) {
    env_.modelYear = year;
    ApplyEnvironment();
  }
  QString Bin() { return conf_.GetBinModPath(); }
  QString Dati() { return conf_.GetDatiPath(); }
  void Open(const QString& name, int mode = 0) {
    quadro_.SetCurrentQuadro(name);
    const Outcome opened = quadro_.OpenModelFiles(mode);
    ASSERT_TRUE(opened.Ok()) << opened.Message().toStdString();
  }
  // Writes the quadro of text (its records into the data folder) and opens it.
  void WriteAndOpen(const QString& text, const QString& name, int mode = 0) {
    WriteQuadro(text, Bin(), Dati());
    Open(name, mode);
  }

  InstallationFixture installation_;
  TaxFormEnvironment env_;
  TConfPCode conf_;
  TPCodeQuadro quadro_;
  ScriptedQuadroHost host_;
};

}  // namespace crv::test
