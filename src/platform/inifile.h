#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace crv {

// A Windows profile (INI) file: "[section]" headers followed by "key=value"
// lines. Section and key names match without regard to letter case; values
// carry no escapes. A value is read with its surrounding blanks and one pair
// of enclosing quotation marks removed. When the same section or key appears
// twice, the first one counts. Lines the reader does not understand (comments,
// blank lines) are kept as they are when the file is written back.
// Files are Windows-1252 text.
class IniFile {
 public:
  using Entry = QPair<QString, QString>;

  IniFile() = default;

  // Loads the file; a missing file gives an empty profile and false.
  bool load(const QString& path);
  // Writes the profile back in full; false when the file cannot be written.
  bool save(const QString& path) const;

  void setText(const QString& text);
  QString text() const;

  bool sectionExists(const QString& section) const;
  bool keyExists(const QString& section, const QString& key) const;
  QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
  // A present key reads its leading optional sign and digits ("12abc" -> 12,
  // "abc" -> 0); a missing key gives the fallback.
  int readInteger(const QString& section, const QString& key, int fallback = 0) const;
  // The key=value entries of a section in file order (names as written).
  QList<Entry> readSection(const QString& section) const;
  QStringList sectionNames() const;

  // Replaces the key's value in place, or adds the key at the end of its
  // section, or adds the section at the end of the file.
  void writeString(const QString& section, const QString& key, const QString& value);
  void writeInteger(const QString& section, const QString& key, int value);
  bool eraseKey(const QString& section, const QString& key);
  bool eraseSection(const QString& section);

 private:
  struct Range { qsizetype header = -1, end = -1; };
  Range findSection(const QString& section) const;
  qsizetype findKey(const Range& r, const QString& key) const;

  QStringList lines_;
  bool crlf_ = true;
  bool finalNewline_ = true;
};

// One-call forms that read or update a file on disk, like the Windows
// profile functions. The writers return false when the file cannot be
// written.
QString ReadIniString(const QString& path, const QString& section, const QString& key,
                      const QString& fallback = {});
int ReadIniInteger(const QString& path, const QString& section, const QString& key, int fallback = 0);
QList<IniFile::Entry> ReadIniSection(const QString& path, const QString& section);
QStringList ReadIniSectionNames(const QString& path);
bool WriteIniString(const QString& path, const QString& section, const QString& key, const QString& value);
bool WriteIniInteger(const QString& path, const QString& section, const QString& key, int value);
bool EraseIniKey(const QString& path, const QString& section, const QString& key);
bool EraseIniSection(const QString& path, const QString& section);

}  // namespace crv
