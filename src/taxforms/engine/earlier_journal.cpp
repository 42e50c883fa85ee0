#include "taxforms/engine/earlier_journal.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/file_writeback.h"
#include "taxforms/engine/commit_guard.h"
#include "taxforms/engine/commit_leftovers.h"
#include "taxforms/engine/file_commit.h"

namespace crv {
namespace {

constexpr char kEarlierMark[] = "CRVJ1";

bool ReadPlan(QDataStream& in, FilePlan* plan) {
  quint64 ops = 0;
  in >> plan->path >> plan->replace >> plan->existsAfter >> ops;
  if (in.status() != QDataStream::Ok || ops > (1u << 30)) return false;
  plan->ops.resize(ops);
  for (FileOp& op : plan->ops) {
    qint32 recordSize = 0;
    in >> op.at >> op.bytes >> op.emptyRecords >> recordSize;
    op.recordSize = recordSize;
    if (in.status() != QDataStream::Ok || op.at < 0 || op.emptyRecords < 0 || (op.emptyRecords > 0 && recordSize <= 0))
      return false;
  }
  return true;
}

bool SamePath(const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); }

// The declaration the folder holds, as the operator knows it: the model,
// year and company of ".../<model>-<year>/DATI<company>", the registry of
// ".../ANACOM/DATI<company>", else the folder itself.
QString DeclarationIn(const QString& folder) {
  const QDir dir(folder);
  const QString name = dir.dirName();
  const QString parent = QFileInfo(dir.absolutePath()).dir().dirName();
  static const QRegularExpression data(QStringLiteral("^DATI(.+)$"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression model(QStringLiteral("^(.+)-(\\d{4})$"));
  const QRegularExpressionMatch company = data.match(name);
  if (company.hasMatch()) {
    if (const QRegularExpressionMatch m = model.match(parent); m.hasMatch())
      return QStringLiteral("nella dichiarazione %1 %2 della ditta %3").arg(m.captured(1), m.captured(2), company.captured(1));
    if (parent.compare(QLatin1String("ANACOM"), Qt::CaseInsensitive) == 0)
      return QStringLiteral("nell'anagrafica della ditta ") + company.captured(1);
  }
  return QStringLiteral("nella cartella ") + QDir::toNativeSeparators(folder);
}

// What the operator is told of the files the commit could not make whole.
Outcome NotFinished(const QStringList& missing, const QStringList& unwritable) {
  const QString folder = QFileInfo((missing + unwritable).first()).absolutePath();
  QStringList files;
  for (const QString& path : missing) files << QDir::toNativeSeparators(path) + QStringLiteral(" non si trova");
  for (const QString& path : unwritable) files << QDir::toNativeSeparators(path) + QStringLiteral(" non si può scrivere");
  return Outcome::Failure(
      FailureKind::InputOutput,
      QStringLiteral("Il salvataggio interrotto di una versione precedente del programma ") + DeclarationIn(folder) +
          QStringLiteral(" non può essere completato: il file ") + files.join(QStringLiteral("; il file ")) +
          QStringLiteral(". Ripristinare da una copia di sicurezza i file che non si trovano e controllare che nella "
                         "cartella ") +
          QDir::toNativeSeparators(folder) +
          QStringLiteral(" si possa scrivere (spazio sul disco, permessi), poi ripetere l'operazione: il salvataggio "
                         "sarà completato. Gli altri file della dichiarazione sono già completi."));
}

}  // namespace

bool IsEarlierJournalName(const QString& journal) { return journal.endsWith(QLatin1String(".journal")); }

bool ReadEarlierJournal(const QByteArray& bytes, std::vector<FilePlan>* plans) {
  return ReadSealedJournal(bytes, QByteArray(kEarlierMark, sizeof kEarlierMark), plans, &ReadPlan);
}

Outcome FinishEarlierJournal(const QString& journal, const QByteArray& bytes, CommitGuard& held) {
  std::vector<FilePlan> plans;
  // Not whole: that release named the guards before it wrote the journal,
  // and went forward only from a whole one; its files are as they were.
  if (!ReadEarlierJournal(bytes, &plans)) plans.clear();
  QStringList missing, unwritable;
  bool heldWhole = true;
  for (const FilePlan& plan : plans) {
    const bool own = SamePath(plan.path, held.DataPath());
    if (!own && JournalNamedBy(plan.path) != journal) continue;  // made whole already
    if (!WritePlanWhole(plan)) {
      (plan.replace || QFileInfo::exists(plan.path) ? unwritable : missing) << plan.path;
      heldWhole = heldWhole && !own;
      continue;
    }
    if (!own) StopNaming(plan.path, journal);
  }
  if (!missing.isEmpty() || !unwritable.isEmpty()) {
    // The files made whole go on; the rest wait, named, for the next try.
    if (heldWhole) held.NameJournal(QString());
    return NotFinished(missing, unwritable);
  }
  for (const FilePlan& plan : plans) RemoveLeftBeside(plan.path);  // its copies written beside
  if (!held.NameJournal(QString())) return Outcome::Success();  // named still: whoever comes next
  bool named = false;
  for (const FilePlan& plan : plans) named = named || JournalNamedBy(plan.path) == journal;
  if (!named) {
    QFile::remove(journal);
    SyncFolderOf(journal);
  }
  return Outcome::Success();
}

}  // namespace crv
