#pragma once
#include "data/mem_dataset.h"
#include "framework/window_tabelle.h"
#include "ledger/engine/activity_sections.h"

namespace crv {

class TMComboBox;
class TMDBGrid;
class TMEditNum;
class TMEditStr;

// "Attività esercitate": the company's activities, each with its 26
// purchase and 26 sales register sections, saved and deleted with the
// activity in one transaction.
class TWinCODATT : public TWinTabelle {
  Q_OBJECT
 public:
  explicit TWinCODATT(QWidget* parent = nullptr);

  bool CanDelete() override;
  bool DeleteRecord() override;

  TMEditStr *COD, *DES, *CODGRP, *CODSET, *CODISTAT, *ATECOFIN, *ATECO2007, *ORDIVA;
  TMComboBox *TVENT, *TIPOLIQIVA, *TIPOATT;
  TMEditNum *PROFISC, *PROSUCC;
  TMemDataSet SEZACQ, SEZVEN;
  TMDBGrid *ListaSezAcq, *ListaSezVen;

  // The descriptions a grid holds, "A" to "Z".
  static SectionDescriptions Descriptions(TMemDataSet& sections);

 private:
  TMDBGrid* NewSectionsGrid(QWidget* page, const QString& name, TMemDataSet* sections);
  void ShowSections(TMemDataSet& sections, const SectionDescriptions& descriptions);
  bool ReadSections();
  bool WriteSections(TMemDataSet& sections, const QString& registerType);
  void CODValid(bool& abort);
};

inline constexpr int kActivitiesProcedure = 254;

}  // namespace crv
