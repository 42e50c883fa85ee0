#include "exchange/engine/transfer_check.h"

#include <QDir>
#include <QFileInfo>

#include "common/dates.h"
#include "common/folders.h"
#include "data/ado_connection.h"
#include "data/failure_reason.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_parameters.h"
#include "exchange/engine/working_files.h"

namespace crv {

namespace {

const QString kReceivedPrefix = QStringLiteral("ricevuto-");

}  // namespace

Outcome OpenTrasfFile(const QString& archive, const QString& operatorFolder, const ExchangeRun& run,
                      QString* database) {
  // A warehouse transfer is told by its name alone: a folder such as
  // "Immagini" says nothing about the package.
  if (QFileInfo(archive).fileName().toUpper().contains(QLatin1String("MAG")))
    return Outcome::Failure(QStringLiteral("File specificato non valido !"));
  // Each package is unpacked into a folder of its own, so that nothing
  // already in the operator's folder is overwritten or read by mistake.
  const QString base = ReceivingFolder(operatorFolder);
  QDir().mkpath(base);
  if (!run.Held()) return Outcome::Failure(run.LockFailure());
  RemoveDeadRunLeftovers(base, kReceivedPrefix);
  const QString made = run.MakeFolder(base, kReceivedPrefix);
  if (made.isEmpty()) return Outcome::Failure(QStringLiteral("Cartella ") + base + QStringLiteral(" non scrivibile"));
  struct Fresh {
    QString path;
    bool keep = false;
    ~Fresh() {
      if (!keep) QDir(path).removeRecursively();
    }
  } fresh{made};
  const QString refused = QStringLiteral("File specificato non valido !");
  QString unpacked;
  if (Outcome r = UnzipTransferFile(archive, fresh.path, &unpacked); !r)
    return FailureWithReason(refused, r, QStringLiteral("\n"));
  // The database inside bears the package's name.
  const QString expected = QFileInfo(archive).completeBaseName() + QStringLiteral(".mdb");
  if (QFileInfo(unpacked).fileName().compare(expected, Qt::CaseInsensitive) != 0 ||
      !expected.startsWith(QLatin1String("T-"), Qt::CaseInsensitive))
    return Outcome::Failure(refused + QStringLiteral("\nFile: ") + QDir(base).filePath(expected) +
                            QStringLiteral(" non trovato."));
  fresh.keep = true;
  if (database) *database = unpacked;
  return Outcome::Success();
}

QString ReceivingFolder(const QString& operatorFolder) {
  for (const QString& folder : {operatorFolder, ProgramFolder})
    if (!folder.isEmpty() && QDir::isAbsolutePath(folder)) return QDir::cleanPath(folder);
  return QDir::tempPath();
}

void RemoveReceivedTransfer(const QString& database) {
  const QFileInfo info(database);
  if (info.dir().dirName().startsWith(kReceivedPrefix)) QDir(info.path()).removeRecursively();
}

Outcome CheckTransfer(TMAdoConnection& company, TMAdoConnection& transfer, const ReceiverState& r,
                      QStringList* messages) {
  QStringList shown;
  const auto refuse = [&] {
    shown << QStringLiteral("Non è possibile eseguire l'importazione");
    if (messages) *messages = shown;
    return Outcome::Failure(shown.join(QLatin1Char('\n')));
  };
  QList<QVariantList> own, theirs, info;
  if (!company.Select(QStringLiteral("SELECT PIVA FROM ANADITTA WHERE COD = '01'"), {}, &own) ||
      !transfer.Select(QStringLiteral("SELECT PIVA, RAGSOC FROM ANADITTA WHERE COD = '01'"), {}, &theirs) ||
      !transfer.Select(QStringLiteral("SELECT MONETABASE, VERSIONE, SEDE, MOV_DAL, MOV_AL FROM INFO WHERE COD = '01'"), {},
                       &info) ||
      info.isEmpty()) {
    shown << QStringLiteral("Archivio di trasferimento non leggibile: ") +
                 (transfer.LastError().isEmpty() ? QStringLiteral("riga INFO \"01\" mancante") : transfer.LastError());
    return refuse();
  }
  const QString sender = info[0][2].toString().trimmed();
  if (own.value(0).value(0).toString().trimmed() != theirs.value(0).value(0).toString().trimmed()) {
    shown << QStringLiteral("Ditta da importare ->") + theirs.value(0).value(1).toString() +
                 QStringLiteral("\rcon partita IVA diversa da quella corrente");
  } else if (info[0][0].toString().trimmed() != r.currency.trimmed()) {
    shown << QStringLiteral("Valuta ditta da importare -> ") + info[0][0].toString() +
                 QStringLiteral("\rdiversa da corrente ") + r.currency;
  }
  const QString version = info[0][1].toString();
  // Compared as text, as every peer does: the company schema's own
  // releases ("6.8") pass, the old "12.x" archives before "12.6" do not.
  if (version < QLatin1String("12.6"))
    shown << QStringLiteral("Versione archivi -> ") + version + QStringLiteral(" trasmittente \r non aggiornata");
  if (shown.isEmpty()) {
    const QString head = QString::fromLatin1(kHeadOfficeSite), office = QString::fromLatin1(kAccountantSite);
    if (sender == r.site)
      shown << QStringLiteral("Sede -> ") + sender + QStringLiteral(" trasmittente \r uguale a ricevente ") + r.site;
    else if (r.kind == 1 && sender != head)
      shown << QStringLiteral("I dati non sono stati trasmessi dalla sede principale");
    else if (r.kind == 2 && sender == head)
      shown << QStringLiteral("I dati si riferiscono alla sede principale");
    else if (r.kind == 2 && sender == office)
      shown << QStringLiteral("I dati si riferiscono a rettifiche effettuate dal commercialista");
    else if (r.kind == 3 && sender != office)
      shown << QStringLiteral("I dati non si riferiscono a rettifiche effettuate dal commercialista");
    else if (r.kind == 4 && sender != head)
      shown << QStringLiteral("I dati non si riferiscono a rettifiche effettuate dalla sede principale");
  }
  const QDate from = DateFromSql(info[0][3]);
  if (shown.isEmpty() && from.isValid() && r.fiscalYearStart.isValid() && from < r.fiscalYearStart)
    shown << QStringLiteral("Non è possibile importare movimenti antecedenti il ") +
                 r.fiscalYearStart.toString(QStringLiteral("dd/MM/yyyy"));
  // A package reaching past the year's end (the last days of a year and
  // the first of the next) is taken as this company's own writers take a
  // document dated after the year: ANNO, MESE and OKFISC of its own date
  // (SetReceiverDatedColumns). Refused there, it could never be taken:
  // once the company moves on, its first days come before the year.
  if (!shown.isEmpty()) return refuse();
  if (messages) messages->clear();
  return Outcome::Success();
}

}  // namespace crv
