#pragma once

namespace crv {

// The seconds of the machine's work a run has spent: the processor time of
// the thread it runs on (the GUI thread), so other programs on a loaded
// machine do not make it larger, and paused while the operator has a box,
// a list or a shown quadro in front of him, whose time is his own.
class RunClock {
 public:
  // A fresh run: nothing spent, the clock running from its first look (a
  // run of a few instructions never reads it).
  void Start();
  double Seconds() const;
  // Pauses nest: the clock runs again when the last pause ends.
  void Pause();
  void Resume();

 private:
  double spent_ = 0;
  mutable double since_ = -1;  // -1: not read yet
  int paused_ = 0;
};

// The processor seconds the calling thread has used.
double ThreadCpuSeconds();

}  // namespace crv
