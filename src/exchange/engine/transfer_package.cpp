/*
 * Packs one file into a single-entry ZIP, unpacks such a ZIP and copies a finished package,
 * checking sizes and CRCs on the way. Packing reads the source twice: FileSizeAndCrc first,
 * because DeflatedSource must be able to state the size and CRC up front, then ParallelDeflate,
 * whose output DeflatedSource hands to libzip piece by piece while zip_close runs. The result
 * grows beside its destination as a .part file and takes the final name only after a check.
 * Unpacking writes through a QSaveFile, so the target appears whole or stays as it was. Failures
 * come back as an Outcome with an Italian message.
 */
#include "exchange/engine/transfer_package.h"
#include "platform/closed_files.h"
#include "platform/file_writeback.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <thread>

#include "exchange/engine/parallel_deflate.h"

namespace crv {

namespace {

// For a failed zip_open, which gives no archive to ask, only a code. The text belongs to the
// zip_error_t, so it is copied into a QString before zip_error_fini releases it.
QString ZipError(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

// The text belongs to the archive: call this before zip_discard, as the failure branches below do.
QString ArchiveError(zip_t* archive) { return QString::fromLocal8Bit(zip_strerror(archive)); }

// The packing of one file: where the progress goes, and the folder and
// name libzip writes the package under until it is whole ("<name>.XXXXXX").
struct Packing {
  RunProgress progress;
  QString folder, written;
};

// At every hundredth of the work. The package is written out as it
// grows: no burst of it later for the others' saves to wait behind.
void Progress(const Packing& packing) {
  // The suffix libzip adds is random, so the temporary file is looked up by pattern at each tick.
  // For T1.zip the pattern is "T1.zip.part.*".
  for (const QString& f : QDir(packing.folder).entryList({packing.written + QStringLiteral(".*")}, QDir::Files))
    StartWriteback(QDir(packing.folder).filePath(f));
  packing.progress.Step();
}

// The file's entry handed to libzip already deflated (ParallelDeflate), with
// its size, CRC and time: libzip copies the stream as it comes.
struct DeflatedFile {
  // hardware_concurrency may answer 0 when the count is unknown; the clamp turns that into one
  // thread, and 16 cores into 8.
  DeflatedFile(const QString& file, qint64 size, quint32 crc, const Packing& packing)
      : deflate(file, int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u))),
        size(size),
        crc(crc),
        mtime(QFileInfo(file).lastModified().toSecsSinceEpoch()),
        packing(packing) {
    zip_error_init(&error);
  }
  ~DeflatedFile() { zip_error_fini(&error); }

