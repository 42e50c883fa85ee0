/*
 * Makes the numbered title pages of a register in two forms from one job: drawn items in a page
 * store, and plain text lines. Both begin with a cover, go on with one page per number carrying
 * only the heading and that number, and end with the declaration of how many pages there are.
 * Heading and declaration come from shared functions, so the two forms say the same. The drawn
 * form puts the declaration on its last page, while the text form may give it a page of its own.
 */
#include "printing/engine/title_pages.h"

#include "printing/engine/band_report.h"

namespace crv {

namespace {

// The tax code is used only when the VAT number is blank.
QString TaxIds(const TCompanyBlock& c, const QString& lead) {
  return c.vatNumber.trimmed().isEmpty() ? lead + QStringLiteral("Cod.Fisc. ") + c.taxCode
                                         : lead + QStringLiteral("P.iva ") + c.vatNumber;
}

const TReportFont kCourier = TReportFont::Named(QStringLiteral("Courier New"), 10);
const TReportFont kArial = TReportFont::Named(QStringLiteral("Arial"), 10);
const TReportFont kVerdana = TReportFont::Named(QStringLiteral("Verdana"), 12, true);

void Text(TReportPage& page, const QRectF& rect, const QString& text, const TReportFont& font,
          int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  if (text.isEmpty()) return;
  TPageItem item;
  item.rect = rect;
  item.text = text;
  item.font = font;
  item.alignment = alignment;
  page.items.append(item);
}

// The line is a box one unit high.
void Rule(TReportPage& page, double left, double top, double width) {
  TPageItem item;
  item.kind = TPageItem::Box;
  item.rect = QRectF(left, top, width, 1);
  item.color = Qt::black;
  page.items.append(item);
}

}  // namespace

QString TitlePagesRegisterTitle(int kind) {
  switch (kind) {
    case 1: return QStringLiteral("REGISTRO FATTURE ACQUISTO");
    case 2: return QStringLiteral("REGISTRO FATTURE EMESSE");
    case 3: return QStringLiteral("REGISTRO CORRISPETTIVI");
    case 4: return QStringLiteral("LIBRO GIORNALE");
    case 5: return QStringLiteral("REGISTRO IVA UNICO ART.39/2");
    default: return QString();
  }
}

// Kind 1 names the company alone and drops blank parts, so that no double blanks appear. Other
// kinds put the title first: "LIBRO GIORNALE della ditta: Alfa P.iva 123".
QString TitlePagesHeading(const TitlePagesJob& job) {
  const TCompanyBlock& c = job.company;
  if (job.headingKind == 1) {
    QStringList parts;
    for (const QString& piece : {c.name, c.address, c.CityLine()})
      if (!piece.trimmed().isEmpty()) parts << piece;
    return parts.join(QLatin1Char(' ')) + TaxIds(c, QStringLiteral(" "));
  }
  return job.title + QStringLiteral(" della ditta: ") + c.name + TaxIds(c, QStringLiteral(" "));
}

QString TitlePagesDeclaration(const TitlePagesJob& job) {
  // Both ends count: pages 5 to 14 are 10 pages.
  return QStringLiteral("è composto da numero ") + QString::number(job.last - job.first + 1) +
         QStringLiteral(" pagine numerate progressivamente dal numero ") + job.prefix + QString::number(job.first) +
         QStringLiteral(" al numero ") + job.prefix + QString::number(job.last);
}

// One label per page of the drawn form, in the same order; the cover's is empty.
std::vector<QString> TitlePageLabels(const TitlePagesJob& job) {
  std::vector<QString> labels{QString()};
  for (int n = job.first; n <= job.last; ++n) labels.push_back(QStringLiteral("Pag. ") + job.prefix + QString::number(n));
  return labels;
}

void BuildTitlePages(const TitlePagesJob& job, TPageStore& store) {
  store.Clear();
  store.Title = job.title;
  TPaper paper = PaperOfType(0);
  paper.top = UnitsFromMm(4.064);
  paper.bottom = UnitsFromMm(8.382);
  paper.left = UnitsFromMm(7.62);
  paper.right = UnitsFromMm(8.636);
  const double left = paper.left, width = paper.BandWidth(), top = paper.top;
  const TCompanyBlock& c = job.company;
  const QString heading = TitlePagesHeading(job);
  // As wide as 91 dashes in the Courier font, and centred between the margins.
  const double separatorWidth = 91 * TextWidth(kCourier, QStringLiteral("-"));
  // The 8 puts the line in the middle of a text row 16 high.
  auto separator = [&](TReportPage& page, double y) { Rule(page, left + (width - separatorWidth) / 2, y + 8, separatorWidth); };

  TReportPage cover;
  cover.size = paper.size;
  separator(cover, top + 224);
  Text(cover, QRectF(left, top + 240, width, 16), job.title, kVerdana, Qt::AlignHCenter | Qt::AlignVCenter);
  separator(cover, top + 255);
  const char* captions[] = {"Ditta ...........: ", "Indirizzo .......: ", "cap Città Prov...: ",
                            "Codice fiscale ..: ", "Partita iva .....: "};
  // captions, values and tops are matched by index, so a new line needs an entry in all three and
  // a higher loop count.
  const QString values[] = {c.name, c.address, c.CityLine(), c.taxCode, c.vatNumber};
  const double tops[] = {271, 287, 302, 318, 334};
  for (int i = 0; i < 5; ++i) {
    Text(cover, QRectF(left + 12, top + tops[i], 168, 16), QString::fromUtf8(captions[i]), kCourier);
    Text(cover, QRectF(left + 180, top + tops[i], 400, 16), values[i], kCourier);
  }
  separator(cover, top + 350);
  store.Pages.append(cover);  // the first, empty line stays on the cover

  // Where the declaration starts if there are no numbered pages: on the cover, below its last
  // separator. Once a numbered page exists it starts at top + 30, just under the heading row,
  // which ends at top + 28.
  double summaryTop = top + 411 + 30;
  for (int n = job.first; n <= job.last; ++n) {
    TReportPage page;
    page.size = paper.size;
    Text(page, QRectF(left, top + 12, width * 0.75, 16), heading, kArial);
    // The number is aligned right over the full width, in the same row as the heading, which keeps
    // to the left three quarters.
    Text(page, QRectF(left, top + 12, width, 16), QStringLiteral("Pag. ") + job.prefix + QString::number(n), kArial,
         Qt::AlignRight | Qt::AlignVCenter);
    store.Pages.append(page);
    summaryTop = top + 30;
  }
  // The cover is always there, so the list is not empty. This is a reference into the list, so no
  // page may be appended while it is in use.
  TReportPage& last = store.Pages.last();
  separator(last, summaryTop + 224);
  const char* closing[] = {"Il presente registro della ditta ...: ", "con sede in ........................: ",
                           "Partita iva ........................: "};
  const QString closingValues[] = {c.name, c.address + QLatin1Char(' ') + c.CityLine(), c.vatNumber};
  const double closingTops[] = {240, 256, 271};
  for (int i = 0; i < 3; ++i) {
    Text(last, QRectF(left + 14, summaryTop + closingTops[i], 273, 16), QString::fromUtf8(closing[i]), kArial);
    Text(last, QRectF(left + 287, summaryTop + closingTops[i], width - 287, 16), closingValues[i], kArial);
  }
  Text(last, QRectF(left, summaryTop + 299, width, 16), TitlePagesDeclaration(job), kArial,
       Qt::AlignHCenter | Qt::AlignVCenter);
  separator(last, summaryTop + 316);
  Text(last, QRectF(left, summaryTop + 330, width, 16), QStringLiteral("L'UFFICIO VIDIMANTE"), kArial,
       Qt::AlignHCenter | Qt::AlignVCenter);
  separator(last, summaryTop + 444);
}

// The same pages as text, 132 columns wide. They hold only the lines they need and are not filled
// up to pageLength, which serves just to decide where the declaration goes.
std::vector<TTextPage> BuildTitlePagesText(const TitlePagesJob& job, int pageLength) {
  const TCompanyBlock& c = job.company;
  const QString dashes(132, QLatin1Char('-'));
  // Writes over the line instead of inserting: the line is first filled with blanks up to the
  // column, then as many characters as the text has are replaced. "XY" at column 2 turns "abcdef"
  // into "abXYef".
  auto at = [](QString& line, int column, const QString& text) {
    if (line.size() < column) line = line.leftJustified(column);
    line = line.left(column) + text + line.mid(column + text.size());
  };
  auto centred = [](const QString& text) {
    // A title of 22 characters gets 55 blanks in front; one longer than the line starts at column
    // 0.
    return QString(std::max(0, (132 - int(text.size())) / 2), QLatin1Char(' ')) + text;
  };
  std::vector<QStringList> pages;
  QStringList cover(24);
  cover[13] = dashes;
  cover[14] = centred(job.title);
  cover[15] = dashes;
  const char* captions[] = {"Ditta ...........: ", "Indirizzo .......: ", "Cap Città Prov...: ",
                            "Codice fiscale ..: ", "Partita iva .....: "};
  const QString values[] = {c.name, c.address, c.CityLine(), c.taxCode, c.vatNumber};
  for (int i = 0; i < 5; ++i) {
    // The captions are 19 characters long, so the values at column 50 follow directly after 31 +
    // 19.
    at(cover[16 + i], 31, QString::fromUtf8(captions[i]));
    at(cover[16 + i], 50, values[i]);
  }
  cover[21] = dashes;
  cover << QString();  // the first, empty line
  pages.push_back(cover);
  const QString heading = TitlePagesHeading(job);
  for (int n = job.first; n <= job.last; ++n) {
    QString line = heading;
    const QString label = QStringLiteral("Pag. ") + job.prefix + QString::number(n);
    // The label ends at column 132 unless the heading reaches that far; then it follows after one
    // blank. A 6-character label normally starts at 126, but at 131 after a heading of 130.
    at(line, std::max(int(line.size()) + 1, 132 - int(label.size())), label);
    pages.push_back({line});
  }
  // These 31 lines share a numbered page, which has one line, from a page length of 32 upwards.
  // With no numbered page they would follow the cover's 25 lines and need 56.
  QStringList summary(31);
  summary[13] = dashes;
  at(summary[14], 12, QStringLiteral("Il presente registro della ditta ...: "));
  at(summary[14], 50, c.name);
  at(summary[15], 12, QStringLiteral("con sede in ........................: "));
  at(summary[15], 50, c.address + QLatin1Char(' ') + c.CityLine());
  at(summary[16], 12, QStringLiteral("Partita iva ........................: "));
  at(summary[16], 50, c.vatNumber);
  at(summary[17], 12, TitlePagesDeclaration(job));
  summary[18] = dashes;
  summary[20] = centred(QStringLiteral("L'UFFICIO VIDIMANTE"));
  summary[27] = dashes;
  // The declaration follows the last page when it fits, else on a page of its own.
  if (pages.back().size() + summary.size() <= pageLength)
    pages.back() << summary;
  else
    pages.push_back(summary);
  std::vector<TTextPage> out;
  for (QStringList& lines : pages) {
    for (QString& l : lines)
      while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    TTextPage page;
    page.lines = lines;
    // TextPortBytes sends the raw lines, so they are filled here too, although these pages carry
    // no attribute codes.
    page.raw = lines;
    out.push_back(page);
  }
  return out;
}

}  // namespace crv
