// A workstation that prints into the operator's folder at a fixed moment:
// it takes the print's file name, says so, waits for the test's word and
// only then writes its pages, as a print lays out between the two.
//
//   crv_output_name_station <operator folder> <signal stem> <content>
//     writes the name taken into <signal stem>.chosen, waits for
//     <signal stem>.write, then writes <content> into the file through a
//     temporary beside it (as the PDF writer does) and exits 0.
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <iostream>

#include "common/clock.h"
#include "common/output_files.h"
#include "common/run_values.h"

using namespace crv;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) {
    std::cerr << "uso: crv_output_name_station <cartella> <segnale> <contenuto>" << std::endl;
    return 2;
  }
  OperatorConfigFolder = args[1];
  const QString signal = args[2];
  ScopedClock clock(QDateTime(QDate(2026, 5, 31), QTime(18, 0, 7)));
  const QString path = NewDatedOutputFile(QStringLiteral("REGISTRO_ACQUISTI"), QStringLiteral("pdf"));
  if (path.isEmpty()) return 3;
  QSaveFile chosen(signal + QStringLiteral(".chosen"));
  if (!chosen.open(QIODevice::WriteOnly) || chosen.write(path.toUtf8()) < 0 || !chosen.commit()) return 4;
  for (int waited = 0; !QFile::exists(signal + QStringLiteral(".write")); waited += 10) {
    if (waited > 60000) return 5;
    QThread::msleep(10);
  }
  QSaveFile pdf(path);
  if (!pdf.open(QIODevice::WriteOnly) || pdf.write(args[3].toUtf8()) < 0 || !pdf.commit()) return 6;
  return 0;
}
