// The credit and plafond dialog driven with keys: it opens on the fiscal
// year, a change of year saves the figures shown under the year they
// belong to, and OK asks to save even with nothing changed.
#include "vat/windows/vat_year_parameters_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTimer>

#include "framework/medit_num.h"
#include "framework/medit_str.h"
#include "ledger/windows/register_window_fixture.h"

namespace crv {
namespace {

using testing::Press;
using testing::Retype;
using testing::Settle;

class ParaivaDialog : public testing::LedgerWindowTest {};

TEST_F(ParaivaDialog, AChangeOfYearSavesTheFiguresUnderThePreviousYear) {
  Exec("INSERT INTO IVA_PARAMETRI (ANNO, CREDIVA, PLAINI, OKDEF) VALUES ('2010', 50, 70, 'X')");
  boxes.answers = {true, true};
  TWinDlgParaiva dialog;
  QString opened;
  bool loaded = false, definitiveReadOnly = false;
  Currency total;
  QTimer::singleShot(0, [&] {
    Settle();
    opened = dialog.ANNOREG->Value();
    loaded = dialog.Loaded();
    Retype(dialog.CREDIVA, "100");
    Retype(dialog.PLAINI, "1000");
    Retype(dialog.PLA[1], "250");
    total = dialog.PLATOT->Value();
    Retype(dialog.ANNOREG, "2010");
    definitiveReadOnly = dialog.CREDIVA->ReadOnlyByColour() || dialog.CREDIVA->isReadOnly();
    if (const QString dir = qEnvironmentVariable("CRV_SCREENSHOT_DIR"); !dir.isEmpty())
      dialog.grab().save(QDir(dir).filePath("vat_year_parameters_dialog.png"));
    Press(&dialog, Qt::Key_F2);
  });
  dialog.Execute();
  EXPECT_EQ(opened, "2011");
  EXPECT_TRUE(loaded);
  EXPECT_EQ(total, Currency::FromUnits(1250));
  EXPECT_TRUE(definitiveReadOnly);
  // Saved under 2011 on the change of year; the definitive 2010 asks nothing on OK.
  EXPECT_EQ(boxes.questions, QStringList({"Salva i dati correnti ?"}));
  EXPECT_EQ(Errors(), "Salvataggio dati eseguito con successo");
  EXPECT_EQ(Value("SELECT CREDIVA || '/' || PLATOT FROM IVA_PARAMETRI WHERE ANNO='2011'").toString(), "100.0/1250.0");
  EXPECT_EQ(Value("SELECT CREDIVA FROM IVA_PARAMETRI WHERE ANNO='2010'").toDouble(), 50);
}

TEST_F(ParaivaDialog, OkAsksToSaveEvenWithNothingChanged) {
  boxes.answers = {false};
  TWinDlgParaiva dialog;
  QTimer::singleShot(0, [&] {
    Settle();
    Press(&dialog, Qt::Key_F2);
  });
  dialog.Execute();
  EXPECT_EQ(boxes.questions, QStringList({"Salva i dati correnti ?"}));
  EXPECT_EQ(Errors(), "Le modifiche effettuate non sono state salvate");
  EXPECT_EQ(Count("IVA_PARAMETRI"), 0);
}

}  // namespace
}  // namespace crv
