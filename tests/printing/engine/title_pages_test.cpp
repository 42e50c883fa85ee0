// The title pages for the stamping office: the cover, one page per number,
// the declaration after the last.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pdf_text.h"
#include "printing/engine/page_painter.h"
#include "printing/engine/title_pages.h"

namespace crv {
namespace {

// Register kind 4 gives the title LIBRO GIORNALE that the tests look for. The VAT number is left
// blank, so headings fall back on the tax code until a test fills it in.
TitlePagesJob Job(int first, int last, const QString& prefix) {
  TitlePagesJob job;
  job.first = first;
  job.last = last;
  job.title = TitlePagesRegisterTitle(4);
  job.prefix = prefix;
  job.company = {"ROSSI SRL", "VIA ROMA 1", "00100", "ROMA", "RM", "", "RSSMRA70A01H501U"};
  return job;
}

TEST(TitlePages, EveryNumberOnItsOwnPageAndTheDeclarationAfterTheLast) {
  QTemporaryDir dir;
  struct Case {
    int first, last;
    QString prefix;
    QStringList labels;
    QString declaration;
  } cases[] = {
      {1, 3, "", {"Pag. 1", "Pag. 2", "Pag. 3"},
       "è composto da numero 3 pagine numerate progressivamente dal numero 1 al numero 3"},
      {1, 3, "2012/", {"Pag. 2012/1", "Pag. 2012/2", "Pag. 2012/3"},
       "è composto da numero 3 pagine numerate progressivamente dal numero 2012/1 al numero 2012/3"},
      {5, 4, "", {}, "è composto da numero 0 pagine numerate progressivamente dal numero 5 al numero 4"},
  };
  // In the third case the last number comes before the first, which is an empty range and not an
  // error: 4 - 5 + 1 = 0 numbered pages.
  for (const Case& c : cases) {
    const TitlePagesJob job = Job(c.first, c.last, c.prefix);
    EXPECT_EQ(TitlePagesDeclaration(job), c.declaration);
    TPageStore store;
    BuildTitlePages(job, store);
    const QString path = dir.filePath("intesta.pdf");
    ASSERT_TRUE(WritePdf(store, path));
    const QStringList pages = test::PdfPageTexts(path);
    // The declaration has no page of its own. Numbers 1 to 3 give four pages, with the declaration
    // under Pag. 3, and the empty range gives one page that holds both cover and declaration. It
    // asserts because the checks below index into the list.
    ASSERT_EQ(pages.size(), c.labels.size() + 1) << c.declaration.toStdString();
    EXPECT_TRUE(test::PdfHas(pages[0], "LIBRO GIORNALE"));
    EXPECT_TRUE(test::PdfHas(pages[0], "Ditta ...........: ROSSI SRL"));
    EXPECT_FALSE(test::PdfHas(pages[0], "Pag."));
    for (int i = 0; i < c.labels.size(); ++i) {
      EXPECT_TRUE(test::PdfHas(pages[i + 1], c.labels[i])) << c.labels[i].toStdString();
      EXPECT_TRUE(test::PdfHas(pages[i + 1], "LIBRO GIORNALE della ditta: ROSSI SRL Cod.Fisc. RSSMRA70A01H501U"));
    }
    EXPECT_TRUE(test::PdfHas(pages.last(), c.declaration));
    EXPECT_TRUE(test::PdfHas(pages.last(), "L'UFFICIO VIDIMANTE"));
    for (int i = 0; i + 1 < pages.size(); ++i) EXPECT_FALSE(test::PdfHas(pages[i], "VIDIMANTE")) << i;

    // The plain text version must break into the same pages as the PDF, with the page label
    // closing the first line of each numbered page.
    const auto text = BuildTitlePagesText(job, 59);
    ASSERT_EQ(int(text.size()), c.labels.size() + 1);
    for (int i = 0; i < c.labels.size(); ++i) EXPECT_TRUE(text[i + 1].lines[0].endsWith(c.labels[i]));
    EXPECT_TRUE(text.back().lines.join('\n').contains(c.declaration));
  }
}

TEST(TitlePages, TheHeadingLineByKind) {
  TitlePagesJob job = Job(1, 1, "");
  // Kind 1 prints the company with its address and no register title, kind 0 the title and the
  // name alone. In both, a VAT number takes the place of the tax code.
  job.headingKind = 1;
  EXPECT_EQ(TitlePagesHeading(job), "ROSSI SRL VIA ROMA 1 00100 ROMA (RM) Cod.Fisc. RSSMRA70A01H501U");
  job.company.vatNumber = "01234567890";
  EXPECT_EQ(TitlePagesHeading(job), "ROSSI SRL VIA ROMA 1 00100 ROMA (RM) P.iva 01234567890");
  job.headingKind = 0;
  EXPECT_EQ(TitlePagesHeading(job), "LIBRO GIORNALE della ditta: ROSSI SRL P.iva 01234567890");
}

}  // namespace
}  // namespace crv
