/*
 * Imports companies and their related subjects from a foreign TeamSystem database into the
 * registry and global databases, using the tables database for lookups. Go reads four foreign
 * tables whole, then handles one company at a time inside a transaction on each target. A foreign
 * row is first copied into a TImportAnagra, then put in order by NormaliseSubject, and only then
 * written through Writer, which compares before it changes anything. A refused write travels as a
 * WriteError up to Go, which undoes the current company and stops; companies committed before it
 * stay.
 */
#include "exchange/engine/teamsystem_import.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <stdexcept>

#include "common/clock.h"
#include "common/dates.h"
#include "data/failure_reason.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/street_address.h"
#include "data/table_tools.h"
#include "exchange/engine/foreign_database.h"

namespace crv {
namespace {

QString T(const QVariantMap& r, const char* column) { return r.value(QString::fromLatin1(column)).toString().trimmed(); }
// Takes a real date as it is, else the first ten characters of the text, as ISO and then as
// day/month/year: 2007-03-15T00:00:00 and 15/03/2007 both give 15 March 2007. Anything else gives
// an invalid date, which DateOrNull later stores as NULL.
QDate D(const QVariantMap& r, const char* column) {
  const QVariant v = r.value(QString::fromLatin1(column));
  if (v.typeId() == QMetaType::QDate) return v.toDate();
  const QString text = v.toString().trimmed();
  QDate d = QDate::fromString(text.left(10), Qt::ISODate);
  if (!d.isValid()) d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
  return d;
}
// A missing, empty or non-integer text gives 0, which the callers of the linked-subject numbers
// take as no subject.
qint64 N(const QVariantMap& r, const char* column) {
  bool ok = false;
  const qint64 n = r.value(QString::fromLatin1(column)).toString().trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

QString Last(const QString& text, int n) { return text.right(n); }
// Pads to five digits, so 184 becomes 00184. An empty postcode would become five zeros and is
// given back as empty, so that CompleteAddress can still fill it. A longer text keeps its last
// five characters.
QString PadCode5(const QString& postcode) {
  const QString p = Last(QStringLiteral("00000") + postcode, 5);
  return p == QLatin1String("00000") ? QString() : p;
}

struct Municipality {
  bool found = false;
  QString COD, DES, CAP, PROV, CODREG, CODENTE;
};
// Searches by code or by name; the name is upper-cased first and must then match DES exactly. An
// empty key, a failed read and no match all return found false with empty fields, so a caller
// cannot tell them apart.
Municipality FindMunicipality(TMAdoConnection& tables, const QString& key, bool byCode) {
  Municipality m;
  if (key.trimmed().isEmpty()) return m;
  QList<QVariantList> rows;
  const QString sql = byCode ? QStringLiteral("SELECT COD, DES, CAP, PROV, CODREG, CODENTE FROM NEWCOM WHERE COD = ?")
                             : QStringLiteral("SELECT COD, DES, CAP, PROV, CODREG, CODENTE FROM NEWCOM WHERE DES = ?");
  if (!tables.Select(sql, {byCode ? key.trimmed() : key.trimmed().toUpper()}, &rows) || rows.isEmpty()) return m;
  const QVariantList& r = rows.first();
  m = {true, r[0].toString().trimmed(), r[1].toString().trimmed(), r[2].toString().trimmed(),
       r[3].toString().trimmed(), r[4].toString().trimmed(), r[5].toString().trimmed()};
  return m;
}

// The whole row for a code, keyed by upper-case column name so that lookups do not depend on how
// the schema spells it. An empty map means an empty code, a failed read or an unknown code;
// callers use isEmpty to check that a code exists.
QVariantMap NatureRow(TMAdoConnection& tables, const char* table, const QString& code) {
  QList<QVariantList> rows;
  QStringList columns;
  QVariantMap row;
  if (code.isEmpty() ||
      !tables.Select(QStringLiteral("SELECT * FROM %1 WHERE COD = ?").arg(QLatin1String(table)), {code}, &rows,
                     &columns) ||
      rows.isEmpty())
    return row;
  for (int i = 0; i < columns.size(); ++i) row.insert(columns[i].toUpper(), rows.first().value(i));
  return row;
}

// The code must be found first, by city name, because postcode and province are then looked up by
// code. Only empty fields are filled: what the source supplied is never replaced.
void CompleteAddress(TMAdoConnection& tables, TImportAnagra::Address& a) {
  if (a.COD.isEmpty() && !a.CITTA.isEmpty()) a.COD = FindMunicipality(tables, a.CITTA, false).COD;
  if ((a.CAP.isEmpty() || a.PR.isEmpty()) && !a.COD.isEmpty()) {
    const Municipality m = FindMunicipality(tables, a.COD, true);
    if (a.CAP.isEmpty()) a.CAP = m.CAP;
    if (a.PR.isEmpty()) a.PR = m.PROV;
  }
}

// The values are given by position, so their order here must follow the order in which Address
// declares its fields.
TImportAnagra::Address AddressOf(const QVariantMap& r, const char* cod, const char* city, const char* cap,
                                 const char* pr, const char* street) {
  return {T(r, cod), T(r, city), T(r, cap), T(r, pr), T(r, street)};
}

// A write the database refused, or a text longer than its column.
struct WriteError : std::runtime_error {
  WriteError(const QString& table, const QString& column, const QString& why)
      : std::runtime_error(why.toStdString()), table(table), column(column) {}
  // The column stays empty when no single one can be blamed; Go then leaves it out of its message.
  QString table, column;
};

// Writes rows column by column, knowing each table's text widths.
class Writer {
 public:
  Writer(TMAdoConnection& db, QString operatorCode, TeamSystemReport& report)
      : db_(db), operator_(std::move(operatorCode)), report_(report) {}

  // Run keeps both current before it writes, since Fit puts them in the report of cut names and Go
  // names them when a write fails.
  QString company, subject;  // for the report of cut names

  // The row of the key: added when absent (with the audit columns where
  // the table has them), else changed unless onlyWhenAbsent. True when
  // the row was added.
  bool Put(const QString& table, const QStringList& keys, const QVariantList& keyValues,
           QList<QPair<QString, QVariant>> values, bool onlyWhenAbsent = false) {
    QStringList where;
    for (const QString& k : keys) where << k + QStringLiteral(" = ?");
    bool ok = true;
    // No key: always a new row.
    const bool exists =
        !keys.isEmpty() &&
        db_.SelectValue(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where.join(QStringLiteral(" AND "))),
                        keyValues, &ok)
                .toInt() > 0;
    if (!ok) throw WriteError(table, QString(), db_.LastError());
    if (exists && onlyWhenAbsent) return false;
    // Values are fitted before the comparison with the stored row. A name cut on an earlier run is
    // thus cut again and found equal, instead of being rewritten each time. The key values do not
    // pass through Fit.
    for (auto& [column, value] : values) value = Fit(table, column, value);
    QStringList names;
    QVariantList params;
    if (!exists) {
      names = keys;
      params = keyValues;
      const QString now = SqlDateTime(Now());
      // The stamps go in only where the table has the column, which lets the same code serve
      // tables with and without them.
      for (const auto& [column, value] : std::initializer_list<std::pair<const char*, QVariant>>{
               {"NEWOP", operator_}, {"NEWDATA", now}, {"VAROP", operator_}, {"VARDAT", now}, {"FLAGTRASF", 1},
               {"STATMODE", 0}})
        if (Width(table, QString::fromLatin1(column)) != kMissing) {
          names << QString::fromLatin1(column);
          params << value;
        }
      for (const auto& [column, value] : values) {
        // On an insert the first value given for a column wins, keys and stamps before the
        // caller's values. An update has no such check, so callers must not list a column twice.
        if (names.contains(column)) continue;
        names << column;
        params << value;
      }
      const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, names.join(QStringLiteral(", ")),
                                   QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QStringLiteral(", ")));
      if (!db_.Execute(sql, params)) {
        const FailureText why = db_.LastError();
        // The insert is tried again with the first k names and their values, so names and params
        // must stay in step, position by position.
        throw WriteError(table, FailingColumn(table, names, why, [&](int k) {
                           return db_.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(table, names.mid(0, k).join(QStringLiteral(", ")),
                                                       QStringList(QList<QString>(k, QStringLiteral("?")))
                                                           .join(QStringLiteral(", "))),
                                              params.mid(0, k));
                         }),
                         why);
      }
      return true;
    }
    if (values.isEmpty()) return false;
    // Only what differs is written: a run that finds everything as it is
    // leaves the row, its change stamps included, untouched.
    QStringList columns;
    for (const auto& [column, value] : values) columns << column;
    QList<QVariantList> current;
    if (!db_.Select(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                        .arg(columns.join(QStringLiteral(", ")), table, where.join(QStringLiteral(" AND "))),
                    keyValues, &current) ||
        current.isEmpty())
      throw WriteError(table, QString(), db_.LastError());
    QStringList sets, changed;
    for (int i = 0; i < values.size(); ++i) {
      // Comparing column by column keeps the UPDATE down to real changes; when none is left, not
      // even the stamps move.
      if (Same(current.first().value(i), values[i].second)) continue;
      sets << values[i].first + QStringLiteral(" = ?");
      changed << values[i].first;
      params << values[i].second;
    }
    if (sets.isEmpty()) return false;
    // Kept before the stamps and the key are added to params, so that changes matches sets and
    // changed by position when FailingColumn tries them one by one.
    const QVariantList changes = params;
    if (Width(table, QStringLiteral("VAROP")) != kMissing) {
      sets << QStringLiteral("VAROP = ?") << QStringLiteral("VARDAT = ?");
      params << operator_ << SqlDateTime(Now());
    }
    // The key values go last because the placeholders of WHERE follow those of SET.
    params << keyValues;
    if (!db_.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                         .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND "))),
                     params)) {
      const FailureText why = db_.LastError();
      throw WriteError(table, FailingColumn(table, changed, why, [&](int k) {
                         return db_.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                                .arg(table, sets.mid(0, k).join(QStringLiteral(", ")),
                                                     where.join(QStringLiteral(" AND "))),
                                            changes.mid(0, k) + keyValues);
                       }),
                       why);
    }
    return false;
  }

 private:
  // Kept apart from -1, which stands for a column that exists but has no text width.
  static constexpr int kMissing = -2;

  // The column a refused write failed on: the one the engine's message
  // names (a constraint on TABLE.COLUMN), else the first whose value makes
  // the write fail when the columns are tried one more at a time
  // (tryFirst(k) writes the first k; every try is undone). Empty when no
  // single column is to blame.
  QString FailingColumn(const QString& table, const QStringList& columns, const QString& why,
                        const std::function<bool(int)>& tryFirst) {
    // SQLite words a broken constraint as in: UNIQUE constraint failed: ANADITTE.CODFISC. The
    // pattern picks table and column from it, and several columns of one constraint are joined
    // with commas. Matches on another table, or on columns not being written, are ignored.
    QStringList named;
    static const QRegularExpression qualified(QStringLiteral("(\\w+)\\.(\\w+)"));
    for (auto it = qualified.globalMatch(why); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(1).compare(table, Qt::CaseInsensitive) == 0 && columns.contains(m.captured(2), Qt::CaseInsensitive))
        named << m.captured(2);
    }
    if (!named.isEmpty()) return named.join(QStringLiteral(", "));
    // The tries run inside the caller's transaction, each undone by its own
    // savepoint so the caller's work stays as it was.
    QString found;
    // Grows the write by one column per try: if columns 1 and 2 pass and the try with 3 fails, the
    // third is named. Each try is rolled back whether it worked or not, so none of them leaves a
    // row behind.
    for (int k = 1; k <= columns.size() && found.isEmpty(); ++k) {
      NestedTransaction attempt(db_, TransactionStart::Savepoint);
      if (!attempt.Began()) return {};
      if (!tryFirst(k)) found = columns[k - 1];
      attempt.Rollback();
    }
    return found;
  }

  // A stored value and the one to write are the same (NULL and an empty
  // text alike, numbers by value, dates by their text).
  static bool Same(const QVariant& stored, const QVariant& value) {
    const bool storedEmpty = stored.isNull() || stored.toString().isEmpty();
    const bool valueEmpty = value.isNull() || value.toString().isEmpty();
    // When either side is empty they are equal only if both are, which keeps an empty text and a
    // zero distinct in the comparisons below.
    if (storedEmpty || valueEmpty) return storedEmpty == valueEmpty;
    // The stored text is cut to its first ten characters, so 2007-01-01 00:00:00 equals the date
    // 2007-01-01.
    if (value.typeId() == QMetaType::QDate) return stored.toString().left(10) == value.toDate().toString(Qt::ISODate);
    bool a = false, b = false;
    const double x = stored.toDouble(&a), y = value.toDouble(&b);
    // Numbers are compared by value only when the new value is not a text. Codes held as text must
    // keep their zeros: a stored 1 and a new text 01 count as different.
    if (a && b && value.typeId() != QMetaType::QString) return x == y;
    return stored.toString() == value.toString();
  }

  // The width of a text column, -1 for another type, kMissing when absent.
  int Width(const QString& table, const QString& column) {
    // The widths are read once per table and then kept for the life of the Writer, so the schema
    // must not change during the import.
    auto& columns = widths_[table];
    if (columns.empty()) {
      QList<QVariantList> rows;
      if (!db_.Select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}, &rows))
        throw WriteError(table, column, db_.LastError());
      // A declared type such as TEXT(60) gives the width 60; one without a length, or of another
      // kind, gives -1 and is not checked.
      static const QRegularExpression text(QStringLiteral("^TEXT\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
      for (const QVariantList& r : rows) {
        const auto m = text.match(r[1].toString());
        columns[r[0].toString().toUpper()] = m.hasMatch() ? m.captured(1).toInt() : -1;
      }
    }
    const auto it = columns.find(column.toUpper());
    return it == columns.end() ? kMissing : it->second;
  }

  // A name longer than its column is cut and reported; any other text too
  // long fails the write.
  QVariant Fit(const QString& table, const QString& column, const QVariant& value) {
    const int width = Width(table, column);
    // An unknown column stops the write here with its name, before any SQL is built with it.
    if (width == kMissing) throw WriteError(table, column, QStringLiteral("colonna inesistente"));
    if (width < 0 || value.typeId() != QMetaType::QString) return value;
    const QString text = value.toString();
    if (text.size() <= width) return value;
    static const QStringList names{QStringLiteral("DES"), QStringLiteral("RAGSOC"), QStringLiteral("COGNOME"),
                                   QStringLiteral("NOME"), QStringLiteral("SIGLA")};
    if (!names.contains(column.toUpper()))
      throw WriteError(table, column, QStringLiteral("testo di %1 caratteri oltre i %2 della colonna: %3")
                                          .arg(text.size())
                                          .arg(width)
                                          .arg(text));
    // The full text goes into the report before it is cut, so the user can see what was lost.
    report_.cutNames << QStringLiteral("%1 / %2: %3").arg(company, subject, text);
    return text.left(width);
  }

  TMAdoConnection& db_;
  QString operator_;
  TeamSystemReport& report_;
  // Widths by table name, then by upper-case column name; the table name is used as the caller
  // spells it.
  std::map<QString, std::map<QString, int>> widths_;
};

QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// The state of one import: the connections, a Writer for each target database and the foreign
// subjects by number. Its methods pass a TImportAnagra along and fill its COD, by which the later
// rows are linked.
class Run {
 public:
  Run(ForeignDatabase& foreign, TMAdoConnection& global, TMAdoConnection& registry, TMAdoConnection& tables,
      const QString& op, TeamSystemReport& report)
      : foreign_(foreign), global_(global), registry_(registry), tables_(tables), report_(report),
        reg_(registry, op, report), glob_(global, op, report) {}

  Outcome Go(const TeamSystemProgress& progress) {
    std::vector<QVariantMap> companies, clifor, soci, anacf;
    FailureText error;
    for (auto& [name, rows] : std::initializer_list<std::pair<const char*, std::vector<QVariantMap>*>>{
             {"DITTE", &companies}, {"CLIFOR", &clifor}, {"SOCI", &soci}, {"ANACF", &anacf}})
      if (!foreign_.ReadTable(QString::fromLatin1(name), rows, &error)) return Outcome::Failure(error);
    // The subjects are indexed once, since customers, partners, representatives and keepers all
    // refer to them by number. If a number occurs twice, the later row replaces the earlier one.
    for (const QVariantMap& s : anacf) subjects_[N(s, "ANCOD")] = s;
    int n = 0;
    for (const QVariantMap& row : companies) {
      // Counts the companies by their place in the foreign table, from 1. ImportCompany builds the
      // code of a new DITTE row from it, so the order of the rows matters.
      ++n;
      TImportAnagra company = CompanyFromForeignRow(row);
      if (progress.company) progress.company(n - 1, int(companies.size()), QString::number(company.number), T(row, "DTRASOF"));
      // The registry and the global register are separate connections, so each needs a transaction
      // of its own. Both span one company with its customers, suppliers and partners.
      NestedTransaction onRegistry(registry_), onGlobal(global_);
      if (!onRegistry.Began() || !onGlobal.Began())
        return FailureWithReason(QStringLiteral("Impossibile aprire la transazione"), registry_.LastError());
      reg_.company = glob_.company = QString::number(company.number) + QLatin1Char(' ') + company.DES;
      try {
        ImportCompany(company, n, row, clifor, soci, progress);
      } catch (const WriteError& e) {
        // Both sides are undone, so a company that fails halfway leaves rows in neither database.
        // The import then ends without trying the companies after it.
        onGlobal.Rollback();
        onRegistry.Rollback();
        const QString where = e.column.isEmpty() ? QString() : QStringLiteral(" colonna ") + e.column;
        return Outcome::Failure(QStringLiteral("Ditta %1, soggetto %2, tabella %3%4: %5")
                                    .arg(reg_.company, reg_.subject, e.table, where, QString::fromUtf8(e.what())));
      }
      if (Outcome r = onGlobal.Commit(); !r) return r;
      if (Outcome r = onRegistry.Commit(); !r) return r;
    }
    if (progress.company) progress.company(n, int(companies.size()), QString(), QString());
    return Outcome::Success();
  }

