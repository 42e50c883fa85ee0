#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

#include "data/lists/list_row_pages.h"

namespace crv {

// The lines of an inquiry list: fixed lines (brought forward, later
// operations, totals, headings) around the rows of one or more queries,
// each read a page at a time and turned into lines when asked for, so a
// list of any length holds only a few pages. Lines appended after a query
// follow its rows. Copies share the pages.
template <typename Line>
class PagedLines {
 public:
  using Builder = std::function<Line(const QVariantList& row)>;

  // Runs a query whose rows follow the lines so far; runningTotalFields
  // (1-based) become the sum up to their row, across pages. False with the
  // engine's error.
  bool Load(TMAdoConnection* connection, const QString& sql, const QVariantList& values, Builder build,
            QString* error, const QList<int>& runningTotalFields = {}) {
    auto pages = std::make_shared<ListRowPages>();
    if (!pages->Load(connection, sql, values, runningTotalFields, error)) return false;
    Segment s;
    s.pages = std::move(pages);
    s.build = std::move(build);
    segments_.push_back(std::move(s));
    return true;
  }
  void append(const Line& line) {
    if (segments_.empty() || segments_.back().pages) segments_.emplace_back();
    segments_.back().fixed.append(line);
  }

  int size() const {
    int n = 0;
    for (const Segment& s : segments_) n += s.Size();
    return n;
  }
  bool isEmpty() const { return size() == 0; }
  Line at(int index) const {
    if (index < 0) return Line();
    for (const Segment& s : segments_) {
      if (index < s.Size()) return s.pages ? s.build(s.pages->Row(index)) : s.fixed.at(index);
      index -= s.Size();
    }
    return Line();
  }
  Line operator[](int index) const { return at(index); }
  Line first() const { return at(0); }
  Line last() const { return at(size() - 1); }
  // Pages of query rows held in memory now.
  int CachedPages() const {
    int n = 0;
    for (const Segment& s : segments_)
      if (s.pages) n += s.pages->CachedPageCount();
    return n;
  }

  class Iterator {
   public:
    Iterator(const PagedLines* lines, int index) : lines_(lines), index_(index) {}
    Line operator*() const { return lines_->at(index_); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }

   private:
    const PagedLines* lines_;
    int index_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, size()); }

 private:
  struct Segment {
    QList<Line> fixed;
    std::shared_ptr<const ListRowPages> pages;  // set: the rows of a query
    Builder build;
    int Size() const { return pages ? pages->Count() : int(fixed.size()); }
  };
  std::vector<Segment> segments_;
};

}  // namespace crv
