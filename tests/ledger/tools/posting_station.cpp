// A workstation that posts VAT documents into a company database, each
// document (journal header and lines with their balances, the VAT header
// with its protocol, the section's progressive) saved whole in one
// transaction.
//
//   crv_posting_station <database> protocols <count> <seed>
//       saves count documents in section 00001/1/A of 2011, each taking the
//       next protocol proposed before the document is typed; a protocol
//       another station took in the meantime is proposed again. Prints
//       "done <count> retries <n>".
//   crv_posting_station <database> forever <seed>
//       saves (and now and then deletes) documents until it is killed,
//       printing "saved <n>" after each commit.
//   crv_posting_station <database> paced <every ms> <busy timeout ms> <stop file> <seed>
//       saves a document every that many milliseconds, waiting on another
//       workstation's lock at most the busy timeout, until the stop file
//       exists; prints "saved <iddoc> <ms>" after each save (the time it
//       took) and "done <count> worst <ms>" at the end. A save that fails
//       ends it.
//   crv_posting_station <database> rebuild <lines> <seed>
//       runs the balance rebuild and, once it has walked that many journal
//       lines, prints "stopped" and waits, its transaction open, to be
//       killed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <iostream>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "data/nested_transaction.h"
#include "ledger/engine/journal_writer.h"
#include "ledger/engine/maintenance_runs.h"
#include "ledger/engine/section_progressives.h"
#include "support/balanced_books.h"
#include "support/document_edits.h"

using namespace crv;

