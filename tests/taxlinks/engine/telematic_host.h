#pragma once
#include "taxforms/support/quadro_fixture.h"

namespace crv::test {

// The scripted operator with the input box: prompts recorded, answers
// from a queue (Cancel when it runs out).
class TelematicHost : public ScriptedQuadroHost {
 public:
  QStringList prompts;
  QStringList inputs;
  bool InputBox(const QString& caption, const QString& fieldList, QStringList* values) override {
    prompts << caption + QLatin1Char('|') + fieldList.section(QLatin1Char(','), 0, 0);
    if (inputs.isEmpty()) return false;
    *values = {inputs.takeFirst()};
    return true;
  }
};

}  // namespace crv::test
