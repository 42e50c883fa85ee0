#pragma once
#include <QString>

namespace crv {

class TPCodeQuadro;

// The four process settings of the sector-study engines, saved at the start
// of a calculation and put back at its end.
struct GericoSettings {
  QString geriFolder, geriLinkFolder, geriAsFolder, geriAsLinkFolder;
  static GericoSettings Current();
  void Restore() const;
};

// Puts the four settings back however a run ends.
class GericoSettingsGuard {
 public:
  GericoSettingsGuard() : saved_(GericoSettings::Current()) {}
  ~GericoSettingsGuard() { saved_.Restore(); }
  GericoSettingsGuard(const GericoSettingsGuard&) = delete;
  GericoSettingsGuard& operator=(const GericoSettingsGuard&) = delete;

 private:
  GericoSettings saved_;
};

// The executable line of the one-quadro engine of the model year, started
// from the engine folder; empty when its launcher file is damaged (the
// error then holds why).
QString GericoCommandLine(const QString& engineFolder, QString* error = nullptr);

// Computes the sector study of the quadro through the government engine:
// Java and engine checks, DATISET.TXT in the operator's folder, the engine
// started and waited for, GERICOUT.TXT read back into the quadro. True when
// the engine ran and its results were read. Questions, messages and the
// report go through the quadro's host; the four folder settings are put
// back on every way out.
bool CalcGerico(TPCodeQuadro& quadro);

}  // namespace crv