namespace {

int Fail(const QString& what) {
  std::cerr << what.toStdString() << std::endl;
  return 2;
}

// One document, whole or not at all. taken: another station has the
// protocol.
Outcome SaveDocument(CompanyContext& company, const test::GeneratedEntry& e, int protocol, bool* taken,
                     qint64* saved = nullptr) {
  TMAdoConnection& db = company.Connection();
  NestedTransaction tx(db);
  if (!tx.Began()) return tx.BeginFailure();
  qint64 iddoc = 0;
  if (Outcome r = test::WithEdit(
          company, iddoc, [&](DocumentEdit& edit) { return WriteGiocon(edit, e.description, e.centre, "", e.date); });
      !r)
    return r;
  if (!db.Execute("INSERT INTO MOVIVA (IDDOC, TIPOREG, CODATT, NRSEZ, ANNO, MESE, DATREG, NRPROT, DESIVA) "
                  "VALUES (?, '1', '00001', 'A', '2011', ?, ?, ?, ?)",
                  {iddoc, e.date.toString("MM"), e.date, protocol, QString::number(e.lines.size())}))
    return Outcome::Failure(db.LastError());
  if (Outcome r = test::WithEdit(
          company, iddoc, [&](DocumentEdit& edit) { return WriteMovconRows(edit, e.lines, e.centre, 0, e.date); });
      !r)
    return r;
  ProtocolClaim claim{"00001", "1", "A", "2011", iddoc, protocol, e.date};
  if (Outcome r = RecordSectionProtocol(company, claim, taken); !r) return r;
  if (saved) *saved = iddoc;
  return tx.Commit();
}

Outcome DeleteDocument(CompanyContext& company, qint64 iddoc) {
  NestedTransaction tx(company.Connection());
  if (!tx.Began()) return tx.BeginFailure();
  if (Outcome r = test::WithEdit(company, iddoc, [&](DocumentEdit& edit) { return DeleteGiocon(edit); }); !r)
    return r;
  if (!company.Connection().Execute("DELETE FROM MOVIVA WHERE IDDOC = ?", {iddoc}))
    return Outcome::Failure(company.Connection().LastError());
  return tx.Commit();
}

// The next protocol of the section, as an entry window proposes it before
// the operator saves (outside the save's transaction).
int ProposeProtocol(CompanyContext& company) {
  TRecSezionali s;
  s.CODATT = "00001";
  s.TIPOREG = "1";
  s.SEZ = "A";
  s.ANNO = "2011";
  return LoadProgsez(company, s) ? s.NRPROT + 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return Fail("uso: crv_posting_station <database> protocols|forever ...");
  TMAdoConnection db;
  if (!db.Open(args[1])) return Fail("database: " + db.LastError());
  db.SetBusyTimeout(30000);
  TRecParacon paracon;
  if (!ReadParacon(db, "01", &paracon)) return Fail("PARACON 01 non leggibile");
  Session session{"SYS", "AMMINISTRATORE", "STAZ" + args.last(), QString()};
  CompanyContext company(db, "0001", paracon, CompanyDecimals(), session);
  test::BookAccounts accounts;
  if (!test::LoadBookAccounts(db, &accounts)) return Fail("piano dei conti non leggibile");
  test::BalancedBookGenerator generator(accounts, company.YearStart(), company.YearEnd(), args.last().toUInt());

  if (args[2] == "protocols") {
    const int count = args[3].toInt();
    int retries = 0;
    for (int saved = 0; saved < count;) {
      const test::GeneratedEntry e = generator.Next(3);
      const int protocol = ProposeProtocol(company);
      if (protocol <= 0) return Fail("progressivo non leggibile");
      // The operator types the document between the proposal and the save.
      QThread::usleep(generator.Below(3000));
      bool taken = false;
      const Outcome r = SaveDocument(company, e, protocol, &taken);
      if (r) {
        ++saved;
      } else if (taken) {
        ++retries;
      } else {
        return Fail("salvataggio: " + r.Message());
      }
    }
    std::cout << "done " << count << " retries " << retries << std::endl;
    return 0;
  }
  if (args[2] == "forever") {
    std::vector<qint64> saved;
    for (int n = 1;; ++n) {
      // Deletes an earlier document, never the last one saved: protocols
      // never go back, so the highest one given stays on a document.
      if (saved.size() > 1 && generator.Below(4) == 0) {
        const int k = generator.Below(int(saved.size()) - 1);
        if (Outcome r = DeleteDocument(company, saved[k]); !r) return Fail("cancellazione: " + r.Message());
        saved.erase(saved.begin() + k);
      }
      bool taken = false;
      qint64 iddoc = 0;
      const Outcome r =
          SaveDocument(company, generator.Next(2 + generator.Below(6)), ProposeProtocol(company), &taken, &iddoc);
      if (!r) return Fail("salvataggio: " + r.Message());
      saved.push_back(iddoc);
      std::cout << "saved " << n << std::endl;
    }
  }
  if (args[2] == "paced" && args.size() >= 7) {
    const int every = args[3].toInt();
    db.SetBusyTimeout(args[4].toInt());
    const QString stop = args[5];
    qint64 worst = 0;
    int count = 0;
    while (!QFile::exists(stop)) {
      QElapsedTimer took;
      took.start();
      bool taken = false;
      qint64 iddoc = 0;
      const Outcome r =
          SaveDocument(company, generator.Next(2 + generator.Below(4)), ProposeProtocol(company), &taken, &iddoc);
      const qint64 ms = took.elapsed();
      if (!r) return Fail("salvataggio dopo " + QString::number(ms) + " ms: " + r.Message());
      worst = std::max(worst, ms);
      ++count;
      std::cout << "saved " << iddoc << ' ' << ms << std::endl;
      QThread::msleep(every);
    }
    std::cout << "done " << count << " worst " << worst << std::endl;
    return 0;
  }
  if (args[2] == "rebuild") {
    const int stopAfter = args[3].toInt();
    int walked = 0;
    RunProgress progress;
    progress.step = [&] {
      if (++walked != stopAfter) return;
      std::cout << "stopped" << std::endl;
      for (;;) QThread::sleep(1);
    };
    const Outcome r = RebuildBalances(company, progress);
    if (!r) return Fail("ricalcolo: " + r.Message());
    std::cout << "done" << std::endl;
    return 0;
  }
  return Fail("modo sconosciuto: " + args[2]);
}
