#include "invoicing/engine/model_store.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <memory>

#include "invoicing/engine/doc_text_helpers.h"
#include "invoicing/engine/model_check.h"
#include "invoicing/engine/model_files.h"
#include "platform/codepage.h"
#include "platform/inifile.h"

namespace crv {

namespace {

// A field as SaveModel writes it at position n.
ModelFieldRecord NumberedField(ModelFieldRecord field, int n) {
  if (field.TipoRec != QLatin1String("C") && field.TipoRec != QLatin1String("E")) field.Contenuto = SpaceString(60);
  field.Nro = n;
  field.Campo = QStringLiteral("Campo") + QString::number(n);
  return field;
}

// A held record at position n: as read; a stored one (a picture the
// designer could not show) numbered for its place like every field.
QByteArray HeldBytes(const THeldRecord& held, int n) {
  return held.record.Stored() ? RenumberedFieldBytes(held.bytes, n) : held.bytes;
}

// The model file: the fields in their order, each held record before the
// field it stood before (after the last field when it stood after them).
QByteArray ModelFileBytes(const TModelContent& content) {
  QByteArray bytes;
  int n = 0;
  qsizetype next = 0;  // the next held record to write
  for (qsizetype i = 0; i <= content.fields.size(); ++i) {
    while (next < content.held.size() && (i == content.fields.size() || content.held[next].after <= i))
      bytes += HeldBytes(content.held[next++], ++n);
    if (i < content.fields.size()) bytes += EncodeModelField(NumberedField(content.fields[i], ++n));
  }
  return bytes;
}

}  // namespace

QList<ModelFieldRecord> NumberedForSaving(const QList<ModelFieldRecord>& fields) {
  QList<ModelFieldRecord> out;
  int n = 0;
  for (const ModelFieldRecord& field : fields) out.append(NumberedField(field, ++n));
  return out;
}

Outcome SaveModel(const QString& modelPath, const TModelContent& content) {
  const QString pagePath = ReplaceModelExt(modelPath, QStringLiteral("siz"));
  const QString parPath = ReplaceModelExt(modelPath, QStringLiteral("par"));

  const QByteArray fields = ModelFileBytes(content);
  IniFile par;
  par.load(parPath);  // keys the designer does not write (MODE) stay
  WritePrintModelSettings(par, content.page, content.print);

  struct Pending {
    QString path;
    QByteArray bytes;
  };
  const Pending files[] = {
      {modelPath, fields}, {pagePath, EncodeModelPage(content.page)}, {parPath, EncodeText(par.text())}};
  std::vector<std::unique_ptr<QSaveFile>> open;
  for (const Pending& f : files) {
    auto file = std::make_unique<QSaveFile>(f.path);
    if (!file->open(QIODevice::WriteOnly) || file->write(f.bytes) != f.bytes.size())
      return Outcome::Failure(QStringLiteral("Errore di scrittura del file ") + QFileInfo(f.path).fileName());
    open.push_back(std::move(file));
  }
  for (size_t i = 0; i < open.size(); ++i)
    if (!open[i]->commit())
      return Outcome::Failure(QStringLiteral("Errore di scrittura del file ") + QFileInfo(files[i].path).fileName());
  return Outcome::Success();
}

Outcome LoadModel(const QString& modelPath, TModelContent* content, const ShownRecord& shown) {
  TModelContent loaded;
  TModelSession session;
  int pages = 0;
  const QString pagePath = ReplaceModelExt(modelPath, QStringLiteral("siz"));
  if (Outcome read = session.ReadModelPage(pagePath, 1, &pages); !read) return read;
  if (pages == 0) {
    loaded.page = A4Page();
    loaded.pageMissing = true;
  } else {
    loaded.page = session.CurrentModelPage;
  }
  loaded.print = ReadDesignerPrintValues(ReplaceModelExt(modelPath, QStringLiteral("par")));
  int count = 0;
  if (Outcome counted = session.ReadModelField(modelPath, 0, &count); !counted) return counted;
  if (Outcome sound = CheckRecordCount(modelPath, count); !sound) return sound;
  for (int i = 1; i <= count; ++i) {
    QByteArray bytes;
    if (Outcome read = ReadFixedRecord(modelPath, kModelFieldSize, i, &bytes, nullptr); !read) return read;
    ModelFieldRecord record;
    if (Outcome read = DecodeModelRecord(modelPath, i, bytes, &record); !read) return read;
    // A size no model can hold: the file is damaged, as the printers find
    // it, and nothing is built from it.
    if (const QString problem = StoredFieldProblem(record); record.Stored() && !problem.isEmpty())
      return DamagedModel(modelPath, FieldError(record, problem));
    if (record.Stored() && (!shown || shown(record)))
      loaded.fields.append(record);
    else
      loaded.held.append({bytes, record, int(loaded.fields.size()), i});
  }
  *content = loaded;
  return Outcome::Success();
}

}  // namespace crv
