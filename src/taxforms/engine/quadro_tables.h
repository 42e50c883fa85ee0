#pragma once
#include <QByteArray>
#include <QString>

namespace crv {

class TExternalQuadro;

// One of the 50 table slots of a quadro: 1 its own data file, 2 the work
// variables of its program, 11-28 the linked tables, 29 the scratch slot of
// the record moves, the others the program's table commands.
struct TPTable {
  bool open = false;
  QString name;
  QString folderWord;
  QString path;
  QString description;
  int recordSize = 0;
  int emptyTestLength = 0;
  int addressingCode = 0;
  int recordMode = 0;
  int currentRecord = 0;
  // The record last handed out as the first free one, while the slot stays
  // on it and it holds no data: saved, it is an added record (staged_commit.h
  // tells what becomes of it when another station wrote it meanwhile).
  int claimedFree = 0;
  // The record the buffer holds, as last read or written through the slot
  // (0: none, the buffer emptied for a record to come).
  int heldRecord = 0;
  // The record last read or written through the slot inside a run, as the
  // run's view held it, and the run (RunUnderWay::serial): a change of it
  // by that run is held to what was read, whatever another station wrote
  // after; kept as seen (below) once the run is.
  int readRecord = 0;
  quint64 readInRun = 0;
  QByteArray readBytes;
  // That record was read as the quadro opened, and no field of it has been
  // read since: left for another, it is no part of what the run read.
  bool openingRead = false;
  // The record the slot last showed from the file as stored (read into
  // the buffer, or written or emptied through it, by a save or by a run
  // that was kept); 0: none known. A save made outside runs, or a run
  // writing a record it has not read, is written only while the file still
  // holds that, whatever another station saved there since.
  int seenRecord = 0;
  QByteArray seenBytes;
  int word164 = 0;
  int word166 = 0;
  QByteArray buffer;
  TExternalQuadro* secondary = nullptr;  // values read and written through it
  QString model;
  QString year;
};

inline constexpr int kTableSlots = 50;
inline constexpr int kScratchSlot = 29;

}  // namespace crv
