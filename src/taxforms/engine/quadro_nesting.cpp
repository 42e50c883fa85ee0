#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

// Quadri opened inside other quadri: what keeps them from opening without
// end.

namespace crv {
namespace {

// What tells two quadri apart: the name, the model and year of their
// programs and data (registry quadri have neither) and the company.
QString NestingKey(const QString& name, const QString& model, const QString& year, const QString& company) {
  const QString m = model.trimmed().toUpper();
  const bool registry = m.isEmpty() || m == QLatin1String("ANACOM");
  return name.trimmed().toUpper() + QLatin1Char('|') + (registry ? QStringLiteral("ANACOM") : m) +
         QLatin1Char('|') + (registry ? QString() : year.trimmed()) + QLatin1Char('|') + company.trimmed();
}

}  // namespace

Outcome TPCodeQuadro::MayOpenInside(const QString& name, const QString& model, const QString& year,
                                    const QString& company) const {
  const QString key = NestingKey(name, model, year, company);
  QStringList chain;  // from the outermost quadro to this one
  bool again = false;
  for (const TPCodeQuadro* q = this; q; q = q->opener_) {
    chain.prepend(q->currentQuadro_.trimmed().toUpper());
    const QString own = q->conf_ ? q->conf_->CodDitta() : q->companyCode_;
    if (NestingKey(q->currentQuadro_, q->OwnModel(), q->OwnYear(), own) == key) again = true;
  }
  const QString opened = name.trimmed().toUpper();
  chain.append(opened);
  const QString path = QStringLiteral(" (") + chain.join(QStringLiteral(" > ")) + QLatin1Char(')');
  if (again)
    return Outcome::Failure(QStringLiteral("Apertura del quadro ") + opened +
                            QString::fromUtf8(" rifiutata: è già aperto") + path);
  if (chain.size() > kMaxNestedQuadri)
    return Outcome::Failure(QStringLiteral("Apertura del quadro ") + opened +
                            QStringLiteral(" rifiutata: troppi quadri aperti uno dentro l'altro") + path);
  return Outcome::Success();
}

}  // namespace crv
