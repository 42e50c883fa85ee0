// A received package damaged on its way, in the archive or in the database
// inside: the check before the import either finds nothing it reads
// changed or refuses with "File specificato non valido !" and a second
// line naming the file and where; it never crashes, hangs or writes.
#include "exchange/engine/working_files.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/transfer_import_fixture.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

using TransferImportMutation = TransferImportTest;

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

TEST_F(TransferImportMutation, DamagedCopiesOfARealPackageAreRefusedClearly) {
  const QString package = Send();
  CompanyContextFixture& receiver = Receiver();
  const QString name = QFileInfo(package).completeBaseName();
  QDir().mkpath(Outside("intact"));
  QString database;
  ASSERT_TRUE(UnzipTransferFile(package, Outside("intact"), &database));
  const QByteArray zipBytes = ReadBytes(package), dbBytes = ReadBytes(database);
  QDir().mkpath(Outside("damaged"));
  QDir().mkpath(Outside("inside"));
  const QString damaged = Outside("damaged/" + QFileInfo(package).fileName());
  const QStringList before = CompanyState(receiver.Db());

  // The check a received package goes through before a question is asked.
  const auto check = [&](const std::string& what) {
    QString unpacked;
    Outcome r = OpenTrasfFile(damaged, operatorFolder_, ExchangeRun(), &unpacked);
    if (r) {
      TransferImport import(receiver.Context(), unpacked, QFileInfo(unpacked).fileName());
      r = import.Open();
      if (r) r = CheckTransfer(receiver.Db(), import.Transfer(), Receiving(), nullptr);
      import.Transfer().Close();
      RemoveReceivedTransfer(unpacked);
    }
    if (r) return true;
    const QString message = r.Message();
    // Damage the check cannot tell from another sender's data is refused
    // by the check of the sender.
    if (message.endsWith("Non è possibile eseguire l'importazione")) return false;
    EXPECT_TRUE(message.startsWith("File specificato non valido !\n")) << what << ": " << message.toStdString();
    EXPECT_TRUE(message.section('\n', 1).contains(name)) << what << ": " << message.toStdString();
    return false;
  };

  Mutator mutator(20111231);
  int refused = 0;
  for (int i = 0; i < 120; ++i) {
    WriteBytes(damaged, mutator.Next(zipBytes));
    if (!check("archive " + std::to_string(i))) ++refused;
  }
  for (int i = 0; i < 120; ++i) {
    const QString inside = Outside("inside/" + QFileInfo(database).fileName());
    WriteBytes(inside, mutator.Next(dbBytes));
    QFile::remove(damaged);
    ASSERT_TRUE(ZipTransferFile(inside, damaged));
    if (!check("database " + std::to_string(i))) ++refused;
  }
  // The damage was seen (most copies are refused), nothing was written and
  // nothing is left of the unpacked copies.
  EXPECT_GT(refused, 120);
  EXPECT_EQ(CompanyState(receiver.Db()), before);
  EXPECT_TRUE(QDir(operatorFolder_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

}  // namespace
}  // namespace crv::test
