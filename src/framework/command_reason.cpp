/*
 * Keeps the reason a command is unavailable in a dynamic property of the button itself and colours
 * the button to match. A button that was never given a reason reads back as an empty string and so
 * counts as available.
 */
#include "framework/command_reason.h"

#include <QAbstractButton>
#include <QPalette>

#include "framework/operator_boxes.h"

namespace crv {
namespace {

constexpr char kWhyNot[] = "crvWhyNot";

}  // namespace

void ShowCommandAvailable(QAbstractButton* button, const QString& whyNot) {
  button->setEnabled(true);
  button->setProperty(kWhyNot, whyNot);
  if (whyNot.isEmpty()) {
    button->setPalette(QPalette());  // inherits the window's again
    return;
  }
  QPalette grey = button->palette();
  // The Disabled group supplies the grey and is left untouched, so repeated calls give the same
  // result.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    grey.setColor(group, QPalette::ButtonText, grey.color(QPalette::Disabled, QPalette::ButtonText));
  button->setPalette(grey);
}

QString WhyNot(const QAbstractButton* button) { return button->property(kWhyNot).toString(); }

bool SaysWhyNot(const QAbstractButton* button) {
  const QString why = WhyNot(button);
  if (why.isEmpty()) return false;
  ShowErrorBox(why);
  return true;
}

}  // namespace crv
