#pragma once
#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

#include "data/lists/list_row_pages.h"

namespace crv {

// The lines of an inquiry list: a few fixed lines before and after (brought
// forward, later operations, totals) and between them the rows of one query,
// read a page at a time (or all at once when they fit in one page) and
// turned into lines when asked for, so a list of any length holds only a
// few pages. Copies share the pages.
template <typename Line>
class PagedLines {
 public:
  using Builder = std::function<Line(const QVariantList& row)>;

  // Runs the query of the middle lines; false with the engine's error.
  // Lines appended before it come first, those appended after it last.
  bool Load(TMAdoConnection* connection, const QString& sql, const QVariantList& values, Builder build,
            QString* error) {
    auto pages = std::make_shared<ListRowPages>();
    if (!pages->Load(connection, sql, values, {}, error)) return false;
    pages_ = std::move(pages);
    rows_.reset();
    build_ = std::move(build);
    return true;
  }
  // The middle lines when the caller has read them all already (a list
  // that fits in one page needs no temporary table).
  void SetRows(QList<QVariantList> rows, Builder build) {
    pages_.reset();
    rows_ = std::make_shared<const QList<QVariantList>>(std::move(rows));
    build_ = std::move(build);
  }
  void append(const Line& line) { (pages_ || rows_ ? tail_ : head_).append(line); }

  int size() const { return int(head_.size()) + Paged() + int(tail_.size()); }
  bool isEmpty() const { return size() == 0; }
  Line at(int index) const {
    if (index < 0 || index >= size()) return Line();
    if (index < head_.size()) return head_.at(index);
    const int paged = index - int(head_.size());
    if (paged < Paged()) return build_(rows_ ? rows_->at(paged) : pages_->Row(paged));
    return tail_.at(paged - Paged());
  }
  Line operator[](int index) const { return at(index); }
  Line first() const { return at(0); }
  Line last() const { return at(size() - 1); }
  // Pages of query rows held in memory now.
  int CachedPages() const { return pages_ ? pages_->CachedPageCount() : 0; }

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
  int Paged() const { return rows_ ? int(rows_->size()) : pages_ ? pages_->Count() : 0; }

  QList<Line> head_, tail_;
  std::shared_ptr<const ListRowPages> pages_;
  std::shared_ptr<const QList<QVariantList>> rows_;
  Builder build_;
};

}  // namespace crv
