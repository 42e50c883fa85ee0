#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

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
// the installation. Lives for the whole run. Shows nothing itself: the
// windows side turns its reports into the box and the status-bar text.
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
    Busy,        // another workstation holds "CHECKUPDATE"
    Answered,    // the reply (or a failure) ended the wait
    TimedOut,    // the wait ended first; a later reply is still handled
  };
  // Sends the query and waits for the completion flag or the time-out,
  // pumping events meanwhile; the "CHECKUPDATE" lock is released on every
  // path.
  CheckResult CheckLiveUpdate(bool qvaStart);
  // The query text of the last check.
  QString LastQuery() const { return lastQuery_; }
  void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
  // True while a request is still on its way.
  bool RequestPending() const { return !reply_.isNull(); }

  // At exit: stops any download, releases "DOWNLOAD" and answers true (the
  // program starts no download).
  bool QueryAbortDownload();

 signals:
  void Completed();

 private:
  void WebCopyCopyDone(QNetworkReply* reply);
  void WebCopyError(QNetworkReply* reply);

  LiveUpdatePlaces places_;
  int timeoutMs_ = 10000;
  bool completed_ = false;
  QString lastQuery_;
  QNetworkAccessManager* network_ = nullptr;
  QPointer<QNetworkReply> reply_;
  HeldFile downloadLock_;
};

}  // namespace crv