 private:
  // False when the number has no foreign subject, and s is then left as it was. The subject comes
  // back raw: callers run NormaliseSubject on it before writing.
  bool ReadForeignSubject(qint64 number, TImportAnagra& s) {
    const auto it = subjects_.find(number);
    if (it == subjects_.end()) return false;
    s = SubjectFromForeignRow(it->second);
    return true;
  }

  // Adds a customer or supplier to ANACOM unless it is there already. The search goes by VAT
  // number when there is one, else by tax code; a subject with neither is skipped. A row found is
  // left unchanged.
  void AddToCommonRegister(const TImportAnagra& s) {
    if (s.PIVA.isEmpty() && s.CODFISC.isEmpty()) return;
    const bool byVat = !s.PIVA.isEmpty();
    bool ok = false;
    const int found = global_.SelectValue(QStringLiteral("SELECT count(*) FROM ANACOM WHERE %1 = ? AND ID > 0")
                                              .arg(byVat ? QStringLiteral("PIVA") : QStringLiteral("CODFISC")),
                                          {byVat ? s.PIVA : s.CODFISC}, &ok)
                          .toInt();
    if (!ok) throw WriteError(QStringLiteral("ANACOM"), QString(), global_.LastError());
    if (found > 0) return;
    glob_.subject = s.DES;
    QList<QPair<QString, QVariant>> v{{"PIVA", s.PIVA},         {"CODFISC", s.CODFISC}, {"DES", s.DES},
                                      {"RAGAUX", QString()},     {"INDANA", s.second.IND}, {"CAP", s.second.CAP},
                                      {"CITTA", s.second.CITTA}, {"PR", s.second.PR},     {"STATO", QStringLiteral("IT")}};
    // TIPOSOG 0 and 1 are the natural persons, with and without a VAT number settled by
    // NormaliseSubject, and only they get name and birth data. SESSO turns into a number: M gives
    // 1, F gives 2, anything else 0.
    if (s.TIPOSOG <= 1) {
      v << qMakePair(QStringLiteral("PFISICA"), QVariant(-1)) << qMakePair(QStringLiteral("COGNOME"), QVariant(s.COGNOME))
        << qMakePair(QStringLiteral("NOME"), QVariant(s.NOME)) << qMakePair(QStringLiteral("COMNASC"), QVariant(s.NASCCITTA))
        << qMakePair(QStringLiteral("PRNASC"), QVariant(s.NASCPR)) << qMakePair(QStringLiteral("DATNASC"), DateOrNull(s.DATNASC))
        << qMakePair(QStringLiteral("SESSO"), QVariant(s.SESSO == QLatin1String("M") ? 1 : s.SESSO == QLatin1String("F") ? 2 : 0));
    } else {
      v << qMakePair(QStringLiteral("PFISICA"), QVariant(0));
    }
    // ANACOM's key is its own counter: a new row is an insert.
    glob_.Put(QStringLiteral("ANACOM"), {}, {}, v);
  }

