#pragma once

namespace crv {

class TDataCorvela;

// The posting engine's part of the main window's services: opening and
// closing the company data module's tables, the VAT periodicity of a year,
// the VAT panel's period status and the first period still to consolidate.
// Each entry works on the company the program has open.
void InstallPostingServices(TDataCorvela& module);
// Takes those entries out again: called before the module goes, so nothing
// is left pointing at it.
void RemovePostingServices();

}  // namespace crv
