#pragma once
// Controls with a fixed look used by every window: the caption panel, the
// label, the scrolling layout area and the display grid.
#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include "framework/db_grid.h"

namespace crv {

// Caption bar: no bevels, height 18, caption on the left; unless
// okNewVersion, steel blue (RGB 120, 156, 188) with white Verdana 8.
class TMPanel : public QLabel {
  Q_OBJECT
 public:
  explicit TMPanel(QWidget* parent = nullptr);
  bool okNewVersion = false;
  // After a definition has set its properties: applies the old look once to
  // a definition without okNewVersion, then marks it as new.
  void Loaded();

 private:
  void ApplyOldLook();
};

class TMLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TMLabel(QWidget* parent = nullptr);
  explicit TMLabel(const QString& text, QWidget* parent = nullptr);
  QPointer<QObject> RuzevConf;  // the window controller; kept, not used here
};

class TMScrollBox : public QScrollArea {
  Q_OBJECT
 public:
  explicit TMScrollBox(QWidget* parent = nullptr);
};

// Display grid: info-background colour, titles, indicator, resizable
// columns, column and row lines, no editing.
class TMRXDBGrid : public TDBGrid {
  Q_OBJECT
 public:
  explicit TMRXDBGrid(QWidget* parent = nullptr);
};

// Opens <manual folder>/<name>.pdf through ViewTextFile when it exists (any
// letter case); otherwise nothing happens. Returns whether the file exists.
bool OpenGuideFile(const QString& name);

}  // namespace crv
