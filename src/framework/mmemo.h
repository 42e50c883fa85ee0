#pragma once
#include <QPlainTextEdit>
#include <QStringList>

#include "framework/choice_control.h"

namespace crv {

using TChangeMemoEvent =
    std::function<void(QObject* sender, const QStringList& oldLines, const QStringList& newLines)>;

// Multi-line text. Its change is counted when it is left, not per key.
class TMMemo : public QPlainTextEdit, public ChoiceControl {
  Q_OBJECT
 public:
  explicit TMMemo(QWidget* parent = nullptr, TRuzevConf* conf = nullptr);

  TChangeMemoEvent OnChangeValue;
  bool WantReturns = true;

  QStringList Value() const { return lines_; }
  void SetValue(const QStringList& lines);
  // The lines the memo shows.
  QStringList ShownLines() const;
  void SetWordWrap(bool on);
  void DoChangeValue();

  void Loaded() override;

 protected:
  void TakeShownValue() override { lines_ = ShownLines(); }
  void ApplyShownValue() override { SetValue(ShownLines()); }
  void ExitAccepted() override;
  void StoreValue() override { saved_ = lines_; }
  void RestoreValue() override;
  void ClearValue() override { SetValue(QStringList()); }
  void ApplyModeColours() override { ApplyColors(); }
  // The memo stays enabled (it scrolls); modes make it read-only.
  void OpenForInsert() override { setReadOnly(false); }
  void OpenForChange() override { setReadOnly(NotEnableVar); }
  void OpenForQuery() override { setReadOnly(NotEnableQuery); }
  void CloseForView() override { setReadOnly(true); }
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void ShowLines();
  void ApplyColors();

  QStringList lines_;
  QStringList saved_;
};

}  // namespace crv
