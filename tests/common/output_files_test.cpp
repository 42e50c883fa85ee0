#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/output_files.h"
#include "common/run_values.h"
#include "support/stuck_bound.h"

using namespace crv;

TEST(OutputFiles, ADatedNameInTheOperatorsFolder) {
  const QString saved = OperatorConfigFolder;
  ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)));
  struct Case {
    QString folder, base, extension, expected;
  } cases[] = {
      {"/srv/studio/config/userSYS", "AGENDASET", "pdf", "/srv/studio/config/userSYS/AGENDASET_20261215_093005.pdf"},
      {"/srv/studio/config/userSYS", "esporta", "", "/srv/studio/config/userSYS/esporta_20261215_093005"},
      // Before a log-in there is no operator folder yet.
      {"", "Elenco ditte", "pdf", QDir::home().filePath("Elenco ditte_20261215_093005.pdf")},
  };
  for (const Case& c : cases) {
    OperatorConfigFolder = c.folder;
    EXPECT_EQ(DatedOutputFile(c.base, c.extension), c.expected);
  }
  OperatorConfigFolder = saved;
}

// A print's title as a file name: its words joined, a long title cut
// between words, so the dates at its end stay whole or go whole.
TEST(OutputFiles, ATitleBecomesAFileNameOfWholeWords) {
  struct Case {
    QString title, expected;
  } cases[] = {
      {"REGISTRO ACQUISTI\rdal 01/05/2026", "REGISTRO_ACQUISTI_dal_01_05_2026"},
      {"Bilancio di verifica\rDITTA DIMOSTRATIVA SRL\rdal 01/01/2026 al 31/12/2026",
       "Bilancio_di_verifica_DITTA_DIMOSTRATIVA_SRL_dal_01_01_2026_al_31_12_2026"},
      {"Bilancio di verifica a sezioni contrapposte con i saldi dei clienti e dei fornitori\rdal 01/01/2026 al "
       "31/12/2026",
       "Bilancio_di_verifica_a_sezioni_contrapposte_con_i_saldi_dei_clienti_e_dei_fornitori_dal_01_01_2026"},
      {" / ", "stampa"},
  };
  for (const Case& c : cases) {
    const QString name = OutputBaseName(c.title, "stampa");
    EXPECT_EQ(name, c.expected) << c.title.toStdString();
    EXPECT_LE(name.size(), 100);
  }
}

// Two workstations with one operator code print into the same folder in
// the same second: each takes its name before either writes (a print
// takes its name, then lays out its pages). Each keeps a file of its own,
// holding its own pages; neither file replaces the other.
TEST(OutputFiles, TwoStationsPrintingInOneSecondKeepAFileEach) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.filePath("userSYS");
  struct Station {
    QString signal, content;
    QProcess process;
  } stations[2];
  stations[0].content = "gennaio-aprile";
  stations[1].content = "maggio-agosto";
  auto waitFor = [](const QString& file) {
    for (int waited = 0; !QFile::exists(file); waited += 10) {
      if (waited > 60000) return false;
      QThread::msleep(10);
    }
    return true;
  };
  for (int s = 0; s < 2; ++s) {
    Station& station = stations[s];
    station.signal = dir.filePath(QStringLiteral("station%1").arg(s));
    station.process.start(CRV_OUTPUT_NAME_STATION_PATH, {folder, station.signal, station.content});
    ASSERT_TRUE(station.process.waitForStarted(test::kStuckMs));
    ASSERT_TRUE(waitFor(station.signal + ".chosen")) << "station " << s << " took no name";
  }
  for (Station& station : stations) {
    QFile go(station.signal + ".write");
    ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  }
  QStringList paths;
  for (Station& station : stations) {
    ASSERT_TRUE(station.process.waitForFinished(test::kStuckMs));
    ASSERT_EQ(station.process.exitCode(), 0);
    QFile chosen(station.signal + ".chosen");
    ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
    paths << QString::fromUtf8(chosen.readAll());
  }
  EXPECT_EQ(paths[0], folder + "/REGISTRO_ACQUISTI_20260531_180007.pdf");
  EXPECT_EQ(paths[1], folder + "/REGISTRO_ACQUISTI_20260531_180007_2.pdf");
  for (int s = 0; s < 2; ++s) {
    QFile pdf(paths[s]);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << paths[s].toStdString();
    EXPECT_EQ(QString::fromUtf8(pdf.readAll()), stations[s].content) << "station " << s << "'s print";
  }
}

// A print that writes nothing leaves no empty file behind its name.
TEST(OutputFiles, AnUnwrittenPrintLeavesNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString saved = OperatorConfigFolder;
  OperatorConfigFolder = dir.filePath("userSYS");
  ScopedClock clock(QDateTime(QDate(2026, 5, 31), QTime(18, 0, 7)));
  const QString path = NewDatedOutputFile("stampa", "pdf");
  OperatorConfigFolder = saved;
  ASSERT_TRUE(QFileInfo(path).isFile());
  DropUnwrittenOutputFile(path);
  EXPECT_FALSE(QFileInfo::exists(path));
}
