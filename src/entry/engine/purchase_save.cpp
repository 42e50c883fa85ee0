#include "entry/engine/purchase_save.h"

#include "books/company_context.h"
#include "books/company_years.h"
#include "books/current_records.h"
#include "common/dates.h"
#include "common/rounding.h"
#include "data/generator_ids.h"
#include "data/nested_transaction.h"
#include "ledger/engine/asset_links.h"
#include "entry/engine/vat_document_sides.h"
#include "ledger/engine/company_flags.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/period_marks.h"
#include "ledger/engine/open_items.h"
#include "ledger/engine/posting_records.h"
#include "data/prepared_statements.h"
#include "ledger/engine/section_progressives.h"
#include "ledger/engine/vat_entry_lines.h"
#include "ledger/engine/vat_period_status.h"
#include "entry/engine/document_removal.h"
#include "entry/engine/due_dates.h"
#include "entry/engine/entry_line_proposal.h"
#include "entry/engine/goods_document.h"
#include "entry/engine/paid_invoice.h"

namespace crv {

namespace {

// A failed lookup is the lookup's failure (a busy company stays busy),
// never an unknown account.
Outcome KnownAccount(CompanyContext& company, const QString& key, bool* known) {
  const QString k = key.trimmed();
  *known = false;
  if (k.size() != 8 && !k.startsWith(QLatin1Char('C')) && !k.startsWith(QLatin1Char('F'))) return Outcome::Success();
  Prepared find(company.Connection(), QStringLiteral("SELECT DES FROM DESCONTI WHERE KEYCONTO = ?"));
  if (!find.Query({k})) return Outcome::Failure(find.Error());
  *known = find.Row() && !find.Text(0).trimmed().isEmpty();
  return Outcome::Success();
}

// What the checks take of the document's causal: a causal the company has
// not counts as none (the header's check says so), a failed read fails.
struct CausalRules {
  int TIPOOPE = 0;
  bool SOLOALL = false;
};

Outcome ReadCausalRules(CompanyContext& company, const QString& code, CausalRules* rules) {
  *rules = CausalRules();
  if (code.isEmpty()) return Outcome::Success();
  Prepared read(company.Connection(), QStringLiteral("SELECT * FROM CAUIVA WHERE COD = ?"));
  if (!read.Query({code})) return Outcome::Failure(read.Error());
  if (!read.Row()) return Outcome::Success();
  for (int c = 0; c < read.ColumnCount(); ++c) {
    const QString name = read.ColumnName(c).toUpper();
    if (name == QLatin1String("TIPOOPE")) rules->TIPOOPE = int(read.Int(c));
    if (name == QLatin1String("SOLOALL")) rules->SOLOALL = read.Double(c) != 0;
  }
  return Outcome::Success();
}

Outcome Failed(const QString& text, const Outcome& why) {
  return Outcome::Failure(why.Message().isEmpty() ? text : text + QStringLiteral("\r") + why.Message());
}

}  // namespace

Outcome ValidateEntryDocument(CompanyContext& company, const VatDocument& d, int* wrongRow) {
  if (wrongRow) *wrongRow = -1;
  CausalRules causal;
  if (Outcome r = ReadCausalRules(company, d.CODCAU, &causal); !r) return r;
  const bool takings = d.TIPOREG == QLatin1String("3");
  if (causal.TIPOOPE < 2 || takings) {
    Currency taxable, vat;
    for (const TVatLine& l : d.vatLines) {
      taxable += l.IMP;
      vat += l.IVA;
    }
    if (d.TOTFATT != taxable + vat)
      return Outcome::Failure(QStringLiteral("Quanto indicato nel castelletto iva non corrisponde al totale documento"));
  }
  const int decimals = company.Decimals().amount;
  Currency dare, avere;
  for (int i = 0; i < int(d.entryLines.size()); ++i) {
    const TEntryLine& l = d.entryLines[size_t(i)];
    bool known = false;
    if (Outcome r = KnownAccount(company, l.KEYCONTO, &known); !r) return r;
    if (!known || (l.DARE.IsZero() && l.AVERE.IsZero())) {
      if (wrongRow) *wrongRow = i;
      return Outcome::Failure(QStringLiteral("Errori presenti nei righi movimenti di generale"));
    }
    dare += l.DARE;
    avere += l.AVERE;
  }
  dare = RoundAmount(decimals, dare);
  avere = RoundAmount(decimals, avere);
  if (dare != avere) return Outcome::Failure(QStringLiteral("La scrittura non quadra"));
  const bool journalLess = d.TIPOREG == QLatin1String("2") && causal.SOLOALL;
  if ((takings || (!d.TOTFATT.IsZero() && !journalLess)) && (dare.IsZero() || avere.IsZero()))
    return Outcome::Failure(QStringLiteral("Totale dare e/o totale avere pari a zero"));
  if (!takings && d.ANNO.trimmed() != QString::number(d.DATREG.year()))
    return Outcome::Failure(QStringLiteral("Anno registrazione errato"));
  return Outcome::Success();
}

Outcome DeleteEntryDocument(CompanyContext& company, const QString& registerType, qint64 iddoc,
                            QStringList* messages) {
  SavedVatDocumentLinks saved;
  if (Outcome r = ReadSavedVatDocumentLinks(company, iddoc, &saved); !r) return r;
  if (!saved.found || saved.TIPOREG != registerType) return Outcome::Failure(QStringLiteral("Documento non trovato"));
  return DeleteVatDocument(company, iddoc, messages, QStringLiteral("LAST.IDDOC.IVA.") + company.OperatorCode());
}

Outcome CheckEntryDocumentGuards(CompanyContext& company, const QString& registerType, qint64 iddoc, bool deleting,
                                 QString* informational) {
  if (informational) informational->clear();
  bool printed = false, importedPaid = false;
  QDate registered;
  {
    Prepared read(company.Connection(),
                  QStringLiteral("SELECT OKBOLL, DATREG, OKIMPORT, PAGONLINE, TIPOREG FROM MOVIVA WHERE IDDOC = ?"));
    if (!read.Query({iddoc})) return Outcome::Failure(read.Error());
    if (!read.Row()) return Outcome::Success();
    // Another register's row is not this window's to change: refused quietly.
    if (read.Text(4).trimmed() != registerType) return Outcome::Failure(QString());
    printed = read.Int(0) != 0;
    registered = DateFromSql(read.Value(1));
    importedPaid = registerType == QLatin1String("1") && read.Text(2).trimmed() == QLatin1String("X") &&
                   read.Int(3) == 3;
  }
  const TRecParacon& p = company.Paracon();
  if (printed) return Outcome::Failure(QStringLiteral("Movimento gia' stampato sul bollato"));
  if (SavedYearHolds(company, registered))
    return Outcome::Failure(QStringLiteral("E' stato gia' effettuato il salvataggio dati fiscale"));
  if (p.yearStart.isValid() && registered < p.yearStart)
    return Outcome::Failure(QStringLiteral("Data documento antecedente al ") +
                            p.yearStart.toString(QStringLiteral("dd/MM/yyyy")));
  bool consolidated = false;
  if (Outcome r = VatPeriodConsolidated(company, registered, &consolidated); !r) return r;
  if (consolidated) return Outcome::Failure(QStringLiteral("Periodo iva già consolidato"));
  if (importedPaid && informational)
    *informational = QStringLiteral(
        "Fattura importata e già pagata con ripartizione automatica dei movimenti di prima nota");
  // Both checks answer false also when they cannot read: the document is
  // then refused rather than changed over rows that may be moved.
  const QString action = deleting ? QStringLiteral("eliminare") : QStringLiteral("modificare");
  if (!p.openItemsOff && !IsOpenItemUntouched(company, iddoc))
    return Outcome::Failure(QStringLiteral("Non è possibile %1 il documento poiché le scadenze risultano pagate o "
                                           "movimentate")
                                .arg(action));
  // Assets sold by an issued invoice are another matter (their own dialog).
  if (registerType == QLatin1String("1") && !CanDeleteAssetsOfPurchase(company, iddoc))
    return Outcome::Failure(
        QStringLiteral("Non è possibile %1 il documento poiché i cespiti risultano movimentati").arg(action));
  return Outcome::Success();
}

}  // namespace crv
