/*
 * Turns a plain processing window into a titled run window and returns an empty child widget for
 * the caller to fill. Call it once per window, because a widget takes a single layout.
 */
#include "yearend/windows/run_window_frame.h"

#include <QVBoxLayout>

#include "framework/ruzev_conf.h"
#include "framework/window_dialog.h"

namespace crv {

QWidget* FrameRunWindow(TWinNormal& window, const char* name, const QString& title, int procedure) {
  window.setObjectName(QString::fromLatin1(name));
  window.setWindowTitle(title);
  window.ProcedureNo = procedure;
  window.Config->DisableConfOK = false;
  window.Config->DisableConfCANCEL = true;
  auto* area = new QWidget(window.LayoutArea());
  auto* box = new QVBoxLayout(window.LayoutArea());
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(area);
  return area;
}

}  // namespace crv
