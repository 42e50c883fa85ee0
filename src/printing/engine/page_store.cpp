/*
 * Writes recorded pages to a binary stream and reads them back, and answers two small questions:
 * what text a page holds and which pages a range selects. Save and Load mirror each other field by
 * field, with Write and Read doing the same for a font, so a change on one side needs its
 * counterpart at the same position on the other, and a new version number. Load builds the pages
 * in local variables and gives them to the store once the whole file has proved good.
 */
#include "printing/engine/page_store.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace crv {

namespace {

constexpr quint32 kMagic = 0x43525650;  // "CRVP"
// Version 2 added wrapped texts and pictures; version 1 files still load.
constexpr quint16 kVersion = 2;
// Sanity limits of a loaded file, so that a damaged count cannot make us
// allocate without end.
constexpr quint32 kMaxPages = 1'000'000;
// Checked for one page at a time, not for the file as a whole.
constexpr quint32 kMaxItems = 1'000'000;

const QString kBadName = QStringLiteral("Nome di file errato ...");

void Write(QDataStream& out, const TReportFont& f) {
  out << f.family << f.pointSize << f.bold << f.italic << f.underline;
}
void Read(QDataStream& in, TReportFont& f) {
  in >> f.family >> f.pointSize >> f.bold >> f.italic >> f.underline;
}

}  // namespace

// An index outside the store gives an empty string, like a page without text. Boxes and pictures
// are skipped even if their text field is filled.
QString TPageStore::PageText(int index) const {
  QStringList lines;
  if (index < 0 || index >= Count()) return {};
  for (const TPageItem& item : Pages.at(index).items)
    if (item.kind == TPageItem::Text && !item.text.isEmpty()) lines << item.text;
  return lines.join(QLatin1Char('\n'));
}

Outcome TPageStore::Save(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return Outcome::Failure(kBadName);
  QDataStream out(&file);
  // Fixes how Qt types such as QColor and QRectF are encoded, whatever Qt 6 release runs. Load
  // must set the same value.
  out.setVersion(QDataStream::Qt_6_0);
  out << kMagic << kVersion << Title << quint32(Pages.size());
  for (const TReportPage& page : Pages) {
    out << page.size << quint32(page.items.size());
    for (const TPageItem& item : page.items) {
      out << quint8(item.kind) << item.rect << item.text;
      Write(out, item.font);
      out << item.color << item.background << qint32(item.alignment) << item.bottomLine;
      out << item.wrap;
      // Picture fields are written for pictures alone; Load decides from the kind whether to
      // expect them.
      if (item.kind == TPageItem::Picture) out << item.picture << item.stretch;
    }
  }
  // When the stream has failed, commit is not reached and QSaveFile drops its temporary file, so
  // an earlier file at the path survives.
  if (out.status() != QDataStream::Ok || !file.commit()) return Outcome::Failure(kBadName);
  return Outcome::Success();
}

Outcome TPageStore::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Outcome::Failure(kBadName);
  QDataStream in(&file);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 magic = 0, pageCount = 0;
  quint16 version = 0;
  QString title;
  in >> magic >> version;
  if (in.status() != QDataStream::Ok || magic != kMagic || version < 1 || version > kVersion)
    return Outcome::Failure(kBadName);
  in >> title >> pageCount;
  if (pageCount > kMaxPages) return Outcome::Failure(kBadName);
  QList<TReportPage> pages;
  // Stops at the first read error, so a truncated file does not run on to its announced count; the
  // status test after the loop then refuses it.
  for (quint32 p = 0; p < pageCount && in.status() == QDataStream::Ok; ++p) {
    TReportPage page;
    quint32 itemCount = 0;
    in >> page.size >> itemCount;
    if (itemCount > kMaxItems) return Outcome::Failure(kBadName);
    for (quint32 i = 0; i < itemCount && in.status() == QDataStream::Ok; ++i) {
      TPageItem item;
      quint8 kind = 0;
      qint32 alignment = 0;
      in >> kind >> item.rect >> item.text;
      Read(in, item.font);
      in >> item.color >> item.background >> alignment >> item.bottomLine;
      // Version 1 knows kinds 0 and 1, so a 2 is accepted from version 2 on. The test comes before
      // the cast, which keeps unknown values out of the enum.
      if (kind > (version >= 2 ? TPageItem::Picture : TPageItem::Box)) return Outcome::Failure(kBadName);
      item.kind = TPageItem::Kind(kind);
      // A version 1 item ends here; wrap, picture and stretch keep their defaults.
      if (version >= 2) {
        in >> item.wrap;
        if (item.kind == TPageItem::Picture) in >> item.picture >> item.stretch;
      }
      item.alignment = alignment;
      page.items << item;
    }
    pages << page;
  }
  // Bytes left over after the last page also make the file invalid.
  if (in.status() != QDataStream::Ok || !in.atEnd()) return Outcome::Failure(kBadName);
  // Reached only on success: a failed Load leaves the title and pages already held untouched.
  Title = title;
  Pages = pages;
  return Outcome::Success();
}

// With 10 pages, 3 to 5 gives 2, 3, 4; 8 to 20 is cut to 7, 8, 9; 5 to 3 gives an empty list.
QList<int> PagesInRange(int pageCount, int fromPage, int toPage) {
  const int first = fromPage > 0 ? fromPage : 1;
  const int last = toPage > 0 ? std::min(toPage, pageCount) : pageCount;
  QList<int> pages;
  for (int p = first; p <= last; ++p) pages << p - 1;
  return pages;
}

}  // namespace crv
