/*
 * Splits a section's OEM text into a plain caption and the items drawn over it, both laid out on
 * the same grid of rows and columns counted from 1. SetSectionText drops every earlier item, so
 * field items have to be added after it. SetItemText and SetItemKind then change single items and
 * report each through onItemChanged, while AddItem reports nothing.
 */
#include "taxforms/engine/label_items.h"

#include "platform/codepage.h"

namespace crv {
namespace {

constexpr uint8_t kLine = 196;

// Relies on IsMarker having let the byte through: a marker added there but not here would get kind
// 4.
int SpanKind(uint8_t marker) {
  switch (marker) {
    case '~': return 0;
    case '^': return 1;
    case '$': return 2;
    case 135: return 3;
    default: return 4;  // 21
  }
}

bool IsMarker(uint8_t c) { return c == '~' || c == '^' || c == '$' || c == 135 || c == 21; }

QString Oem(const QByteArray& bytes) { return DecodeText(bytes, CodePage::Cp850); }

}  // namespace

void TPCodeLabelItems::Clear() {
  items_.clear();
  caption_.clear();
  if (onChanged) onChanged();
}

// The reference points into the list, so it must not be held across a call that adds or clears
// items.
const TModText& TPCodeLabelItems::Item(int index) const {
  static const TModText none;
  return index >= 1 && index <= items_.size() ? items_.at(index - 1) : none;
}

int TPCodeLabelItems::AddItem(int row, int column, int fieldLink, int colourKind, const QString& alignment,
                              const QString& text, int length) {
  if (items_.size() >= kMaxItems) return 0;  // the first ones are drawn, nothing past the table
  items_.append(TModText{row, column, length, text, alignment, colourKind, fieldLink});
  return int(items_.size());
}

int TPCodeLabelItems::SetItemText(int fieldLink, const QString& text, int colourKind) {
  for (int i = 0; i < items_.size(); ++i) {
    if (items_.at(i).fieldLink != fieldLink) continue;
    // The item's length stays as it was added, so a longer text does not widen the area
    // FieldItemAt tests.
    items_[i].text = text;
    if (colourKind != 12) items_[i].colourKind = colourKind;
    if (onItemChanged) onItemChanged(i + 1);
    return i + 1;
  }
  return 0;
}

void TPCodeLabelItems::SetItemKind(int index, int colourKind) {
  if (index < 1 || index > items_.size()) return;
  items_[index - 1].colourKind = colourKind;
  if (onItemChanged) onItemChanged(index);
}

// One pass over the bytes: whatever becomes an item is blanked in the caption, cell for cell, so
// the columns of the remaining text do not move. For "~AB~" at the start of a line the item is "
// AB ", 4 cells from column 1, and the caption has 4 blanks there.
void TPCodeLabelItems::SetSectionText(const QByteArray& source) {
  items_.clear();
  QByteArray text = source;
  int row = 1, column = 0;
  bool spanOpen = false;
  int spanRow = 0, spanColumn = 0;
  uint8_t spanMarker = 0;
  QByteArray span;
  auto closeSpan = [&](char closing) {
    span.append(closing);
    AddItem(spanRow, spanColumn, 0, SpanKind(spanMarker), QStringLiteral("L"), Oem(span), int(span.size()));
    spanOpen = false;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    uint8_t c = uint8_t(text.at(i));
    ++column;
    if (c == 240) {
      AddItem(row, column, 0, 14, QStringLiteral("L"), QStringLiteral("S"), 1);
      c = ' ';
    }
    if (c == 13) {
      ++row;
      // The next byte raises it to 1 before use, the first column of the new row.
      column = 0;
    }
    if (c == 223) c = '-';
    if (c == 30 || c == 31) {
      AddItem(row, column, 0, 14, QStringLiteral("L"), QString(QChar(c == 30 ? 173 : 175)), 1);
      c = ' ';
    }
    if (IsMarker(c) && !spanOpen) {
      // A line character right after the marker makes the marker's own cell part of the line, so
      // that a ruled line has no gap there.
      const bool line = i + 1 < text.size() && uint8_t(text.at(i + 1)) == kLine;
      span = QByteArray(1, line ? char(kLine) : ' ');
      spanOpen = true;
      spanRow = row;
      spanColumn = column;
      spanMarker = c;
      c = ' ';
    } else if (IsMarker(c) && spanOpen) {
      // A different marker closes the open span and starts its own in the same cell: "~AB^CD^"
      // gives " AB " at column 1 and " CD " at column 4.
      if (c == spanMarker) {
        closeSpan(uint8_t(span.at(0)) == kLine ? char(kLine) : ' ');
      } else {
        const bool line = i > 0 && uint8_t(text.at(i - 1)) == kLine;
        closeSpan(line ? char(kLine) : ' ');
        span = QByteArray(1, ' ');
        spanOpen = true;
        spanRow = row;
        spanColumn = column;
        spanMarker = c;
      }
      c = ' ';
    } else if (spanOpen) {
      // The span's item draws this character, so its caption cell is blanked; a 13 stays, as the
      // caption's line breaks are made from it.
      span.append(char(c));
      if (c != 13) c = ' ';
    }
    text[i] = char(c);
  }
  caption_ = Oem(text);
  caption_.replace(QChar(13), QChar('\n'));
  if (onChanged) onChanged();
}

// The ordinal skips items without a field link, so it is not an index for Item. With cells of 8 by
// 16, a field at row 2, column 3, length 5 answers for x 16 to 56 and y 16 to 32; on a border two
// fields share, the earlier one wins.
int TPCodeLabelItems::FieldItemAt(int x, int y, int charWidth, int charHeight) const {
  int ordinal = 0;
  for (const TModText& item : items_) {
    if (item.fieldLink <= 0) continue;
    ++ordinal;
    const int top = (item.row - 1) * charHeight, left = (item.column - 1) * charWidth;
    if (y >= top && y <= top + charHeight && x >= left && x <= left + item.length * charWidth) return ordinal;
  }
  return 0;
}

}  // namespace crv
