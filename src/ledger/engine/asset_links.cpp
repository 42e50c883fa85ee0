/*
 * Keeps the asset cards in CESPITINEW, and their increment and leasing rows, in step with the
 * document that bought, sold, increased or leased them. A document finds its cards through IDDOC
 * for a purchase and IDDOCVEN for a sale, while increments and leasing have tables of their own
 * keyed by the document. Purchase and sale lines travel in datasets, increments and leasing in
 * records. Writes that touch several rows run in a nested transaction that commits last. Where a
 * purchase or an increment changes the figures behind a card, the card's totals are recomputed
 * from its stored rows before the commit.
 */
#include "ledger/engine/asset_links.h"

#include <QSet>
#include <QStringList>

#include <exception>

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/dataset.h"
#include "data/mem_dataset.h"
#include "data/nested_transaction.h"
#include "ledger/engine/entry_lines.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "ledger/engine/document_edit.h"

namespace crv {
namespace {

// An invalid date is bound as NULL, so an unset date never reaches the table as a value.
QVariant DateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

Outcome Failed(const Prepared& p) { return Outcome::Failure(p.Error()); }

// The columns of a table, from the database.
QStringList TableColumns(CompanyContext& company, const QString& table) {
  QStringList columns;
  Prepared info(company.Connection(), QStringLiteral("SELECT name FROM pragma_table_info(?)"));
  if (!info.Query({table})) return columns;
  for (bool row = info.Row(); row; row = info.Next()) columns << info.Text(0);
  return columns;
}

// The rows of a query copied into a set by column name (emptied first, left
// on its first line).
Outcome CopyRowsInto(CompanyContext& company, const QString& sql, const QVariantList& values,
                     TCustomMemDataSet& set) {
  // The dataset calls may throw, while callers expect an Outcome, so exceptions are turned into
  // failures here.
  try {
    set.EmptyTable();
    Prepared read(company.Connection(), sql);
    if (!read.Query(values)) return Failed(read);
    for (bool row = read.Row(); row; row = read.Next()) {
      set.Append();
      // Matching goes by name: a column the set has no field for is passed over, and a NULL is
      // copied as an empty variant, not as zero or blank text.
      for (int c = 0; c < read.ColumnCount(); ++c)
        if (TField* f = set.FindField(read.ColumnName(c))) f->SetValue(read.IsNull(c) ? QVariant() : read.Value(c));
      set.Post();
    }
    // The loop ends in the same way at the last row and at a read error, so the error has to be
    // asked for afterwards; without this a partial copy would pass as complete.
    if (!read.Error().isEmpty()) return Failed(read);
    set.First();
  } catch (const std::exception& e) {
    // A line still open after Append is cancelled, so the set is not handed back in the middle of
    // an insert.
    if (set.State() == dsInsert || set.State() == dsEdit) set.Cancel();
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return Outcome::Success();
}

// Gives the codes of the cards whose link column holds the document. The column name is put into
// the SQL text, so it must be a fixed name from the code and not outside input. When ok comes back
// false the list may be partial and must not be used.
QStringList AssetsOf(CompanyContext& company, const QString& column, qint64 iddoc, bool* ok) {
  QStringList codes;
  Prepared read(company.Connection(),
                QStringLiteral("SELECT COD FROM CESPITINEW WHERE %1 = ? ORDER BY COD").arg(column));
  *ok = read.Query({iddoc});
  if (!*ok) return codes;
  for (bool row = read.Row(); row; row = read.Next()) codes << read.Text(0);
  *ok = read.Error().isEmpty();
  return codes;
}

// Removes the first increment row of the document, by its full key COD, ANNO, NRIG, and reports
// which asset it belonged to. With no row it succeeds and leaves code as it was, so callers pass
// an empty string and read "still empty" as "nothing removed".
Outcome DeleteIncrementRow(CompanyContext& company, qint64 iddoc, QString* code) {
  Prepared find(company.Connection(),
                QStringLiteral("SELECT COD, ANNO, NRIG FROM MOVCESPNEW WHERE IDDOC = ? ORDER BY COD, ANNO, NRIG "
                               "LIMIT 1"));
  if (!find.Query({iddoc})) return Failed(find);
  if (!find.Row()) return Outcome::Success();
  *code = find.Text(0);
  const QVariantList key{find.Text(0), find.Text(1), find.Int(2)};
  Prepared remove(company.Connection(), QStringLiteral("DELETE FROM MOVCESPNEW WHERE COD = ? AND ANNO = ? AND NRIG = ?"));
  if (!remove.Execute(key)) return Failed(remove);
  return Outcome::Success();
}

// What of a card others write, never the purchase's save from the copy it
// showed: the sale that sold it (the sale's own link), the funds its
// yearly rows give (recalculated from them after the write), the mark of
// the station changing it.
bool WrittenByOthers(const QString& column) {
  static const QStringList others = {"IDDOCVEN", "CODCLI",     "NRDOCVEN", "SERIEVEN", "DATVEN",  "DATEND",
                                     "TOTVEN",   "MINUS",      "PLUS",     "TOTINC",   "VALBENE", "NOAMM",
                                     "QUOTEAMM", "QUOTENOAMM", "RESIDUO",  "STATMODE", "STATOP"};
  return others.contains(column);
}

}  // namespace

// Makes the cards of the purchase equal to the lines of the set: each line is inserted or updated
// by COD, then cards linked before but no longer in the set are deleted. An empty set therefore
// deletes all of the purchase's cards. The set is walked from its first line and ends up past its
// last.
Outcome WriteAssetsOfPurchase(DocumentEdit& edit, TDataSet& assets) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = false;
  // Read before the upserts, since afterwards the former links could no longer be told from the
  // new ones.
  const QStringList before = AssetsOf(company, QStringLiteral("IDDOC"), iddoc, &ok);
  if (!ok) return Outcome::Failure(company.Connection().LastError());
  const QStringList columns = TableColumns(company, QStringLiteral("CESPITINEW"));
  QSet<QString> kept;
  try {
    assets.First();
    while (!assets.Eof()) {
      TField* codeField = assets.FindField(QStringLiteral("COD"));
      const QString code = codeField ? codeField->AsString() : QString();
      // COD is the conflict key of the upsert, so a line without one cannot be matched to a card
      // and the whole write stops.
      if (code.isEmpty()) return Outcome::Failure(QStringLiteral("Codice cespite mancante"));
      kept.insert(code);
      QStringList names{QStringLiteral("COD"), QStringLiteral("IDDOC")};
      QVariantList values{code, iddoc};
      // The column list comes from the table, so extra fields in the set are ignored, and a table
      // column the set lacks is left out of the statement, which keeps its stored value on an
      // update.
      for (const QString& column : columns) {
        if (column == QLatin1String("COD") || column == QLatin1String("IDDOC") || WrittenByOthers(column)) continue;
        if (TField* f = assets.FindField(column)) {
          names << column;
          values << (f->IsNull() ? QVariant() : f->Value());
        }
      }
      QStringList updates;
      // Starts at 1 to leave out COD, the key itself. IDDOC stays in, so a card that already
      // exists under this code becomes linked to this document.
      for (int i = 1; i < names.size(); ++i) updates << names[i] + QStringLiteral(" = excluded.") + names[i];
      Prepared upsert(company.Connection(),
                      QStringLiteral("INSERT INTO CESPITINEW (%1) VALUES (%2) ON CONFLICT (COD) DO UPDATE SET %3")
                          .arg(names.join(QStringLiteral(", ")),
                               QStringList(QList<QString>(names.size(), QStringLiteral("?"))).join(QStringLiteral(", ")),
                               updates.join(QStringLiteral(", "))));
      if (!upsert.Execute(values)) return Failed(upsert);
      assets.Next();
    }
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  // Runs after the upserts because the purchase may have changed TOTACQ or PERCDED, from which the
  // skipped totals are derived. On a new card this is also what first fills them.
  for (const QString& code : kept)
    if (Outcome r = RecalculateAssetFunds(company, code); !r) return r;
  // If the purchase had cards 10, 11 and 12 and the set now holds 10 and 12, only 11 is deleted.
  for (const QString& code : before) {
    if (kept.contains(code)) continue;
    Prepared remove(company.Connection(), QStringLiteral("DELETE FROM CESPITINEW WHERE COD = ?"));
    if (!remove.Execute({code})) return Failed(remove);
  }
  return tx.Commit();
}

Outcome LoadAssetsOfPurchase(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& assets) {
  return CopyRowsInto(company, QStringLiteral("SELECT * FROM CESPITINEW WHERE IDDOC = ? ORDER BY COD"), {iddoc},
                      assets);
}

// Deletes the cards of the purchase and frees their numbers. It does not repeat the test of
// CanDeleteAssetsOfPurchase, so a caller that depends on that answer must ask for it first.
Outcome DeleteAssetsOfPurchase(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  bool ok = false;
  const QStringList codes = AssetsOf(company, QStringLiteral("IDDOC"), iddoc, &ok);
  if (!ok) return Outcome::Failure(company.Connection().LastError());
  for (const QString& code : codes) {
    Prepared remove(company.Connection(), QStringLiteral("DELETE FROM CESPITINEW WHERE COD = ?"));
    if (!remove.Execute({code})) return Failed(remove);
    bool numeric = false;
    // AUTONUM identifies a number by integer, so "0012" releases 12. A code such as "A7" does not
    // convert; its card is deleted and there is no number to release.
    const int number = code.trimmed().toInt(&numeric);
    if (!numeric) continue;
    // The numbering group offers the code again to the next asset.
    Prepared release(company.Connection(),
                     QStringLiteral("UPDATE AUTONUM SET USATO = '' WHERE IDGROUP = ? AND ID = ?"));
    if (!release.Execute({QStringLiteral("CESPITI"), number})) return Failed(release);
  }
  return tx.Commit();
}

// True only when none of the purchase's cards has a row in the three tables below. A failed query
// also answers false, so a read error blocks the deletion instead of allowing it. A purchase
// without cards gives true.
bool CanDeleteAssetsOfPurchase(CompanyContext& company, qint64 iddoc) {
  bool ok = false;
  const QStringList codes = AssetsOf(company, QStringLiteral("IDDOC"), iddoc, &ok);
  if (!ok) return false;
  for (const QString& code : codes) {
    for (const char* table : {"MOVCESPNEW", "CESPITIINC", "CESPITILEASING"}) {
      Prepared find(company.Connection(),
                    QStringLiteral("SELECT 1 FROM %1 WHERE COD = ? LIMIT 1").arg(QLatin1String(table)));
      if (!find.Query({code}) || find.Row()) return false;
    }
  }
  return true;
}

// Resets the sale columns of the cards this document sold, and DATEND with them. The filter is
// IDDOCVEN, so cards sold by other documents are untouched, and matching no card is still a
// success. It opens no transaction itself; WriteAssetSaleLink calls it inside its own.
Outcome ClearAssetSaleLink(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  Prepared clear(company.Connection(),
                 QStringLiteral("UPDATE CESPITINEW SET IDDOCVEN = NULL, CODCLI = '', NRDOCVEN = '', SERIEVEN = '', "
                                "DATVEN = NULL, DATEND = NULL, TOTVEN = 0, MINUS = 0, PLUS = 0 WHERE IDDOCVEN = ?"));
  if (!clear.Execute({iddoc})) return Failed(clear);
  return Outcome::Success();
}

// Rebuilds the sale link from nothing: clears what the document had sold, then marks the cards now
// in the set. The purchase link and the other card data stay as they are.
Outcome WriteAssetSaleLink(DocumentEdit& edit, TDataSet& assets) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  // Must come before the new links. A card taken off the sale is not in the set, so the loop below
  // would not reach it and it would stay marked as sold.
  if (Outcome r = ClearAssetSaleLink(edit); !r) return r;
  struct {
    QString CODCLI, NRDOC, SERIE;
    QDate DATDOC;
  } sale;
  {
    Prepared read(company.Connection(), QStringLiteral("SELECT CODCLI, NRDOC, SERIE, DATDOC FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Failed(read);
    // Customer, number and date come from the stored MOVIVA row, which must therefore be written
    // before this call. Without a row the texts stay empty and both dates become NULL.
    if (read.Row()) sale = {read.Text(0), read.Text(1), read.Text(2), read.Value(3).toDate()};
  }
  try {
    assets.First();
    while (!assets.Eof()) {
      // A field absent from the set counts as zero; a present one is rounded by the company's rule
      // before it is stored.
      auto amount = [&](const char* name) {
        TField* f = assets.FindField(QLatin1String(name));
        return f ? RoundCompanyAmount(company, f->AsCurrency()).ToDouble() : 0.0;
      };
      TField* code = assets.FindField(QStringLiteral("COD"));
      Prepared link(company.Connection(),
                    QStringLiteral("UPDATE CESPITINEW SET IDDOCVEN = ?, CODCLI = ?, NRDOCVEN = ?, SERIEVEN = ?, "
                                   "DATVEN = ?, TOTVEN = ?, MINUS = ?, PLUS = ?, DATEND = ? WHERE COD = ?"));
      // The document date is bound twice, for DATVEN and for DATEND, so the sale also sets the end
      // date of the asset.
      if (!link.Execute({iddoc, sale.CODCLI, sale.NRDOC, sale.SERIE, DateOrNull(sale.DATDOC), amount("TOTVEN"),
                         amount("MINUS"), amount("PLUS"), DateOrNull(sale.DATDOC),
                         code ? code->AsString() : QString()}))
        return Failed(link);
      assets.Next();
    }
  } catch (const std::exception& e) {
    return Outcome::Failure(QString::fromUtf8(e.what()));
  }
  return tx.Commit();
}

Outcome LoadAssetsOfSale(CompanyContext& company, qint64 iddoc, TCustomMemDataSet& assets) {
  return CopyRowsInto(company, QStringLiteral("SELECT * FROM CESPITINEW WHERE IDDOCVEN = ? ORDER BY COD"), {iddoc},
                      assets);
}

// The record is reset first, so document 0 and a document without a leasing row both give the
// default record and success.
Outcome LoadCespLeasing(CompanyContext& company, qint64 iddoc, TRecCespLeasing& r) {
  r = TRecCespLeasing();
  if (iddoc == 0) return Outcome::Success();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT COD, DATREG, NRPROT, DATDOC, NRDOC, SERIE, TOTIMP, TOTIVADET, TOTIVAIND, "
                               "OKMAXCANONE FROM CESPITILEASING WHERE IDDOC = ?"));
  if (!read.Query({iddoc})) return Failed(read);
  if (!read.Row()) return Outcome::Success();
  r.COD = read.Text(0);
  r.DATREG = read.Value(1).toDate();
  // A NULL protocol number is kept as empty text, distinct from "0"; WriteCespLeasing turns the
  // empty text back into NULL.
  r.NRPROT = read.IsNull(2) ? QString() : read.Text(2);
  r.DATDOC = read.Value(3).toDate();
  r.NRDOC = read.Text(4);
  r.SERIE = read.Text(5);
  r.TOTIMP = Currency::FromDouble(read.Double(6));
  r.TOTIVADET = Currency::FromDouble(read.Double(7));
  r.TOTIVAIND = Currency::FromDouble(read.Double(8));
  r.OKMAXCANONE = read.Int(9) != 0;
  return Outcome::Success();
}

// Keeps one leasing row per document, with IDDOC as the conflict key. NEWOP and NEWDATA are bound
// for the insert but missing from the update list, so saving again changes the change stamps and
// keeps the creation ones.
Outcome WriteCespLeasing(DocumentEdit& edit, const TRecCespLeasing& r) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc == 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  const QString now = SqlDateTime(company.Now());
  Prepared upsert(company.Connection(),
                  QStringLiteral("INSERT INTO CESPITILEASING (IDDOC, COD, DATREG, NRPROT, DATDOC, NRDOC, SERIE, TOTIMP, "
                                 "TOTIVADET, TOTIVAIND, OKMAXCANONE, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, "
                                 "STATMODE, STATOP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '') "
                                 "ON CONFLICT (IDDOC) DO UPDATE SET COD = excluded.COD, DATREG = excluded.DATREG, "
                                 "NRPROT = excluded.NRPROT, DATDOC = excluded.DATDOC, NRDOC = excluded.NRDOC, "
                                 "SERIE = excluded.SERIE, TOTIMP = excluded.TOTIMP, TOTIVADET = excluded.TOTIVADET, "
                                 "TOTIVAIND = excluded.TOTIVAIND, OKMAXCANONE = excluded.OKMAXCANONE, "
                                 "VAROP = excluded.VAROP, VARDAT = excluded.VARDAT, VARWEB = excluded.VARWEB"));
  // The flag is stored as -1 for true and 0 for false, and loading accepts any nonzero value as
  // true. The three amounts are rounded before they are bound.
  if (!upsert.Execute({iddoc, r.COD, DateOrNull(r.DATREG), r.NRPROT.isEmpty() ? QVariant() : QVariant(r.NRPROT.toLongLong()),
                       DateOrNull(r.DATDOC), r.NRDOC, r.SERIE, RoundCompanyAmount(company, r.TOTIMP).ToDouble(),
                       RoundCompanyAmount(company, r.TOTIVADET).ToDouble(),
                       RoundCompanyAmount(company, r.TOTIVAIND).ToDouble(), r.OKMAXCANONE ? -1 : 0,
                       company.OperatorCode(), now, company.OperatorCode(), now, now}))
    return Failed(upsert);
  return Outcome::Success();
}

