#pragma once
#include <QString>

#include "common/outcome.h"

namespace crv {

class StudyFields;
class TPCodeQuadro;

// Writes a quadro's sector-study records into a file (the print file of the
// form programs): its S record with results, its coded records (after
// 2000) and its note record (from 2003), appended to an existing file when
// asked. written is false when the quadro has no form program loaded.
// Fails when the file cannot be written or a value is not a number under a
// numeric format.
Outcome WriteGericoFile(TPCodeQuadro& quadro, const QString& path, const QString& code, bool append,
                        bool* written = nullptr);
Outcome WriteStudyFile(StudyFields& quadro, const QString& path, const QString& code, bool append);

// Appends records to an open exchange file: one byte per character.
bool WriteStudyText(class QFile& file, const QString& text);

}  // namespace crv
