#include "ledger/engine/company_flags.h"

#include <array>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/prepared_statements.h"

namespace crv {
namespace {

// Column widths of FLAGVALUE: a longer key is an error, never cut.
constexpr int kYearWidth = 4;
constexpr int kNameWidth = 30;
constexpr int kTextWidth = 60;

Outcome CheckKey(const QString& year, const QString& name) {
  if (year.isEmpty() || name.isEmpty() || year.size() > kYearWidth || name.size() > kNameWidth)
    return Outcome::Failure(QStringLiteral("Indicatore non valido: ") + year + QStringLiteral(" ") + name);
  return Outcome::Success();
}

// The change of a Yes/No flag's row already there. A row that already holds
// every value the change would write is left as it is (every document of a
// posting raises the same flags with the same stamp): the texts compared
// byte for byte, though the columns compare without case.
#define CRV_FLAG_BOOL_UPDATE                                                                              \
  " ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, "     \
  "DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP WHERE VALNUM IS NOT excluded.VALNUM OR "        \
  "VALSTR IS NOT excluded.VALSTR COLLATE BINARY OR DATULTAGG IS NOT excluded.DATULTAGG COLLATE BINARY OR " \
  "CODOP IS NOT excluded.CODOP COLLATE BINARY"

// The upsert of count flags of one year, value, stamp and operator: the
// year is ?1, the names ?5 on, so a row binds only its name.
QString FlagsUpsertSql(int count) {
  QStringList rows;
  for (int k = 0; k < count; ++k) rows << QStringLiteral("(?1, ?%1, '#', ?2, '', ?3, ?4)").arg(k + 5);
  return QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
                        "VALUES %1" CRV_FLAG_BOOL_UPDATE)
      .arg(rows.join(QStringLiteral(", ")));
}

// The texts for up to a year's VAT periods, their closing one and the
// VAT save, written once; a longer list writes its own.
constexpr int kKeptFlagCounts = 14;
const QString& FlagsUpsertSqlKept(int count) {
  static const std::array<QString, kKeptFlagCounts + 1> texts = [] {
    std::array<QString, kKeptFlagCounts + 1> all;
    for (int n = 1; n <= kKeptFlagCounts; ++n) all[n] = FlagsUpsertSql(n);
    return all;
  }();
  return texts[count];
}

}  // namespace

Outcome SetCompanyFlagBool(CompanyContext& company, const QString& year, const QString& name,
                           bool value) {
  if (Outcome key = CheckKey(year, name); !key) return key;
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
                                 "VALUES (?, ?, '#', ?, '', ?, ?)" CRV_FLAG_BOOL_UPDATE));
#undef CRV_FLAG_BOOL_UPDATE
  upsert.Add(year).Add(name).Add(qint64(value ? -1 : 0)).Add(SqlDateTime(company.Now()));
  if (!upsert.Add(company.OperatorCode()).Run()) return Outcome::Failure(upsert.Error());
  return Outcome::Success();
}

Outcome SetCompanyFlagsBool(CompanyContext& company, const QString& year, const QStringList& names, bool value) {
  if (names.isEmpty()) return Outcome::Success();
  for (const QString& name : names)
    if (Outcome key = CheckKey(year, name); !key) return key;
  const int count = int(names.size());
  Prepared upsert(company.Connection(), count <= kKeptFlagCounts ? FlagsUpsertSqlKept(count) : FlagsUpsertSql(count));
  // Bound one by one: a posting raises these on every document.
  upsert.Add(year).Add(qint64(value ? -1 : 0)).Add(SqlDateTime(company.Now())).Add(company.OperatorCode());
  for (const QString& name : names) upsert.Add(name);
  if (!upsert.Run()) return Outcome::Failure(upsert.Error());
  return Outcome::Success();
}

Outcome SetCompanyFlagValue(CompanyContext& company, const QString& year, const QString& name,
                            const QString& text, double value) {
  if (Outcome key = CheckKey(year, name); !key) return key;
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALNUM, VALSTR, DATULTAGG, CODOP) "
                                 "VALUES (?, ?, '#', ?, ?, ?, ?) ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
                                 "VALNUM = excluded.VALNUM, VALSTR = excluded.VALSTR, "
                                 "DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP"));
  upsert.Add(year).Add(name).Add(value).Add(text).Add(SqlDateTime(company.Now()));
  if (!upsert.Add(company.OperatorCode()).Run()) return Outcome::Failure(upsert.Error());
  return Outcome::Success();
}

Outcome StepDownCompanyFlag(CompanyContext& company, const QString& year, const QString& name,
                            int floor) {
  if (Outcome key = CheckKey(year, name); !key) return key;
  Prepared lower(company.Connection(),
                 QStringLiteral("UPDATE FLAGVALUE SET VALNUM = max(?, VALNUM - 1), VALSTR = '', "
                                "DATULTAGG = ?, CODOP = ? WHERE ANNO = ? AND FLAGNAME = ? AND VALNUM > ?"));
  if (!lower.Execute({floor, SqlDateTime(company.Now()), company.OperatorCode(), year, name, floor}))
    return Outcome::Failure(lower.Error());
  return Outcome::Success();
}

Outcome SetCompanyFlagString(CompanyContext& company, const QString& year, const QString& name,
                             const QString& text) {
  if (Outcome key = CheckKey(year, name); !key) return key;
  if (text.size() > kTextWidth)
    return Outcome::Failure(QStringLiteral("Testo troppo lungo per l'indicatore ") + name);
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO FLAGVALUE (ANNO, FLAGNAME, TIPO, VALSTR, DATULTAGG, CODOP) "
                                 "VALUES (?, ?, 'A', ?, ?, ?) ON CONFLICT (ANNO, FLAGNAME) DO UPDATE SET "
                                 "VALSTR = excluded.VALSTR, DATULTAGG = excluded.DATULTAGG, CODOP = excluded.CODOP"));
  if (!upsert.Execute({year, name, text, SqlDateTime(company.Now()), company.OperatorCode()}))
    return Outcome::Failure(upsert.Error());
  return Outcome::Success();
}

QString CompanyFlagString(CompanyContext& company, const QString& year, const QString& name,
                          const QString& fallback, bool* ok) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT VALSTR FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?"));
  const bool queried = read.Query({year, name});
  if (ok) *ok = queried;
  if (!queried || !read.Row()) return fallback;
  return read.IsNull(0) ? QString() : read.Text(0);
}

double CompanyFlagValue(CompanyContext& company, const QString& year, const QString& name,
                        double fallback) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT VALNUM FROM FLAGVALUE WHERE ANNO = ? AND FLAGNAME = ?"));
  if (!read.Query({year, name}) || !read.Row() || read.IsNull(0)) return fallback;
  return read.Double(0);
}

}  // namespace crv
