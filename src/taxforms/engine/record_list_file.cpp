/*
 * Converts between the 2048-byte records of a list file and THRecList, and checks that a decoded
 * list holds together. ReadRecordListFile cuts the file into records and hands each to
 * DecodeRecordList, which limits the counts to the room in the layout but keeps the declared ones.
 * RecordListFault uses those to refuse a list that decoding alone accepts. The decoder and the
 * encoder share fixed offsets, so a change to one needs the same change in the other.
 */
#include "taxforms/engine/record_list_file.h"

#include <QFile>

#include "platform/codepage.h"
#include "taxforms/engine/byte_fields.h"

namespace crv {
namespace {

// Past the end reads as 0, so a short buffer decodes as if padded with zeros.
char Byte(const QByteArray& b, int i) { return i < b.size() ? b.at(i) : char(0); }

// Numbers have a fixed stored size whatever length says; for other types length is the size.
int StoredBytes(char type, int length) {
  switch (type) {
    case '!': return 4;
    case '#': return 8;
    case '%': return 2;
    default: return length;
  }
}

}  // namespace

// The kind must be read first, since Direct() picks between two layouts of the bytes from index 6
// on. The uint8_t casts keep bytes above 127 positive: 0xC8 is 200, not -56.
THRecField THRecField::Decode(const QByteArray& s) {
  // Bytes 1-16 of the layout at indexes 0-15.
  THRecField f;
  f.kind = Byte(s, 0);
  f.file = uint8_t(Byte(s, 1));
  f.position = ReadWord(s, 2);
  f.length = uint8_t(Byte(s, 4));
  f.type = Byte(s, 5);
  if (f.Direct()) {
    f.width = uint8_t(Byte(s, 6));
    f.displayType = Byte(s, 7);
    f.decimals = Byte(s, 9);
    f.alignment = Byte(s, 10);
    f.listFirst = uint8_t(Byte(s, 11));
    f.listLast = uint8_t(Byte(s, 12));
  } else {
    f.op = Byte(s, 6);
    f.file2 = uint8_t(Byte(s, 7));
    f.position2 = ReadWord(s, 8);
    f.length2 = uint8_t(Byte(s, 10));
    f.type2 = Byte(s, 11);
    f.width = uint8_t(Byte(s, 12));
    f.decimals = Byte(s, 14);
    f.alignment = Byte(s, 15);
  }
  return f;
}

// Mirrors Decode. Indexes it does not carry (8 and 13 to 15 when direct, 13 when computed) are
// written as 0, and one-byte numbers keep their low 8 bits.
QByteArray THRecField::Encode() const {
  QByteArray s(16, '\0');
  s[0] = kind;
  s[1] = char(file);
  WriteWord(s, 2, position);
  s[4] = char(length);
  s[5] = type;
  if (Direct()) {
    s[6] = char(width);
    s[7] = displayType;
    s[9] = decimals;
    s[10] = alignment;
    s[11] = char(listFirst);
    s[12] = char(listLast);
  } else {
    s[6] = op;
    s[7] = char(file2);
    WriteWord(s, 8, position2);
    s[10] = char(length2);
    s[11] = type2;
    s[12] = char(width);
    s[14] = decimals;
    s[15] = alignment;
  }
  return s;
}

THRecList DecodeRecordList(const QByteArray& r) {
  THRecList l;
  const char mark = Byte(r, 0);
  l.valid = mark == '*' || mark == '@' || mark == 'A' || mark == 'B' || mark == 'C';
  l.title = ReadOemName(r, 39, 30);
  l.searchSpec = ReadOemName(r, 69, 60);
  const int columns = ReadWord(r, 129);
  QByteArray titles = r.mid(131, 256);
  // Titles end at the first zero byte; what follows in the 256 bytes is ignored.
  const qsizetype end = titles.indexOf('\0');
  if (end >= 0) titles.truncate(end);
  for (const QByteArray& t : titles.split(char(0xB3))) l.columnTitles << DecodeText(t, CodePage::Cp850).trimmed();
  l.declaredColumns = columns;
  // Columns lie 16 bytes apart, so column 3 starts at 387 + 32 = 419. Fifty of them end at 1187,
  // where the link count stands.
  for (int n = 1; n <= qBound(0, columns, 50); ++n) l.columns << THRecField::Decode(r.mid(387 + 16 * (n - 1), 16));
  const int links = ReadWord(r, 1187);
  l.declaredLinks = links;
  for (int n = 1; n <= qBound(0, links, 9); ++n) {
    const QByteArray slot = r.mid(1189 + 19 * (n - 1), 19);
    l.links << THRecLink{Byte(slot, 2), THRecField::Decode(slot.mid(3, 16))};
  }
  // One file more than the links, as file 1 is the main file.
  for (int n = 1; n <= qBound(0, links, 9) + 1; ++n) {
    const QByteArray slot = r.mid(1379 + 30 * (n - 1), 30);
    QString name = ReadOemName(slot, 0, 11);
    name.replace(QStringLiteral(".@"), QStringLiteral(".DAT"));
    l.files << THRecTable{name, Byte(slot, 22), ReadWord(slot, 25)};
  }
  l.valueListText = r.mid(1812, 236);
  return l;
}

// Starts from zeros, so bytes with no field here are not carried over from a decoded record. Every
// valid list gets the mark '*', whichever accepted mark it was read with.
QByteArray EncodeRecordList(const THRecList& l) {
  QByteArray r(kRecordListSize, '\0');
  r[0] = l.valid ? '*' : '#';
  WriteOemText(r, 39, 30, l.title);
  WriteOemText(r, 69, 60, l.searchSpec);
  // The counts come from the lists themselves, not from the declared ones.
  WriteWord(r, 129, int(qMin<qsizetype>(l.columns.size(), 50)));
  QByteArray titles;
  for (int i = 0; i < l.columnTitles.size(); ++i) {
    if (i) titles += char(0xB3);
    titles += EncodeText(l.columnTitles.at(i), CodePage::Cp850);
  }
  // As many bytes are replaced as are put in, so later offsets do not shift; titles past 256 bytes
  // are cut.
  r.replace(131, qMin<qsizetype>(titles.size(), 256), titles.left(256));
  for (int n = 1; n <= qMin<qsizetype>(l.columns.size(), 50); ++n)
    r.replace(387 + 16 * (n - 1), 16, l.columns.at(n - 1).Encode());
  WriteWord(r, 1187, int(qMin<qsizetype>(l.links.size(), 9)));
  for (int n = 1; n <= qMin<qsizetype>(l.links.size(), 9); ++n) {
    QByteArray slot(19, '\0');
    slot[2] = l.links.at(n - 1).kind;
    slot.replace(3, 16, l.links.at(n - 1).value.Encode());
    r.replace(1189 + 19 * (n - 1), 19, slot);
  }
  for (int n = 1; n <= qMin<qsizetype>(l.files.size(), 10); ++n) {
    QByteArray slot(30, '\0');
    WriteOemText(slot, 0, 11, l.files.at(n - 1).name);
    slot[22] = l.files.at(n - 1).folderKind;
    WriteWord(slot, 25, l.files.at(n - 1).recordSize);
    r.replace(1379 + 30 * (n - 1), 30, slot);
  }
  QByteArray text = l.valueListText.left(236);
  // Padding to exactly 236 bytes keeps the record at 2048.
  text.append(QByteArray(236 - text.size(), ' '));
  r.replace(1812, 236, text);
  return r;
}

// On failure badOffset gets the start of the record being read, and lists keeps those decoded
// before it. On success badOffset is not touched.
bool ReadRecordListFile(const QString& path, QList<THRecList>* lists, qint64* badOffset) {
  lists->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (badOffset) *badOffset = 0;
    return false;
  }
  for (qint64 at = 0;; at += kRecordListSize) {
    const QByteArray record = file.read(kRecordListSize);
    // Tested before the size, because a failed read also comes back short and would pass for the
    // end of the file.
    if (file.error() != QFileDevice::NoError) {
      if (badOffset) *badOffset = at;
      return false;
    }
    if (record.size() < kRecordListSize) break;  // a partial last record is not a list
    lists->append(DecodeRecordList(record));
  }
  return true;
}

