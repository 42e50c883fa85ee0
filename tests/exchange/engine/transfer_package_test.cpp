// The transfer package: one entry without folders, checked; damaged and
// foreign archives refused with nothing left behind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>
#include <zlib.h>

#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_parameters.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

// A file that cannot be opened reads as empty bytes, just like a file of no length, so a test that
// needs the file to exist has to check that separately.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Returns void because the ASSERT macros need it; a failed open leaves only this helper, and the
// calling test runs on. Truncating keeps the tail of a longer earlier file out of the new content.
void WriteAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
}

// An archive with the given entries, written by libzip directly.
void MakeArchive(const QString& path, const QList<QPair<QByteArray, QByteArray>>& entries) {
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  ASSERT_NE(z, nullptr);
  for (const auto& e : entries) {
    // The last argument 0 leaves the buffer with the caller: libzip neither copies nor frees it
    // and reads it only at zip_close, so the entries must stay alive until then.
    zip_source_t* s = zip_source_buffer(z, e.second.constData(), zip_uint64_t(e.second.size()), 0);
    // The name goes in as given, folders and ".." included, which is how the refusal cases get
    // their bad paths.
    ASSERT_GE(zip_file_add(z, e.first.constData(), s, 0), 0);
  }
  // Nothing reaches the disk before this call, so its result tells whether the archive was
  // written.
  ASSERT_EQ(zip_close(z), 0);
}

// Each test packs database_ from the "company" folder and unpacks into "received". The two stay
// apart so that whatever is found in "received" was left by the unpacking alone.
class TransferPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir().mkpath(dir_.filePath("company"));
    QDir().mkpath(dir_.filePath("received"));
    database_ = dir_.filePath("company/T-ABC-00001.mdb");
    QByteArray content;
    // Numbered lines, 138,890 bytes in all, so the text compresses well yet no two lines are
    // equal.
    for (int i = 0; i < 5000; ++i) content += "riga " + QByteArray::number(i) + " del trasferimento\n";
    WriteAll(database_, content);
  }
  // Hidden files count too, so a leftover under a dotted name would also show; subfolders are not
  // listed.
  QStringList Received() const { return QDir(dir_.filePath("received")).entryList(QDir::Files | QDir::Hidden); }

  QTemporaryDir dir_;
  QString database_;
};

TEST_F(TransferPackageTest, PacksOneEntryWithoutFoldersAndUnpacksIt) {
  const QString archive = dir_.filePath("company/T-ABC-00001.zip");
  int steps = 0;
  RunProgress progress;
  progress.step = [&] { ++steps; };
  ASSERT_TRUE(ZipTransferFile(database_, archive, progress));
  EXPECT_GT(steps, 0);
  // The temporary name beside the archive must be gone once packing has succeeded.
  EXPECT_FALSE(QFile::exists(archive + ".part"));
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(zip_get_num_entries(z, 0), 1);
  EXPECT_STREQ(zip_get_name(z, 0, 0), "T-ABC-00001.mdb");
  zip_close(z);

  QString unpacked;
  const Outcome r = UnzipTransferFile(archive, dir_.filePath("received"), &unpacked);
  ASSERT_TRUE(r) << r.Message().toStdString();
  EXPECT_EQ(unpacked, dir_.filePath("received/T-ABC-00001.mdb"));
  EXPECT_EQ(ReadAll(unpacked), ReadAll(database_));
}

// The package is compressed in blocks by several threads: whatever the
// file's size against the blocks (none, one whole, several and a part),
// it unpacks to the same bytes, and the blocks cost about what one stream
// would (each starts from the bytes before it).
TEST_F(TransferPackageTest, FilesOfAnySizeUnpackToTheSameBytes) {
  QByteArray phrases;
  // 7919 and 4001 share no factor, so the first number never repeats within the 4000 phrases and
  // jumps about: 0, 3918, 3835 for i = 0, 1, 2.
  for (int i = 0; i < 4000; ++i) phrases += "documento " + QByteArray::number(i * 7919 % 4001) + " importo " + QByteArray::number(i) + ";";
  // Whole copies of phrases, about 110,000 bytes each, are added until the size reaches 3,158,073
  // bytes, which gives three full MiB and a part.
  QByteArray large;
  while (large.size() < 3 * (1 << 20) + 12345) large += phrases;
  for (const QByteArray& content : {QByteArray(), QByteArray(1 << 20, 'x'), large}) {
    SCOPED_TRACE(content.size());
    WriteAll(database_, content);
    const QString archive = dir_.filePath("company/T-ABC-00001.zip");
    ASSERT_TRUE(ZipTransferFile(database_, archive));
    // Clears the file unpacked in the previous round, which has the same name; the folder itself
    // goes too, so it is made again.
    QDir(dir_.filePath("received")).removeRecursively();
    QDir().mkpath(dir_.filePath("received"));
    QString unpacked;
    const Outcome r = UnzipTransferFile(archive, dir_.filePath("received"), &unpacked);
    ASSERT_TRUE(r) << r.Message().toStdString();
    EXPECT_EQ(ReadAll(unpacked), content);
    const qint64 packed = QFileInfo(archive).size();
    const uLong single = compressBound(uLong(content.size()));
    QByteArray one(qsizetype(single), Qt::Uninitialized);
    // Holds the buffer's capacity on the way in and the compressed length once compress returns.
    uLongf oneSize = single;
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(one.data()), &oneSize, reinterpret_cast<const Bytef*>(content.constData()),
                       uLong(content.size())),
              Z_OK);
    // The 400 bytes leave room for the zip's own headers and for the small cost of the blocks.
    EXPECT_LT(packed, qint64(oneSize) + 400);
  }
}

