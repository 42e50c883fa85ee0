#pragma once
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace crv {

// A template line for text reports: fixed text in which a field starts at a
// marker character and runs over the underscores and commas that follow it.
//   #  number, thousands separators, decimals from the field or the company's amount decimals
//   $  the same with the company's foreign-currency decimals
//   !  number without thousands separators, amount decimals by default
//   %  number without thousands separators, no decimals by default
//   @  text, left aligned
//   &  date (dd/mm/yyyy), left aligned; the empty date gives blanks
// The decimals of a field are the underscores after its last comma.
using PictureMask = QString;

// A value for a field: numbers (int, bool, double, qint64, Currency) and
// dates (QDate, or a non-zero day count from 30/12/1899) feed the number and
// date markers; anything else is text for the @ marker. A value of the
// other kind leaves the field as zero (numbers), blank (dates) or empty.
using TemplateValue = QVariant;

// Fills the fields of the template with the values in order; the result
// has the template's length and the text outside fields is unchanged.
// A number too wide for its field fills the field with asterisks rather
// than lose its leading digits; a text too long keeps its beginning.
QString FormatTemplate(const PictureMask& mask, const QList<TemplateValue>& values);

}  // namespace crv
