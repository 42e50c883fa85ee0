#pragma once
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "taxforms/support/quadro_fixture.h"

namespace crv::test {

// A quadro without configuration, its folders its own under a temporary
// program folder: year 2011, model F24, company 0001.
class OwnFoldersQuadro : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = EnvironmentIn(dir_.path());
    ASSERT_TRUE(QDir().mkpath(env_.programFolder));
    quadro_.SetEnvironment(env_);
    quadro_.SetAnnoFisc(QStringLiteral("2011"));
    quadro_.SetModName(QStringLiteral("F24"));
    quadro_.SetCompanyCode(QStringLiteral("0001"));
    quadro_.SetHost(&host_);
    bin_ = quadro_.BinFolder();
    dati_ = quadro_.DatiFolder();
  }

  QTemporaryDir dir_;
  TaxFormEnvironment env_;
  TPCodeQuadro quadro_;
  ScriptedQuadroHost host_;
  QString bin_, dati_;
};

}  // namespace crv::test
