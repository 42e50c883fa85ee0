#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/mutations.h"
#include "taxforms/engine/byte_fields.h"
#include "taxforms/engine/program_file.h"
#include "taxforms/support/own_folders_quadro.h"

namespace crv {
namespace {

// Damaged copies of a quadro's files. Every open either refuses with a
// message naming the damaged file, or opens (or stays empty) telling the
// operator nothing that does not name it; every field of every record of
// an open quadro reads inside its buffers; and nothing is ever written.
class DamagedQuadro : public test::OwnFoldersQuadro {
 protected:
  void Write(const QString& text, const QString& name) {
    test::WriteQuadro(text, bin_, dati_);
    name_ = name;
    if (!QFile::exists(File(".DEW"))) test::PutFileBytes(File(".DEW"), QByteArray(512, '\0'));
    if (!QFile::exists(File(".MSG"))) test::PutFileBytes(File(".MSG"), BuildMessageFile({"Uno", "Due", "Tre"}));
    for (const char* ext : {".DEF", ".DEW", ".MOD", ".CMP", ".CMG", ".PRG", ".MSG", ".DAT"})
      intact_[QLatin1String(ext)] = test::FileBytes(File(ext));
  }
  QString File(const char* ext) const {
    return (QLatin1String(ext) == QLatin1String(".DAT") ? dati_ : bin_) + '/' + name_ + QLatin1String(ext);
  }
  void Restore() {
    for (auto it = intact_.begin(); it != intact_.end(); ++it)
      test::PutFileBytes(File(it.key().toLatin1().constData()), it.value());
  }
  QMap<QString, QByteArray> Files() const {
    QMap<QString, QByteArray> bytes;
    for (auto it = intact_.cbegin(); it != intact_.cend(); ++it)
      bytes[it.key()] = test::FileBytes(File(it.key().toLatin1().constData()));
    return bytes;
  }
  // Opens the quadro whose file ext is damaged and reads every field of
  // every record; what the open answered and said must name that file (the
  // header describes the other files and the program: its damage may be
  // found in one of them, which is named, or in the quadro's program).
  void OpenAndReadAll(const char* ext, const std::string& copy) {
    const QString file = name_ + QLatin1String(ext);
    auto named = [&](const QString& message) {
      if (message.contains(file)) return true;
      return file.endsWith(QLatin1String(".DEF")) &&
             (message.contains(name_ + QLatin1Char('.')) || message.contains(QStringLiteral("quadro ") + name_ + ' '));
    };
    const QMap<QString, QByteArray> before = Files();
    host_.errors.clear();
    quadro_.SetCurrentQuadro(name_);
    const Outcome opened = quadro_.OpenModelFiles(0);
    if (!opened) {
      EXPECT_TRUE(named(opened.Message())) << copy << ": " << opened.Message().toStdString();
      EXPECT_FALSE(quadro_.IsOpen()) << copy;
      ++refused_;
    } else if (quadro_.IsOpen()) {
      const int records = qMin(quadro_.RecordCount(1), 50);
      for (int r = 1; r <= records; ++r) {
        quadro_.ReadTableRecord(1, r);
        for (int f = 1; f <= quadro_.FieldCount(); ++f) quadro_.GetFieldValue(f);
      }
      ++accepted_;
    }
    for (const QString& error : host_.errors)
      EXPECT_TRUE(named(error)) << copy << ": " << error.toStdString();
    quadro_.CloseQuadro();
    EXPECT_TRUE(Files() == before) << copy << ": a file was written";
  }

