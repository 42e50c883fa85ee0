#pragma once
#include <QString>

#include <functional>

namespace crv {

// The one-line input box of the platform: caption, prompt and proposed
// value. A cancelled box gives the proposed value.
QString InputBox(const QString& caption, const QString& prompt, const QString& proposal);

// Replaces the box (tests answer from a script); an empty handler restores
// the window.
using InputBoxHandler =
    std::function<QString(const QString& caption, const QString& prompt, const QString& proposal)>;
void InstallInputBox(InputBoxHandler handler);

}  // namespace crv
