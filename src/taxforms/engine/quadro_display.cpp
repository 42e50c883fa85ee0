/*
 * Builds what the operator sees of the current section and keeps it in step with the record.
 * Display rebuilds the section text, the label items and slots_ in one pass. Later changes go
 * through RefreshField, which rewrites one item and repaints its slot. Slots are numbered from 1
 * with 0 for none, and SetCurrentField takes such a slot number, while RefreshField and
 * FormatFieldText take field numbers; SlotOfField leads from one to the other.
 */
#include "common/formats.h"
#include "taxforms/engine/colour_kinds.h"
#include "taxforms/engine/pcode_quadro.h"

// The screen of the quadro: the section shown, the label items and the
// display slots that tie every field on the screen to its cell.

namespace crv {
namespace {

int ColourKindOfLetter(QChar kind) { return KindLetterColour(kind, 7); }

}  // namespace

// A size of zero or less keeps the former one. Slots already built keep their pixel positions
// until the next Display.
void TPCodeQuadro::SetCharacterCell(int width, int height) {
  if (width > 0) charWidth_ = width;
  if (height > 0) charHeight_ = height;
}

// The reference points into slots_ and must not be kept across a Display, which clears the list.
const TDisplaySlot& TPCodeQuadro::Slot(int slot) const {
  static const TDisplaySlot none;
  return slot >= 1 && slot <= slots_.size() ? slots_.at(slot - 1) : none;
}

int TPCodeQuadro::SlotOfField(int field) const {
  for (int i = 0; i < slots_.size(); ++i)
    if (slots_.at(i).field == field) return i + 1;
  return 0;
}

QString TPCodeQuadro::FormatFieldText(int field) {
  const TFieldRecord& f = FieldRecord(field);
  const QChar type = f.TypeChar();
  const int width = f.Width();
  QString text;
  const bool amount = type == QLatin1Char('!') || type == QLatin1Char('#');
  if (amount || type == QLatin1Char('%')) {
    const double value = GetFieldNumber(field);
    if (value != 0) {
      const int decimals = amount ? qMax(0, f.Decimals()) : 0;
      text = FormatNumberText(value, qMin(decimals, 15), type == QLatin1Char('#') && activeSep_);
    }
  } else {
    text = GetFieldText(field);
    if (type == QLatin1Char('D') && !text.isEmpty()) {
      text = width == 6 ? text.mid(0, 2) + '/' + text.mid(2, 2) + '/' + text.right(2)
                        : text.mid(0, 2) + '/' + text.mid(2, 2) + '/' + text.right(4);
    }
  }
  // An amount too wide for its field becomes asterisks, since cut digits would read as another
  // amount: 1234567 in a width of 5 shows "*****".
  if (text.size() > width) text = amount ? QString(qMax(0, width), QLatin1Char('*')) : text.left(qMax(0, width));
  return text;
}

void TPCodeQuadro::ShowSection(int section) {
  sections_.SetCurrentSection(section);
  if (screen_) screen_->SetScrollPosition(0);
  Display();
}

void TPCodeQuadro::NextSection() {
  if (sections_.CurrentSection() < sections_.SectionCount()) ShowSection(sections_.CurrentSection() + 1);
}

// Stepping back ends at section 2; section 1 is shown only by asking ShowSection for it.
void TPCodeQuadro::PrevSection() {
  if (sections_.CurrentSection() > 2) ShowSection(sections_.CurrentSection() - 1);
}

void TPCodeQuadro::Display() {
  // The current field is left before slots_ is rebuilt, because its slot number may belong to
  // another field afterwards.
  SetCurrentField(0);
  if ((machine_.hiddenRun && !preview_) || !withScreen_) return;
  if (screen_) screen_->HoldRepaint(true);
  QByteArray text;
  const int visible = sections_.VisibleLines();
  for (int r = 1; r <= visible; ++r) text += sections_.GetLine(r).TextBytes() + char(13);
  labelItems_.SetSectionText(text);
  slots_.clear();
  for (int r = 1; r <= visible; ++r) {
    const TScreenLine line = sections_.GetLine(r);
    for (int k = 0; k < line.FieldCount() && k < TScreenLine::kMaxFields; ++k) {
      const int n = line.FieldNumber(k);
      if (n < 1 || n > fields_.size()) continue;  // a line naming no field of the table
      const TFieldRecord& f = fields_.at(n - 1);
      const QChar type = f.TypeChar();
      const bool right = type == QLatin1Char('!') || type == QLatin1Char('#') || type == QLatin1Char('%');
      const int item = labelItems_.AddItem(r, f.Column(), n, ColourKindOfLetter(f.KindLetter()),
                                           right ? QStringLiteral("R") : QStringLiteral("L"), FormatFieldText(n),
                                           f.Width());
      if (item == 0 || slots_.size() >= 2048) continue;  // the first ones are shown, none past the tables
      slots_.append({(r - 1) * charHeight_, (f.Column() - 1) * charWidth_, n, item});
      // A ticked box gives its linked field the letter X, which RefreshField tests when it colours
      // a '#' amount.
      if (f.IsBox() && GetFieldText(n) == QLatin1String("X")) SetFieldKindLetter(f.LinkedField(), QLatin1Char('X'));
    }
  }
  if (screen_) {
    screen_->RepaintLabel();
    screen_->HoldRepaint(false);
  }
  SetCurrentField(1);
}

void TPCodeQuadro::RefreshField(int field, int attribute) {
  if (displayOff_ || !withScreen_) return;
  const TFieldRecord& f = FieldRecord(field);
  // Here the caller's attribute is overridden by the sign: -5 takes 13, zero and above take 5.
  if (f.TypeChar() == QLatin1Char('#') && f.KindLetter() == QLatin1Char('X'))
    attribute = GetFieldNumber(field) < 0 ? 13 : 5;
  labelItems_.SetItemText(field, FormatFieldText(field), attribute);
  if (screen_) {
    const int slot = SlotOfField(field);
    if (slot > 0) screen_->RepaintItem(Slot(slot).item);
  }
}

void TPCodeQuadro::RefreshAllFields() {
  if (displayOff_ || !withScreen_) return;
  for (const TDisplaySlot& s : slots_)
    if (s.field != runningEventField_) RefreshField(s.field, 12);
  // Leaving the slot and entering it again makes the current field start from the refreshed
  // values.
  const int current = currentField_;
  SetCurrentField(0);
  SetCurrentField(current);
}

// onValidField runs while the old field is still current, and not at all when the slot cannot be
// entered.
void TPCodeQuadro::ClickSlot(int slot) {
  if (slot < 1 || slot > slots_.size() || !CanEnterSlot(slot)) return;
  if (onValidField) onValidField(*this);
  SetCurrentField(slot);
}

}  // namespace crv
