#pragma once
#include <QString>

namespace crv {

// Process-wide switches of the tax-form engine, both off at start.
// QuadroViewMode: the viewer shows a quadro of the tax-return package:
// viewer colours, read-only editors (except the field "BLOCCA.EDIT").
// QuadroReadOnly: a declaration may not be changed: no opening for input,
// no program code loaded, no record written or deleted, no question on
// leaving.
extern bool QuadroViewMode;
extern bool QuadroReadOnly;

// What the operator is told when a declaration that may not be changed is
// opened for input or saved.
inline const QString kReadOnlyDeclaration = QStringLiteral("Modifiche alla dichiarazione disattivate");

// Sets both switches for a scope and puts back what they were.
class QuadroSwitchesScope {
 public:
  QuadroSwitchesScope(bool viewMode, bool readOnly)
      : savedView_(QuadroViewMode), savedReadOnly_(QuadroReadOnly) {
    QuadroViewMode = viewMode;
    QuadroReadOnly = readOnly;
  }
  ~QuadroSwitchesScope() {
    QuadroViewMode = savedView_;
    QuadroReadOnly = savedReadOnly_;
  }
  QuadroSwitchesScope(const QuadroSwitchesScope&) = delete;
  QuadroSwitchesScope& operator=(const QuadroSwitchesScope&) = delete;

 private:
  bool savedView_;
  bool savedReadOnly_;
};

}  // namespace crv
