#pragma once
#include <QString>
#include <optional>

#include "common/outcome.h"

namespace crv {

class TMAdoConnection;

// The company data printed in the headings of its official registers
// (ANADITTA row "01" of the company database), as far as the common
// registry provides them.
struct RegisterHeading {
  QString name;  // RAGSOC
  QString address, postCode, town, province;
  QString vatNumber, taxCode;
};

inline constexpr const char* kRegisterHeadingRow = "01";

// The heading taken from the registry subject with that tax code: its name,
// its fiscal domicile and its tax identifiers. Nothing without a tax code,
// without a subject, or when the registry cannot be read.
std::optional<RegisterHeading> RegistryRegisterHeading(TMAdoConnection& registry, const QString& taxCode);

// Creates row "01" with the heading when the company has none; created
// tells whether it did.
Outcome EnsureRegisterHeadingRow(TMAdoConnection& company, const RegisterHeading& heading, bool* created);

}  // namespace crv
