#pragma once

namespace crv {

// Paced waits (lock retries, generator retries) go through one sleeper so
// tests can count the pauses instead of sleeping.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(int milliseconds) = 0;
};

// Installs the sleeper (not owned); nullptr restores real sleeping.
void InstallSleeper(Sleeper* sleeper);
void PauseMs(int milliseconds);

// Records the pauses and returns at once.
class RecordingSleeper : public Sleeper {
 public:
  RecordingSleeper() { InstallSleeper(this); }
  ~RecordingSleeper() override { InstallSleeper(nullptr); }
  void Sleep(int milliseconds) override {
    ++pauses;
    totalMs += milliseconds;
  }
  int pauses = 0;
  long long totalMs = 0;
};

}  // namespace crv
