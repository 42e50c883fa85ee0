/*
 * Reads and writes a company's transfer settings as an INI file and computes what follows from
 * them: which sender sites a kind of transfer accepts, the next progressive, and the bounds and
 * succession of periods. ReadTrasfPar fills a TRecTrasfPar, AdvanceTransferPeriod moves its period
 * forward in memory, and only WriteTrasfPar puts the record on disk. The small helpers come in
 * pairs, so that a flag or a missing date written by one is understood by the other. Nothing is
 * cached between calls.
 */
#include "exchange/engine/transfer_parameters.h"

#include <QDir>

#include "common/company_paths.h"
#include "platform/inifile.h"

namespace crv {

namespace {

const QString kSettings = QStringLiteral("IMPOSTAZIONI");
const QString kLast = QStringLiteral("LAST_TRASF");
const QString kWeb = QStringLiteral("WEB_CORVELA");
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy hh:mm:ss");

// TransferKindOf indexes this table by kind - 1, so the rows must stay in the order 1 to 4. The
// third value is the highest mark exported, the fourth the mark set afterwards. Kind 2 goes up to
// 3, so it still takes rows already marked kMarkSent but not those marked 4; the other kinds stop
// at 2 and take new and changed rows.
const TransferKind kKinds[] = {
    {1, "Esporta rettifiche ed integrazioni a cliente", 2, kMarkSent, false, false, "Importa contabilità cliente"},
    {2, "Esporta dati contab. a commercialista", 3, kMarkSentToAccountant, false, false,
     "Importa contabilità da sedi secondarie"},
    {3, "Esporta dati contab. a sede centrale", 2, kMarkSent, true, false,
     "Importa rett./integraz. effettuate dal commer."},
    {4, "Esporta rettifiche effettuate a sede periferica", 2, kMarkSent, false, true,
     "Importa rett. effettuate dalla sede principale"},
};

// Cuts to the field's width without trimming, so leading blanks count towards it.
QString Text(const IniFile& ini, const QString& section, const char* key, int width) {
  return ini.readString(section, QString::fromLatin1(key)).left(width);
}

// Any nonzero integer counts as on; FlagText writes it back as 1.
bool Flag(const IniFile& ini, const char* key) { return ini.readInteger(kSettings, QString::fromLatin1(key)) != 0; }

// The short date format, with or without leading zeros; anything else is
// no date.
QDate ReadDate(const IniFile& ini, const QString& section, const char* key) {
  // The "0" that DateText writes for no date matches neither format and so comes back as a null
  // date.
  const QString text = ini.readString(section, QString::fromLatin1(key)).trimmed();
  QDate d = QDate::fromString(text, kDateFormat);
  if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("d/M/yyyy"));
  return d.isValid() ? d : QDate();
}

QDateTime ReadDateTime(const IniFile& ini, const QString& section, const char* key) {
  const QString text = ini.readString(section, QString::fromLatin1(key)).trimmed();
  // Formats are tried in order and the first that fits wins. The last one has no time, so a bare
  // date reads as midnight of that day.
  for (const QString& format : {kDateTimeFormat, QStringLiteral("d/M/yyyy h:mm:ss"), kDateFormat}) {
    const QDateTime t = QDateTime::fromString(text, format);
    if (t.isValid()) return t;
  }
  return {};
}

// 0 is written for no date, as the file has always held it.
QString DateText(const QDate& d) { return d.isValid() ? d.toString(kDateFormat) : QStringLiteral("0"); }
QString DateTimeText(const QDateTime& t) { return t.isValid() ? t.toString(kDateTimeFormat) : QStringLiteral("0"); }
QString FlagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// ANNO + 1 when ANNO is a year; otherwise it stays.
QString NextYear(const QString& year) {
  // A text that is not a number is handed back untouched: "2024" gives "2025", an empty year stays
  // empty.
  bool ok = false;
  const int y = year.trimmed().toInt(&ok);
  return ok ? QString::number(y + 1) : year;
}

}  // namespace

// Kind 2 takes any site except "00" and "XX", so "01" passes; it does not check that the site
// exists. Kind 3 takes only "XX", kinds 1 and 4 only "00".
bool TransferKind::AcceptsSender(const QString& site) const {
  switch (kind) {
    case 2:
      return site != QLatin1String(kHeadOfficeSite) && site != QLatin1String(kAccountantSite);
    case 3:
      return site == QLatin1String(kAccountantSite);
    default:
      return site == QLatin1String(kHeadOfficeSite);
  }
}

