/*
 * Asks the configured endpoint which updates exist for the installed products and keeps the
 * answer. CheckLiveUpdate builds the query, takes the CHECKUPDATE lock, sends the request and
 * starts a timer; the reply or the time-out, whichever comes first, ends the wait through EndWait,
 * which frees the lock. The request runs on after a time-out, so reply_ and waiting_ are separate
 * states.
 */
#include "exchange/engine/data_center.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>

#include "common/folders.h"
#include "common/program_identity.h"
#include "data/named_lock.h"

namespace crv {

namespace {

QString ReplyFileName(const QString& year) { return QStringLiteral("liveupdate") + year + QStringLiteral(".txt"); }

bool SuccessfulStatus(QNetworkReply* reply) {
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  return reply->error() == QNetworkReply::NoError && status.isValid() && status.toInt() >= 200 &&
         status.toInt() < 300;
}

}  // namespace

LiveUpdatePlaces ProgramLiveUpdatePlaces() {
  const QString year = QString::fromLatin1(ProgramYear);
  return LiveUpdatePlaces{DataRoot, InstallationSettingsFile(), QDir(ControlCenterFolder).filePath("LiveUpdate"),
                          QDir(UpdateFolder).filePath(ReplyFileName(year)), year};
}

TDataCenter::TDataCenter(LiveUpdatePlaces places, QObject* parent)
    : QObject(parent), places_(std::move(places)), network_(new QNetworkAccessManager(this)) {
  limit_.setSingleShot(true);
  connect(&limit_, &QTimer::timeout, this, [this] { EndWait(false); });
}

TDataCenter::~TDataCenter() {
  if (waiting_) ReleaseNamedLock(QStringLiteral("CHECKUPDATE"), checkLock_, true);
  if (!reply_) return;
  // Disconnected first: abort emits finished at once, and the handler would otherwise run on an
  // object being destroyed.
  reply_->disconnect(this);
  reply_->abort();
}

TDataCenter::CheckResult TDataCenter::CheckLiveUpdate(bool qvaStart) {
  if (qvaStart) return CheckResult::Skipped;
  const UpdateSettings settings = ReadUpdateSettings(places_.installationFile);
  const InstalledVersions versions = ReadInstalledVersions(places_.dataRoot, places_.year, settings.products);
  // Built before the refusals below, so LastQuery holds the query also when the check ends as
  // Disabled or Busy.
  lastQuery_ = BuildUpdateQuery(versions);
  if (settings.address.isEmpty()) return CheckResult::Disabled;
  if (lastQuery_.isEmpty()) return CheckResult::NoProducts;
  // One request at a time: a reply still on its way from an earlier check
  // is left to arrive.
  if (reply_) return CheckResult::Busy;
  if (!AcquireNamedLock(QStringLiteral("CHECKUPDATE"), checkLock_, true)) return CheckResult::Busy;

  waiting_ = true;
  QNetworkRequest request(QUrl::fromEncoded(UpdateQueryUrl(settings.address, lastQuery_).toUtf8()));
  QNetworkReply* reply = network_->get(request);
  reply_ = reply;
  // The request outlives the wait: a late reply is still handled once.
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    if (SuccessfulStatus(reply))
      WebCopyCopyDone(reply);
    else
      WebCopyError(reply);
    // Deleted later because this runs inside the reply's own signal; reply_ turns null only at
    // that deletion, and until then a new check answers Busy.
    reply->deleteLater();
    EndWait(true);
  });
  limit_.start(timeoutMs_);
  return CheckResult::Sent;
}

// Reached from both the timer and the reply; waiting_ lets only the first through. With the limit
// at 10000 ms and a reply after 12 s, the timer emits WaitEnded(false) and the reply's call does
// nothing.
void TDataCenter::EndWait(bool answered) {
  if (!waiting_) return;
  waiting_ = false;
  limit_.stop();
  ReleaseNamedLock(QStringLiteral("CHECKUPDATE"), checkLock_, true);
  emit WaitEnded(answered);
}

void TDataCenter::WebCopyCopyDone(QNetworkReply* reply) {
  // Only a successful answer becomes the reply file: an error page is
  // never taken for a list.
  const QString replyFile = QDir(places_.workFolder).filePath(ReplyFileName(places_.year));
  QDir().mkpath(places_.workFolder);
  QSaveFile out(replyFile);
  const QByteArray body = reply->readAll();
  // Until commit the previous reply file stays in place, so a short write never leaves half a list
  // to be handled.
  if (out.open(QIODevice::WriteOnly) && out.write(body) == body.size() && out.commit()) {
    const UpdateReply handled = HandleUpdateReply(replyFile, places_.savedList);
    if (OnReply) OnReply(handled);
  }
  emit Completed();
}

void TDataCenter::WebCopyError(QNetworkReply*) { emit Completed(); }

bool TDataCenter::QueryAbortDownload() {
  ReleaseNamedLock(QStringLiteral("DOWNLOAD"), downloadLock_, true);
  return true;
}

}  // namespace crv