  // Finds the subject by tax code or adds it, and leaves its registry code in s.COD for the
  // caller's links. A subject already present is not changed: the method returns before its
  // writes. False means that there is no tax code, and s.COD is then not set here.
  bool UpsertRegistrySubject(TImportAnagra& s) {
    if (s.CODFISC.isEmpty()) return false;
    reg_.subject = s.DES;
    bool ok = false;
    // If several rows share the tax code, the lowest COD is taken, so that repeated runs pick the
    // same one.
    s.COD = registry_.SelectValue(QStringLiteral("SELECT COD FROM ANADITTE WHERE CODFISC = ? ORDER BY COD"), {s.CODFISC}, &ok)
                .toString()
                .trimmed();
    if (!ok) throw WriteError(QStringLiteral("ANADITTE"), QStringLiteral("CODFISC"), registry_.LastError());
    if (!s.COD.isEmpty()) return true;
    s.COD = NextNumericCodeOn(registry_, QStringLiteral("ANADITTE"), 6);
    if (s.COD.isEmpty()) throw WriteError(QStringLiteral("ANADITTE"), QStringLiteral("COD"), QStringLiteral("nessun codice libero"));
    QList<QPair<QString, QVariant>> v{{"CODFISC", s.CODFISC}, {"PIVA", s.PIVA}, {"DES", s.DES}, {"TIPOSOG", s.TIPOSOG}};
    if (s.TIPOSOG >= 2) {
      v << qMakePair(QStringLiteral("RAGSOC"), QVariant(s.RAGSOC)) << qMakePair(QStringLiteral("NATGIU"), QVariant(s.NATGIU))
        << qMakePair(QStringLiteral("DATCOST"), DateOrNull(s.DATCOST));
    } else {
      v << qMakePair(QStringLiteral("COGNOME"), QVariant(s.COGNOME)) << qMakePair(QStringLiteral("NOME"), QVariant(s.NOME))
        << qMakePair(QStringLiteral("DATNASC"), DateOrNull(s.DATNASC))
        << qMakePair(QStringLiteral("SESSO"), QVariant(s.SESSO == QLatin1String("M") ? 1 : s.SESSO == QLatin1String("F") ? 2 : 0))
        << qMakePair(QStringLiteral("NASCCOD"), QVariant(s.NASCCOD)) << qMakePair(QStringLiteral("NASCPR"), QVariant(s.NASCPR))
        << qMakePair(QStringLiteral("STATCIV"), QVariant(s.STATCIV));
    }
    // Builds the eight address columns that share a prefix: LEG gives LEGCOD, LEGCITTA, LEGCAP and
    // so on. The single street text of the source is split into type, name and house number.
    auto street = [](const QString& prefix, const TImportAnagra::Address& a) {
      return QList<QPair<QString, QVariant>>{{prefix + "COD", a.COD},
                                             {prefix + "CITTA", a.CITTA},
                                             {prefix + "CAP", a.CAP},
                                             {prefix + "PR", a.PR},
                                             {prefix + "TIPOLOGIA", ExtractStreetType(a.IND)},
                                             {prefix + "VIA", ExtractStreetName(a.IND)},
                                             {prefix + "NUMCIV", ExtractHouseNumber(a.IND)},
                                             {prefix + "FRAZIONE", QString()}};
    };
    v << street(QStringLiteral("LEG"), s.first) << qMakePair(QStringLiteral("DOMDIV"), QVariant(s.DIFFERS))
      << street(QStringLiteral("DOM"), s.second);
    v << qMakePair(QStringLiteral("CODREG"), QVariant(s.CODREG)) << qMakePair(QStringLiteral("CODENTE"), QVariant(s.CODENTE))
      << qMakePair(QStringLiteral("TEL"), QVariant(s.TEL)) << qMakePair(QStringLiteral("FAX"), QVariant(s.FAX))
      << qMakePair(QStringLiteral("EMAIL"), QVariant(s.EMAIL));
    // The INDCOR columns repeat the first address. Its street is split and put together again,
    // which gives it the form BuildStreetAddress uses.
    v << qMakePair(QStringLiteral("INDCORCOD"), QVariant(s.first.COD)) << qMakePair(QStringLiteral("INDCORCITTA"), QVariant(s.first.CITTA))
      << qMakePair(QStringLiteral("INDCORCAP"), QVariant(s.first.CAP)) << qMakePair(QStringLiteral("INDCORPR"), QVariant(s.first.PR))
      << qMakePair(QStringLiteral("INDCORIND"),
                   QVariant(BuildStreetAddress(ExtractStreetType(s.first.IND), ExtractStreetName(s.first.IND),
                                               ExtractHouseNumber(s.first.IND), QString())));
    // A person without a VAT number has TIPOSOG 0 and gets neither mark; the others get one of the
    // two, depending on LIBPROF being S.
    if (s.TIPOSOG > 0) {
      const bool professional = s.LIBPROF == QLatin1String("S");
      v << qMakePair(QStringLiteral("OKPROF"), QVariant(professional ? QStringLiteral("X") : QString()))
        << qMakePair(QStringLiteral("OKAZIENDA"), QVariant(professional ? QString() : QStringLiteral("X")));
    }
    v << qMakePair(QStringLiteral("OKIMPEXT"), QVariant(QStringLiteral("X")));
    reg_.Put(QStringLiteral("ANADITTE"), {QStringLiteral("COD")}, {s.COD}, v);
    const QStringList ikana{QStringLiteral("IKANA")};
    // SEATKIND is 0 when the source gives no city for the seat, and no seat columns are written
    // then.
    if (s.SEATKIND > 0 && s.TIPOSOG > 0) {
      QList<QPair<QString, QVariant>> seat{{"SEDETIPO", s.SEATKIND}};
      seat << street(QStringLiteral("SEDE"), s.seat);
      reg_.Put(QStringLiteral("ANAISCR"), ikana, {s.COD}, seat);
    }
    if (s.TIPOSOG > 0) reg_.Put(QStringLiteral("ANASOC"), ikana, {s.COD}, {{"SIGLA", s.DES.left(60)}});
    // Written only when absent, so that a row already there keeps its own ICIACCT values.
    reg_.Put(QStringLiteral("ANARED"), ikana, {s.COD},
             {{"ICIACCT1", QStringLiteral("X")}, {"ICIACCT2", QString()}, {"ICIACCT3", QString()}}, true);
    return true;
  }

