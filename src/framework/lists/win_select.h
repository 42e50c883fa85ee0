#pragma once
#include <QDialog>
#include <QList>
#include <QString>

namespace crv {

// Base of the preselection forms that prepare a list's condition. Every
// instance registers itself in PreselectForms under its ClassView name.
class TWinSelect : public QDialog {
  Q_OBJECT
 public:
  explicit TWinSelect(const QString& classView, QWidget* parent = nullptr);
  ~TWinSelect() override;

  QString ClassView;
  QString ResultCondition;
  QString ResultDescription;

  // Descendants show themselves and fill the two results; true when confirmed.
  virtual bool Select(const QString& key, const QString& params);
  virtual void ClearResult();
};

QList<TWinSelect*>& PreselectForms();
extern QString PreselectResultCondition;
extern QString PreselectResultTitle;

// "VIEWNAME,params": runs the registered form of that view name.
bool RunPreselectForm(const QString& formDefinition, const QString& key);
// A company opening forgets every form's result.
void ClearPreselectResults();

}  // namespace crv
