#pragma once
#include <QHash>
#include <QString>

#include "common/currency.h"
#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// A VAT code as the period totals read it.
struct VatCodeInfo {
  QString DES, DESIVA;
  Currency PERCIVA, VENTIVA, PERCCOMP;
  int TIVA = 0, OKAGR = 0, OKREV = 0, OKMIN = 0;
  QString ART;
};

// The CODIVA table read once per computation (a company has a few dozen
// codes; the grids look every code up several times).
class VatCodeTable {
 public:
  Outcome Load(TMAdoConnection& db);
  // Null when the code is not in the table.
  const VatCodeInfo* Find(const QString& code) const {
    auto it = codes_.constFind(code);
    return it == codes_.cend() ? nullptr : &*it;
  }

 private:
  QHash<QString, VatCodeInfo> codes_;
};

}  // namespace crv
