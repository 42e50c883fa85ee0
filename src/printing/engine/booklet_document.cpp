/*
 * Builds the tree of a year's archived register PDFs and answers questions about it. BuildBooklet
 * walks the register kinds, activities and sections, adding a heading for each, and
 * TBookletBuilder puts below them an entry for each period whose file is in the year's folder. The
 * entries form one flat list in which Level alone gives the nesting. BuildTree, which BuildBooklet
 * leaves to its caller, then hides headings without documents and sets the parents.
 */
#include "printing/engine/booklet_document.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "books/company_context.h"
#include "data/ado_connection.h"
#include "ledger/engine/company_flags.h"
#include "printing/engine/print_archive.h"

namespace crv {

void TmDocument::Clear() {
  items_.clear();
  groupNames_.clear();
  CurrentGroup = -1;
}

// Makes the new group current, so entries added from here on belong to it. Names may repeat, as an
// activity comes back under several registers; the index tells them apart.
void TmDocument::AddGroup(const QString& name) {
  groupNames_ << name;
  CurrentGroup = int(groupNames_.size()) - 1;
}

// The caller fills in the rest through the returned reference and should do so before adding
// another entry, since a growing list can move its items.
TmItemDoc& TmDocument::AddItem(int level, const QString& caption, int picture, int selectedPicture) {
  TmItemDoc item;
  item.Level = level;
  item.Caption = caption;
  item.ImageIndex = picture;
  item.SelectedIndex = selectedPicture;
  item.GroupIndex = CurrentGroup;
  items_.push_back(item);
  return items_.back();
}

const TmItemDoc& TmDocument::Item(int index) const {
  // An index out of range gives the empty entry, so a caller may pass the -1 of a failed search.
  return index >= 0 && index < Count() ? items_[size_t(index)] : empty_;
}

QString TmDocument::GroupName(int index) const { return groupNames_.value(index); }

// Returns the index of the first visible document, or -1 when there is none. It starts by showing
// everything again, so it can be repeated after entries are added.
int TmDocument::BuildTree() {
  for (TmItemDoc& item : items_) item.Hidden = false;
  // A heading's branch is the run of entries after it with a higher level. If the branch holds no
  // document, heading and branch are hidden together, and the inner headings are then skipped at
  // the next levels. Level 3 needs no pass, as BuildBooklet puts only documents there.
  for (int level = 0; level <= 2; ++level) {
    for (int i = 0; i < Count(); ++i) {
      TmItemDoc& heading = items_[size_t(i)];
      if (heading.Level != level || heading.Hidden || heading.IsDocument()) continue;
      int end = i + 1;
      bool anyDocument = false;
      for (; end < Count() && items_[size_t(end)].Level > level; ++end)
        anyDocument = anyDocument || items_[size_t(end)].IsDocument();
      if (anyDocument) continue;
      for (int j = i; j < end; ++j) items_[size_t(j)].Hidden = true;
    }
  }
  // The parent of an entry is the nearest visible entry above it with a
  // lower level.
  std::vector<int> open;  // the visible entries along the current branch
  int first = -1;
  // Entries of levels 0, 1, 2, 3, 3, 1 get the parents -1, 0, 1, 2, 2, 0: each one first drops the
  // open entries that are not above its own level.
  for (int i = 0; i < Count(); ++i) {
    TmItemDoc& item = items_[size_t(i)];
    item.Parent = -1;
    if (item.Hidden) continue;
    while (!open.empty() && items_[size_t(open.back())].Level >= item.Level) open.pop_back();
    if (!open.empty()) item.Parent = open.back();
    open.push_back(i);
    if (first < 0 && item.IsDocument()) first = i;
  }
  return first;
}

// A negative group takes all documents. Files that have gone since the booklet was built are left
// out, so the list can be shorter than DocumentCount.
QStringList TmDocument::ListFiles(int group) const {
  QStringList files;
  for (const TmItemDoc& item : items_)
    if (item.IsDocument() && (group < 0 || item.GroupIndex == group) && QFileInfo::exists(item.FileName))
      files << item.FileName;
  return files;
}

// Passing -1 finds the first document. The search does not wrap round and gives -1 after the last.
int TmDocument::NextDocumentNode(int index) const {
  for (int i = std::max(index + 1, 0); i < Count(); ++i)
    if (items_[size_t(i)].IsDocument() && !items_[size_t(i)].Hidden) return i;
  return -1;
}

// The index is clamped, so Count() or more starts from the last entry.
int TmDocument::PriorDocumentNode(int index) const {
  for (int i = std::min(index, Count()) - 1; i >= 0; --i)
    if (items_[size_t(i)].IsDocument() && !items_[size_t(i)].Hidden) return i;
  return -1;
}

int TmDocument::DocumentCount() const {
  return int(std::count_if(items_.begin(), items_.end(), [](const TmItemDoc& i) { return i.IsDocument(); }));
}

int TmDocument::TotalPages() const {
  int pages = 0;
  for (const TmItemDoc& item : items_)
    if (item.IsDocument()) pages += item.PageCount;
  return pages;
}

// Counts only entries added while the group was current. A register split into activities has its
// pages in the groups below it, and its own group gives 0.
int TmDocument::GroupPages(int group) const {
  int pages = 0;
  for (const TmItemDoc& item : items_)
    if (item.IsDocument() && item.GroupIndex == group) pages += item.PageCount;
  return pages;
}

namespace {

struct TBookletGroup {
  const char* heading;
  int kind;
  const char* registerType;  // sections of this register type; empty: none
};

constexpr TBookletGroup kGroups[] = {
    {"Acquisti", kPrintPurchases, "1"},
    {"Brogl. acquisti", kPrintDraftPurchases, "1"},
    {"Fatture emesse", kPrintSales, "2"},
    {"Brogl. fatt.emesse", kPrintDraftSales, "2"},
    {"Corrispettivi", kPrintTakings, ""},
    {"Registro unico Art.39", kPrintArt39, ""},
    {"Reg. riepilogativo Iva", kPrintVatSummaryRegister, ""},
    {"Prospetti e liq. Iva", kPrintVatSummaries, ""},
};

class TBookletBuilder {
 public:
  TBookletBuilder(CompanyContext& company, const QString& year, TmDocument* booklet)
      : company_(company), year_(year), booklet_(booklet) {
    // One listing of the folder: the archive files are found in any letter case.
    const QString folder = IAutoStp::GetRegFolder(year);
    // A folder that does not exist lists no files, and the booklet then gets headings only.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
      files_.insert(file.fileName().toUpper(), file.filePath());
  }

