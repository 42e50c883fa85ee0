/*
 * Reads VAT codes, products and document headers from the company's database, works out the
 * amounts of a goods movement and decides whether it may be entered or changed. ComputeGoodsRow
 * fills a row's derived fields and has to run before SumGoodsRates, which adds up the TOTALE it
 * leaves there. GoodsRowsOf takes rows from a dataset as they stand, without recomputing them.
 * CheckGoodsCausal hands back the causal's sign, which the row rules need to tell loads from
 * unloads. CheckGoodsDate and GoodsMovementRefusal test the same consolidated VAT period and
 * fiscal save, one for a date being entered, the other for a saved movement.
 */
#include "invoicing/engine/goods_movement.h"

#include <algorithm>

#include "books/company_context.h"
#include "books/company_years.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/dataset.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"

namespace crv {

// The returned function keeps a pointer to the company's connection, so it must not be called once
// that connection is gone. Each call runs its own query; a blank code, a failed read and a missing
// row all give nothing.
GoodsVatCodeOf CompanyVatCodes(CompanyContext& company) {
  TMAdoConnection* db = &company.Connection();
  return [db](const QString& code) -> std::optional<GoodsVatCode> {
    Prepared read(*db, QStringLiteral("SELECT DESIVA, PERCIVA FROM CODIVA WHERE COD = ?"));
    if (code.trimmed().isEmpty() || !read.Query({code.trimmed()}) || !read.Row()) return std::nullopt;
    return GoodsVatCode{read.Text(0).trimmed(), read.Double(1)};
  };
}

std::optional<GoodsProduct> ReadGoodsProduct(CompanyContext& company, const QString& code) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT DES, CODIVA, UM, PREZZO, PREZZOIVATO FROM PRODOTTI WHERE COD = ?"));
  if (code.trimmed().isEmpty() || !read.Query({code.trimmed()}) || !read.Row()) return std::nullopt;
  return GoodsProduct{read.Text(0).trimmed(), read.Text(1).trimmed(), read.Text(2).trimmed(),
                      Currency::FromDouble(read.Double(3)), Currency::FromDouble(read.Double(4))};
}

// A failed read and a missing document both return the empty header, so the caller cannot tell
// them apart.
GoodsDocumentHeader ReadGoodsDocumentHeader(CompanyContext& company, qint64 iddoc) {
  GoodsDocumentHeader h;
  Prepared read(company.Connection(), QStringLiteral("SELECT CODATT, NRSEZ, CODCAU, DESIVA, CODCLI, CODFOR, NRDOC, "
                                                     "SERIE FROM MOVIVA WHERE IDDOC = ?"));
  if (iddoc <= 0 || !read.Query({iddoc}) || !read.Row()) return h;
  // The pointers follow the order of the SELECT list; a column added or moved there must be added
  // or moved here too, along with the count of 8.
  QString* columns[] = {&h.CODATT, &h.NRSEZ, &h.CODCAU, &h.DESIVA, &h.CODCLI, &h.CODFOR, &h.NRDOC, &h.SERIE};
  for (int i = 0; i < 8; ++i) *columns[i] = read.Text(i).trimmed();
  return h;
}

Currency PriceWithVat(Currency net, double rate, bool accountsInEuro) {
  return RoundAmount(2, net * (1 + rate / 100), accountsInEuro);
}

// 10.00 gross at 22% is 8.1967 and becomes 8.20 net in euro accounts.
Currency PriceWithoutVat(Currency gross, double rate, bool accountsInEuro) {
  return RoundAmount(2, gross / (1 + rate / 100), accountsInEuro);
}

