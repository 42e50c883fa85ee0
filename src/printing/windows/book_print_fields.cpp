/*
 * Fills and reads back the fields in which a book's print window shows its last print. Show keeps
 * a copy of the progressives it displayed, and BookProposed keeps the book and the pages used
 * behind the proposed first page. Refresh later reads the stored numbering again and compares
 * three things: what was shown, what is stored now and what the fields hold. From these it tells a
 * number typed by the operator from one that merely went stale.
 */
#include "printing/windows/book_print_fields.h"

#include <QLabel>
#include <algorithm>

#include "books/company_context.h"
#include "data/row_as_seen.h"
#include "framework/medit_date.h"
#include "framework/medit_str.h"
#include "framework/ruzev_conf.h"
#include "ledger/engine/section_progressives.h"
#include "printing/engine/official_book_store.h"
#include "printing/windows/report_form_rows.h"

namespace crv {

void ShowBookTitle(QLabel* panel, const QString& title, BookTitleKind kind) {
  QColor colour, font;
  QString caption;
  switch (kind) {
    case BookTitleKind::Listing:
      colour = QColor(210, 213, 215);
      font = QColor(128, 128, 128);
      caption = QStringLiteral("<< ") + title.toLower() + QStringLiteral(" >>");
      break;
    case BookTitleKind::Definitive:
      colour = QColor(157, 183, 206);
      font = Qt::white;
      caption = QStringLiteral("<< ") + title.toUpper() + QStringLiteral(" DEFINITIVO >>");
      break;
    case BookTitleKind::Trial:
      colour = QColor(206, 214, 225);
      font = QColor(0, 64, 128);
      caption = QStringLiteral("<< ") + title.toLower() + QStringLiteral(" di prova >>");
      break;
  }
  // Starting from the panel's own palette changes these two colours and leaves its other roles
  // alone.
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, colour);
  palette.setColor(QPalette::WindowText, font);
  panel->setPalette(palette);
  panel->setText(caption);
}

bool ShowLastBookPrint(const TLastPrintFields& fields, TRecSezionali& progressives) {
  CompanyContext company = CurrentCompanyContext();
  if (!LoadProgsez(company, progressives)) return false;
  fields.date->SetValue(progressives.STPDATREG);
  fields.page->SetValue(QString::number(progressives.STPNRPAG));
  fields.number->SetValue(QString::number(progressives.STPNRDOC));
  if (fields.series) fields.series->SetValue(progressives.STPSERIE);
  return true;
}

Outcome BookPrintedElsewhere() {
  return ChangedSinceSeen(QStringLiteral("il registro"), DoneElsewhere::PrintedOnTheBook,
                          QStringLiteral("controllare l'ultima pagina e ripetere la stampa"));
}

bool TShownBookNumbering::Show(const TLastPrintFields& fields, TRecSezionali& progressives) {
  progressivesShown_ = ShowLastBookPrint(fields, progressives);
  // The copy is taken even when the read failed; progressivesShown_ is what says whether it may be
  // compared with.
  shown_ = progressives;
  return progressivesShown_;
}

void TShownBookNumbering::BookProposed(const QString& book, int used) {
  // Trimmed because Refresh compares it exactly with the book code it has read.
  book_ = book.trimmed();
  bookUsed_ = used;
}

// The fields are judged before they are overwritten, since afterwards a typed value could no
// longer be told from a shown one. A failed read returns before any field is touched.
Outcome TShownBookNumbering::Refresh(CompanyContext& company, TMAdoConnection* global, const TLastPrintFields& fields,
                                     TMEditStr* firstBookPage, const TRecSezionali& key, const QString& CODREG,
                                     TBookStart* start, bool* moved) {
  if (moved) *moved = false;
  // Starts from nothing typed, so a start reused from an earlier attempt carries no old numbers
  // over.
  start->typed = {};
  if (Outcome read = ReadBookStart(company, global, key, CODREG, start); !read) return read;
  const TRecSezionali& now = start->progressives;
  // If the operator changed activity, register, section or year after the last Show, shown_
  // describes another book and must not serve as the reference.
  const bool sameKey = shown_.CODATT == key.CODATT && shown_.TIPOREG == key.TIPOREG && shown_.SEZ == key.SEZ &&
                       shown_.ANNO == key.ANNO;
  // What the fields are read against: what the window showed of this book,
  // or, when it showed nothing of it, the book as it is now.
  const bool shown = progressivesShown_ && sameKey;
  const TRecSezionali& reference = shown ? shown_ : now;
  const int page = LastPageOfText(fields.page->Value());
  const int number = LastPageOfText(fields.number->Value());
  // With 12 as the reference page, a field holding 12 counts as untouched and 15 as typed. A
  // negative stored number is compared as 0.
  const bool pageTyped = page != std::max(0, reference.STPNRPAG);
  const bool numberTyped = number != std::max(0, reference.STPNRDOC);
  bool edited = false;
  // Example: page 12 was shown and 15 is stored now. A field still at 12 becomes 15 and the print
  // goes on; a field at 13 also becomes 15, but edited is set and the print stops below.
  if (shown && !SamePrintProgressives(shown_, now)) {
    edited = pageTyped || numberTyped;
    fields.date->SetValue(now.STPDATREG);
    fields.page->SetValue(QString::number(now.STPNRPAG));
    fields.number->SetValue(QString::number(now.STPNRDOC));
    if (fields.series) fields.series->SetValue(now.STPSERIE);
    // The new numbering becomes the shown one, so repeating the print passes unless the book moves
    // once more.
    shown_ = now;
    if (moved) *moved = true;
  } else {
    if (pageTyped) start->typed.lastPage = page;
    if (numberTyped) start->typed.lastNumber = number;
  }
  // The first page on the book moves on only where the window proposed it.
  if (firstBookPage && !start->CODREG.isEmpty()) {
    const bool proposedHere = start->CODREG == book_;
    const int firstPage = LastPageOfText(firstBookPage->Value());
    // The proposal is always one past the used pages: with 40 used, 41 counts as untouched and 50
    // as typed. For a book that was not proposed here, the pages used now are the reference.
    const bool firstPageTyped = firstPage != (proposedHere ? bookUsed_ : start->usedPages) + 1;
    if (proposedHere && start->usedPages != bookUsed_) {
      edited = edited || firstPageTyped;
      firstBookPage->SetValue(QString::number(start->usedPages + 1));
      bookUsed_ = start->usedPages;
    } else if (firstPageTyped) {
      start->typed.firstBookPage = firstPage;
    }
  }
  // Stops only after both the progressives and the first page were brought up to date, so the
  // operator sees all the new numbers at once.
  if (edited) return BookPrintedElsewhere();
  return Outcome::Success();
}

void BindSectionToActivity(TMEditStr* section, TMEditStr* description, const QString& activity,
                           const QString& registerType) {
  const bool bound = !registerType.isEmpty();
  if (bound) {
    const bool purchases = registerType == QStringLiteral("1");
    section->Link.LibName = purchases ? QStringLiteral("SEZACQ") : QStringLiteral("SEZVEN");
    // The %1 stays in the filter text; the activity is handed over apart from it, in WhereP1.
    section->Link.WhereSubsel = QStringLiteral("CODATT='%1' AND TIPOREG='") + registerType + QStringLiteral("'");
    section->Link.WhereP1 = activity;
    section->PTable = QStringLiteral("@LINK");
  } else {
    section->PTable.clear();
    description->SetValue(QString());
  }
  SetFieldEnabled(section, bound);
  // Comes last because the lookup needs the table, filter and activity set above.
  if (bound) section->TestLinkRecord();
}

}  // namespace crv
