#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

// One column of a record list (16 bytes): a direct column (kind "N" or
// "P") shows one value of a data file, any other kind combines two
// operands with an operator.
struct THRecField {
  char kind = 'N';
  int file = 1;          // data file of the value (operand 1); 1 is the main file
  int position = 0;      // 0: the record number
  int length = 0;
  char type = 'A';       // "!" "#" "%" "D" or text
  int width = 0;         // display width
  char displayType = 0;  // stored only
  char decimals = 0;     // "D"/"L" price, "Q" quantity, a digit, else 0
  char alignment = 'L';  // "L", "R", "C"
  int listFirst = 0;     // value-list positions of a direct column (1-236)
  int listLast = 0;
  // Computed columns.
  char op = 0;
  int file2 = 0;
  int position2 = 0;
  int length2 = 0;
  char type2 = 0;
  bool Direct() const { return kind == 'N' || kind == 'P'; }

  static THRecField Decode(const QByteArray& sixteen);
  QByteArray Encode() const;
};

// How linked file n + 1 finds its record: "S" the main file's record number,
// otherwise the value of a column definition over the records read so far.
struct THRecLink {
  char kind = 'S';
  THRecField value;
};

// A data file of a list: name (".@" read as ".DAT"), folder kind ("A" the
// registry, "B" BASEFISC, "C" the model's common data, "D" the model's
// company data, "E" the company's registry data, "P" the program folder)
// and record size.
struct THRecTable {
  QString name;
  char folderKind = 'D';
  int recordSize = 0;
};

// One list of a .HRC file (one 2048-byte record).
struct THRecList {
  bool valid = false;
  QString title;
  QString searchSpec;
  QStringList columnTitles;
  QList<THRecField> columns;   // at most 50
  QList<THRecLink> links;      // at most 9
  QList<THRecTable> files;     // links + 1
  QByteArray valueListText;    // 236 bytes, positions 1-236
  int declaredColumns = 0;     // the counts as the file gives them
  int declaredLinks = 0;
};

inline constexpr int kRecordListSize = 2048;

// Every list of the file; the record at index i is list i + 1. A partial
// last record is not a list. A file that cannot be read: false.
bool ReadRecordListFile(const QString& path, QList<THRecList>* lists, qint64* badOffset = nullptr);
THRecList DecodeRecordList(const QByteArray& record);
QByteArray EncodeRecordList(const THRecList& list);
// What makes a list unusable: a count, a file number or a value-list
// position outside its tables, a value past its data file's record. Empty
// when it holds together; record sizes are those of its files.
QString RecordListFault(const THRecList& list);

}  // namespace crv
