#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace crv {

// Reading and writing the fixed fields of the engine's binary files: words
// are 16-bit signed little-endian, texts blank-padded OEM (code page 850).
// Every accessor is bounds-checked: a field outside the bytes reads as 0 or
// empty and is not written.

int ReadWord(const QByteArray& bytes, int offset);
void WriteWord(QByteArray& bytes, int offset, int value);
int ReadByte(const QByteArray& bytes, int offset);
void WriteByte(QByteArray& bytes, int offset, int value);

// The width bytes at offset decoded from the OEM code page, untrimmed.
QString ReadOemText(const QByteArray& bytes, int offset, int width);
// The same, trimmed of blanks (spaces, tabs, form feeds, the non-breaking
// space) and NULs at both ends.
QString ReadOemName(const QByteArray& bytes, int offset, int width);
// text encoded into the OEM code page, cut or padded with blanks to width.
void WriteOemText(QByteArray& bytes, int offset, int width, const QString& text);

// A value's bytes as a hex text ("0a ff") for messages and dumps.
QString HexBytes(const QByteArray& bytes);

}  // namespace crv