// With VAT-inclusive prices, 2 decimals and a 22% rate, PREZZO 12.20, SCONTO 10 and QTA 3 give
// SCONTATO 10.98, TOTALE 32.94, VALMAG 9.00 and VALTOT 27.00. The later fields build on the
// earlier ones, so the order of the steps matters.
void ComputeGoodsRow(const GoodsRowRules& rules, double vatRate, GoodsRow& row) {
  if (row.QTA == 0) row.QTA = 1;
  row.SCONTATO = row.PREZZO;
  if (row.SCONTO != 0)
    row.SCONTATO = RoundAmount(2, row.PREZZO - row.PREZZO * (row.SCONTO / 100), rules.accountsInEuro);
  row.TOTALE = row.SCONTATO * row.QTA;
  // The net unit price is rounded before it is multiplied, so VALTOT may differ by cents from the
  // net that SumGoodsRates finds: 3 pieces at 10.00 gross and 22% give 8.20 * 3 = 24.60 here, but
  // 30.00 / 1.22 = 24.59 there.
  row.VALMAG = rules.pricesIncludeVat ? PriceWithoutVat(row.SCONTATO, vatRate, rules.accountsInEuro) : row.SCONTATO;
  row.VALTOT = RoundAmount(rules.decimals, row.VALMAG * row.QTA, rules.accountsInEuro);
  // A causal sign other than 1 or 2 leaves both quantities at zero, so the row moves no stock.
  row.QTACAR = rules.causalSign == 2 ? row.QTA : 0;
  row.QTASCA = rules.causalSign == 1 ? row.QTA : 0;
}

// Totals are first gathered by code and the VAT is worked out afterwards, so rounding happens once
// per code instead of once per row. *totals is written only on success.
Outcome SumGoodsRates(const QList<GoodsRow>& rows, const GoodsRowRules& rules, const GoodsVatCodeOf& codeOf,
                      GoodsTotals* totals) {
  struct Gross {
    QString code;
    Currency sum;
  };
  std::vector<Gross> grouped;
  for (const GoodsRow& row : rows) {
    const QString code = row.CODIVA.trimmed();
    // Skipped rows are dropped before the limit is tested, so their codes take up none of the six
    // places.
    if (code.isEmpty() || row.TOTALE.IsZero()) continue;
    auto it = std::find_if(grouped.begin(), grouped.end(), [&](const Gross& g) { return g.code == code; });
    if (it == grouped.end()) {
      if (grouped.size() == size_t(kGoodsMaxRates))
        return Outcome::Failure(QStringLiteral("Non è possibile gestire più di 6 aliquote"));
      grouped.push_back({code, Currency()});
      it = grouped.end() - 1;
    }
    it->sum += row.TOTALE;
  }
  GoodsTotals result;
  for (const Gross& g : grouped) {
    // A code that cannot be found still counts: its sum goes into the totals at rate 0 with an
    // empty description.
    const std::optional<GoodsVatCode> vat = codeOf ? codeOf(g.code) : std::nullopt;
    const double rate = vat ? vat->PERCIVA : 0;
    GoodsRate r{g.code, vat ? vat->DESIVA : QString(), Currency(), Currency()};
    if (rules.pricesIncludeVat) {
      r.IMP = RoundAmount(rules.decimals, g.sum / (1 + rate / 100), rules.accountsInEuro);
      // VAT is the remainder, not a second rounding, so the two parts add up to the gross again:
      // 30.00 at 22% splits into 24.59 and 5.41.
      r.IVA = g.sum - r.IMP;
    } else {
      r.IMP = g.sum;
      // With 0 decimals, adding 0.49 before rounding lifts 22.20 to 22.69 and so to 23, while an
      // exact 22.00 becomes 22.49 and stays 22.
      const Currency vatAmount = g.sum * (rate / 100);
      // Without decimals VAT goes a whole unit upwards.
      r.IVA = rules.decimals == 0 ? RoundAmount(0, vatAmount + Currency::FromDouble(0.49), rules.accountsInEuro)
                                  : RoundAmount(rules.decimals, vatAmount, rules.accountsInEuro);
    }
    result.TOTMERCE += r.IMP;
    result.TOTIVA += r.IVA;
    result.rates.push_back(r);
  }
  result.TOTFATT = result.TOTMERCE + result.TOTIVA;
  *totals = result;
  return Outcome::Success();
}

