// The installation's "OnLine" menu read from online.txt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "shell/mainform/user_menu.h"

namespace crv {
namespace {

// Both the user name and the password are replaced in the commands below, so each test compares
// against these two values.
const OnlineAccount kAccount{"studio", "s3gr3t0"};

// Five lines give three items: the blank line and the one with an empty title are dropped. Titles
// and commands are trimmed, and each placeholder occurrence is replaced. Slots count commands, not
// items, so the title alone gets tag 0 and the program after it gets 2. Slots 0 and 51 answer with
// an empty command.
TEST(UserMenu, LinesBecomeItemsAndCommandSlots) {
  const UserMenu m = ParseUserMenu({"  Sito ; http://www.example.it/?u=%USERNAME%&v=%USERNAME% ",
                                    "",
                                    ";skipped",
                                    "Solo titolo",
                                    "Programma;tools\\run.exe %USERNAME% %PASSWORD%;ignored"},
                                   kAccount);
  ASSERT_EQ(m.items.size(), 3);
  EXPECT_EQ(m.items[0].caption, "Sito");
  EXPECT_EQ(m.items[0].tag, 1);
  EXPECT_EQ(m.Command(1), "http://www.example.it/?u=studio&v=studio");
  EXPECT_EQ(m.items[1].caption, "Solo titolo");
  EXPECT_EQ(m.items[1].tag, 0);
  EXPECT_EQ(m.items[2].tag, 2);
  EXPECT_EQ(m.Command(2), "tools\\run.exe studio s3gr3t0");
  EXPECT_EQ(m.Command(0), "");
  EXPECT_EQ(m.Command(51), "");
}

// An account password may go to a local program, as in the test above, but for these four schemes
// neither the password nor its raw placeholder may remain in the command.
TEST(UserMenu, ThePasswordNeverGoesIntoAnAddress) {
  const QStringList commands = {"http://x.it/login?p=%PASSWORD%", "https://x.it/?p=%PASSWORD%",
                                "mailto:info@x.it?subject=%PASSWORD%", "ftp://x.it/%PASSWORD%"};
  for (const QString& command : commands) {
    const UserMenu m = ParseUserMenu({"Voce;" + command}, kAccount);
    ASSERT_EQ(m.items.size(), 1);
    EXPECT_FALSE(m.Command(1).contains("s3gr3t0")) << command.toStdString();
    EXPECT_FALSE(m.Command(1).contains("%PASSWORD%")) << command.toStdString();
  }
}

// All 52 captions stay in the menu, but only tags 1 to 50 are given out. Items 51 and 52, at
// indexes 50 and 51, fall back to tag 0, the same as a title without a command.
TEST(UserMenu, CommandsBeyondTheFiftiethDoNothing) {
  QStringList lines;
  for (int i = 1; i <= 52; ++i) lines << QString("Voce %1;http://x.it/%1").arg(i);
  const UserMenu m = ParseUserMenu(lines, kAccount);
  ASSERT_EQ(m.items.size(), 52);
  EXPECT_EQ(m.items[49].tag, 50);
  EXPECT_EQ(m.Command(50), "http://x.it/50");
  EXPECT_EQ(m.items[50].tag, 0);
  EXPECT_EQ(m.items[51].tag, 0);
}

// An empty target has two meanings, told apart by the flag: refused for this operator, or simply
// not found. The refusal compares case: the lower-case word is refused to ABC and allowed to SYS,
// while the capitalised one passes for ABC.
TEST(UserMenu, WhatACommandOpens) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("ONLINE"));
  const QString folder = UserMenuFolder(dir.path());
  QFile file(folder + "/guida.pdf");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  struct Case {
    const char* command;
    const char* operatorCode;
    QString target;
    bool refused;
  };
  const Case cases[] = {
      {"http://x.it/news", "ABC", "http://x.it/news", false},
      {"mailto:info@x.it", "ABC", "mailto:info@x.it", false},
      {"http://x.it/aggiornamenti", "ABC", "", true},
      {"http://x.it/aggiornamenti", "SYS", "http://x.it/aggiornamenti", false},
      {"http://x.it/Aggiornamenti", "ABC", "http://x.it/Aggiornamenti", false},
      {"https://x.it/news", "ABC", "", false},  // not an address: looked for as a file
      {"guida.pdf", "ABC", QDir(folder).filePath("guida.pdf"), false},
      {"manca.pdf", "ABC", "", false},
  };
  for (const Case& c : cases) {
    // Declared inside the loop so that a refusal in one case cannot carry over to the next.
    bool refused = false;
    EXPECT_EQ(UserCommandTarget(c.command, folder, c.operatorCode, refused), c.target) << c.command;
    EXPECT_EQ(refused, c.refused) << c.command;
  }
}

// The false result goes with an untouched menu, so a caller can go on with no items.
TEST(UserMenu, MissingFileLeavesTheMenuAlone) {
  QTemporaryDir dir;
  UserMenu menu;
  EXPECT_FALSE(ReadUserMenuFile(dir.filePath("online.txt"), kAccount, menu));
  EXPECT_TRUE(menu.items.isEmpty());
}

}  // namespace
}  // namespace crv
