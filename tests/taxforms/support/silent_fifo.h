#pragma once
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace crv::test {

// A pipe in place of a data file, standing for a share that does not
// answer: whoever opens it to read waits until someone opens it to write,
// which no one does while the test lasts. When the test ends (or after
// `patience`, so that code which waits on it without a way out fails
// instead of hanging the suite) it lets every reader through, again and
// again, each reading nothing.
class SilentFifo {
 public:
  explicit SilentFifo(const QString& path, std::chrono::seconds patience = std::chrono::seconds(30))
      : path_(QFile::encodeName(path)) {
    made_ = ::mkfifo(path_.constData(), 0644) == 0;
    releaser_ = std::thread([this, patience] {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait_for(lock, patience, [this] { return done_; });
      do {
        lock.unlock();
        LetReadersThrough();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lock.lock();
      } while (!done_);
      lock.unlock();
      LetReadersThrough();
    });
  }
  ~SilentFifo() {
    {
      const std::lock_guard<std::mutex> lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    releaser_.join();
  }
  SilentFifo(const SilentFifo&) = delete;
  SilentFifo& operator=(const SilentFifo&) = delete;
  bool Made() const { return made_; }

 private:
  // A writer that comes and goes: a reader waiting in its opening gets the
  // pipe, and reads its end at once.
  void LetReadersThrough() const {
    const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }

  QByteArray path_;
  bool made_ = false;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::thread releaser_;
};

}  // namespace crv::test