  void AddPeriods(int kind, int level, const QString& activity, const QString& section) {
    // Only the VAT summaries have an annual period; the loop skips the numbers between the last
    // quarter and it.
    const int last = kind == kPrintVatSummaries ? kAnnualPeriod : kLastQuarterPeriod;
    for (int period = 1; period <= last; ++period) {
      if (period > kLastQuarterPeriod && period != kAnnualPeriod) continue;
      const TAutoPrint print{kind, year_, period, activity, section};
      const QString file = files_.value(IAutoStp::GetPdfFileName(print).toUpper());
      // The archive folder decides what is listed: a period without its file gets no entry, and
      // its page data is not read.
      if (file.isEmpty()) continue;
      const TRecPageInfo pages = IAutoStp::ReadPageInfo(company_, print);
      TmItemDoc& item = booklet_->AddItem(level, IAutoStp::GetPeriodName(period), 1, 2);
      item.FileName = file;
      item.FirstPage = pages.FirstPage;
      item.PageCount = pages.Pages;
    }
  }

 private:
  CompanyContext& company_;
  QString year_;
  TmDocument* booklet_;
  QHash<QString, QString> files_;
};

}  // namespace

// On a failed query the booklet keeps the headings and documents added up to then.
Outcome BuildBooklet(CompanyContext& company, const TBookletHeading& heading, TmDocument* booklet) {
  booklet->Clear();
  booklet->Title = heading.companyCode + QStringLiteral(" - ") + heading.companyName + QStringLiteral(" (cod.fisc: ") +
                   heading.taxCode + QLatin1Char(')');
  booklet->Subtitle = QStringLiteral("Registri contabili");
  booklet->YearText = heading.year;
  const QString year = heading.year.trimmed();
  TMAdoConnection& db = company.Connection();
  QList<QVariantList> activities;
  if (!db.Select(QStringLiteral("SELECT COD, DES FROM CODATT ORDER BY ORDIVA, COD"), {}, &activities))
    return Outcome::FailureOr(db.LastError(), QStringLiteral("Lettura delle attivita' non riuscita"));
  TBookletBuilder builder(company, year, booklet);
  for (const TBookletGroup& group : kGroups) {
    const QString title = QString::fromUtf8(group.heading);
    booklet->AddGroup(title);
    booklet->AddItem(0, title, 0, 0);
    // Rests on the order of the print kinds: those from kPrintArt39 upwards have no activities, so
    // their periods stand directly under the register at level 1.
    if (group.kind >= kPrintArt39) {
      builder.AddPeriods(group.kind, 1, QString(), QString());
      continue;
    }
    for (const QVariantList& activity : activities) {
      const QString code = activity.value(0).toString().trimmed();
      const QString description = activity.value(1).toString().trimmed();
      const QString caption = description.isEmpty() ? code : description;
      booklet->AddGroup(caption);
      booklet->AddItem(1, caption, 0, 0);
      if (group.kind == kPrintTakings) {
        // Takings are filed under the fixed section "A", so no sections are read and the periods
        // stand at level 2, one higher than those of purchases and sales.
        builder.AddPeriods(group.kind, 2, code, QStringLiteral("A"));
        continue;
      }
      QList<QVariantList> sections;
      if (!db.Select(QStringLiteral("SELECT SEZ, DES FROM SEZIONALI WHERE CODATT = ? AND TIPOREG = ? "
                                    "ORDER BY CODATT, SEZ"),
                     {code, QString::fromLatin1(group.registerType)}, &sections))
        return Outcome::FailureOr(db.LastError(), QStringLiteral("Lettura dei sezionali non riuscita"));
      for (const QVariantList& section : sections) {
        const QString sez = section.value(0).toString().trimmed();
        const QString name = QLatin1Char('[') + sez + QStringLiteral("] ") + section.value(1).toString().trimmed();
        booklet->AddGroup(name);
        booklet->AddItem(2, name, 0, 0);
        builder.AddPeriods(group.kind, 3, code, sez);
      }
    }
  }
  return Outcome::Success();
}

}  // namespace crv
