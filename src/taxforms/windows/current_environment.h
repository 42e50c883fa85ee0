#pragma once
#include <functional>
#include <memory>

#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/taxform_environment.h"

namespace crv {

// The tax-form engine's surroundings as the program runs now: the logged-in
// operator, the folders set up at start, the open company and the model
// year, copied into a value the engine is handed.
TaxFormEnvironment CurrentTaxFormEnvironment();

// A session for the quadri a window shows: form programs drive the progress
// window (Esc stops them), and the government links run their opcodes when
// the program installed them at start-up.
std::shared_ptr<QuadroSession> NewWindowSession();

// What the program's start-up installs: how a window session gets its
// government links (nullptr: none).
void InstallWindowSessionLinks(std::function<std::shared_ptr<QuadroLinks>()> links);

}  // namespace crv
