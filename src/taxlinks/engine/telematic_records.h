#pragma once
#include <QString>
#include <QStringList>

#include "taxlinks/engine/study_layout.h"

namespace crv {

// The record writer of the calculations from a telematic return: values
// come from a name=value list. Type "N": a width-1 "X" becomes "1"; a
// number other than zero shorter than its field is turned into thousands of
// lire (x 1.93627, half up to units) when convert is on; then zero-filled
// on the left and cut to its last width characters. Type "X": "1" when
// the trimmed value is not empty. Other types as the exchange records'
// writer.
void PutTelField(QString& record, const QString& value, int position, const QString& type, int length, bool convert);

// The record of the layout's section (its ="K" line up to "@NEWLINE"),
// values looked up by the source's name ("->" and a leading "=" dropped),
// "@ANNOMOD" writing annoMod. 1900 spaces without the section.
QString BuildTelRecord(const QString& letter, const SectorStudyLayout& layout, const QStringList& values,
                       const QString& annoMod, bool convert);

// The header "0" and trailer "9" of the sector-study engine's input file.
void TelStudyHeader(QString& record, const QString& taxCode, const QString& name);
void TelStudyTrailer(QString& record, const QString& taxCode, const QString& name);
void TelStudyHeaderDated(QString& record, const QString& taxCode, const QString& name);
void TelStudyTrailerDated(QString& record, const QString& taxCode, const QString& name);

// Euro amounts of a return into the calculator's thousands of lire and back.
double EuroToThousandLire(double euro);  // half up to units
double ThousandLireToEuro(double lire);  // half up to 2 decimals

}  // namespace crv
