#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "common/outcome.h"
#include "taxforms/engine/model_records.h"
#include "taxforms/engine/record_list_file.h"

namespace crv {

// One record of a quadro's data file, its values by field name.
struct QuadroSourceRecord {
  int number = 0;
  QList<QPair<QString, QString>> values;
};

// Everything of a quadro in one readable text (docs/taxforms-files.md):
// header values, screen lines with their markers, the field table, the
// comments, the messages, the program's instructions, data records as
// name=value, the help text and the record lists. Text written by QuadroSourceText reads back with
// ParseQuadroSource into the same quadro, and the files written from it dump
// back to the same text.
struct QuadroSource {
  TDefHeader header;
  TDewBlock extension;
  bool hasExtension = false;
  QList<TScreenLine> lines;
  QList<TFieldRecord> fields;
  bool hasComments = false;
  QList<THelpRecord> comments;
  bool hasMessages = false;
  QStringList messages;
  QByteArray instructions;  // the program after the banner
  QList<QuadroSourceRecord> records;
  bool hasHelp = false;
  QStringList helpLines;    // the help file (.HPR), one line a record
  QList<THRecList> lists;   // the record lists (.HRC): list n at n - 1

  QString Name() const { return header.Name(); }
};

// Reads the text; a line that does not read gives "Sorgente del quadro non
// valido, riga <n>: <reason>".
Outcome ParseQuadroSource(const QString& text, QuadroSource* out);
QString QuadroSourceText(const QuadroSource& source);

// The screen line field list the writer derives: the fields whose row is the
// line's number, by column.
QList<int> FieldsOnRow(const QList<TFieldRecord>& fields, int row);

}  // namespace crv