  // Writes what a company has beyond an ordinary subject: its marks, register data, VAT regime,
  // representative and keeper of the books. Everything hangs on the code UpsertRegistrySubject
  // finds or assigns, so a company without a tax code gets none of it. These rows, unlike the
  // subject's own, are updated on later runs too.
  void ImportCompanyRegistry(TImportAnagra& c) {
    NormaliseSubject(tables_, c);
    if (!UpsertRegistrySubject(c)) return;
    const QStringList ikana{QStringLiteral("IKANA")};
    // A person without a VAT number comes as TIPOSOG 0. As an imported company it counts as 1, and
    // this must happen before the writes and tests below.
    if (c.TIPOSOG == 0) c.TIPOSOG = 1;
    reg_.Put(QStringLiteral("ANADITTE"), {QStringLiteral("COD")}, {c.COD},
             {{"OKCONT", QStringLiteral("X")}, {"OKCLIENTE", QStringLiteral("X")}, {"TIPOSOG", c.TIPOSOG}});
    const QVariantMap nature = NatureRow(tables_, "NATGIU", c.NATGIU);
    QList<QPair<QString, QVariant>> iscr{{"REGIMPCITTA", c.TRIBCITTA}, {"REGIMPNUM", c.TRIBNUM},
                                         {"REGIMPDATA", DateOrNull(c.TRIBDATA)}, {"REANUM", c.REANUM},
                                         {"READATA", DateOrNull(c.READATA)}, {"TIPOCDC", 0}, {"TIPOSEDE", 0}};
    // Read back from the registry and not worked out from LIBPROF, because a subject that existed
    // before may carry a different mark.
    const bool business =
        registry_.SelectValue(QStringLiteral("SELECT OKAZIENDA FROM ANADITTE WHERE COD = ?"), {c.COD}).toString() ==
        QLatin1String("X");
    if (c.TIPOSOG == 1 && business) {
      iscr << qMakePair(QStringLiteral("TIPOCDC"), QVariant(1)) << qMakePair(QStringLiteral("TIPOSEDE"), QVariant(1))
           << qMakePair(QStringLiteral("INPSARTNUM"), QVariant(c.ALBONUM))
           << qMakePair(QStringLiteral("INPSARTDATA"), DateOrNull(c.ALBODATA));
    } else if (c.TIPOSOG >= 2) {
      iscr << qMakePair(QStringLiteral("TIPOCDC"), QVariant(nature.value(QStringLiteral("TIPOCDC")).toInt()))
           << qMakePair(QStringLiteral("TIPOSEDE"), QVariant(1));
    }
    // Later values of a column replace earlier ones.
    QList<QPair<QString, QVariant>> merged;
    for (const auto& p : iscr) {
      // The earlier entry is dropped before the new one is added. For a person in business the
      // default TIPOCDC 0 goes and 1 remains; with both in the list an insert would keep the 0,
      // since Put takes the first value.
      merged.erase(std::remove_if(merged.begin(), merged.end(), [&](const auto& m) { return m.first == p.first; }),
                   merged.end());
      merged << p;
    }
    merged << qMakePair(QStringLiteral("PIVADATA"), DateOrNull(c.ATTINI)) << qMakePair(QStringLiteral("ATTDATINI"), DateOrNull(c.ATTINI))
           << qMakePair(QStringLiteral("PIVADATCESS"), DateOrNull(c.ATTEND)) << qMakePair(QStringLiteral("ATTDATEND"), DateOrNull(c.ATTEND))
           << qMakePair(QStringLiteral("ATT2002"), QVariant(c.ATT2002)) << qMakePair(QStringLiteral("ATT2004"), QVariant(c.ATT2004))
           << qMakePair(QStringLiteral("ATT2007"), QVariant(Ateco2007(c.ATT2004)))
           << qMakePair(QStringLiteral("DESATT"), QVariant(c.DESATT));
    reg_.Put(QStringLiteral("ANAISCR"), ikana, {c.COD}, merged);
    // T means quarterly and gives TIPOLIQ 2 with OKTRIM and OKTRIMPRE set; any other value is
    // taken as monthly, with TIPOLIQ 1 and the OKMENS pair set. The unused pair is written empty,
    // so a change of regime clears the old marks.
    const bool quarterly = c.DENUNCIA == QLatin1String("T");
    // G gives 02 and anything else 01. The code goes into TIPOCONTPROF or TIPOCONTAZIENDA,
    // depending on LIBPROF, and the other column is emptied.
    const QString kind = c.TIPOCONTA == QLatin1String("G") ? QStringLiteral("02") : QStringLiteral("01");
    const bool professional = c.LIBPROF == QLatin1String("S");
    reg_.Put(QStringLiteral("ANARED"), ikana, {c.COD},
             {{"ICIACCT1", QStringLiteral("X")}, {"ICIACCT2", QString()}, {"ICIACCT3", QString()}}, true);
    reg_.Put(QStringLiteral("ANARED"), ikana, {c.COD},
             {{"TIPOLIQ", quarterly ? 2 : 1},
              {"OKMENS", quarterly ? QString() : QStringLiteral("X")},
              {"OKTRIM", quarterly ? QStringLiteral("X") : QString()},
              {"OKMENSPRE", quarterly ? QString() : QStringLiteral("X")},
              {"OKTRIMPRE", quarterly ? QStringLiteral("X") : QString()},
              {"TIPOCONTPROF", professional ? kind : QString()},
              {"TIPOCONTAZIENDA", professional ? QString() : kind}});
    TImportAnagra representative;
    // A zero number means no representative, and one missing from the foreign subjects is passed
    // over. The representative must be in the registry first, as the link needs its code.
    if (c.RP_COD > 0 && ReadForeignSubject(c.RP_COD, representative)) {
      NormaliseSubject(tables_, representative);
      if (UpsertRegistrySubject(representative)) {
        QList<QPair<QString, QVariant>> rap{{"RAPCOD", representative.COD}};
        // The role is written only if CODCAR knows its code; otherwise the representative is
        // linked without one.
        if (!NatureRow(tables_, "CODCAR", c.RP_CARICA).isEmpty()) rap << qMakePair(QStringLiteral("RAPCODCAR"), QVariant(c.RP_CARICA));
        reg_.Put(QStringLiteral("ANARED"), ikana, {c.COD}, rap);
      }
    }
    if (c.TIPOSOG > 1)
      reg_.Put(QStringLiteral("ANASOC"), ikana, {c.COD},
               {{"SITSOC", c.SITUASOC}, {"STATSOC", c.STATOSOC}, {"CAPSOCDEL", 0.0}, {"CAPSOCVERS", 0.0},
                {"CAPSOCSOTT", 0.0}, {"OKCONC", nature.value(QStringLiteral("OKCONC")).toString()}});
    TImportAnagra keeper;
    if (c.DE_COFI > 0 && ReadForeignSubject(c.DE_COFI, keeper)) {
      NormaliseSubject(tables_, keeper);
      // The keeper of the books is added to the registry like the representative, and then its
      // second address is copied into the company's ANASCRI row next to the link. NormaliseSubject
      // has already filled that address from the first when it had no code.
      if (UpsertRegistrySubject(keeper))
        reg_.Put(QStringLiteral("ANASCRI"), ikana, {c.COD},
                 {{"SCRCONTIPO", 3},
                  {"SCRCONSOGG", keeper.COD},
                  {"SCRCONUNILOC", QString()},
                  {"SCRCONCOD", keeper.second.COD},
                  {"SCRCONCITTA", keeper.second.CITTA},
                  {"SCRCONCAP", keeper.second.CAP},
                  {"SCRCONPR", keeper.second.PR},
                  {"SCRCONTIPOLOGIA", ExtractStreetType(keeper.second.IND)},
                  {"SCRCONVIA", ExtractStreetName(keeper.second.IND)},
                  {"SCRCONNUMCIV", ExtractHouseNumber(keeper.second.IND)},
                  {"SCRCONFRAZIONE", QString()},
                  {"SCRCONTEL", keeper.TEL},
                  {"SCRCONFAX", keeper.FAX}});
    }
    // Adding the representative or the keeper may have changed the subject; it is set back so that
    // later messages name the company.
    reg_.subject = c.DES;
  }

