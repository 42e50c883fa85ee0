/*
 * Rebuilds whole documents by walking six tables side by side, each sorted by IDDOC, in a single
 * pass. Next takes the lowest id under the six cursors, gathers that id's rows into one
 * DocumentParts and moves those cursors past it. The codes object resolves causals, self-invoice
 * needs and withholding accounts on the way, and its failures stop the reading like those of a
 * table. False from Next means the end, a stop by lineSeen or a failure, so the caller must look
 * at Failure() afterwards.
 */
#include "entry/engine/stored_document_parts.h"

#include "data/ado_connection.h"
#include "data/prepared_statements.h"

namespace crv {

// One table's rows in IDDOC order (of one IDDOC, or all), its first column
// the id.
class StoredPartsReader::Scan {
 public:
  // The rows of ids from..to; all with an empty range (from above to).
  Scan(TMAdoConnection& db, const char* table, const char* columns, const char* order, qint64 from, qint64 to)
      : table_(QLatin1String(table)),
        read_(db, QStringLiteral("SELECT IDDOC, %1 FROM %2%3 ORDER BY IDDOC%4")
                      .arg(QLatin1String(columns), table_,
                           from <= to ? QStringLiteral(" WHERE IDDOC BETWEEN ? AND ?") : QString(),
                           *order ? QStringLiteral(", ") + QLatin1String(order) : QString())) {
    // The two bound values must go with the two placeholders, so this test repeats the one that
    // built the WHERE. The scan then stands on its first row, if it has one.
    ok_ = read_.Query(from <= to ? QVariantList{from, to} : QVariantList{});
    has_ = ok_ && read_.Row();
  }
  void Next() {
    has_ = read_.Next();
    // No further row can mean the end or a broken read; only an error text clears ok_.
    if (!has_ && !read_.Error().isEmpty()) ok_ = false;
  }
  // False once the rows have run out, so the loops over an id need no separate end test.
  bool At(qint64 id) const { return has_ && read_.Int(0) == id; }
  bool Has() const { return has_; }
  qint64 Id() const { return read_.Int(0); }
  // Column i of the list (the id is not counted).
  QString Text(int i) const { return read_.Text(i + 1); }
  int Int(int i) const { return int(read_.Int(i + 1)); }
  qint64 Int64(int i) const { return read_.Int(i + 1); }
  double Double(int i) const { return read_.Double(i + 1); }
  Currency Amount(int i) const { return Currency::FromDouble(read_.Double(i + 1)); }
  StoredDate Date(int i) const { return StoredDate::Read(read_.Utf8(i + 1)); }
  bool Ok() const { return ok_; }
  FailureText Error() const { return read_.Error(); }
  const QString& Table() const { return table_; }

