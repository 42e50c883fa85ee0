#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace crv {

struct ExportColumn {
  QString title;
  int width = 0;  // characters, for fixed-width text files
};

// Writes the shown rows of a list: a ".CSV" file with ";"-separated cells
// and a title line, any other extension fixed-width text. Windows-1252.
bool ExportRowsToFile(const QString& path, const QList<ExportColumn>& columns, const QList<QStringList>& rows,
                      QString* error);

}  // namespace crv
