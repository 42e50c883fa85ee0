#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include "data/schema/field_list.h"

namespace crv {

// SQLite statements built from the field-list notation. Names are quoted;
// a text width must be digits (a malformed list builds no statement).

QString QuoteIdentifier(const QString& name);

// SQLite index names are global: an index N of table T is T_N.
QString PhysicalIndexName(const QString& table, const QString& indexName);

// "NAME TYPE [COLLATE NOCASE]" of one field, nullopt for a malformed width.
std::optional<QString> ColumnDefinition(const FieldDef& field);

// CREATE TABLE with the fields (HEADER expanded) and the primary key
// (comma-separated list, may be empty). An autoincrement field that is the
// whole key becomes INTEGER PRIMARY KEY AUTOINCREMENT.
std::optional<QString> BuildCreateTableSql(const QString& table,
                                           const std::vector<FieldDef>& fields,
                                           const QStringList& primaryKey);

std::optional<QString> BuildAddColumnSql(const QString& table, const FieldDef& field);

// where, when given, makes a partial index: only the rows it holds for are
// indexed.
QString BuildCreateIndexSql(const QString& table, const QString& indexName,
                            const QStringList& columns, bool unique = false, const QString& where = QString());
QString BuildDropIndexSql(const QString& table, const QString& indexName);

}  // namespace crv
