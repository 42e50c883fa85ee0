#pragma once
// A head office's year sent as a kind-1 package, with the deletions of a
// hundredth as many documents an earlier package brought, and a receiving
// company holding the same registers and those documents: what the import
// benchmarks work on.
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

#include "books/company_context.h"
#include "books/paracon.h"
#include "data/ado_connection.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/transfer_answers.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/transfer_books.h"
#include "support/installation_fixture.h"
#include "transfer_bench_books.h"

namespace crv::bench {

struct ReceivedPackageFixture {
  test::InstallationFixture installation;
  QString receiver, package, unpacked, error;
  int copies = 0;

  ReceivedPackageFixture() {
    const QString sender = installation.AddCompany("0001", "DITTA DI PROVA SRL", 2011);
    receiver = installation.AddCompany("0002", "DITTA DI PROVA SRL", 2011);
    TMAdoConnection db;
    test::TransferBooks books(2011);
    // An earlier transfer brought the receiver documents the sender has
    // deleted since: the package carries their deletions, a hundredth of
    // its documents.
    const int deleted = Documents() + 1;
    if (sender.isEmpty() || receiver.isEmpty() || !db.Open(sender) || !books.SeedRegisters(db) ||
        !WriteDocuments(db, Deletions(), deleted)) {
      error = "sender not written: " + db.LastError();
      return;
    }
    const QString templatePath = installation.Root() + "/T-vuoto.mdb";
    if (!WriteTransferTemplate(sender, templatePath)) {
      error = "template";
      return;
    }
    const TransferRun run = test::TransferBooks::HeadOfficeRun(sender, templatePath);
    if (Outcome r = test::TransferBooks::SendYear(db, run, 2011, &package); !r) {
      error = "earlier export: " + r.Message();
      return;
    }
    {
      TMAdoConnection target;
      if (!target.Open(receiver) || !test::TransferBooks::CopyRegisters(target, sender)) error = "receiver registers";
    }
    if (error.isEmpty() && !ImportInto(receiver)) error = "earlier import";
    if (error.isEmpty() && (!DeleteSentDocuments(db, deleted, Deletions()) || !WriteDocuments(db, Documents())))
      error = "sender not written: " + db.LastError();
    if (error.isEmpty())
      if (Outcome r = test::TransferBooks::SendYear(db, run, 2011, &package); !r) error = "export: " + r.Message();
    QDir().mkpath(installation.Root() + "/unpacked");
    if (!UnzipTransferFile(package, installation.Root() + "/unpacked", &unpacked)) error = "unzip";
    if (!error.isEmpty()) fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
  }
  // The package imported into the company file at path, as the import
  // window runs it; a failure is printed.
  bool ImportInto(const QString& path) {
    TMAdoConnection db;
    if (!db.Open(path)) return false;
    TRecParacon paracon;
    ReadParacon(db, "01", &paracon);
    CompanyContext company(db, "0002", paracon, CompanyDecimals(), Session{"SYS", "SYS", "BENCH", {}});
    ReceiverState receiver;
    receiver.site = "XX";
    receiver.currency = paracon.MONETABASE;
    receiver.fiscalYearStart = paracon.yearStart;
    test::NoAnswers answers;
    const Outcome r = ImportTransferPackage(company, package, installation.Root() + "/operator", receiver, answers);
    if (!r) fprintf(stderr, "%s\n", r.Message().toLocal8Bit().constData());
    return bool(r);
  }
  QString Copy() {
    const QString to = installation.Root() + QString("/receiver%1.sqlite").arg(++copies);
    QFile::copy(receiver, to);
    return to;
  }
};

}  // namespace crv::bench
