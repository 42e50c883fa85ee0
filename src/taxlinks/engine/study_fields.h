#pragma once
#include <QString>

#include <memory>

#include "taxlinks/engine/link_run.h"

namespace crv {

class TPCodeQuadro;

// A quadro as the sector-study links see it: fields read and written by
// name, its name, its fiscal year and its secondary quadro, and the run of
// the links it takes part in (the model year, the progress window). The
// quadro of the tax-form engine gives the real one (QuadroStudyFields);
// tests of the record rules give a list of values.
class StudyFields {
 public:
  virtual ~StudyFields() = default;
  virtual const LinkRun& Run() const = 0;
  virtual QString QuadroName() const = 0;
  // AnnoFisc of the quadro's engine configuration.
  virtual QString AnnoFisc() const = 0;
  // The field's text by a field spec (GetTextBySpec); empty when no field.
  virtual QString Text(const QString& spec) = 0;
  virtual double Number(const QString& name) = 0;
  virtual bool HasField(const QString& name) = 0;
  virtual void PutText(const QString& name, const QString& text) = 0;
  virtual void PutNumber(const QString& name, double value) = 0;
  // The named secondary quadro of the current company at record 1;
  // nullptr when it does not open. It stays valid until CloseSecondary.
  virtual StudyFields* OpenSecondary(const QString& name) = 0;
  virtual void CloseSecondary() = 0;
  // The secondary quadro open now (opened by the form program); nullptr
  // when none is open.
  virtual StudyFields* OpenedSecondary() = 0;
};

// The sector-study view of a tax-form quadro in a run (which outlives it).
class QuadroStudyFields : public StudyFields {
 public:
  QuadroStudyFields(TPCodeQuadro& quadro, const LinkRun& run) : quadro_(quadro), run_(run) {}
  ~QuadroStudyFields() override;
  const LinkRun& Run() const override { return run_; }
  QString QuadroName() const override;
  QString AnnoFisc() const override;
  QString Text(const QString& spec) override;
  double Number(const QString& name) override;
  bool HasField(const QString& name) override;
  void PutText(const QString& name, const QString& text) override;
  void PutNumber(const QString& name, double value) override;
  StudyFields* OpenSecondary(const QString& name) override;
  void CloseSecondary() override;
  StudyFields* OpenedSecondary() override;

 private:
  TPCodeQuadro& quadro_;
  const LinkRun& run_;
  QuadroStudyFields* secondary_ = nullptr;
  std::unique_ptr<QuadroStudyFields> opened_;
};

}  // namespace crv
