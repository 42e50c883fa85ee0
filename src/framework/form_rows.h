#pragma once
// Rows of labelled data-entry controls on a page of a window. Every control
// made here is registered with the window's controller and named like its
// column (a name with "_" is unbound), bound to the current dataset (none:
// the window binds by name) and put in the current notify group; controls
// are laid out left to right in the current row, each after its caption.
#include <QString>
#include <QStringList>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace crv {

class TBaseform;
class TDataSet;
class TMCheckBox;
class TMComboBox;
class TMEditDate;
class TMEditNum;
class TMEditStr;
class TMRadioButton;

// Where a code looks its description up.
struct CodeLink {
  QString table;
  QString database;  // empty: the company
  QString listName;  // empty: the table's
  QString keyField = QStringLiteral("COD");
};

class FormRows {
 public:
  FormRows(TBaseform* form, QWidget* page, int margin = 6);

  void Bind(TDataSet* dataSet) { dataSet_ = dataSet; }
  void Group(int group) { group_ = group; }
  void Row();
  void Heading(const QString& text);
  void Stretch();
  void Add(QWidget* widget, const QString& caption = QString());
  // The page's column of rows, for a widget below them (the current row
  // ends first).
  QVBoxLayout* Layout();

  TMEditStr* Text(const QString& name, const QString& caption, int width, int shown = 0);
  TMEditStr* Upper(const QString& name, const QString& caption, int width, int shown = 0);
  TMEditNum* Number(const QString& name, const QString& caption, int decimals, int shown);
  TMEditDate* Date(const QString& name, const QString& caption);
  // A coded choice: the stored value is the item index less split.
  TMComboBox* Choice(const QString& name, const QString& caption, const QStringList& items, int split = 0);
  TMCheckBox* Check(const QString& name, const QString& caption);
  TMRadioButton* Radio(const QString& name, const QString& title, const QStringList& items, int columns = 1);
  // A read-only value the window fills itself (an unbound name).
  TMEditStr* Shown(const QString& name, const QString& caption, int chars);
  // A code with its description beside it (unbound "<name>_DES", none
  // when descriptionChars is 0), [F3] lists the table.
  TMEditStr* LinkedCode(const QString& name, const QString& caption, int width, const CodeLink& link,
                        int descriptionChars = 30);

 protected:
  template <typename T>
  T* Make(const QString& name, const QString& caption);
  void Place(QWidget* widget, const QString& caption);
  QWidget* Page() const { return page_; }

 private:
  void EndRow();

  TBaseform* form_;
  QWidget* page_;
  QVBoxLayout* rows_;
  QHBoxLayout* row_ = nullptr;
  TDataSet* dataSet_ = nullptr;
  int group_ = 0;
};

}  // namespace crv
