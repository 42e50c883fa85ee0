#pragma once
#include <QString>

namespace crv {

class TPCodeQuadro;
struct LinkRun;

// The executable line of the one-quadro engine of the run's model year,
// started from the engine folder; empty when its launcher file is damaged
// (the error then holds why).
QString GericoCommandLine(const QString& engineFolder, const LinkRun& run, QString* error = nullptr);

// Computes the sector study of the quadro through the government engine:
// Java and engine checks, DATISET.TXT in the operator's folder, the engine
// started and waited for, GERICOUT.TXT read back into the quadro. True when
// the engine ran and its results were read. Questions, messages and the
// report go through the quadro's host. The run works on its own copy of the
// engine folders (the quadro's environment's): the engine it finds is the
// calculation's alone.
bool CalcGerico(TPCodeQuadro& quadro);

}  // namespace crv
