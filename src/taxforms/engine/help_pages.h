#pragma once
#include <QByteArray>
#include <QString>

#include "common/outcome.h"

namespace crv {

class QuadroHost;

// A quadro's help file (.HPR, 79-byte records: one screen line each, the
// text in bytes 1-78) shown a screenful at a time from a help topic (the
// 1-based record where a subject begins), with a text search. A partial
// last record is ignored.
class THelpPages {
 public:
  static constexpr int kRecordSize = 79;

  // Opens the file at a topic; a file that does not read is refused with
  // "File di help non leggibile: " and the path.
  Outcome Open(const QString& path, int topic, int linesOnScreen);
  int RecordCount() const { return records_; }
  int TopLine() const { return top_; }
  int LastTopLine() const { return lastTop_; }
  int LinesOnScreen() const { return lines_; }
  // Keeps the top line between 0 and the last top line for the lines that
  // fit now; the section text of the screenful (lines ended by 13).
  QByteArray Redisplay(int linesOnScreen = -1);
  void PageUp() { top_ -= lines_; }
  void PageDown() { top_ += lines_; }
  void LineUp() { --top_; }
  void LineDown() { ++top_; }
  void Home() { top_ = 0; }
  void End() { top_ = lastTop_; }
  // A new search from the start, or the next line holding the text; the
  // error box "Testo: <text> non trovato" when there is none.
  void Search(const QString& text, QuadroHost& host);
  void FindNext(QuadroHost& host);
  bool HasSearch() const { return !search_.isEmpty() || searching_; }
  const QString& LastError() const { return error_; }

 private:
  QByteArray Line(int index) const;

  QString path_;
  QByteArray bytes_;
  int records_ = 0;
  int lines_ = 1;
  int top_ = 0;
  int lastTop_ = 0;
  QString search_;
  bool searching_ = false;
  int searchStart_ = 0;
  QString error_;
};

// Writes the notes text through a temporary file renamed over the old one;
// a failure is "Impossibile salvare il file: " and the path, the old file
// kept.
Outcome SaveNotesText(const QString& path, const QString& text);
// The notes (or, without them, the template) as the editor loads them;
// modified is true when the template was loaded.
QString LoadNotesText(const QString& path, const QString& templatePath, bool* modified);

}  // namespace crv
