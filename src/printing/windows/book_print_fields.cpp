#include "printing/windows/book_print_fields.h"

#include <QLabel>

#include "books/company_context.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/section_progressives.h"

namespace crv {

void ShowBookTitle(QLabel* panel, const QString& title, BookTitleKind kind) {
  QColor colour, font;
  QString caption;
  switch (kind) {
    case BookTitleKind::Listing:
      colour = QColor(210, 213, 215);
      font = QColor(128, 128, 128);
      caption = QStringLiteral("<< ") + title.toLower() + QStringLiteral(" >>");
      break;
    case BookTitleKind::Definitive:
      colour = QColor(157, 183, 206);
      font = Qt::white;
      caption = QStringLiteral("<< ") + title.toUpper() + QStringLiteral(" DEFINITIVO >>");
      break;
    case BookTitleKind::Trial:
      colour = QColor(206, 214, 225);
      font = QColor(0, 64, 128);
      caption = QStringLiteral("<< ") + title.toLower() + QStringLiteral(" di prova >>");
      break;
  }
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, font);
  panel->setPalette(palette);
  panel->setText(caption);
}

bool ShowLastBookPrint(const TLastPrintFields& fields, TRecSezionali& progressives) {
  CompanyContext company = CurrentCompanyContext();
  if (!LoadProgsez(company, progressives)) return false;
  fields.date->SetValue(progressives.STPDATREG);
  fields.page->SetValue(QString::number(progressives.STPNRPAG));
  fields.number->SetValue(QString::number(progressives.STPNRDOC));
  if (fields.series) fields.series->SetValue(progressives.STPSERIE);
  return true;
}

}  // namespace crv
