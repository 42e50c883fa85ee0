#pragma once
// The reference tables the analyses read from the shared-tables database
// (FISC2007, RICAUEE, RICAECO, RICACOMODO, RICACAPITALE, RICAPLURI,
// RICAPARSET, IRAP2010DIC, BILANCIOUEE, BASILEA01-03): delivered with the
// installation and only read. A table that is missing or cannot be read
// (renamed, damaged, without the columns the analysis reads) stops the
// analysis with one message that names it, never the database's own text.
#include <QString>

#include "common/outcome.h"

namespace crv {

QString ReferenceTableMessage(const QString& table);
inline Outcome ReferenceTableFailure(const QString& table) { return Outcome::Failure(ReferenceTableMessage(table)); }

}  // namespace crv
