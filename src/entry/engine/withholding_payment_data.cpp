#include "entry/engine/withholding_payment_data.h"

#include "books/company_context.h"
#include "common/dates.h"
#include "data/nested_transaction.h"
#include "entry/engine/document_parts.h"
#include "ledger/engine/posting_records.h"
#include "ledger/engine/withholding_records.h"

namespace crv {

const char* const kWithholdingReadFailed = "Errore durante lettura dati ritenuta";

QString CheckWithholdingPaymentData(const WithholdingPaymentData& data) {
  if (data.DATVERS.isValid() && data.TOTRITVER.IsZero()) return QStringLiteral("Indicare l'importo versato");
  if (!data.DATVERS.isValid() && !data.TOTRITVER.IsZero()) return QStringLiteral("Indicare la data del versamento");
  return {};
}

Currency ProposedWithholdingPaid(const QDate& paymentDate, Currency withholding) {
  return paymentDate.isValid() ? withholding : Currency();
}

namespace {

Outcome ReadWithData(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data, TRecCompter& r,
                     const WithholdingPaymentShown* shown = nullptr) {
  if (iddoc <= 0) return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  if (Outcome read = LoadCompter(company, iddoc, r); !read) return read;
  if (r.IDDOC != iddoc) return Outcome::Failure(QString::fromUtf8(kWithholdingReadFailed));
  if (shown && !(WithholdingPaymentShown{r.TOTRIT, {r.DATPAG, r.DATVERS, r.TOTRITVER}} == *shown))
    return Outcome::Failure(
        QStringLiteral("La ritenuta del documento %1 del %2 è stata modificata da un altro posto di lavoro: ricaricare")
            .arg(r.NRDOC.trimmed(), DateToDMYText(r.DATDOC)));
  r.DATPAG = data.DATPAG;
  r.DATVERS = data.DATVERS;
  r.TOTRITVER = data.TOTRITVER;
  return Outcome::Success();
}

}  // namespace

Outcome WithholdingPaymentDataQuestion(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                       QString* question) {
  question->clear();
  TRecCompter r;
  if (Outcome read = ReadWithData(company, iddoc, data, r); !read) return read;
  *question = WithholdingPaymentQuestion(r);
  return Outcome::Success();
}

Outcome SaveWithholdingPaymentData(CompanyContext& company, qint64 iddoc, const WithholdingPaymentData& data,
                                   bool createConfirmed, Notices* messages, QString* codvers,
                                   const WithholdingPaymentShown* shown) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  TRecCompter r;
  if (Outcome read = ReadWithData(company, iddoc, data, r, shown); !read) return read;
  if (Outcome agreed = AgreeStoredAtWrite(company, iddoc, WithholdingWritten(r)); !agreed) return agreed;
  Notices said;
  // The row's dates, the payment record and CODVERS go together.
  if (Outcome w = WriteCompter(company, iddoc, createConfirmed, &said, r); !w) return w;
  Outcome done = tx.Commit();
  if (!done) return done;
  if (messages) *messages << said;
  if (codvers) *codvers = r.CODVERS;
  return done;
}

}  // namespace crv
