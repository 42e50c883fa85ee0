/*
 * Moves model fields, pages and field-list entries between fixed-size records on disk and the
 * session's current records. The session's reads go through ReadFixedRecord, which checks the
 * file's size and hands over raw bytes, and a decoder then fills the current record. Writes encode
 * first and place the bytes at a 1-based position. No file stays open between calls, so a caller
 * can count with n = 0 and then ask for the records one by one. Failures come back as an Outcome
 * whose message names the file without its folder.
 */
#include "invoicing/engine/model_files.h"

#include <QFile>
#include <QFileInfo>

#include "platform/paths.h"

namespace crv {

namespace {

QString FileName(const QString& path) { return QFileInfo(path).fileName(); }

Outcome ReadFailure(const QString& path) {
  return Outcome::Failure(QStringLiteral("Errore di lettura del file ") + FileName(path));
}

Outcome WriteFailure(const QString& path) {
  return Outcome::Failure(QStringLiteral("Errore di scrittura del file ") + FileName(path));
}

// A stored record's texts as the readers take them: without blanks around.
void TrimStoredTexts(ModelFieldRecord& record) {
  // Records that are not stored keep their texts exactly as decoded, blanks included.
  if (!record.Stored()) return;
  record.Tabella = record.Tabella.trimmed();
  record.NomeCampo = record.NomeCampo.trimmed();
  record.Contenuto = record.Contenuto.trimmed();
  record.Campo = record.Campo.trimmed();
  record.FontTipo = record.FontTipo.trimmed();
}

}  // namespace

QString ReplaceModelExt(const QString& path, const QString& ext) {
  if (path.isEmpty()) return {};
  const QFileInfo info(path);
  QString name = info.fileName();
  // Only the last extension goes: "a.b.SDF" with ext "siz" becomes "a.b.siz".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  name += QLatin1Char('.') + ext;
  const QString folder = info.path();
  const QString existing = FindInFolder(folder, name);
  if (!existing.isEmpty()) name = QFileInfo(existing).fileName();
  // For a bare name the folder searched above is "."; the result stays bare too, without a "./" in
  // front.
  if (!path.contains(QLatin1Char('/'))) return name;
  return folder + QLatin1Char('/') + name;
}

QString DamagedModelMessage(const QString& path) {
  return QStringLiteral("Il modello ") + FileName(path) + QStringLiteral(" è danneggiato");
}

namespace {

// "Il modello <file> è danneggiato: Errore nel record <n> (<name>)".
QString DamagedRecord(const QString& path, int n, const QString& name = {}) {
  QString where = DamagedModelMessage(path) + QStringLiteral(": Errore nel record ") + QString::number(n);
  if (!name.isEmpty()) where += QStringLiteral(" (") + name + QLatin1Char(')');
  return where;
}

}  // namespace

Outcome ReadFixedRecord(const QString& path, int size, int n, QByteArray* bytes, int* count) {
  QFile file(path);
  if (!file.exists()) {
    // A missing file is created empty, as the designer starts a new model.
    if (!file.open(QIODevice::WriteOnly)) return WriteFailure(path);
    // Closing lets the same QFile be opened again for reading; the new file then has size 0,
    // passes the size check and counts 0 records.
    file.close();
  }
  if (!file.open(QIODevice::ReadOnly)) return ReadFailure(path);
  const qint64 total = file.size();
  // With size 100, a file of 250 bytes leaves 50 over, so record 3 is named as incomplete, with 50
  // bytes instead of 100.
  if (total % size != 0)
    return Outcome::Failure(DamagedRecord(path, int(total / size) + 1) +
                            QStringLiteral(": incompleto, %1 byte invece di %2").arg(total % size).arg(size));
  const int records = int(total / size);
  if (count) *count = records;
  // An n outside 1..records still succeeds and leaves *bytes as it was; callers pass an empty
  // array and take one still empty as "nothing read".
  if (n >= 1 && n <= records) {
    if (!file.seek(qint64(n - 1) * size)) return ReadFailure(path);
    *bytes = file.read(size);
    if (bytes->size() != size) return ReadFailure(path);
  }
  return Outcome::Success();
}

Outcome WriteFixedRecord(const QString& path, const QByteArray& bytes, int n) {
  if (n < 1) return WriteFailure(path);
  QFile file(path);
  // ReadWrite creates a missing file but keeps the content of an existing one, which WriteOnly
  // alone would truncate.
  if (!file.open(QIODevice::ReadWrite)) return WriteFailure(path);
  // The offset follows from the length of the bytes given, so one file must always get records of
  // one size: record 3 of 100 bytes starts at 200.
  const qint64 at = qint64(n - 1) * bytes.size();
  // Positions between the end and n hold zero records (never in practice:
  // writers go 1, 2, 3 ...).
  if (file.size() < at && !file.resize(at)) return WriteFailure(path);
  if (!file.seek(at) || file.write(bytes) != bytes.size()) return WriteFailure(path);
  return Outcome::Success();
}

ModelFieldRecord ModelFieldAsRead(const ModelFieldRecord& record) {
  ModelFieldRecord read;
  // Encoding and decoding again applies the file's own limits to the texts; if the result cannot
  // be decoded, the record comes back unchanged and untrimmed.
  if (!DecodeModelField(EncodeModelField(record), &read, QString())) return record;
  TrimStoredTexts(read);
  return read;
}

Outcome DecodeModelRecord(const QString& path, int n, const QByteArray& bytes, ModelFieldRecord* record) {
  ModelFieldRecord read;
  // Decoding goes into a local record, so a damaged one leaves the caller's *record untouched.
  if (Outcome decoded = DecodeModelField(bytes, &read, DamagedRecord(path, n, FieldNameOf(bytes))); !decoded)
    return decoded;
  TrimStoredTexts(read);
  *record = read;
  return Outcome::Success();
}

Outcome TModelSession::ReadModelField(const QString& path, int n, int* count) {
  QByteArray bytes;
  int records = 0;
  if (Outcome read = ReadFixedRecord(path, kModelFieldSize, n, &bytes, &records); !read) return read;
  if (count) *count = records;
  // After a count alone, CurrentModelField still holds the record read before.
  if (bytes.isEmpty()) return Outcome::Success();
  return DecodeModelRecord(path, n, bytes, &CurrentModelField);
}

Outcome TModelSession::WriteModelField(const QString& path, const ModelFieldRecord& record, int n) {
  return WriteFixedRecord(path, EncodeModelField(record), n);
}

Outcome TModelSession::ReadModelPage(const QString& path, int n, int* count) {
  QByteArray bytes;
  int records = 0;
  if (Outcome read = ReadFixedRecord(path, kModelPageSize, n, &bytes, &records); !read) return read;
  if (count) *count = records;
  if (bytes.isEmpty()) return Outcome::Success();
  return DecodeModelPage(bytes, &CurrentModelPage, DamagedRecord(path, n));
}

Outcome TModelSession::WriteModelPage(const QString& path, int n) const {
  return WriteFixedRecord(path, EncodeModelPage(CurrentModelPage), n);
}

Outcome TModelSession::ReadFieldListEntry(const QString& path, int n, int* count) {
  QByteArray bytes;
  int records = 0;
  if (Outcome read = ReadFixedRecord(path, kFieldListEntrySize, n, &bytes, &records); !read) return read;
  if (count) *count = records;
  if (bytes.isEmpty()) return Outcome::Success();
  return DecodeFieldListEntry(bytes, &CurrentFieldListEntry, DamagedRecord(path, n));
}

// Tabella and NomeCampo are not touched, so a reused record carries them over from the previous
// field until they are assigned.
void TModelSession::ResetModelRecord(ModelFieldRecord& r) {
  r.RecFlag = r.TipoRec = r.Sez = r.Valuta = QStringLiteral(" ");
  r.Nro = r.Decimali = r.TipoBarcode = r.Reserved204 = 0;
  r.Euro = false;
  r.FontColor = r.FontSfondo = r.FontDim = 0;
  r.FontItalic = r.FontGrassetto = r.FontSottolineato = r.Trasparent = false;
  r.Width = r.Height = r.Left = r.Top = 0;
  r.Allineamento = 0;
  r.AutoSize = false;
  r.DrawTop = r.DrawLeft = r.DrawRight = r.DrawBottom = false;
  r.FrameStyle = r.FrameColor = 0;
  r.Campo.clear();
  r.Contenuto.clear();
  r.FontTipo.clear();
  r.NomeImg.clear();
  r.FrameWidth = 1;
}

}  // namespace crv
