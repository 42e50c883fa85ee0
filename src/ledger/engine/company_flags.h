#pragma once
#include <QString>
#include <QStringList>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The FLAGVALUE rows that postings change, written on the context's
// connection inside the caller's transaction (the same rows and values as
// books/flag_values.h, which works on the program's current company).

// VALNUM := -1 for true, 0 for false; VALSTR emptied; a new row gets TIPO "#".
Outcome SetCompanyFlagBool(CompanyContext& company, const QString& year, const QString& name,
                           bool value);
// The same for several flags of the year in one statement (a posting
// raises a dozen period flags at once).
Outcome SetCompanyFlagsBool(CompanyContext& company, const QString& year, const QStringList& names, bool value);
// VALNUM := value, VALSTR := text; a new row gets TIPO "#" (the last
// document rows such as "LAST.IDDOC.IVA").
Outcome SetCompanyFlagValue(CompanyContext& company, const QString& year, const QString& name,
                            const QString& text, double value);
// A stored VALNUM above floor becomes the larger of floor and VALNUM - 1;
// a missing row, or one at or below floor, is left alone.
Outcome StepDownCompanyFlag(CompanyContext& company, const QString& year, const QString& name,
                            int floor);
// VALSTR := text, VALNUM untouched; a new row gets TIPO "A" (the page
// information of the official prints).
Outcome SetCompanyFlagString(CompanyContext& company, const QString& year, const QString& name,
                             const QString& text);
// The stored VALSTR; fallback when the row is missing. A failed read is a
// failure when ok is given.
QString CompanyFlagString(CompanyContext& company, const QString& year, const QString& name,
                          const QString& fallback, bool* ok = nullptr);
// The stored VALNUM (fallback when the row is missing or unreadable).
double CompanyFlagValue(CompanyContext& company, const QString& year, const QString& name,
                        double fallback);

}  // namespace crv
