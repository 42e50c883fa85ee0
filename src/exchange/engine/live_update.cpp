/*
 * Prepares the online update check and applies its answer, leaving the network exchange to the
 * caller. The settings name the products, ReadInstalledVersions joins them with the versions on
 * disk, and BuildUpdateQuery and UpdateQueryUrl turn that into the address to request. The caller
 * puts the answer in a file, which HandleUpdateReply consumes and uses to replace, remove or leave
 * the saved list. Unreadable files raise no error: they give empty versions or a reply of kind
 * Nothing.
 */
#include "exchange/engine/live_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QUrl>

#include "platform/codepage.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace crv {

const char* const kUpdateCheckDisabledText =
    "Controllo aggiornamenti disattivato: indirizzo non configurato in config/installazione.ini";

namespace {

// A reply line longer than this is not an update list.
constexpr int kLongestReplyLine = 4096;

QString FirstLineOf(const QString& path) {
  QFile f(ResolvePath(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  // Reads at most 4096 bytes, so a file without line ends is not loaded whole; the loop below
  // strips "\n" and "\r\n" alike.
  QByteArray line = f.readLine(kLongestReplyLine);
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return DecodeText(line).trimmed();
}

// The reply's lines as a text list keeps them: split at line ends, a
// final line end adding no line.
QList<QByteArray> ReplyLines(QByteArray data) {
  // "a\r\nb\r\n" becomes "a\nb\n", splits into "a", "b" and an empty piece, and the last is
  // dropped: two lines. An empty reply gives no lines at all, so callers must check before taking
  // the first.
  data.replace("\r\n", "\n");
  QList<QByteArray> lines = data.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  // A carriage return can still end a line, as in "a\r\r\n" or a final "\r" without a newline; one
  // left inside a line is caught by GarbageLine.
  for (QByteArray& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  return lines;
}

// The first line (1-based) a text file would not hold; 0 when none.
int GarbageLine(const QList<QByteArray>& lines) {
  for (int i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > kLongestReplyLine) return i + 1;
    for (const char c : lines[i]) {
      // Plain char may be signed: an accented letter's byte, 0x80 or above, would then be negative
      // and count as a control character.
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 && u != '\t') return i + 1;
      if (u == 0x7F) return i + 1;
    }
  }
  return 0;
}

}  // namespace

UpdateSettings ReadUpdateSettings(const QString& installationFile) {
  IniFile ini;
  ini.load(installationFile);
  UpdateSettings s;
  s.address = ini.readString(QStringLiteral("AGGIORNAMENTI"), QStringLiteral("Indirizzo")).trimmed();
  const QString products = ini.readString(QStringLiteral("AGGIORNAMENTI"), QStringLiteral("Prodotti"));
  // "fis, slv;" gives FIS and SLV: a run of separators counts as one, and the empty piece at the
  // end is skipped.
  for (const QString& p : products.split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts))
    s.products << p.trimmed().toUpper();
  return s;
}

InstalledVersions ReadInstalledVersions(const QString& dataRoot, const QString& year, const QStringList& products) {
  InstalledVersions v;
  v.read = true;
  const QString file = QStringLiteral("VERS") + year + QStringLiteral(".inf");
  // For the year 2024 each folder is searched for VERS2024.inf; a missing one leaves that version
  // empty without changing the present marks, which come from products alone.
  auto version = [&](const char* folder) { return FirstLineOf(QDir(QDir(dataRoot).filePath(folder)).filePath(file)); };
  v.sulvaro = version("QV-SULVARO");
  v.corvela = version("QV-CORVELA");
  v.fiscal = version("FISCALI");
  auto listed = [&](const char* code) { return products.contains(QLatin1String(code), Qt::CaseInsensitive); };
  v.corvelaPresent = true;  // this program
  v.fiscalPresent = listed("FIS");
  v.sulvaroPresent = listed("SLV");
  v.payrollPresent = listed("TRN");
  return v;
}

QString AddQueryPair(const QString& query, const QString& key, const QString& value) {
  // Only the value is encoded, so key must already be fit for a URL. An empty query with verCRV
  // and "1.2 b" gives "?verCRV=1.2%20b".
  return query + (query.isEmpty() ? QStringLiteral("?") : QStringLiteral("&")) + key + QLatin1Char('=') +
         QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Presence decides, not the version: a present product whose version is empty still sends its key,
// as in "verFIS=".
QString BuildUpdateQuery(const InstalledVersions& v) {
  QString query;
  if (v.corvelaPresent) query = AddQueryPair(query, QStringLiteral("verCRV"), v.corvela);
  if (v.fiscalPresent) query = AddQueryPair(query, QStringLiteral("verFIS"), v.fiscal);
  if (v.sulvaroPresent) query = AddQueryPair(query, QStringLiteral("verSLV"), v.sulvaro);
  if (v.payrollPresent) query = AddQueryPair(query, QStringLiteral("verTRN"), v.payroll);
  return query;
}

QString UpdateQueryUrl(const QString& address, const QString& query) {
  QString base = address.trimmed();
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base + QStringLiteral("liveupdate/queryupdates.asp") + query;
}

UpdateReply HandleUpdateReply(const QString& replyFile, const QString& savedListFile) {
  UpdateReply reply;
  QFile file(replyFile);
  if (!file.exists()) return reply;
  QByteArray data;
  if (file.open(QIODevice::ReadOnly)) data = file.readAll();
  file.close();
  // The reply is deleted before it is judged, so the same one is not handled again at the next
  // run; everything below works on the bytes in data.
  QFile::remove(replyFile);
  const QList<QByteArray> lines = ReplyLines(data);
  const QString name = QFileInfo(replyFile).fileName();
  // All lines are checked before the header is looked at, so a reply that starts well but turns to
  // garbage further down cannot replace the saved list.
  if (const int bad = GarbageLine(lines)) {
    reply.kind = UpdateReply::Unrecognised;
    reply.message = QStringLiteral("Risposta del controllo aggiornamenti non valida: %1, riga %2").arg(name).arg(bad);
    return reply;
  }
  const QString first = lines.isEmpty() ? QString() : DecodeText(lines.first()).trimmed();
  if (first.section(QLatin1Char(';'), 0, 0).trimmed() == QLatin1String("ID")) {
    // A header alone announces nothing and leaves an earlier saved list in place.
    if (lines.size() < 2) return reply;
    QDir().mkpath(QFileInfo(savedListFile).absolutePath());
    // QSaveFile replaces the list only at commit, so a failed write keeps the previous one. The
    // kind then stays Nothing, and the user is not told of updates that were not saved. The bytes
    // are stored as received, undecoded.
    QSaveFile saved(savedListFile);
    if (!saved.open(QIODevice::WriteOnly) || saved.write(data) != data.size() || !saved.commit()) return reply;
    reply.kind = UpdateReply::Announced;
    reply.message = QStringLiteral(
        "Sono disponibili nuovi aggiornamenti.\nPer eseguire il download selezionare\n -> Aggiornamenti on-line\n"
        "dal menù [OnLine] della procedura");
    return reply;
  }
  // 23 is the length of the text compared, so whatever follows it on the line is ignored.
  if (first.left(23) == QLatin1String("// Nessun aggiornamento")) {
    QFile::remove(savedListFile);
    reply.kind = UpdateReply::NoUpdates;
    return reply;
  }
  // A blank first line stays Nothing, even with more lines after it.
  if (!first.isEmpty()) {
    reply.kind = UpdateReply::Unrecognised;
    reply.message = QStringLiteral("Risposta del controllo aggiornamenti non valida: %1, riga 1").arg(name);
  }
  return reply;
}

}  // namespace crv
