#pragma once
#include <QByteArray>

namespace crv {

class TFieldRecord;

// The 11-byte descriptor of one field, built from its field record, and the
// field operand of compiled programs (operand kind 1): kind byte 1, field
// number, position in its record, text length, storage selector, storage
// type, screen row and the low byte of the screen column.
struct TFieldAddress {
  static constexpr int kSize = 11;
  int field = 0;
  int position = 0;
  int length = 0;
  int storage = 0;
  int storageType = 0;
  int row = 0;
  int column = 0;

  // The slot that holds the value: 1 for selectors 1 and 3, 4 the text data
  // file (no slot), else selector AND 127.
  int Slot() const;
  // Read from the first 11 bytes of an operand (kind byte first); a shorter
  // operand gives an empty address.
  static TFieldAddress Decode(const QByteArray& operand);
  QByteArray Encode() const;
  static TFieldAddress Of(int fieldNumber, const TFieldRecord& record);
  bool operator==(const TFieldAddress&) const = default;
};

}  // namespace crv
