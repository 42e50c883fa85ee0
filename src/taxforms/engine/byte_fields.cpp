/*
 * Fixed-position fields are read from and written into a byte buffer that keeps its size
 * throughout. Numbers and text writes go through one bounds test and need the whole field inside;
 * ReadOemText asks only that the field starts inside, and ReadOemName trims what it returns.
 */
#include "taxforms/engine/byte_fields.h"

#include "platform/codepage.h"

namespace crv {
namespace {

bool Inside(const QByteArray& bytes, int offset, int width) {
  // Widened before the sum, so an offset near the int limit cannot overflow and pass.
  return offset >= 0 && width >= 0 && qsizetype(offset) + width <= bytes.size();
}

}  // namespace

int ReadWord(const QByteArray& bytes, int offset) {
  if (!Inside(bytes, offset, 2)) return 0;
  const auto lo = uint8_t(bytes[offset]), hi = uint8_t(bytes[offset + 1]);
  // The cast through int16_t restores the sign: bytes FF FF make 65535, returned as -1.
  return int(int16_t(uint16_t(lo | (hi << 8))));
}

void WriteWord(QByteArray& bytes, int offset, int value) {
  if (!Inside(bytes, offset, 2)) return;
  // Only the low 16 bits are kept: 40000 reads back as -25536.
  const auto word = uint16_t(int16_t(value));
  bytes[offset] = char(word & 0xFF);
  bytes[offset + 1] = char(word >> 8);
}

int ReadByte(const QByteArray& bytes, int offset) {
  return Inside(bytes, offset, 1) ? int(uint8_t(bytes[offset])) : 0;
}

void WriteByte(QByteArray& bytes, int offset, int value) {
  if (Inside(bytes, offset, 1)) bytes[offset] = char(uint8_t(value));
}

QString ReadOemText(const QByteArray& bytes, int offset, int width) {
  // A field cut short by the end still gives what is there: offset 8, width 5 in 10 bytes decodes
  // the last 2.
  if (offset < 0 || width <= 0 || offset >= bytes.size()) return {};
  return DecodeText(bytes.mid(offset, width), CodePage::Cp850);
}

QString ReadOemName(const QByteArray& bytes, int offset, int width) {
  QString text = ReadOemText(bytes, offset, width);
  qsizetype start = 0, end = text.size();
  // Blanks as a text line trims them too (tabs, form feeds, the OEM
  // non-breaking space 255), so that a name reads the same from its file
  // and from the text source it is printed into.
  auto blank = [](QChar c) { return c.isSpace() || c.unicode() == 0; };
  while (start < end && blank(text.at(start))) ++start;
  while (end > start && blank(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

void WriteOemText(QByteArray& bytes, int offset, int width, const QString& text) {
  if (!Inside(bytes, offset, width)) return;
  // The cut comes after encoding because width counts bytes in the buffer.
  QByteArray encoded = EncodeText(text, CodePage::Cp850).left(width);
  encoded.append(QByteArray(width - encoded.size(), ' '));
  bytes.replace(offset, width, encoded);
}

QString HexBytes(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex(' '));
}

}  // namespace crv
