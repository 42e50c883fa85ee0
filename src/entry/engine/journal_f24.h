#pragma once
#include <QDate>
#include <QString>

#include "books/f24_form.h"
#include "entry/engine/journal_side_lines.h"

namespace crv {

// The journal entry that posts the payment of a form.
struct F24EntryPrefill {
  QDate DATREG;
  QString DESMOV;
  JournalLineRequests lines;
};
F24EntryPrefill F24EntryFromForm(const TRecF24& form);

}  // namespace crv
