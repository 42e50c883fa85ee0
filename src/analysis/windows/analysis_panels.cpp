/*
 * Builds the year field, shown amounts and command columns that analysis windows share, and wires
 * the forecast switches. A switch's handler writes the year's flag, then, for a change the window
 * did not make itself, refreshes the forecast before reloading the result, so the reload comes
 * after both.
 */
#include "analysis/windows/analysis_panels.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "analysis/windows/year_end_forecast_window.h"
#include "books/company_context.h"
#include "books/flag_values.h"
#include "framework/operator_boxes.h"
#include "framework/mcheck_box.h"
#include "framework/medit_num.h"
#include "framework/medit_str.h"

namespace crv {

TMEditStr* AddYearField(QWidget* area, TRuzevConf* conf, QBoxLayout* row) {
  row->addWidget(new QLabel(QStringLiteral(" Esercizio fiscale "), area));
  auto* year = new TMEditStr(area, conf);
  year->setObjectName("ANNO");
  year->setMaxLength(4);
  year->SetLenVis(5);
  year->SetInputType(esTextNum);
  year->NotReadTable = year->NotWriteTable = true;
  row->addWidget(year);
  return year;
}

void KeepYearInRange(TMEditStr* year, int fiscalYear) {
  // Text that is not a number converts to 0 and so gets the "minore di 2000" message. With fiscal
  // year 2024, 2000 and 2024 pass, while 2025 is refused and replaced by 2024.
  const int typed = year->Value().trimmed().toInt();
  if (typed >= 2000 && typed <= fiscalYear) return;
  ShowErrorBox(typed < 2000 ? QStringLiteral("Anno minore di 2000")
                            : QStringLiteral("Anno maggiore di esercizio fiscale corrente"));
  year->SetValue(QString::number(fiscalYear));
}

TMEditNum* NewShownAmount(QWidget* parent, TRuzevConf* conf, const QString& name) {
  auto* e = new TMEditNum(parent, conf);
  e->setObjectName(name);
  e->SetNrDec(2);
  e->SetLenVis(14);
  e->NotReadTable = e->NotWriteTable = true;
  e->SetNotEnableField(true);
  e->SetReadOnlyStyle();
  return e;
}

QPushButton* CommandColumn::Button(const char* name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, area_);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);
  column_->addWidget(b);
  return b;
}

TMCheckBox* CommandColumn::Check(const char* name, const QString& caption, const QString& hint) {
  auto* b = new TMCheckBox(area_, conf_);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolTip(hint);
  b->NotReadTable = b->NotWriteTable = true;
  column_->addWidget(b);
  return b;
}

void CommandColumn::Label(const QString& caption) { column_->addWidget(new QLabel(caption, area_)); }

void HandleSimulationSwitch(const SimulationSwitch& item, const SimulationWindow& window) {
  // Both structures are copied into the handler, but the pointers in them are not: the flags
  // behind settingOptions and allowed are read at each change and must outlive the box.
  item.box->OnChangeValue = [item, window](QObject*, bool, bool on) {
    const bool own = *window.settingOptions;
    // A refused part never reaches the flag write: switching off is undone, and a switch to on,
    // such as the one SetValue makes here, just returns.
    if (item.allowed && !*item.allowed) {
      if (!on) {
        if (!own) ShowErrorBox(item.refusal);
        item.box->SetValue(true);
      }
      return;
    }
    SetFlagBool(window.year(), item.flag, QString(), on);
    if (own) return;
    if (window.changed) window.changed();
    // The forecast is refreshed for the company's fiscal year, while the flag above went to the
    // window's year; the two can differ.
    CompanyContext company = CurrentCompanyContext();
    ShowYearEndForecast(company, QString::number(company.FiscalYear()));
    window.reload();
  };
}

}  // namespace crv
