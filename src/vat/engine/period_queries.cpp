/*
 * Builds the SQL that totals RIGIVA rows for one period query of a year, activity and month range.
 * ShapeOf gives each query id its grouping keys, joins and filters, and BuildPeriodQuery joins
 * these fragments with the shared kBase conditions and the four amount sums. Nothing is executed
 * here: the caller gets the text, its bound values in placeholder order and the number of key
 * columns that come before the amounts.
 */
#include "vat/engine/period_queries.h"

#include "common/dates.h"

namespace crv {

namespace {

// DueSums returns the same four aliases in the same order, so a reader of the result need not know
// which of the two was used.
const char* const kSums =
    "AMOUNT_SUM(RIGIVA.IMPDET) AS IMPDET, "
    "AMOUNT_SUM(RIGIVA.IVADET) AS IVADET, "
    "AMOUNT_SUM(RIGIVA.IMPIND) AS IMPIND, "
    "AMOUNT_SUM(RIGIVA.IVAIND) AS IVAIND";

// The sales side reads a self-invoice's VAT as due whole: rows an earlier
// release wrote with the purchase's deductibility (part of it in IMPIND and
// IVAIND) count in IMPDET and IVADET. A self-invoice row is one of a
// self-invoice kind, of the self-invoice registers, or of an issued invoice
// of a self-invoice causal (looked up only for a row that has such a part).
const char* const kSelfInvoiceSplit =
    "((RIGIVA.IMPIND<>0 OR RIGIVA.IVAIND<>0) AND (RIGIVA.TIPOAUTOFT<>0 OR RIGIVA.TIPOREG IN ('B','C') OR "
    "(RIGIVA.TIPOREG='2' AND EXISTS (SELECT 1 FROM MOVIVA AS SI WHERE SI.IDDOC = RIGIVA.IDDOC AND SI.OKAUTOFT<>0))))";

// Moves the IMPIND and IVAIND parts across row by row and keeps the total: a self-invoice row with
// IMPDET 60 and IMPIND 40 counts as 100 and 0, while an ordinary row stays 60 and 40.
QString DueSums() {
  const QString split = QString::fromLatin1(kSelfInvoiceSplit);
  return "AMOUNT_SUM(RIGIVA.IMPDET + CASE WHEN " + split + " THEN RIGIVA.IMPIND ELSE 0 END) AS IMPDET, " +
         "AMOUNT_SUM(RIGIVA.IVADET + CASE WHEN " + split + " THEN RIGIVA.IVAIND ELSE 0 END) AS IVADET, " +
         "AMOUNT_SUM(CASE WHEN " + split + " THEN 0 ELSE RIGIVA.IMPIND END) AS IMPIND, " +
         "AMOUNT_SUM(CASE WHEN " + split + " THEN 0 ELSE RIGIVA.IVAIND END) AS IVAIND";
}

// Whether the query reads rows a self-invoice may own.
bool ReadsSelfInvoices(PeriodQueryId id) {
  // Sales and SalesByRate belong here although they filter on TIPOAUTOFT=0, since a register '2'
  // row can still be a self-invoice through its document in MOVIVA.
  return id == PeriodQueryId::Sales || id == PeriodQueryId::SalesByRate || id == PeriodQueryId::Detail ||
         id == PeriodQueryId::SelfInvoices;
}

// The four amounts are compared in ten-thousandths so that a row whose
// amounts cancel out is left out exactly, not up to binary noise.
const char* const kBase =
    " WHERE (ROUND(RIGIVA.IMPDET*10000)+ROUND(RIGIVA.IVADET*10000)+ROUND(RIGIVA.IMPIND*10000)"
    "+ROUND(RIGIVA.IVAIND*10000))<>0 AND (RIGIVA.SOLOALL=0 OR RIGIVA.SOLOALL IS NULL)"
    " AND RIGIVA.ANNO=? AND RIGIVA.CODATT=? AND RIGIVA.MESE>=? AND RIGIVA.MESE<=?";

const char* const kFromRigiva = " FROM RIGIVA";
// Needed where a key or filter names a MOVIVA column. The LEFT JOIN keeps rows without a document,
// but a test such as IVASOSP=3 then drops them, as NULL matches nothing.
const char* const kFromMoviva = " FROM RIGIVA LEFT JOIN MOVIVA ON MOVIVA.IDDOC = RIGIVA.IDDOC";
const char* const kFromCausal =
    " FROM (RIGIVA LEFT JOIN MOVIVA ON RIGIVA.IDDOC = MOVIVA.IDDOC) LEFT JOIN CAUIVA ON MOVIVA.CODCAU = CAUIVA.COD";

const char* const kPurchaseKinds =
    " AND RIGIVA.TIPOREG IN ('1','5','7','9') AND RIGIVA.TIPOAUTOFT=0";
const char* const kSalesKinds = " AND RIGIVA.TIPOREG IN ('2','6','8','A') AND RIGIVA.TIPOAUTOFT=0";
const char* const kPaidKinds =
    " AND RIGIVA.TIPOREG IN ('1','5','7') AND RIGIVA.TIPOAUTOFT=0 AND MOVIVA.IVASOSP=3";
const char* const kCollectedKinds =
    " AND RIGIVA.TIPOREG IN ('2','6','8','A') AND RIGIVA.TIPOAUTOFT=0 AND MOVIVA.IVASOSP=3";
const char* const kDeferred = " AND CAUIVA.OKIVADIFF=-1";

// keys serves as select list, GROUP BY and ORDER BY alike. kinds and extra are appended after
// kBase, so when not empty they start with AND; neither holds a placeholder.
struct Shape {
  const char* keys;
  const char* from;
  const char* kinds;
  const char* extra;
  bool yearToDate;
};

Shape ShapeOf(PeriodQueryId id) {
  switch (id) {
    case PeriodQueryId::Purchases: return {"RIGIVA.CODIVA", kFromRigiva, kPurchaseKinds, "", false};
    case PeriodQueryId::SuspendedPurchases: return {"RIGIVA.CODIVA", kFromRigiva, " AND RIGIVA.TIPOREG='D'", "", false};
    case PeriodQueryId::DeferredPurchases:
      return {"RIGIVA.CODIVA", kFromCausal, " AND RIGIVA.TIPOREG='D'", kDeferred, false};
    case PeriodQueryId::PaidSuspended: return {"RIGIVA.CODIVA, MOVIVA.SOSPPREC", kFromMoviva, kPaidKinds, "", false};
    case PeriodQueryId::PaidDeferred:
      return {"RIGIVA.CODIVA, MOVIVA.SOSPPREC", kFromCausal, kPaidKinds, kDeferred, false};
    case PeriodQueryId::VentilationPurchases:
      // Starts from January whatever fromMonth says: a filter for March alone sums months 01 to
      // 03.
      return {"RIGIVA.CODIVA", kFromRigiva, kPurchaseKinds, " AND RIGIVA.TVENT='S'", true};
    case PeriodQueryId::Takings: return {"RIGIVA.CODIVA", kFromRigiva, " AND RIGIVA.TIPOREG='3'", "", false};
    case PeriodQueryId::Sales: return {"RIGIVA.CODIVA", kFromRigiva, kSalesKinds, "", false};
    case PeriodQueryId::SuspendedSales: return {"RIGIVA.CODIVA", kFromRigiva, " AND RIGIVA.TIPOREG='4'", "", false};
    case PeriodQueryId::DeferredSales:
      return {"RIGIVA.CODIVA", kFromCausal, " AND RIGIVA.TIPOREG='4'", kDeferred, false};
    case PeriodQueryId::CollectedSuspended:
      return {"RIGIVA.CODIVA, MOVIVA.SOSPPREC", kFromMoviva, kCollectedKinds, "", false};
    case PeriodQueryId::CollectedDeferred:
      return {"RIGIVA.CODIVA, MOVIVA.SOSPPREC", kFromCausal, kCollectedKinds, kDeferred, false};
    case PeriodQueryId::Detail:
      return {"RIGIVA.TIPOREG, RIGIVA.TIPOAUTOFT, RIGIVA.CODIVA", kFromRigiva, "", "", false};
    case PeriodQueryId::SelfInvoices: return {"RIGIVA.TIPOAUTOFT", kFromRigiva, " AND RIGIVA.TIPOAUTOFT<>0", "", false};
    case PeriodQueryId::SalesByRate:
      // Unlike Sales, this takes register '3' too, the one Takings reads.
      return {"RIGIVA.CODIVA", kFromRigiva, " AND RIGIVA.TIPOREG IN ('2','3','6','8','A') AND RIGIVA.TIPOAUTOFT=0",
              "", false};
    case PeriodQueryId::PurchasesByRate: return {"RIGIVA.CODIVA", kFromRigiva, kPurchaseKinds, "", false};
  }
  return {"RIGIVA.CODIVA", kFromRigiva, "", "", false};
}

}  // namespace

PeriodQuery BuildPeriodQuery(PeriodQueryId id, const PeriodFilter& filter) {
  const Shape s = ShapeOf(id);
  PeriodQuery q;
  const QString keys = QString::fromLatin1(s.keys);
  // Counts commas, so Detail's two give 3. A key expression with a comma of its own, such as a
  // function call, would throw the number off.
  q.keyColumns = int(keys.count(',')) + 1;
  q.sql = "SELECT " + keys + ", " + (ReadsSelfInvoices(id) ? DueSums() : QString::fromLatin1(kSums)) + s.from + kBase;
  // The order follows the placeholders of kBase: year, activity, first month, last month. The
  // optional date comes after them in both text and values.
  q.params = {filter.year, filter.activity, s.yearToDate ? QStringLiteral("01") : filter.fromMonth, filter.toMonth};
  if (filter.registeredUpTo.isValid()) {
    q.sql += " AND RIGIVA.DATREG<=?";
    q.params.append(SqlDate(filter.registeredUpTo));
  }
  q.sql += QString::fromLatin1(s.kinds) + s.extra + " GROUP BY " + keys + " ORDER BY " + keys;
  return q;
}

}  // namespace crv