// The reference points into the static table, so callers may keep it. Kind 0 or 9 gives the first
// row.
const TransferKind& TransferKindOf(int kind) { return kKinds[(kind >= 1 && kind <= 4) ? kind - 1 : 0]; }

QString TransferParametersFile(const QString& companyCode) {
  return QDir(GetCompanyFolder(companyCode)).filePath(companyCode + QStringLiteral(".par"));
}

TRecTrasfPar ReadTrasfPar(const QString& path, const QString& programKind) {
  IniFile ini;
  ini.load(path);
  TRecTrasfPar p;
  p.STATO = ini.readInteger(kSettings, QStringLiteral("STATO"));
  p.CODATT = Text(ini, kSettings, "CODATT", 5);
  p.SCELTA = ini.readInteger(kSettings, QStringLiteral("SCELTA"));
  p.CheckFattAcq = Flag(ini, "CheckFattAcq");
  p.CheckFattVen = Flag(ini, "CheckFattVen");
  p.CheckCorrisp = Flag(ini, "CheckCorrisp");
  p.CheckMOVPRIMA = Flag(ini, "CheckMOVPRIMA");
  // The file's SEDE is not even read here, so a value left by another kind of installation has no
  // effect.
  if (programKind == QLatin1String("CRVWIN")) {
    p.SEDE = QString::fromLatin1(kAccountantSite);
  } else {
    // Trimmed before the cut, so " 01" gives "01" and not " 0".
    p.SEDE = ini.readString(kSettings, QStringLiteral("SEDE")).trimmed().left(2);
    // The office's, written while the installation was the office's, is
    // not a client's site.
    if (p.SEDE.isEmpty() || p.SEDE == QLatin1String(kAccountantSite)) p.SEDE = QString::fromLatin1(kHeadOfficeSite);
  }
  p.DATA = ReadDateTime(ini, kLast, "DATA");
  p.OPER = Text(ini, kLast, "OPER", 3);
  p.ANNO = Text(ini, kLast, "ANNO", 4);
  p.PROG = Text(ini, kLast, "PROG", 5);
  p.TRIM = ini.readInteger(kLast, QStringLiteral("TRIM"));
  p.MESE = ini.readInteger(kLast, QStringLiteral("MESE"));
  p.DADATA = ReadDate(ini, kLast, "DADATA");
  p.ADATA = ReadDate(ini, kLast, "ADATA");
  p.SERVERIP = Text(ini, kWeb, "SERVERIP", 16);
  p.LOGIN = Text(ini, kWeb, "LOGIN", 16);
  p.PASSWORD = Text(ini, kWeb, "PASSWORD", 16);
  p.CODDEST = Text(ini, kWeb, "CODDEST", 16);
  return p;
}

// Keys and sections must match those of ReadTrasfPar: a field added to one side only is lost at
// the next save or load.
bool WriteTrasfPar(const QString& path, const TRecTrasfPar& p) {
  IniFile ini;
  // Loading first is what keeps the keys not written below; saving a fresh IniFile would drop
  // them.
  ini.load(path);
  ini.writeInteger(kSettings, QStringLiteral("STATO"), p.STATO);
  ini.writeString(kSettings, QStringLiteral("CODATT"), p.CODATT);
  ini.writeInteger(kSettings, QStringLiteral("SCELTA"), p.SCELTA);
  ini.writeString(kSettings, QStringLiteral("CheckFattAcq"), FlagText(p.CheckFattAcq));
  ini.writeString(kSettings, QStringLiteral("CheckFattVen"), FlagText(p.CheckFattVen));
  ini.writeString(kSettings, QStringLiteral("CheckCorrisp"), FlagText(p.CheckCorrisp));
  ini.writeString(kSettings, QStringLiteral("CheckMOVPRIMA"), FlagText(p.CheckMOVPRIMA));
  ini.writeString(kSettings, QStringLiteral("SEDE"), p.SEDE);
  ini.writeString(kLast, QStringLiteral("DATA"), DateTimeText(p.DATA));
  ini.writeString(kLast, QStringLiteral("OPER"), p.OPER);
  ini.writeString(kLast, QStringLiteral("ANNO"), p.ANNO);
  ini.writeString(kLast, QStringLiteral("PROG"), p.PROG);
  ini.writeInteger(kLast, QStringLiteral("TRIM"), p.TRIM);
  ini.writeInteger(kLast, QStringLiteral("MESE"), p.MESE);
  ini.writeString(kLast, QStringLiteral("DADATA"), DateText(p.DADATA));
  ini.writeString(kLast, QStringLiteral("ADATA"), DateText(p.ADATA));
  ini.writeString(kWeb, QStringLiteral("SERVERIP"), p.SERVERIP);
  ini.writeString(kWeb, QStringLiteral("LOGIN"), p.LOGIN);
  ini.writeString(kWeb, QStringLiteral("PASSWORD"), p.PASSWORD);
  ini.writeString(kWeb, QStringLiteral("CODDEST"), p.CODDEST);
  return ini.save(path);
}

