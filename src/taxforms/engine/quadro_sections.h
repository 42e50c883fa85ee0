#pragma once
#include <QList>
#include <QString>

#include "taxforms/engine/model_records.h"

namespace crv {

// The screen lines of a quadro grouped into sections: section 1, the
// heading, shows above the current section. Sections are numbered by the
// section word of their lines, each new word opening the next section; the
// title of a section is the text between the first two "~" of its second
// line. Screen lines are counted from 1.
class TPCodeQuadroSez {
 public:
  static constexpr int kMaxLines = 2048;
  static constexpr int kMaxSections = 128;

  void Clear();
  // Appends a line; lines past 2048 are counted but not kept.
  void AddLine(const TScreenLine& line);
  // n above the count gives the last section; n below 1 gives section 1 when
  // there are at least 2 sections, else 0.
  void SetCurrentSection(int n);

  int LineCount() const { return lineCount_; }
  int SectionCount() const { return sectionCount_; }
  int CurrentSection() const { return currentSection_; }
  int FirstLine(int section) const;
  int LastLine(int section) const;
  QString Title(int section) const;
  int SectionLines(int section) const;
  // Lines on the screen: section 1, then the current section when above 1.
  int VisibleLines() const;
  // The line index shown at a screen line (1-based).
  int MapLine(int screenLine) const;
  // The record of the line shown at a screen line; an empty record outside.
  TScreenLine GetLine(int screenLine) const;
  // The record of line index i (1-based).
  TScreenLine Line(int i) const;

 private:
  QList<TScreenLine> lines_;
  int lineCount_ = 0;
  int sectionCount_ = 0;
  int currentSection_ = 0;
  int lastSectionNumber_ = 0;
  int firstLine_[kMaxSections + 1] = {1};
  int lastLine_[kMaxSections + 1] = {};
  QString titles_[kMaxSections + 1];
};

}  // namespace crv
