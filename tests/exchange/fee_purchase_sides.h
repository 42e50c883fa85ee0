#pragma once
// The side records of the tests' professional's fee: 1,000.00 + 22 % VAT,
// a 20 % withholding of 200.00 on the whole fee, so the supplier is owed
// 1,020.00; its open item in one instalment due on 30 April 2011.
#include <QDate>

#include "entry/engine/vat_document.h"

namespace crv::test {

inline TRecCompter FeeWithholdingOf(const VatDocument& d) {
  const auto money = [](double v) { return Currency::FromDouble(v); };
  TRecCompter w;
  w.OKMOVIVA = true;
  w.TIPOMOV = "F";
  w.CODANA = d.CODANA;
  w.DATREG = d.DATREG;
  w.DATDOC = d.DATDOC;
  w.NRDOC = d.NRDOC;
  w.NRPROT = QString::number(d.NRPROT);
  w.CODRIT = "R1";
  w.ONORARI = money(1000);
  w.IVA = money(220);
  w.TOTFATT = money(1220);
  w.IMPIRPEF = money(1000);
  w.PERCIMP = money(100);
  w.PERCRIT = money(20);
  w.TOTRIT = money(200);
  w.NETTO = money(1020);
  return w;
}

// The fee's open item of `total`, the withholding it leaves out noted.
inline VatDocumentSides::OpenItem FeeOpenItemOf(const VatDocument& d, Currency total, Currency withheld) {
  TRecNewPart item;
  item.OKMOVIVA = true;
  item.TIPOPART = "F";
  item.KEYCONTO = d.CODANA;
  item.DATDOC = d.DATDOC;
  item.NRDOC = d.NRDOC;
  item.NRPROT = QString::number(d.NRPROT);
  item.CODATT = d.CODATT;
  item.NRSEZ = d.NRSEZ;
  item.TOTFATT = Currency::FromDouble(1220);
  item.TOTIMP = Currency::FromDouble(1000);
  item.TOTIVA = Currency::FromDouble(220);
  item.TOTRIT = withheld;
  item.TOTPART = total;
  TInstalment due;
  due.NRRATA = 1;
  due.DATSCAD = QDate(2011, 4, 30);
  due.TOTRATA = due.SALDORATA = total;
  return VatDocumentSides::OpenItem{item, {due}};
}

}  // namespace crv::test
