#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "common/outcome.h"
#include "taxforms/engine/model_records.h"

namespace crv {

// Limits of the engine's tables: what a model file may hold.
inline constexpr int kMaxScreenLines = 2048;
inline constexpr int kMaxSections = 128;
inline constexpr int kMaxFields = 2048;
inline constexpr int kMaxHelpRecords = 2048;

// "File di modello non valido: <path>, posizione <offset>".
QString InvalidModelFileMessage(const QString& path, qint64 offset);

// The model files of one quadro as read from its program folder. Nothing of
// it is kept by a quadro unless the whole reads and holds together.
struct QuadroModelFiles {
  QString folder;
  QString name;
  TDefHeader header;
  TDewBlock extension;          // all zero without Q.DEW
  QList<TScreenLine> lines;
  QList<TFieldRecord> fields;   // field n at index n - 1; empty without Q.CMP
  bool hasFieldTable = false;
};

// The file <folder>/<name><ext> found without regard to letter case; the
// path to create when it does not exist.
QString QuadroFilePath(const QString& folder, const QString& name, const QString& extension);

// Reads Q.DEF, Q.DEW, Q.MOD and Q.CMP and checks them against each other:
// a short header or extension block, a .MOD or .CMP whose size is not a
// multiple of 128, more lines, fields, sections or fields on a line than the
// tables hold, sections out of order, a negative record size or a field of
// the quadro's own record that reaches past it refuses the whole with
// InvalidModelFileMessage. A missing Q.DEF or Q.MOD is not a refusal:
// *present is false and the quadro stays empty.
Outcome ReadQuadroModelFiles(const QString& folder, const QString& name, QuadroModelFiles* out,
                             bool* present);

// The field table alone (Q.DEF and Q.CMP), for a quadro opened as a table.
Outcome ReadQuadroFieldTable(const QString& folder, const QString& name, TDefHeader* header,
                             QList<TFieldRecord>* fields, bool* present);

// The first 248 bytes of <folder>/<name>.DEF; an all-zero header when the
// file is missing or short.
TDefHeader LoadDefHeaderFrom(const QString& folder, const QString& name);

// Q.CMG: the help records in order; a partial record or more than 2048
// records refuse the file, named as a model file (InvalidModelFileMessage).
Outcome ReadCommentFile(const QString& path, QList<THelpRecord>* out);

// FESTE.<yy>: one "ddmmyyyy" date per line; lines that are not dates are
// skipped.
QList<QDate> ReadHolidayFile(const QString& path);

}  // namespace crv
