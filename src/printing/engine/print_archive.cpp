/*
 * Derives the names under which prints are filed and converts their page numbering to and from a
 * line of text. Two tables turn a kind and a period into a code and a title; the code and the
 * period's key part form the print key, the key forms the PDF name, and the name joined to the
 * year's folder forms the archive path. A kind or period outside the tables yields an empty
 * string, which is passed on through these steps. The functions keep no state of their own but
 * read CompanyFolder and OperatorConfigFolder at the time of the call, and asking for a folder
 * also creates it.
 */
#include "printing/engine/print_archive.h"

#include <QDir>

#include <array>

#include "books/company_values.h"
#include "common/run_values.h"
#include "common/text_routines.h"
#include "ledger/engine/company_flags.h"
#include "platform/paths.h"

namespace crv {
namespace {

struct KindName {
  const char* code;
  const char* title;
};

// Position matters: kind n is entry n - 1, so the order must follow TAutoPrintKind. The codes
// become part of keys and file names, and changing one would cut off the prints already filed
// under it.
constexpr std::array<KindName, 12> kKinds = {{
    {"ACQ", "Registro fatture acquisto"},
    {"VEN", "Registro fatture emesse"},
    {"COR", "Registro corrispettivi"},
    {"BROGL_ACQ", "Brogliaccio fatture acquisto"},
    {"BROGL_VEN", "Brogliaccio fatture emesse"},
    {"BROGL_COR", "Brogliaccio corrispettivi"},
    {"UNIART39", "Registro iva unico Art.39"},
    {"RIEPIVA", "Registro riepilogativo iva"},
    {"PROSPIVA", "Prospetti e liquidazione iva"},
    {"PROSEMP_INI", "Prospetto iniziale costi e ricavi"},
    {"PROSEMP_END", "Prospetto finale costi e ricavi"},
    {"GIOCON", "Giornale di contabilità"},
}};

// Indexed by period - 1: months at 0 to 11, quarters at 12 to 15, then the advance at 16 and the
// year at 17.
constexpr std::array<const char*, 18> kPeriodNames = {
    "Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",   "Giugno",   "Luglio",   "Agosto",  "Settembre",
    "Ottobre", "Novembre", "Dicembre", "1° Trim.", "2° Trim.", "3° Trim.", "4° Trim.", "Acconto", "Annuale"};

const QString kPageInfoTag = QStringLiteral("@PAGEINFO");

// Guards the table lookups, which subtract 1 from the kind and would otherwise read outside the
// array for 0.
bool KnownKind(int kind) { return kind >= 1 && kind <= int(kKinds.size()); }
bool KnownPeriod(int period) { return period >= 1 && period <= kAnnualPeriod; }

// A field of the page information: 0 when missing or not a whole number.
int PageNumber(const QString& text, int index) {
  bool ok = false;
  const int value = GetField(text, QLatin1Char(';'), index).toInt(&ok);
  return ok ? value : 0;
}

// The result of mkpath is not looked at; an existing folder counts as success, and the path is
// returned either way.
QString MadeFolder(const QString& path) {
  QDir().mkpath(path);
  return path;
}

}  // namespace

// Titles are read as UTF-8 because of accented letters, as in "contabilità"; the codes are plain
// ASCII.
QString IAutoStp::GetRegisterTitle(int kind) {
  return KnownKind(kind) ? QString::fromUtf8(kKinds[kind - 1].title) : QString();
}

QString IAutoStp::GetRegisterCode(int kind) {
  return KnownKind(kind) ? QString::fromLatin1(kKinds[kind - 1].code) : QString();
}

QString IAutoStp::GetPeriodName(int period) {
  return KnownPeriod(period) ? QString::fromUtf8(kPeriodNames[period - 1]) : QString();
}

// Month 3 gives "03", the zero keeping file names in calendar order. Period 14 gives 14 - 13 + 1 =
// 2, so "2T".
QString IAutoStp::GetPeriodKeyPart(int period) {
  if (period >= 1 && period <= 12) return QStringLiteral("%1").arg(period, 2, 10, QLatin1Char('0'));
  if (period >= kFirstQuarterPeriod && period <= kLastQuarterPeriod)
    return QString::number(period - kFirstQuarterPeriod + 1) + QLatin1Char('T');
  if (period == kAdvancePeriod) return QStringLiteral("ACC");
  if (period == kAnnualPeriod) return QStringLiteral("ANN");
  return {};
}

// Kind 2, period 5, first "A" and second "1" give "VEN_05_A_1"; kind 12 with period 18 and no
// extra parts gives "GIOCON_ANN".
QString IAutoStp::GetPrintKey(int kind, int period, const QString& first, const QString& second) {
  const QString code = GetRegisterCode(kind);
  const QString part = GetPeriodKeyPart(period);
  if (code.isEmpty() || part.isEmpty()) return {};
  QString key = code + QLatin1Char('_') + part;
  if (!first.isEmpty()) {
    key += QLatin1Char('_') + first;
    if (!second.isEmpty()) key += QLatin1Char('_') + second;
  }
  return key;
}

QString IAutoStp::GetPdfFileName(int kind, int period, const QString& first, const QString& second) {
  const QString key = GetPrintKey(kind, period, first, second);
  // Without this test a print that has no key would get the bare name ".PDF".
  return key.isEmpty() ? QString() : key + QStringLiteral(".PDF");
}

QString IAutoStp::GetPrintKey(const TAutoPrint& print) {
  return GetPrintKey(print.kind, print.period, print.activity, print.section);
}

QString IAutoStp::GetPdfFileName(const TAutoPrint& print) {
  return GetPdfFileName(print.kind, print.period, print.activity, print.section);
}

QString IAutoStp::GetRegFolder(const QString& year) {
  return MadeFolder(CompanyFolder + QStringLiteral("/REG-") + year);
}

QString IAutoStp::GetTempRegFolder() { return MadeFolder(OperatorConfigFolder + QStringLiteral("/TEMPREG")); }

QString IAutoStp::GetArchiveFile(const TAutoPrint& print) {
  const QString name = GetPdfFileName(print);
  // Tested before the folder is asked for, so a print without a name does not create a year
  // folder.
  if (name.isEmpty()) return {};
  const QString folder = GetRegFolder(print.year);
  // An archive file already there keeps its own spelling, so a new print goes to the same file
  // instead of beside it under a name differing in case.
  const QString existing = FindInFolder(folder, name);
  return existing.isEmpty() ? folder + QLatin1Char('/') + name : existing;
}

// Pages 25 to 36 give "@PAGEINFO;12;25;36". ParsePageInfo reads the numbers by position, so both
// must keep this order.
QString IAutoStp::FormatPageInfo(const TRecPageInfo& info) {
  return kPageInfoTag + QLatin1Char(';') + QString::number(info.Pages) + QLatin1Char(';') +
         QString::number(info.FirstPage) + QLatin1Char(';') + QString::number(info.LastPage);
}

TRecPageInfo IAutoStp::ParsePageInfo(const QString& text) {
  TRecPageInfo info;
  // Any other text, an empty one included, returns the defaults: Found false and zeros.
  if (GetField(text, QLatin1Char(';'), 0) != kPageInfoTag) return info;
  // Found depends on the tag alone: "@PAGEINFO;x;25;36" is still found, with Pages 0.
  info.Found = true;
  info.Pages = PageNumber(text, 1);
  info.FirstPage = PageNumber(text, 2);
  info.LastPage = PageNumber(text, 3);
  return info;
}

}  // namespace crv
