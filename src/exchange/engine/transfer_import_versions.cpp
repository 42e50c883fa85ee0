#include "exchange/engine/transfer_import_versions.h"

#include <QList>
#include <QRegularExpression>

#include "common/dates.h"
#include "data/ado_connection.h"

namespace crv {

bool ParseTransferName(const QString& name, QString* serial, int* number) {
  static const QRegularExpression pattern(QStringLiteral("^T-(.+)-(\\d{1,9})\\.mdb$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(name.trimmed());
  if (!match.hasMatch()) return false;
  *serial = match.captured(1);
  *number = match.captured(2).toInt();
  return true;
}

void SenderVersions::Read(TMAdoConnection& company, const QString& discName) {
  newer_.clear();
  leftOut_.clear();
  QString serial;
  int number = 0;
  if (!ParseTransferName(discName, &serial, &number)) return;
  QList<QVariantList> rows;
  if (!company.Select(QStringLiteral("SELECT DISCNAME FROM IMP_DISCH"), {}, &rows)) return;
  int newest = number;
  for (const QVariantList& row : rows) {
    QString theirs;
    int taken = 0;
    if (!ParseTransferName(row.value(0).toString(), &theirs, &taken) ||
        theirs.compare(serial, Qt::CaseInsensitive) != 0 || taken <= newest)
      continue;
    newest = taken;
    newer_ = row.value(0).toString().trimmed();
  }
}

bool SenderVersions::Older(const QVariant& incoming, const QString& stored) const {
  const QString text = incoming.toString();
  if (text == stored) return false;
  const QDateTime theirs = DateTimeFromSql(incoming), ours = DateTimeFromSql(stored);
  if (theirs.isValid() && ours.isValid() && theirs != ours) return theirs < ours;
  return !newer_.isEmpty();
}

QStringList SenderVersions::Notes(const QString& discName) const {
  if (leftOut_.isEmpty()) return {};
  const QString head =
      newer_.isEmpty()
          ? QStringLiteral("Trasferimento %1: documenti già importati in una versione più recente, non sostituiti:")
                .arg(discName)
          : QStringLiteral("Trasferimento %1 precedente a %2, già importato: i documenti già importati in una "
                           "versione più recente non sono stati sostituiti:")
                .arg(discName, newer_);
  return QStringList{head} + leftOut_;
}

}  // namespace crv
