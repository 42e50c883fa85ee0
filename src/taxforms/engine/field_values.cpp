/*
 * Reads and writes single field values inside a record's bytes, by position, length and storage
 * type. Both directions pass through FieldFitsRecord, which takes its sizes from StoredBytesOf, so
 * a field reaching past the record is neither read nor changed.
 */
#include "taxforms/engine/field_values.h"

#include <cmath>

#include "platform/codepage.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/mbf.h"

namespace crv {
namespace {

// Blanks, NULs and other control characters at both ends are not part of a
// value (a field never written holds zero bytes).
QString TrimmedValue(const QString& text) {
  qsizetype start = 0, end = text.size();
  while (start < end && text.at(start).unicode() <= ' ') ++start;
  while (end > start && text.at(end - 1).unicode() <= ' ') --end;
  return text.mid(start, end - start);
}

}  // namespace

int StoredBytesOf(int storageType, int length) {
  switch (storageType) {
    case kStorageInteger: return 2;
    case kStorageSingle: return 4;
    case kStorageDouble: return 8;
    case kStorageRecordNo: return 0;
    default: return length;
  }
}

// Byte 0, where EmptyRecord puts its '#', is never part of a field. In a 10-byte record a double
// fits at position 2 (2 + 8 = 10) but not at 3; the sum is 64-bit so that a huge position cannot
// overflow.
bool FieldFitsRecord(int recordSize, int position, int length, int storageType) {
  const int bytes = StoredBytesOf(storageType, length);
  return position > 0 && bytes >= 0 && qint64(position) + bytes <= recordSize;
}

FieldValue ReadRecordValue(const QByteArray& record, int position, int length, int storageType, bool keepBlanks) {
  FieldValue v;
  v.storageType = storageType;
  // Only the storage type is set in this answer; number and text keep their defaults.
  if (storageType == kStorageRecordNo || !FieldFitsRecord(int(record.size()), position, length, storageType))
    return v;
  switch (storageType) {
    case kStorageInteger:
      v.number = ReadWord(record, position);
      break;
    case kStorageSingle: {
      TMbfSingle mbf;
      for (int i = 0; i < 4; ++i) mbf[i] = uint8_t(record.at(position + i));
      v.number = MbfToSingle(mbf);
      break;
    }
    case kStorageDouble: {
      TMbfDouble mbf;
      for (int i = 0; i < 8; ++i) mbf[i] = uint8_t(record.at(position + i));
      v.number = MbfToDouble(mbf);
      break;
    }
    default:
      v.text = ReadOemText(record, position, length);
      if (!keepBlanks) v.text = TrimmedValue(v.text);
      break;
  }
  return v;
}

// False covers both a refused value and one already stored, so it does not by itself mean an
// error; true means the record's bytes have changed.
bool WriteRecordValue(QByteArray& record, int position, int length, int storageType, const QString& text,
                      double number) {
  if (storageType == kStorageRecordNo || !FieldFitsRecord(int(record.size()), position, length, storageType))
    return false;
  QByteArray bytes;
  switch (storageType) {
    case kStorageInteger: {
      // The fraction is cut first: 32767.9 is stored as 32767, 32768 is refused, and a NaN fails
      // the comparison too.
      const double whole = std::trunc(number);
      if (!(whole >= -32768 && whole <= 32767)) return false;  // never stored wrapped
      bytes.resize(2);
      WriteWord(bytes, 0, int(whole));
      break;
    }
    case kStorageSingle: {
      const TMbfSingle mbf = SingleToMbf(float(number));
      bytes = QByteArray(reinterpret_cast<const char*>(mbf.data()), 4);
      break;
    }
    case kStorageDouble: {
      const TMbfDouble mbf = DoubleToMbf(number);
      bytes = QByteArray(reinterpret_cast<const char*>(mbf.data()), 8);
      break;
    }
    default:
      // Cut or padded to exactly length bytes, so that the replace below keeps the record's size:
      // "AB" in a field of 4 gets two blanks.
      bytes = EncodeText(text, CodePage::Cp850).left(length);
      bytes.append(QByteArray(length - bytes.size(), ' '));
      break;
  }
  if (record.mid(position, bytes.size()) == bytes) return false;
  record.replace(position, bytes.size(), bytes);
  return true;
}

QByteArray EmptyRecord(int size) {
  if (size <= 0) return {};
  QByteArray record(size, '\0');
  record[0] = '#';
  return record;
}

// The '#' that EmptyRecord writes is not in this set, so it does not count as present.
bool IsPresentStatus(char status) {
  return status == '*' || status == '@' || status == 'A' || status == 'B' || status == 'C';
}

}  // namespace crv
