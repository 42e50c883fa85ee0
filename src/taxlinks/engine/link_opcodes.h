#pragma once
#include <memory>

#include "taxforms/engine/quadro_session.h"
#include "taxlinks/engine/telematic_import.h"

namespace crv {

class TCalcGericoAS;

// The government links of a quadro session: the seven opcodes through which
// form programs call them (sector study of one quadro, parameters, the
// three steps of a study batch, the import from a telematic return, the
// study print file), the study batch the programs hold from its opening
// opcode to its closing one, and the dialog that picks a telematic return
// (none: every import is cancelled).
class LinkSession : public QuadroLinks {
 public:
  explicit LinkSession(TelematicChooser chooser = {});
  ~LinkSession() override;
  void RunOpcode(TPCodeRun& run) override;

  // The batch held now (nullptr when none).
  TCalcGericoAS* Batch() const { return batch_.get(); }
  std::unique_ptr<TCalcGericoAS>& HeldBatch() { return batch_; }
  const TelematicChooser& Chooser() const { return chooser_; }

 private:
  TelematicChooser chooser_;
  std::unique_ptr<TCalcGericoAS> batch_;
};

}  // namespace crv
