#pragma once
#include <QString>
#include <QStringList>

namespace crv {

class TMDataLink;

// The settings of a lookup link that the code test and the list read, shared
// by the links of edits and of grid columns.
struct LinkTarget {
  QString table, dataBase, fieldKey, fieldDes, libName, objName, whereSubsel;
  QStringList params;  // %1..%9 of whereSubsel
};

// The columns of fieldDes, at most six.
QStringList DescriptionColumns(const QString& fieldDes);

// Reads the row of the link's table whose key equals key, within the link's
// condition (every value bound) and, on the company list, the operator's
// group. Found: the fieldDes columns' texts go to
// descriptions and, with a snapshot, the row to it. Errors find nothing.
bool FindLinkedRow(const LinkTarget& link, const QString& key, QStringList* descriptions,
                   TMDataLink* snapshot = nullptr);

// The link's list positioned on key and filtered by the link's condition;
// true when a row was chosen, code then holds its key.
bool ChooseFromLinkList(const LinkTarget& link, const QString& key, QString& code);

}  // namespace crv
