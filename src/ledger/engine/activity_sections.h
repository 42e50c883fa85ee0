#pragma once
#include <QString>

#include <array>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// The 26 sections "A" to "Z" of one register (purchases "1", sales "2") of
// an activity, as descriptions; a section exists exactly when its
// description is not empty, and then it has its SEZIONALI row.
using SectionDescriptions = std::array<QString, 26>;

inline constexpr const char* kPurchaseRegister = "1";
inline constexpr const char* kSalesRegister = "2";

// The letter of section index 0..25.
QString SectionLetter(int index);
// The single-column key of a SEZIONALI row: activity "-" register "-" section.
QString SectionKeyLink(const QString& activity, const QString& registerType, const QString& section);

// Reads the descriptions of the activity's sections of one register.
Outcome ReadActivitySections(CompanyContext& company, const QString& activity, const QString& registerType,
                             SectionDescriptions* out);
// Makes SEZIONALI hold exactly the non-empty descriptions: rows rewritten,
// appended or deleted, all in one transaction; a row that cannot be written
// fails the whole write.
Outcome WriteActivitySections(CompanyContext& company, const QString& activity, const QString& registerType,
                              const SectionDescriptions& descriptions);
// Deletes every section of the activity, both registers.
Outcome DeleteActivitySections(CompanyContext& company, const QString& activity);

}  // namespace crv
