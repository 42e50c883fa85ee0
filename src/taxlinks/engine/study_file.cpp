/*
 * Builds the sector-study records of a quadro and writes them to a file, replacing it or adding to
 * its end. WriteStudyFile gathers the main record, the coded records and the note in one string
 * and opens the file only when all are built, so a layout or record that fails leaves an existing
 * file untouched. WriteGericoFile does the same for a tax-form quadro by wrapping it in a field
 * view.
 */
#include "taxlinks/engine/study_file.h"

#include <QDir>
#include <QFile>

#include "common/text_routines.h"
#include "platform/codepage.h"
#include "taxforms/engine/pcode_quadro.h"
#include "taxlinks/engine/study_fields.h"
#include "taxlinks/engine/study_layout.h"
#include "taxlinks/engine/study_records.h"

namespace crv {

namespace {

QString KindOf(const QString& quadro) {
  if (quadro == QLatin1String("MODM")) return QStringLiteral("Q");
  if (quadro == QLatin1String("MODN")) return QStringLiteral("R");
  return QStringLiteral("T");
}

Outcome WriteFailure(const QString& path) {
  return Outcome::Failure(FailureKind::InputOutput, QStringLiteral("Errore durante la scrittura del file ") + QDir::toNativeSeparators(path));
}

}  // namespace

bool WriteStudyText(QFile& file, const QString& text) {
  const QByteArray bytes = EncodeText(text);
  // Without the flush, buffered bytes could fail to reach the disk only at closing, where nobody
  // would see the error.
  return file.write(bytes) == bytes.size() && file.flush();
}

Outcome WriteStudyFile(StudyFields& quadro, const QString& path, const QString& code, bool append) {
  const QString kind = KindOf(quadro.QuadroName());
  const LinkRun& run = quadro.Run();
  const StudyLayoutPaths paths = LayoutPathsFor(quadro.QuadroName(), run);
  SectorStudyLayout main, coded;
  // A missing layout is no error: its records are left out, and the file is still written.
  const bool hasMain = QFile::exists(paths.main);
  const bool hasCoded = run.YearFrom(QStringLiteral("2001")) && QFile::exists(paths.coded);
  if (hasMain)
    if (Outcome read = LoadLayout(paths.main, &main); !read) return read;
  if (hasCoded)
    if (Outcome read = LoadLayout(paths.coded, &coded); !read) return read;
  QString records;
  if (hasMain) {
    QString s;
    if (Outcome built = BuildLayoutRecord(QStringLiteral("S"), s, quadro, true, main); !built) return built;
    records += s;
  }
  if (hasCoded) {
    QString text;
    int count = 0;
    // The code selects records only before 2008; from that year on it is not passed.
    const Outcome built = run.YearBefore(QStringLiteral("2008"))
                              ? WriteCodedRecords(kind, text, quadro, coded, code, true, &count)
                              : WriteCodedRecordsT(kind, text, quadro, coded, &count);
    if (!built) return built;
    records += text;
  }
  if (run.YearFrom(QStringLiteral("2003"))) {
    StudyFields* notes = &quadro;
    // With ANNSEP set, the note comes from the secondary quadro the form program opened, and only
    // for kind R (MODN). Other kinds, or no open secondary, give no note.
    if (!GetGlobalValue(QStringLiteral("ANNSEP")).isEmpty())
      notes = kind == QLatin1String("R") ? quadro.OpenedSecondary() : nullptr;
    if (notes) {
      QString note;
      if (run.YearFrom(QStringLiteral("2008"))) BuildNoteRecord07(note, *notes);
      else BuildNoteRecord(note, *notes);
      records += note;
    }
  }
  QFile file(path);
  // Appending to a file that does not exist becomes a fresh write.
  const bool appending = append && file.exists();
  if (!file.open(appending ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) return WriteFailure(path);
  if (!WriteStudyText(file, records)) return WriteFailure(path);
  return Outcome::Success();
}

Outcome WriteGericoFile(TPCodeQuadro& quadro, const QString& path, const QString& code, bool append, bool* written) {
  if (written) *written = false;
  // A closed quadro counts as success with nothing written, so a caller that must know the
  // difference has to pass written.
  if (!quadro.IsOpen()) return Outcome::Success();
  const LinkRun run = LinkRunOf(quadro);
  QuadroStudyFields fields(quadro, run);
  if (Outcome done = WriteStudyFile(fields, path, code, append); !done) return done;
  if (written) *written = true;
  return Outcome::Success();
}

}  // namespace crv
