#pragma once
// What an operator saw is what his save rests on. The columns of a stored
// row that a decision rests on (an instalment's account and residual, a
// withholding's amount and payment data, every column a register window
// shows) are kept when the operator sees them; the writer reads them again
// inside its own transaction and compares them here. A row another
// workstation changed or deleted meanwhile refuses the save with one
// sentence, of the kind FailureKind::Changed, so that a window can tell it
// from a busy company or a rule's refusal.
//
//   RowAsSeen seen{"NEWSCAD", {"IDDOC", "NRRATA"}, {iddoc, 1}, {"KEYCONTO", "SALDORATA"}};
//   ReadRowAsSeen(db, seen);                      // when the row is shown
//   ...
//   if (Outcome r = CheckRowAsSeen(db, seen); !r) return r;   // inside the write
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

struct RowAsSeen {
  QString table;
  QStringList keyColumns;
  QVariantList keyValues;
  QStringList columns;
  // Whether the row was there, and then its columns' values as read.
  bool found = false;
  QVariantList values;
  // How the refusal names the row, with its article ("la rata 1 della
  // fattura 101 del 08/03/2011"); empty: "il record <key> di <table>".
  QString name;
};

// What another workstation did meanwhile to what a save, a print or a
// tax-form run rests on.
enum class DoneElsewhere { Changed, Deleted, PrintedOnTheBook };

// The one refusal of it, of the kind FailureKind::Changed, for rows,
// documents, form files and prints alike: "Un altro posto di lavoro ha
// modificato <what>: <remedy>". what names it with its article ("la rata 1
// della fattura 101 del 08/03/2011", "alcuni movimenti durante la stampa");
// remedy is what the operator does next, by default reloading the data and
// repeating the operation.
Outcome ChangedSinceSeen(const QString& what, DoneElsewhere done = DoneElsewhere::Changed,
                         const QString& remedy = QString());

// Reads the row's columns as they are now into row (found, values).
Outcome ReadRowAsSeen(TMAdoConnection& db, RowAsSeen& row);

// Reads the row again and refuses (ChangedSinceSeen) unless it holds what
// seen holds: there or not there alike, each column the same stored value.
// Called inside the writer's transaction, before it writes.
Outcome CheckRowAsSeen(TMAdoConnection& db, const RowAsSeen& seen);

// The comparison alone, for a caller that read the row now its own way
// (a table's cursor): now holds the values of seen's columns.
Outcome CompareRowAsSeen(const RowAsSeen& seen, bool foundNow, const QVariantList& now);

// What rests on several rows seen together (a document's headers): each
// read again and compared as one row is, the refusal naming the whole once
// (name, with its article), as deleted when none of the rows seen is there
// any more.
Outcome CheckRowsAsSeen(TMAdoConnection& db, const QList<RowAsSeen>& seen, const QString& name);

// Whether two values read from a column are the same stored value, however
// each was read: numbers to four decimals (an empty value is 0), dates and
// times by their moment, texts without trailing blanks, NULL and an empty
// text alike.
bool SameStoredValue(const QVariant& a, const QVariant& b);

}  // namespace crv
