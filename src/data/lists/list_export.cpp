/*
 * Builds the whole file as text in memory, one line per row, and writes it in one call; the file
 * extension alone decides between separated cells and fixed-width columns.
 */
#include "data/lists/list_export.h"

#include "platform/codepage.h"

namespace crv {

bool ExportRowsToFile(const QString& path, const QList<ExportColumn>& columns, const QList<QStringList>& rows,
                      QString* error) {
  const bool csv = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
  QStringList lines;
  auto line = [&](const QStringList& cells) {
    if (csv) {
      QStringList out;
      // Cells are not quoted, so a semicolon inside one becomes a comma to keep the columns in
      // place.
      for (QString c : cells) out << c.replace(QLatin1Char(';'), QLatin1Char(','));
      return out.join(QLatin1Char(';'));
    }
    QString out;
    for (int i = 0; i < columns.size(); ++i) {
      const int w = qMax(1, columns.at(i).width);
      out += cells.value(i).left(w).leftJustified(w) + QLatin1Char(' ');
    }
    // A blank row becomes an empty line; otherwise just the separator after the last column is
    // dropped and its padding stays.
    return out.trimmed().isEmpty() ? QString() : out.left(out.size() - 1);
  };
  QStringList titles;
  for (const ExportColumn& c : columns) titles << c.title;
  if (csv) lines << line(titles);
  for (const QStringList& r : rows) lines << line(r);
  if (!WriteTextFile(path, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))) {
    if (error) *error = QStringLiteral("Impossibile scrivere il file ") + path;
    return false;
  }
  return true;
}

}  // namespace crv
