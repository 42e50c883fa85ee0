#pragma once
// Number display formats of fields and grid columns, in the format language
// the windows are written with: "###,###,##0.00;-#,##0.00; " — up to three
// sections (positive; negative; zero), '0' a digit always shown, '#' a digit
// shown when significant, '.' the decimal mark, ',' anywhere in the digits
// turns on thousands grouping, other characters (or "quoted" text) shown as
// they are. The marks shown follow the process locale (Italian: "1.234,50").
#include <QString>

namespace crv {

// An empty format gives the plain shortest text of the value.
QString FormatFloat(const QString& format, double value);

}  // namespace crv
