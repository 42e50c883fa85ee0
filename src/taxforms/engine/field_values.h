#pragma once
#include <QByteArray>
#include <QString>

namespace crv {

// Storage types of field values in a record.
inline constexpr int kStorageInteger = 3;   // 16-bit signed integer, 2 bytes
inline constexpr int kStorageSingle = 4;    // MBF single, 4 bytes
inline constexpr int kStorageDouble = 5;    // MBF double, 8 bytes
inline constexpr int kStorageText = 6;      // OEM text, blank-padded
inline constexpr int kStorageRecordNo = 14; // the current record number, not stored

// One field's value as read from a record: the text and the number; numeric
// storage types fill the number, the others the text.
struct FieldValue {
  QString text;
  double number = 0;
  int storageType = 0;
  bool numeric() const {
    return storageType == kStorageInteger || storageType == kStorageSingle || storageType == kStorageDouble ||
           storageType == kStorageRecordNo;
  }
};

// Bytes a value of this storage type takes (text: length).
int StoredBytesOf(int storageType, int length);

// True when the value at position lies whole inside the record (position
// above 0: the status byte is position 0).
bool FieldFitsRecord(int recordSize, int position, int length, int storageType);

// The value at position; empty and 0 when it does not fit the record. Texts
// are trimmed unless keepBlanks.
FieldValue ReadRecordValue(const QByteArray& record, int position, int length, int storageType,
                           bool keepBlanks = false);

// Writes a value at position: integers keep the whole part (cut toward zero)
// and refuse a value outside -32768..32767, singles and doubles their MBF
// form, texts blank-padded or cut to length. Nothing is written when the
// value does not fit the record or is refused. True when a byte changed.
bool WriteRecordValue(QByteArray& record, int position, int length, int storageType, const QString& text,
                      double number);

// The empty record of a data file: "#" and zeros.
QByteArray EmptyRecord(int size);
// "*", "@", "A", "B", "C": a present record; anything else is empty.
bool IsPresentStatus(char status);

}  // namespace crv
