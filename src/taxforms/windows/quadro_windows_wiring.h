#pragma once

class QWidget;

namespace crv {

class TPCodeQuadro;
class TQuadroWindowsHost;

// Plugs the small windows of a quadro into its windows host: the record
// list (one for the quadro, laid over area when given), the help viewer,
// the notes editor and the quadri its programs show (in the place of area,
// the quadro's view).
void InstallQuadroWindows(TQuadroWindowsHost& host, TPCodeQuadro& quadro, QWidget* parent, QWidget* area = nullptr);

}  // namespace crv
