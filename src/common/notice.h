#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace crv {

// What an engine has to tell the operator once its work stands, with what
// kind of telling it is: a job it did on its own ("... generata
// correttamente"), or something the operator is to check. The window shows
// the first in an information box, the second as a warning; it reads the
// kind, never the words (texts are reworded).
class Notice {
 public:
  enum Kind { Done, Warning };

  Notice(Kind kind, QString text) : kind_(kind), text_(std::move(text)) {}

  Kind kind() const { return kind_; }
  const QString& text() const { return text_; }

  friend bool operator==(const Notice&, const Notice&) = default;

 private:
  Kind kind_;
  QString text_;
};

using Notices = QList<Notice>;

// The texts alone, in order: for a log, or a caller that only compares them.
inline QStringList NoticeTexts(const Notices& notices) {
  QStringList texts;
  for (const Notice& notice : notices) texts << notice.text();
  return texts;
}

}  // namespace crv
