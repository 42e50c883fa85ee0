/*
 * Hands the outcome of a confirmed list to its caller through two globals: the chosen row as a
 * snapshot, and the list's rows as an in-memory dataset. Both functions read through a query on
 * the given connection, and a std::exception from it ends as an empty snapshot or a false return
 * rather than reaching the caller. The dataset is the caller's own and is used only while its
 * pointer is set.
 */
#include "framework/lookups/list_results.h"

#include "data/ado_connection.h"
#include "data/ado_query.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "data/record_snapshot.h"
#include "data/schema/ddl.h"

namespace crv {

TMemDataSet* ListResultDataset = nullptr;
TMDataLink LastRecordSelect;

void KeepChosenRow(TMAdoConnection* connection, const QStringList& names, const QVariantList& values) {
  // Cleared before the checks, so an early return cannot leave the row of an earlier list behind.
  LastRecordSelect.Clear();
  if (!connection || !connection->Connected() || names.isEmpty() || values.size() != names.size()) return;
  // The row goes through one SELECT of bound values, so that the snapshot
  // gets its fields as any dataset's.
  QStringList columns;
  // Names and values are cut at the same limit, so each marker keeps its value: COD and DES become
  // two columns bound to the first and second values.
  for (const QString& name : names.mid(0, TMDataLink::MaxFields)) columns << QStringLiteral("? AS ") + QuoteIdentifier(name);
  try {
    TMAdoQuery row(connection);
    row.SetSql(QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')), values.mid(0, TMDataLink::MaxFields));
    row.Open();
    LastRecordSelect.LoadRecord(&row);
    row.Close();
  } catch (const std::exception&) {
    LastRecordSelect.Clear();
  }
}

bool FillListResultDataset(TMAdoConnection* connection, const QString& sql, const QVariantList& values,
                           const QString& chosenKey) {
  TMemDataSet* target = ListResultDataset;
  if (!target || !connection || !connection->Connected()) return false;
  try {
    TMAdoQuery rows(connection);
    rows.SetSql(sql, values);
    // Opened before the target is touched, so a query that fails here leaves the caller's dataset
    // as it was.
    rows.Open();
    {
      DisabledControls quiet(*target);
      // A structure the caller has already defined is kept; only a dataset without one takes the
      // query's columns.
      if (target->FieldDefs().Count() == 0 && target->FieldsDefinition.Count() == 0) target->CopyStructure(rows);
      if (!target->Active()) target->Open();
      target->LoadDataset(rows);
      if (target->FindField(QStringLiteral("COD"))) target->Locate(QStringLiteral("COD"), chosenKey);
    }
    rows.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace crv
