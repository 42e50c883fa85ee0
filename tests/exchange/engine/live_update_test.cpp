// The update check's rules: versions, the query, what each reply does to
// the saved list, damaged replies.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "exchange/engine/live_update.h"
#include "support/mutations.h"

namespace crv::test {
namespace {

// Runs the update check offline: version files and settings go into temporary folders, query texts
// are compared as strings, and replies are written to disk and given to the handler. The handler
// consumes the reply file and then replaces, deletes or keeps the saved list, so the tests look at
// both files after each call. This helper makes the folder first and truncates an existing file,
// which lets a loop restore the same starting state.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// The marker text keeps an absent file apart from an empty one, since both would otherwise read as
// no bytes.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(LiveUpdate, VersionsAndTheQueryText) {
  QTemporaryDir root;
  // Folder and file names are matched whatever their case. Only the first line counts, trimmed at
  // both ends, while a space inside it is kept and encoded as %20.
  Write(root.filePath("QV-Corvela/Vers2011.INF"), "12.6\r\nrilascio di giugno\r\n");
  Write(root.filePath("fiscali/VERS2011.inf"), "  11.2 beta \r\n");
  Write(root.filePath("QV-SULVARO/VERS2010.inf"), "9.9\r\n");  // another year: not read
  struct Case {
    QStringList products;
    QString query;
  } cases[] = {
      {{}, "?verCRV=12.6"},
      {{"FIS"}, "?verCRV=12.6&verFIS=11.2%20beta"},
      {{"fis", "SLV"}, "?verCRV=12.6&verFIS=11.2%20beta&verSLV="},  // a missing file sends an empty version
      {{"TRN", "SLV", "FIS"}, "?verCRV=12.6&verFIS=11.2%20beta&verSLV=&verTRN="},
      {{"CRV"}, "?verCRV=12.6"},
  };
  // The main product always comes first and is not repeated when listed. The others follow in a
  // fixed order, whatever the order or case they were given in.
  for (const Case& c : cases) {
    const InstalledVersions v = ReadInstalledVersions(root.path(), "2011", c.products);
    EXPECT_TRUE(v.read);
    EXPECT_EQ(BuildUpdateQuery(v), c.query) << c.products.join(",").toStdString();
  }
  // Separators inside a value are encoded, otherwise the & would start a new pair: 1&2=3? becomes
  // 1%262%3D3%3F.
  EXPECT_EQ(AddQueryPair("", "verCRV", "1&2=3?"), "?verCRV=1%262%3D3%3F");
  EXPECT_EQ(UpdateQueryUrl("http://updates.example:8080/base", "?verCRV=1"),
            "http://updates.example:8080/base/liveupdate/queryupdates.asp?verCRV=1");
}

TEST(LiveUpdate, SettingsOfTheInstallationFile) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("installazione.ini");
  EXPECT_TRUE(ReadUpdateSettings(ini).address.isEmpty());
  // The spaces around the address and the lower-case product code are deliberate: values are
  // trimmed and codes put in upper case.
  Write(ini, "[Aggiornamenti]\r\nindirizzo= http://127.0.0.1:9/ \r\nProdotti=fis, SLV\r\n");
  const UpdateSettings s = ReadUpdateSettings(ini);
  EXPECT_EQ(s.address, "http://127.0.0.1:9/");
  EXPECT_EQ(s.products, (QStringList{"FIS", "SLV"}));
}

