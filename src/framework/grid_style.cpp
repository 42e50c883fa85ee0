/*
 * Gives data grids their standard colours and fonts, and edits their frame. Styling writes
 * straight into the model's column records and refreshes the model once at the end. A negative
 * field Tag is consumed on the way, so styling the same grid twice can give different colours.
 */
#include "framework/grid_style.h"

#include <QHeaderView>
#include <QPainter>

#include "framework/db_grid.h"
#include "framework/font_table.h"

namespace crv {

namespace {

QFont StandardFont() { return NamedFont(QStringLiteral("MS Sans Serif"), 8); }

void StyleHeaders(TDBGrid* grid, const QColor& fixed) {
  // QColor::name() gives the "#rrggbb" form that style sheets read; kGridFixed becomes "#cbcdcf".
  const QString css = QStringLiteral("QHeaderView::section { background-color: %1; color: black; }").arg(fixed.name());
  grid->horizontalHeader()->setStyleSheet(css);
  grid->verticalHeader()->setStyleSheet(css);
}

}  // namespace

void StyleGrid(TDBGrid* grid, bool keepFonts) {
  if (!grid) return;
  grid->PrepareForStyle();
  QPalette pal = grid->palette();
  pal.setColor(QPalette::Base, kGridBackground);
  grid->setPalette(pal);
  grid->FixedColor = kGridFixed;
  StyleHeaders(grid, kGridFixed);
  TDataSetModel* model = grid->Model();
  for (int c = 0; c < static_cast<int>(model->Columns().size()); ++c) {
    TGridColumn& col = model->Columns()[c];
    col.Color = kGridNormalColumn;
    col.FontColor = Qt::black;
    TField* f = model->ColumnField(c);
    // A column without a field gets only the normal colours; its alignment and fonts stay as they
    // were.
    if (!f) continue;
    if (f->Tag < 0) {
      col.Color = kGridReadOnlyColumn;
      // The mark is used up here: -1 becomes 0 and -5 becomes 5, so the next call no longer sees
      // it.
      f->Tag = f->Tag == -1 ? 0 : -f->Tag;
    }
    // Unlike the Tag mark, this lasts through every restyling while the field stays read-only.
    if (f->ReadOnly) col.Color = kGridReadOnlyColumn;
    // Titles follow the column's alignment, and the field's when the column sets none (0).
    col.TitleAlignment = (col.Alignment ? col.Alignment : f->Alignment());
    col.TitleFontColor = Qt::black;
    // With keepFonts the family and size survive, but bold, italic and underline are still cleared
    // below.
    QFont font = col.Font.value_or(grid->font());
    if (!keepFonts) {
      font = StandardFont();
      col.TitleFont = StandardFont();
    }
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    col.Font = font;
  }
  if (!keepFonts) grid->horizontalHeader()->setFont(StandardFont());
  model->Refresh();
}

void SetGridFont(TDBGrid* grid, const QString& fontName, int size) {
  if (!grid) return;
  for (TGridColumn& col : grid->Model()->Columns()) {
    // Starts from the font in use, so only family and size change and a bold column stays bold.
    QFont f = col.Font.value_or(grid->font());
    f.setFamily(fontName);
    f.setPointSize(size);
    col.Font = f;
    QFont t = col.TitleFont.value_or(grid->horizontalHeader()->font());
    t.setFamily(fontName);
    t.setPointSize(size);
    col.TitleFont = t;
  }
  grid->Model()->Refresh();
}

void DrawEditBorder(QWidget* control, bool forced) {
  if (!control) return;
  // Qt lets a widget be painted only during its paint event, and no other painter may be active on
  // the control.
  QPainter p(control);
  const QRect r = control->rect();
  p.setPen((forced || control->hasFocus()) ? kEditFrameFocused : kEditFrameIdle);
  // A one-pixel outline drawn by drawRect reaches one pixel beyond the rectangle's width and
  // height. Less 1, a control 100 wide is framed on pixels 0 to 99; the inner frame then runs from
  // 1 to 98.
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.setPen(control->palette().color(control->backgroundRole()));
  p.drawRect(r.adjusted(1, 1, -2, -2));
}

}  // namespace crv
