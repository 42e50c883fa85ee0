/*
 * Turns the import parameters into name=value text and back, and answers which of this company's
 * codes an external code stands for. Reading and writing by key both go through one lookup from
 * key to member, so saving walks the key list while loading hands each line to the setter. The
 * mapping functions take the filled settings and keep no state of their own; an empty result means
 * unmapped.
 */
#include "exchange/engine/impext_settings.h"

#include <QFile>
#include <QFileInfo>

#include "exchange/engine/external_entry_file.h"
#include "platform/codepage.h"

namespace crv {
namespace {

QString Pair(const char* name, int n) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(n, 2, 10, QLatin1Char('0')); }

// The pair index of key "<name>_NN" (0-based), -1 when it is not one.
int PairIndex(const QString& key, const char* name) {
  // The number must be exactly two characters from 01 to 06: "SEZ_03" gives 2, while "SEZ_3" and
  // "SEZ_07" give -1.
  const QString prefix = QLatin1String(name) + QLatin1Char('_');
  if (!key.startsWith(prefix) || key.size() != prefix.size() + 2) return -1;
  bool ok = false;
  const int n = key.mid(prefix.size()).toInt(&ok);
  return ok && n >= 1 && n <= 6 ? n - 1 : -1;
}

// The pointer leads into s itself, so it is good only while s lives; null means an unknown key.
QString* Field(ImportSettings& s, const QString& key) {
  if (key == QLatin1String("CARTELLA")) return &s.CARTELLA;
  if (key == QLatin1String("CODDITTA_ORIG")) return &s.CODDITTA_ORIG;
  if (key == QLatin1String("CODATT")) return &s.CODATT;
  int i;
  if ((i = PairIndex(key, "CAUORIG")) >= 0) return &s.causals[size_t(i)].CAUORIG;
  if ((i = PairIndex(key, "CAUDEST")) >= 0) return &s.causals[size_t(i)].CAUDEST;
  if ((i = PairIndex(key, "SEZ")) >= 0) return &s.causals[size_t(i)].SEZ;
  if ((i = PairIndex(key, "IVAORIG")) >= 0) return &s.vatCodes[size_t(i)].IVAORIG;
  if ((i = PairIndex(key, "IVADEST")) >= 0) return &s.vatCodes[size_t(i)].IVADEST;
  return nullptr;
}

const ImportCausalPair* FirstCausalPair(const ImportSettings& s, const QString& code) {
  // Unused pairs hold an empty CAUORIG, which a blank code would otherwise match.
  if (TrimZeroCode(code).isEmpty()) return nullptr;
  for (const ImportCausalPair& p : s.causals)
    if (p.CAUORIG == code) return &p;
  return nullptr;
}

}  // namespace

// A key added here must also be known to Field: otherwise it is saved with an empty value and the
// next load refuses its line.
QStringList ImportSettings::Keys() const {
  QStringList keys{QStringLiteral("CARTELLA"), QStringLiteral("CODDITTA_ORIG"), QStringLiteral("CODATT")};
  for (int n = 1; n <= 6; ++n) keys << Pair("CAUORIG", n) << Pair("CAUDEST", n) << Pair("SEZ", n);
  for (int n = 1; n <= 6; ++n) keys << Pair("IVAORIG", n) << Pair("IVADEST", n);
  return keys;
}

// The cast only lets Field serve both directions; nothing is written through the pointer. An
// unknown key and an empty value look the same here.
QString ImportSettings::Value(const QString& key) const {
  QString* field = Field(const_cast<ImportSettings&>(*this), key);
  return field ? *field : QString();
}

bool ImportSettings::SetValue(const QString& key, const QString& value) {
  QString* field = Field(*this, key);
  if (field) *field = value;
  return field != nullptr;
}

// Destinations stay empty, so even causal 001 counts as unmapped until its CAUDEST is filled.
ImportSettings DefaultImportSettings(const QString& firstActivity) {
  ImportSettings s;
  s.causals[0].CAUORIG = QStringLiteral("001");
  s.causals[1].CAUORIG = QStringLiteral("011");
  s.causals[2].CAUORIG = QStringLiteral("012");
  s.vatCodes[0].IVAORIG = QStringLiteral("020");
  s.CODATT = firstActivity;
  return s;
}

bool LoadImportSettings(const QString& path, const QString& firstActivity, ImportSettings* settings,
                        QString* error) {
  if (!QFileInfo::exists(path)) {
    *settings = DefaultImportSettings(firstActivity);
    return true;
  }
  QString text;
  if (!ReadTextFile(path, text)) {
    if (error) *error = QStringLiteral("Impossibile leggere il file ") + path;
    return false;
  }
  // Lines go into a fresh object, so a refused file leaves the caller's settings untouched and
  // absent keys do not pick up defaults.
  ImportSettings read;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    // Saved lines end in CR LF; a CR left on would make "001" fail the exact comparison.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.trimmed().isEmpty()) continue;
    const int eq = line.indexOf(QLatin1Char('='));
    // Only the first "=" splits, so a value may contain more of them. The name is trimmed, the
    // value kept with its spaces; a repeated key keeps its last value.
    if (eq <= 0 || !read.SetValue(line.left(eq).trimmed(), line.mid(eq + 1))) {
      if (error)
        *error = QStringLiteral("File %1, riga %2 non valida: %3").arg(path).arg(i + 1).arg(line.left(60));
      return false;
    }
  }
  *settings = read;
  return true;
}

bool SaveImportSettings(const QString& path, const ImportSettings& s) {
  QString text;
  for (const QString& key : s.Keys()) text += key + QLatin1Char('=') + s.Value(key) + QStringLiteral("\r\n");
  return WriteTextFile(path, text);
}

QString MapCausal(const ImportSettings& s, const QString& code) {
  const ImportCausalPair* p = FirstCausalPair(s, code);
  return p ? p->CAUDEST : QString();
}

// Does not look at CAUDEST: a pair without a destination still gives a section.
QString MapSection(const ImportSettings& s, const QString& code) {
  const ImportCausalPair* p = FirstCausalPair(s, code);
  if (!p) return QString();
  return p->SEZ.isEmpty() ? QStringLiteral("A") : p->SEZ;
}

QString MapVatCode(const ImportSettings& s, const QString& code) {
  if (TrimZeroCode(code).isEmpty()) return QString();
  for (const ImportVatPair& p : s.vatCodes)
    if (p.IVAORIG == code) return p.IVADEST;
  return QString();
}

bool IsCausalMapped(const ImportSettings& s, const QString& code) { return !MapCausal(s, code).isEmpty(); }

bool IsVatCodeMapped(const ImportSettings& s, const QString& code) {
  return TrimZeroCode(code).isEmpty() || !MapVatCode(s, code).isEmpty();
}

}  // namespace crv