  ParallelDeflate deflate;
  const qint64 size;
  const quint32 crc;
  const qint64 mtime;
  // A reference, not a copy: the Packing must outlive this object, so ZipTransferFile declares it
  // first.
  const Packing& packing;
  // Hundredths already reported; kept here because it must survive from one read call to the next.
  int percent = 0;
  zip_error_t error;
};

// The callback libzip drives for the entry. Failures are stored in f->error and answered with -1;
// libzip then fetches the details through ZIP_SOURCE_ERROR. A read answers the bytes delivered, 0
// at the end of the stream.
zip_int64_t DeflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
  auto* f = static_cast<DeflatedFile*>(state);
  switch (command) {
    case ZIP_SOURCE_OPEN:
      if (f->deflate.Open()) return 0;
      zip_error_set(&f->error, ZIP_ER_OPEN, 0);
      return -1;
    case ZIP_SOURCE_READ: {
      // The request is capped at 1 GiB before the unsigned length becomes a qint64; a shorter read
      // is fine, since libzip asks again.
      const qint64 n = f->deflate.Read(static_cast<char*>(data), qint64(std::min<zip_uint64_t>(length, 1 << 30)));
      if (n < 0) {
        zip_error_set(&f->error, ZIP_ER_READ, 0);
        return -1;
      }
      // Progress counts source bytes taken in, not deflated bytes given out. One read may cross
      // several hundredths: with size 1000 and Consumed going from 10 to 37, percent goes from 1
      // to 3 and Progress runs twice. An empty file skips the loop and so the division by zero.
      for (; f->size > 0 && f->percent < int(f->deflate.Consumed() * 100 / f->size); ++f->percent) Progress(f->packing);
      return n;
    }
    case ZIP_SOURCE_CLOSE:
    // Nothing to release: the state is a local of ZipTransferFile, and its own destructor cleans
    // it up.
    case ZIP_SOURCE_FREE:
      return 0;
    case ZIP_SOURCE_STAT: {
      // The macro checks that the caller's buffer can hold a zip_stat_t and otherwise sets the
      // error and answers null.
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &f->error);
      if (!st) return -1;
      zip_stat_init(st);
      // Only the fields flagged here are read by libzip. The compression method is what makes it
      // take the stream as already deflated; without it the data would be compressed a second
      // time.
      st->valid = ZIP_STAT_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_MTIME;
      st->size = zip_uint64_t(f->size);
      st->crc = f->crc;
      st->comp_method = ZIP_CM_DEFLATE;
      st->mtime = time_t(f->mtime);
      return sizeof(*st);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_SUPPORTS:
      // No seek command is announced, so libzip treats the source as one to be read from front to
      // back. The -1 ends the argument list.
      return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default:
      zip_error_set(&f->error, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

}  // namespace

// Reads the file in pieces of 1 MiB, so its size does not matter for memory. The results are set
// only on success; an empty file succeeds with size 0 and CRC 0.
bool FileSizeAndCrc(const QString& path, qint64* size, quint32* crc) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  uLong c = crc32(0L, Z_NULL, 0);
  qint64 total = 0;
  QByteArray buffer;
  while (!(buffer = f.read(1 << 20)).isEmpty()) {
    c = crc32(c, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(buffer.size()));
    total += buffer.size();
  }
  // An empty read means either the end or an error; without this test a file that broke off
  // halfway would pass as a shorter one.
  if (f.error() != QFileDevice::NoError) return false;
  *size = total;
  *crc = quint32(c);
  return true;
}

// The package is measured before copying and the copy is read back from its new place, so a short
// or altered write shows as a difference in size or CRC.
Outcome CopyTransferPackage(const QString& package, const QString& folder, QString* copied) {
  const QString target = QDir(folder).filePath(QFileInfo(package).fileName());
  auto failed = [&](const QString& why) {
    return Outcome::Failure(QStringLiteral("Copia del file ") + QFileInfo(package).fileName() + QStringLiteral(" in ") +
                            folder + QStringLiteral(" non riuscita") + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
  };
  if (!QDir().mkpath(folder)) return failed(QStringLiteral("cartella non disponibile"));
  qint64 size = 0, copySize = 0;
  quint32 crc = 0, copyCrc = 0;
  if (!FileSizeAndCrc(package, &size, &crc)) return failed(QStringLiteral("pacchetto non leggibile"));
  // QFile::copy refuses to overwrite, so an earlier copy of the same name has to go first.
  QFile::remove(target);
  if (!QFile::copy(package, target)) return failed(QString());
  ShareWithGroup(target);  // the copy has the package's rights
  if (!FileSizeAndCrc(target, &copySize, &copyCrc) || copySize != size || copyCrc != crc) {
    QFile::remove(target);
    return failed(QStringLiteral("la copia non corrisponde al pacchetto"));
  }
  if (copied) *copied = target;
  return Outcome::Success();
}

// The steps depend on their order: measure the file, write the .part, reopen and compare it, then
// swap it in. The file must stay unchanged between measuring and zip_close, since the entry
// carries the size and CRC found at the start.
Outcome ZipTransferFile(const QString& file, const QString& archive, const RunProgress& progress) {
  const QString name = QFileInfo(file).fileName();
  qint64 size = 0;
  quint32 crc = 0;
  if (!FileSizeAndCrc(file, &size, &crc)) return Outcome::Failure(QStringLiteral("File ") + file + QStringLiteral(" non leggibile"));
  const QString partial = archive + QStringLiteral(".part");
  // A .part left by an interrupted run would otherwise be in the way.
  QFile::remove(partial);
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) return Outcome::Failure(QStringLiteral("Compressione del file ") + file + QStringLiteral(" non riuscita: ") + ZipError(code));
  progress.Phase(QStringLiteral("Compressione"), 100);
  // For /out/T1.zip this holds folder "/out" and name "T1.zip.part", from which Progress builds
  // its pattern.
  const Packing packing{progress, QFileInfo(partial).path(), QFileInfo(partial).fileName()};
  DeflatedFile deflated(file, size, crc, packing);
  zip_source_t* source = zip_source_function(zip, DeflatedSource, &deflated);
  // The archive owns the source only once zip_file_add succeeds; until then it must be freed here,
  // and before the archive is discarded.
  if (!source || zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
    if (source) zip_source_free(source);
    const QString why = ArchiveError(zip);
    zip_discard(zip);
    QFile::remove(partial);
    return Outcome::Failure(QStringLiteral("Compressione del file ") + file + QStringLiteral(" non riuscita: ") + why);
  }
  // The real work happens here: zip_close pulls the data through DeflatedSource, so deflated and
  // packing must still be alive. When it fails the archive stays open, hence the zip_discard after
  // the message is taken.
  if (zip_close(zip) < 0) {
    const QString why = ArchiveError(zip);
    zip_discard(zip);
    QFile::remove(partial);
    return Outcome::Failure(QStringLiteral("Compressione del file ") + file + QStringLiteral(" non riuscita: ") + why);
  }
  // The package is checked as the receiver will read it.
  zip_t* check = zip_open(QFile::encodeName(partial).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &code);
  bool good = false;
  if (check) {
    zip_stat_t st;
    // A stat field means something only when its valid bit is set, so the bits are tested before
    // the values. The name points into the archive's memory and must be compared before zip_close.
    good = zip_get_num_entries(check, 0) == 1 && zip_stat_index(check, 0, 0, &st) == 0 &&
           (st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_CRC) && qint64(st.size) == size && st.crc == crc &&
           QString::fromUtf8(st.name) == name;
    zip_close(check);
  }
  if (!good) {
    QFile::remove(partial);
    return Outcome::Failure(QStringLiteral("Controllo del pacchetto ") + archive + QStringLiteral(" non superato"));
  }
  // QFile::rename does not replace an existing file, so the old archive is removed just before.
  QFile::remove(archive);
  if (!QFile::rename(partial, archive)) {
    QFile::remove(partial);
    return Outcome::Failure(QStringLiteral("File ") + archive + QStringLiteral(" non scrivibile"));
  }
  return Outcome::Success();
}

Outcome UnzipTransferFile(const QString& archive, const QString& folder, QString* unpacked,
                          const RunProgress& progress) {
  const QString shown = QFileInfo(archive).fileName();
  // For faults of the package itself. Trouble with the disk or folder is reported through a plain
  // Outcome::Failure, so the operator is not told the package is bad.
  auto refused = [&](const QString& why) {
    return Outcome::Failure(QStringLiteral("Pacchetto ") + shown + QStringLiteral(" non valido: ") + why);
  };
  int code = 0;
  zip_t* zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CHECKCONS | ZIP_RDONLY, &code);
  if (!zip) return refused(ZipError(code));
  struct Closer {
    zip_t* z;
    // Covers every return below. The entry must be closed by hand before this runs, so each exit
    // after zip_fopen_index calls zip_fclose first.
    ~Closer() { zip_discard(z); }
  } closer{zip};
  const zip_int64_t entries = zip_get_num_entries(zip, 0);
  if (entries != 1) return refused(QStringLiteral("contiene %1 file invece di uno").arg(entries));
  zip_stat_t st;
  if (zip_stat_index(zip, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) return refused(ArchiveError(zip));
  const QString name = QString::fromUtf8(st.name);
  // The entry becomes a file of folder: a folder part, "..", or a name the
  // file system would read otherwise never reach the disk.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QChar(0)))
    return refused(QStringLiteral("voce \"") + name + QStringLiteral("\" non ammessa"));
  // The sizes the archive declares are measured before a byte is
  // unpacked: an entry larger than any company's transfer, or than the
  // room left in folder, never starts.
  if (!(st.valid & ZIP_STAT_SIZE))
    return refused(QStringLiteral("voce ") + name + QStringLiteral(" senza dimensione dichiarata"));
  const qint64 declared = qint64(st.size);
  // Compared unsigned: a huge declared size that turns negative in the signed copy above is still
  // refused. Exactly 1073741824 bytes passes, one more does not.
  if (st.size > zip_uint64_t(kLargestTransferEntry))
    return refused(QStringLiteral("voce %1 di %2 byte, oltre il limite di %3 byte")
                       .arg(name)
                       .arg(st.size)
                       .arg(kLargestTransferEntry));
  // When the volume cannot be queried, the room test is skipped and a full disk shows up as a
  // failed write instead.
  const QStorageInfo room(folder);
  if (room.isValid() && room.bytesAvailable() >= 0 && declared > room.bytesAvailable())
    return Outcome::Failure(QStringLiteral("Spazio insufficiente in ") + folder +
                            QStringLiteral(": la voce %1 richiede %2 byte").arg(name).arg(declared));
  const QString target = QDir(folder).filePath(name);
  zip_file_t* entry = zip_fopen_index(zip, 0, 0);
  if (!entry) return refused(QStringLiteral("voce ") + name + QStringLiteral(": ") + ArchiveError(zip));
  progress.Phase(QStringLiteral("Decompressione"), 100);
  // Data goes to a temporary file until commit, so a refused package leaves an existing target
  // untouched.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) {
    zip_fclose(entry);
    return Outcome::Failure(QStringLiteral("File ") + target + QStringLiteral(" non scrivibile"));
  }
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  qint64 done = 0;
  int lastPercent = -1;
  // Reading goes on until zip_fread answers 0, even once all declared bytes have arrived: libzip
  // compares the CRC at the end of the data and reports a mismatch as a negative count.
  for (;;) {
    const zip_int64_t n = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
    if (n < 0) {
      const QString why = QString::fromLocal8Bit(zip_file_strerror(entry));
      zip_fclose(entry);
      out.cancelWriting();
      return refused(QStringLiteral("voce ") + name + QStringLiteral(", posizione %1: ").arg(done) + why);
    }
    if (n == 0) break;
    // Data beyond the declared size is never written.
    if (done + n > declared) {
      zip_fclose(entry);
      out.cancelWriting();
      return refused(QStringLiteral("voce %1 oltre la dimensione dichiarata di %2 byte").arg(name).arg(declared));
    }
    if (out.write(buffer.constData(), n) != n) {
      zip_fclose(entry);
      out.cancelWriting();
      return Outcome::Failure(QStringLiteral("File ") + target + QStringLiteral(" non scrivibile"));
    }
    done += n;
    if (declared > 0) {
      const int percent = int(done * 100 / declared);
      // Steps only when the whole percent changes, so a large entry does not report each 64 KiB
      // read.
      if (percent != lastPercent) {
        lastPercent = percent;
        progress.Step();
      }
    }
  }
  zip_fclose(entry);
  // An entry that ends early without a read error is caught here; longer ones were stopped in the
  // loop.
  if (done != declared) {
    out.cancelWriting();
    return refused(QStringLiteral("voce ") + name + QStringLiteral(" troncata alla posizione %1").arg(done));
  }
  if (!out.commit()) return Outcome::Failure(QStringLiteral("File ") + target + QStringLiteral(" non scrivibile"));
  if (unpacked) *unpacked = target;
  return Outcome::Success();
}

}  // namespace crv
