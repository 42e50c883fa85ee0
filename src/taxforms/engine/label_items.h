#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include "taxforms/engine/pcode_types.h"

namespace crv {

// What the section label of a quadro shows: the caption (the section's text
// with the markers blanked) and over it the items, each a marked span, a
// symbol or a field's value in its colour kind. The window paints it
// (TPCodeLabelSez); the engine fills it.
class TPCodeLabelItems {
 public:
  static constexpr int kMaxItems = 5632;

  // The caption and the items of a section text (OEM bytes, lines ended by
  // character 13): every span between two markers ("~" "^" "$" and the
  // bytes 135 and 21) becomes an item of its colour kind, widened by the
  // cells where the markers stood; byte 240 a Σ, 30 and 31 arrows (kind 14);
  // byte 223 a "-".
  void SetSectionText(const QByteArray& text);
  // Appends an item; the index from 1, or 0 when the table is full.
  int AddItem(int row, int column, int fieldLink, int colourKind, const QString& alignment, const QString& text,
              int length);
  // The first item showing the field gets the text, and the kind unless it
  // is 12; answers its index (0: none).
  int SetItemText(int fieldLink, const QString& text, int colourKind);
  void SetItemKind(int index, int colourKind);
  void Clear();

  const QString& Caption() const { return caption_; }
  int ItemCount() const { return int(items_.size()); }
  const TModText& Item(int index) const;  // from 1
  const QList<TModText>& Items() const { return items_; }
  // The ordinal among the field items of the first one whose cells hold the
  // point (bounds included); 0 when none.
  int FieldItemAt(int x, int y, int charWidth, int charHeight) const;

  // Told when one item or the whole label changed (the window repaints).
  std::function<void(int index)> onItemChanged;
  std::function<void()> onChanged;

 private:
  QString caption_;
  QList<TModText> items_;
};

}  // namespace crv
