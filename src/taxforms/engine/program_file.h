#pragma once
#include <QByteArray>
#include <QString>

#include "common/outcome.h"

namespace crv {

// Every compiled program of this engine starts with this banner; a file
// with any other first 33 bytes is not a program. It is our own: the
// programs of the tax-return package come from the package.
inline constexpr char kProgramBanner[] = "QUADRO PCODE 1.00 (C) 2011 CRVWIN";
inline constexpr int kProgramBannerLength = 33;
static_assert(sizeof(kProgramBanner) - 1 == kProgramBannerLength);

// Reads a .PRG into a buffer one byte longer than the file, byte 0 "*", so
// that buffer index = program position. A file shorter than the banner or
// with another banner is refused with "File di programma non valido." and,
// on a second line, the file and the byte offset where it fails.
Outcome ReadProgramFile(const QString& path, QByteArray* buffer);

// The bytes of a .PRG: the banner followed by the instructions.
QByteArray BuildProgramFile(const QByteArray& instructions);

// .MSG: records of 73 bytes (a length byte, then 72 characters); message m
// is record m - 1. The texts of the whole records, trimmed; a file that
// cannot be read is refused, named as a model file (InvalidModelFileMessage).
Outcome ReadMessageFile(const QString& path, QStringList* records);
inline constexpr int kMessageRecordSize = 73;
QByteArray BuildMessageFile(const QStringList& records);

}  // namespace crv
