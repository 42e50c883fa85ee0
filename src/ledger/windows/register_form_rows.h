#pragma once
// Rows of labelled data-entry controls for the ledger's register windows:
// each control is registered with the window's controller and named like
// its column (a name with "_" is unbound), laid out left to right in the
// current row.
#include <QString>
#include <QStringList>
#include <initializer_list>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace crv {

class TBaseform;
class TMCheckBox;
class TMComboBox;
class TMEditNum;
class TMEditDate;
class TMEditStr;

class RegisterFormRows {
 public:
  RegisterFormRows(TBaseform* form, QWidget* page);

  void Row();
  void Heading(const QString& text);
  void Stretch();
  void Add(QWidget* widget, const QString& caption = QString());
  QVBoxLayout* Layout();

  TMEditStr* Text(const QString& name, const QString& caption, int width, int shown = 0);
  TMEditStr* Upper(const QString& name, const QString& caption, int width, int shown = 0);
  TMEditStr* Digits(const QString& name, const QString& caption, int width);
  TMEditNum* Number(const QString& name, const QString& caption, int decimals, int shown = 10);
  TMEditDate* Date(const QString& name, const QString& caption);
  // A coded choice: the stored value is the item index less split.
  TMComboBox* Choice(const QString& name, const QString& caption, const QStringList& items, int split = 0);
  // A yes/no column shown as "Si" / "No" (stored -1 / 0).
  TMComboBox* YesNo(const QString& name, const QString& caption);
  TMCheckBox* Check(const QString& name, const QString& caption);
  // A read-only value the window fills itself.
  TMEditStr* Shown(const QString& name, const QString& caption, int chars);
  // A code of a table with its description beside it (unbound
  // "<name>_DES"); database empty: the company.
  TMEditStr* Code(const QString& name, const QString& caption, int width, const QString& table,
                  const QString& database = QString(), const QString& listName = QString(),
                  const QString& keyField = QStringLiteral("COD"));
  // A posting account (sub-account, "C-" customer, "F-" supplier).
  TMEditStr* Account(const QString& name, const QString& caption);
  // A VAT code.
  TMEditStr* VatCode(const QString& name, const QString& caption);

 private:
  void Place(QWidget* widget, const QString& caption);

  TBaseform* form_;
  QWidget* page_;
  QVBoxLayout* rows_;
  QHBoxLayout* row_ = nullptr;
};

QStringList ItemTexts(std::initializer_list<const char*> texts);

}  // namespace crv
