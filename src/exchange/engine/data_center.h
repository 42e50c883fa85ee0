#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

#include "exchange/engine/live_update.h"
#include "platform/held_file.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace crv {

// Where the update check reads and writes.
struct LiveUpdatePlaces {
  QString dataRoot;          // VERS<year>.inf of each product below it
  QString installationFile;  // config/installazione.ini
  QString workFolder;        // receives the reply
  QString savedList;         // the last list of available updates
  QString year;
};
// The program's places: the data root, <data root>/ControlCenter/LiveUpdate
// for the reply and <UpdateFolder>/liveupdate<year>.txt for the saved list.
LiveUpdatePlaces ProgramLiveUpdatePlaces();

// The online update check, once per run: the installed versions go to the
// maker's endpoint, whose reply (the list of available updates) is kept in
// the installation. Lives for the whole run. Shows nothing and waits for
// nothing itself: the request is sent and its end reported by signals,
// which the windows side waits for and turns into the box and the
// status-bar text.
class TDataCenter : public QObject {
  Q_OBJECT
 public:
  explicit TDataCenter(LiveUpdatePlaces places = ProgramLiveUpdatePlaces(), QObject* parent = nullptr);
  ~TDataCenter() override;

  // Called for every handled reply, also one that arrives after the wait.
  std::function<void(const UpdateReply&)> OnReply;

  enum class CheckResult {
    Skipped,     // a start by the sibling program's "QVA" command line
    Disabled,    // no endpoint configured (kUpdateCheckDisabledText)
    NoProducts,  // nothing to ask about
    Busy,        // another workstation holds "CHECKUPDATE", or a request is on its way
    Sent,        // the query went out: WaitEnded follows
  };
  // Sends the query and returns. The wait for it ends (WaitEnded) with the
  // reply or a failure, or with the time-out, whichever comes first; the
  // "CHECKUPDATE" lock is held until then. A later reply is still handled.
  CheckResult CheckLiveUpdate(bool qvaStart);
  // True from a sent query until its wait ends.
  bool Waiting() const { return waiting_; }
  // The query text of the last check.
  QString LastQuery() const { return lastQuery_; }
  void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
  // True while a request is still on its way.
  bool RequestPending() const { return !reply_.isNull(); }

  // At exit: stops any download, releases "DOWNLOAD" and answers true (the
  // program starts no download).
  bool QueryAbortDownload();

 signals:
  // A reply (or a failure) was handled, also one that came after the wait.
  void Completed();
  // The wait for the query sent last ended: answered in time or not.
  void WaitEnded(bool answered);

 private:
  void WebCopyCopyDone(QNetworkReply* reply);
  void WebCopyError(QNetworkReply* reply);
  void EndWait(bool answered);

  LiveUpdatePlaces places_;
  int timeoutMs_ = 10000;
  bool waiting_ = false;
  QTimer limit_;
  HeldFile checkLock_;
  QString lastQuery_;
  QNetworkAccessManager* network_ = nullptr;
  QPointer<QNetworkReply> reply_;
  HeldFile downloadLock_;
};

}  // namespace crv
