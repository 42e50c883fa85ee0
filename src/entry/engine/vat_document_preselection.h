#pragma once
#include <QDate>
#include <QString>

namespace crv {

// The preselection of the VAT-document lists: the values chosen and the
// descriptions shown for them. A value left empty chooses nothing.
struct VatPreselectionValues {
  QString CODATT, CODATT_DES;
  QString NRSEZ;
  QString ANNO;
  QString CODCAU, CODCAU_DES;
  QDate from, to;
  QString CODANA, CODANA_DES;  // customer or supplier code by the kind
  QString CODCENTRO, CODCENTRO_DES;
};

struct VatPreselection {
  QString condition;    // MOVIVA conditions joined with " and "
  QString description;  // the chosen values, readable
};

// The counterpart column of a register kind: MOVIVA.CODCLI for sales
// ("VEN") and takings ("COR"), MOVIVA.CODFOR for purchases ("ACQ"), empty
// for any other kind (which has none).
QString PreselectionCounterpartColumn(const QString& kind);

// The condition in the list definitions' own form (text values between
// double quotes, a quote inside one doubled; dates as #mm/dd/yyyy#), which
// the list engine turns into bound values, and its description.
VatPreselection BuildVatPreselection(const QString& kind, const VatPreselectionValues& values);

}  // namespace crv
