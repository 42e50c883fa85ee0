#pragma once
// An intra-community purchase and the self-invoice issued for it, as the
// purchase and issued-invoices windows save them, shared by the pair's
// tests and the workstations they start (tests/entry/tools).
#include <QDate>
#include <QStringList>

#include "entry/engine/vat_document.h"

namespace crv::test {

// What a company needs for the pair: purchase causal "AU" calling for the
// self-invoice causal "AI" (EU self-invoices, kind 9) in section "A", the
// German suppliers 00002 and 00003 (no Intrastat rows), VAT codes 22 and N3 (non-taxable, no VAT), the
// accounts of both entries.
inline QStringList SelfInvoicePairSetup() {
  return {
      "INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO, CONTORIEP) VALUES ('18-01-01', 'IVA ACQUISTI', 0, ''), "
      "('28-01-01', 'IVA VENDITE', 0, ''), ('60-01-01', 'MERCI C/ACQUISTI', 0, ''), "
      "('40-01-01', 'FORNITORI ESTERI', 2, ''), ('F-00002', 'MULLER GMBH', 5, '40-01-01'), "
      "('F-00003', 'SCHMIDT AG', 5, '40-01-01')",
      "INSERT OR REPLACE INTO CODATT (COD, DES, TVENT, TIPOATT) VALUES ('00001', 'COMMERCIO', 0, 1)",
      "INSERT OR REPLACE INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA) VALUES ('22', 'ALIQUOTA 22%', 'IVA 22%', 1, 22), "
      "('N3', 'NON IMPONIBILE', 'N.I.', 2, 0)",
      "INSERT INTO CAUIVA (COD, DES, DESIVA, TIPOREG, SEGNO, TIPOOPE, MESEINC, DETCOSTI, DETIVA, IVASOSP, OKAUTOFT, "
      "TIPOAUTOFT, AUTOFTCOD, AUTOFTSEZ, MODAGGPART, KEYCONTO1) VALUES "
      "('AU', 'ACQUISTO UE', 'Acq. UE', '1', 2, 1, 0, 100, 100, 1, 0, 0, 'AI', 'A', 0, '60-01-01'), "
      "('AI', 'AUTOFATTURA UE', 'Autofatt. UE', '2', 1, 1, 0, 100, 100, 1, -1, 9, '', '', 0, '60-01-01')",
      "INSERT INTO FORNITO (COD, DES, STATO, NOINTRA, KEYCONTO, ANTICIPI) VALUES "
      "('00002', 'MULLER GMBH', 'DE', 'X', 'F-00002', 0), ('00003', 'SCHMIDT AG', 'DE', 'X', 'F-00003', 0)",
  };
}

inline TVatLine SelfInvoicePairRow(const QString& code, double taxable, double vat) {
  TVatLine v;
  v.CODIVA = code;
  v.DESIVA = code == QLatin1String("22") ? QStringLiteral("IVA 22%") : QStringLiteral("N.I.");
  v.IMP = Currency::FromDouble(taxable);
  v.IVA = Currency::FromDouble(vat);
  v.DET = Currency::FromUnits(100);
  v.TVENT = "N";
  v.TIVA = code == QLatin1String("22") ? 1 : 2;
  v.PERCIVA = Currency::FromUnits(code == QLatin1String("22") ? 22 : 0);
  return v;
}

// Purchase nr of supplier 00002, taxable at 22 % (code N3: no VAT),
// registered on the day given, with its entry: the supplier credited the
// whole, the cost and the VAT debited.
inline VatDocument IntraPurchase(int nr, double taxable = 1000, const QString& code = QStringLiteral("22"),
                                 const QDate& day = QDate(2011, 3, 10)) {
  const Currency imp = Currency::FromDouble(taxable);
  const Currency iva = code == QLatin1String("22") ? Currency::FromDouble(taxable * 0.22) : Currency();
  VatDocument d;
  d.TIPOREG = "1";
  d.CODATT = "00001";
  d.NRSEZ = "A";
  d.ANNO = QString::number(day.year());
  d.CODCAU = "AU";
  d.DESIVA = "Acq. UE";
  d.CODFOR = "00002";
  d.CODANA = "F-00002";
  d.NRPROT = nr;
  d.DATREG = d.DATDOC = day;
  d.NRDOC = QString::number(500 + nr);
  d.TOTFATT = imp + iva;
  d.vatLines = {SelfInvoicePairRow(code, taxable, iva.ToDouble())};
  d.entryLines = {{"F-00002", "", Currency(), imp + iva, "", "", ""}, {"60-01-01", "", imp, Currency(), "", "", ""}};
  if (!iva.IsZero()) d.entryLines.push_back({"18-01-01", "", iva, Currency(), "", "", ""});
  return d;
}

// The self-invoice nr of the purchase as the issued-invoices window fills
// it from the purchase: its supplier, dates and rows (owed whole); its
// entry takes the VAT off the supplier (none without VAT).
inline VatDocument SelfInvoiceOf(const VatDocument& purchase, int nr) {
  VatDocument d;
  d.TIPOREG = "2";
  d.CODATT = purchase.CODATT;
  d.NRSEZ = "A";
  d.ANNO = purchase.ANNO;
  d.CODCAU = "AI";
  d.DESIVA = "Autofatt. UE";
  d.CODFOR = purchase.CODFOR;
  d.CODANA = "F-" + purchase.CODFOR;
  d.NRPROT = nr;
  d.NRDOC = QString::number(nr);
  d.DATREG = d.DATDOC = purchase.DATREG;
  d.TOTFATT = purchase.TOTFATT;
  d.vatLines = purchase.vatLines;
  Currency vat;
  for (TVatLine& l : d.vatLines) {
    l.DET = Currency::FromUnits(100);
    vat += l.IVA;
  }
  if (!vat.IsZero())
    d.entryLines = {{d.CODANA, "", vat, Currency(), "", "", ""}, {"28-01-01", "", Currency(), vat, "", "", ""}};
  return d;
}

}  // namespace crv::test
