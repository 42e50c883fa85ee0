/*
 * Converts a field address between its struct form, the operand bytes and a field record, and maps
 * its storage selector to a slot. Decode and Encode use the same byte offsets and must change
 * together.
 */
#include "taxforms/engine/field_address.h"

#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/model_records.h"

namespace crv {

int TFieldAddress::Slot() const {
  if (storage == 1 || storage == 3) return 1;
  if (storage == 4) return 0;
  // Bit 7 is dropped: selector 130 gives slot 2.
  return storage & 127;
}

TFieldAddress TFieldAddress::Decode(const QByteArray& operand) {
  TFieldAddress a;
  if (operand.size() < kSize) return a;
  a.field = ReadWord(operand, 1);
  a.position = ReadWord(operand, 3);
  a.length = ReadByte(operand, 5);
  a.storage = ReadByte(operand, 6);
  a.storageType = ReadByte(operand, 7);
  a.row = ReadWord(operand, 8);
  a.column = ReadByte(operand, 10);
  return a;
}

QByteArray TFieldAddress::Encode() const {
  QByteArray bytes(kSize, '\0');
  bytes[0] = 1;
  WriteWord(bytes, 1, field);
  WriteWord(bytes, 3, position);
  WriteByte(bytes, 5, length);
  WriteByte(bytes, 6, storage);
  WriteByte(bytes, 7, storageType);
  WriteWord(bytes, 8, row);
  WriteByte(bytes, 10, column & 0xFF);
  return bytes;
}

TFieldAddress TFieldAddress::Of(int fieldNumber, const TFieldRecord& record) {
  TFieldAddress a;
  a.field = fieldNumber;
  a.position = record.Position();
  a.length = record.Length();
  a.storage = record.Storage();
  a.storageType = record.StorageType();
  a.row = record.Row();
  // Cut to one byte, as Encode does, so that the column compares equal after a round trip: 300
  // becomes 44.
  a.column = record.Column() & 0xFF;
  return a;
}

}  // namespace crv
