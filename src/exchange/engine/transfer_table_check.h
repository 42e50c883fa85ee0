#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A fault of a received package as its checks answer it: "tabella T,
// colonna C, riga K: what", the row "-" when none is named.
QString PackageFault(const QString& table, const QString& column, const QString& row, const QString& what);
// The fault of a table of the package that cannot be read ("tabella T,
// colonna C, riga -: non leggibile" and why), of the kind of the read's
// failure.
FailureText PackageUnreadable(const QString& table, const QString& column, const FailureText& why);

// Every table of a received database measured against the receiving
// company's table of the same name, before anything is written: each
// column the company keeps is there with a type of the same nature
// (number, text), the primary key is the company's, no two rows share a
// key and none lacks it, every number column holds numbers (whole numbers
// where the company keeps them), every date column dates. The tables are
// read one scan each. Answers the first fault as "tabella T, colonna C,
// riga K=v ...: what", empty when there is none. Columns the company lacks
// are the caller's to judge. A layout that cannot be read (a file held
// past the busy timeout) is a fault with the read's reason, never a table
// without columns.
//
// A database of an earlier schema release (olderRelease) may lack columns
// and keep a column of another nature (the schema update brings both in
// line when the company is opened): those columns are let through, the
// key and the values of the others are checked the same.
//
// asSaved holds the values to what the program's own save stores too (a
// received package): every amount finite and within kLargestAmount, every
// text of text type, whole (valid UTF-8 without NUL, StoredTextFault) and
// within its column's width ("Valore troppo lungo"), and text keys unique
// as the importers compare codes, trimmed and without case ('CB' and 'CB '
// are one code). Still one scan per table.
FailureText CheckTableAgainstCompany(TMAdoConnection& company, TMAdoConnection& received, const QString& table,
                                 bool olderRelease = false, bool asSaved = false);

// The largest amount a row may carry: the balances are 64-bit counts of
// ten-thousandths (up to about 9.2e14), so a few hundred amounts this
// large still sum without wrapping; no real document comes near it.
inline constexpr double kLargestAmount = 1e12;
// The most a package's journal lines may move in all, debit and credit
// together, so that no balance it adds to can wrap.
inline constexpr double kLargestPackageMovement = 1e14;

// The documents of a transfer inside the period its INFO row declares:
// MOV_DAL and MOV_AL present, real dates in order, and every registration
// date of MOVIVA, GIOCON and MOVCON present and between them; a package
// without documents (deletions alone) may declare none. The same answer as
// above.
FailureText CheckTransferPeriod(TMAdoConnection& received);

// The primary-key columns of a table, in key order.
QStringList PrimaryKeyColumns(TMAdoConnection& db, const QString& table);

}  // namespace crv
