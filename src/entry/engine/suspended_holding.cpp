#include "entry/engine/suspended_holding.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "entry/engine/purchase_entry_lines.h"
#include "ledger/engine/journal_writer.h"

namespace crv {

namespace {

Currency Amount(const QVariant& value) { return Currency::FromDouble(value.toDouble()); }

}  // namespace

// The history copies of the company's moved years, beside its database
// (STO-<year>/KV-<company>-STO<year>), opened the first time a document or
// an entry is sought outside the company. A copy that does not open is
// passed over: what it holds is not there to release.
class HistoryCopies {
 public:
  explicit HistoryCopies(const CompanyContext& company) : company_(company) {}

  // The database that holds the row the statement seeks: the company's,
  // else the first history copy that has it; null when none has.
  TMAdoConnection* Holding(const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                           FailureText* error) {
    TMAdoConnection& own = company_.Connection();
    if (!own.Select(sql, values, rows)) {
      *error = own.LastError();
      return nullptr;
    }
    if (!rows->isEmpty()) return &own;
    OpenAll();
    for (const std::unique_ptr<TMAdoConnection>& copy : copies_)
      if (copy->Select(sql, values, rows) && !rows->isEmpty()) return copy.get();
    return nullptr;
  }

 private:
  void OpenAll() {
    if (opened_) return;
    opened_ = true;
    const QString file = company_.Connection().FileName();
    if (file.isEmpty()) return;
    const QFileInfo company(file);
    const QDir folder = company.absoluteDir();
    const QString code = company_.CompanyCode();
    for (const QString& year : folder.entryList({QStringLiteral("STO-*")}, QDir::Dirs, QDir::Name | QDir::Reversed)) {
      const QString path = folder.filePath(year + QStringLiteral("/KV-") + code + QStringLiteral("-STO") + year.mid(4) +
                                           QLatin1Char('.') + company.suffix());
      if (!QFileInfo::exists(path)) continue;
      auto copy = std::make_unique<TMAdoConnection>();
      if (copy->Open(path)) copies_.push_back(std::move(copy));
    }
  }

