#include "data/schema/upkeep_indexes.h"

#include <QSet>

#include "data/ado_connection.h"
#include "data/held_rows.h"
#include "data/schema/ddl.h"
#include "data/schema/structure_routines.h"
#include "data/schema/upkeep_tables.h"

namespace crv {

const std::vector<UpkeepIndex>& GlobalUpkeepIndexes() {
  static const std::vector<UpkeepIndex> indexes = {
      {"DATI_GLOBAL:LASDITTE", "DATACC", "DATACC"},
      {"DATI_GLOBAL:LASDITTE", "CODOPDATACC", "CODOP,DATACC"},
      {"DATI_GLOBAL:LASDITTE", "CODDITTADATACC", "CODDITTA,DATACC"},
  };
  return indexes;
}

const std::vector<UpkeepIndex>& CompanyUpkeepIndexes() {
  static const QString kHeldRows = QString::fromLatin1(kHeldRowsCondition);
  static const std::vector<UpkeepIndex> indexes = {
      {"DATI_DITTA:MOVIVA", "PROTOCOLLO", "CODATT,TIPOREG,NRSEZ,ANNO,NRPROT"},
      {"DATI_DITTA:RIGIVA", "PERIODO", "CODATT,ANNO,MESE"},
      {"DATI_DITTA:MOVIVA", "REGISTRODATREG", "TIPOREG,DATREG"},
      {"DATI_DITTA:MOVIVA", "FATTPAGATA", "IDDOCFATPAG"},
      {"DATI_DITTA:MOVCON", "CONTODATA", "KEYCONTO,DATREG,IDDOC,IDRIG"},
      {"DATI_DITTA:NEWPART", "CONTODATA", "KEYCONTO,DATDOC"},
      {"DATI_DITTA:NEWPART", "TIPOCONTO", "TIPOPART,KEYCONTO"},
      {"DATI_DITTA:NEWPAGRIG", "CONTODATA", "KEYCONTO,DATPAG"},
      {"DATI_DITTA:NEWSCAD", "CONTODATA", "KEYCONTO,DATSCAD"},
      {"DATI_DITTA:NEWSCAD", "TIPODATA", "TIPOPART,DATSCAD"},
      {"DATI_DITTA:NEWPAG", "DATPAG", "DATPAG"},
      {"DATI_DITTA:COMPTER", "TIPOANADATA", "TIPOMOV,CODANA,DATDOC"},
      {"DATI_DITTA:GIOCON", "BLOCCHI", "STATOP", kHeldRows},
      {"DATI_DITTA:MOVIVA", "BLOCCHI", "STATOP", kHeldRows},
      {"DATI_DITTA:PARCFAT", "BLOCCHI", "STATOP", kHeldRows},
      {"DATI_DITTA:TMAG", "BLOCCHI", "STATOP", kHeldRows},
  };
  return indexes;
}

bool EnsureCompanyIndexes(TMAdoConnection& company) {
  SchemaSession session;
  session.SetConnection(QString::fromLatin1(kAliasCompany), &company);
  return CreateMissingTables(session, CompanyUpkeepTables()) && CreateMissingIndexes(session, CompanyUpkeepIndexes()) &&
         DropSurplusCompanyIndexes(company);
}

bool DropSurplusCompanyIndexes(TMAdoConnection& company) {
  // Companies updated through every release carry the account index of
  // the journal lines and the registration date of the VAT documents
  // twice; the account alone is the head of the account-and-date index.
  // Each of them is one more index page written at a random place for
  // every line posted, which on a large company is most of a batch's cost.
  // The VAT documents and their lines: the register kind alone leads the
  // register-and-date index, the activity alone the period index, the
  // document alone the lines' key; no statement seeks a document by its
  // number, series, customer, supplier or account (the duplicate check
  // seeks the document date, and the rest reads the document after). The
  // journal lines: the document alone leads their key; no statement seeks
  // them by year or month alone (a year's lines are read by date), nor the
  // VAT lines by month, ventilation kind, register kind or self-invoice
  // kind alone (a settlement's reads seek the period and filter those).
  return DropRepeatedIndexes(company, QStringLiteral("MOVCON")) &&
         DropRepeatedIndexes(company, QStringLiteral("MOVIVA")) &&
         DropIndexesLeading(company, QStringLiteral("MOVCON"), QStringLiteral("MOVCON_CONTODATA")) &&
         DropIndexesLeadingTheKey(company, QStringLiteral("MOVCON")) &&
         DropIndexesOn(company, QStringLiteral("MOVCON"), {{"ANNO"}, {"MESE"}}) &&
         DropIndexesOn(company, QStringLiteral("RIGIVA"), {{"MESE"}, {"TVENT"}, {"TIPOREG"}, {"TIPOAUTOFT"}}) &&
         DropIndexesLeading(company, QStringLiteral("MOVIVA"), QStringLiteral("MOVIVA_REGISTRODATREG")) &&
         DropIndexesLeading(company, QStringLiteral("RIGIVA"), QStringLiteral("RIGIVA_PERIODO")) &&
         DropIndexesLeadingTheKey(company, QStringLiteral("RIGIVA")) &&
         DropIndexesOn(company, QStringLiteral("MOVIVA"),
                       {{"NRDOC"}, {"SERIE"}, {"CODCLI"}, {"CODFOR"}, {"CODANA"}});
}

bool HasMissingIndexes(const SchemaSession& session, const std::vector<UpkeepIndex>& indexes) {
  for (const UpkeepIndex& ix : indexes)
    if (session.TableExists(ix.target) && !session.IndexExists(ix.target, ix.name)) return true;
  return false;
}

bool CreateMissingIndexes(SchemaSession& session, const std::vector<UpkeepIndex>& indexes) {
  for (const UpkeepIndex& ix : indexes)
    if (session.TableExists(ix.target) && !session.CreateIndexIfMissing(ix.target, ix.name, ix.columns, false, ix.where))
      return false;
  return true;
}

namespace {

// The plain (neither unique nor partial) indexes of a table, in the order
// they were created (sqlite_master's), each with its upper-case column list.
bool PlainIndexes(TMAdoConnection& db, const QString& table, QList<std::pair<QString, QStringList>>* out) {
  QList<QVariantList> indexes;
  if (!db.Select(QStringLiteral("SELECT m.name FROM sqlite_master m WHERE m.type = 'index' AND "
                                "m.tbl_name = ? COLLATE NOCASE AND m.sql IS NOT NULL AND "
                                "NOT EXISTS (SELECT 1 FROM pragma_index_list(m.tbl_name) l "
                                "WHERE l.name = m.name AND (l.\"unique\" OR l.partial)) ORDER BY m.rowid"),
                 {table}, &indexes))
    return false;
  for (const QVariantList& row : indexes) {
    const QString name = row.value(0).toString();
    QList<QVariantList> columns;
    if (!db.Select(QStringLiteral("SELECT upper(name) FROM pragma_index_info(?) ORDER BY seqno"), {name}, &columns))
      return false;
    QStringList list;
    for (const QVariantList& c : columns) list << c.value(0).toString();
    out->append({name, list});
  }
  return true;
}

}  // namespace

bool DropRepeatedIndexes(TMAdoConnection& db, const QString& table) {
  QList<std::pair<QString, QStringList>> indexes;
  if (!PlainIndexes(db, table, &indexes)) return false;
  QSet<QString> seen;
  for (const auto& [name, columns] : indexes) {
    const QString key = columns.join(QLatin1Char(','));
    if (!seen.contains(key)) {
      seen.insert(key);
      continue;
    }
    if (!db.Execute("DROP INDEX " + QuoteIdentifier(name))) return false;
  }
  return true;
}

bool DropIndexesLeading(TMAdoConnection& db, const QString& table, const QString& longer) {
  QList<std::pair<QString, QStringList>> indexes;
  if (!PlainIndexes(db, table, &indexes)) return false;
  QStringList head;
  for (const auto& [name, columns] : indexes)
    if (name.compare(longer, Qt::CaseInsensitive) == 0) head = columns;
  if (head.isEmpty()) return true;  // nothing covers them yet
  for (const auto& [name, columns] : indexes)
    if (columns.size() < head.size() && head.mid(0, columns.size()) == columns &&
        !db.Execute("DROP INDEX " + QuoteIdentifier(name)))
      return false;
  return true;
}

bool DropIndexesLeadingTheKey(TMAdoConnection& db, const QString& table) {
  QList<QVariantList> keyColumns;
  if (!db.Select(QStringLiteral("SELECT upper(name) FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"), {table},
                 &keyColumns))
    return false;
  QStringList key;
  for (const QVariantList& c : keyColumns) key << c.value(0).toString();
  if (key.isEmpty()) return true;
  QList<std::pair<QString, QStringList>> indexes;
  if (!PlainIndexes(db, table, &indexes)) return false;
  for (const auto& [name, columns] : indexes)
    if (columns.size() <= key.size() && key.mid(0, columns.size()) == columns &&
        !db.Execute("DROP INDEX " + QuoteIdentifier(name)))
      return false;
  return true;
}

bool DropIndexesOn(TMAdoConnection& db, const QString& table, const QList<QStringList>& columnLists) {
  QList<std::pair<QString, QStringList>> indexes;
  if (!PlainIndexes(db, table, &indexes)) return false;
  for (const auto& [name, columns] : indexes)
    if (columnLists.contains(columns) && !db.Execute("DROP INDEX " + QuoteIdentifier(name))) return false;
  return true;
}

}  // namespace crv
