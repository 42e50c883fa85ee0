#include "exchange/engine/transfer_table_check.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

#include "common/currency.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "data/prepared_statements.h"
#include "data/sql_statement.h"
#include "entry/engine/document_agreement.h"
#include "data/schema/column_types.h"
#include "data/schema/upkeep_columns.h"

namespace crv {

QString PackageFault(const QString& table, const QString& column, const QString& row, const QString& what) {
  return QStringLiteral("tabella %1, colonna %2, riga %3: %4")
      .arg(table, column, row.isEmpty() ? QStringLiteral("-") : row, what);
}

FailureText PackageUnreadable(const QString& table, const QString& column, const FailureText& why) {
  return ReasonWith(PackageFault(table, column, QString(), QStringLiteral("non leggibile")), why);
}

namespace {

// What SQLite makes of a declared type (its affinity rules), reduced to
// what the import relies on.
enum class Nature { Integer, Real, Numeric, Text, None };

Nature NatureOf(const QString& declared) {
  const QString t = declared.toUpper();
  if (t.contains(QLatin1String("INT"))) return Nature::Integer;
  if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
    return Nature::Text;
  if (t.isEmpty() || t.contains(QLatin1String("BLOB"))) return Nature::None;
  if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
    return Nature::Real;
  return Nature::Numeric;
}

bool IsNumber(Nature n) { return n == Nature::Integer || n == Nature::Real || n == Nature::Numeric; }

struct Column {
  QString name, type;
  int pk = 0;
};

// The table's columns in order (none when it is missing); nullopt when
// the read failed (a busy file is no table without columns).
std::optional<QList<Column>> ColumnsOf(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  QList<Column> out;
  if (!db.Select(QStringLiteral("SELECT upper(name), type, pk FROM pragma_table_info(?) ORDER BY cid"), {table}, &rows))
    return std::nullopt;
  for (const QVariantList& r : rows) out << Column{r[0].toString(), r[1].toString(), r[2].toInt()};
  return out;
}

// The primary key's columns, in the key's order.
QStringList KeyOf(const QList<Column>& columns) {
  QList<Column> key;
  for (const Column& c : columns)
    if (c.pk > 0) key << c;
  std::sort(key.begin(), key.end(), [](const Column& a, const Column& b) { return a.pk < b.pk; });
  QStringList names;
  for (const Column& c : key) names << c.name;
  return names;
}

QString Quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

// "K1=v1 K2=v2" for the leading key values of a row.
QString RowText(const QStringList& keys, const QVariantList& row) {
  QStringList parts;
  for (int i = 0; i < keys.size(); ++i) parts << keys[i] + QLatin1Char('=') + row.value(i).toString().trimmed();
  return parts.join(QLatin1Char(' '));
}

// The key of the first row of the table, to name one where the fault is
// the table's own.
QString FirstRow(TMAdoConnection& db, const QString& table, const QStringList& keys) {
  QStringList select;
  for (const QString& k : keys) select << Quoted(k);
  QList<QVariantList> rows;
  if (select.isEmpty() ||
      !db.Select(QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(select.join(QLatin1Char(',')), Quoted(table)), {}, &rows) ||
      rows.isEmpty())
    return QStringLiteral("(nessuna riga)");
  return RowText(keys, rows[0]);
}

// One rule a column's values keep, and what the refusal says of a value
// that breaks it.
struct ValueRule {
  QString column;
  enum Kind { BadDate, NotInteger, NotNumber, TooLarge, NotText, BrokenText, TooLong } kind;
  int width = 0;
};

// The rules of the company's column: its type's, and with asSaved those of
// the program's own save. An empty text stands for no number, as the
// program's own writers leave it and read it (0).
QList<ValueRule> RulesOf(const QString& column, const QString& companyType, bool asSaved) {
  QList<ValueRule> rules;
  if (companyType.toUpper() == QLatin1String("DATETEXT")) return {ValueRule{column, ValueRule::BadDate}};
  switch (NatureOf(companyType)) {
    case Nature::Integer:
      rules << ValueRule{column, ValueRule::NotInteger};
      break;
    case Nature::Real:
    case Nature::Numeric:
      rules << ValueRule{column, ValueRule::NotNumber};
      if (asSaved) rules << ValueRule{column, ValueRule::TooLarge};
      break;
    case Nature::Text:
      if (!asSaved) break;
      rules << ValueRule{column, ValueRule::NotText} << ValueRule{column, ValueRule::BrokenText};
      if (const int width = TextWidthFromDeclaredType(companyType); width > 0)
        rules << ValueRule{column, ValueRule::TooLong, width};
      break;
    default:
      break;
  }
  return rules;
}

// Two decimal digits at text[at], within [low, high].
bool TwoDigits(std::string_view text, size_t at, int low, int high, int* value) {
  const char a = text[at], b = text[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  *value = (a - '0') * 10 + (b - '0');
  return *value >= low && *value <= high;
}

// "YYYY-MM-DD" of a day of the calendar, or "YYYY-MM-DD HH:MM:SS" of a
// time of it: the texts SQLite's date() and datetime() give back the same
// (any other text, 30 February among them, they read as another day or
// not at all).
bool IsIsoDateOrTime(std::string_view text) {
  if (text.size() != 10 && text.size() != 19) return false;
  int year = 0;
  for (size_t i = 0; i < 4; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    year = year * 10 + (text[i] - '0');
  }
  int month = 0, day = 0;
  if (text[4] != '-' || text[7] != '-' || !TwoDigits(text, 5, 1, 12, &month) || !TwoDigits(text, 8, 1, 31, &day))
    return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
  if (text.size() == 10) return true;
  int unit = 0;
  return text[10] == ' ' && text[13] == ':' && text[16] == ':' && TwoDigits(text, 11, 0, 23, &unit) &&
         TwoDigits(text, 14, 0, 59, &unit) && TwoDigits(text, 17, 0, 59, &unit);
}

// Characters of a UTF-8 text up to its first NUL, as SQLite's length()
// counts them.
qint64 CharactersOf(std::string_view text) {
  qint64 n = 0;
  for (const char c : text) {
    if (c == '\0') break;
    n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }
  return n;
}

// Whether the value of column, stored as stored, breaks the rule.
bool Breaks(const ValueRule& rule, const SqlStatement& row, int column, SqlStatement::Stored stored) {
  using Stored = SqlStatement::Stored;
  // An empty text: no date, no number.
  const auto emptyText = [&] { return stored == Stored::Text && row.Utf8(column).empty(); };
  switch (rule.kind) {
    case ValueRule::BadDate:
      return stored != Stored::Null && !emptyText() && !(stored == Stored::Text && IsIsoDateOrTime(row.Utf8(column)));
    case ValueRule::NotInteger:
      if (stored == Stored::Real) {
        // A real holding a whole number within 64 bits is one.
        return !WholeInteger(row.Double(column));
      }
      return stored == Stored::Blob || (stored == Stored::Text && !emptyText());
    case ValueRule::NotNumber:
      return stored == Stored::Blob || (stored == Stored::Text && !emptyText());
    case ValueRule::TooLarge:
      // An infinity fails the comparison too.
      if (stored == Stored::Integer) {
        const qint64 i = row.Int64(column);
        return i == std::numeric_limits<qint64>::min() || !(double(i < 0 ? -i : i) < kLargestAmount);
      }
      return stored == Stored::Real && !(std::fabs(row.Double(column)) < kLargestAmount);
    case ValueRule::NotText:
      return stored == Stored::Blob;
    case ValueRule::BrokenText:
      return stored == Stored::Text && !StoredTextFault(row.Utf8(column)).isEmpty();
    case ValueRule::TooLong: {
      if (stored == Stored::Null || stored == Stored::Blob) return false;
      // No more characters than bytes: a short text is counted no further.
      const std::string_view text = row.Utf8(column);
      return qint64(text.size()) > rule.width && CharactersOf(text) > rule.width;
    }
  }
  return false;
}

QString WhatIsWrong(const ValueRule& rule, const QVariant& value) {
  QString text = value.toString();
  // A NUL shown as one would end the message there.
  text.replace(QChar(0), QStringLiteral("\\0"));
  if (text.size() > 40) text = text.left(40) + QStringLiteral("...");
  const QString shown = QLatin1Char('"') + text + QLatin1Char('"');
  switch (rule.kind) {
    case ValueRule::BadDate: return QStringLiteral("data non valida ") + shown;
    case ValueRule::NotInteger: return QStringLiteral("valore non intero ") + shown;
    case ValueRule::NotNumber: return QStringLiteral("valore non numerico ") + shown;
    case ValueRule::TooLarge:
      return QStringLiteral("importo fuori dai limiti (%1) ").arg(QString::number(kLargestAmount, 'g', 3)) + shown;
    case ValueRule::NotText: return QStringLiteral("valore non di testo (%1 byte)").arg(value.toByteArray().size());
    case ValueRule::BrokenText: {
      const QByteArray bytes = value.toByteArray();
      return StoredTextFault(std::string_view(bytes.constData(), size_t(bytes.size()))) + QLatin1Char(' ') + shown;
    }
    case ValueRule::TooLong:
      // The words of the save's own width check.
      return QStringLiteral("Valore troppo lungo per il campo %1: %2 caratteri invece di %3 al più ")
                 .arg(rule.column)
                 .arg(value.toString().size())
                 .arg(rule.width) +
             shown;
  }
  return shown;
}

}  // namespace

QStringList PrimaryKeyColumns(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> rows;
  QStringList keys;
  if (!db.Select(QStringLiteral("SELECT upper(name) FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table}, &rows))
    return keys;
  for (const QVariantList& r : rows) keys << r[0].toString();
  return keys;
}

FailureText CheckTableAgainstCompany(TMAdoConnection& company, TMAdoConnection& received, const QString& table,
                                 bool olderRelease, bool asSaved) {
  const std::optional<QList<Column>> ownRead = ColumnsOf(company, table);
  if (!ownRead)
    return ReasonWith(QStringLiteral("tabella %1 della ditta non leggibile").arg(table), company.LastError());
  const std::optional<QList<Column>> theirsRead = ColumnsOf(received, table);
  if (!theirsRead) return PackageUnreadable(table, QStringLiteral("*"), received.LastError());
  const QList<Column>& own = *ownRead;
  const QList<Column>& theirs = *theirsRead;
  const QStringList keys = KeyOf(own);
  QHash<QString, Column> byName;
  for (const Column& c : theirs) byName.insert(c.name, c);
  // Every column the company keeps, of the same nature; a package carries
  // none of the program's own (upkeep_columns.h), which read as empty.
  const QStringList programs = CompanyUpkeepColumnsOf(table);
  QList<Column> checked;
  for (const Column& c : own) {
    const auto it = byName.constFind(c.name);
    if (it == byName.constEnd() && programs.contains(c.name)) continue;
    const Nature mine = NatureOf(c.type), sent = it == byName.constEnd() ? Nature::None : NatureOf(it->type);
    const bool sameNature = it != byName.constEnd() && (IsNumber(mine) ? IsNumber(sent) : sent == Nature::Text);
    if (sameNature) checked << c;
    if (olderRelease && !keys.contains(c.name)) continue;
    if (it == byName.constEnd())
      return PackageFault(table, c.name, FirstRow(received, table, keys), QStringLiteral("colonna mancante"));
    if (!sameNature)
      return PackageFault(table, c.name, FirstRow(received, table, keys),
                          QStringLiteral("tipo %1 invece di %2")
                              .arg(it->type.isEmpty() ? QStringLiteral("indefinito") : it->type, c.type));
  }
  if (keys.isEmpty()) return {};
  QStringList select, grouped;
  bool textKeys = false;
  for (const QString& k : keys) {
    select << Quoted(k);
    // Text keys compare as the company compares them, or as the
    // importers compare codes.
    const bool text = NatureOf(byName.value(k).type) == Nature::Text;
    textKeys = textKeys || text;
    grouped << (text && asSaved ? QStringLiteral("trim(%1) COLLATE NOCASE").arg(Quoted(k))
                : text          ? Quoted(k) + QStringLiteral(" COLLATE NOCASE")
                                : Quoted(k));
  }
  const QString keyList = select.join(QLatin1Char(','));
  QList<ValueRule> rules;
  // Each checked column read once, with the rules of its own in order.
  struct ColumnRules {
    int first = 0, end = 0;
  };
  QList<ColumnRules> ruled;
  for (const Column& c : checked) {
    const QList<ValueRule> own = RulesOf(c.name, c.type, asSaved);
    if (own.isEmpty()) continue;
    ruled << ColumnRules{int(rules.size()), int(rules.size() + own.size())};
    rules += own;
  }
  // One scan: every row's key there, every value against the rules of its
  // column (the first rule broken names the fault).
  QStringList read = select;
  for (const ColumnRules& c : ruled) read << Quoted(rules[c.first].column);
  SqlStatement scan(received, QStringLiteral("SELECT %1 FROM %2").arg(read.join(QLatin1Char(',')), Quoted(table)));
  const auto unreadable = [&](const FailureText& error) {
    return PackageUnreadable(table, keys.join(QLatin1Char('+')), error);
  };
  if (!scan.IsValid()) return unreadable(scan.LastError());
  const int keyCount = int(keys.size());
  const auto keyValues = [&] {
    QVariantList key;
    for (int i = 0; i < keyCount; ++i) key << scan.Value(i);
    return key;
  };
  int brokenRule = -1;
  QVariantList brokenKey;
  QVariant brokenValue;
  while (scan.Step()) {
    for (int i = 0; i < keyCount; ++i)
      if (scan.StoredAs(i) == SqlStatement::Stored::Null)
        return PackageFault(table, keys.join(QLatin1Char('+')), RowText(keys, keyValues()),
                            QStringLiteral("chiave mancante"));
    if (brokenRule >= 0) continue;  // a row without its key still comes first
    for (int c = 0; c < ruled.size() && brokenRule < 0; ++c) {
      const int column = keyCount + c;
      const SqlStatement::Stored stored = scan.StoredAs(column);
      if (stored == SqlStatement::Stored::Null) continue;  // breaks no rule
      for (int r = ruled[c].first; r < ruled[c].end; ++r)
        if (Breaks(rules[r], scan, column, stored)) {
          brokenRule = r;
          brokenKey = keyValues();
          // A broken text is kept as its bytes: read as text it would be
          // whole again.
          brokenValue = rules[r].kind == ValueRule::BrokenText
                            ? QVariant(QByteArray(scan.Utf8(column).data(), qsizetype(scan.Utf8(column).size())))
                            : scan.Value(column);
          break;
        }
    }
  }
  if (scan.HasError()) return unreadable(scan.LastError());
  const QStringList theirKeys = PrimaryKeyColumns(received, table);
  // Keys of numbers under the company's own primary key are unique by it;
  // text keys are compared as above, which that key does not do.
  if (textKeys || theirKeys != keys) {
    QList<QVariantList> rows;
    if (!received.Select(QStringLiteral("SELECT %1, count(*) FROM %2 GROUP BY %3 HAVING count(*) > 1 LIMIT 1")
                             .arg(keyList, Quoted(table), grouped.join(QLatin1Char(','))),
                         {}, &rows))
      return unreadable(received.LastError());
    if (!rows.isEmpty())
      return PackageFault(table, keys.join(QLatin1Char('+')), RowText(keys, rows[0]),
                          QStringLiteral("chiave ripetuta in %1 righe").arg(rows[0].last().toInt()));
  }
  if (theirKeys != keys)
    return PackageFault(table, keys.join(QLatin1Char('+')), FirstRow(received, table, keys),
                        QStringLiteral("chiave primaria (%1) diversa da quella della ditta")
                            .arg(theirKeys.isEmpty() ? QStringLiteral("assente") : theirKeys.join(QLatin1Char('+'))));
  if (brokenRule < 0) return {};
  const ValueRule& broken = rules[brokenRule];
  return PackageFault(table, broken.column, RowText(keys, brokenKey), WhatIsWrong(broken, brokenValue));
}

FailureText CheckTransferPeriod(TMAdoConnection& received) {
  QList<QVariantList> info;
  if (!received.Select(QStringLiteral("SELECT MOV_DAL, MOV_AL FROM INFO WHERE COD = '01'"), {}, &info) || info.isEmpty())
    return PackageFault(QStringLiteral("INFO"), QStringLiteral("MOV_DAL"), QStringLiteral("COD=01"),
                        QStringLiteral("periodo trasferito non leggibile"));
  // A package of deletions alone sends no document, and no period.
  if (info[0][0].toString().trimmed().isEmpty() && info[0][1].toString().trimmed().isEmpty()) {
    bool ok = false;
    const QVariant any = received.SelectValue(QStringLiteral("SELECT 1 FROM MOVIVA UNION ALL SELECT 1 FROM GIOCON UNION "
                                                             "ALL SELECT 1 FROM MOVCON LIMIT 1"),
                                              {}, &ok);
    if (ok && any.isNull()) return {};
  }
  QDate bounds[2];
  const char* names[] = {"MOV_DAL", "MOV_AL"};
  for (int i = 0; i < 2; ++i) {
    const QString text = info[0][i].toString().trimmed();
    if (text.isEmpty())
      return PackageFault(QStringLiteral("INFO"), QLatin1String(names[i]), QStringLiteral("COD=01"),
                          QStringLiteral("periodo trasferito mancante"));
    bounds[i] = DateFromSql(info[0][i]);
    if (!bounds[i].isValid() || bounds[i].year() < 1900 || bounds[i].year() > 2999)
      return PackageFault(QStringLiteral("INFO"), QLatin1String(names[i]), QStringLiteral("COD=01"),
                          QStringLiteral("data non valida \"") + text + QLatin1Char('"'));
  }
  if (bounds[0] > bounds[1])
    return PackageFault(QStringLiteral("INFO"), QStringLiteral("MOV_AL"), QStringLiteral("COD=01"),
                        QStringLiteral("fine del periodo trasferito %1 prima dell'inizio %2")
                            .arg(DateToDMYText(bounds[1]), DateToDMYText(bounds[0])));
  // Registration dates are ISO text: compared as text against the period.
  for (const char* t : {"MOVIVA", "GIOCON", "MOVCON"}) {
    const QString table = QLatin1String(t);
    const QStringList keys = PrimaryKeyColumns(received, table);
    QStringList select;
    for (const QString& k : keys) select << Quoted(k);
    QList<QVariantList> rows;
    // A document without a date belongs to no period: the save never
    // writes one.
    if (!received.Select(QStringLiteral("SELECT %1, DATREG FROM %2 WHERE DATREG IS NULL OR trim(DATREG) = '' OR "
                                        "substr(DATREG, 1, 10) < ? OR substr(DATREG, 1, 10) > ? LIMIT 1")
                             .arg(select.join(QLatin1Char(',')), table),
                         {SqlDate(bounds[0]), SqlDate(bounds[1])}, &rows))
      return PackageUnreadable(table, QStringLiteral("DATREG"), received.LastError());
    if (!rows.isEmpty() && rows[0].last().toString().trimmed().isEmpty())
      return PackageFault(table, QStringLiteral("DATREG"), RowText(keys, rows[0]),
                          QStringLiteral("data di registrazione mancante"));
    if (!rows.isEmpty())
      return PackageFault(table, QStringLiteral("DATREG"), RowText(keys, rows[0]),
                          QStringLiteral("data %1 fuori dal periodo trasferito %2 - %3")
                              .arg(rows[0].last().toString(), DateToDMYText(bounds[0]), DateToDMYText(bounds[1])));
  }
  return {};
}

}  // namespace crv
