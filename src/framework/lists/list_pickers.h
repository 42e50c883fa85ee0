#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include "data/lists/list_object.h"

class QLabel;
class QWidget;

namespace crv {

class TMAdoConnection;

// The %1..%9 values and the whole subselect condition of the next linked list.
struct TLinkWhereParams {
  QStringList params = QStringList(9, QString());
  QString subselCondition;
  void ClearParams() { params = QStringList(9, QString()); }
};

// Values through which windows, lookups and list windows hand each other results.
extern QString LookupKey;
extern QString LookupDes;
extern QString LookupPTableKey;
extern TLinkWhereParams LinkWhereParams;
extern bool ListPrintRequest;
extern bool ViewDefaultList;
extern bool PrintRowRequest;
extern bool DeleteRowRequest;

// Sets CurrentListFile and CurrentListSection: the named section when the
// standard file holds it; without a section, the operator's choice among
// several objects of the kinds. True when both end up set.
bool ResolveListObject(const QString& listFile, const QString& section, TListObjectKinds kinds);

// A list window as a picker, docked over dock (when given). True when a row
// was confirmed; its key and description go to LookupKey and LookupDes.
bool OpenList(const QString& listFile, const QString& section, QWidget* dock, const QVariant& startValue,
              const QString& startField, QLabel* quietLabel = nullptr);
bool OpenListWindow(const QString& listFile, const QString& section, QWidget* hostForm, const QString& caption,
                    const QString& rangeFrom, const QString& rangeTo, const QVariant& startValue,
                    const QString& startField, QLabel* quietLabel = nullptr);
bool OpenLinkList(const QString& listFile, const QString& section, QWidget* dock, const QString& caption,
                  const QString& keyValue, const QString& keyField, QLabel* quietLabel = nullptr);
bool OpenObjLinkList(const QString& preselectParams, const QString& listFile, const QString& section,
                     const QString& value2, const QString& value1, QLabel* quietLabel = nullptr,
                     QWidget* dock = nullptr);

// Whether the list of a section would offer at least one row, read with the
// list's own conditions as a picker opens it. False when the section or its
// database is missing.
bool ListHasRows(const QString& listFile, const QString& section);

// The connection every picker's list reads from when set (tests, tools);
// otherwise the data module's connection named by the definition.
void SetListConnectionOverride(TMAdoConnection* connection);
TMAdoConnection* ListConnectionOverride();

}  // namespace crv
