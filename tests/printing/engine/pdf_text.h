#pragma once
// Reads a written PDF back: its pages' text, through QtPdf.
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>

namespace crv::test {

inline QStringList PdfPageTexts(const QString& path) {
  QPdfDocument doc;
  QStringList pages;
  if (doc.load(path) != QPdfDocument::Error::None) return pages;
  for (int p = 0; p < doc.pageCount(); ++p) pages << doc.getAllText(p).text();
  return pages;
}

// The text without any white space. The PDF reader does not always join
// the glyphs of a line into words (it may give them one per line), so the
// tests compare what is written, not how the reader spaces it.
inline QString Squeezed(const QString& text) {
  static const QRegularExpression space(QStringLiteral("\\s+"));
  return QString(text).remove(space);
}

inline bool PdfHas(const QString& pageText, const QString& expected) {
  return Squeezed(pageText).contains(Squeezed(expected));
}

}  // namespace crv::test
