#pragma once
// A command the operator cannot run now stays where his keys and clicks
// reach it: it looks grey and, chosen, says why, instead of doing nothing
// (a disabled button leaves him guessing). The window's handler asks
// SaysWhyNot first.
#include <QString>

class QAbstractButton;

namespace crv {

// whyNot empty: the command is available and looks as usual.
void ShowCommandAvailable(QAbstractButton* button, const QString& whyNot);
// The reason the command cannot run now (empty: it can).
QString WhyNot(const QAbstractButton* button);
// Chosen while unavailable: shows why and returns true.
bool SaysWhyNot(const QAbstractButton* button);

}  // namespace crv