TEST(LiveUpdate, WhatEachReplyDoesToTheSavedList) {
  const QByteArray announcing = "ID;PRODOTTO;VERSIONE\r\n1;CRV;12.7\r\n";
  struct Case {
    const char* title;
    // The binary case gives its length, 13, because a QByteArray built from a plain literal would
    // stop at the zero byte.
    QByteArray reply;
    bool hadList;
    UpdateReply::Kind kind;
    QByteArray listAfter;
  } cases[] = {
      {"updates listed", announcing, true, UpdateReply::Announced, announcing},
      {"updates listed, no list before", announcing, false, UpdateReply::Announced, announcing},
      {"nothing available", "// Nessun aggiornamento disponibile\r\n", true, UpdateReply::NoUpdates, "<missing>"},
      {"header alone", "ID;PRODOTTO;VERSIONE\r\n", true, UpdateReply::Nothing, "old list"},
      {"empty reply", "", true, UpdateReply::Nothing, "old list"},
      {"an error page", "<html><body>Errore</body></html>\r\n", true, UpdateReply::Unrecognised, "old list"},
      {"binary", QByteArray("ID;X\r\n1;\0;2\r\n", 13), true, UpdateReply::Unrecognised, "old list"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString reply = dir.filePath("work/liveupdate2011.txt"), saved = dir.filePath("UpDate/2011/liveupdate2011.txt");
    // Without an earlier list its folder does not exist either, so the handler has to create it
    // before it can save an announcement.
    if (c.hadList) Write(saved, "old list");
    Write(reply, c.reply);
    const UpdateReply r = HandleUpdateReply(reply, saved);
    EXPECT_EQ(r.kind, c.kind) << c.title;
    // The reply is removed whatever its kind, even when it is not recognised.
    EXPECT_FALSE(QFile::exists(reply)) << c.title;
    // The condition groups as (had a list or announced) ? expected list : missing, since || binds
    // tighter than ?:.
    EXPECT_EQ(Read(saved), c.hadList || c.kind == UpdateReply::Announced ? c.listAfter : QByteArray("<missing>"))
        << c.title;
  }
  QTemporaryDir dir;
  Write(dir.filePath("r.txt"), announcing);
  EXPECT_EQ(HandleUpdateReply(dir.filePath("r.txt"), dir.filePath("s.txt")).message,
            "Sono disponibili nuovi aggiornamenti.\nPer eseguire il download selezionare\n -> Aggiornamenti on-line\n"
            "dal menù [OnLine] della procedura");
  // The control byte is in the third line, counting the header as the first. The message gives the
  // file's name without its folder.
  Write(dir.filePath("r.txt"), QByteArray("ID;X\r\n1;CRV\r\n2;\x01\r\n"));
  EXPECT_EQ(HandleUpdateReply(dir.filePath("r.txt"), dir.filePath("s.txt")).message,
            "Risposta del controllo aggiornamenti non valida: r.txt, riga 3");
  // No reply file: nothing at all.
  EXPECT_EQ(HandleUpdateReply(dir.filePath("none.txt"), dir.filePath("s.txt")).kind, UpdateReply::Nothing);
}

TEST(LiveUpdate, DamagedRepliesNeverLoseTheSavedList) {
  const QByteArray intact = "ID;PRODOTTO;VERSIONE;NOTE\r\n1;CRV;12.7;correzioni\r\n2;FIS;11.3;modelli 2011\r\n";
  QTemporaryDir dir;
  const QString reply = dir.filePath("liveupdate2011.txt"), saved = dir.filePath("saved.txt");
  Mutator mutator(2011);
  for (int i = 0; i < 300; ++i) {
    // Restored in each round, because the round before may have replaced or deleted it.
    Write(saved, "old list");
    const QByteArray damaged = mutator.Next(intact);
    Write(reply, damaged);
    const UpdateReply r = HandleUpdateReply(reply, saved);
    EXPECT_FALSE(QFile::exists(reply));
    switch (r.kind) {
      case UpdateReply::Announced:
        // An accepted reply is saved byte for byte, damage included.
        EXPECT_EQ(Read(saved), damaged) << i;
        // Damage may hit the values, but a reply that no longer begins with the header's ID must
        // not pass as an announcement.
        EXPECT_TRUE(damaged.startsWith("ID;") || damaged.trimmed().startsWith("ID")) << i;
        break;
      case UpdateReply::NoUpdates:
        EXPECT_FALSE(QFile::exists(saved)) << i;
        break;
      // Both remaining kinds, nothing and unrecognised, must keep the old list; only the
      // unrecognised one has to name a line.
      default:
        EXPECT_EQ(Read(saved), "old list") << i;
        if (r.kind == UpdateReply::Unrecognised) EXPECT_TRUE(r.message.contains(", riga ")) << i;
    }
  }
}

}  // namespace
}  // namespace crv::test
