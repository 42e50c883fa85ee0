#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/lists/list_files.h"

namespace crv::test {

// An operator folder and a standard folder of list files in a temporary
// directory, installed as the list folders while the object lives.
class ListFoldersFixture {
 public:
  ListFoldersFixture() {
    QDir(dir.path()).mkpath(QStringLiteral("user"));
    QDir(dir.path()).mkpath(QStringLiteral("toolkit"));
    SetListFolders({OperatorFolder(), StandardFolder()});
  }
  ~ListFoldersFixture() { SetListFolders({}); }

  QString OperatorFolder() const { return dir.filePath(QStringLiteral("user")); }
  QString StandardFolder() const { return dir.filePath(QStringLiteral("toolkit")); }

  void WriteStandard(const QString& name, const QByteArray& text) const { Write(StandardFolder(), name, text); }
  void WriteOperator(const QString& name, const QByteArray& text) const { Write(OperatorFolder(), name, text); }

  static void Write(const QString& folder, const QString& name, const QByteArray& text) {
    QFile f(QDir(folder).filePath(name + QStringLiteral(".LST")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
  }

  QTemporaryDir dir;
};

}  // namespace crv::test
