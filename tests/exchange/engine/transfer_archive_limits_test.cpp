// An archive that inflates to more than any company's transfer is refused
// by the sizes it declares before a byte is unpacked, and one that holds
// more than it declares stops before the excess reaches the disk; nothing
// is left behind either way.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <zlib.h>

#include "exchange/engine/transfer_check.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/working_files.h"
#include "exchange/exchange_fixture.h"

namespace crv::test {
namespace {

void PutLe(QByteArray* out, quint32 value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->append(char((value >> (8 * i)) & 0xff));
}

// One raw deflate chunk of n zero bytes ending on a full flush: the
// compressor forgets everything before it, so the same bytes may follow
// one another as often as wanted and still read as one stream.
QByteArray DeflatedZeros(int n, bool last) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray in(n, '\0'), out(n / 2 + 1024, '\0');
  z.next_in = reinterpret_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = uInt(out.size());
  EXPECT_NE(deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH), Z_STREAM_ERROR);
  out.resize(int(out.size() - z.avail_out));
  deflateEnd(&z);
  return out;
}

// A ZIP archive of one entry, name, holding zeros zero bytes (deflated)
// and declaring declared bytes, in both its local and central headers.
QByteArray ZipOfZeros(const QByteArray& name, qint64 zeros, qint64 declared) {
  const int chunk = 1000000;
  EXPECT_EQ(zeros % chunk, 0);
  const QByteArray piece = DeflatedZeros(chunk, false), end = DeflatedZeros(0, true);
  const uLong pieceCrc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(QByteArray(chunk, '\0').constData()), chunk);
  QByteArray data;
  uLong crc = crc32(0L, Z_NULL, 0);
  for (qint64 done = 0; done < zeros; done += chunk) {
    data += piece;
    crc = crc32_combine(crc, pieceCrc, chunk);
  }
  data += end;
  const auto header = [&](bool central) {
    QByteArray h;
    PutLe(&h, central ? 0x02014b50 : 0x04034b50, 4);
    if (central) PutLe(&h, 20, 2);  // made by
    PutLe(&h, 20, 2);               // needed
    PutLe(&h, 0, 2);                // flags
    PutLe(&h, 8, 2);                // deflate
    PutLe(&h, 0, 2);                // time
    PutLe(&h, 0x21, 2);             // 1 Jan 1980
    PutLe(&h, quint32(crc), 4);
    PutLe(&h, quint32(data.size()), 4);
    PutLe(&h, quint32(declared), 4);
    PutLe(&h, quint32(name.size()), 2);
    PutLe(&h, 0, 2);  // extra
    if (central) {
      PutLe(&h, 0, 2);  // comment
      PutLe(&h, 0, 2);  // disk
      PutLe(&h, 0, 2);  // internal attributes
      PutLe(&h, 0, 4);  // external attributes
      PutLe(&h, 0, 4);  // offset of the local header
    }
    return h + name;
  };
  QByteArray zip = header(false) + data;
  const quint32 centralAt = quint32(zip.size());
  const QByteArray central = header(true);
  zip += central;
  PutLe(&zip, 0x06054b50, 4);
  PutLe(&zip, 0, 2);
  PutLe(&zip, 0, 2);
  PutLe(&zip, 1, 2);
  PutLe(&zip, 1, 2);
  PutLe(&zip, quint32(central.size()), 4);
  PutLe(&zip, centralAt, 4);
  PutLe(&zip, 0, 2);
  return zip;
}

// Every file below folder with its size.
QMap<QString, qint64> FilesBelow(const QString& folder) {
  QMap<QString, qint64> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(path, QFileInfo(path).size());
  }
  return files;
}

class TransferArchiveLimits : public ExchangeTest {};

TEST_F(TransferArchiveLimits, ArchivesAreJudgedByTheirDeclaredSizesAndNeverWriteBeyondThem) {
  const QByteArray name = "T-ABCDEF123456-00001.mdb";
  const struct Case {
    const char* title;
    qint64 zeros, declared;
    const char* refusal;  // empty: unpacked whole
  } cases[] = {
      // 1.9 MB that inflate to two billion bytes: refused by the sizes it
      // declares, before its entry is opened.
      {"two billion zero bytes", 2000000000, 2000000000, "oltre il limite di 1073741824 byte"},
      {"more than it declares", 6000000, 1000000, ""},
      {"what it declares", 4000000, 4000000, nullptr},
  };
  for (const Case& c : cases) {
    const QString archive = Outside(QString::fromLatin1(name).replace(".mdb", ".zip"));
    {
      QFile f(archive);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(ZipOfZeros(name, c.zeros, c.declared));
    }
    const QString folder = Outside(QString("ricevente-%1").arg(c.zeros));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString unpacked;
    const Outcome r = UnzipTransferFile(archive, folder, &unpacked);
    if (c.refusal == nullptr) {
      ASSERT_TRUE(r) << c.title << ": " << r.Message().toStdString();
      EXPECT_EQ(FilesBelow(folder), (QMap<QString, qint64>{{unpacked, c.zeros}})) << c.title;
      continue;
    }
    ASSERT_FALSE(r) << c.title;
    EXPECT_TRUE(r.Message().contains(QString::fromUtf8(c.refusal))) << c.title << ": " << r.Message().toStdString();
    EXPECT_EQ(FilesBelow(folder), (QMap<QString, qint64>{})) << c.title;

    // Through the receiving side: refused as a package, nothing left.
    const QString operatorFolder = Outside(QString("operatore-%1").arg(c.zeros));
    ASSERT_TRUE(QDir().mkpath(operatorFolder));
    QString database;
    const Outcome opened = OpenTrasfFile(archive, operatorFolder, ExchangeRun(), &database);
    ASSERT_FALSE(opened) << c.title;
    EXPECT_TRUE(opened.Message().startsWith("File specificato non valido !\n")) << opened.Message().toStdString();
    EXPECT_EQ(QDir(operatorFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << c.title;
  }
}

}  // namespace
}  // namespace crv::test