namespace {

// The getter hides where a value comes from, so live fields and a record buffer go through the
// same mapping. An empty QVariant turns into an empty text or a zero.
GoodsRow RowFrom(const std::function<QVariant(const char*)>& value) {
  auto amount = [&](const char* name) { return Currency::FromDouble(value(name).toDouble()); };
  GoodsRow r;
  r.CODART = value("CODART").toString().trimmed();
  r.CODIVA = value("CODIVA").toString().trimmed();
  r.PREZZO = amount("PREZZO");
  r.QTA = value("QTA").toDouble();
  r.SCONTO = value("SCONTO").toDouble();
  r.SCONTATO = amount("SCONTATO");
  r.TOTALE = amount("TOTALE");
  r.VALMAG = amount("VALMAG");
  r.VALTOT = amount("VALTOT");
  r.QTACAR = value("QTACAR").toDouble();
  r.QTASCA = value("QTASCA").toDouble();
  return r;
}

}  // namespace

// Stored records are read into a separate buffer. The record under edit is taken from the live
// fields instead, because its buffer would not show what has been typed so far. A closed set gives
// no rows.
QList<GoodsRow> GoodsRowsOf(TDataSet& set) {
  QList<GoodsRow> rows;
  if (!set.Active()) return rows;
  auto current = [&set](const char* name) {
    TField* f = set.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->Value() : QVariant();
  };
  const TDataSetState state = set.State();
  const int at = set.RecNo();
  const int count = set.RecordCount();
  TRecordBuffer buffer;
  for (int n = 1; n <= count; ++n) {
    if (state == dsEdit && n == at) {
      rows.append(RowFrom(current));
      continue;
    }
    // A record that cannot be read ends the walk, and the rows gathered so far are still returned.
    if (!set.ReadRecord(n, buffer)) break;
    rows.append(RowFrom([&](const char* name) {
      TField* f = set.FindField(QLatin1String(name));
      return f && f->Index() < int(buffer.size()) ? buffer[size_t(f->Index())] : QVariant();
    }));
  }
  // A row being inserted is not among the records walked above, so it is added last, wherever the
  // cursor stands.
  if (state == dsInsert) rows.append(RowFrom(current));
  return rows;
}

// Rows with a zero price are passed over even when they lack a code.
std::optional<int> RowWithoutVatCode(const QList<GoodsRow>& rows) {
  for (int i = 0; i < rows.size(); ++i)
    if (!rows[i].PREZZO.IsZero() && rows[i].CODIVA.trimmed().isEmpty()) return i;
  return std::nullopt;
}

QString CheckGoodsYear(CompanyContext& company, int year) {
  if (year < company.FiscalYear()) return QStringLiteral("Anno inferiore all'esercizio fiscale corrente ...");
  return QString();
}

// TIPOREG is a number in the causal and a text in the register, hence the conversion before they
// are compared. *sign is left untouched on refusal, and a null sign is accepted.
Outcome CheckGoodsCausal(CompanyContext& company, const GoodsRegister& reg, const QString& code, int* sign) {
  TRecCauiva causal;
  const bool found = LoadVatCausalOn(company.Connection(), code.trimmed(), causal) && causal.found;
  if (!found || causal.OKAUTOFT || QString::number(causal.TIPOREG) != reg.code || causal.OKRIT ||
      causal.TIPOOPE != 1)
    return Outcome::Failure(QStringLiteral("Causale non valida"));
  if (sign) *sign = causal.SEGNO;
  return Outcome::Success();
}

