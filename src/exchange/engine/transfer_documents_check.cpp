#include "exchange/engine/transfer_documents_check.h"

#include <cmath>
#include <memory>

#include "books/paracon.h"
#include "common/dates.h"
#include "common/periods.h"
#include "data/ado_connection.h"
#include "data/sql_statement.h"
#include "entry/engine/purchase_document_flags.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/transfer_table_check.h"
#include "ledger/engine/journal_writer.h"

namespace crv {

namespace {

QString Fault(const QString& table, const QString& column, const QString& row, const QString& what) {
  return QStringLiteral("tabella %1, colonna %2, riga %3: %4")
      .arg(table, column, row.isEmpty() ? QStringLiteral("-") : row, what);
}

// One table of the package read in IDDOC order, its first column the id.
class Scan {
 public:
  Scan(TMAdoConnection& db, const QString& table, const QString& columns, const QString& order = QString())
      : table_(table),
        read_(db, QStringLiteral("SELECT IDDOC, %1 FROM %2 ORDER BY IDDOC%3")
                      .arg(columns, table, order.isEmpty() ? QString() : QStringLiteral(", ") + order)) {
    Next();
  }
  void Next() { has_ = read_.IsValid() && read_.Step(); }
  bool At(qint64 id) const { return has_ && read_.Int64(0) == id; }
  bool Has() const { return has_; }
  qint64 Id() const { return read_.Int64(0); }
  // Column i of the list (the id is not counted).
  QString Text(int i) const { return read_.Text(i + 1); }
  std::string_view Utf8(int i) const { return read_.Utf8(i + 1); }
  int Int(int i) const { return int(read_.Int64(i + 1)); }
  qint64 Int64(int i) const { return read_.Int64(i + 1); }
  Currency Amount(int i) const { return Currency::FromDouble(read_.Double(i + 1)); }
  double Double(int i) const { return read_.Double(i + 1); }
  StoredDate Date(int i) const { return StoredDate::Read(read_.Utf8(i + 1)); }
  // Why the table could not be read whole, empty when it was.
  QString Failure() const {
    if (!read_.IsValid() || read_.HasError())
      return Fault(table_, QStringLiteral("IDDOC"), QString(), QStringLiteral("non leggibile: ") + read_.LastError());
    return {};
  }

