#pragma once
#include <QDate>
#include <QString>

#include <vector>

#include "common/currency.h"

namespace crv {

// A document's VAT lines and RIGIVA rows as values: a document's parts and
// the rule that judges them hold them without their writers (vat_lines.h).

// One line of a VAT-line set.
struct TVatLine {
  QString CODIVA;
  QString DESIVA;
  Currency IMP;      // taxable amount
  Currency IVA;      // VAT
  Currency DET;      // deductible percentage
  QString TVENT;     // sales-ventilation code
  int TIVA = 0;      // VAT kind of the code (1 taxable ... 8)
  Currency PERCIVA;  // rate
};
using TVatLines = std::vector<TVatLine>;

// What the document's header and its caller give the VAT rows.
struct TVatDocumentRows {
  QString CODFOR;        // supplier (purchases; the self-invoice's supplier of an issued invoice)
  QString CODCLI;        // customer (issued invoices)
  int TIPOAUTOFT = 0;    // self-invoice kind of the header
  bool SOLOALL = false;
  QString CODATT;        // activity
  int TIPOATT = 0;       // activity type
  QString TIPOREG;       // entry register "1", "2" or "3"
  QDate DATDOC, DATREG;
};

// A row of RIGIVA as stored.
struct TRigivaRow {
  int IDRIG = 0;
  QString CODATT, TIPOREG, ANNO, MESE;
  QDate DATREG;
  TVatLine line;
  int TIPOAUTOFT = 0;
  Currency IMPDET, IVADET, IMPIND, IVAIND, SEGNOOPE;
  bool SOLOALL = false;
};

}  // namespace crv
