#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace crv {

// One field of an input box: "label,type,length,decimals".
struct InpBoxField {
  QString label;
  QString type;  // A B C CF P PW D ! # %; any other gets a label only
  int length = 0;
  int decimals = 0;
  bool HasEdit() const;
};

// Up to 100 ";"-separated fields, ending at the first empty one. Throws
// std::invalid_argument when a length is not a number.
QList<InpBoxField> ParseInpBoxFieldList(const QString& fieldList);

struct InpBoxResults {
  int FilledCount = 0;
  int FirstEmpty = 0;
  QString FilledNames;
  QVariantList FilledValues;  // at most 31
};

// The results of a confirmed box from the field values (null = empty) and
// the caller's ";"-separated names.
InpBoxResults ComputeInpBoxResults(const QVariantList& values, const QString& names);

}  // namespace crv
