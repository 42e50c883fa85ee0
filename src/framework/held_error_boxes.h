#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// Holds back the error boxes shown while it lives (a window being built):
// the window that could not read what it needs then says why once, or the
// boxes are shown as they came when it opens after all. Holders nest.
class HeldErrorBoxes {
 public:
  HeldErrorBoxes();
  ~HeldErrorBoxes();
  HeldErrorBoxes(const HeldErrorBoxes&) = delete;
  HeldErrorBoxes& operator=(const HeldErrorBoxes&) = delete;
  // What was held, in order; the holder lets go of it.
  QStringList Take();
  // The first held failure of a busy company; empty when none.
  FailureText BusyFailure() const;
  // Ends the holding and shows what was held.
  void ShowHeld();
  // Ends the holding and shows what was held and then failure (when not
  // empty); when one of them says the company is busy, that alone.
  void ShowHeldOrBusy(const FailureText& failure);

  // The holder in force; null when none. ShowErrorBox hands it its texts.
  static HeldErrorBoxes* Current();
  void Hold(const FailureText& text, int kind);

 private:
  void Release();
  QList<FailureText> texts_;
  QList<int> kinds_;
  HeldErrorBoxes* previous_ = nullptr;
  bool holding_ = true;
};

}  // namespace crv
