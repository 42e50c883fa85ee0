#include "framework/lookups/search_text.h"

#include <QLabel>
#include <QLineEdit>

#include "framework/lists/win_formsel.h"

namespace crv {

bool AskSearchText(const QString& caption, const QString& label, const QString& help,
                   const QString& prefill, QString& text) {
  TWinSelDes box;
  if (!caption.isEmpty()) box.setWindowTitle(caption);
  if (!label.isEmpty()) box.LabDes->setText(label);
  if (!help.isEmpty()) box.FINDFIELD->setToolTip(help);
  box.FINDFIELD->setText(prefill);
  box.FINDFIELD->setFocus(Qt::OtherFocusReason);
  if (box.exec() != QDialog::Accepted) return false;
  text = box.FINDFIELD->text();
  return true;
}

QString WithTrailingPercent(const QString& text) {
  return text.contains(QLatin1Char('%')) ? text : text + QLatin1Char('%');
}

bool IsVatNumberSearch(const QString& text) {
  if (text.size() < 4) return false;
  for (int i = 0; i < 4; ++i)
    if (!text.at(i).isDigit()) return false;
  return true;
}

}  // namespace crv