// Gives the first fault found, as a short text.
QString RecordListFault(const THRecList& l) {
  const int files = int(l.files.size());
  auto operandFault = [&](int file, int position, int length, char type) -> QString {
    if (file < 1 || file > files) return QStringLiteral("file ") + QString::number(file);
    if (position < 0) return QStringLiteral("posizione ") + QString::number(position);
    const int size = l.files.at(file - 1).recordSize;
    // Position 0 takes no bytes of the record. A '#' at position 10 needs a record of at least 18
    // bytes, 10 + 8.
    if (position > 0 && position + StoredBytes(type, length) > size)
      return QStringLiteral("posizione ") + QString::number(position);
    return {};
  };
  auto fieldFault = [&](const THRecField& f) -> QString {
    if (QString fault = operandFault(f.file, f.position, f.length, f.type); !fault.isEmpty()) return fault;
    if (f.Direct()) {
      // A first position of 0 means that the column has no value list.
      if (f.listFirst != 0 && (f.listFirst < 1 || f.listLast > 236 || f.listLast < f.listFirst))
        return QStringLiteral("lista valori");
      return {};
    }
    // Operand 2 is read with operand 1's type.
    return operandFault(f.file2, f.position2, f.length2, f.type);
  };
  if (l.declaredColumns < 0 || l.declaredColumns > 50 || l.declaredLinks < 0 || l.declaredLinks > 9)
    return QStringLiteral("conteggi");
  for (const THRecTable& t : l.files)
    if (t.recordSize <= 0) return QStringLiteral("dimensione record");
  for (const THRecField& f : l.columns)
    if (QString fault = fieldFault(f); !fault.isEmpty()) return fault;
  for (const THRecLink& link : l.links)
    if (link.kind != 'S')
      if (QString fault = fieldFault(link.value); !fault.isEmpty()) return fault;
  return {};
}

}  // namespace crv
