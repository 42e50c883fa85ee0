/*
 * Loads and saves a client's card, made of one PARCSCHEDE row with twelve month flags and its item
 * rows in PARCSCHEDEMOV, and lists the client's invoices from PARCFAT. ReadMemoCard and
 * WriteMemoCard both take the month columns from MonthColumn, so their positions agree. Saving
 * replaces the full item list inside one transaction, so the caller must pass every item to be
 * kept, not just the changed ones.
 */
#include "invoicing/engine/memo_cards.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"

namespace crv {

namespace {

// Pads the month to two digits: 3 gives OK03 and 12 gives OK12.
QString MonthColumn(int month) { return QStringLiteral("OK%1").arg(month, 2, 10, QLatin1Char('0')); }

// January to December order is relied on: the reader finds a month by position and the writer
// binds its values in the same order.
QString MonthColumns() {
  QStringList names;
  for (int m = 1; m <= 12; ++m) names << MonthColumn(m);
  return names.join(QLatin1Char(','));
}

Currency AmountOf(const QVariant& value) { return Currency::FromDouble(value.toDouble()); }

}  // namespace

// The comparison is case-sensitive, so a small x is refused. WriteMemoCard does not apply this
// test; it stores the trimmed mark it is given.
bool IsMemoMark(const QString& mark) {
  const QString m = mark.trimmed();
  return m.isEmpty() || m == QLatin1String("X");
}

// A client without a card is a success with `found` false, and the items are read all the same. If
// the second query fails, the card is already filled while the items are empty.
Outcome ReadMemoCard(CompanyContext& company, const QString& client, MemoCard* card, QList<MemoCardItem>* items) {
  *card = MemoCard();
  items->clear();
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> found;
  if (!db.Select(QStringLiteral("SELECT CATFAT, OKRIT, %1 FROM PARCSCHEDE WHERE CODCLI = ?").arg(MonthColumns()),
                 {client}, &found))
    return Outcome::Failure(db.LastError());
  if (!found.isEmpty()) {
    const QVariantList& r = found.first();
    card->found = true;
    card->CATFAT = r[0].toString().trimmed();
    card->OKRIT = r[1].toInt() != 0;
    // The months start at column 2, after CATFAT and OKRIT; a nonzero value counts as set.
    for (int m = 0; m < 12; ++m) card->months[m] = r[2 + m].toInt() != 0;
  }
  found.clear();
  if (!db.Select(QStringLiteral("SELECT CODTAR, DES, IMPORTO, OKMEM FROM PARCSCHEDEMOV WHERE CODCLI = ? ORDER BY NRRIG"),
                 {client}, &found))
    return Outcome::Failure(db.LastError());
  for (const QVariantList& r : found)
    items->append({r[0].toString().trimmed(), r[1].toString().trimmed(), AmountOf(r[2]), r[3].toString().trimmed()});
  return Outcome::Success();
}

// Each failure returns before Commit, so the card row and its items are committed together or not
// at all.
Outcome WriteMemoCard(CompanyContext& company, const QString& client, const MemoCard& card,
                      const QList<MemoCardItem>& items) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  const QString now = SqlDateTime(company.Now());
  bool ok = false;
  // No row and a failed query both give an invalid value; `ok` tells them apart, so an error is
  // not taken for a new card.
  const bool exists = db.SelectValue(QStringLiteral("SELECT 1 FROM PARCSCHEDE WHERE CODCLI = ?"), {client}, &ok).isValid();
  if (!ok) return Outcome::Failure(db.LastError());
  // These 14 values, CATFAT, OKRIT and the twelve months, open the parameter list of both the
  // UPDATE and the INSERT, so their order must match both. True is stored as -1.
  QVariantList values{card.CATFAT, card.OKRIT ? -1 : 0};
  for (bool month : card.months) values << (month ? -1 : 0);
  QStringList sets{QStringLiteral("CATFAT = ?"), QStringLiteral("OKRIT = ?")};
  for (int m = 1; m <= 12; ++m) sets << MonthColumn(m) + QStringLiteral(" = ?");
  bool written = false;
  if (exists) {
    // NEWOP and NEWDATA are left out here, so an existing card keeps its creation data.
    written = db.Execute(QStringLiteral("UPDATE PARCSCHEDE SET %1, VAROP = ?, VARDAT = ? WHERE CODCLI = ?")
                             .arg(sets.join(QStringLiteral(", "))),
                         values + QVariantList{company.OperatorCode(), now, client});
  } else {
    QStringList marks;
    // The 5 extra markers are for the client and the two operator and time pairs, 19 in all; the
    // last three columns are written as literals.
    for (int i = 0; i < values.size() + 5; ++i) marks << QStringLiteral("?");
    written = db.Execute(QStringLiteral("INSERT INTO PARCSCHEDE (CATFAT, OKRIT, %1, CODCLI, NEWOP, NEWDATA, VAROP, "
                                        "VARDAT, FLAGTRASF, STATMODE, STATOP) VALUES (%2, 1, 0, '...')")
                             .arg(MonthColumns(), marks.join(QLatin1Char(','))),
                         values + QVariantList{client, company.OperatorCode(), now, company.OperatorCode(), now});
  }
  if (!written) return Outcome::Failure(db.LastError());
  // Items are rewritten from scratch and numbered from 1 in list order, the order ReadMemoCard
  // returns them in. An empty list leaves the client without items, and kept items get new
  // creation data.
  if (!db.Execute(QStringLiteral("DELETE FROM PARCSCHEDEMOV WHERE CODCLI = ?"), {client}))
    return Outcome::Failure(db.LastError());
  int nrrig = 0;
  for (const MemoCardItem& item : items) {
    if (!db.Execute(QStringLiteral("INSERT INTO PARCSCHEDEMOV (CODCLI, NRRIG, CODTAR, DES, IMPORTO, OKMEM, NEWOP, "
                                   "NEWDATA, VAROP, VARDAT, FLAGTRASF, STATMODE, STATOP) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '...')"),
                    {client, ++nrrig, item.CODTAR, item.DES, item.IMPORTO.ToDouble(), item.OKMEM.trimmed(),
                     company.OperatorCode(), now, company.OperatorCode(), now}))
      return Outcome::Failure(db.LastError());
  }
  return tx.Commit();
}

// The result columns are read by position, so the SELECT list and the indexes below must change
// together. The list is emptied first and stays empty if the query fails.
Outcome ReadClientFeeInvoices(CompanyContext& company, const QString& client, QList<ClientFeeInvoice>* invoices) {
  invoices->clear();
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> found;
  if (!db.Select(QStringLiteral("SELECT DATDOC, NRDOC, SERIE, ONORARI, IVA, RIMBORSI, TOTFATT, NETTO, TOTRIT, PAGATA "
                                "FROM PARCFAT WHERE CODCLI = ? AND PROFORMA = '2' ORDER BY DATDOC, NRDOC, SERIE"),
                 {client}, &found))
    return Outcome::Failure(db.LastError());
  for (const QVariantList& r : found) {
    ClientFeeInvoice i;
    i.DATDOC = r[0].toString();
    i.NRDOC = r[1].toInt();
    i.SERIE = r[2].toString().trimmed();
    i.ONORARI = AmountOf(r[3]);
    i.IVA = AmountOf(r[4]);
    i.RIMBORSI = AmountOf(r[5]);
    i.TOTFATT = AmountOf(r[6]);
    i.NETTO = AmountOf(r[7]);
    i.TOTRIT = AmountOf(r[8]);
    i.PAGATA = r[9].toInt() != 0;
    invoices->append(i);
  }
  return Outcome::Success();
}

}  // namespace crv
