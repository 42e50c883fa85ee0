#pragma once
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <optional>

#include "data/generator_ids.h"
#include "exchange/engine/transfer_import.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/transfer_template.h"
#include "exchange/exchange_fixture.h"
#include "exchange/transfer_answers.h"
#include "exchange/transfer_books.h"

namespace crv::test {

// The rows only one side has ("+" receiver, "-" sender), a few of them.
inline QStringList Difference(const QStringList& receiver, const QStringList& sender) {
  QStringList out;
  for (const QString& r : receiver)
    if (!sender.contains(r) && out.size() < 4) out << "+ " + r;
  for (const QString& r : sender)
    if (!receiver.contains(r) && out.size() < 8) out << "- " + r;
  return out;
}

// A balance row as Rows writes it ("COL=value|..."), its amounts all 0.
inline bool AllAmountsZero(const QString& row) {
  for (const QString& field : row.split('|')) {
    const QString column = field.section('=', 0, 0);
    if (column == "CODCENTRO" || column == "KEYCONTO" || column == "TIPOCONTO") continue;
    if (field.section('=', 1) != "0") return false;
  }
  return true;
}

// The columns a comparison leaves out: who wrote a row and when.
inline const QStringList kAuditColumns = {"NEWOP", "NEWDATA", "VAROP", "VARDAT", "VARWEB", "FLAGTRASF", "STATMODE", "STATOP"};

// A head office's year of 200 random documents (senderDocuments_) in
// company 0001, ready to be sent (Send), and a second installation to
// receive it (Receiver).
class TransferImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    TransferBooks books(20111);
    ASSERT_TRUE(books.SeedRegisters(company_.Db())) << company_.Db().LastError().toStdString();
    ASSERT_TRUE(books.PostDocuments(company_.Context(), senderDocuments_)) << company_.Db().LastError().toStdString();
    // The receiver's installation moves the process's folders: the
    // sender's paths are kept.
    senderPath_ = Source();
    templatePath_ = Outside("T-vuoto.mdb");
    ASSERT_TRUE(WriteTransferTemplate(senderPath_, templatePath_));
    run_ = TransferBooks::HeadOfficeRun(senderPath_, templatePath_);
  }

  // Sends what is not sent yet; the package is copied outside the
  // sender's installation.
  QString Send(const QString& site = {}) {
    QString package;
    const Outcome r = TransferBooks::SendYear(company_.Db(), run_, 2011, &package, site);
    EXPECT_TRUE(r) << r.Message().toStdString();
    return CopiedOutside(package);
  }
  // The package's database changed by sql and packed again outside, in a
  // folder of its own, under name (its own when empty; a package is named
  // after its database).
  QString Repacked(const QString& package, const QStringList& sql, const QString& name = {}) {
    const QString folder = Outside(QStringLiteral("repacked-%1").arg(++repacked_));
    QDir().mkpath(folder + "/unpacked");
    QString database;
    EXPECT_TRUE(UnzipTransferFile(package, folder + "/unpacked", &database));
    {
      TMAdoConnection t;
      EXPECT_TRUE(t.Open(database));
      for (const QString& statement : sql) EXPECT_TRUE(t.Execute(statement)) << t.LastError().toStdString();
    }
    const QString zip = folder + "/" + (name.isEmpty() ? QFileInfo(package).fileName() : name);
    const QString renamed = folder + "/" + QFileInfo(zip).completeBaseName() + ".mdb";
    EXPECT_TRUE(QFile::copy(database, renamed));
    EXPECT_TRUE(ZipTransferFile(renamed, zip));
    return zip;
  }
  // A package as a receiver gets it: copied outside the sender's
  // installation.
  QString CopiedOutside(const QString& package) {
    const QString copy = Outside(QFileInfo(package).fileName());
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(package, copy));
    return copy;
  }

  // The receiving installation: a company with the same VAT number, and
  // (withRegisters) the sender's registers. A few ids are drawn first so
  // that the receiver's ids differ from the sender's.
  CompanyContextFixture& Receiver(bool withRegisters = true) {
    receiver_.emplace(2011, QDate(2012, 1, 10));
    EXPECT_TRUE(receiver_->Ok()) << receiver_->Error().toStdString();
    if (withRegisters) {
      QString error;
      EXPECT_TRUE(TransferBooks::CopyRegisters(receiver_->Db(), senderPath_, &error)) << error.toStdString();
    }
    for (int i = 0; i < 7; ++i) NewGeneratorId(receiver_->Db(), "IDDOC");
    operatorFolder_ = receiver_->Installation().Root() + "/config/user001";
    return *receiver_;
  }

  ReceiverState Receiving() { return ReceivingAt(*receiver_, receiverKind_, receiverSite_); }
  // What end compares a package with in the import window of kind, end
  // being the site given.
  static ReceiverState ReceivingAt(CompanyContextFixture& end, int kind, const QString& site) {
    ReceiverState r;
    r.kind = kind;
    r.site = site;
    r.currency = end.Context().Paracon().MONETABASE;
    r.fiscalYearStart = end.Context().YearStart();
    return r;
  }

  Outcome Import(const QString& package, TransferImportReport* report = nullptr) {
    NoAnswers answers;
    const Outcome r = ImportWith(answers, package, report);
    EXPECT_TRUE(answers.questions.isEmpty()) << answers.questions.join(", ").toStdString();
    return r;
  }
  Outcome ImportWith(TransferResolver& answers, const QString& package, TransferImportReport* report = nullptr) {
    return ImportTransferPackage(receiver_->Context(), package, operatorFolder_, Receiving(), answers, report);
  }

  // Every document table and the balances, as the receiver has them and as
  // the sender has them; the rows of the documents in kept (the sender's
  // ids), which the receiver kept, are left out, and the balances then
  // with them.
  QString Differences(const QList<qint64>& kept = {}) {
    TMAdoConnection sender;
    EXPECT_TRUE(sender.Open(senderPath_));
    QStringList tables = {"MOVIVA", "RIGIVA", "GIOCON", "MOVCON", "COMPTER", "INTRAACQ", "INTRAVEN", "RATEI"};
    if (kept.isEmpty()) tables << "SALDI" << "SALDICENTRO";
    QStringList out;
    for (const QString& table : tables) {
      QStringList theirs = Rows(receiver_->Db(), table, true);
      for (const qint64 id : kept) {
        const QRegularExpression of(QString("(^|\\|)IDDOC=%1(\\||$)").arg(id));
        theirs.removeIf([&](const QString& row) { return of.match(row).hasMatch(); });
      }
      QStringList ours = Rows(sender, table, false);
      if (table.startsWith("SALDI")) {
        // A balance row every amount of which is 0 says nothing: the sender
        // keeps the rows its deleted documents moved, a receiver that never
        // had them has none.
        theirs.removeIf(AllAmountsZero);
        ours.removeIf(AllAmountsZero);
      }
      const QStringList d = Difference(theirs, ours);
      if (!d.isEmpty()) out << table + ":\n" + d.join("\n");
    }
    return out.join("\n");
  }

  // The rows of a table, audit columns left out, ids read back through
  // IMP_IDDOC into the sender's: equal lists mean equal tables.
  QStringList Rows(TMAdoConnection& db, const QString& table, bool receiving) {
    QHash<qint64, qint64> back;
    if (receiving) {
      QList<QVariantList> map;
      EXPECT_TRUE(db.Select("SELECT DESTID, ORIGID FROM IMP_IDDOC WHERE TABNAME = 'IDDOC'", {}, &map));
      for (const QVariantList& m : map) back.insert(m[0].toLongLong(), m[1].toLongLong());
    }
    return RowsThrough(db, table, receiving ? &back : nullptr);
  }
  // The rows of a table, audit columns left out, the document ids (and
  // links to documents) read through ids when given (-1 for one it lacks).
  static QStringList RowsThrough(TMAdoConnection& db, const QString& table, const QHash<qint64, qint64>* ids) {
    QList<QVariantList> rows;
    QStringList columns;
    EXPECT_TRUE(db.Select("SELECT * FROM " + table, {}, &rows, &columns)) << db.LastError().toStdString();
    QStringList out;
    for (const QVariantList& r : rows) {
      QStringList cells;
      for (int i = 0; i < columns.size(); ++i) {
        const QString c = columns[i].toUpper();
        if (kAuditColumns.contains(c)) continue;
        QVariant v = r[i];
        if (ids && (c == "IDDOC" || c == "IDDOCFATPAG" || c == "IDDOCAUTOFT" || c == "IDDOCPART") &&
            v.toLongLong() != 0)
          v = ids->value(v.toLongLong(), -1);
        cells << c + "=" + v.toString();
      }
      out << cells.join("|");
    }
    out.sort();
    return out;
  }

  // The accountant's office (site "XX") sending its corrections to the
  // head office: kind 3, whose packages carry the open items.
  void SendToTheHeadOffice() {
    run_.kind = receiverKind_ = 3;
    run_.programKind = "CRVWIN";
    receiverSite_ = "00";
    TRecTrasfPar par = ReadTrasfPar(run_.parametersFile, run_.programKind);
    par.SEDE = "XX";
    ASSERT_TRUE(WriteTrasfPar(run_.parametersFile, par));
  }
  // A company that keeps open items.
  static void KeepOpenItems(CompanyContextFixture& end) {
    ASSERT_TRUE(end.Db().Execute("UPDATE PARACON SET OKPARTITE = -1"));
    end.Context().MutableParacon().openItemsOff = false;
  }

  // The open items and payments of both ends that are not alike.
  QString OpenItemDifferences() {
    QStringList out;
    for (const char* table : {"NEWPART", "NEWSCAD", "NEWPAG", "NEWPAGRIG"}) {
      const QStringList d = Difference(Rows(receiver_->Db(), table, true), Rows(company_.Db(), table, false));
      if (!d.isEmpty()) out << QString(table) + ":\n" + d.join("\n");
    }
    return out.join("\n");
  }

  QStringList CompanyState(TMAdoConnection& db) {
    QStringList state;
    for (const QString& table : TransferMirrorTables() + QStringList{"SALDI", "SALDICENTRO", "IMP_DISCH", "FLAGVALUE"})
      state << table << DumpTable(db, table);
    return state;
  }

  // The random documents the sender posts (a fixture posting its own sets
  // fewer in its constructor).
  int senderDocuments_ = 200;
  int repacked_ = 0;
  int receiverKind_ = 1;
  QString receiverSite_ = "XX";
  TransferRun run_;
  QString senderPath_, templatePath_, operatorFolder_;
  std::optional<CompanyContextFixture> receiver_;
};

}  // namespace crv::test
