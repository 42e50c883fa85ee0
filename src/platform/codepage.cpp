/*
 * Converts between QString and single-byte text through two lookup tables, built on first use and
 * only read afterwards. Decoding indexes a table by byte, encoding looks the character up in the
 * reverse hash, and the file helpers wrap these two around whole-file reads and writes.
 */
#include "platform/codepage.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <array>
#include <iconv.h>
#include <mutex>

namespace crv {
namespace {

// A single-byte code page as two tables, built once through iconv.
struct ByteTable {
  std::array<char16_t, 256> toUnicode{};
  QHash<char16_t, char> fromUnicode;
};

ByteTable BuildTable(const char* iconvName) {
  ByteTable t;
  iconv_t cd = iconv_open("UTF-16LE", iconvName);
  for (int b = 0; b < 256; ++b) {
    char16_t unit = char16_t(b);  // bytes the page leaves undefined map to U+00xx
    if (cd != iconv_t(-1)) {
      char in = char(b);
      char out[4] = {};
      char* inp = &in;
      char* outp = out;
      size_t inLeft = 1, outLeft = sizeof out;
      // Puts the converter back in its initial state, so a byte that failed cannot affect the next
      // one.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Two bytes left of four means exactly one UTF-16 unit was written. Byte 0x80 of
      // Windows-1252 gives AC 20, joined low byte first into U+20AC.
      if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 2)
        unit = char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
    }
    t.toUnicode[b] = unit;
  }
  if (cd != iconv_t(-1)) iconv_close(cd);
  // Lower bytes win when two bytes decode to the same character.
  for (int b = 255; b >= 0; --b) t.fromUnicode.insert(t.toUnicode[b], char(b));
  return t;
}

const ByteTable& TableFor(CodePage page) {
  static std::once_flag once;
  static ByteTable ansi, oem;
  // Threads that arrive together wait here until both tables are complete.
  std::call_once(once, [] {
    ansi = BuildTable("WINDOWS-1252");
    oem = BuildTable("CP850");
  });
  return page == CodePage::Cp850 ? oem : ansi;
}

}  // namespace

QString DecodeText(const QByteArray& bytes, CodePage page) {
  const ByteTable& t = TableFor(page);
  QString s(bytes.size(), Qt::Uninitialized);
  QChar* out = s.data();
  for (char c : bytes) *out++ = QChar(t.toUnicode[uint8_t(c)]);
  return s;
}

QByteArray EncodeText(const QString& text, CodePage page) {
  const ByteTable& t = TableFor(page);
  QByteArray out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    char16_t u = text.at(i).unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      ++i;  // one character outside the page: one '?'
      out.append('?');
      continue;
    }
    // A lone surrogate also ends here and, being in neither table, becomes '?'.
    auto it = t.fromUnicode.constFind(u);
    out.append(it == t.fromUnicode.constEnd() ? '?' : it.value());
  }
  return out;
}

bool ReadTextFile(const QString& path, QString& text, CodePage page) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  text = DecodeText(f.readAll(), page);
  return true;
}

QString DecodeUtf8OrAnsi(const QByteArray& bytes) {
  const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
  // A bad sequence decodes to U+FFFD, which does not encode back to it.
  const QString text = QString::fromUtf8(body);
  // A lone E8 decodes to U+FFFD, which encodes as EF BF BD, so the text is read as Windows-1252
  // and gives è. The fallback takes the full bytes, so a leading mark then stays as three
  // characters.
  if (text.toUtf8() != body) return DecodeText(bytes, CodePage::Windows1252);
  return text;
}

bool ReadTextFileUtf8OrAnsi(const QString& path, QString& text) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  text = DecodeUtf8OrAnsi(f.readAll());
  return true;
}

bool WriteTextFile(const QString& path, const QString& text, CodePage page) {
  // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed write
  // leaves the old file as it was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = EncodeText(text, page);
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

}  // namespace crv