  // Translates an older activity code by looking for it in the columns OLDCOD1 to OLDCOD23 of
  // ATT2007, in that order, and stops at the first row that has it. Without a match the result is
  // empty, which is then what ATT2007 receives.
  QString Ateco2007(const QString& old) {
    if (old.isEmpty()) return QString();
    for (int n = 1; n <= 23; ++n) {
      const QString hit =
          tables_.SelectValue(QStringLiteral("SELECT COD FROM ATT2007 WHERE OLDCOD%1 = ? AND NRIG = 0").arg(n), {old})
              .toString()
              .trimmed();
      if (!hit.isEmpty()) return hit;
    }
    return QString();
  }

  // Handles one company in a fixed order: its registry rows, its customers and suppliers, its
  // partners, and last its row in the office's list. The registry comes first because linking a
  // partner needs company.COD. A WriteError from any step goes up to Go.
  void ImportCompany(TImportAnagra& company, int n, const QVariantMap& row, const std::vector<QVariantMap>& clifor,
                     const std::vector<QVariantMap>& soci, const TeamSystemProgress& progress) {
    reg_.subject = glob_.subject = company.DES;
    ImportCompanyRegistry(company);
    // Customers and suppliers of the company, each subject once.
    std::vector<qint64> numbers;
    // A subject may be both customer and supplier, so its number is kept only the first time it
    // appears for this company.
    for (const QVariantMap& cf : clifor)
      if (N(cf, "CFDIT1") == company.number && std::find(numbers.begin(), numbers.end(), N(cf, "CFANA")) == numbers.end())
        numbers.push_back(N(cf, "CFANA"));
    if (progress.subjectHeading) progress.subjectHeading(QStringLiteral(" Cliente / fornitore in elaborazione "));
    int done = 0;
    for (qint64 number : numbers) {
      TImportAnagra s;
      // A number without a foreign subject is passed over, but done still grows so that the
      // progress reaches the total.
      if (ReadForeignSubject(number, s)) {
        NormaliseSubject(tables_, s);
        if (progress.subject) progress.subject(done, int(numbers.size()), QString::number(number), s.DES);
        AddToCommonRegister(s);
      }
      ++done;
    }
    if (progress.subjectHeading) progress.subjectHeading(QStringLiteral(" Soci "));
    // Pointers into soci, which stays unchanged for the whole import, so they remain valid.
    std::vector<const QVariantMap*> partners;
    for (const QVariantMap& p : soci)
      if (N(p, "SOC_DDCOD") == company.number && N(p, "SOC_DDTIRE") == 2) partners.push_back(&p);
    done = 0;
    for (const QVariantMap* p : partners) {
      TImportAnagra s;
      if (ReadForeignSubject(N(*p, "SOC_DDCODICE"), s)) {
        NormaliseSubject(tables_, s);
        if (progress.subject) progress.subject(done, int(partners.size()), QString::number(s.number), s.DES);
        // A partner with a tax code enters the registry even if the company has none. Only the
        // link is impossible then, and it goes into the report instead.
        if (UpsertRegistrySubject(s)) {
          if (company.COD.isEmpty())
            report_.unlinkedPartners << QStringLiteral("%1 / %2").arg(reg_.company, s.DES);
          else
            LinkPartner(company, row, *p, s);
        }
      }
      ++done;
    }
    // The company list of the office.
    if (company.CODFISC.isEmpty()) return;
    bool ok = false;
    const int known = global_.SelectValue(QStringLiteral("SELECT count(*) FROM DITTE WHERE CODFISC = ?"), {company.CODFISC}, &ok).toInt();
    if (!ok) throw WriteError(QStringLiteral("DITTE"), QStringLiteral("CODFISC"), global_.LastError());
    if (known > 0) return;
    // Y and the last three digits of the company's place in the foreign table: the 7th gives Y007,
    // and so does the 1007th. A code already in use is reported below and its row is not added.
    const QString code = QStringLiteral("Y") + Last(QStringLiteral("000") + QString::number(n), 3);
    const bool taken = global_.SelectValue(QStringLiteral("SELECT count(*) FROM DITTE WHERE COD = ?"), {code}).toInt() > 0;
    if (taken) {
      report_.companiesWithoutRow << QStringLiteral("%1 (%2)").arg(reg_.company, code);
      return;
    }
    const bool general = company.TIPOCONTA == QLatin1String("G"), professional = company.LIBPROF == QLatin1String("S");
    // The number combines two choices: general accounting gives 0 for a business and 2 for a
    // professional, any other kind gives 1 and 3.
    const int kind = general ? (professional ? 2 : 0) : (professional ? 3 : 1);
    glob_.subject = company.DES;
    glob_.Put(QStringLiteral("DITTE"), {QStringLiteral("COD")}, {code},
              {{"DES", company.DES}, {"CODFISC", company.CODFISC}, {"TIPOCONT", kind}, {"OKARCSTD", 0}}, true);
  }

