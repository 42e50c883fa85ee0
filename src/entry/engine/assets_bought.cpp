/*
 * Keeps the asset rows of a purchase in a dataset and turns them into journal lines.
 * DefineBoughtAssetSet must come first, as it gives the set its columns; PrepareBoughtAssetRows
 * then stamps the purchase's data on the rows, and AppendBoughtAssetLines reads them. The last two
 * walk the whole set and put its cursor back where it was.
 */
#include "entry/engine/assets_bought.h"

#include <exception>

#include "books/company_context.h"
#include "data/ado_query.h"
#include "data/mem_dataset.h"
#include "ledger/engine/entry_lines.h"

namespace crv {

Outcome DefineBoughtAssetSet(CompanyContext& company, TMemDataSet& rows) {
  try {
    if (rows.Active()) rows.Close();
    rows.FieldDefs().Clear();
    TMAdoQuery structure(&company.Connection());
    // The condition is false for any row, so the query brings the columns of the table and no
    // data.
    structure.SetSql(QStringLiteral("SELECT * FROM CESPITINEW WHERE 0"));
    structure.Open();
    rows.CopyStructure(structure);
    structure.Close();
    rows.Open();
  } catch (const std::exception& e) {
    // Dataset errors arrive as exceptions; they are turned into an Outcome here so that callers
    // have one way to see a failure.
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

void PrepareBoughtAssetRows(TDataSet& rows, qint64 iddoc, const TRecCespiti& p) {
  if (rows.IsEmpty()) return;
  const TBookmark at = rows.GetBookmark();
  auto set = [&rows](const char* name, const QVariant& value) {
    if (TField* f = rows.FindField(QString::fromLatin1(name))) f->SetValue(value);
  };
  // An invalid date becomes a null value, which clears the column.
  auto date = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
  for (rows.First(); !rows.Eof(); rows.Next()) {
    rows.Edit();
    // Without an id yet, the rows keep the IDDOC they have.
    if (iddoc > 0) set("IDDOC", iddoc);
    set("CODFOR", p.CODFOR);
    set("NRPROT", p.NRPROT);
    set("DATREG", date(p.DATREG));
    set("NRDOC", p.NRDOC);
    set("SERIE", p.SERIE);
    set("DATACQ", date(p.DATDOC));
    set("CODCENTRO", p.CODCENTRO);
    // Whatever the card chose, an asset bought with the invoice is owned.
    set("TITUTI", 0);
    rows.Post();
  }
  rows.GotoBookmark(at);
}

void AppendBoughtAssetLines(CompanyContext& company, TDataSet& lines, TDataSet& assets, int causalSign) {
  if (assets.IsEmpty()) return;
  const QString side = causalSign == 1 ? QStringLiteral("A") : QStringLiteral("D");
  auto text = [&assets](const char* name) {
    TField* f = assets.FindField(QString::fromLatin1(name));
    return f ? f->AsString().trimmed() : QString();
  };
  const TBookmark at = assets.GetBookmark();
  for (assets.First(); !assets.Eof(); assets.Next()) {
    if (text("COD").isEmpty()) continue;
    // The texts tolerate a missing column, but the cost does not: the set must have TOTACQ.
    AppendEntryLine(company, lines, text("CONTOPATR"), side, text("UNIPRO"), text("DES"),
                    assets.FieldByName(QStringLiteral("TOTACQ"))->AsCurrency());
  }
  assets.GotoBookmark(at);
}

}  // namespace crv
