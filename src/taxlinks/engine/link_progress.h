#pragma once
#include <QString>

#include <functional>

namespace crv {

// The progress window as the government links drive it: the main bar and
// its two sub-bars. The engine cannot reach the window; the program
// installs the window's routines at start-up (InstallLinkProgress). With
// none installed every call does nothing.
struct LinkProgress {
  std::function<void(const QString& title, int total)> open;
  std::function<void(const QString& text)> step;
  std::function<void(const QString& text, int total)> openSub;
  std::function<void(const QString& text)> stepSub;
  std::function<void(const QString& text, int total)> openSub2;
  std::function<void(const QString& text)> stepSub2;
  std::function<void()> close;
};

void InstallLinkProgress(const LinkProgress& progress);

void LinkProgressOpen(const QString& title, int total);
void LinkProgressStep(const QString& text = QString());
void LinkProgressOpenSub(const QString& text, int total);
void LinkProgressStepSub(const QString& text = QString());
void LinkProgressOpenSub2(const QString& text, int total);
void LinkProgressStepSub2(const QString& text = QString());
void LinkProgressClose();

}  // namespace crv