  // Joins a partner to the company in ANASOCI, keyed by both registry codes, so each pair has one
  // link. A link already there is left as it is.
  void LinkPartner(const TImportAnagra& company, const QVariantMap& row, const QVariantMap& p, const TImportAnagra& s) {
    const QString qual = T(p, "SOC_QUAL");
    const double quote = p.value(QStringLiteral("SOC_QUOTE")).toDouble();
    // The starting values describe a plain partner. A with a share above zero becomes 10, partner
    // and administrator; A without a share becomes 12, administrator only, with OKSOCI cleared; B
    // becomes 02 and stays a partner.
    QString qualifica = QStringLiteral("01"), okSoci = QStringLiteral("X"), okAmm;
    if (qual == QLatin1String("A") && quote > 0) {
      qualifica = QStringLiteral("10");
      okAmm = QStringLiteral("X");
    } else if (qual == QLatin1String("A")) {
      qualifica = QStringLiteral("12");
      okSoci.clear();
    } else if (qual == QLatin1String("B")) {
      qualifica = QStringLiteral("02");
    }
    QList<QPair<QString, QVariant>> v{{"NRSTO", QStringLiteral("00")}, {"OKSOCI", okSoci},  {"OKAMM", okAmm},
                                      {"OKCOLL", QString()},           {"OKASS", QString()}, {"QUALIFICA", qualifica},
                                      {"PARTEDAL", QDate(2007, 1, 1)}};
    // If the partner is also the company's representative, the representative's role code is put
    // on the link as well.
    if (s.number == N(row, "DTRP_COD")) v << qMakePair(QStringLiteral("CODCAR"), QVariant(T(row, "DTRP_CARICA")));
    if (T(p, "SOC_OCC") == QLatin1String("S"))
      v << qMakePair(QStringLiteral("OCCPREV"), QVariant(QStringLiteral("X")))
        << qMakePair(QStringLiteral("OCCPREVMESI"), QVariant(T(p, "SOC_MESI")));
    // Someone who is only an administrator gets no share columns. For a partner the same share
    // serves as ownership and profit share, and as loss share too when SOC_CAPIT is S.
    if (!okSoci.isEmpty()) {
      v << qMakePair(QStringLiteral("QUOTAPERC"), QVariant(quote)) << qMakePair(QStringLiteral("QUOTAUTILI"), QVariant(quote));
      if (T(p, "SOC_CAPIT") == QLatin1String("S")) v << qMakePair(QStringLiteral("QUOTAPERD"), QVariant(quote));
    }
    reg_.Put(QStringLiteral("ANASOCI"), {QStringLiteral("IKANA"), QStringLiteral("COD")}, {company.COD, s.COD}, v, true);
  }

  ForeignDatabase& foreign_;
  TMAdoConnection &global_, &registry_, &tables_;
  TeamSystemReport& report_;
  Writer reg_, glob_;
  // The foreign ANACF rows by number, filled once at the start of Go and only read afterwards.
  std::map<qint64, QVariantMap> subjects_;
};

}  // namespace

// Copies a company's foreign columns without judging them. Codes are still unpadded and TIPOSOG,
// SEATKIND and the completed addresses are not worked out yet, so NormaliseSubject must run before
// anything is written.
TImportAnagra CompanyFromForeignRow(const QVariantMap& r) {
  TImportAnagra s;
  s.number = N(r, "DTCOD");
  s.CODFISC = T(r, "DTCOFI");
  s.PIVA = T(r, "DTPIVA");
  s.DES = T(r, "DTRASOA");
  s.DATNASC = D(r, "DTNASCITA");
  s.SESSO = T(r, "DTSESSO");
  s.NASCCITTA = T(r, "DTCOMNAS");
  s.NASCPR = T(r, "DTPROVNAS");
  s.NATGIU = T(r, "DTNATGIUR");
  s.first = AddressOf(r, "DTCOMUL", "DTLOCL", "DTCAPL", "DTPROVL", "DTINDL");
  s.second = AddressOf(r, "DTCOMUA", "DTLOCA", "DTCAPA", "DTPROVA", "DTINDA");
  s.seat = AddressOf(r, "DTCOMUF", "DTLOCF", "DTCAPF", "DTPROVF", "DTINDF");
  // Prefix and number are joined without a separator; if one is empty, the other stands alone.
  s.TEL = T(r, "DT_TELE_PREF") + T(r, "DT_TELE_NUM");
  s.FAX = T(r, "DT_FAX_PREF") + T(r, "DT_FAX_NUM");
  s.EMAIL = T(r, "DTEMAIL");
  s.ATT2002 = T(r, "DTISTAT");
  s.ATT2004 = T(r, "DTATECOFIN");
  s.DESATT = T(r, "DTDESATTI");
  s.ATTINI = D(r, "DTINIATT");
  s.ATTEND = D(r, "DTCESATT");
  s.TIPOCONTA = T(r, "DTTIPOCONTA");
  s.LIBPROF = T(r, "DTLIBPROF");
  s.DENUNCIA = T(r, "DTDENUNCIA");
  s.STATOSOC = T(r, "DTSTATOSOC");
  s.SITUASOC = T(r, "DTSITUASOC");
  s.RP_COD = N(r, "DTRP_COD");
  s.RP_CARICA = T(r, "DTRP_CARICA");
  s.DE_COFI = N(r, "DTDE_COFI");
  s.TRIBCITTA = T(r, "DTTRIBUNALE");
  s.TRIBNUM = T(r, "DTTRIBUN");
  s.TRIBDATA = D(r, "DTISCTRIB");
  s.REANUM = T(r, "DTCCIAA");
  s.READATA = D(r, "DTISCCCIAA");
  s.ALBONUM = T(r, "DTALBOART");
  s.ALBODATA = D(r, "DTISCALBOAR");
  return s;
}

// The counterpart for a row of ANACF. The address suffixes differ from those of a company: here F
// is the second address and the columns without a suffix are the seat, whereas in DITTE A is the
// second address and F the seat.
TImportAnagra SubjectFromForeignRow(const QVariantMap& r) {
  TImportAnagra s;
  s.number = N(r, "ANCOD");
  s.CODFISC = T(r, "ANCOFI");
  s.PIVA = T(r, "ANPIVA");
  s.DES = T(r, "ANRASO");
  s.DATNASC = D(r, "ANDTNAS");
  s.SESSO = T(r, "ANSESSO");
  s.NASCCOD = T(r, "ANCODCOMNA");
  s.NASCCITTA = T(r, "ANCOMNA");
  s.NASCPR = T(r, "ANPRVNA");
  s.NATGIU = T(r, "ANNATGIUR");
  s.first = AddressOf(r, "ANCODCOML", "ANCITTAL", "ANCAPL", "ANPROVL", "ANINDL");
  s.second = AddressOf(r, "ANCODCOMF", "ANCITTAF", "ANCAPF", "ANPROVF", "ANINDF");
  s.seat = AddressOf(r, "ANCODCOM", "ANCITTA", "ANCAP", "ANPROV", "ANIND");
  s.TEL = T(r, "ANTELE_PREF") + T(r, "ANTELE_NUM");
  s.FAX = T(r, "ANFAX_PREF") + T(r, "ANFAX_NUM");
  s.EMAIL = T(r, "ANEMAIL");
  s.DIV = int(N(r, "ANDIV"));
  return s;
}

