#pragma once

namespace crv {

// Which program this is and the year its files are named after
// (Vers<year>.inf, the update folder).
inline constexpr const char* ProgramKind = "CRVWIN";
inline constexpr const char* ProgramYear = "2011";
// The caption of the main window and, after a blank, of the log-in (UTF-8).
inline constexpr const char* ApplicationTitle = "Zembr Alo: contabilità 2011";

}  // namespace crv
