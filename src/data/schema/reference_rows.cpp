/*
 * Supplies the rows that shared tables start with and writes them, either all into new tables or
 * selectively into tables already in use. SharedTablesReferenceRows is the one source:
 * InsertReferenceRows writes the whole list it is given, while AddDeliveredOperationTypes picks
 * out only the TIPOOPE entry. Both go through InsertRows, which differs only by the verb it
 * receives. RefreshDeliveredPartnerRoles stands apart, with its own statements for two roles of
 * QUALIFICA. The two functions for tables in use treat an unconnected database as nothing to do
 * and return true.
 */
#include "data/schema/reference_rows.h"

#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "data/schema/ddl.h"
#include "data/schema/reclassification_samples.h"

namespace crv {

// Built once on first use and kept for the life of the program, so callers may hold the reference.
// The order of the entries is the order in which InsertReferenceRows writes the tables.
const std::vector<ReferenceRows>& SharedTablesReferenceRows() {
  // Every value is text, and a row must have one value for each column, in the same order, since
  // InsertRows binds by position. In TIPOOPE, row "05" thus has "-1" under OKNEWPART and
  // OKINSOLUTO and "0" under OKPAGF24. Flags are not written alike everywhere: TIPOOPE uses "-1"
  // and "0" in its OK columns, NATGIU and QUALIFICA use "X" and empty text. Keep to the form of
  // the table when adding a row.
  static const std::vector<ReferenceRows> data = {
      {"VERSIONE", {"COD", "REL", "OKAUX1", "OKAUX2", "OKAUX3", "OKAUX4", "OKAUX5", "OKAUX6",
                    "OKAUX7", "OKAUX8", "OKAUX9"},
       {{"01", "1.0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}}},
      {"STATI", {"COD", "DES"},
       {{"IT", "ITALIA"}, {"SM", "SAN MARINO"}, {"CV", "CITTA' DEL VATICANO"},
        {"XX", "ESTERO"}, {"FR", "FRANCIA"}, {"DE", "GERMANIA"}, {"AT", "AUSTRIA"},
        {"ES", "SPAGNA"}, {"CH", "SVIZZERA"}}},
      {"VALUTE", {"COD", "DES"},
       {{"EUR", "EURO"}, {"USD", "DOLLARO USA"}, {"GBP", "STERLINA INGLESE"}, {"CHF", "FRANCO SVIZZERO"}}},
      {"TIPOOPE",
       {"COD", "DES", "TIPOPAG", "OKMODIFY", "AUTO", "OKCOMPTER", "OKRATEI", "OKPAGAME",
        "OKNEWPART", "OKINSOLUTO", "OKPAGF24"},
       {{"01", "Operazione normale", "0", "-1", "", "0", "0", "0", "0", "0", "0"},
        {"02", "Incasso da clienti", "1", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"03", "Pagamento a fornitori", "2", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"04", "Nuova partita aperta", "0", "-1", "", "0", "0", "0", "-1", "0", "0"},
        {"05", "Insoluto cliente", "0", "-1", "", "0", "0", "0", "-1", "-1", "0"},
        {"06", "Compenso con ritenuta", "0", "-1", "", "-1", "0", "0", "0", "0", "0"},
        {"07", "Ratei e risconti", "0", "-1", "", "0", "-1", "0", "0", "0", "0"},
        {"08", "Giroconto a righi fissi", "0", "0", "", "0", "0", "0", "0", "0", "0"},
        {"09", "Incasso effetti attivi", "9", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"10", "Pagati effetti passivi", "10", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"11", "Incasso rid attivi", "11", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"12", "Pagati rid passivi", "12", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"13", "Incasso contrassegni", "13", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"14", "Incasso nc fornitori", "14", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"15", "Pagamento nc clienti", "15", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"16", "Incassi diversi", "16", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"17", "Pagamenti diversi", "17", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"18", "Contab. distinta effetti", "18", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"20", "Compensazione clienti/fornitori", "3", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"21", "Anticipo cliente", "5", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"22", "Anticipo fornitore", "6", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"23", "Storni nota cred. cliente", "7", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"24", "Storni nota cred. fornitore", "8", "-1", "", "0", "0", "-1", "0", "0", "0"},
        {"30", "Registrazione paghe", "0", "0", "X", "0", "0", "0", "0", "0", "0"},
        {"50", "Pagamento modello F24", "0", "0", "X", "0", "0", "0", "0", "0", "-1"}}},
      {"TIPOTIT", {"COD", "DES"},
       {{"EINC", "Effetti all'incasso"}, {"ESCO", "Effetti allo sconto"},
        {"ECES", "Effetti ceduti"}}},
      {"NATGIU",
       {"COD", "DES", "OKCONC", "TIPOCDC", "OKSOCI", "OKAMM", "OKCOLL", "OKASS"},
       {{"01", "Societa' in accomandita per azioni", "", "0", "X", "X", "X", ""},
        {"02", "Societa' a responsabilita' limitata", "", "0", "X", "X", "X", ""},
        {"03", "Societa' per azioni", "", "0", "X", "X", "X", ""},
        {"24", "Societa' in nome collettivo", "", "1", "X", "X", "", ""},
        {"25", "Societa' in accomandita semplice", "", "1", "X", "X", "", ""},
        {"50", "Persona fisica", "", "1", "", "", "", ""}}},
      {"QUALIFICA", {"COD", "DES", "OKSOCI", "OKAMM", "OKCOLL", "OKASS"},
       {{"01", "Socio", "X", "", "", ""},
        {"02", "Socio amministratore", "X", "X", "", ""},
        {"03", "Amministratore", "", "X", "", ""},
        {"09", "Collaboratore impresa familiare", "X", "", "", ""},
        {"10", "Sindaco", "", "", "X", ""},
        {"12", "Associato in partecipazione", "", "", "", "X"}}},
      {"TIPOCONT", {"COD", "DES"}, {{"01", "Semplificata"}, {"02", "Ordinaria"}}},
      {"CODCAR", {"COD", "DES"},
       {{"01", "Rappresentante legale"}, {"02", "Amministratore unico"},
        {"03", "Presidente del consiglio di amministrazione"}}},
      {"REGIONI", {"COD", "DES"},
       {{"05", "VENETO"}, {"03", "LOMBARDIA"}, {"09", "TOSCANA"}, {"12", "LAZIO"},
        {"08", "EMILIA-ROMAGNA"}, {"18", "CALABRIA"}}},
      {"NEWCOM", {"COD", "DES", "CAP", "PROV", "CODREG", "CODENTE"},
       {{"H501", "ROMA", "00100", "RM", "12", ""},
        {"F205", "MILANO", "20100", "MI", "03", ""},
        {"L736", "VENEZIA", "30100", "VE", "05", ""},
        {"C957", "CONEGLIANO", "31015", "TV", "05", ""},
        {"L407", "TREVISO", "31100", "TV", "05", ""},
        {"G224", "PADOVA", "35100", "PD", "05", ""},
        {"E373", "IESOLO", "30016", "VE", "05", ""},
        {"H224", "REGGIO DI CALABRIA", "89100", "RC", "18", ""},
        {"H223", "REGGIO NELL'EMILIA", "42100", "RE", "08", ""},
        {"D612", "FIRENZE", "50100", "FI", "09", ""},
        {"A944", "BOLOGNA", "40100", "BO", "08", ""}}},
      {"CESPGRP", {"COD", "DES"},
       {{"01", "Attivita' non specificate altrove"}, {"15", "Industrie manifatturiere"}}},
      {"CESPSET", {"CODGRP", "CODSET", "DES"},
       {{"01", "01", "Attivita' non specificate altrove"}, {"15", "01", "Industrie alimentari"}}},
      {"CESPCAT", {"CODGRP", "CODSET", "CODCAT", "DES", "ALIQUOTA"},
       {{"01", "01", "01", "Fabbricati", "3"},
        {"01", "01", "02", "Impianti generici", "10"},
        {"01", "01", "03", "Mobili e arredi", "12"},
        {"01", "01", "04", "Macchine d'ufficio elettroniche", "20"},
        {"01", "01", "05", "Autovetture", "25"},
        {"01", "01", "98", "Beni di costo non superiore a 516,46 euro", "100"},
        {"01", "01", "99", "Beni immateriali", "20"}}},
      {"CESPDED", {"COD", "DES", "PERC", "TETTOMAX"},
       {{"00", "Deducibile", "100", "0"}, {"01", "Autovetture", "40", "18075.99"}}},
      // A description longer than the column goes on in the code's next row.
      {"ATT2007", {"COD", "NRIG", "DES", "OLDCOD1"},
       {{"692001", "0", "Attivita' degli studi commerciali, tributari e revisione", "741210"},
        {"692001", "1", "contabile", ""},
        {"620100", "0", "Produzione di software non connesso all'edizione", "722200"}}},
      {"NEWATT", {"COD", "DES"},
       {{"741210", "Attivita' in materia di contabilita'"}, {"722200", "Altre realizzazioni di software"}}},
  };
  // SAMPLES: the reclassification tables (reclassification_samples.cpp)
  // stand in for the delivered ones until an installation gets those.
  static const std::vector<ReferenceRows> withSamples = [] {
    // The delivered rows are copied and the samples appended after them, so in a search by table
    // name a delivered entry is met before a sample entry.
    std::vector<ReferenceRows> rows = data;
    for (const ReferenceRows& sample : ReclassificationSampleRows()) rows.push_back(sample);
    return rows;
  }();
  return withSamples;
}

namespace {

// Inserts the table's rows with bound values ("INSERT" or "INSERT OR IGNORE").
bool InsertRows(TMAdoConnection& db, const ReferenceRows& t, const QString& verb) {
  // Names and marks grow in the same loop, so their counts cannot differ: STATI, with COD and DES,
  // gives two names and "?,?".
  QStringList cols, marks;
  for (const QString& c : t.columns) {
    cols << QuoteIdentifier(c);
    marks << "?";
  }
  const QString sql =
      verb + " INTO " + QuoteIdentifier(t.table) + " (" + cols.join(',') + ") VALUES (" + marks.join(',') + ")";
  // One statement serves all rows of the table, with fresh values each time. Binding means that
  // text such as "CITTA' DEL VATICANO" needs no doubling of its apostrophe. Numbers are bound as
  // text too, for example "18075.99" for TETTOMAX, and the database applies the column's type.
  for (const QStringList& row : t.rows) {
    QVariantList values;
    for (const QString& v : row) values << v;
    // The first failing row ends the run. Rows already written are not undone here; that is up to
    // a transaction held by the caller.
    if (!db.Execute(sql, values)) return false;
  }
  return true;
}

}  // namespace

// Meant for freshly created tables: with a plain INSERT, a row that breaks a key makes the whole
// call fail instead of being skipped. No transaction is opened here.
bool InsertReferenceRows(TMAdoConnection& db, const std::vector<ReferenceRows>& data) {
  for (const ReferenceRows& t : data)
    if (!InsertRows(db, t, QStringLiteral("INSERT"))) return false;
  return true;
}

// Brings the operation types to shared tables that may already have some. OR IGNORE skips a row
// that would break a unique key, so an existing row under that key keeps the office's values and
// the call can be repeated. Other delivered tables are left as they are.
bool AddDeliveredOperationTypes(TMAdoConnection& tables) {
  if (!tables.Connected()) return true;
  for (const ReferenceRows& t : SharedTablesReferenceRows()) {
    if (t.table != QLatin1String("TIPOOPE")) continue;
    NestedTransaction tx(tables);
    // Commit is reached only when the transaction began and every row was accepted or ignored;
    // otherwise the function leaves with false and commits nothing.
    if (!tx.Began() || !InsertRows(tables, t, QStringLiteral("INSERT OR IGNORE"))) return false;
    return tx.Commit().Ok();
  }
  return true;
}

// Moves the delivered director role from code "09" to "03" and gives "09" its present meaning, the
// family collaborator, matching the QUALIFICA rows above. It acts only if "03" is absent and "09"
// still has exactly the earlier delivered content. After a successful run "03" exists, so the next
// call returns at once without a change.
bool RefreshDeliveredPartnerRoles(TMAdoConnection& tables) {
  if (!tables.Connected()) return true;
  QList<QVariantList> rows;
  // IFNULL turns a NULL flag into empty text, so both forms pass as "not set" in the comparison
  // below.
  if (!tables.Select("SELECT COD, DES, IFNULL(OKSOCI, ''), IFNULL(OKAMM, ''), IFNULL(OKCOLL, ''), "
                     "IFNULL(OKASS, '') FROM QUALIFICA WHERE COD IN ('03', '09')",
                     {}, &rows))
    return false;
  // Stays false when neither code is found, and the table is then left alone.
  bool deliveredDirector = false;
  for (const QVariantList& r : rows) {
    if (r[0].toString() == QLatin1String("03")) return true;  // the office's own role: left alone
    // Only a "09" row gets this far. It must be named "Amministratore" with "X" in OKAMM alone; a
    // changed name or one more flag marks it as the office's own, and nothing is touched.
    deliveredDirector = r[1].toString() == QLatin1String("Amministratore") && r[2].toString().isEmpty() &&
                        r[3].toString() == QLatin1String("X") && r[4].toString().isEmpty() && r[5].toString().isEmpty();
  }
  if (!deliveredDirector) return true;
  // The insert and the update belong together. If only the insert were kept, two codes would mean
  // director, and the next call would find "03" and never correct "09". If only the update were
  // kept, the director role would be gone.
  NestedTransaction tx(tables);
  if (!tx.Began() ||
      !tables.Execute("INSERT INTO QUALIFICA (COD, DES, OKSOCI, OKAMM, OKCOLL, OKASS) "
                      "VALUES ('03', 'Amministratore', '', 'X', '', '')") ||
      !tables.Execute("UPDATE QUALIFICA SET DES = 'Collaboratore impresa familiare', OKSOCI = 'X', OKAMM = '', "
                      "OKCOLL = '', OKASS = '' WHERE COD = '09'"))
    return false;
  return tx.Commit().Ok();
}

}  // namespace crv