  const CompanyContext& company_;
  bool opened_ = false;
  std::vector<std::unique_ptr<TMAdoConnection>> copies_;
};

QString SuspendedReleaseNote(const QString& nrdoc, const QString& serie) {
  return QStringLiteral("sosp. doc. ") + nrdoc.trimmed() + serie.trimmed();
}

SuspendedHoldings::SuspendedHoldings(CompanyContext& company)
    : company_(company), history_(std::make_unique<HistoryCopies>(company)) {}

SuspendedHoldings::~SuspendedHoldings() = default;

Outcome SuspendedHoldings::NamesDocuments(TMAdoConnection& db, bool* named) {
  auto known = namesDocuments_.constFind(&db);
  if (known == namesDocuments_.constEnd()) {
    bool names = false;
    if (Outcome r = JournalLinesNameDocuments(db, &names); !r) return r;
    known = namesDocuments_.insert(&db, names);
  }
  *named = *known;
  return Outcome::Success();
}

Outcome ReadSuspendedHolding(CompanyContext& company, qint64 iddoc, qint64 operationIddoc, SuspendedHolding* holding) {
  return SuspendedHoldings(company).Read(iddoc, operationIddoc, holding);
}

Outcome SuspendedHoldings::Read(qint64 iddoc, qint64 operationIddoc, SuspendedHolding* holding) {
  *holding = SuspendedHolding();
  CompanyContext& company = company_;
  HistoryCopies& history = *history_;
  const TRecParacon& p = company.Paracon();
  TMAdoConnection& db = company.Connection();
  FailureText error;
  QList<QVariantList> rows;
  TMAdoConnection* home = history.Holding(
      QStringLiteral("SELECT TIPOREG, NRDOC, SERIE, CODCAU, CODCLI, CODFOR FROM MOVIVA WHERE IDDOC = ?"), {iddoc},
      &rows, &error);
  if (!error.isEmpty()) return Outcome::Failure(error);
  if (!home) return Outcome::Success();  // an open item of the journal holds nothing
  const QVariantList document = rows.front();
  const QString tiporeg = document[0].toString().trimmed();
  if (tiporeg != QLatin1String("1") && tiporeg != QLatin1String("2")) return Outcome::Success();
  holding->found = true;
  holding->sale = tiporeg == QLatin1String("2");
  holding->note = SuspendedReleaseNote(document[1].toString(), document[2].toString());

  // The causal and the counterpart as the company keeps them now.
  QString causalAccount, own;
  bool suspendedVat = false;
  if (!db.Select(QStringLiteral("SELECT KEYCONTO1, IVASOSP FROM CAUIVA WHERE COD = ?"),
                 {document[3].toString().trimmed()}, &rows))
    return Outcome::Failure(db.LastError());
  if (!rows.isEmpty()) {
    causalAccount = rows.front()[0].toString().trimmed();
    suspendedVat = rows.front()[1].toInt() == 2;
  }
  const QString counterpart = (holding->sale ? document[4] : document[5]).toString().trimmed();
  if (!db.Select(holding->sale ? QStringLiteral("SELECT CONTROPARTITA FROM CLIENTI WHERE COD = ?")
                               : QStringLiteral("SELECT CONTROPARTITA FROM FORNITO WHERE COD = ?"),
                 {counterpart}, &rows))
    return Outcome::Failure(db.LastError());
  if (!rows.isEmpty()) own = rows.front()[0].toString().trimmed();
  holding->economicAccount = PurchaseCostAccount(causalAccount, own);

  // A sale holds a credit and releases debits; a purchase the other way.
  const int sign = holding->sale ? -1 : 1;
  const QString account = (holding->sale ? p.COMPSOSP : p.COSTISOSP).trimmed();
  const QString vatAccount = suspendedVat ? p.IVASOSP.trimmed() : QString();
  // The document's own first line there: a sale's credit, a purchase's debit.
  auto firstLine = [&](const QString& key, Currency* amount) -> bool {
    if (key.isEmpty()) return true;
    if (!home->Select(QStringLiteral("SELECT DARE, AVERE FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ? "
                                     "ORDER BY IDRIG LIMIT 1"),
                      {iddoc, key}, &rows))
      return false;
    if (!rows.isEmpty()) *amount = Amount(rows.front()[holding->sale ? 1 : 0]);
    return true;
  };
  if (!firstLine(account, &holding->held) || !firstLine(vatAccount, &holding->heldVat))
    return Outcome::Failure(home->LastError());

  // What the other operations settling it released, wherever their entries
  // are: their lines naming the document, and the lines written before the
  // lines named one, by the document's note.
  QList<QVariantList> operations;
  if (!db.Select(QStringLiteral("SELECT DISTINCT IDDOC FROM NEWPAGRIG WHERE IDDOCPART = ? AND IDDOC <> ?"),
                 {iddoc, operationIddoc}, &operations))
    return Outcome::Failure(db.LastError());
  const QString note = holding->note.left(20);
  for (const QVariantList& operation : operations) {
    TMAdoConnection* entry =
        history.Holding(QStringLiteral("SELECT 1 FROM GIOCON WHERE IDDOC = ?"), {operation[0]}, &rows, &error);
    if (!error.isEmpty()) return Outcome::Failure(error);
    if (!entry) continue;  // its entry is gone: it releases nothing
    for (const auto& [key, amount] : {std::pair{account, &holding->held}, std::pair{vatAccount, &holding->heldVat}}) {
      if (key.isEmpty()) continue;
      bool named = false;
      if (Outcome r = NamesDocuments(*entry, &named); !r) return r;
      static const QString released =
          QStringLiteral("SELECT total(DARE - AVERE) FROM MOVCON WHERE IDDOC = ? AND KEYCONTO = ? AND ");
      const bool read =
          named ? entry->Select(released + QStringLiteral("(IDDOCRIF = ? OR (coalesce(IDDOCRIF, 0) = 0 AND "
                                                          "rtrim(NOTE) = ?))"),
                                {operation[0], key, iddoc, note}, &rows)
                : entry->Select(released + QStringLiteral("rtrim(NOTE) = ?"), {operation[0], key, note}, &rows);
      if (!read) return Outcome::Failure(entry->LastError());
      if (!rows.isEmpty()) *amount += Amount(rows.front()[0]) * sign;
    }
  }
  return Outcome::Success();
}

}  // namespace crv