 private:
  QString table_;
  SqlStatement read_;
  bool has_ = false;
};

QString Key(const QString& code) { return code.trimmed().toUpper(); }

// The package's causals, withholding codes and suppliers, by code as the
// importers compare codes.
struct PackageCodes {
  QHash<QString, CausalTerms> causals;
  QHash<QString, std::pair<QString, QString>> withholdingAccounts;  // RITVERS, RITSUB
  QHash<QString, std::pair<QString, QString>> suppliers;            // STATO, NOAUTOFT
};

QString ReadCodes(TMAdoConnection& db, PackageCodes* codes) {
  QList<QVariantList> rows;
  if (!db.Select(QStringLiteral("SELECT COD, SEGNO, TIPOOPE, IVASOSP, OKAUTOFT, SOLOALL, MODAGGPART, TIPODOC, "
                                "AUTOFTCOD FROM CAUIVA"),
                 {}, &rows))
    return Fault(QStringLiteral("CAUIVA"), QStringLiteral("COD"), QString(), QStringLiteral("non leggibile: ") + db.LastError());
  for (const QVariantList& r : rows) {
    CausalTerms c;
    c.found = true;
    c.SEGNO = r[1].toInt();
    c.TIPOOPE = r[2].toInt();
    // As the company reads a causal: no handling given is the ordinary one.
    c.IVASOSP = r[3].toInt() == 0 ? 1 : r[3].toInt();
    c.OKAUTOFT = r[4].toDouble() != 0;
    c.SOLOALL = r[5].toDouble() != 0;
    c.MODAGGPART = r[6].toInt();
    c.TIPODOC = r[7].toInt();
    c.AUTOFTCOD = r[8].toString().trimmed();
    codes->causals.insert(Key(r[0].toString()), c);
  }
  rows.clear();
  if (!db.Select(QStringLiteral("SELECT COD, STATO, NOAUTOFT FROM FORNITO"), {}, &rows))
    return Fault(QStringLiteral("FORNITO"), QStringLiteral("COD"), QString(), QStringLiteral("non leggibile: ") + db.LastError());
  for (const QVariantList& r : rows) codes->suppliers.insert(Key(r[0].toString()), {r[1].toString(), r[2].toString()});
  rows.clear();
  if (!db.Select(QStringLiteral("SELECT COD, RITVERS, RITSUB FROM CODRIT"), {}, &rows))
    return Fault(QStringLiteral("CODRIT"), QStringLiteral("COD"), QString(), QStringLiteral("non leggibile: ") + db.LastError());
  for (const QVariantList& r : rows)
    codes->withholdingAccounts.insert(Key(r[0].toString()), {r[1].toString().trimmed(), r[2].toString().trimmed()});
  return {};
}

}  // namespace

PostingYear ReceiverPostingYear(TMAdoConnection& company) {
  TRecParacon paracon;
  ReadParacon(company, QStringLiteral("01"), &paracon);
  const QVariant decimals = company.SelectValue(QStringLiteral("SELECT NRDECBASE FROM PARACON WHERE COD = '01'"));
  return PostingYear::Of(paracon, decimals.isNull() ? 2 : decimals.toInt());
}

QString CheckTransferDocuments(TMAdoConnection& received, const PostingYear& year) {
  PackageCodes codes;
  if (QString v = ReadCodes(received, &codes); !v.isEmpty()) return v;
  Scan moviva(received, QStringLiteral("MOVIVA"),
              QStringLiteral("TIPOREG, DATREG, DATDOC, ANNO, MESE, NRDOC, NRPROT, CODFOR, CODCLI, CODANA, TOTFATT, "
                             "OKCESP, OKPAGAME, IDDOCFATPAG, CODCAU, OKINTRA, PAGONLINE, OKLINKAUTOFT"));
  Scan rigiva(received, QStringLiteral("RIGIVA"), QStringLiteral("IDRIG, IMP, IVA, DET, TVENT"), QStringLiteral("IDRIG"));
  Scan giocon(received, QStringLiteral("GIOCON"), QStringLiteral("DATREG, ANNO, MESE, OKFISC, OKINI, OKIVA"));
  Scan movcon(received, QStringLiteral("MOVCON"),
              QStringLiteral("IDRIG, DATREG, ANNO, MESE, OKFISC, OKINI, KEYCONTO, DARE, AVERE"), QStringLiteral("IDRIG"));
  Scan compter(received, QStringLiteral("COMPTER"), QStringLiteral("TOTFATT, TOTRIT, TOTTRATT, NETTO, CODRIT"));
  Scan newpart(received, QStringLiteral("NEWPART"), QStringLiteral("KEYCONTO, TOTFATT, TOTRIT, TRATTENUTE, TOTPART"));
  Scan* scans[] = {&moviva, &rigiva, &giocon, &movcon, &compter, &newpart};
  double moved = 0;
  DocumentParts parts;
  for (;;) {
    bool any = false;
    qint64 id = 0;
    for (const Scan* s : scans)
      if (s->Has() && (!any || s->Id() < id)) {
        id = s->Id();
        any = true;
      }
    if (!any) break;
    parts = DocumentParts();
    if (moviva.At(id)) {
      VatDocumentPart v;
      v.IDDOC = id;
      v.TIPOREG = moviva.Text(0).trimmed();
      v.DATREG = moviva.Date(1);
      v.DATDOC = moviva.Date(2);
      v.ANNO = moviva.Text(3);
      v.MESE = moviva.Text(4);
      v.NRDOC = moviva.Text(5);
      v.NRPROT = moviva.Int(6);
      v.CODFOR = moviva.Text(7);
      v.CODCLI = moviva.Text(8);
      v.CODANA = moviva.Text(9);
      v.TOTFATT = moviva.Amount(10);
      v.OKCESP = moviva.Int(11) != 0;
      v.paysInvoice = moviva.Int(12) != 0 || moviva.Int64(13) > 0;
      parts.causal = codes.causals.value(Key(moviva.Text(14)));
      v.OKINTRA = moviva.Int(15) != 0;
      v.paidAtOnce = moviva.Int(16) == 1;
      v.selfInvoiceLinked = moviva.Int(17) != 0;
      if (v.TIPOREG == QLatin1String("1")) {
        const auto supplier = codes.suppliers.value(Key(v.CODFOR));
        v.selfInvoiceNeeded = PurchaseCallsForSelfInvoice(parts.causal.AUTOFTCOD, supplier.first, supplier.second);
      }
      parts.vat = std::move(v);
      moviva.Next();
    }
    for (; rigiva.At(id); rigiva.Next())
      if (parts.vat)
        parts.vat->rows.push_back(
            VatRowPart{id, rigiva.Int(0), rigiva.Amount(1), rigiva.Amount(2), rigiva.Amount(3), rigiva.Text(4)});
    if (giocon.At(id)) {
      EntryPart e;
      e.IDDOC = id;
      e.DATREG = giocon.Date(0);
      e.ANNO = giocon.Text(1);
      e.MESE = giocon.Text(2);
      e.OKFISC = giocon.Int(3);
      e.OKINI = giocon.Int(4);
      e.OKIVA = giocon.Int(5);
      parts.entry = std::move(e);
      giocon.Next();
    }
    for (; movcon.At(id); movcon.Next()) {
      const double dare = movcon.Double(7), avere = movcon.Double(8);
      moved += std::fabs(dare) + std::fabs(avere);
      if (!(moved < kLargestPackageMovement))
        return Fault(QStringLiteral("MOVCON"), QStringLiteral("DARE"),
                     QStringLiteral("IDDOC=%1 IDRIG=%2").arg(id).arg(movcon.Int(0)),
                     QStringLiteral("movimenti del trasferimento oltre il totale ammesso (%1)")
                         .arg(QString::number(kLargestPackageMovement, 'g', 3)));
      // A line without its header is the package check's to name.
      if (!parts.entry) continue;
      EntryLinePart l;
      l.IDDOC = id;
      l.IDRIG = movcon.Int(0);
      l.DATREG = movcon.Date(1);
      l.ANNO = movcon.Text(2);
      l.MESE = movcon.Text(3);
      l.OKFISC = movcon.Int(4);
      l.OKINI = movcon.Int(5);
      l.KEYCONTO = movcon.Text(6);
      l.DARE = Currency::FromDouble(dare);
      l.AVERE = Currency::FromDouble(avere);
      parts.entry->lines.push_back(std::move(l));
    }
    if (compter.At(id)) {
      const auto accounts = codes.withholdingAccounts.value(Key(compter.Text(4)));
      const bool sale = parts.vat && parts.vat->TIPOREG == QLatin1String("2");
      parts.withholding = WithholdingPart{id, compter.Amount(0), compter.Amount(1), compter.Amount(2),
                                          compter.Amount(3), sale ? accounts.second : accounts.first};
      compter.Next();
    }
    if (newpart.At(id)) {
      parts.openItem = OpenItemPart{id, newpart.Text(0), newpart.Amount(1), newpart.Amount(2), newpart.Amount(3),
                                    newpart.Amount(4)};
      newpart.Next();
    }
    if (!parts.vat && !parts.entry) continue;
    // A document dated outside the receiver's year is one it cannot take at
    // all, and the receiver's own check says so in its words (CheckTransfer):
    // its parts are held to each other in the year that holds it.
    const QDate dated = parts.vat ? parts.vat->DATREG.date : parts.entry->DATREG.date;
    PostingYear judged = year;
    if (dated.isValid() && year.start.isValid() && (dated < year.start || dated > year.end)) {
      const FiscalYearPeriod holding = FiscalYearBounds(FiscalYearOf(dated, year.closingMonth), year.closingMonth);
      judged.start = holding.first;
      judged.end = holding.last;
    }
    if (const AgreementFault f = CheckDocumentAgreement(parts, judged))
      return Fault(f.table, f.column, f.row, f.what);
  }
  for (const Scan* s : scans)
    if (QString v = s->Failure(); !v.isEmpty()) return v;
  return {};
}

void SetReceiverDatedColumns(TransferRow& row, const PostingYear& year) {
  const bool vat = row.table == QLatin1String("MOVIVA");
  if (!vat && row.table != QLatin1String("GIOCON") && row.table != QLatin1String("MOVCON")) return;
  const QDate date = DateFromSql(row.Value(QStringLiteral("DATREG")));
  if (!date.isValid()) return;
  const DatedColumns dated = DatedColumnsOf(date, year.start, year.end);
  row.Set(QStringLiteral("ANNO"), dated.ANNO);
  row.Set(QStringLiteral("MESE"), dated.MESE);
  if (vat) return;
  row.Set(QStringLiteral("OKFISC"), dated.OKFISC ? -1 : 0);
  // The opening mark is the sender's, on whatever day (the package check
  // holds it to -1 or 0 and to a journal entry).
  row.Set(QStringLiteral("OKINI"), row.Value(QStringLiteral("OKINI")).toInt() == -1 ? -1 : 0);
}

}  // namespace crv
