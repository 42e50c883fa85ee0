#pragma once
#include <QString>

#include <array>
#include <vector>

namespace crv {

// One line of a section page: its caption and the amounts it shows, by
// column (empty where the line has no amount in that column). A line
// without a caption heads a block: its names are the column titles and its
// caption, when given, the block's title.
struct SectionPageLine {
  QString caption;
  std::array<QString, 4> names;
  bool heading = false;
};

// A page of an activity's settlement sections, in the order of the page
// control.
struct SectionPageLayout {
  QString caption;
  std::vector<SectionPageLine> lines;
};

// The section pages "Ag. viaggi" ... "L - Iva": every amount of the period
// totals is on exactly one of them, under its caption.
const std::vector<SectionPageLayout>& SettlementSectionPages();

}  // namespace crv
