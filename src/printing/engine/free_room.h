#pragma once
// The room a printed text may take beside its own box, and the lines a text
// breaks into without losing a character. Both report engines place their
// whole cells with them (see TReportCell::room), and a layout can be
// checked against the same room before anything prints: a text grows out
// of its box only into free room, never over another box or past its band.
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>

namespace crv {

// Which ways a text may grow out of its box: away from the side it is
// anchored to (a right-aligned amount grows to the left).
enum class THorizontalGrowth { None, Right, Left, Both };
enum class TVerticalGrowth { None, Down, Both };

// The growth of a text aligned so (Qt alignment flags).
THorizontalGrowth HorizontalGrowthOf(int alignment);

// The largest rectangle around `box` (clipped to `bounds`) that keeps clear
// of every other box and inside `bounds`, grown only the ways given; a way
// of growing on both sides grows as much on each, so that a centred text
// keeps its centre. Boxes that already overlap `box` are the model's own
// doing and do not stop it. Empty when the box lies outside its bounds.
QRectF FreeRoom(const QRectF& box, THorizontalGrowth horizontal, TVerticalGrowth vertical, const QList<QRectF>& others,
                const QRectF& bounds);

// The text broken into lines that each `fits`: at blanks where it can, and
// a word too long for a line of its own at the last character that fits,
// so that no character is lost. Empty for an empty text, and when not even
// one character fits.
QStringList WrapWhole(const QString& text, const std::function<bool(const QString&)>& fits);

// A text cut visibly so that `holds` takes it: its longest start, trailing
// blanks dropped, followed by "..."; empty when not even "..." holds. A
// text `holds` takes whole is not cut.
QString CutToHold(const QString& text, const std::function<bool(const QString&)>& holds);

}  // namespace crv
