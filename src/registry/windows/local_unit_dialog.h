#pragma once
#include "data/mem_dataset.h"
#include "framework/window_dialog.h"

namespace crv {

class TMDBGrid;
class TMEditStr;

// The dialog " Gestione dati unità locale": one local unit of a subject
// with its activities and licences.
class TWinDLGANALOC : public TWinDialog {
  Q_OBJECT
 public:
  explicit TWinDLGANALOC(QWidget* parent = nullptr);

  // Shows the unit (empty code: a new one) modally; true when it ended
  // with a successful save, the unit's code then in COD.
  bool Edit(const QString& subject, const QString& subjectName, const QString& unit);
  bool Prepare(const QString& subject, const QString& subjectName, const QString& unit);
  bool Save();
  // Deletes the unit with its activities and licences; tells the operator.
  static bool Delete(const QString& subject, const QString& unit);

  bool ConfirmVar() override;
  bool ConfirmNew() override;

  TMEditStr *IKANA, *IKANA_DES, *COD, *DES, *LEGPR;
  TMDBGrid *GRID_ANAATT, *GRID_ANALICENZE;
  TMemDataSet Unit, Activities, Licences;

 private:
  bool saved_ = false;
};

}  // namespace crv
