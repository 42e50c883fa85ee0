#pragma once
#include <QString>

#include "common/outcome.h"
#include "taxforms/engine/quadro_source.h"

namespace crv {

// Writes a quadro's files: Q.DEF, Q.MOD, Q.PRG (the banner and the
// instructions), Q.CMP when it has fields, Q.DEW, Q.CMG and Q.MSG when the
// source has them, into binFolder; and, when dataFolder is given and the
// source has records, its data file there (records not listed are written
// empty). operatorCode names the data file of addressing code 13.
Outcome WriteQuadroFiles(const QuadroSource& source, const QString& binFolder, const QString& dataFolder = {},
                         const QString& operatorCode = {});

// Reads a quadro's files as the engine opens them (the model files with
// their checks, the program, the messages, the comments) and, when
// dataFolder is given, the present records of its data file. A file the
// engine refuses gives the engine's message; a damaged .MSG or .CMG, which
// the engine opens without, is named in notices and the rest is read.
Outcome ReadQuadroFiles(const QString& binFolder, const QString& name, QuadroSource* out,
                        const QString& dataFolder = {}, const QString& operatorCode = {},
                        QStringList* notices = nullptr);

// The data file's name of a quadro: name + ".DAT", name + "." + operator for
// addressing code 13, name + ".NTW" for 14.
QString DataFileName(const QString& name, int addressingCode, const QString& operatorCode);

}  // namespace crv
