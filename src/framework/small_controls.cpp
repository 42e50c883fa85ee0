/*
 * Sets the fixed look of the caption panel, label, scroll area and display grid in their
 * constructors, and opens a guide from the manual folder. The panel alone has a second step,
 * Loaded, meant to run after its properties have been set.
 */
#include "framework/small_controls.h"

#include <QHeaderView>

#include "common/folders.h"
#include "framework/appexec_view.h"
#include "framework/colour_scheme.h"
#include "framework/colour.h"
#include "platform/paths.h"
#include "framework/font_table.h"

namespace crv {

TMPanel::TMPanel(QWidget* parent) : QLabel(parent) {
  setFrameShape(QFrame::NoFrame);
  setFixedHeight(18);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A label does not fill its background by default, so without this the panel's Window colour
  // would not show.
  setAutoFillBackground(true);
  ApplyOldLook();
}

void TMPanel::ApplyOldLook() {
  QPalette pal = palette();
  // Blue sits in the high byte: 12360824 is 0xBC9C78, so blue 188, green 156, red 120.
  pal.setColor(QPalette::Window, ColorFromBgr(12360824));
  pal.setColor(QPalette::WindowText, Qt::white);
  setPalette(pal);
  setFont(NamedFont(QStringLiteral("Verdana"), 8));
}

void TMPanel::Loaded() {
  // The constructor has already applied the look, but properties set since may have changed it.
  // Raising the flag afterwards makes a second call do nothing.
  if (!okNewVersion) ApplyOldLook();
  okNewVersion = true;
}

TMLabel::TMLabel(QWidget* parent) : TMLabel(QString(), parent) {}

TMLabel::TMLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFont(NamedFont(QStringLiteral("Arial"), 9));
  setAutoFillBackground(false);
}

TMScrollBox::TMScrollBox(QWidget* parent) : QScrollArea(parent) { setWidgetResizable(true); }

TMRXDBGrid::TMRXDBGrid(QWidget* parent) : TDBGrid(parent) {
  SetReadOnly(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, ResolveColour(clInfoBk));
  setPalette(pal);
  setShowGrid(true);
  horizontalHeader()->setVisible(true);
  verticalHeader()->setVisible(true);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

bool OpenGuideFile(const QString& name) {
  if (ManualFolder.isEmpty() || name.isEmpty()) return false;
  const QString path = FindInFolder(ManualFolder, name + QStringLiteral(".pdf"));
  if (path.isEmpty()) return false;
  // True means the file was found, not that the viewer managed to open it.
  ViewTextFile(path);
  return true;
}

}  // namespace crv
