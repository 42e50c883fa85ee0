#pragma once
#include <QString>
#include <functional>
#include <vector>

namespace crv {

class TMAdoConnection;
class SchemaSession;

// (changed, version): on entry version holds the database's REL; on return
// the version reached and whether at least one step completed.
using SchemaUpdateProc = std::function<void(bool& changed, QString& version)>;

// The versions this program brings its databases to.
inline constexpr const char* CompanySchemaVersion = "6.8";
inline constexpr const char* GlobalSchemaVersion = "1.6";
inline constexpr const char* RegistrySchemaVersion = "3.9";

// What an update tells the operator: a failure's text, once the step's
// transaction has ended, the wait while another station updates, and the
// progress window of the conversions (whose Esc also stops a wait for
// another station). Without them a failure goes to the log and nothing is
// shown.
struct UpdateNotices {
  std::function<void(const QString& text)> failure;
  std::function<void(const QString& text)> waitShow;
  std::function<void()> waitClose;
  std::function<bool()> progressIsOpen;
  std::function<bool()> progressInterrupted;
  std::function<void(const QString& title, int total)> progressOpen;
  std::function<void(const QString& title, int amount)> progressAddTotal;
  std::function<void()> progressStep;
  std::function<void()> progressClose;
};

// What an updater needs from the rest of the program. Every member has a
// working default, so tools and tests run an update without a screen or
// other stations.
struct UpdateEnvironment {
  // One attempt each; the updater paces and bounds the wait itself.
  std::function<bool(const QString& name)> tryAcquireNamedLock;
  std::function<void(const QString& name)> releaseNamedLock;
  // Exclusive access to a company around each company step.
  std::function<bool(const QString& operatorCode, const QString& companyCode)> lockCompany;
  std::function<void(const QString& operatorCode, const QString& companyCode)> unlockCompany;
  // Polled while waiting for a named lock: true stops the wait (and the update).
  std::function<bool()> cancelWait;
  int lockPollMs = 250;
  int lockWaitLimitMs = 10 * 60 * 1000;

  // Progress window.
  std::function<bool()> progressIsOpen;
  std::function<void(const QString& title, int total)> progressOpen;
  std::function<void(const QString& title, int amount)> progressAddTotal;
  std::function<void()> progressStep;
  std::function<void()> progressClose;

  UpdateNotices notices;

  QString operatorCode;
  QString companyCode;

  // Services of the posting engine some company conversions call.
  std::function<int(int paymentType)> instalmentClassOfPaymentType;
  std::function<bool()> recalculateDepreciationFunds;
};

// One version step: its operations run in order, each only after the
// earlier ones succeeded; run() returns false (or throws) on failure.
struct SchemaStep {
  QString from;
  QString to;
  QString title;   // empty: no progress for this step
  int amount = 1;  // added to the progress total
  std::function<bool()> run;
};

// The protocol every updater follows: named lock (paced, bounded,
// cancellable wait), then each step whose start version is the current one,
// each inside one transaction of the updated database together with the
// new REL, so a failed step leaves nothing behind and a completed one is
// never repeated; the chain stops at the first failure. What went wrong in
// a step or the upkeep (the session's failures included) is reported after
// its transaction ended, so no message holds the database's write lock.
// With companyExclusive every step (and the upkeep) takes exclusive access
// to the company first.
struct ChainRun {
  QString lockName;
  bool companyExclusive = false;
  bool advanceProgress = true;
  TMAdoConnection* database = nullptr;
  SchemaSession* session = nullptr;
  const UpdateEnvironment* environment = nullptr;
  // Structure upkeep that leaves the version as it is (columns a database
  // made earlier still has too narrow). It runs after the steps when none
  // failed, under the same lock and exclusive access, in one transaction;
  // upkeepPending tells whether there is work, so a database that needs
  // none is opened without asking for exclusive access.
  std::function<bool()> upkeepPending;
  std::function<bool()> upkeep;
};
void RunSchemaChain(const ChainRun& run, const std::vector<SchemaStep>& steps, bool& changed,
                    QString& version);

// Reads REL of VERSIONE "01", runs the updater and writes REL back when a
// step completed. Returns the version reached ("" when there is no row).
QString UpdateDatabaseVersion(TMAdoConnection& database, const SchemaUpdateProc& updater,
                              bool* changed = nullptr);

// Reads REL of VERSIONE "01" ("" when missing).
QString ReadSchemaVersion(TMAdoConnection& database);

}  // namespace crv