// The first refusal found ends the check, so warnings come only with a date that was not refused.
// An invalid date returns neither, so an empty refusal does not prove that a date was given.
GoodsDateCheck CheckGoodsDate(CompanyContext& company, const GoodsRegister& reg, const GoodsDateInput& in) {
  GoodsDateCheck check;
  const QDate date = in.DATREG;
  if (!date.isValid()) return check;
  const TRecParacon& p = company.Paracon();
  // The last consolidated day is itself closed: with a period consolidated to 31 March, that day
  // is refused and 1 April passes this test.
  if (p.lastConsolidatedVat.isValid() && date <= p.lastConsolidatedVat) {
    check.refusal = QStringLiteral("Periodo iva già consolidato fino al ") + DateToDMYText(p.lastConsolidatedVat);
    return check;
  }
  if (p.yearStart.isValid() && date < p.yearStart) {
    check.refusal =
        QStringLiteral("La data di registrazione non puo' essere inferiore all'inizio dell'esercizio fiscale corrente");
    return check;
  }
  if (in.ANNO.trimmed() != YearStr(date)) {
    check.refusal = QStringLiteral("Anno di riferimento registrazione errato");
    return check;
  }
  if (SavedYearHolds(company, date)) {
    check.refusal = QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale");
    return check;
  }
  // The section's own progressives, whatever another window read last.
  TRecSezionali section;
  section.CODATT = in.CODATT.trimmed();
  section.TIPOREG = reg.code;
  section.SEZ = in.NRSEZ.trimmed();
  section.ANNO = in.ANNO.trimmed();
  // Without the section's progressives there is nothing to compare with, so the date is accepted
  // without warnings.
  if (!LoadProgsez(company, section)) return check;
  if (section.DATULTREG.isValid() && date < section.DATULTREG)
    check.warnings << QStringLiteral("Ultima registrazione effettuata in data ") + DateToDMYText(section.DATULTREG);
  if (section.STPDATREG.isValid() && date < section.STPDATREG)
    check.warnings << QStringLiteral("Ultima stampa sul bollato effettuata fino alla data ") +
                          DateToDMYText(section.STPDATREG);
  return check;
}

std::optional<int> ProposeGoodsNumber(CompanyContext& company, const GoodsRegister& reg, const QString& activity,
                                      const QString& section, const QString& year) {
  if (reg.Purchases()) return std::nullopt;
  TRecSezionali progressives;
  progressives.CODATT = activity.trimmed();
  progressives.TIPOREG = reg.code;
  progressives.SEZ = section.trimmed();
  progressives.ANNO = year.trimmed();
  if (!LoadProgsez(company, progressives)) return std::nullopt;
  return progressives.NRPROT + 1;
}

// Callers have to test `allowed`, not the message: a missing movement or one of another register
// is refused with an empty message. A failed query also refuses, with the database error as its
// text.
GoodsMovementLock GoodsMovementRefusal(CompanyContext& company, const GoodsRegister& reg, qint64 iddoc) {
  Prepared read(company.Connection(),
                QStringLiteral("SELECT TMAG.TIPOREG, TMAG.DATREG, MOVIVA.OKBOLL FROM TMAG LEFT JOIN MOVIVA "
                               "ON MOVIVA.IDDOC = TMAG.IDDOC WHERE TMAG.IDDOC = ?"));
  if (!read.Query({iddoc})) return {false, read.Error()};
  if (!read.Row() || read.Text(0).trimmed() != reg.code) return {false, QString()};
  // The LEFT JOIN keeps a movement that has no MOVIVA row; OKBOLL is then null and does not block
  // it. The stamped mark is stored as -1.
  if (!read.IsNull(2) && read.Int(2) == -1) return {false, QStringLiteral("Movimento iva gia' stampato sul bollato")};
  const QDate date = DateFromSql(read.Value(1));
  const TRecParacon& p = company.Paracon();
  if (SavedYearHolds(company, date))
    return {false, QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale")};
  if (date.isValid() && p.lastConsolidatedVat.isValid() && date <= p.lastConsolidatedVat)
    return {false, QStringLiteral("Periodo iva già consolidato fino al ") + DateToDMYText(p.lastConsolidatedVat)};
  return {};
}

}  // namespace crv
