#pragma once
// The head office's year for the transfer benchmarks: sales documents
// (MOVIVA, GIOCON, 2 RIGIVA and 4 MOVCON each) written raw over the
// registers of the transfer tests, all FLAGTRASF 1. Their dates follow
// their ids through the year, as an office registers them: a year whose
// ids cycle through the dates would favour whichever side happens to
// read in date order.
#include <QDate>

#include <algorithm>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "entry/engine/document_removal.h"
#include "exchange/transfer_books.h"
#include "support/document_removals.h"

namespace crv {

// CRV_BENCH_DOCUMENTS sets the number of documents (100,000 by default).
inline int Documents() {
  bool ok = false;
  const int n = qEnvironmentVariable("CRV_BENCH_DOCUMENTS").toInt(&ok);
  return ok && n > 0 ? n : 100000;
}

// The documents of the year deleted after an earlier transfer sent them,
// whose deletions the next one carries: a hundredth of the documents.
inline int Deletions() { return std::max(1, Documents() / 100); }

// The sender's documents, written raw: what matters here is the transfer.
// Ids from first on, FLAGTRASF flag.
inline bool WriteDocuments(TMAdoConnection& db, int count, int first = 1, int flag = 1) {
  if (!db.BeginNested()) return false;
  const QString customers[] = {"00001", "00002", "00003", "00004"};
  bool ok = true;
  for (int i = first; ok && i < first + count; ++i) {
    const QDate date = QDate(2011, 1, 1).addDays(int(qint64(i - first) * 365 / count));
    const QString customer = customers[i % 4], centre = i % 3 ? "C1" : "";
    ok = db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODCAU, CODCLI, CODANA, DATREG, DATDOC, NRDOC, ANNO, MESE, "
                    "TOTFATT, CODCENTRO, VARDAT, FLAGTRASF) VALUES (?, '2', 'V1', ?, ?, ?, ?, ?, '2011', ?, 244, ?, "
                    "?, ?)",
                    {i, customer, "C-" + customer, date, date, QString::number(i), date.toString("MM"), centre,
                     test::TransferBooks::Stamp(date), flag}) &&
         db.Execute("INSERT INTO GIOCON (IDDOC, DATREG, ANNO, MESE, DESMOV, CODCENTRO, OKIVA, OKFISC, VARDAT, "
                    "FLAGTRASF) VALUES (?, ?, '2011', ?, 'FATTURA', ?, -1, -1, ?, ?)",
                    {i, date, date.toString("MM"), centre, test::TransferBooks::Stamp(date), flag});
    for (int r = 1; ok && r <= 2; ++r)
      ok = db.Execute("INSERT INTO RIGIVA (IDDOC, IDRIG, TIPOREG, ANNO, MESE, DATREG, CODIVA, TIVA, PERCIVA, IMP, IVA) "
                      "VALUES (?, ?, '2', '2011', ?, ?, '22', 1, 22, 100, 22)",
                      {i, r, date.toString("MM"), date});
    const char* keys[] = {"C-", "01-02-02", "01-01-04", "01-02-03"};
    for (int r = 1; ok && r <= 4; ++r)
      ok = db.Execute("INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE, CODCENTRO, OKFISC) "
                      "VALUES (?, ?, ?, '2011', ?, ?, ?, ?, ?, -1)",
                      {i, r, date, date.toString("MM"), r == 1 ? "C-" + customer : QString(keys[r - 1]),
                       r == 1 ? 244 : 0, r == 1 ? 0 : r == 2 ? 200 : 22, centre});
  }
  if (!ok) {
    db.RollbackNested();
    return false;
  }
  return db.CommitNested();
}

// The documents first to first + count - 1, sent by an earlier transfer,
// deleted by the program's remover: their deletions wait for the next one.
inline bool DeleteSentDocuments(TMAdoConnection& db, int first, int count) {
  TRecParacon paracon;
  ReadParacon(db, QStringLiteral("01"), &paracon);
  CompanyContext company(db, QStringLiteral("0001"), paracon, CompanyDecimals(), Session{"SYS", "SYS", "BENCH", {}});
  if (!db.BeginNested()) return false;
  bool ok = true;
  for (int i = first; ok && i < first + count; ++i) ok = bool(test::RemovedVatDocument(company, i));
  if (!ok) {
    db.RollbackNested();
    return false;
  }
  return db.CommitNested() &&
         db.SelectValue("SELECT count(*) FROM MOVCANC WHERE FLAGTRASF = 1").toInt() == count;
}

}  // namespace crv
