/*
 * Serves help text from memory and moves the notes text between disk and editor. Open reads the
 * whole help file, so paging and searching need no further disk access. The header's page and line
 * moves only shift the top line and may push it out of range; Redisplay must follow to clamp it
 * and give the text. The notes functions share no state with the help pages.
 */
#include "taxforms/engine/help_pages.h"

#include <QFile>
#include <QSaveFile>

#include "platform/codepage.h"
#include "taxforms/engine/quadro_host.h"

namespace crv {

Outcome THelpPages::Open(const QString& path, int topic, int linesOnScreen) {
  path_ = path;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Outcome::Failure(QStringLiteral("File di help non leggibile: ") + path);
  bytes_ = file.readAll();
  if (file.error() != QFileDevice::NoError) return Outcome::Failure(QStringLiteral("File di help non leggibile: ") + path);
  records_ = int(bytes_.size() / kRecordSize);
  lines_ = qMax(1, linesOnScreen);
  // Topics count from 1, the top line from 0; a topic out of range is left to Redisplay's clamp.
  top_ = topic - 1;
  search_.clear();
  searching_ = false;
  searchStart_ = 0;
  Redisplay(lines_);
  return Outcome::Success();
}

QByteArray THelpPages::Line(int index) const {
  if (index < 0 || index >= records_) return {};
  // Byte 0 of each record is skipped: index 2 gives bytes 159 to 236.
  return bytes_.mid(qsizetype(index) * kRecordSize + 1, kRecordSize - 1);
}

QByteArray THelpPages::Redisplay(int linesOnScreen) {
  if (linesOnScreen > 0) lines_ = linesOnScreen;
  lastTop_ = qMax(0, records_ - lines_);
  top_ = qBound(0, top_, lastTop_);
  QByteArray text;
  for (int i = top_; i < records_ && i <= top_ + lines_; ++i) text += Line(i) + char(13);
  return text;
}

void THelpPages::Search(const QString& text, QuadroHost& host) {
  searchStart_ = 0;
  search_ = text.toUpper();
  searching_ = true;
  FindNext(host);
}

void THelpPages::FindNext(QuadroHost& host) {
  if (!searching_) return;
  for (int i = searchStart_; i < records_; ++i) {
    const QString line = DecodeText(Line(i), CodePage::Cp850).trimmed().toUpper();
    if (!search_.isEmpty() && line.contains(search_)) {
      top_ = i;
      // Kept apart from top_, which Redisplay may pull back: with 100 records and 25 lines, a hit
      // at 90 shows from 75, yet the next search starts at 91.
      searchStart_ = i + 1;
      Redisplay();
      return;
    }
  }
  // An empty search text ends here too; after a miss FindNext does nothing until Search is called
  // again.
  error_ = QStringLiteral("Testo: ") + search_ + QStringLiteral(" non trovato");
  host.ShowError(error_);
  search_.clear();
  searching_ = false;
  searchStart_ = 0;
}

Outcome SaveNotesText(const QString& path, const QString& text) {
  QSaveFile file(path);
  QString lines = text;
  // CR LF becomes LF first, or the second replacement would turn it into CR CR LF.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const QByteArray bytes = EncodeText(lines, CodePage::Cp850);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    return Outcome::Failure(QStringLiteral("Impossibile salvare il file: ") + path);
  return Outcome::Success();
}

QString LoadNotesText(const QString& path, const QString& templatePath, bool* modified) {
  *modified = false;
  // The first file that opens wins, even an empty one; when neither opens, the text is empty and
  // modified stays false.
  for (const QString& candidate : {path, templatePath}) {
    QFile file(candidate);
    if (candidate.isEmpty() || !file.open(QIODevice::ReadOnly)) continue;
    *modified = candidate != path;
    QString text = DecodeText(file.readAll(), CodePage::Cp850);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
  }
  return {};
}

}  // namespace crv
