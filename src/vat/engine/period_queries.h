#pragma once
#include <QDate>
#include <QString>
#include <QVariantList>

namespace crv {

// The sixteen summing queries of the period totals. Each groups the VAT
// rows (RIGIVA) of one activity and year between two months by its key
// columns, ordered by them, and returns, after the keys, the four amounts
// IMPDET, IVADET, IMPIND, IVAIND as integer sums of ten-thousandths (exact
// whatever the number of rows). Only rows whose four amounts do not add up
// to zero and that are not for the annual lists only (SOLOALL) count. The
// queries of the sales side (Sales, Detail, SelfInvoices, SalesByRate)
// read a self-invoice's amounts as due whole, however its rows were split.
enum class PeriodQueryId {
  Purchases = 1,            // by CODIVA: kinds 1, 5, 7, 9, no self-invoices
  SuspendedPurchases,       // by CODIVA: kind D
  DeferredPurchases,        // by CODIVA: kind D under deferred VAT (CAUIVA.OKIVADIFF)
  PaidSuspended,            // by CODIVA, SOSPPREC: kinds 1, 5, 7 paying a suspended invoice
  PaidDeferred,             // the same under deferred VAT
  VentilationPurchases,     // by CODIVA, from January: purchases flagged TVENT "S"
  Takings,                  // by CODIVA: kind 3
  Sales,                    // by CODIVA: kinds 2, 6, 8, A, no self-invoices
  SuspendedSales,           // by CODIVA: kind 4
  DeferredSales,            // by CODIVA: kind 4 under deferred VAT
  CollectedSuspended,       // by CODIVA, SOSPPREC: kinds 2, 6, 8, A collecting a suspended invoice
  CollectedDeferred,        // the same under deferred VAT
  Detail,                   // by TIPOREG, TIPOAUTOFT, CODIVA: every kind
  SelfInvoices,             // by TIPOAUTOFT: self-invoices of every kind
  SalesByRate,              // by CODIVA: kinds 2, 3, 6, 8, A, no self-invoices
  PurchasesByRate,          // by CODIVA: kinds 1, 5, 7, 9, no self-invoices
};
constexpr int kPeriodQueryCount = 16;

// What every query is bound to.
struct PeriodFilter {
  QString year;            // "2011"
  QString activity;        // CODATT
  QString fromMonth;       // "01".."12"
  QString toMonth;
  QDate registeredUpTo;    // null: no limit on DATREG
};

struct PeriodQuery {
  QString sql;
  QVariantList params;
  int keyColumns = 1;      // columns before the four amounts
};

PeriodQuery BuildPeriodQuery(PeriodQueryId id, const PeriodFilter& filter);

}  // namespace crv
