#pragma once

namespace crv {

// Which program this is and the year its files are named after
// (Vers<year>.inf, the update folder).
inline constexpr const char* ProgramKind = "CRVWIN";
inline constexpr const char* ProgramYear = "2011";

}  // namespace crv
