#pragma once
#include <QFontMetrics>
#include <QFrame>
#include <QLayout>
#include <QPushButton>

namespace crv {

// Small builders of the main window's panels and buttons.
inline QFrame* MakePanel(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  return f;
}

// A button added to its parent's layout, named, with caption and hint.
inline QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                               const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QLatin1String(name));
  if (!hint.isEmpty()) b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  if (parent->layout()) parent->layout()->addWidget(b);
  return b;
}

inline QPushButton* MakeToolButton(QWidget* parent, const char* name, const char* caption,
                                   const char* hint) {
  QPushButton* b = MakeButton(parent, name, QString::fromUtf8(caption), QString::fromUtf8(hint));
  b->setMinimumWidth(34);
  b->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  return b;
}

// A button that gives up its spare width when the window is narrow (a
// 1024-pixel screen), down to the width of its longest caption line.
inline void MakeCompact(QPushButton* b) {
  const QFontMetrics metrics(b->font());
  int widest = 0;
  for (const QString& line : b->text().split(QLatin1Char('\n')))
    widest = qMax(widest, metrics.horizontalAdvance(line));
  b->setMinimumWidth(widest + 14);
  b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
}

// The narrow drop-down partner of a toolbar button.
inline QPushButton* MakeDropButton(QWidget* parent, const char* name) {
  QPushButton* b = MakeButton(parent, name, QStringLiteral("▾"), QString());
  b->setFixedWidth(16);
  return b;
}

}  // namespace crv
