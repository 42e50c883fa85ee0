#pragma once
namespace crv {

class TPCodeQuadro;
struct QuadroSession;

// A run's hold on its session: the outermost hold starts the run (its
// clock, no stop, nothing written yet) and ends it, keeping what it wrote
// into the declaration's files when it completed and nothing when it was
// stopped; the holds inside it belong to the same run.
class RunScope {
 public:
  // The session is the one the caller holds for the run.
  RunScope(TPCodeQuadro& quadro, QuadroSession& session);
  ~RunScope();
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  TPCodeQuadro& quadro_;
  QuadroSession& session_;
};

}  // namespace crv
