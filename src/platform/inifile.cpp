/*
 * Keeps a profile as a plain list of lines and parses them anew at each question, so comments,
 * blank lines and order survive an edit. setText splits the text and notes its line ending and
 * final newline, and text puts them together again. Lookups and edits first get a range of lines
 * from findSection and then search it with findKey. The one-call functions load the file at each
 * call, and those that change it do so through UpdateIni.
 */
#include "platform/inifile.h"

#include "platform/codepage.h"

#include <QFileInfo>

namespace crv {
namespace {

// The section name of a header line, or a null string for other lines.
QString HeaderName(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith('[')) return {};
  qsizetype close = t.indexOf(']');
  // A header without its closing bracket still counts: "[UNITA" and "[UNITA] x" both give UNITA.
  QString name = close < 0 ? t.mid(1) : t.mid(1, close - 1);
  name = name.trimmed();
  // Null is kept for lines that are no header, so "[]" needs an empty name that is not null;
  // otherwise it would not end the section before it.
  if (name.isNull()) name = QString("");
  return name;
}

// Splits a key line; false for comments and lines without "=".
bool SplitEntry(const QString& line, QString& key, QString& value) {
  const QString t = line.trimmed();
  if (t.isEmpty() || t.startsWith(';') || t.startsWith('[')) return false;
  // The first "=" divides the line, so "k=a=b" is key k with value a=b.
  qsizetype eq = t.indexOf('=');
  if (eq < 0) return false;
  key = t.left(eq).trimmed();
  value = t.mid(eq + 1).trimmed();
  // The marks go only as a matching pair, and blanks inside them stay. The size check keeps a
  // single mark from counting as both ends.
  if (value.size() >= 2) {
    QChar q = value.front();
    if ((q == '"' || q == '\'') && value.back() == q) value = value.mid(1, value.size() - 2);
  }
  return true;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

bool IniFile::load(const QString& path) {
  QString text;
  if (!ReadTextFile(path, text)) {
    // Lines from an earlier load are dropped too, so a reused object never answers from the
    // previous file.
    setText({});
    return false;
  }
  setText(text);
  return true;
}

bool IniFile::save(const QString& path) const { return WriteTextFile(path, text()); }

void IniFile::setText(const QString& text) {
  lines_.clear();
  // One CRLF anywhere makes every line end in CRLF when written. An empty text, and so a new file,
  // gets CRLF and a final newline.
  crlf_ = text.isEmpty() || text.contains("\r\n");
  finalNewline_ = text.isEmpty() || text.endsWith('\n');
  if (text.isEmpty()) return;
  QString body = text;
  body.replace("\r\n", "\n");
  // The last newline lives in finalNewline_ and not as an empty last line: "a\nb\n" becomes two
  // lines.
  if (body.endsWith('\n')) body.chop(1);
  lines_ = body.split('\n');
  // By now a "\r" is left at a line's end only where it was doubled before the newline or stood
  // last in the text.
  for (QString& l : lines_)
    if (l.endsWith('\r')) l.chop(1);
}

QString IniFile::text() const {
  if (lines_.isEmpty()) return {};
  const QString eol = crlf_ ? QStringLiteral("\r\n") : QStringLiteral("\n");
  QString out = lines_.join(eol);
  if (finalNewline_) out += eol;
  return out;
}

// The range runs from the header's own line to one past the section's last line; both stay -1 when
// there is no such section.
IniFile::Range IniFile::findSection(const QString& section) const {
  Range r;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const QString name = HeaderName(lines_[i]);
    if (name.isNull()) continue;
    // Any next header closes the section, even one of the same name, which is why a repeated
    // section is not reached.
    if (r.header >= 0) {
      r.end = i;
      return r;
    }
    if (SameName(name, section)) r.header = i;
  }
  if (r.header >= 0) r.end = lines_.size();
  return r;
}

qsizetype IniFile::findKey(const Range& r, const QString& key) const {
  // Callers can pass findSection's result unchecked: a missing section simply has no key.
  if (r.header < 0) return -1;
  QString k, v;
  for (qsizetype i = r.header + 1; i < r.end; ++i)
    if (SplitEntry(lines_[i], k, v) && SameName(k, key)) return i;
  return -1;
}

bool IniFile::sectionExists(const QString& section) const { return findSection(section).header >= 0; }

bool IniFile::keyExists(const QString& section, const QString& key) const {
  return findKey(findSection(section), key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const {
  qsizetype i = findKey(findSection(section), key);
  // Only a missing key gives the fallback; a key with nothing after "=" gives an empty value.
  if (i < 0) return fallback;
  QString k, v;
  SplitEntry(lines_[i], k, v);
  return v;
}

int IniFile::readInteger(const QString& section, const QString& key, int fallback) const {
  // Asked separately because an empty string from readString would not tell a missing key from one
  // without a number, which reads as 0.
  if (!keyExists(section, key)) return fallback;
  const QString v = readString(section, key);
  qsizetype n = 0;
  // Measures the part to convert: "-12abc" stops at n = 3 and gives -12. A sign alone, or a number
  // too large for int, fails the conversion and gives 0.
  if (n < v.size() && (v[n] == '-' || v[n] == '+')) ++n;
  while (n < v.size() && v[n].isDigit() && v[n].unicode() < 128) ++n;
  bool ok = false;
  const int value = v.left(n).toInt(&ok);
  return ok ? value : 0;
}

QList<IniFile::Entry> IniFile::readSection(const QString& section) const {
  QList<Entry> out;
  const Range r = findSection(section);
  if (r.header < 0) return out;
  QString k, v;
  for (qsizetype i = r.header + 1; i < r.end; ++i)
    if (SplitEntry(lines_[i], k, v)) out.append({k, v});
  return out;
}

QStringList IniFile::sectionNames() const {
  QStringList out;
  for (const QString& l : lines_) {
    const QString name = HeaderName(l);
    if (!name.isNull()) out.append(name);
  }
  return out;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
  const QString entry = key + '=' + value;
  const Range r = findSection(section);
  if (r.header < 0) {
    // A blank line sets the new section apart, unless the file is empty or already ends in one.
    if (!lines_.isEmpty() && !lines_.back().trimmed().isEmpty()) lines_.append(QString());
    lines_.append('[' + section + ']');
    lines_.append(entry);
    finalNewline_ = true;
    return;
  }
  if (qsizetype i = findKey(r, key); i >= 0) {
    // The line is built anew from its key, so blanks around "=" and quotation marks about the old
    // value are not carried over.
    QString k, v;
    SplitEntry(lines_[i], k, v);
    lines_[i] = k + '=' + value;  // the key keeps its spelling in the file
    return;
  }
  // After the section's last non-blank line, so a separating blank stays.
  qsizetype at = r.end;
  while (at - 1 > r.header && lines_[at - 1].trimmed().isEmpty()) --at;
  // With the lines "[A]", "x=1", "" and "[B]", the range ends at 3 and at steps back to 2, so the
  // entry lands right below x=1.
  lines_.insert(at, entry);
  if (at == lines_.size() - 1) finalNewline_ = true;
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
  writeString(section, key, QString::number(value));
}

bool IniFile::eraseKey(const QString& section, const QString& key) {
  qsizetype i = findKey(findSection(section), key);
  if (i < 0) return false;
  // Only the first match goes; a duplicate further down in the section then becomes the one that
  // counts.
  lines_.removeAt(i);
  return true;
}

bool IniFile::eraseSection(const QString& section) {
  const Range r = findSection(section);
  if (r.header < 0) return false;
  // Everything up to the next header goes, including comments and blank lines.
  lines_.remove(r.header, r.end - r.header);
  return true;
}

QString ReadIniString(const QString& path, const QString& section, const QString& key, const QString& fallback) {
  IniFile ini;
  // The result of load is not needed: a file that cannot be read leaves an empty profile, and the
  // fallback is returned.
  ini.load(path);
  return ini.readString(section, key, fallback);
}

int ReadIniInteger(const QString& path, const QString& section, const QString& key, int fallback) {
  IniFile ini;
  ini.load(path);
  return ini.readInteger(section, key, fallback);
}

QList<IniFile::Entry> ReadIniSection(const QString& path, const QString& section) {
  IniFile ini;
  ini.load(path);
  return ini.readSection(section);
}

QStringList ReadIniSectionNames(const QString& path) {
  IniFile ini;
  ini.load(path);
  return ini.sectionNames();
}

namespace {
// Loads, changes and saves in one go; change returns whether there is anything to save.
template <typename Change>
bool UpdateIni(const QString& path, Change change) {
  IniFile ini;
  // A missing file goes on as an empty profile and is created by the save. An unreadable one stops
  // here, since saving would replace its contents with this one change.
  if (!ini.load(path) && QFileInfo::exists(path)) return false;  // exists but unreadable
  // Erasing what is not there counts as success and leaves the file unwritten.
  if (!change(ini)) return true;
  return ini.save(path);
}
}  // namespace

bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value) {
  return UpdateIni(path, [&](IniFile& ini) {
    ini.writeString(section, key, value);
    return true;
  });
}

bool WriteIniInteger(const QString& path, const QString& section, const QString& key, int value) {
  return WriteIniString(path, section, key, QString::number(value));
}

bool EraseIniKey(const QString& path, const QString& section, const QString& key) {
  return UpdateIni(path, [&](IniFile& ini) { return ini.eraseKey(section, key); });
}

bool EraseIniSection(const QString& path, const QString& section) {
  return UpdateIni(path, [&](IniFile& ini) { return ini.eraseSection(section); });
}

}  // namespace crv
