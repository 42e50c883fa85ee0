/*
 * Gives the shared window values their storage and starting state: flags false, key empty,
 * parameter zero, dataset null.
 */
#include "framework/window_run_values.h"

namespace crv {

bool HistoryConsultation = false;
QString LastPostedKey;
bool VarCommitted = false;
bool DelCommitted = false;
bool LastNewDoneAny = false;
bool LastVarDoneAny = false;
bool LastDelDoneAny = false;
int SharedOpeningParameter = 0;
TDataSet* PresetDataSet = nullptr;

}  // namespace crv
