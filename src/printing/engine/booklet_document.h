#pragma once
// The register booklet as the viewer shows it: the archive PDFs of one
// company year arranged as a tree of print kinds, activities, sections and
// periods, with the page counts of each document and group. Widget-free: the
// viewer builds its tree nodes from the entries' levels and parents.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "common/outcome.h"

namespace crv {

class CompanyContext;

// One entry of the booklet: a heading (no file) or a document.
struct TmItemDoc {
  int Level = 0;  // 0-3
  QString Caption;
  QString FileName;  // the PDF of a document entry; empty for a heading
  int FirstPage = 0;  // the document's first page within its register
  int PageCount = 0;
  int ImageIndex = -1;  // headings 0 and 0, documents 1 and 2
  int SelectedIndex = -1;
  int GroupIndex = -1;  // the group current when the entry was added
  bool Hidden = false;  // a heading without documents below it, and what it holds
  int Parent = -1;      // the entry this one hangs from in the tree (BuildTree)

  bool IsDocument() const { return !FileName.isEmpty(); }
};

class TmDocument {
 public:
  QString Title;     // code + " - " + company name + " (cod.fisc: " + tax code + ")"
  QString Subtitle;  // "Registri contabili"
  QString YearText;
  int CurrentGroup = -1;  // index of the last group added

  void Clear();
  void AddGroup(const QString& name);
  // Appends an entry in the current group and returns it for its file.
  TmItemDoc& AddItem(int level, const QString& caption, int picture, int selectedPicture);
  int Count() const { return int(items_.size()); }
  // An empty entry for an index out of range.
  const TmItemDoc& Item(int index) const;
  // Empty for an index out of range.
  QString GroupName(int index) const;
  int GroupCount() const { return int(groupNames_.size()); }

  // Hides the headings with no document below them (with everything they
  // hold) and links every visible entry to its parent. Answers the first
  // document entry, -1 when the booklet has none.
  int BuildTree();
  // The files of the documents of a group (of all groups for -1) that exist
  // on disk, in booklet order.
  QStringList ListFiles(int group = -1) const;
  // The next or previous document entry from index, -1 when there is none.
  int NextDocumentNode(int index) const;
  int PriorDocumentNode(int index) const;
  int DocumentCount() const;
  int TotalPages() const;
  int GroupPages(int group) const;

 private:
  std::vector<TmItemDoc> items_;
  QStringList groupNames_;
  TmItemDoc empty_;
};

// What the booklet heads with.
struct TBookletHeading {
  QString companyCode;
  QString companyName;
  QString taxCode;
  QString year;
};

// Fills the booklet with the archive files of the year that exist
// (<company folder>/REG-<year>), each with its page information.
Outcome BuildBooklet(CompanyContext& company, const TBookletHeading& heading, TmDocument* booklet);

}  // namespace crv
