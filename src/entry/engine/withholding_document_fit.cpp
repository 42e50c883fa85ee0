/*
 * Compares a stored withholding record with its document, or with a newer record, field by field,
 * treating texts that differ only in outer spaces or case as equal.
 */
#include "entry/engine/withholding_document_fit.h"

#include <tuple>

namespace crv {

namespace {

bool SameText(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// Protocols are numbers kept as text: "0012" and "12" are one protocol.
bool SameProtocol(const QString& a, const QString& b) {
  bool numberA = false, numberB = false;
  const int na = a.trimmed().toInt(&numberA), nb = b.trimmed().toInt(&numberB);
  // An empty protocol is not a number, so it is compared as text and differs from "0".
  return numberA && numberB ? na == nb : SameText(a, b);
}

}  // namespace

bool WithholdingDescribesDocument(const TRecCompter& r, const WithholdingDocumentFacts& d) {
  return SameText(r.CODANA, d.CODANA) && r.DATREG == d.DATREG && r.DATDOC == d.DATDOC && SameText(r.NRDOC, d.NRDOC) &&
         SameText(r.SERIE, d.SERIE) && SameProtocol(r.NRPROT, d.NRPROT) && r.TOTFATT == d.TOTFATT &&
         r.ONORARI == d.taxable - d.excluded && r.RIMBORSI == d.excluded && r.IVA == d.vat &&
         (!d.paidAtOnce || r.DATPAG.isValid());
}

bool WithholdingMovesJournal(const TRecCompter& a, const TRecCompter& b) {
  // Rates and dates are left out: a new PERCRIT counts only once it changes an amount such as
  // TOTRIT.
  auto figures = [](const TRecCompter& r) {
    return std::tuple(r.TOTFATT, r.ONORARI, r.RIMBORSI, r.IVA, r.CPA, r.NETTO, r.TOTRIT, r.TOTTRATT, r.ENASARCO,
                      r.ENPALS, r.ENPALSDITTA, r.INPS1, r.INPS2, r.INPSAZ);
  };
  // Trimming and upper case keep a code that was merely retyped from counting as a change.
  auto accounts = [](const TRecCompter& r) {
    return std::tuple(r.CODRIT.trimmed().toUpper(), r.CODANA.trimmed().toUpper(), r.CONTOECO.trimmed());
  };
  return figures(a) != figures(b) || accounts(a) != accounts(b);
}

}  // namespace crv
