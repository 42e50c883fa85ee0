#pragma once
// The inventory book of a year, kept outside the database: three pages
// (stock, fixed assets, other items), each a free list of lines with a
// value, stored as an exchange text file per year in the company folder.
// The fixed-asset page can be filled from the asset register.
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class CompanyContext;
class TDataSet;
class TMemDataSet;

enum class InventoryPage { Stock, FixedAssets, Other };

// The page's list: NRRIG (autonumber) and its columns, VALTOT last.
void DefineInventoryList(InventoryPage page, TMemDataSet& list);
// <folder>/INVMAG-<year>.TXT, INVIMM-<year>.TXT, INVALTRI-<year>.TXT.
QString InventoryBookFile(const QString& companyFolder, InventoryPage page, const QString& year);

// Writes the list into a file beside the page's own and puts it in its
// place only once complete; a failure names the file and leaves the old
// one as it was.
Outcome SaveInventoryPage(const QString& path, TDataSet& list);
// Empties the list and reads the file when there is one (NRRIG numbered
// again); the list is left on its first row.
Outcome LoadInventoryPage(const QString& path, TMemDataSet& list);

// The page's total: VALTOT over every row, the row being typed included.
Currency InventoryTotal(TDataSet& list);
// A stock row's value, QTA x VALUNIT, and a fixed asset's, VALINI + INCR,
// rounded to the company's amount decimals.
Currency StockRowValue(const CompanyContext& company, Currency quantity, Currency unitValue);
Currency FixedAssetRowValue(const CompanyContext& company, Currency initial, Currency increments);

// Owned assets bought by the end of the year and not sold by then, the
// categories "98" and "99" apart, by purchase date. With none, the list
// keeps its rows and any is false; otherwise it holds just them.
Outcome FillInventoryFromAssets(CompanyContext& company, int year, TMemDataSet& list, bool* any);
inline constexpr char kNoAssetsToInsert[] = "Non ci sono cespiti da inserire";

}  // namespace crv
