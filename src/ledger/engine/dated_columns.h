#pragma once
// The columns a journal header and its lines take from their registration
// date, apart from the writers that store them: the rule that holds a
// document's parts to them reads this and no writer.
#include <QDate>
#include <QString>

namespace crv {

class CompanyContext;

// As the writers store them: ANNO and MESE of the date (four and two
// digits) and OKFISC, the date inside the fiscal year running from
// yearStart to yearEnd (both included). A received document is held to
// the same values in the receiver's own year.
struct DatedColumns {
  QString ANNO, MESE;
  bool OKFISC = false;
};
DatedColumns DatedColumnsOf(const QDate& date, const QDate& yearStart, const QDate& yearEnd);
DatedColumns DatedColumnsOf(const CompanyContext& company, const QDate& date);

// Whether the date lies within the context's fiscal year (both ends
// included): the OKFISC of headers and lines.
bool InFiscalYear(const CompanyContext& company, const QDate& date);

}  // namespace crv
