#pragma once
#include <QString>
#include <QStringList>

namespace crv {

// What pcode_run was asked: the command and the quadro's keys.
struct RunOptions {
  QString command;   // "edit", "run", "gerico", "gerico-batch", "parametri", "import-tel"
  QString root;      // the data root: its FISCALI folder is the engine root
  QString install;   // an installation's program folder (its folders and drive letters)
  QString modelYear; // the sector-study model year; the year when not given
  QString year;
  QString model;
  QString quadro;
  QString company;
  QString operatorCode = QStringLiteral("SYS");
  int record = 0;
  QString menu;      // the model's section menu (.MNU) shown beside the quadro
  QString status;    // its status file (.SET); the menu's name when not given
  QStringList include;  // gerico-batch: the quadri of the batch, "NAME" or "NAME:record"
  // run: where the program starts: a position, or an event (CREATE, LOAD,
  // OPEN, CHANGE:<field>); the seconds of work a run may spend; the fields' bytes shown.
  int position = 0;
  QString event;
  double seconds = 0;
  bool fields = false;
  // parametri and import-tel: the taxpayer (the quadro's CODFISC when not
  // given), the activity, the kind (1 fees, 2 revenues; import-tel: ANA,
  // PAR or a code map), the calculator's model, the amount input; the
  // telematic model type (1-4), its year, the lire-to-euro conversion.
  QString taxCode;
  QString activity;
  QString kind;
  QString calcModel;
  QString amount;
  QString modelType;
  QString telYear;
  bool convEuro = false;
  bool save = false; // run: the record saved after the run, its exports carried
  QString error;     // why the arguments do not read
};

RunOptions ParseRunOptions(const QStringList& arguments);
QString RunUsage();

}  // namespace crv
