#include <QDir>
#include <gtest/gtest.h>

#include "common/clock.h"
#include "common/output_files.h"
#include "common/run_values.h"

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
