#pragma once
// The tax-return package's quadri in the FISCALI folder of a fixture
// installation, written from their text sources with the quadro writer.
// Suites that include this link the tax-form engine.
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include "common/folders.h"
#include "common/outcome.h"
#include "taxforms/engine/quadro_files_io.h"
#include "taxforms/engine/quadro_source.h"
#include "support/source_tree.h"

namespace crv::test {

inline QString PackageRoot() { return DataRoot + QStringLiteral("/FISCALI"); }
inline QString PackageModelFolder(const QString& model, const QString& year) {
  return PackageRoot() + QStringLiteral("/FISC") + year + QLatin1Char('/') + model + QLatin1Char('-') + year;
}
inline QString PackageBin(const QString& model, const QString& year) {
  return PackageModelFolder(model, year) + QStringLiteral("/BIN");
}
inline QString PackageData(const QString& model, const QString& year, const QString& company) {
  return PackageModelFolder(model, year) + QStringLiteral("/DATI") + company;
}
// The registry area's model files and common data (model "ANACOM").
inline QString PackageRegistryBin() { return PackageRoot() + QStringLiteral("/BIN"); }
inline QString PackageRegistryData() { return PackageRoot() + QStringLiteral("/ANACOM"); }

// A source of the tree (relative to its root): resources/taxforms/F24.qsrc,
// resources/taxforms/package/F24AUTO.qsrc, .../CODTRIB.qsrc,
// tests/support/760F.qsrc.
inline QString TreeSourceText(const QString& relative) {
  QFile file(test::SourceTreePath(QStringLiteral("")) + relative);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One record of a source: "[RECORD n]" and its field=value lines (numbers
// with a "." for decimals, dates ddmmyyyy).
using SourceValues = QList<QPair<QString, QString>>;
inline QString RecordText(int number, const SourceValues& values) {
  QString text = QStringLiteral("\n[RECORD ") + QString::number(number) + QStringLiteral("]\n");
  for (const auto& [name, value] : values) text += name + QLatin1Char('=') + value + QLatin1Char('\n');
  return text;
}

// Writes the quadro of text (records included) into bin and data.
inline Outcome WritePackageQuadro(const QString& text, const QString& bin, const QString& data) {
  QuadroSource source;
  if (Outcome parsed = ParseQuadroSource(text, &source); !parsed) return parsed;
  return WriteQuadroFiles(source, bin, data);
}

}  // namespace crv::test
