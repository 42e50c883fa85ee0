/*
 * Turns the companies listed in DITTE into subjects of the common registry, one per tax code that
 * ANADITTE does not hold yet. For each company the loop reads the ANADITTA row from the company's
 * own database, copies the tax code back to DITTE, inserts the ANADITTE row and then hangs the
 * ANASOC, ANAISCR, ANARED and ANAATT rows on its new code, stored there as IKANA. The row helpers
 * report a failed statement by throwing, and the loop catches that per company. Satellite rows are
 * first ensured and then updated, so EnsureRow has to come before SetColumns on those tables.
 */
#include "data/schema/registry_import.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <stdexcept>

#include "common/clock.h"
#include "common/dates.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/schema/structure_routines.h"
#include "data/street_address.h"

namespace crv {
namespace {

using Row = QVariantMap;

// Keys are upper-cased so that lookups such as "CODFISC" work whatever case the database reports.
// A value list shorter than the columns yields invalid variants, not an out-of-range read.
Row RowOf(const QStringList& columns, const QVariantList& values) {
  Row r;
  for (int i = 0; i < columns.size(); ++i) r.insert(columns[i].toUpper(), values.value(i));
  return r;
}

// A missing column and a NULL both read as an empty string, so callers need only test isEmpty().
QString Text(const Row& r, const char* column) { return r.value(column).toString().trimmed(); }

// First row of a query, empty when none; throws on a database error.
Row SelectRow(TMAdoConnection* db, const QString& sql, const QVariantList& params) {
  QList<QVariantList> rows;
  QStringList columns;
  if (!db->Select(sql, params, &rows, &columns)) throw std::runtime_error(db->LastError().toStdString());
  return rows.isEmpty() ? Row() : RowOf(columns, rows.first());
}

// Converts the connection's false result into an exception; inside the company loop this ends the
// work on that company.
void Exec(TMAdoConnection* db, const QString& sql, const QVariantList& params) {
  if (!db->Execute(sql, params)) throw std::runtime_error(db->LastError().toStdString());
}

QString NowText() { return SqlDateTime(Now()); }

// Birth data of a 16-character tax code (letters standing for digits
// allowed in the numeric positions).
struct TaxCodeData {
  // Set last, once the date has proved real. The other fields may already be filled while it is
  // false, so it must be tested before they are read.
  bool ok = false;
  QString municipality;
  int sex = 0;  // 1 M, 2 F
  QDate birth;
};
// Reads fixed positions: 6-7 year, 8 month letter, 9-10 day and sex, 11-14 municipality. From
// position 6, "80A41H501" gives year 80, January, day 1, sex 2, municipality H501. The last
// character is not looked at.
TaxCodeData DecodeBirthData(const QString& taxCode) {
  TaxCodeData d;
  const QString c = taxCode.trimmed().toUpper();
  if (c.size() != 16) return d;
  // A letter's index in this string is the digit it stands for: L is 0, M is 1, V is 9.
  static const QString omocodia = "LMNPQRSTUV";
  auto digit = [&](int i) {
    const QChar ch = c[i];
    if (ch.isDigit()) return ch.digitValue();
    const int k = omocodia.indexOf(ch);
    return k;  // -1 when neither
  };
  const int y1 = digit(6), y2 = digit(7), d1 = digit(9), d2 = digit(10);
  // The letter's index plus one is the month, so A gives 1 and T gives 12. An unlisted letter
  // gives -1 + 1 = 0, which the test below rejects.
  const int month = QString("ABCDEHLMPRST").indexOf(c[8]) + 1;
  if (y1 < 0 || y2 < 0 || d1 < 0 || d2 < 0 || month < 1) return d;
  int day = d1 * 10 + d2;
  // Women's days are written with 40 added: 41 means day 1, sex 2. A field from 32 to 40 is not
  // reduced and later fails as a date.
  d.sex = day > 40 ? 2 : 1;
  if (day > 40) day -= 40;
  const int yy = y1 * 10 + y2;
  // A two-digit year above the current one belongs to the 1900s. If the current year ends in 25,
  // then 80 becomes 1980 and 25 becomes 2025.
  const int currentYy = Today().year() % 100;
  const int year = (yy > currentYy ? 1900 : 2000) + yy;
  d.birth = QDate(year, month, day);
  QString mun = c.mid(11, 4);
  // Starts at 1 because the first character is a genuine letter of the municipality code, even
  // when it is an L or an M. "H5LM" becomes "H501".
  for (int i = 1; i < 4; ++i) {
    const int k = omocodia.indexOf(mun[i]);
    if (k >= 0) mun[i] = QChar('0' + k);
  }
  d.municipality = mun;
  d.ok = d.birth.isValid();
  return d;
}

// The result is compared for equality with NEWCOM.DES, so these three names are rewritten to the
// spelling searched for there. Other names are only trimmed and upper-cased.
QString MunicipalityName(QString name) {
  name = name.trimmed().toUpper();
  if (name == "JESOLO") return "IESOLO";
  if (name == "REGGIO CALABRIA") return "REGGIO DI CALABRIA";
  if (name == "REGGIO EMILIA") return "REGGIO NELL'EMILIA";
  return name;
}

// Takes the highest code made of digits alone and adds one; codes holding any other character are
// filtered out by the GLOB. "000041" leads to "000042", and with no numeric code the null maximum
// counts as 0, giving "000001". The width only pads, it does not cut a longer number.
QString NextNumericCode(TMAdoConnection* registry, int width) {
  const QVariant max = registry->SelectValue(
      "SELECT max(CAST(COD AS INTEGER)) FROM ANADITTE WHERE trim(COD) <> '' "
      "AND trim(COD) NOT GLOB '*[^0-9]*'");
  return QString::number(max.toLongLong() + 1).rightJustified(width, '0');
}

// Seeks a row keyed by the columns given, appending it with those values
// when absent.
void EnsureRow(TMAdoConnection* db, const QString& table, const QStringList& keys,
               const QVariantList& values) {
  // The values must follow the order of the keys, since the same list is bound to both the WHERE
  // and the INSERT. Table and key names are joined into the SQL text, so they have to be fixed
  // identifiers.
  QStringList where;
  for (const QString& k : keys) where << k + "=?";
  const QVariant n = db->SelectValue("SELECT count(*) FROM " + table + " WHERE " + where.join(" AND "),
                                     values);
  if (n.toInt() > 0) return;
  QStringList marks;
  for (int i = 0; i < keys.size(); ++i) marks << "?";
  Exec(db, "INSERT INTO " + table + " (" + keys.join(',') + ") VALUES (" + marks.join(',') + ")",
       values);
}

// The new values are bound before the key values because SET precedes WHERE in the statement. The
// list must not be empty, and a key that matches no row changes nothing without an error.
void SetColumns(TMAdoConnection* db, const QString& table, const QString& keyWhere,
                const QVariantList& keyValues, const QList<QPair<QString, QVariant>>& values) {
  QStringList sets;
  QVariantList params;
  for (const auto& v : values) {
    sets << v.first + "=?";
    params << v.second;
  }
  Exec(db, "UPDATE " + table + " SET " + sets.join(',') + " WHERE " + keyWhere, params + keyValues);
}

}  // namespace

// DataFolder is read when the function is called, not here, so a later change of folder is
// honoured. A caller may replace the function before starting the import.
TWinConvAnaCorvela::TWinConvAnaCorvela(SchemaSession& session) : session_(session) {
  companyDatabasePath = [](const QString& code) {
    return DataFolder + "/QV-" + code + "/KV-" + code + DatabaseFileExt();
  };
}

void TWinConvAnaCorvela::ImportCompanyRegistries() {
  working_ = true;
  // The destructor clears the working flag on every way out, exceptions included.
  struct Done { bool& w; ~Done() { w = false; } } done{working_};
  TMAdoConnection* global = session_.ConnectionFor(kAliasGlobal);
  TMAdoConnection* registry = session_.ConnectionFor(kAliasRegistry);
  // The shared tables are optional: without them the lookups are skipped and the columns that
  // depend on them get empty or zero values.
  TMAdoConnection* tables = session_.ConnectionFor(kAliasTables);
  if (!global || !registry || !registry->Connected())
    throw std::runtime_error("Archivio anagrafica comune non aperto");
  // Checked before the loop because errors inside it are swallowed; a missing table would
  // otherwise drop company after company without a word.
  for (const char* t : {"ANADITTE", "ANAATT", "ANASOC", "ANAISCR", "ANARED"}) {
    if (!session_.TableExists(QString("DATI_PENNARK:") + t))
      throw std::runtime_error(QString("Tabella %1 inesistente").arg(t).toStdString());
  }
  // The whole list is fetched first, as the loop itself updates DITTE.
  QList<QVariantList> companies;
  QStringList ditteColumns;
  if (!global->Select("SELECT * FROM DITTE ORDER BY COD", {}, &companies, &ditteColumns))
    throw std::runtime_error(global->LastError().toStdString());

  int finished = 0;
  for (const QVariantList& values : companies) {
    const Row ditta = RowOf(ditteColumns, values);
    const QString code = ditta.value("COD").toString();
    // The increment happens after the count is passed, so the first company is announced with 0
    // done. Companies skipped below still count.
    if (onCompany) onCompany(finished++, int(companies.size()), code, ditta.value("DES").toString());
    const QString path = companyDatabasePath(code);
    if (!QFileInfo::exists(path)) continue;
    TMAdoConnection company;
    if (!company.Open(path)) continue;
    try {
      const Row ana = SelectRow(&company, "SELECT * FROM ANADITTA WHERE COD='01'", {});
      if (ana.isEmpty()) continue;
      const QString taxCode = Text(ana, "CODFISC");
      // Written even when the company turns out to be in the registry already. An empty tax code
      // is stored too, but then AUTOFLAG10 is left alone.
      QList<QPair<QString, QVariant>> ditteSet{{"CODFISC", taxCode}};
      if (!taxCode.isEmpty()) ditteSet << qMakePair(QString("AUTOFLAG10"), QVariant("X"));
      SetColumns(global, "DITTE", "COD=?", {code}, ditteSet);
      if (taxCode.isEmpty()) continue;
      // Makes a rerun skip known subjects, and when two companies share a tax code only the first
      // in COD order creates one.
      if (!SelectRow(registry, "SELECT COD FROM ANADITTE WHERE CODFISC=?", {taxCode}).isEmpty())
        continue;

      const QString ikana = NextNumericCode(registry, 6);
      const QString now = NowText();
      // This row must exist before the rest, since everything below updates it by COD. PIVA is cut
      // to the 11 characters its column holds.
      Exec(registry,
           "INSERT INTO ANADITTE (COD, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, "
           "STATOP, CODFISC, PIVA) VALUES (?,?,?,?,?,?,1,0,'',?,?)",
           {ikana, operatorCode, now, operatorCode, now, now, taxCode, Text(ana, "PIVA").left(11)});
      // Either sign is enough: a non-zero PF, or a tax code of 16 characters.
      const bool person = ana.value("PF").toInt() != 0 || taxCode.size() == 16;
      const QString ragsoc = Text(ana, "RAGSOC");
      const int tipoCont = ditta.value("TIPOCONT").toInt();
      if (!person) {
        // TIPOSOG is guessed from the company name, with 4 when no form is recognised and later
        // tests overriding earlier ones. A NATGIU the company already has is kept, but TIPOSOG
        // still follows the name. "ALFA SNC" without a NATGIU gets 2 and "24".
        int tiposog = 4;
        QString natgiu = Text(ana, "NATGIU");
        const bool ownForm = !natgiu.isEmpty();
        const QString r = ragsoc.toUpper();
        if (r.contains(" SRL") || r.contains("S.R.L.") || r.contains(" SPA") || r.contains("S.P.A.")) {
          tiposog = 3;
          if (!ownForm) natgiu = "02";
        }
        if (r.contains(" SNC") || r.contains("S.N.C.")) {
          tiposog = 2;
          if (!ownForm) natgiu = "24";
        }
        if (r.contains(" SAS") || r.contains("S.A.S.")) {
          tiposog = 2;
          if (!ownForm) natgiu = "25";
        }
        SetColumns(registry, "ANADITTE", "COD=?", {ikana},
                   {{"TIPOSOG", tiposog}, {"NATGIU", natgiu}, {"RAGSOC", ragsoc}, {"DES", ragsoc}});
        // Stays empty when the legal form is unknown, which makes OKCONC empty and TIPOCDC 0.
        Row form;
        if (tables && !natgiu.isEmpty())
          form = SelectRow(tables, "SELECT * FROM NATGIU WHERE COD=?", {natgiu});
        EnsureRow(registry, "ANASOC", {"IKANA"}, {ikana});
        SetColumns(registry, "ANASOC", "IKANA=?", {ikana},
                   {{"SIGLA", ragsoc}, {"OKCONC", Text(form, "OKCONC")}});
        EnsureRow(registry, "ANAISCR", {"IKANA"}, {ikana});
        SetColumns(registry, "ANAISCR", "IKANA=?", {ikana},
                   {{"TIPOCDC", form.value("TIPOCDC").toInt()}});
      } else {
        QList<QPair<QString, QVariant>> set{{"TIPOSOG", 1}};
        const TaxCodeData birth = DecodeBirthData(taxCode);
        if (birth.ok) {
          set << qMakePair(QString("NASCCOD"), QVariant(birth.municipality))
              << qMakePair(QString("SESSO"), QVariant(birth.sex))
              << qMakePair(QString("DATNASC"), QVariant(birth.birth.toString("yyyy-MM-dd")));
        }
        set << qMakePair(QString("NASCCITTA"), QVariant(Text(ana, "COMNASC")))
            << qMakePair(QString("NASCPR"), QVariant(Text(ana, "PRNASC")));
        QString cognome, nome;
        // Without a separate surname the name is split at its first space: "ALFA BETA GAMMA" gives
        // COGNOME "ALFA" and NOME "BETA GAMMA".
        if (!Text(ana, "COGNOME").isEmpty()) {
          cognome = Text(ana, "COGNOME");
          nome = Text(ana, "NOME");
        } else if (ragsoc.contains(' ')) {
          cognome = ragsoc.section(' ', 0, 0);
          nome = ragsoc.section(' ', 1);
        }
        set << qMakePair(QString("COGNOME"), QVariant(cognome))
            << qMakePair(QString("NOME"), QVariant(nome))
            << qMakePair(QString("DES"), QVariant(cognome + " " + nome));
        SetColumns(registry, "ANADITTE", "COD=?", {ikana}, set);
        EnsureRow(registry, "ANASOC", {"IKANA"}, {ikana});
        SetColumns(registry, "ANASOC", "IKANA=?", {ikana}, {{"SIGLA", ragsoc}});
        EnsureRow(registry, "ANAISCR", {"IKANA"}, {ikana});
        SetColumns(registry, "ANAISCR", "IKANA=?", {ikana}, {{"TIPOCDC", tipoCont < 2 ? 1 : 0}});
      }

      EnsureRow(registry, "ANARED", {"IKANA"}, {ikana});
      // Indexed by TIPOCONT: flag column in ANADITTE, option column in ANARED, option value. A
      // TIPOCONT of 2 sets OKPROF to X and TIPOCONTPROF to "02"; values outside 0 to 3 set
      // nothing.
      static const char* const kinds[][3] = {{"OKAZIENDA", "TIPOCONTAZIENDA", "02"},
                                             {"OKAZIENDA", "TIPOCONTAZIENDA", "01"},
                                             {"OKPROF", "TIPOCONTPROF", "02"},
                                             {"OKPROF", "TIPOCONTPROF", "01"}};
      if (tipoCont >= 0 && tipoCont <= 3) {
        SetColumns(registry, "ANARED", "IKANA=?", {ikana}, {{kinds[tipoCont][1], kinds[tipoCont][2]}});
        SetColumns(registry, "ANADITTE", "COD=?", {ikana}, {{kinds[tipoCont][0], "X"}});
      }
      const QString citta = Text(ana, "CITTA");
      Row municipality;
      if (tables && !citta.isEmpty())
        municipality = SelectRow(tables, "SELECT * FROM NEWCOM WHERE DES=?", {MunicipalityName(citta)});
      const QString address = ana.value("INDANA").toString();
      const QString type = ExtractStreetType(address), street = ExtractStreetName(address),
                    number = ExtractHouseNumber(address);
      const QString legcod = Text(municipality, "COD"), cap = Text(ana, "CAP"), pr = Text(ana, "PR");
      // The single company address fills the LEG, DOM and INDCOR groups alike. The city is stored
      // as the company spells it; the adjusted spelling serves only the lookup.
      SetColumns(registry, "ANADITTE", "COD=?", {ikana},
                 {{"TEL", Text(ana, "PREFTEL") + Text(ana, "NUMTEL")},
                  {"LEGCITTA", citta}, {"LEGCOD", legcod},
                  {"CODREG", Text(municipality, "CODREG")}, {"CODENTE", Text(municipality, "CODENTE")},
                  {"LEGCAP", cap}, {"LEGPR", pr}, {"LEGTIPOLOGIA", type}, {"LEGVIA", street},
                  {"LEGNUMCIV", number}, {"DOMCOD", legcod}, {"DOMCITTA", citta}, {"DOMCAP", cap},
                  {"DOMPR", pr}, {"DOMTIPOLOGIA", type}, {"DOMVIA", street}, {"DOMNUMCIV", number},
                  {"INDCORCOD", legcod}, {"INDCORCITTA", citta}, {"INDCORCAP", cap},
                  {"INDCORPR", pr}, {"INDCORIND", BuildStreetAddress(type, street, number, QString())},
                  {"OKCONT", "X"}, {"OKCLIENTE", "X"}, {"OKIMPSTUDIO", "X"}});

      QList<QVariantList> activities;
      if (!company.Select("SELECT ATECOFIN, DES, CODISTAT FROM CODATT ORDER BY COD", {}, &activities))
        throw std::runtime_error(company.LastError().toStdString());
      for (int i = 0; i < activities.size(); ++i) {
        const QString atecofin = activities[i][0].toString().trimmed();
        QString ateco2007;
        if (tables && !atecofin.isEmpty()) {
          // ATT2007 keeps old codes in columns OLDCOD1 to OLDCOD23. They are tried in turn until
          // one matches; a column name cannot be bound, hence the number in the text.
          for (int n = 1; n <= 23 && ateco2007.isEmpty(); ++n) {
            const Row hit = SelectRow(
                tables, QString("SELECT COD FROM ATT2007 WHERE OLDCOD%1=? AND NRIG=0").arg(n),
                {atecofin});
            ateco2007 = Text(hit, "COD");
          }
        }
        const QList<QPair<QString, QVariant>> set{{"ATT2007", ateco2007},
                                                  {"DESATT", activities[i][1]},
                                                  {"ATT2004", atecofin},
                                                  {"ATT2002", activities[i][2]}};
        // The first activity goes into the subject's ANAISCR row and the others into ANAATT,
        // numbered by position. Three activities give one ANAISCR update and ANAATT rows 1 and 2.
        if (i == 0) {
          EnsureRow(registry, "ANAISCR", {"IKANA"}, {ikana});
          SetColumns(registry, "ANAISCR", "IKANA=?", {ikana}, set);
        } else {
          EnsureRow(registry, "ANAATT", {"IKANA", "UNILOC", "IKRIG"}, {ikana, "0000", i});
          SetColumns(registry, "ANAATT", "IKANA=? AND UNILOC=? AND IKRIG=?", {ikana, "0000", i}, set);
        }
      }
    } catch (const std::exception&) {
      // One company's failure leaves the others to be imported.
    }
    company.Close();
  }
  if (onCompany) onCompany(finished, int(companies.size()), QString(), QString());
}

}  // namespace crv
