#pragma once

namespace crv {

// Which program this is and the year its files are named after
// (Vers<year>.inf, the update folder).
inline constexpr const char* ProgramKind = "CRVWIN";
inline constexpr const char* ProgramYear = "2011";
// The year of the tax forms and the tax-return package's data: the default
// year of the analysis windows and the first year their save may write.
inline constexpr const char* WorkingYear = "2010";
// The caption of the main window and, after a blank, of the log-in (UTF-8).
inline constexpr const char* ApplicationTitle = "Zembr Alo: contabilità 2011";

}  // namespace crv
