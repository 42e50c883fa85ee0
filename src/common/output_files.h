#pragma once
#include <QString>

namespace crv {

// Where a print or an export goes unless the operator says otherwise: the
// operator's own folder (<program folder>/config/user<operator>, the home
// folder before a log-in) and a name that carries the moment it was made,
// "<base>_yyyyMMdd_HHmmss.<extension>", so that one print never replaces
// another. An empty extension gives the name without one.
// A name the moment already took gets a number.
QString DatedOutputFile(const QString& baseName, const QString& extension);

// The same name, taken at once by an empty file made exclusively, for a
// file the program writes without asking (a print's PDF): a print of
// another workstation within the same second (one operator code at two
// stations shares the folder) takes the next number instead of writing
// over it. The print writes over the empty file. Empty when the folder
// refuses every name.
QString NewDatedOutputFile(const QString& baseName, const QString& extension);

// Removes a file NewDatedOutputFile made, when the print left it empty.
void DropUnwrittenOutputFile(const QString& path);

// A print's title as a file's base name ("REGISTRO ACQUISTI\rdal 01/05/2026"
// gives "REGISTRO_ACQUISTI_dal_01_05_2026"); fallback when nothing is left.
// A title longer than 100 characters loses its last words, each whole.
QString OutputBaseName(const QString& title, const QString& fallback);

}  // namespace crv
