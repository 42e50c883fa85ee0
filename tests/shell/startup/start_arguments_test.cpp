/*
 * Checks how the command line is split into a program folder and the remaining arguments, with the
 * program name dropped and the order of the rest kept.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "shell/startup/start_arguments.h"

namespace crv::testing {
namespace {

// A final --folder without a value is not treated as the option: it stays among the arguments and
// the default folder applies.
TEST(StartArgumentsTest, FolderOptionAnywhereAndTheRestInOrder) {
  struct Case {
    QStringList command;
    QString folder;
    QStringList rest;
  } cases[] = {
      {{"crvwin"}, "/opt/prog", {}},
      {{"crvwin", "--folder", "/srv/demo"}, "/srv/demo", {}},
      {{"crvwin", "QVA", "SYS", "0001", "--folder", "/srv/demo"}, "/srv/demo", {"QVA", "SYS", "0001"}},
      {{"crvwin", "--folder", "/srv/demo", "QVA", "SYS", "0001", "x"}, "/srv/demo", {"QVA", "SYS", "0001", "x"}},
      {{"crvwin", "--folder"}, "/opt/prog", {"--folder"}},
  };
  for (const Case& c : cases) {
    const StartArguments parsed = ParseStartArguments(c.command, "/opt/prog");
    EXPECT_EQ(parsed.programFolder, c.folder) << c.command.join(' ').toStdString();
    EXPECT_EQ(parsed.arguments, c.rest) << c.command.join(' ').toStdString();
  }
  // A relative folder is resolved against the current directory, not against the default folder.
  EXPECT_EQ(ParseStartArguments({"crvwin", "--folder", "demo"}, "/x").programFolder,
            QDir::current().absoluteFilePath("demo"));
}

}  // namespace
}  // namespace crv::testing
