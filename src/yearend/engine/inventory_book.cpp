/*
 * Defines, stores, totals and fills the lists behind the inventory pages. A list has to go through
 * DefineInventoryList first, since the other routines find its columns by name or load rows into
 * them. Saving goes through two side files, ".part" for the new text and ".old" for the previous
 * one, so that the page's file is swapped by renames and not rewritten in place. Filling from the
 * assets reads the database to the end before it touches the list.
 */
#include "yearend/engine/inventory_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include "books/company_context.h"
#include "books/company_years.h"
#include "common/dates.h"
#include "data/dataset_exchange.h"
#include "data/disabled_controls.h"
#include "data/mem_dataset.h"
#include "ledger/engine/entry_lines.h"
#include "data/prepared_statements.h"

namespace crv {

namespace {

QString F(const char* name) { return QString::fromLatin1(name); }

}  // namespace

void DefineInventoryList(InventoryPage page, TMemDataSet& list) {
  if (list.Active()) list.Close();
  TFieldDefs& d = list.FieldDefs();
  d.Clear();
  d.Add(F("NRRIG"), ftAutoInc);
  switch (page) {
    case InventoryPage::Stock:
      d.Add(F("UM"), ftString, 2);
      d.Add(F("QTA"), ftFloat);
      d.Add(F("DES"), ftString, 50);
      d.Add(F("VALUNIT"), ftFloat);
      break;
    case InventoryPage::FixedAssets:
      d.Add(F("DATACQ"), ftDate);
      d.Add(F("DES"), ftString, 30);
      d.Add(F("VALINI"), ftFloat);
      d.Add(F("INCR"), ftFloat);
      break;
    case InventoryPage::Other:
      d.Add(F("DES"), ftString, 50);
      break;
  }
  // Added after the switch so that it closes the layout of each page; InventoryTotal looks it up
  // by this name.
  d.Add(F("VALTOT"), ftFloat);
  list.Open();
}

QString InventoryBookFile(const QString& companyFolder, InventoryPage page, const QString& year) {
  const char* prefix = page == InventoryPage::Stock ? "INVMAG-" : page == InventoryPage::FixedAssets ? "INVIMM-" : "INVALTRI-";
  return QDir(companyFolder).filePath(QString::fromLatin1(prefix) + year.trimmed() + QStringLiteral(".TXT"));
}

Outcome SaveInventoryPage(const QString& path, TDataSet& list) {
  const QString part = path + QStringLiteral(".part");
  const Outcome failed =
      Outcome::Failure(QStringLiteral("Errore durante la scrittura del file ") + QDir::toNativeSeparators(path));
  // A ".part" left by an interrupted save is dropped before the export starts.
  QFile::remove(part);
  if (!ExportDataSetToCsv(list, part)) {
    QFile::remove(part);
    return failed;
  }
  // The old file goes only once the new one is whole.
  const QString old = path + QStringLiteral(".old");
  // QFile::rename does not overwrite an existing target, so a leftover ".old" has to go before the
  // current file can take that name.
  QFile::remove(old);
  if (QFileInfo::exists(path) && !QFile::rename(path, old)) {
    QFile::remove(part);
    return failed;
  }
  if (!QFile::rename(part, path)) {
    // The previous file gets its name back; when there was none, this rename simply fails and
    // nothing changes.
    QFile::rename(old, path);
    QFile::remove(part);
    return failed;
  }
  QFile::remove(old);
  return Outcome::Success();
}

Outcome LoadInventoryPage(const QString& path, TMemDataSet& list) {
  DisabledControls quiet(list);
  // Emptied before the file is looked for, so a year without a file gives an empty list and
  // success, not the rows of the page loaded before.
  list.EmptyTable();
  if (QFileInfo::exists(path) && !ImportCsvToDataSet(list, path, 0))
    return Outcome::Failure(QStringLiteral("Errore durante la lettura del file ") + QDir::toNativeSeparators(path));
  list.First();
  return Outcome::Success();
}

Currency InventoryTotal(TDataSet& list) {
  TField* value = list.FindField(F("VALTOT"));
  // A list without the column totals zero.
  if (!value) return Currency();
  Currency total;
  TRecordBuffer row;
  const int count = list.RecordCount();
  for (int n = 1; n <= count; ++n) {
    if (!list.ReadRecord(n, row)) break;
    total += Currency::FromDouble(row[value->Index()].toDouble());
  }
  // A row being appended is not among the stored ones yet.
  if (list.State() == dsInsert) total += value->AsCurrency();
  return total;
}

Currency StockRowValue(const CompanyContext& company, Currency quantity, Currency unitValue) {
  return RoundCompanyAmount(company, unitValue * quantity.ToDouble());
}

Currency FixedAssetRowValue(const CompanyContext& company, Currency initial, Currency increments) {
  return RoundCompanyAmount(company, initial + increments);
}

Outcome FillInventoryFromAssets(CompanyContext& company, int year, TMemDataSet& list, bool* any) {
  *any = false;
  const QDate end = YearBounds(company, year).last;
  // The coalesce calls keep assets with a null CODCAT or TITUTI: a bare NOT IN or "= 0" on null is
  // not true in SQL and would drop the row.
  Prepared read(company.Connection(),
                QStringLiteral("SELECT DATACQ, DES, TOTACQ, TOTINC, DATVEN FROM CESPITINEW WHERE coalesce(CODCAT, '') "
                               "NOT IN ('98', '99') AND DATACQ <= ? AND coalesce(TITUTI, 0) = 0 ORDER BY DATACQ"));
  if (!read.Query({SqlDate(end)})) return Outcome::Failure(read.Error());
  // The members are filled by position below, so their order must match the push_back, where the
  // sale date, last in the SELECT, comes second.
  struct Asset {
    QDate bought, sold;
    QString des;
    Currency cost, increments;
  };
  std::vector<Asset> assets;
  for (; read.Row(); read.Next())
    assets.push_back({DateFromSql(read.Value(0)), DateFromSql(read.Value(4)), read.Text(1),
                      Currency::FromDouble(read.Double(2)), Currency::FromDouble(read.Double(3))});
  // A read that breaks off midway is caught here, before the list is emptied, so the rows already
  // there survive the failure.
  if (!read.Error().isEmpty()) return Outcome::Failure(read.Error());
  if (assets.empty()) return Outcome::Success();
  *any = true;
  DisabledControls quiet(list);
  list.EmptyTable();
  for (const Asset& a : assets) {
    // With a year ending on 31 December, an asset sold that day is left out, while one sold on 1
    // January stays in; without a valid sale date it stays too.
    if (a.sold.isValid() && a.sold <= end) continue;
    list.Append();
    if (a.bought.isValid()) list.FieldByName(F("DATACQ"))->SetAsDate(a.bought);
    list.FieldByName(F("DES"))->SetAsString(a.des);
    list.FieldByName(F("VALINI"))->SetAsCurrency(a.cost);
    list.FieldByName(F("INCR"))->SetAsCurrency(a.increments);
    list.FieldByName(F("VALTOT"))->SetAsCurrency(a.cost + a.increments);
    list.Post();
  }
  list.First();
  return Outcome::Success();
}

}  // namespace crv
