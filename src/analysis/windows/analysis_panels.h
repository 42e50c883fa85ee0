#pragma once
#include <QString>
#include <functional>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace crv {

class TMCheckBox;
class TMEditNum;
class TMEditStr;
class TRuzevConf;

// The pieces the analysis windows build alike.

// Adds " Esercizio fiscale " and the year field ANNO (four digits, not a
// column of any table) to a row.
TMEditStr* AddYearField(QWidget* area, TRuzevConf* conf, QBoxLayout* row);

// A year below 2000 ("Anno minore di 2000") or beyond the current fiscal
// year ("Anno maggiore di esercizio fiscale corrente") is shown and the
// field put back on the fiscal year.
void KeepYearInRange(TMEditStr* year, int fiscalYear);

// A read-only amount with two decimals, not a column of any table.
TMEditNum* NewShownAmount(QWidget* parent, TRuzevConf* conf, const QString& name);

// A column of commands: buttons (they take no focus) and switches (not
// columns of any table) added one under the other.
class CommandColumn {
 public:
  CommandColumn(QWidget* area, TRuzevConf* conf, QBoxLayout* column) : area_(area), conf_(conf), column_(column) {}
  QPushButton* Button(const char* name, const QString& caption, const QString& hint = QString());
  TMCheckBox* Check(const char* name, const QString& caption, const QString& hint = QString());
  void Label(const QString& caption);

 private:
  QWidget* area_;
  TRuzevConf* conf_;
  QBoxLayout* column_;
};

// The handling of a switch that includes part of the year-end forecast in
// a result (OKSIM_MAN, OKSIM_AMM, OKSIM_RATEI). When the part's entries
// are already generated (*allowed false) the switch cannot go off: it is
// put back on, with `refusal` shown unless the window itself set it.
// Otherwise the year's flag takes the state and, unless the window itself
// set it, `changed` runs, the forecast of the current fiscal year is
// brought up to date and `reload` runs.
struct SimulationSwitch {
  TMCheckBox* box;
  QString flag;
  const bool* allowed;  // nullptr: always allowed
  QString refusal;
};
struct SimulationWindow {
  const bool* settingOptions;       // the window is setting its switches itself
  std::function<QString()> year;    // the year the flags belong to
  std::function<void()> changed;    // may be empty
  std::function<void()> reload;
};
void HandleSimulationSwitch(const SimulationSwitch& item, const SimulationWindow& window);

}  // namespace crv
