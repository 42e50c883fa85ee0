#pragma once

namespace crv {

// The tax forms join the program: every accounting window that shows an F24
// of the tax-return package (MainServices().ShowLinkedQuadro) opens it in
// the quadro viewer " Visualizza quadro".
void RegisterTaxFormWindows();

}  // namespace crv
