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

// Whole-file helpers. ReadTextFile returns false when the file cannot be read.
bool ReadTextFile(const QString& path, QString& text, CodePage page = CodePage::Windows1252);
bool WriteTextFile(const QString& path, const QString& text, CodePage page = CodePage::Windows1252);

}  // namespace crv
