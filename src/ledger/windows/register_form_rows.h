#pragma once
// Rows of labelled data-entry controls for the ledger's register windows
// (see FormRows): unbound at creation, the window binds them by name.
#include <QString>
#include <QStringList>
#include <initializer_list>

#include "framework/form_rows.h"

namespace crv {

class RegisterFormRows : public FormRows {
 public:
  using FormRows::FormRows;

  TMEditNum* Number(const QString& name, const QString& caption, int decimals, int shown = 10) {
    return FormRows::Number(name, caption, decimals, shown);
  }
  TMEditStr* Digits(const QString& name, const QString& caption, int width);
  // A yes/no column shown as "Si" / "No" (stored -1 / 0).
  TMComboBox* YesNo(const QString& name, const QString& caption);
  // A code of a table with its description beside it (unbound
  // "<name>_DES"); database empty: the company.
  TMEditStr* Code(const QString& name, const QString& caption, int width, const QString& table,
                  const QString& database = QString(), const QString& listName = QString(),
                  const QString& keyField = QStringLiteral("COD"));
  // A posting account (sub-account, "C-" customer, "F-" supplier).
  TMEditStr* Account(const QString& name, const QString& caption);
  // A VAT code.
  TMEditStr* VatCode(const QString& name, const QString& caption);
};

QStringList ItemTexts(std::initializer_list<const char*> texts);

}  // namespace crv
