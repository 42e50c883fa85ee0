/*
 * Adapts a tax-form quadro to the field interface the sector-study links use, passing reads and
 * writes on to it. A secondary quadro opened through OpenSecondary is closed here, while one the
 * form program opened is only wrapped.
 */
#include "taxlinks/engine/study_fields.h"

#include "taxforms/engine/conf_pcode.h"
#include "taxforms/engine/external_quadro.h"
#include "taxforms/engine/pcode_quadro.h"

namespace crv {

QuadroStudyFields::~QuadroStudyFields() { CloseSecondary(); }

QString QuadroStudyFields::QuadroName() const { return quadro_.CurrentQuadro(); }

QString QuadroStudyFields::AnnoFisc() const {
  // The configuration's year takes precedence when there is a configuration.
  return quadro_.ConfPCode() ? quadro_.ConfPCode()->AnnoFisc() : quadro_.AnnoFisc();
}

QString QuadroStudyFields::Text(const QString& spec) { return quadro_.GetTextBySpec(spec); }
double QuadroStudyFields::Number(const QString& name) { return quadro_.GetNumByName(name); }
bool QuadroStudyFields::HasField(const QString& name) { return quadro_.FindField(name) != 0; }
void QuadroStudyFields::PutText(const QString& name, const QString& text) { quadro_.PutTextBySpec(name, text); }
void QuadroStudyFields::PutNumber(const QString& name, double value) { quadro_.SetNumByName(name, value); }

StudyFields* QuadroStudyFields::OpenSecondary(const QString& name) {
  // Only one can be open this way, so the pointer returned by an earlier call is dead from here
  // on.
  CloseSecondary();
  if (!quadro_.OpenExternalQuadro(name, QString(), 1)) return nullptr;
  TExternalQuadro* external = quadro_.ExternalQuadro();
  if (!external || !external->IsOpen()) return nullptr;
  secondary_ = new QuadroStudyFields(external->Quadro(), run_);
  return secondary_;
}

void QuadroStudyFields::CloseSecondary() {
  if (!secondary_) return;
  // The wrapper refers to the external quadro, so it must go before that quadro is closed.
  delete secondary_;
  secondary_ = nullptr;
  if (TExternalQuadro* external = quadro_.ExternalQuadro(); external && external->IsOpen()) external->CloseQuadro();
}

StudyFields* QuadroStudyFields::OpenedSecondary() {
  if (secondary_) return secondary_;
  // Each call that gets past this check builds a new wrapper and destroys the previous one.
  TExternalQuadro* external = quadro_.ExternalQuadro();
  if (!external || !external->IsOpen()) return nullptr;
  // Wraps the secondary quadro the form program opened; it stays the
  // program's to close.
  opened_ = std::make_unique<QuadroStudyFields>(external->Quadro(), run_);
  return opened_.get();
}

}  // namespace crv