  QString name_;
  QMap<QString, QByteArray> intact_;
  int accepted_ = 0, refused_ = 0;
};

QString TinyWithRecords() {
  return test::TinyQuadroText() + QStringLiteral(
      "\n[COMMENTS]\n1|3|Nome\n2|0|Importo\n"
      "\n[RECORD 1]\nNOME=UNO\nIMPORTO=12.5\nNUMERO=3\n\n[RECORD 2]\nNOME=DUE\nSEGNO=-\n");
}

TEST_F(DamagedQuadro, EveryTruncationOfEveryFile) {
  Write(TinyWithRecords(), QStringLiteral("QT"));
  for (auto it = intact_.cbegin(); it != intact_.cend(); ++it) {
    for (qsizetype length = 0; length < it.value().size(); ++length) {
      test::PutFileBytes(File(it.key().toLatin1().constData()), it.value().left(length));
      OpenAndReadAll(it.key().toLatin1().constData(), it.key().toStdString() + " cut to " + std::to_string(length));
    }
    Restore();
  }
  // The model files refuse their short copies; the data file's are read.
  EXPECT_GT(refused_, 0);
  EXPECT_GT(accepted_, 0);
}

TEST_F(DamagedQuadro, MutatedCopiesOfTheF24AndTheTinyQuadro) {
  for (const auto& [text, name, seed] : {std::tuple{test::F24SourceText() + "\n[RECORD 1]\nIDKEY=110000000001\n"
                                                                             "S2DEB01=100.5\n",
                                                    QStringLiteral("F24"), 2011u},
                                         std::tuple{TinyWithRecords(), QStringLiteral("QT"), 76u}}) {
    Write(text, name);
    test::Mutator mutator(seed);
    for (int round = 0; round < 60; ++round) {
      for (auto it = intact_.cbegin(); it != intact_.cend(); ++it) {
        test::PutFileBytes(File(it.key().toLatin1().constData()), mutator.Next(it.value()));
        OpenAndReadAll(it.key().toLatin1().constData(),
                       name.toStdString() + it.key().toStdString() + " copy " + std::to_string(round));
        test::PutFileBytes(File(it.key().toLatin1().constData()), it.value());
      }
    }
  }
  EXPECT_GT(refused_, 0);
  EXPECT_GT(accepted_, 0);
}

// Extreme values in every count, position, length and size of the layouts.
TEST_F(DamagedQuadro, ExtremeValuesInEveryWord) {
  Write(TinyWithRecords(), QStringLiteral("QT"));
  const int extremes[] = {-32768, -1, 0, 1, 255, 2049, 32767};
  const struct {
    const char* file;
    QList<int> words;  // offsets of words
    QList<int> bytes;  // offsets of single bytes
  } layouts[] = {
      {".DEF", {49, 51, 53, 65, 155, 168, 172, 182}, {153}},
      {".MOD", {79, 81, 83, 121, 128 + 79, 128 + 121, 5 * 128 + 81}, {0}},
      {".CMP", {1, 4, 6, 16, 38, 70, 88, 90, 92, 128 + 38, 128 + 90, 128 + 92}, {40, 46, 128 + 46}},
      {".CMG", {122}, {1}},
  };
  for (const auto& layout : layouts) {
    for (int offset : layout.words)
      for (int value : extremes) {
        QByteArray bytes = intact_.value(QLatin1String(layout.file));
        WriteWord(bytes, offset, value);
        test::PutFileBytes(File(layout.file), bytes);
        OpenAndReadAll(layout.file, std::string(layout.file) + " word " + std::to_string(offset) + " = " +
                                        std::to_string(value));
      }
    for (int offset : layout.bytes)
      for (int value : {0, 1, 2, 3, 4, 11, 28, 29, 50, 127, 128, 200, 255}) {
        QByteArray bytes = intact_.value(QLatin1String(layout.file));
        WriteByte(bytes, offset, value);
        test::PutFileBytes(File(layout.file), bytes);
        OpenAndReadAll(layout.file, std::string(layout.file) + " byte " + std::to_string(offset) + " = " +
                                        std::to_string(value));
      }
    Restore();
  }
  EXPECT_GT(refused_, 0);
  EXPECT_GT(accepted_, 0);
}

}  // namespace
}  // namespace crv