Outcome DeleteCespLeasing(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc == 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  Prepared remove(company.Connection(), QStringLiteral("DELETE FROM CESPITILEASING WHERE IDDOC = ?"));
  if (!remove.Execute({iddoc})) return Failed(remove);
  return Outcome::Success();
}

// Takes the first row by COD, ANNO, NRIG, the same order DeleteIncrementRow uses, so the increment
// shown is the one a later write replaces.
Outcome LoadCespIncr(CompanyContext& company, qint64 iddoc, TRecCespIncr& record) {
  record = TRecCespIncr();
  if (iddoc == 0) return Outcome::Success();
  Prepared read(company.Connection(),
                QStringLiteral("SELECT COD, DATACQ, INC, DES FROM MOVCESPNEW WHERE IDDOC = ? ORDER BY COD, ANNO, NRIG "
                               "LIMIT 1"));
  if (!read.Query({iddoc})) return Failed(read);
  if (!read.Row()) return Outcome::Success();
  record.COD = read.Text(0);
  record.DATACQ = read.Value(1).toDate();
  record.INC = Currency::FromDouble(read.Double(2));
  record.DES = read.Text(3);
  return Outcome::Success();
}

// Replaces the document's increment by deleting the old row and inserting a new one, because asset
// and year are part of the key and either may have changed. The asset must exist: recalculating
// its funds fails otherwise, and the commit is not reached.
Outcome WriteCespIncr(DocumentEdit& edit, const TRecCespIncr& r) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  if (iddoc == 0) return Outcome::Failure(QStringLiteral("Identificativo del documento mancante"));
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  QString old;
  if (Outcome d = DeleteIncrementRow(company, iddoc, &old); !d) return d;
  const QString year = YearStr(r.DATACQ);
  int nrig = 1;
  {
    // The old row is already gone, so it does not count here. With rows 1 and 2 where 2 was this
    // document's, the maximum is 1 and the new row is 2 again. On an empty year max gives one row
    // holding NULL, and numbering starts at 1.
    Prepared last(company.Connection(), QStringLiteral("SELECT max(NRIG) FROM MOVCESPNEW WHERE COD = ? AND ANNO = ?"));
    if (!last.Query({r.COD, year})) return Failed(last);
    if (last.Row() && !last.IsNull(0)) nrig = int(last.Int(0)) + 1;
  }
  const QString now = SqlDateTime(company.Now());
  Prepared insert(company.Connection(),
                  QStringLiteral("INSERT INTO MOVCESPNEW (COD, ANNO, NRIG, IDDOC, DES, TIPO, PERC, INC, AMM, NOAMM, "
                                 "DATACQ, NEWOP, NEWDATA, VAROP, VARDAT, VARWEB, FLAGTRASF, STATMODE, STATOP) VALUES "
                                 "(?, ?, ?, ?, ?, '6', 0, ?, 0, 0, ?, ?, ?, ?, ?, ?, 1, 0, '')"));
  // AMM and NOAMM are written as zero, so the increment raises the value of the asset and adds
  // nothing to its depreciation sums.
  if (!insert.Execute({r.COD, year, nrig, iddoc, r.DES, RoundCompanyAmount(company, r.INC).ToDouble(),
                       DateOrNull(r.DATACQ), company.OperatorCode(), now, company.OperatorCode(), now, now}))
    return Failed(insert);
  // When the increment moved from one asset to another, the former one has lost an amount and
  // needs its totals redone as well.
  if (!old.isEmpty() && old != r.COD)
    if (Outcome f = RecalculateAssetFunds(company, old); !f) return f;
  if (Outcome f = RecalculateAssetFunds(company, r.COD); !f) return f;
  return tx.Commit();
}

