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

QList<ModelFieldRecord> NumberedForSaving(const QList<ModelFieldRecord>& fields) {
  QList<ModelFieldRecord> out;
  int n = 0;
  for (ModelFieldRecord field : fields) {
    if (field.TipoRec != QLatin1String("C") && field.TipoRec != QLatin1String("E")) field.Contenuto = SpaceString(60);
    ++n;
    field.Nro = n;
    field.Campo = QStringLiteral("Campo") + QString::number(n);
    out.append(field);
  }
  return out;
}

Outcome SaveModel(const QString& modelPath, const TModelContent& content) {
  const QString pagePath = ReplaceModelExt(modelPath, QStringLiteral("siz"));
  const QString parPath = ReplaceModelExt(modelPath, QStringLiteral("par"));

  QByteArray fields;
  for (const ModelFieldRecord& field : NumberedForSaving(content.fields)) fields += EncodeModelField(field);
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

Outcome LoadModel(const QString& modelPath, TModelContent* content) {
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
    if (Outcome read = session.ReadModelField(modelPath, i); !read) return read;
    if (!session.CurrentModelField.Stored()) break;
    // A size no model can hold: the file is damaged, and nothing is built
    // from it.
    if (const QString problem = StoredFieldProblem(session.CurrentModelField); !problem.isEmpty())
      return DamagedModel(modelPath, FieldError(session.CurrentModelField, problem));
    loaded.fields.append(session.CurrentModelField);
  }
  *content = loaded;
  return Outcome::Success();
}

}  // namespace crv
