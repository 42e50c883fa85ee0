/*
 * Keeps a process-wide list of live preselection forms and runs the one whose view name matches,
 * copying its condition and description into two globals. A form joins the list in its constructor
 * and leaves it in its destructor, so no pointer to a destroyed form stays behind.
 */
#include "framework/lists/win_select.h"

namespace crv {

QString PreselectResultCondition;
QString PreselectResultTitle;

QList<TWinSelect*>& PreselectForms() {
  static QList<TWinSelect*> forms;
  return forms;
}

TWinSelect::TWinSelect(const QString& classView, QWidget* parent) : QDialog(parent), ClassView(classView) {
  PreselectForms().append(this);
}

TWinSelect::~TWinSelect() { PreselectForms().removeAll(this); }

bool TWinSelect::Select(const QString&, const QString&) { return true; }

void TWinSelect::ClearResult() {
  ResultCondition.clear();
  ResultDescription.clear();
}

bool RunPreselectForm(const QString& formDefinition, const QString& key) {
  // Emptied before the search, so an unknown view or an unconfirmed form leaves no condition from
  // an earlier run.
  PreselectResultCondition.clear();
  PreselectResultTitle.clear();
  // "V,a,b" gives view "V" and params "a,b": the second call takes everything after the first
  // comma.
  const QString view = formDefinition.section(QLatin1Char(','), 0, 0);
  const QString params = formDefinition.section(QLatin1Char(','), 1);
  for (TWinSelect* form : PreselectForms()) {
    if (form->ClassView != view) continue;
    if (!form->Select(key, params)) return false;
    PreselectResultCondition = form->ResultCondition;
    PreselectResultTitle = form->ResultDescription;
    return true;
  }
  return false;
}

void ClearPreselectResults() {
  for (TWinSelect* form : PreselectForms()) form->ClearResult();
}

}  // namespace crv
