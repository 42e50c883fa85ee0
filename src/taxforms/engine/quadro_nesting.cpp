#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/pcode_quadro.h"

// Quadri opened inside other quadri: what keeps them from opening without
// end.

namespace crv {
namespace {

// One quadro of a nesting: its name, the model and year of its programs and
// data (registry quadri have neither) and its company.
struct NestedQuadro {
  QString name, model, year, company;

  NestedQuadro(const QString& n, const QString& m, const QString& y, const QString& c)
      : name(n.trimmed().toUpper()), model(m.trimmed().toUpper()), year(y.trimmed()), company(c.trimmed()) {
    if (model.isEmpty() || model == QLatin1String("ANACOM")) {
      model = QStringLiteral("ANACOM");
      year.clear();
    }
  }
  bool SameModelAndYear(const NestedQuadro& other) const { return model == other.model && year == other.year; }
  // What tells two quadri apart.
  bool operator==(const NestedQuadro& other) const {
    return name == other.name && SameModelAndYear(other) && company == other.company;
  }
};

// "(QM > QB > QD)": the quadri from the outermost to the one refused. Where
// their model or year differ, each quadro whose model or year is not the
// one before it is named with them, so that one quadro across several years
// reads as such: "(YR F24 2011 > YR F24 2010 > ...)".
QString ChainText(const QList<NestedQuadro>& chain) {
  bool mixed = false;
  for (const NestedQuadro& q : chain) mixed = mixed || !q.SameModelAndYear(chain.first());
  QStringList names;
  for (int i = 0; i < chain.size(); ++i) {
    const NestedQuadro& q = chain.at(i);
    QString text = q.name;
    if (mixed && (i == 0 || !q.SameModelAndYear(chain.at(i - 1))))
      text += QLatin1Char(' ') + q.model + (q.year.isEmpty() ? QString() : QLatin1Char(' ') + q.year);
    names << text;
  }
  return QStringLiteral(" (") + names.join(QStringLiteral(" > ")) + QLatin1Char(')');
}

}  // namespace

Outcome TPCodeQuadro::MayOpenInside(const QString& name, const QString& model, const QString& year,
                                    const QString& company) const {
  const NestedQuadro opened(name, model, year, company);
  QList<NestedQuadro> chain;  // from the outermost quadro to the one opened
  bool again = false;
  for (const TPCodeQuadro* q = this; q; q = q->opener_) {
    const QString own = q->conf_ ? q->conf_->CodDitta() : q->companyCode_;
    chain.prepend(NestedQuadro(q->currentQuadro_, q->OwnModel(), q->OwnYear(), own));
    again = again || chain.first() == opened;
  }
  chain.append(opened);
  if (again)
    return Outcome::Failure(QStringLiteral("Apertura del quadro ") + opened.name +
                            QString::fromUtf8(" rifiutata: è già aperto") + ChainText(chain));
  if (chain.size() > kMaxNestedQuadri)
    return Outcome::Failure(QStringLiteral("Apertura del quadro ") + opened.name +
                            QStringLiteral(" rifiutata: troppi quadri aperti uno dentro l'altro") + ChainText(chain));
  return Outcome::Success();
}

}  // namespace crv
