#pragma once
#include <QMap>
#include <QString>

#include <memory>

#include "common/text_routines.h"
#include "taxlinks/engine/link_run.h"
#include "taxlinks/engine/study_fields.h"

namespace crv::test {

// A quadro as a list of field texts: numbers are read from their texts
// (decimal comma), writes are recorded; secondaries are other fakes. Its
// run has the model year the test gives it.
class FakeStudyFields : public StudyFields {
 public:
  explicit FakeStudyFields(QString name = QStringLiteral("SG44U"), QString year = QStringLiteral("2010"))
      : name_(std::move(name)), year_(std::move(year)) {}
  LinkRun run;
  QMap<QString, QString> values;
  QMap<QString, std::shared_ptr<FakeStudyFields>> secondaries;
  StudyFields* opened = nullptr;
  int writes = 0;

  const LinkRun& Run() const override { return run; }
  QString QuadroName() const override { return name_; }
  QString AnnoFisc() const override { return year_; }
  QString Text(const QString& spec) override { return values.value(spec); }
  double Number(const QString& name) override { return StrToFloatSafe(values.value(name)); }
  bool HasField(const QString& name) override { return values.contains(name); }
  void PutText(const QString& name, const QString& text) override {
    values[name] = text;
    ++writes;
  }
  void PutNumber(const QString& name, double value) override {
    values[name] = QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    ++writes;
  }
  StudyFields* OpenSecondary(const QString& name) override {
    auto it = secondaries.find(name);
    return it == secondaries.end() ? nullptr : it->get();
  }
  void CloseSecondary() override {}
  StudyFields* OpenedSecondary() override { return opened; }

 private:
  QString name_, year_;
};

// A run of the links in model year.
inline LinkRun RunOfYear(const QString& year) {
  LinkRun run;
  run.modelYear = year;
  return run;
}

// A 1900-character record made of texts at positions (from 1), spaces
// elsewhere: the expected bytes written independently of the writers.
inline QString RecordOf(const QList<QPair<int, QString>>& parts) {
  QString record(1900, QLatin1Char(' '));
  for (const auto& [position, text] : parts) record.replace(position - 1, text.size(), text);
  return record;
}

// Where two texts part: empty when equal, else the position (from 1) and
// a piece of each from there, so that a failing record reads.
inline QString Difference(const QString& actual, const QString& expected) {
  if (actual == expected) return {};
  int i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return QStringLiteral("at %1 of %2/%3: '%4' instead of '%5'")
      .arg(i + 1)
      .arg(actual.size())
      .arg(expected.size())
      .arg(actual.mid(i, 30), expected.mid(i, 30));
}

}  // namespace crv::test