// Every case writes its archive to the same path and must fail with a message containing its
// `named` text: the archive's name, the entry's path, or the number of entries found.
TEST_F(TransferPackageTest, ForeignAndDamagedArchivesAreRefused) {
  const QString good = dir_.filePath("good.zip");
  ASSERT_TRUE(ZipTransferFile(database_, good));
  const QByteArray intact = ReadAll(good);
  struct Case {
    const char* title;
    std::function<void(const QString&)> make;
    const char* named;  // what the message names
  } cases[] = {
      {"truncated", [&](const QString& p) { WriteAll(p, intact.left(intact.size() / 2)); }, "T-x.zip"},
      {"not a zip", [&](const QString& p) { WriteAll(p, "SQLite format 3\0 garbage"); }, "T-x.zip"},
      {"two entries", [&](const QString& p) { MakeArchive(p, {{"T-a.mdb", "a"}, {"T-b.mdb", "b"}}); }, "2 file"},
      {"a path outside", [&](const QString& p) { MakeArchive(p, {{"../T-x.mdb", "x"}}); }, "../T-x.mdb"},
      {"a folder", [&](const QString& p) { MakeArchive(p, {{"sub/T-x.mdb", "x"}}); }, "sub/T-x.mdb"},
      // An empty archive: the end record alone.
      {"no entry", [&](const QString& p) { WriteAll(p, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')); },
       "0 file"},
  };
  for (const Case& c : cases) {
    const QString archive = dir_.filePath("T-x.zip");
    QFile::remove(archive);
    c.make(archive);
    QString unpacked = "stale";
    const Outcome r = UnzipTransferFile(archive, dir_.filePath("received"), &unpacked);
    EXPECT_FALSE(r) << c.title;
    EXPECT_TRUE(r.Message().contains(c.named)) << c.title << ": " << r.Message().toStdString();
    EXPECT_TRUE(Received().isEmpty()) << c.title;
    // From "received", the entry "../T-x.mdb" would land here, one folder up, where Received()
    // does not look.
    EXPECT_FALSE(QFile::exists(dir_.filePath("T-x.mdb"))) << c.title;
  }
}

// Either outcome is accepted for a damaged copy, but a success must give the original bytes and a
// failure must leave no file.
TEST_F(TransferPackageTest, DamagedCopiesNeverCrashNorLeaveHalfFiles) {
  const QString good = dir_.filePath("good.zip");
  ASSERT_TRUE(ZipTransferFile(database_, good));
  const QByteArray intact = ReadAll(good);
  const QByteArray original = ReadAll(database_);
  Mutator mutator(20120229);
  for (int i = 0; i < 200; ++i) {
    const QString archive = dir_.filePath("damaged.zip");
    // Damage is applied to the intact bytes each time, so it does not pile up from copy to copy.
    WriteAll(archive, mutator.Next(intact));
    QString unpacked;
    const Outcome r = UnzipTransferFile(archive, dir_.filePath("received"), &unpacked);
    if (r) {
      // Only a damage that spared the entry's data may pass.
      EXPECT_EQ(ReadAll(unpacked), original) << "copy " << i;
      // Removing the good result lets the empty-folder check below serve both branches and gives
      // the next copy a clean start.
      QFile::remove(unpacked);
    } else {
      EXPECT_TRUE(r.Message().startsWith("Pacchetto damaged.zip non valido")) << r.Message().toStdString();
    }
    EXPECT_TRUE(Received().isEmpty()) << "copy " << i;
  }
}

// ReadTrasfPar returns a record and no outcome, so the test checks the record: whatever the
// damage, the text fields keep within their widths and a following number can still be formed.
TEST_F(TransferPackageTest, DamagedParametersFilesReadWithoutFailing) {
  const QString path = dir_.filePath("company/0001.par");
  TRecTrasfPar p;
  p.CODATT = "00001";
  p.SCELTA = 3;
  p.PROG = "00012";
  p.DATA = QDateTime(QDate(2012, 1, 31), QTime(9, 0));
  p.DADATA = QDate(2012, 1, 1);
  ASSERT_TRUE(WriteTrasfPar(path, p));
  const QByteArray intact = ReadAll(path);
  Mutator mutator(31012012);
  for (int i = 0; i < 200; ++i) {
    WriteAll(path, mutator.Next(intact));
    const TRecTrasfPar r = ReadTrasfPar(path, "VIVURA");
    EXPECT_LE(r.CODATT.size(), 5);
    EXPECT_LE(r.PROG.size(), 5);
    EXPECT_LE(r.SEDE.size(), 2);
    EXPECT_TRUE(NextTransferProg(r.PROG).size() >= 5);
    // The next number may be longer than five characters, so only its last five are checked for
    // validity.
    EXPECT_TRUE(IsValidTransferProg(NextTransferProg(r.PROG).right(5)));
  }
}

}  // namespace
}  // namespace crv::test
