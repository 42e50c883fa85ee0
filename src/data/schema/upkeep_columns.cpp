#include "data/schema/upkeep_columns.h"

#include "data/schema/structure_routines.h"

namespace crv {

const std::vector<UpkeepColumn>& CompanyUpkeepColumns() {
  // MOVCON.IDDOCRIF: the document a journal line refers to; the lines that
  // release a professional's suspended fees and costs name the document
  // they release.
  // IMP_IDDOC.NRTRASF, IMP_CODICI.NRTRASF: the sender's number of the
  // package whose version of the document or register row the mapping
  // holds, by which a received version is told newer or older
  // (exchange/engine/transfer_import_versions.h); empty on a mapping an
  // earlier release stored.
  // IMP_DISCH.DATAORA: when the sender's export made the package imported
  // (its INFO.DATAORA), which tells a package imported again from another
  // export under the same number (exchange/engine/transfer_numbers.h);
  // empty on a row an earlier release stored.
  // MOVCANCRIC.VARRIC: the sender's change stamp of the deletion kept,
  // which this site's document says it saw when the operator keeps it and
  // it goes back (exchange/engine/kept_deletions.h); empty on a row an
  // earlier release stored.
  static const std::vector<UpkeepColumn> columns = {{"MOVCON", "IDDOCRIF,!"},
                                                    {"IMP_IDDOC", "NRTRASF,!"},
                                                    {"IMP_CODICI", "NRTRASF,!"},
                                                    {"IMP_DISCH", "DATAORA,D"},
                                                    {"MOVCANCRIC", "VARRIC,D"}};
  return columns;
}

QStringList CompanyUpkeepColumnsOf(const QString& table) {
  QStringList names;
  for (const UpkeepColumn& c : CompanyUpkeepColumns())
    if (c.table.compare(table, Qt::CaseInsensitive) == 0) names << c.Name();
  return names;
}

bool HasMissingColumns(const SchemaSession& session, const std::vector<UpkeepColumn>& columns) {
  for (const UpkeepColumn& c : columns)
    if (session.TableExists(c.table) && !session.FieldExists(c.table, c.Name())) return true;
  return false;
}

bool AddMissingColumns(SchemaSession& session, const std::vector<UpkeepColumn>& columns) {
  for (const UpkeepColumn& c : columns)
    if (session.TableExists(c.table) && !session.FieldExists(c.table, c.Name()) &&
        !session.AddFieldsFromFieldList(c.table, c.field))
      return false;
  return true;
}

}  // namespace crv
