#pragma once
// The title pages of a register for the stamping office: a cover with the
// register title and the company, one page per number of the range with
// its heading line and "Pag. " + prefix + number, and after the last one
// the declaration of how many pages the register has, with room for
// "L'UFFICIO VIDIMANTE". Nothing is written to a database.
#include <QString>
#include <vector>

#include "printing/engine/grid_report.h"
#include "printing/engine/page_store.h"
#include "printing/engine/text_report.h"

namespace crv {

// The title of a register kind (SELREG 1-5; 0 and 6: typed by the operator).
QString TitlePagesRegisterTitle(int kind);

struct TitlePagesJob {
  int first = 1, last = 0;
  QString title;
  QString prefix;    // empty, or PREFISSO + "/"
  int headingKind = 0;  // TIPOINT: 0 register and company, 1 company registry data
  TCompanyBlock company;
};

QString TitlePagesHeading(const TitlePagesJob& job);
// "è composto da numero N pagine numerate progressivamente dal numero P1 al numero PN".
QString TitlePagesDeclaration(const TitlePagesJob& job);
// The page labels of the run, in order: an empty one on the cover, then
// "Pag. " + prefix + n for every number.
std::vector<QString> TitlePageLabels(const TitlePagesJob& job);

// A4 portrait pages.
void BuildTitlePages(const TitlePagesJob& job, TPageStore& store);
// Dot-matrix pages of 132 columns.
std::vector<TTextPage> BuildTitlePagesText(const TitlePagesJob& job, int pageLength);

}  // namespace crv
