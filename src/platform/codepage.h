#pragma once
#include <QByteArray>
#include <QString>

namespace crv {

// Text files of the program are Windows-1252 ("ANSI") unless a format says
// OEM (code page 850). In memory text is always QString; these routines are
// the only conversion, applied where bytes enter or leave a file.
enum class CodePage { Windows1252, Cp850 };

QString DecodeText(const QByteArray& bytes, CodePage page = CodePage::Windows1252);
// Characters the code page cannot hold become '?', as Windows does.
QByteArray EncodeText(const QString& text, CodePage page = CodePage::Windows1252);

// Text that may come either way: bytes that are valid UTF-8 (a leading
// byte-order mark dropped) decode as UTF-8, any other as Windows-1252. A
// Windows-1252 text with accented letters is almost never valid UTF-8.
QString DecodeUtf8OrAnsi(const QByteArray& bytes);

// Whole-file helpers. ReadTextFile returns false when the file cannot be read.
bool ReadTextFile(const QString& path, QString& text, CodePage page = CodePage::Windows1252);
bool ReadTextFileUtf8OrAnsi(const QString& path, QString& text);
bool WriteTextFile(const QString& path, const QString& text, CodePage page = CodePage::Windows1252);

}  // namespace crv
