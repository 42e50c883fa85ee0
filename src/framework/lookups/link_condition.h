#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// A link's subselect condition with its %1..%9 written in as literals, for
// the list that takes a whole condition. Inside a literal of the condition
// ('...', "...") a value has that quote doubled; outside, it becomes a
// "..." literal of its own. The list binds every literal as a value, so a
// typed value never becomes SQL.
QString ConditionWithLiterals(const QString& condition, const QStringList& params);

}  // namespace crv
