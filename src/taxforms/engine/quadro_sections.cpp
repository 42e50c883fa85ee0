/*
 * Groups lines, as they are added, into sections held as first and last line numbers, then maps a
 * screen line to the line it shows. Clear comes before a fresh load, AddLine takes the lines in
 * order, and SetCurrentSection picks what VisibleLines and GetLine answer for.
 */
#include "taxforms/engine/quadro_sections.h"

namespace crv {
namespace {

bool ValidSection(int s) { return s >= 0 && s <= TPCodeQuadroSez::kMaxSections; }

}  // namespace

void TPCodeQuadroSez::Clear() {
  lines_.clear();
  lineCount_ = sectionCount_ = currentSection_ = lastSectionNumber_ = 0;
  for (int s = 0; s <= kMaxSections; ++s) {
    firstLine_[s] = lastLine_[s] = 0;
    titles_[s].clear();
  }
  firstLine_[0] = 1;
}

void TPCodeQuadroSez::AddLine(const TScreenLine& line) {
  ++lineCount_;
  if (lineCount_ <= kMaxLines) lines_.append(line);
  // Once 128 sections exist, a new section word opens nothing and its lines extend the last one.
  // Leading lines with word 0 stay in section 0.
  if (line.Section() != lastSectionNumber_ && sectionCount_ < kMaxSections) {
    ++sectionCount_;
    firstLine_[sectionCount_] = lineCount_;
    lastLine_[sectionCount_ - 1] = lineCount_ - 1;
    lastSectionNumber_ = line.Section();
  }
  lastLine_[sectionCount_] = lineCount_;
  if (lineCount_ - firstLine_[sectionCount_] == 1 && sectionCount_ > 0) {
    const QString text = line.Text();
    const qsizetype first = text.indexOf(QLatin1Char('~'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char('~'), first + 1);
    if (second > first) titles_[sectionCount_] = text.mid(first + 1, second - first - 1).trimmed();
  }
}

void TPCodeQuadroSez::SetCurrentSection(int n) {
  if (n > sectionCount_) currentSection_ = sectionCount_;
  else if (n < 1) currentSection_ = sectionCount_ >= 2 ? 1 : 0;
  else currentSection_ = n;
}

int TPCodeQuadroSez::FirstLine(int section) const { return ValidSection(section) ? firstLine_[section] : 0; }
int TPCodeQuadroSez::LastLine(int section) const { return ValidSection(section) ? lastLine_[section] : 0; }
QString TPCodeQuadroSez::Title(int section) const { return ValidSection(section) ? titles_[section] : QString(); }

int TPCodeQuadroSez::SectionLines(int section) const {
  if (!ValidSection(section) || section > sectionCount_ || section < 1) return 0;
  return lastLine_[section] - firstLine_[section] + 1;
}

int TPCodeQuadroSez::VisibleLines() const {
  return SectionLines(1) + (currentSection_ > 1 ? SectionLines(currentSection_) : 0);
}

int TPCodeQuadroSez::MapLine(int screenLine) const {
  if (screenLine <= LastLine(1) || sectionCount_ < 2) return screenLine;
  return screenLine - SectionLines(1) + LastLine(currentSection_ - 1);
}

TScreenLine TPCodeQuadroSez::Line(int i) const {
  if (i < 1 || i > lines_.size()) return TScreenLine();
  return lines_.at(i - 1);
}

TScreenLine TPCodeQuadroSez::GetLine(int screenLine) const { return Line(MapLine(screenLine)); }

}  // namespace crv