QString NextTransferProg(const QString& prog) {
  bool ok = false;
  int value = prog.trimmed().toInt(&ok);
  // Empty, non-numeric and negative text all restart the count: "00041" gives "00042", "abc" or
  // "-3" gives "00001".
  if (!ok || value < 0) value = 0;
  return QStringLiteral("%1").arg(value + 1, 5, 10, QLatin1Char('0'));
}

QString ShownTransferProg(const QString& prog) { return prog.isEmpty() ? QStringLiteral("00001") : prog; }

bool IsValidTransferProg(const QString& prog) {
  if (prog.isEmpty() || prog.size() > 5) return false;
  // A plain range test, because QChar::isDigit would also let through the digits of other scripts.
  for (const QChar c : prog)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

PeriodRange PeriodBounds(int year, int month, int quarter) {
  PeriodRange r;
  // A month outside 1 to 12 leaves the bounds null. February 2024 gives 1 to 29, as daysInMonth
  // knows leap years.
  if (month >= 1 && month <= 12) {
    r.first = QDate(year, month, 1);
    r.last = QDate(year, month, r.first.daysInMonth());
  }
  if (quarter >= 1 && quarter <= 4) {
    // Quarter 2 runs from month 3*2-2 = 4 to month 3*2 = 6, so 1 April to 30 June. It overwrites
    // any month bounds set above.
    r.first = QDate(year, 3 * quarter - 2, 1);
    // A first guess on day 1, needed only to ask that month for its length.
    r.last = QDate(year, 3 * quarter, 1);
    r.last = QDate(year, 3 * quarter, r.last.daysInMonth());
  }
  return r;
}

void AdvanceTransferPeriod(TRecTrasfPar* p) {
  switch (p->SCELTA) {
    case 1:
      p->DADATA = p->DADATA.addDays(1);
      p->ADATA = p->DADATA.addDays(1);
      p->MESE = p->TRIM = 0;
      break;
    case 2:
      // The start moves a week and the end is set six days after it: 1 to 7 January becomes 8 to
      // 14 January. The old ADATA is not used, and a null DADATA leaves both dates null.
      p->DADATA = p->DADATA.addDays(7);
      p->ADATA = p->DADATA.addDays(6);
      p->MESE = p->TRIM = 0;
      break;
    case 3:
      // PeriodBounds lets a quarter win over a month, so a leftover TRIM would hide the month
      // chosen here.
      p->TRIM = 0;
      // December 2024 becomes month 1 of 2025. From MESE 0, when no month was kept, it goes to 1
      // in the same year.
      if (++p->MESE > 12) {
        p->MESE = 1;
        p->ANNO = NextYear(p->ANNO);
      }
      p->DADATA = p->ADATA = QDate();
      break;
    case 4:
      p->MESE = 0;
      // Quarter 4 of 2024 becomes quarter 1 of 2025; TRIM 0 goes to 1 and leaves the year alone.
      if (++p->TRIM > 4) {
        p->TRIM = 1;
        p->ANNO = NextYear(p->ANNO);
      }
      // The quarter and ANNO now define the period, so dates from an earlier daily or weekly
      // choice are cleared.
      p->DADATA = p->ADATA = QDate();
      break;
    default:
      break;
  }
}

}  // namespace crv
