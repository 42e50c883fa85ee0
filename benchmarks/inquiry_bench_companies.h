#pragma once
// The two companies the inquiry benchmarks read, built once per process.
//
// Small: 1,000 MOVCON lines. Large: 1,000,000 lines over ten fiscal years
// (2002-2011) on 2,000 accounts, 100,000 open items of other customers
// with 300,000 instalments and 100,000 payment operations, and 20,000
// withholding records of other suppliers. Measured in both with the same
// rows: account 05-01-01 (300 lines of the current year, and 300 in each
// earlier year of the large company), customer C-00001 (40 open items,
// instalments, payments) and supplier F-00001 (40 withholding records).
#include <QDate>

#include <memory>
#include <random>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/inquiry_indexes.h"
#include "ledger/engine/section_progressives.h"
#include "support/installation_fixture.h"

namespace crv::bench {

constexpr int kMeasuredLinesPerYear = 300;
constexpr int kMeasuredItems = 40;

inline QString Date(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Company {
  test::InstallationFixture installation;
  TMAdoConnection db;
  std::unique_ptr<CompanyContext> context;
  bool ok = false;

  explicit Company(bool large) {
    const QString path = installation.AddCompany("0001", "DITTA BENCH SRL", 2011);
    if (path.isEmpty() || !db.Open(path)) return;
    TRecParacon paracon;
    if (!ReadParacon(db, "01", &paracon)) return;
    context = std::make_unique<CompanyContext>(db, "0001", paracon, CompanyDecimals(),
                                               Session{"SYS", "AMMINISTRATORE", "0000ABCD", installation.Root()},
                                               [] { return QDateTime(QDate(2011, 6, 15), QTime(12, 0)); });
    ok = Fill(large) && EnsurePostingIndexes(db) && EnsureInquiryIndexes(db) && db.Execute("ANALYZE");
  }

  bool Fill(bool large) {
    NestedTransaction tx(db);
    std::mt19937 random(5);
    const int accounts = large ? 2000 : 20;
    if (!db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('05-01-01', 'MISURATO', 0), "
                    "('C-00001', 'CLIENTE MISURATO', 4)") ||
        !db.Execute("INSERT INTO CLIENTI (COD, DES, KEYCONTO, ANTICIPI) VALUES ('00001', 'CLIENTE MISURATO', "
                    "'C-00001', 10)"))
      return false;
    for (int a = 0; a < accounts; ++a)
      if (!db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES (?, ?, 0)",
                      {QStringLiteral("%1-%2-01").arg(10 + a / 100).arg(a % 100, 2, 10, QChar('0')),
                       QStringLiteral("CONTO %1").arg(a)}))
        return false;
    qint64 iddoc = 0;
    const QString entry = "INSERT INTO GIOCON (IDDOC, DATREG, DESMOV) VALUES (?, ?, 'OPERAZIONE')";
    const QString line =
        "INSERT INTO MOVCON (IDDOC, IDRIG, DATREG, ANNO, MESE, KEYCONTO, DARE, AVERE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    auto post = [&](const QDate& date, const QString& first, const QString& second, double amount) {
      ++iddoc;
      const QString d = Date(date), year = QString::number(date.year()),
                    month = QStringLiteral("%1").arg(date.month(), 2, 10, QChar('0'));
      return db.Execute(entry, {iddoc, d}) && db.Execute(line, {iddoc, 1, d, year, month, first, amount, 0}) &&
             db.Execute(line, {iddoc, 2, d, year, month, second, 0, amount});
    };
    auto other = [&] {
      const int a = int(random() % accounts);
      return QStringLiteral("%1-%2-01").arg(10 + a / 100).arg(a % 100, 2, 10, QChar('0'));
    };
    // The measured account: 300 lines a year (the current year only in the small company).
    for (int year = large ? 2002 : 2011; year <= 2011; ++year)
      for (int i = 0; i < kMeasuredLinesPerYear; ++i)
        if (!post(QDate(year, 1 + i % 12, 1 + i % 28), "05-01-01", other(), 10 + i % 7)) return false;
    // The other lines, up to 1,000 or 1,000,000 in all.
    const qint64 lines = large ? 1000000 : 1000;
    while (iddoc * 2 < lines)
      if (!post(QDate(large ? 2002 + int(random() % 10) : 2011, 1 + int(random() % 12), 1 + int(random() % 28)),
                other(), other(), double(random() % 100000) / 100.0))
        return false;
    // Open items: the measured customer's, then other customers'.
    const QString item =
        "INSERT INTO NEWPART (IDDOC, TIPOPART, KEYCONTO, DATDOC, NRDOC, NRPROT, TOTPART, TOTPAGAMENTI, SALDO, "
        "ACCONTO, ANTICIPO, ABBUONO, AUTORIP, TOTSTORNI, TOTABBUONI, TOTINSOLUTI) "
        "VALUES (?, 'C', ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0)";
    const QString instalment =
        "INSERT INTO NEWSCAD (IDDOC, NRRATA, KEYCONTO, TIPOPART, TIPORATA, DATSCAD, TOTRATA, PAGAMENTI, STORNI, "
        "ABBUONI, INSOLUTI, SALDORATA, CLASSE) VALUES (?, ?, ?, 'C', 2, ?, ?, ?, 0, 0, 0, ?, 1)";
    const QString payment = "INSERT INTO NEWPAGRIG (IDDOC, NRRIG, IDDOCPART, NRRATA, KEYCONTO, DATPAG, PAGAMENTI, "
                            "STORNI, ABBUONI, INSOLUTI) VALUES (?, 1, ?, 1, ?, ?, ?, 0, 0, 0)";
    const QString header = "INSERT INTO NEWPAG (IDDOC, DATPAG, TIPOOPE, KEYCONTO, NOTERIF, TOTINC, TOTPAG, TOTINSOLUTO, "
                           "TOTSTORNI, TOTDOC, OKNOTACRED) VALUES (?, ?, 1, ?, 'rif', ?, 0, 0, 0, ?, 0)";
    const int items = large ? 100000 : 100;
    for (int n = 0; n < items; ++n) {
      const bool measured = n < kMeasuredItems;
      const QString key = measured ? QStringLiteral("C-00001") : QStringLiteral("C-%1").arg(2 + n % 5000, 5, 10, QChar('0'));
      const QDate date(2011, 1 + n % 12, 1 + n % 28);
      const qint64 doc = 5000000 + n;
      const double total = 100 + n % 50, paid = 40;
      if (!db.Execute(item, {doc, key, Date(date), QString::number(n + 1), n + 1, total, paid, total - paid}) ||
          !db.Execute(instalment, {doc, 1, key, Date(date.addDays(30)), total, paid, total - paid}) ||
          (!measured && (!db.Execute(instalment, {doc, 2, key, Date(date.addDays(60)), 0, 0, 0}) ||
                         !db.Execute(instalment, {doc, 3, key, Date(date.addDays(90)), 0, 0, 0}))) ||
          !db.Execute(payment, {doc + 1000000, doc, key, Date(date.addDays(10)), paid}) ||
          !db.Execute(header, {doc + 1000000, Date(date.addDays(10)), key, 40, 40}))
        return false;
    }
    // Withholding records: the measured supplier's, then other suppliers'.
    const QString record =
        "INSERT INTO COMPTER (IDDOC, TIPOMOV, CODANA, DATDOC, NRDOC, NRPROT, DES, NETTO, TOTRIT, TOTRITVER, ENASARCO, "
        "ENPALS, INPS1, INPS2, ENPALSDITTA, INPSAZ) VALUES (?, 'F', ?, ?, ?, ?, 'PRESTAZIONE', 800, 200, ?, 0, 0, 0, 0, 0, 0)";
    if (!db.Execute("INSERT INTO DESCONTI (KEYCONTO, DES, TIPOCONTO) VALUES ('F-00001', 'FORNITORE MISURATO', 5)"))
      return false;
    const int records = large ? 20000 : 40;
    for (int n = 0; n < kMeasuredItems + records; ++n) {
      const bool measured = n < kMeasuredItems;
      const QString key = measured ? QStringLiteral("F-00001") : QStringLiteral("F-%1").arg(2 + n % 3000, 5, 10, QChar('0'));
      if (!db.Execute(record, {7000000 + n, key, Date(QDate(2011, 1 + n % 12, 1 + n % 28)), QString::number(n + 1), n + 1,
                               n % 2 ? 200 : 0}))
        return false;
    }
    return bool(tx.Commit());
  }
};

inline Company& Small() {
  static Company company(false);
  return company;
}
inline Company& Large() {
  static Company company(true);
  return company;
}

}  // namespace crv::bench
