#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QTableWidget;

namespace crv {

// A list of lines to pick one from; separator lines cannot be chosen.
class TWinFORMSEL : public QDialog {
  Q_OBJECT
 public:
  explicit TWinFORMSEL(QWidget* parent = nullptr);
  void SetTitle(const QString& title);
  void LoadItems(const QStringList& lines);
  void SetFontSize(int size);
  void Choose();
  void Cancel() { reject(); }
  QTableWidget* Grid() const { return grid_; }
  int ChosenIndex = -1;  // NRRIGA of the chosen line

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* title_ = nullptr;
  QTableWidget* grid_ = nullptr;
};

// Returns the chosen line's index from 1, or 0.
int SelectFromList(const QString& title, const QStringList& lines, int fontSize = 0);
// Comma-separated text, at most 100 lines, ending at the first empty item.
int SelectFromTextList(const QString& title, const QString& text, int fontSize = 0);

// The free-text search box used before opening a list on descriptions.
class TWinSelDes : public QDialog {
  Q_OBJECT
 public:
  explicit TWinSelDes(QWidget* parent = nullptr);
  QLabel* LabDes = nullptr;
  class QLineEdit* FINDFIELD = nullptr;
};

// The free-text search box (TWinSelDes) with the caller's caption, label and
// help; empty texts keep the box's own. The field starts with prefill. True
// when the operator confirmed; text is then what was typed.
bool AskSearchText(const QString& caption, const QString& label, const QString& help,
                   const QString& prefill, QString& text);

}  // namespace crv
