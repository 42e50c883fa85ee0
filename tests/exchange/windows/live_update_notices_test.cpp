// The update check's notices: an announcement in the box (also when it
// arrives late), the rest in the status bar.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "framework/operator_boxes.h"
#include "exchange/engine/data_center.h"
#include "exchange/windows/live_update_notices.h"

namespace crv::test {
namespace {

TEST(LiveUpdateNotices, BoxForUpdatesStatusBarForTheRest) {
  QTemporaryDir root;
  ScriptedBoxes boxes;
  TDataCenter center({root.path(), root.filePath("config/installazione.ini"), root.filePath("work"),
                      root.filePath("saved.txt"), "2011"});
  QStringList status;
  RunLiveUpdateCheck(center, false, [&](const QString& text) { status << text; });
  EXPECT_EQ(status, QStringList{kUpdateCheckDisabledText});
  EXPECT_TRUE(boxes.errors.isEmpty());
  RunLiveUpdateCheck(center, true, [&](const QString& text) { status << text; });
  EXPECT_EQ(status.size(), 1);  // a sibling's start shows nothing

  ASSERT_TRUE(center.OnReply);
  center.OnReply({UpdateReply::Announced, "Sono disponibili nuovi aggiornamenti."});
  center.OnReply({UpdateReply::Unrecognised, "Risposta del controllo aggiornamenti non valida: x, riga 1"});
  center.OnReply({UpdateReply::NoUpdates, QString()});
  EXPECT_EQ(boxes.errors, QStringList{"Sono disponibili nuovi aggiornamenti."});
  EXPECT_EQ(status.last(), "Risposta del controllo aggiornamenti non valida: x, riga 1");
}

}  // namespace
}  // namespace crv::test
