#pragma once
#include <QString>

#include "common/outcome.h"
#include "taxlinks/engine/study_layout.h"

namespace crv {

class StudyFields;

// The 1900-character records exchanged with the sector-study engine. Every
// builder starts from 1900 spaces; finished records end with "A", CR, LF.
// The exchange files hold one byte per character (Windows-1252).
inline constexpr int kStudyRecordLength = 1900;
QString BlankStudyRecord();

// Places a value at position (from 1) with its length and type:
// cut to length, trimmed unless "NOTRIM", zero-filled on the left ("N") or
// blank-filled on the right, "X" as "1"/"0", "D" ddmmyyyy as yyyymmdd. A
// field outside positions 1-1900 is not placed, and a placed value always
// takes exactly its length, so the record keeps its 1900 characters.
void PutRecordField(QString& record, const QString& value, int position, const QString& type, int length);

// A number of a layout as the exchange files write it: the process's
// general format (15 significant digits, decimal comma, no separators).
QString StudyNumberText(double value);
// The text read as a number with the decimal comma; false when it is not
// one (the conversion error of a numeric format).
bool ReadStudyNumber(const QString& text, double* value);
// "'<text>' non è un numero valido" for the conversion error.
Outcome NotANumber(const QString& text);

// The positional record of the layout's section letter (from its ="K"
// line to "@NEWLINE"); 1900 spaces without such a section. With
// includeResults off, "#" sources read nothing. Fails only on a value that
// is not a number under a numeric format.
Outcome BuildLayoutRecord(const QString& letter, QString& record, StudyFields& quadro, bool includeResults,
                          const SectorStudyLayout& layout);

// The coded records of kind "T", "Q" or "R", one after the other (older
// form, with the kind's header and trailer in every record); count gets
// the number of records (at least 1).
Outcome WriteCodedRecords(const QString& kind, QString& output, StudyFields& quadro, const SectorStudyLayout& layout,
                          const QString& code, bool includeResults, int* count);
// The newer form: header and trailer only for kind "T", the "SEGNO_VAL"
// sign item and its own formats.
Outcome WriteCodedRecordsT(const QString& kind, QString& output, StudyFields& quadro, const SectorStudyLayout& layout,
                           int* count);

// The note record "X" (BuildNoteRecord07: the form with "CODAT07").
void BuildNoteRecord(QString& record, StudyFields& quadro);
void BuildNoteRecord07(QString& record, StudyFields& quadro);
// The header "0" and trailer "9" of an input file; the caller places the
// record count at 78 (8, "N").
void BuildStudyHeader(QString& record, const QString& taxCode, const QString& name);
void BuildStudyTrailer(QString& record, const QString& taxCode, const QString& name);
void BuildStudyHeaderDated(QString& record, StudyFields& quadro);
void BuildStudyTrailerDated(QString& record, StudyFields& quadro);
void BuildStudyHeaderDated(QString& record, const QString& taxCode, const QString& name);
void BuildStudyTrailerDated(QString& record, const QString& taxCode, const QString& name);
// "RAGSOC", or "COGNOME" and "NOME" when it is empty.
QString TaxpayerName(StudyFields& quadro);

}  // namespace crv
