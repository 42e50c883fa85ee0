#pragma once
#include <QColor>

namespace crv {

// A window colour: a plain blue-green-red integer, or (high byte 0xFF) a
// reference to one of the system colours below, resolved against the
// application palette when painted.
constexpr int kSystemColour = int(0xFF000000u);
constexpr int clWindow = kSystemColour | 5;
constexpr int clWindowText = kSystemColour | 8;
constexpr int clBtnFace = kSystemColour | 15;
constexpr int clBtnText = kSystemColour | 18;
constexpr int clHighlight = kSystemColour | 13;
constexpr int clHighlightText = kSystemColour | 14;
constexpr int clGrayText = kSystemColour | 17;
constexpr int clInfoText = kSystemColour | 23;
constexpr int clInfoBk = kSystemColour | 24;

constexpr int clBlack = 0x000000;
constexpr int clWhite = 0xFFFFFF;
constexpr int clBlue = 0xFF0000;
constexpr int clRed = 0x0000FF;
constexpr int clMaroon = 0x000080;
constexpr int clGreen = 0x008000;
constexpr int clNavy = 0x800000;
constexpr int clAqua = 0xFFFF00;

QColor ResolveColour(int colour);

struct TMColor {
  int Testo = clWindowText;  // text
  int Sfondo = clWindow;     // background
};

// The colour scheme of a window controller: one text/background pair per
// field kind.
struct TMColorField {
  TMColor Normal, Number, NumberNeg, CDate, CDateToday, ReadOnly, LinkTable, CalcField, Input,
      Disabled, Memo, ListBox, ComboBox, RichEdit, InfoField1, InfoField2, InfoField3;

  TMColorField() { LoadDefaults(); }
  // The built-in scheme.
  void LoadDefaults();
  // The scheme every program window starts with.
  static TMColorField BaseFormScheme();
};

}  // namespace crv
