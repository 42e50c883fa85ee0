#pragma once
// Where a report's rows come from: a dataset walked row by row, or a pull
// callback asked for one line at a time ("more data").
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace crv {

class TDataSet;

class TReportSource {
 public:
  virtual ~TReportSource() = default;
  // Back to before the first row (a report runs again from its start).
  virtual void Restart() = 0;
  // Moves to the next row; false when there is none.
  virtual bool Fetch() = 0;
  virtual QVariant Value(const QString& field) const = 0;
  // The row's text of a field: through `format` (number format) when given,
  // else as the source shows it.
  virtual QString Text(const QString& field, const QString& format) const = 0;
};

// The rows of an open dataset, from its first record; the cursor moves.
class TDataSetSource : public TReportSource {
 public:
  explicit TDataSetSource(TDataSet& dataSet) : dataSet_(dataSet) {}
  void Restart() override;
  bool Fetch() override;
  QVariant Value(const QString& field) const override;
  QString Text(const QString& field, const QString& format) const override;

 private:
  TDataSet& dataSet_;
  bool started_ = false;
};

// Lines asked one at a time: `more` fills the row and returns false when
// there are no more lines; `restart` (optional) rewinds.
class TPullSource : public TReportSource {
 public:
  using MoreData = std::function<bool(QVariantMap& row)>;
  TPullSource(MoreData more, std::function<void()> restart = {})
      : more_(std::move(more)), restart_(std::move(restart)) {}
  void Restart() override {
    row_.clear();
    if (restart_) restart_();
  }
  bool Fetch() override {
    row_.clear();
    return more_(row_);
  }
  QVariant Value(const QString& field) const override { return row_.value(field); }
  QString Text(const QString& field, const QString& format) const override;

 private:
  MoreData more_;
  std::function<void()> restart_;
  QVariantMap row_;
};

}  // namespace crv
