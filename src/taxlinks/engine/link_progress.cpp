/*
 * Forwards progress calls from engine code to one process-wide set of callbacks.
 * InstallLinkProgress copies in a whole set, replacing the earlier one, and each forwarder tests
 * its own callback first, so a partly filled set works.
 */
#include "taxlinks/engine/link_progress.h"

namespace crv {

namespace {
// Built on first use, so it is ready even for a call made while other statics are being
// constructed.
LinkProgress& Installed() {
  static LinkProgress progress;
  return progress;
}
}  // namespace

void InstallLinkProgress(const LinkProgress& progress) { Installed() = progress; }

void LinkProgressOpen(const QString& title, int total) {
  if (Installed().open) Installed().open(title, total);
}
void LinkProgressStep(const QString& text) {
  if (Installed().step) Installed().step(text);
}
void LinkProgressOpenSub(const QString& text, int total) {
  if (Installed().openSub) Installed().openSub(text, total);
}
void LinkProgressStepSub(const QString& text) {
  if (Installed().stepSub) Installed().stepSub(text);
}
void LinkProgressOpenSub2(const QString& text, int total) {
  if (Installed().openSub2) Installed().openSub2(text, total);
}
void LinkProgressStepSub2(const QString& text) {
  if (Installed().stepSub2) Installed().stepSub2(text);
}
void LinkProgressClose() {
  if (Installed().close) Installed().close();
}

}  // namespace crv