// Brings a raw subject into the form the writes expect: codes padded, person or firm decided,
// addresses completed and compared. The order counts, since each later step reads what the earlier
// ones settled. It changes s in place and only reads from tables.
void NormaliseSubject(TMAdoConnection& tables, TImportAnagra& s) {
  // Padded to eleven digits, so 1234567 becomes 00001234567. An empty number would turn into zeros
  // only and is cleared again, because later tests take an empty PIVA as no VAT number.
  s.PIVA = Last(QStringLiteral("00000000000") + s.PIVA, 11);
  if (s.PIVA == QLatin1String("00000000000")) s.PIVA.clear();
  for (TImportAnagra::Address* a : {&s.first, &s.second, &s.seat}) a->CAP = PadCode5(a->CAP);
  // An Italian tax code of 16 characters belongs to a natural person; any other length, an empty
  // code included, is treated as a firm.
  if (s.CODFISC.size() == 16) {
    s.TIPOSOG = 1;
    s.NATGIU.clear();
    s.STATOSOC.clear();
    s.SITUASOC.clear();
    if (s.DIV > 0) {
      // DIV is the place of the separating character counted from 1. With ABCDE FGH and DIV 6,
      // left(5) gives ABCDE and mid(6) gives FGH. Without DIV the two names are split at the first
      // asterisk.
      s.COGNOME = s.DES.left(s.DIV - 1).trimmed();
      s.NOME = s.DES.mid(s.DIV).trimmed();
    } else {
      s.COGNOME = s.DES.section(QLatin1Char('*'), 0, 0).trimmed();
      s.NOME = s.DES.section(QLatin1Char('*'), 1, 1).trimmed();
    }
    s.RAGSOC.clear();
    s.DATCOST = QDate();
    const Municipality birth = FindMunicipality(tables, s.NASCCITTA, false);
    // The code found by the name of the birthplace replaces the one from the source, even when
    // nothing is found. The province is filled only if it was empty.
    s.NASCCOD = birth.COD;
    if (s.NASCPR.isEmpty() && birth.found) s.NASCPR = birth.PROV;
    // Surname and first name are joined again with a space, which removes the asterisk from the
    // displayed name.
    s.DES = (s.COGNOME + QLatin1Char(' ') + s.NOME).trimmed();
    // A person without a VAT number is TIPOSOG 0; this is what later keeps the business marks and
    // the ANASOC row away.
    if (s.PIVA.isEmpty()) s.TIPOSOG = 0;
  } else {
    bool numeric = false;
    const int nature = s.NATGIU.toInt(&numeric);
    // A number from 1 up is padded to two digits, so 2 becomes 02; anything else is dropped. The
    // next step also drops a code the NATGIU table does not have, leaving room for the defaults
    // below.
    s.NATGIU = numeric && nature >= 1 ? Last(QStringLiteral("00") + s.NATGIU, 2) : QString();
    if (!s.NATGIU.isEmpty() && NatureRow(tables, "NATGIU", s.NATGIU).isEmpty()) s.NATGIU.clear();
    if (s.STATOSOC.toInt() < 1) s.STATOSOC.clear();
    if (s.SITUASOC.toInt() < 1) s.SITUASOC.clear();
    s.RAGSOC = s.DES;
    s.TIPOSOG = 4;
    // The search is case-sensitive and takes the form with dots or the one after a space, so that
    // the letters inside a longer word at its end do not count.
    auto has = [&s](const char* a, const char* b) {
      return s.DES.contains(QLatin1String(a)) || s.DES.contains(QLatin1String(b));
    };
    // The tests are not exclusive: a later match replaces TIPOSOG, while NATGIU keeps the first
    // value it got. A name with no match stays at 4.
    if (has(" SRL", "S.R.L.") || has(" SPA", "S.P.A.")) {
      s.TIPOSOG = 3;
      if (s.NATGIU.isEmpty()) s.NATGIU = QStringLiteral("02");
    }
    if (has(" SNC", "S.N.C.")) {
      s.TIPOSOG = 2;
      if (s.NATGIU.isEmpty()) s.NATGIU = QStringLiteral("24");
    }
    if (has(" SAS", "S.A.S.")) {
      s.TIPOSOG = 2;
      if (s.NATGIU.isEmpty()) s.NATGIU = QStringLiteral("25");
    }
  }
  CompleteAddress(tables, s.first);
  CompleteAddress(tables, s.second);
  // A second address without a code gives way to the first as a whole. This must come after both
  // are completed, as completing may still find the code, and before DIFFERS compares the two.
  if (s.second.COD.isEmpty()) s.second = s.first;
  s.DIFFERS = s.second == s.first ? QString() : QStringLiteral("X");
  // Both codes come from the municipality of the second address, which at this point may already
  // be a copy of the first. Values already present are kept.
  if (s.CODREG.isEmpty() || s.CODENTE.isEmpty()) {
    const Municipality m = FindMunicipality(tables, s.second.COD, true);
    if (s.CODREG.isEmpty()) s.CODREG = m.CODREG;
    if (s.CODENTE.isEmpty()) s.CODENTE = m.CODENTE;
  }
  if (s.seat.CITTA.isEmpty()) {
    s.SEATKIND = 0;
  } else {
    CompleteAddress(tables, s.seat);
    // 1 means the seat equals the first address, 2 the second and 3 a place of its own. If the
    // first two are equal, 1 wins. The seat is completed beforehand, since a missing postcode
    // alone would make it look different.
    s.SEATKIND = s.seat == s.first ? 1 : s.seat == s.second ? 2 : 3;
  }
}

// Builds the closing text, with a heading for each list that has entries; the lines are separated
// by a carriage return alone.
QString TeamSystemReport::Message() const {
  QStringList lines{QStringLiteral("Importazione anagrafica da TeamSystem terminata")};
  if (!cutNames.isEmpty()) lines << QStringLiteral("Nomi accorciati alla lunghezza della colonna:") << cutNames;
  if (!unlinkedPartners.isEmpty()) lines << QStringLiteral("Soci non collegati (ditta senza codice fiscale):") << unlinkedPartners;
  if (!companiesWithoutRow.isEmpty())
    lines << QStringLiteral("Ditte non aggiunte all'elenco ditte (codice gia' usato):") << companiesWithoutRow;
  return lines.join(QStringLiteral("\r"));
}

Outcome ImportTeamSystemRegistries(ForeignDatabase& foreign, TMAdoConnection& global, TMAdoConnection& registry,
                                   TMAdoConnection& tables, const QString& operatorCode, TeamSystemReport* report,
                                   const TeamSystemProgress& progress) {
  // The report is dereferenced here and filled while the import runs, so it must not be null.
  // After a failure it still holds what was noted up to then, including notes on the company that
  // was undone.
  Run run(foreign, global, registry, tables, operatorCode, *report);
  return run.Go(progress);
}

}  // namespace crv
