// The company list of the overview: loading, the version scan of each
// company's database, the company shown at the top, the VAT columns.
#include <QFileInfo>
#include <QPushButton>

#include "framework/operator_boxes.h"
#include "framework/progress.h"
#include "common/run_values.h"
#include "data/ado_query.h"
#include "books/company_values.h"
#include "data/data_control.h"
#include "data/dataset_exchange.h"
#include "data/db_errors.h"
#include "data/disabled_controls.h"
#include "data/file_version.h"
#include "data/mem_dataset.h"
#include "data/operator_rights.h"
#include "data/schema/update_protocol.h"
#include "data/versione.h"
#include "framework/db_grid.h"
#include "framework/grid_style.h"
#include "framework/medit_str.h"
#include "common/company_paths.h"
#include "shell/overview/query_studio.h"

namespace crv {
namespace {

const QString kCurrentVersion = QString::fromLatin1(CompanySchemaVersion);

}  // namespace

// Empties the table and switches off print and export, which LoadList enables again only if it
// finds rows.
void TWinDlgQueryStudio::ClearList() {
  DITTE->EmptyTable();
  ListLoaded = false;
  BPRINT->setEnabled(false);
  BEXPORT->setEnabled(false);
}

// Fills DITTE with the companies the operator may see, keeping those whose database file exists.
// In an analysis run each row also gets its archive version before it is posted. An error ends the
// reading but not the method: the progress box and the query are still closed, and the buttons
// follow the rows that were kept.
void TWinDlgQueryStudio::LoadList() {
  if (ListLoaded) ClearList();
  DITTE->EmptyTable();
  {
    DisabledControls quiet(*DITTE);
    // The LEFT JOIN keeps companies that have no annual VAT row for the year; their VAT columns
    // stay null. DISABLE needs its own IS NULL test because in SQL a comparison with NULL is not
    // true.
    QString sql = QStringLiteral(
        "SELECT DITTE.*, ARCINFO.IVA_CREDITO, ARCINFO.IVA_DEBITO, ARCINFO.IVA_OKDEF, ARCINFO.IVA_OKSAVEFISC "
        "FROM DITTE LEFT JOIN ARCINFO ON (DITTE.COD = ARCINFO.CODDITTA AND ARCINFO.PERIODO = ? AND ARCINFO.ANNO = ?) "
        "WHERE (DITTE.DISABLE <> ? OR DITTE.DISABLE IS NULL) AND DITTE.OKARCSTD <> 1");
    // The values follow the order of the question marks: period, year, DISABLE. The group is
    // appended last, together with its own condition.
    QVariantList params{QStringLiteral("IVA_ANN"), VatYear, QStringLiteral("X")};
    if (!OperatorGroup.isEmpty()) {
      sql += QStringLiteral(" AND DITTE.GRUPPO = ?");
      params << OperatorGroup;
    }
    sql += QStringLiteral(" ORDER BY DES");
    // Opening the query can fail before the progress box exists, so the box is closed later only
    // if it was really opened.
    bool progressOpen = false;
    try {
      QueryDitte->SetConnection(DataControl ? &DataControl->DBGlobal : nullptr);
      QueryDitte->SetSql(sql, params);
      QueryDitte->Open();
      ProgressOpen(QStringLiteral("Analisi ditte in corso .."), QueryDitte->RecordCount());
      progressOpen = true;
      ProgressSetEscEnabled(VersionAnalysis);
      for (QueryDitte->First(); !QueryDitte->Eof(); QueryDitte->Next()) {
        const QString code = QueryDitte->FieldByName(QStringLiteral("COD"))->AsString();
        // A company without a database file gets no row but still counts as a progress step, since
        // the total is the query's record count.
        if (QFileInfo(GetCompanyDatabasePath(code)).isFile()) {
          DITTE->Append();
          CopyRecordFields(*QueryDitte, *DITTE);
          // Must stay between the copy and Post: the scan writes only while the row is being
          // inserted and its COD, filled by the copy, matches the code.
          if (VersionAnalysis) ScanCompanyVersion(code);
          DITTE->Post();
        }
        ProgressStep();
        // Only an analysis run can be interrupted, and an operator who answers no carries on with
        // the next company. The current row is already posted, so stopping loses nothing that was
        // read.
        if (VersionAnalysis && ProgressInterrupted() &&
            AskConfirmation(QStringLiteral("Termina l'elaborazione ?")))
          break;
      }
    } catch (const EDatabaseError&) {
      // The list keeps the rows read so far.
      if (DITTE->State() == dsInsert || DITTE->State() == dsEdit) DITTE->Cancel();
    }
    if (progressOpen) ProgressClose();
    QueryDitte->Close();
    QueryDitte->SetSql(QString());

    StyleGrid(ListaDitte);
    ListLoaded = true;
    const bool rows = !DITTE->IsEmpty();
    BPRINT->setEnabled(rows);
    BEXPORT->setEnabled(rows);
  }
  // Done outside the block, once the DisabledControls object is gone. The direct call sets the
  // update button for the first row.
  DITTE->First();
  DITTEAfterScroll();
}

// Returns the company's archive version, or "..." when the database file is missing or its version
// can't be read. In those two cases the row is left untouched. The row is written only if it is in
// edit or insert state and belongs to this company, so the caller must open the edit and post it.
QString TWinDlgQueryStudio::ScanCompanyVersion(const QString& companyCode) {
  auto editing = [this, &companyCode] {
    return (DITTE->State() == dsEdit || DITTE->State() == dsInsert) &&
           DITTE->FieldByName(QStringLiteral("COD"))->AsString() == companyCode;
  };
  // The current company's version is already in memory, so its file isn't read. The shortcut
  // applies only when that version is the program's own, and therefore the flags can simply be
  // cleared; with any other value the file decides.
  if (companyCode == CurrentCompanyCode && RecVersioneDitta.loaded && RecVersioneDitta.REL == kCurrentVersion) {
    if (editing()) {
      DITTE->FieldByName(QStringLiteral("VERS"))->SetAsString(kCurrentVersion);
      DITTE->FieldByName(QStringLiteral("NOAGG"))->Clear();
      DITTE->FieldByName(QStringLiteral("TIPORIGA"))->Clear();
    }
    return kCurrentVersion;
  }
  const QString path = GetCompanyDatabasePath(companyCode);
  if (!QFileInfo(path).isFile()) return QStringLiteral("...");
  QString version = QStringLiteral("...");
  // Read-only and without compiling the database's schema: on an office of
  // a thousand companies that was most of the analysis.
  QString rel;
  if (!ReadDatabaseFileVersion(path, rel)) return version;
  version = rel.trimmed();
  if (editing()) {
    try {
      // The row shows only the first four characters, while the comparison and the returned value
      // use the whole trimmed text. A version "10.25" would be shown as "10.2" but compared as
      // "10.25".
      DITTE->FieldByName(QStringLiteral("VERS"))->SetAsString(version.left(4));
      const bool outdated = version != kCurrentVersion;
      // Both flags always change together: "X" when the version differs from the program's in
      // either direction, null when it is equal.
      for (const char* flag : {"NOAGG", "TIPORIGA"}) {
        if (outdated)
          DITTE->FieldByName(QLatin1String(flag))->SetAsString(QStringLiteral("X"));
        else
          DITTE->FieldByName(QLatin1String(flag))->Clear();
      }
    } catch (const EDatabaseError&) {
    }
  }
  return version;
}

// Name and tax code start empty and stay so when the global database is closed, the query fails or
// the code isn't found. The heading then shows blanks instead of the previous company's data.
void TWinDlgQueryStudio::ShowCurrentCompany() {
  CODDITTA->SetValue(CurrentCompanyCode);
  QString name, taxCode;
  if (DataControl && DataControl->DBGlobal.Connected()) {
    QList<QVariantList> rows;
    if (DataControl->DBGlobal.Select(QStringLiteral("SELECT DES, CODFISC FROM DITTE WHERE COD = ?"),
                                     {CurrentCompanyCode}, &rows) &&
        !rows.isEmpty()) {
      name = rows.first().value(0).toString();
      taxCode = rows.first().value(1).toString();
    }
  }
  DESDITTA->SetValue(name);
  CODFISC->SetValue(taxCode);
  ANNO->SetValue(CurrentYearText);
}

// Only the two VAT actions can change these columns, so other codes return at once. The values are
// read with the same period and year as in LoadList, which saves reloading the whole list. If
// there is no ARCINFO row, the grid row keeps what it had.
void TWinDlgQueryStudio::RefreshVatColumns(const QString& action) {
  if (action != QLatin1String("CALCIVAANN") && action != QLatin1String("LIQUIVA")) return;
  if (!DataControl || DITTE->IsEmpty()) return;
  QList<QVariantList> rows;
  if (!DataControl->DBGlobal.Select(
          QStringLiteral("SELECT IVA_CREDITO, IVA_DEBITO, IVA_OKDEF, IVA_OKSAVEFISC FROM ARCINFO "
                         "WHERE ANNO = ? AND CODDITTA = ? AND PERIODO = ?"),
          {VatYear, RowText(QStringLiteral("COD")), QStringLiteral("IVA_ANN")}, &rows) ||
      rows.isEmpty())
    return;
  try {
    DITTE->Edit();
    const char* fields[] = {"IVA_CREDITO", "IVA_DEBITO", "IVA_OKDEF", "IVA_OKSAVEFISC"};
    // The values are taken by position, so this array must keep the order of the columns in the
    // SELECT above.
    for (int i = 0; i < 4; ++i) DITTE->FieldByName(QLatin1String(fields[i]))->SetValue(rows.first().value(i));
    DITTE->Post();
  } catch (const EDatabaseError&) {
    // Post may fail with the edit still open; cancelling restores the row's former values.
    if (DITTE->State() == dsEdit) DITTE->Cancel();
  }
}

}  // namespace crv
