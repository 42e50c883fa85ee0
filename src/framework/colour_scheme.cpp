/*
 * Turns scheme colours into QColor and fills the two built-in schemes. Colours stay integers until
 * ResolveColour is called, so a system reference follows the palette in force at that moment while
 * a plain value is fixed. BaseFormScheme starts from LoadDefaults, through the constructor, and
 * then replaces each pair, all but Disabled with fixed colours.
 */
#include "framework/colour_scheme.h"

#include <QApplication>
#include <QPalette>

#include "framework/colour.h"

namespace crv {

QColor ResolveColour(int colour) {
  // All eight high bits must be set: clWindow is 0xFF000005 and goes on to the palette, while
  // clNavy, 0x800000, has a zero high byte and is converted directly.
  if ((colour & kSystemColour) != kSystemColour) return ColorFromBgr(colour);
  const QPalette p = QApplication::palette();
  switch (colour) {
    case clWindow: return p.color(QPalette::Active, QPalette::Base);
    case clWindowText: return p.color(QPalette::Active, QPalette::Text);
    case clBtnFace: return p.color(QPalette::Active, QPalette::Button);
    case clBtnText: return p.color(QPalette::Active, QPalette::ButtonText);
    case clHighlight: return p.color(QPalette::Active, QPalette::Highlight);
    case clHighlightText: return p.color(QPalette::Active, QPalette::HighlightedText);
    // Read from the Disabled group, unlike the other roles, to get the palette's greyed text.
    case clGrayText: return p.color(QPalette::Disabled, QPalette::Text);
    case clInfoText: return p.color(QPalette::Active, QPalette::ToolTipText);
    case clInfoBk: return p.color(QPalette::Active, QPalette::ToolTipBase);
    // A system reference outside the list falls back to the same background as clWindow.
    default: return p.color(QPalette::Active, QPalette::Base);
  }
}

void TMColorField::LoadDefaults() {
  Normal = {clWindowText, clWindow};
  Number = {clBlue, clWindow};
  NumberNeg = {clRed, clWindow};
  CDate = {clWindowText, clWindow};
  CDateToday = {clGreen, clWindow};
  ReadOnly = {clBtnText, clBtnFace};
  LinkTable = {clInfoText, clInfoBk};
  CalcField = {clHighlightText, clHighlight};
  Input = {clBlue, clAqua};
  Disabled = {clGrayText, clBtnFace};
  Memo = ListBox = ComboBox = RichEdit = {clWindowText, clWindow};
  InfoField1 = {clWindowText, clWindow};
  InfoField2 = {clNavy, 16766378};
  InfoField3 = {clGreen, 12639424};
}

TMColorField TMColorField::BaseFormScheme() {
  TMColorField s;
  s.Normal = {clBlack, clWhite};
  s.Number = {clBlue, clWhite};
  s.NumberNeg = {clMaroon, clWhite};
  s.CDate = {clBlack, clWhite};
  s.CDateToday = {8404992, clWhite};
  s.ReadOnly = {clBlack, 15658734};
  s.LinkTable = {clNavy, 16767948};
  s.CalcField = {clBlack, 16776176};
  s.Input = {clBlack, clWhite};
  s.Disabled = {clGrayText, clBtnFace};
  s.Memo = s.ListBox = s.ComboBox = s.RichEdit = {clBlack, clWhite};
  s.InfoField1 = {clBlack, clWhite};
  s.InfoField2 = {clNavy, 16766378};
  s.InfoField3 = {clWhite, 16433298};
  return s;
}

}  // namespace crv
