// A company with one year of VAT documents for the VAT benchmarks: 50,000
// documents (150,000 RIGIVA rows of 3 activities, 20 VAT codes and every
// register kind, a tenth of them self-invoices, some payments of
// suspended invoices), written in one transaction with a fixed seed.
#pragma once
#include <QDate>
#include <QDateTime>
#include <memory>
#include <random>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/section_progressives.h"
#include "support/installation_fixture.h"

namespace crv::bench {

// Builds a throwaway company database and fills it with generated VAT documents for benchmarks to
// read. Constructing Company does all the work in order: create the company, open its database,
// ensure the indexes, build the context, then insert codes, documents and lines. Any failure stops
// the sequence and leaves ok false, so callers must test ok before they use context, which may
// still be null. The constants and code helpers fix the values that the rows are drawn from.
inline constexpr int kDocuments = 50000;
inline constexpr int kLinesPerDocument = 3;
inline const char* const kActivities[3] = {"00001", "00002", "00003"};
// Fill draws an index with a literal modulus of 13, so that number must change together with this
// list.
inline const char* const kKinds[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D"};

inline QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }
// Code c of the 20: "0" (takings to ventilate), then "C1".."C9", "D0".."D9".
inline QString CodeOf(int c) {
  // For example, 9 gives C9, 10 gives D0 and 19 gives D9.
  return c == 0 ? QStringLiteral("0") : QStringLiteral("%1%2").arg(c < 10 ? 'C' : 'D').arg(c % 10);
}

struct Company {
  test::InstallationFixture installation;
  TMAdoConnection db;
  // Declared after db and installation, so it is destroyed before both.
  std::unique_ptr<CompanyContext> context;
  QString path;
  bool ok = false;

  Company() {
    path = installation.AddCompany("0001", "DITTA BENCH SRL", 2011);
    if (path.isEmpty() || !db.Open(path)) return;
    // The indexes a company gets when it is opened; the raw statements share them.
    if (!EnsurePostingIndexes(db)) return;
    TRecParacon paracon;
    if (!ReadParacon(db, "01", &paracon)) return;
    // The last argument is a fixed clock, noon on 15 June 2011, so what it supplies doesn't vary
    // with the day of the run.
    context = std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(),
                                               Session{"SYS", "AMMINISTRATORE", "0000ABCD", installation.Root()},
                                               [] { return QDateTime(QDate(2011, 6, 15), QTime(12, 0)); });
    ok = Fill();
  }

  bool Fill() {
    // One transaction covers all the inserts, sparing SQLite a commit for each of some 200,000
    // rows.
    NestedTransaction tx(db);
    const char* rates[] = {"4", "10", "20"};
    for (int c = 0; c < 20; ++c) {
      const QString code = CodeOf(c);
      // TIVA is 2 only for c = 6 and 13, that is C6 and D3.
      if (!db.Execute("INSERT INTO CODIVA (COD, DES, DESIVA, TIVA, PERCIVA, VENTIVA, OKAGR, OKREV, OKMIN) "
                      "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0)",
                      {code, "CODICE " + code, "COD " + code, c % 7 == 6 ? 2 : 1, rates[c % 3], rates[c % 3]}))
        return false;
    }
    if (!db.Execute("INSERT INTO CAUIVA (COD, DES, TIPOREG, IVASOSP, OKIVADIFF) VALUES "
                    "('FA', 'FATTURA', '1', 1, 0), ('SD', 'DIFFERITA', '1', 2, -1)"))
      return false;
    if (!db.Execute("INSERT INTO PARAVENT (ANNO, NRIG, CODIVA, TOTACQ) VALUES ('2011', 1, 'C1', 1000)")) return false;
    // All draws share this one sequence: adding, removing or moving one changes every row
    // generated after it.
    std::mt19937 random(11);
    const QString docSql =
        "INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, ANNO, MESE, DATREG, CODCAU, IVASOSP, SOSPPREC) "
        "VALUES (?, ?, ?, '2011', ?, ?, ?, ?, ?)";
    const QString rowSql =
        "INSERT INTO RIGIVA (IDDOC, IDRIG, CODATT, TIPOREG, ANNO, MESE, DATREG, CODIVA, TVENT, TIPOAUTOFT, IMPDET, "
        "IVADET, IMPIND, IVAIND, SOLOALL) VALUES (?, ?, ?, ?, '2011', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    for (int d = 1; d <= kDocuments; ++d) {
      const QString activity = kActivities[random() % 3];
      const QString kind = kKinds[random() % 13];
      // Days stop at 28 so that the date is valid in February too.
      const QDate date(2011, 1 + int(random() % 12), 1 + int(random() % 28));
      const int selfInvoice =
          (kind == "2" || kind == "B" || kind == "C") && random() % 10 == 0 ? 1 + int(random() % 14) : 0;
      const int ivasosp = random() % 20 == 0 ? 3 : 0;
      if (!db.Execute(docSql, {d, kind, activity, TwoDigits(date.month()), date.toString("yyyy-MM-dd"),
                               random() % 4 == 0 ? "SD" : "FA", ivasosp, random() % 3 == 0 ? "X" : ""}))
        return false;
      for (int l = 1; l <= kLinesPerDocument; ++l) {
        const int c = int(random() % 20);
        // Code 0 stays only on kind 3; elsewhere it becomes C1.
        const QString code = c == 0 && kind != "3" ? CodeOf(1) : CodeOf(c);
        // A draw of 100000 gives 1000.00, and the row then stores 1000, 200, 100 and 20.
        const double taxable = double(random() % 1000000) / 100.0;
        if (!db.Execute(rowSql, {d, l, activity, kind, TwoDigits(date.month()), date.toString("yyyy-MM-dd"), code,
                                 random() % 2 ? "S" : "", selfInvoice, taxable, taxable / 5, taxable / 10, taxable / 50,
                                 random() % 50 == 0 ? -1 : 0}))
          return false;
      }
    }
    return bool(tx.Commit());
  }
};

}  // namespace crv::bench
