#pragma once
#include <QString>
#include <QWidget>

class QLabel;
class QGroupBox;
class QProgressBar;

namespace crv {

// The small window a registry run shows while it works: the company in
// work with a bar over the companies and, for runs that go through each
// company's subjects, the subject in work with a bar of its own. It shows
// without blocking the program and cannot be closed while busy.
class TRegistryRunForm : public QWidget {
  Q_OBJECT
 public:
  TRegistryRunForm(const QString& caption, bool withSubjects, QWidget* parent = nullptr);

  void SetBusy(bool busy) { busy_ = busy; }
  bool Busy() const { return busy_; }
  // " " + code and " " + name of the company; the bar at done of total.
  void ShowCompany(const QString& code, const QString& name, int done, int total);
  // The subject part's heading, the subject and its bar.
  void ShowSubjectHeading(const QString& heading);
  void ShowSubject(const QString& code, const QString& name, int done, int total);
  // Lets the window paint between two steps of the run.
  static void Breathe();

  QGroupBox* LAB_DITTA;
  QLabel *LAB_CODDITTA, *LAB_RAGSOC;
  QGroupBox* LAB_SUB = nullptr;
  QLabel *LAB_CODCLI = nullptr, *LAB_DESCLI = nullptr;
  QProgressBar* ProgressMain;
  QProgressBar* ProgressSub = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool busy_ = false;
};

}  // namespace crv
