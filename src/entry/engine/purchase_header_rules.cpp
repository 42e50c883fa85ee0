#include "entry/engine/purchase_header_rules.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "common/formats.h"
#include "ledger/engine/prepared_statements.h"
#include "ledger/engine/section_progressives.h"

namespace crv {

VatPeriod ComputeVatPeriod(const QDate& registrationDate, int monthShift) {
  if (!registrationDate.isValid()) return {};
  int year = registrationDate.year();
  // Months counted from 0 so the shift wraps both ways alike.
  int month = registrationDate.month() - 1 + monthShift;
  year += month >= 0 ? month / 12 : -((11 - month) / 12);
  month = ((month % 12) + 12) % 12 + 1;
  return {QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')),
          QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'))};
}

std::optional<int> ProposeProtocolNumber(CompanyContext& company, const QString& activity,
                                         const QString& registerType, const QString& section,
                                         const QString& year) {
  TRecSezionali row;
  row.CODATT = activity.trimmed();
  row.TIPOREG = registerType.trimmed();
  row.SEZ = section.trimmed();
  row.ANNO = year.trimmed();
  if (row.CODATT.isEmpty() || row.TIPOREG.isEmpty() || row.SEZ.isEmpty() || row.ANNO.isEmpty()) return std::nullopt;
  if (!LoadProgsez(company, row)) return std::nullopt;
  return row.NRPROT + 1;
}

Outcome CheckDuplicateDocument(CompanyContext& company, const PurchaseDocumentKey& key,
                               std::optional<QString>* warning) {
  warning->reset();
  bool numeric = false;
  const qint64 number = key.NRDOC.trimmed().toLongLong(&numeric);
  if (key.CODANA.trimmed().isEmpty() || !key.DATDOC.isValid() || !numeric) return Outcome::Success();
  const bool withSeries = !key.SERIE.trimmed().isEmpty();
  const bool sale = key.TIPOREG == QLatin1String("2");
  QString sql = QStringLiteral(
      "SELECT NRPROT, DATREG, TOTFATT FROM MOVIVA WHERE CODANA = ? AND DATDOC = ? "
      "AND CAST(NRDOC AS INTEGER) = ? AND IDDOC <> ?");
  QVariantList values{key.CODANA.trimmed(), key.DATDOC, number, key.IDDOC};
  if (!sale) {
    sql += QStringLiteral(" AND TIPOREG = ?");
    values << key.TIPOREG;
  }
  if (withSeries) {
    sql += QStringLiteral(" AND SERIE = ?");
    values << key.SERIE.trimmed();
  }
  sql += QStringLiteral(" ORDER BY IDDOC LIMIT 1");
  Prepared find(company.Connection(), sql);
  if (!find.Query(values)) return Outcome::Failure(find.Error());
  if (!find.Row()) return Outcome::Success();
  const QString registered = DateFromSql(find.Value(1)).toString(QStringLiteral("dd/MM/yyyy"));
  const QString total = QStringLiteral("\rtot.doc.: ") + FormatNumberText(find.Double(2), 2, true);
  if (sale)
    *warning = QStringLiteral("Documento già registrato:\rdata registrazione: ") + registered + total;
  else
    *warning = QStringLiteral("Documento già registrato:\rNr. prot.: ") + QString::number(find.Int(0)) +
               QStringLiteral("\rdel: ") + registered + total;
  return Outcome::Success();
}

Outcome CheckDocumentCausal(int causalRegister, bool selfInvoiceCausal, const QString& registerType,
                            bool selfInvoiceState) {
  if (QString::number(causalRegister) != registerType.trimmed())
    return Outcome::Failure(QStringLiteral("Tipo causale errata ..."));
  if (selfInvoiceState && !selfInvoiceCausal)
    return Outcome::Failure(QStringLiteral("Occorre selezionare una causale di tipo autofattura UEE"));
  return Outcome::Success();
}

Outcome CheckSalesSeries(const QString& series, const QString& section) {
  const QString s = series.trimmed();
  if (s.isEmpty() || s.compare(section.trimmed(), Qt::CaseInsensitive) == 0) return Outcome::Success();
  return Outcome::Failure(QStringLiteral("La serie del documento può essere vuota o uguale al sezionale"));
}

}  // namespace crv
