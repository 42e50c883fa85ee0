#include "exchange/engine/transfer_check.h"

#include <QDir>
#include <QFileInfo>

#include "common/dates.h"
#include "data/ado_connection.h"
#include "exchange/engine/transfer_package.h"
#include "exchange/engine/transfer_parameters.h"

namespace crv {

Outcome OpenTrasfFile(const QString& archive, const QString& operatorFolder, QString* database) {
  if (archive.toUpper().contains(QLatin1String("MAG")))
    return Outcome::Failure(QStringLiteral("File specificato non valido !"));
  QString unpacked;
  if (Outcome r = UnzipTransferFile(archive, operatorFolder, &unpacked); !r) return r;
  // The database inside bears the package's name.
  const QString expected =
      QDir(operatorFolder).filePath(QFileInfo(archive).completeBaseName() + QStringLiteral(".mdb"));
  if (QFileInfo(unpacked).fileName().compare(QFileInfo(expected).fileName(), Qt::CaseInsensitive) != 0) {
    QFile::remove(unpacked);
    return Outcome::Failure(QStringLiteral("File: ") + expected + QStringLiteral(" non trovato."));
  }
  if (database) *database = unpacked;
  return Outcome::Success();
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
      !transfer.Select(QStringLiteral("SELECT MONETABASE, VERSIONE, SEDE, MOV_DAL FROM INFO WHERE COD = '01'"), {},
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
  if (!shown.isEmpty()) return refuse();
  if (messages) messages->clear();
  return Outcome::Success();
}

}  // namespace crv
