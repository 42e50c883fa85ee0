#include "data/busy_wait.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>
#include <vector>

namespace crv {

namespace {
std::function<void(bool)>& View() {
  static std::function<void(bool)> view;
  return view;
}

// The operations under way on this thread, outermost first; each belongs
// to the event loop level it started at.
struct OperationFrame {
  int loopLevel = 0;
  BusyAnswer answer = BusyAnswer::AsMet;
  bool gaveUp = false;
  bool told = false;
};
thread_local std::vector<OperationFrame> frames;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// The operation the code running now belongs to; null outside one.
OperationFrame* Current() {
  if (frames.empty() || frames.back().loopLevel != LoopLevel()) return nullptr;
  return &frames.back();
}
}  // namespace

BusyOperation::BusyOperation(BusyAnswer answer) {
  if (!Current()) {
    frames.push_back({LoopLevel()});
    pushed_ = true;
  }
  if (answer != BusyAnswer::AsMet) {
    answers_ = true;
    previous_ = std::exchange(frames.back().answer, answer);
  }
}

BusyOperation::~BusyOperation() {
  if (frames.empty()) return;
  if (answers_) frames.back().answer = previous_;
  if (pushed_) frames.pop_back();
}

bool BusyOperationGaveUp() {
  const OperationFrame* f = Current();
  return f && f->gaveUp;
}

void NoteBusyGaveUp() {
  if (OperationFrame* f = Current()) f->gaveUp = true;
}

QString OperatorFailureText(const FailureText& failure) {
  if (failure.kind() != FailureKind::Busy) return failure;
  const QString busy = failure;
  OperationFrame* f = Current();
  if (!f) return busy;
  if (f->told) return QString();
  f->told = true;
  switch (f->answer) {
    case BusyAnswer::Save: return kCompanyBusyWrite;
    case BusyAnswer::Read: return kCompanyBusyRead;
    case BusyAnswer::AsMet: break;
  }
  return busy;
}

void InstallBusyWaitView(std::function<void(bool waiting)> view) { View() = std::move(view); }

// The notice is the operator's: a reader on a thread of its own waits
// without it (the operation it serves shows its own progress).
bool OnApplicationThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

void ShowBusyWait(bool waiting) {
  if (!OnApplicationThread()) return;
  if (View()) View()(waiting);
}

}  // namespace crv