Outcome DeleteCespIncr(DocumentEdit& edit) {
  CompanyContext& company = edit.Company();
  const qint64 iddoc = edit.Iddoc();
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  QString code;
  if (Outcome r = DeleteIncrementRow(company, iddoc, &code); !r) return r;
  // An empty code means the document had no increment row, so there is no asset to recalculate and
  // the call still succeeds.
  if (!code.isEmpty())
    if (Outcome r = RecalculateAssetFunds(company, code); !r) return r;
  return tx.Commit();
}

// Rebuilds the derived totals of a card from its carried-over figures (the RIP columns), its
// purchase amount and the sums of its yearly rows. Nothing is added to the previous totals, so
// repeating the call gives the same result. It must run after the change to the rows or the card,
// inside the caller's transaction if both are to stand or fall together.
Outcome RecalculateAssetFunds(CompanyContext& company, const QString& code) {
  Currency totacq, riptotinc, ripquoteamm, ripquotenoamm;
  double percded = 0;
  {
    Prepared asset(company.Connection(),
                   QStringLiteral("SELECT TOTACQ, RIPTOTINC, RIPQUOTEAMM, RIPQUOTENOAMM, PERCDED FROM CESPITINEW "
                                  "WHERE COD = ?"));
    if (!asset.Query({code})) return Failed(asset);
    if (!asset.Row()) return Outcome::Failure(FailureKind::NotFound, QStringLiteral("Cespite inesistente: ") + code);
    totacq = Currency::FromDouble(asset.Double(0));
    riptotinc = Currency::FromDouble(asset.Double(1));
    ripquoteamm = Currency::FromDouble(asset.Double(2));
    ripquotenoamm = Currency::FromDouble(asset.Double(3));
    percded = asset.Double(4);
  }
  Currency amm, noamm, inc;
  {
    // SQLite's total gives 0.0 where sum would give NULL, so an asset without yearly rows needs no
    // special case. An aggregate query returns one row even then, which is why a missing row
    // counts as a failure.
    Prepared sums(company.Connection(),
                  QStringLiteral("SELECT total(AMM), total(NOAMM), total(INC) FROM MOVCESPNEW WHERE COD = ?"));
    if (!sums.Query({code}) || !sums.Row()) return Failed(sums);
    amm = Currency::FromDouble(sums.Double(0));
    noamm = Currency::FromDouble(sums.Double(1));
    inc = Currency::FromDouble(sums.Double(2));
  }
  // With TOTACQ 10000, increments 2000 and nothing carried over, the value is 12000. PERCDED 80
  // makes 20 percent of it, 2400, nondeductible. AMM 1500 and NOAMM 300 give QUOTEAMM 1800, which
  // includes the 300 also kept apart in QUOTENOAMM, and RESIDUO is 12000 - 1800 = 10200.
  const Currency totinc = riptotinc + inc;
  const Currency valbene = totinc + totacq;
  const Currency nondeductible = RoundCompanyAmount(company, valbene * ((100.0 - percded) / 100.0));
  const Currency quoteamm = ripquoteamm + amm + noamm;
  const Currency quotenoamm = ripquotenoamm + noamm;
  Prepared update(company.Connection(),
                  QStringLiteral("UPDATE CESPITINEW SET TOTINC = ?, VALBENE = ?, NOAMM = ?, QUOTEAMM = ?, "
                                 "QUOTENOAMM = ?, RESIDUO = ? WHERE COD = ?"));
  if (!update.Execute({totinc.ToDouble(), valbene.ToDouble(), nondeductible.ToDouble(), quoteamm.ToDouble(),
                       quotenoamm.ToDouble(), (valbene - quoteamm).ToDouble(), code}))
    return Failed(update);
  return Outcome::Success();
}

}  // namespace crv
