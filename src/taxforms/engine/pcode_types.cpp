/*
 * Turns an opcode number into its printable name by using the number as an index into a fixed
 * table.
 */
#include "taxforms/engine/pcode_types.h"

namespace crv {

// The opcode is itself the index: 0 gives "PCodeNop", 16 gives "PCodeCalc" and 195 gives
// "PCodeGenCDC". The text returned is a new QString that belongs to the caller.
QString TypePcodeName(int opcode) {
  // The order must match TTypePcode value for value, because only the position ties a name to its
  // opcode. Removing an entry shifts the names after it: without "PCodeSkip95", opcode 99 would
  // answer "PCodeFor". A surplus entry does not compile, since kTypePcodeCount fixes the size, but
  // a missing one does and leaves a null pointer in the last place. A new opcode therefore needs
  // its enumerator, the count and its name changed together. The spelling follows the enumerators,
  // lower-case letters in "PCodeifSetVar" and "PcodeSetLireColor" included.
  static const char* const kNames[kTypePcodeCount] = {
    "PCodeNop", "PCodeEvEnable", "PCodeEvDisable", "PCodeReset", "PCodeEnable", "PCodeDisable",
    "PCodeReplace", "PCodeIf", "PCodeElse", "PCodeEndIf", "PCodeAutoInc", "PCodeAutoDec",
    "PCodeInc", "PCodeDec", "PCodeArr", "PCodeExpRep", "PCodeCalc", "PCodeCalcIva", "PCodeSgRep",
    "PCodeIfSelect", "PCodeSelect", "PCodeDeSelect", "PCodeReturn", "PCodeMessage", "PCodeError",
    "PCodeMin", "PCodeMax", "PCodeAutoRep", "PCodeArrIva", "PCodeEnter", "PCodeEvChange",
    "PCodeEvArrive", "PCodeEvDepart", "PCodeEvF1", "PCodeEvF2", "PCodeEvF3", "PCodeEvF4",
    "PCodeEvF5", "PCodeEvF6", "PCodeEvF7", "PCodeEvF8", "PCodeEvF9", "PCodeEvLoad",
    "PCodeEvUpdate", "PCodeEvRecalc", "PCodeTableGet", "PCodeSetFlag", "PCodeResetFlag",
    "PCodeAutoData", "PCodeSet2Uff", "PCodeTablePut", "PCodeConfMess", "PCodeSetVisual",
    "PCodeSetInput", "PCodeSetDisplay", "PCodeSetEvid", "PCodeExpRepIdx", "PCodeGosub",
    "PCodeBlockSomma", "PCodeAutoExpRep", "PCodeSetError", "PCodeAutoCheck", "PCodeCalcGiorni",
    "PCodeLeft", "PCodeRight", "PCodeMid", "PCodeAutoCalc", "PCodeTableCSum", "PCodeTableCopyRec",
    "PCodeRun", "PCodeSelectBox", "PCodeSelectMenu", "PCodeSetIrpef", "PCodeSetIlor",
    "PCodeSetSsn", "PCodeCalcCode", "PCodeTestPrint", "PCodeSetRecTable", "PCodeEvExec",
    "PCodePListGet", "PCodeTableSelect", "PCodeResetQuadro", "PCodeAutoSelect",
    "PCodeIdCodFiscGet", "PCodeIdCodFiscPut", "PCodeSezEnable", "PCodeSezDisable",
    "PCodeBlockReset", "PCodeSezGotoHome", "PCodeSezGotoEnd", "PCodeSetKeyCode", "PCodeSezAutoSel",
    "PCodeCalcGiorniLav", "PCodeTableErase", "PCodeTableReset", "PCodeSkip95", "PCodeSkip96",
    "PCodeSkip97", "PCodeSkip98", "PCodeEndProgram", "PCodeFor", "PCodeNext", "PCodeExitFor",
    "PCodeDo", "PCodeLoop", "PCodeExitDo", "PCodeGoto", "PCodeBlockIsEmpty", "PCodeBeep",
    "PCodeTableDel", "PCodeTableNRec", "PCodeRicaInit", "PCodeRicaSaldoFisc", "PCodeRicaSaldoIni",
    "PCodeRicaClose", "PCodeCalcFeste", "PCodeIDXGet", "PCodeIDXCalc", "PCodeSplitCalc",
    "PCodeTableTrunc", "PCodeTrunc", "PCodeExternal", "PCodeDitteTot", "PCodeDitteGet",
    "PCodeChangeDitta", "PCodeScanDitteTot", "PCodeScanDitteGet", "PCodePrintInit",
    "PCodePrintClose", "PCodePrintModInit", "PCodePrintModWrite", "PCodePrintModInclude",
    "PCodePrintModClose", "PCodeGenTelInit", "PCodeGenTelClose", "PCodeGenTelWrite",
    "PCodeGenTelInclude", "PCodeChangeRecord", "PCodeProgressOpen", "PCodeProgressInc",
    "PCodeProgressClose", "PCodePrintDocInit", "PCodePrintDocAdd", "PCodePrintDocClose",
    "PCodeChainOpen", "PCodeChainSave", "PCodeChainClose", "PCodeChainGet", "PCodeChainGetField",
    "PCodeChainPutField", "PCodeChainExecPrg", "PCodeChainShow", "PCodeCalcGerico",
    "PCodeCalcParametri", "PCodeCalcRiga", "PCodeChainPutBlock", "PCodeChainErase",
    "PCodeSubProgressOpen", "PCodeSubProgressInc", "PCodeSubProgressClose", "PCodeTruncEnable",
    "PCodeTruncDisable", "PCodeChainDisableDefault", "PCodeGetCol", "PCodeTableLocate",
    "PCodeTableInsert", "PCodeIndexCreate", "PCodeIndexInsert", "PCodeIndexGet", "PCodeIndexClose",
    "PCodeIndexClear", "PCodeIndexSort", "PCodeIndexCount", "PCodePrintSettori",
    "PCodeDisableAutoTrim", "PCodeEnableAutoTrim", "PCodeSetVar", "PCodeReadVar", "PCodeifSetVar",
    "PCodeSetEuroColor", "PcodeSetLireColor", "PcodeExternalExecPrg", "PCodeTableLast",
    "PCodeArrEuro", "PCodeBlockScan", "PCodeGericoAsInit", "PCodeGericoAsInclude",
    "PCodeGericoAsClose", "PCodeImportTel", "PCodeExecCmd", "PCodeShellQuadro",
    "PCodeChainGetBlock", "PCodeObjCmd", "PCodeImpStudio", "PCodeGenSOCI", "PCodeGenCDC",  };
  // The parameter is an int, so negative numbers can arrive as well as numbers past the table;
  // both give a null QString, which also counts as empty.
  if (opcode < 0 || opcode >= kTypePcodeCount) return {};
  // The names are plain ASCII, so the Latin-1 conversion keeps them unchanged.
  return QString::fromLatin1(kNames[opcode]);
}

}  // namespace crv