 private:
  QString table_;
  Prepared read_;
  bool ok_ = false, has_ = false;
};

struct StoredPartsReader::Scans {
  Scans(TMAdoConnection& db, qint64 from, qint64 to)
      : moviva(db, "MOVIVA", stored_columns::kMoviva, "", from, to),
        rigiva(db, "RIGIVA", stored_columns::kRigiva, "IDRIG", from, to),
        giocon(db, "GIOCON", stored_columns::kGiocon, "", from, to),
        movcon(db, "MOVCON", stored_columns::kMovcon, "IDRIG", from, to),
        compter(db, "COMPTER", stored_columns::kCompter, "", from, to),
        newpart(db, "NEWPART", stored_columns::kNewpart, "", from, to) {}
  Scan moviva, rigiva, giocon, movcon, compter, newpart;
  // These pointers refer to members of this same object, so a copied or moved Scans would still
  // point into the old one. The reader keeps it behind a unique_ptr, where its address stays
  // fixed.
  Scan* all[6] = {&moviva, &rigiva, &giocon, &movcon, &compter, &newpart};
};

// 1 to 0 is the empty range that makes each scan read its whole table.
StoredPartsReader::StoredPartsReader(TMAdoConnection& db, StoredPartsCodes& codes)
    : StoredPartsReader(db, codes, 1, 0) {}

StoredPartsReader::StoredPartsReader(TMAdoConnection& db, StoredPartsCodes& codes, qint64 iddoc)
    : StoredPartsReader(db, codes, iddoc, iddoc) {}

StoredPartsReader::StoredPartsReader(TMAdoConnection& db, StoredPartsCodes& codes, qint64 from, qint64 to)
    : scans_(std::make_unique<Scans>(db, from, to)), codes_(codes) {}

// Defined here because the unique_ptr can destroy Scans only where that type is complete.
StoredPartsReader::~StoredPartsReader() = default;

FailureText StoredPartsReader::Failure() const { return failure_; }

bool StoredPartsReader::Next(DocumentParts* parts) {
  Scans& s = *scans_;
  // Tables are asked before codes, and the first one that failed gives the reason. A failure
  // without text gets a general one, so that Failure() is not empty.
  const auto failed = [&] {
    for (const Scan* scan : s.all)
      if (!scan->Ok()) {
        failedTable_ = scan->Table();
        failure_ = scan->Error();
        if (failure_.isEmpty()) failure_ = QStringLiteral("lettura non riuscita");
        return true;
      }
    if (const FailureText f = codes_.Failure(); !f.isEmpty()) {
      failure_ = f;
      return true;
    }
    return false;
  };
  for (;;) {
    if (failed()) return false;
    bool any = false;
    qint64 id = 0;
    // With MOVIVA at 12 and MOVCON at 11, this round handles 11 and leaves MOVIVA waiting for the
    // next.
    for (const Scan* scan : s.all)
      if (scan->Has() && (!any || scan->Id() < id)) {
        id = scan->Id();
        any = true;
      }
    if (!any) return false;
    *parts = DocumentParts();
    if (s.moviva.At(id)) {
      const Scan& m = s.moviva;
      VatDocumentPart v;
      v.IDDOC = id;
      v.TIPOREG = m.Text(0).trimmed();
      v.DATREG = m.Date(1);
      v.DATDOC = m.Date(2);
      v.ANNO = m.Text(3);
      v.MESE = m.Text(4);
      v.NRDOC = m.Text(5);
      v.NRPROT = m.Int(6);
      v.CODFOR = m.Text(7);
      v.CODCLI = m.Text(8);
      v.CODANA = m.Text(9);
      v.TOTFATT = m.Amount(10);
      v.OKCESP = m.Int(11) != 0;
      v.paysInvoice = m.Int(12) != 0 || m.Int64(13) > 0;
      const QString causalCode = m.Text(14).trimmed();
      parts->causal = codes_.Causal(causalCode);
      v.OKINTRA = m.Int(15) != 0;
      v.paidAtOnce = m.Int(16) == 1;
      // Only purchases ask whether a self-invoice is needed; other registers keep the defaults.
      if (v.TIPOREG == QLatin1String("1")) {
        v.selfInvoiceNeeded = codes_.CallsForSelfInvoice(id, causalCode, parts->causal, v.CODFOR);
        v.selfInvoiceLinked = m.Int(17) != 0;
      }
      parts->vat = std::move(v);
      // Moves on only after the last field has been read, since m is the same scan and its values
      // belong to the current row.
      s.moviva.Next();
    }
    // Rows without a VAT document are still stepped over; left in place, their id would stay the
    // lowest and the outer loop would never end.
    for (Scan& r = s.rigiva; r.At(id); r.Next())
      if (parts->vat)
        parts->vat->rows.push_back(VatRowPart{id, r.Int(0), r.Amount(1), r.Amount(2), r.Amount(3), r.Text(4)});
    if (s.giocon.At(id)) {
      const Scan& g = s.giocon;
      EntryPart e;
      e.IDDOC = id;
      e.DATREG = g.Date(0);
      e.ANNO = g.Text(1);
      e.MESE = g.Text(2);
      e.OKFISC = g.Int(3);
      e.OKINI = g.Int(4);
      e.OKIVA = g.Int(5);
      parts->entry = std::move(e);
      s.giocon.Next();
    }
    for (Scan& m = s.movcon; m.At(id); m.Next()) {
      const double dare = m.Double(7), avere = m.Double(8);
      // The callback sees each line before the test for a journal entry, so it also gets lines
      // that have none. When it returns false the reading stops without setting a failure.
      if (lineSeen && !lineSeen(id, m.Int(0), dare, avere)) return false;
      if (!parts->entry) continue;
      EntryLinePart l;
      l.IDDOC = id;
      l.IDRIG = m.Int(0);
      l.DATREG = m.Date(1);
      l.ANNO = m.Text(2);
      l.MESE = m.Text(3);
      l.OKFISC = m.Int(4);
      l.OKINI = m.Int(5);
      l.KEYCONTO = m.Text(6);
      l.DARE = Currency::FromDouble(dare);
      l.AVERE = Currency::FromDouble(avere);
      parts->entry->lines.push_back(std::move(l));
    }
    if (s.compter.At(id)) {
      const Scan& c = s.compter;
      // Relies on the VAT part having been read above. A withholding on a journal entry alone
      // counts as not a sale.
      const bool sale = parts->vat && parts->vat->TIPOREG == QLatin1String("2");
      parts->withholding = WithholdingPart{id, c.Amount(0), c.Amount(1), c.Amount(2), c.Amount(3),
                                           codes_.WithholdingAccount(c.Text(4).trimmed(), !sale)};
      s.compter.Next();
    }
    if (s.newpart.At(id)) {
      const Scan& n = s.newpart;
      parts->openItem = OpenItemPart{id, n.Text(0), n.Amount(1), n.Amount(2), n.Amount(3), n.Amount(4)};
      s.newpart.Next();
    }
    // Checked again before handing over: a read that broke off inside the loops looks like the end
    // of the rows and would pass for a complete document.
    if (failed()) return false;
    // An id with neither a VAT document nor a journal entry is dropped, and the loop goes on to
    // the next.
    if (parts->vat || parts->entry) return true;
  }
}

}  // namespace crv
