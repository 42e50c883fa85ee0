#pragma once
#include <QString>

#include <array>
#include <cstdint>

namespace crv {

// The engine's folder kinds; TConfPCode::GetVirtualPath resolves each.
enum TVirtualPath : uint8_t {
  vPathProgram = 0, vPathAnacom = 1, vPathFisc = 2, vPathBaseFisc = 3, vPathMod = 4,
  vPathBinAna = 5, vPathBinFisc = 6, vPathBinMod = 7, vPathDatiCom = 8, vPathDati = 9,
  vPathAnaDitta = 10, vPathModelli = 11, vPathModelliPDF = 12, vPathModelliRTF = 13,
};
inline constexpr int kVirtualPathCount = 14;

// The opcodes of compiled form programs: the first byte of an instruction.
enum TTypePcode : uint8_t {
  PCodeNop = 0, PCodeEvEnable = 1, PCodeEvDisable = 2, PCodeReset = 3, PCodeEnable = 4,
  PCodeDisable = 5, PCodeReplace = 6, PCodeIf = 7, PCodeElse = 8, PCodeEndIf = 9,
  PCodeAutoInc = 10, PCodeAutoDec = 11, PCodeInc = 12, PCodeDec = 13, PCodeArr = 14,
  PCodeExpRep = 15, PCodeCalc = 16, PCodeCalcIva = 17, PCodeSgRep = 18, PCodeIfSelect = 19,
  PCodeSelect = 20, PCodeDeSelect = 21, PCodeReturn = 22, PCodeMessage = 23, PCodeError = 24,
  PCodeMin = 25, PCodeMax = 26, PCodeAutoRep = 27, PCodeArrIva = 28, PCodeEnter = 29,
  PCodeEvChange = 30, PCodeEvArrive = 31, PCodeEvDepart = 32, PCodeEvF1 = 33, PCodeEvF2 = 34,
  PCodeEvF3 = 35, PCodeEvF4 = 36, PCodeEvF5 = 37, PCodeEvF6 = 38, PCodeEvF7 = 39, PCodeEvF8 = 40,
  PCodeEvF9 = 41, PCodeEvLoad = 42, PCodeEvUpdate = 43, PCodeEvRecalc = 44, PCodeTableGet = 45,
  PCodeSetFlag = 46, PCodeResetFlag = 47, PCodeAutoData = 48, PCodeSet2Uff = 49,
  PCodeTablePut = 50, PCodeConfMess = 51, PCodeSetVisual = 52, PCodeSetInput = 53,
  PCodeSetDisplay = 54, PCodeSetEvid = 55, PCodeExpRepIdx = 56, PCodeGosub = 57,
  PCodeBlockSomma = 58, PCodeAutoExpRep = 59, PCodeSetError = 60, PCodeAutoCheck = 61,
  PCodeCalcGiorni = 62, PCodeLeft = 63, PCodeRight = 64, PCodeMid = 65, PCodeAutoCalc = 66,
  PCodeTableCSum = 67, PCodeTableCopyRec = 68, PCodeRun = 69, PCodeSelectBox = 70,
  PCodeSelectMenu = 71, PCodeSetIrpef = 72, PCodeSetIlor = 73, PCodeSetSsn = 74,
  PCodeCalcCode = 75, PCodeTestPrint = 76, PCodeSetRecTable = 77, PCodeEvExec = 78,
  PCodePListGet = 79, PCodeTableSelect = 80, PCodeResetQuadro = 81, PCodeAutoSelect = 82,
  PCodeIdCodFiscGet = 83, PCodeIdCodFiscPut = 84, PCodeSezEnable = 85, PCodeSezDisable = 86,
  PCodeBlockReset = 87, PCodeSezGotoHome = 88, PCodeSezGotoEnd = 89, PCodeSetKeyCode = 90,
  PCodeSezAutoSel = 91, PCodeCalcGiorniLav = 92, PCodeTableErase = 93, PCodeTableReset = 94,
  PCodeSkip95 = 95, PCodeSkip96 = 96, PCodeSkip97 = 97, PCodeSkip98 = 98, PCodeEndProgram = 99,
  PCodeFor = 100, PCodeNext = 101, PCodeExitFor = 102, PCodeDo = 103, PCodeLoop = 104,
  PCodeExitDo = 105, PCodeGoto = 106, PCodeBlockIsEmpty = 107, PCodeBeep = 108,
  PCodeTableDel = 109, PCodeTableNRec = 110, PCodeRicaInit = 111, PCodeRicaSaldoFisc = 112,
  PCodeRicaSaldoIni = 113, PCodeRicaClose = 114, PCodeCalcFeste = 115, PCodeIDXGet = 116,
  PCodeIDXCalc = 117, PCodeSplitCalc = 118, PCodeTableTrunc = 119, PCodeTrunc = 120,
  PCodeExternal = 121, PCodeDitteTot = 122, PCodeDitteGet = 123, PCodeChangeDitta = 124,
  PCodeScanDitteTot = 125, PCodeScanDitteGet = 126, PCodePrintInit = 127, PCodePrintClose = 128,
  PCodePrintModInit = 129, PCodePrintModWrite = 130, PCodePrintModInclude = 131,
  PCodePrintModClose = 132, PCodeGenTelInit = 133, PCodeGenTelClose = 134, PCodeGenTelWrite = 135,
  PCodeGenTelInclude = 136, PCodeChangeRecord = 137, PCodeProgressOpen = 138,
  PCodeProgressInc = 139, PCodeProgressClose = 140, PCodePrintDocInit = 141,
  PCodePrintDocAdd = 142, PCodePrintDocClose = 143, PCodeChainOpen = 144, PCodeChainSave = 145,
  PCodeChainClose = 146, PCodeChainGet = 147, PCodeChainGetField = 148, PCodeChainPutField = 149,
  PCodeChainExecPrg = 150, PCodeChainShow = 151, PCodeCalcGerico = 152, PCodeCalcParametri = 153,
  PCodeCalcRiga = 154, PCodeChainPutBlock = 155, PCodeChainErase = 156, PCodeSubProgressOpen = 157,
  PCodeSubProgressInc = 158, PCodeSubProgressClose = 159, PCodeTruncEnable = 160,
  PCodeTruncDisable = 161, PCodeChainDisableDefault = 162, PCodeGetCol = 163,
  PCodeTableLocate = 164, PCodeTableInsert = 165, PCodeIndexCreate = 166, PCodeIndexInsert = 167,
  PCodeIndexGet = 168, PCodeIndexClose = 169, PCodeIndexClear = 170, PCodeIndexSort = 171,
  PCodeIndexCount = 172, PCodePrintSettori = 173, PCodeDisableAutoTrim = 174,
  PCodeEnableAutoTrim = 175, PCodeSetVar = 176, PCodeReadVar = 177, PCodeifSetVar = 178,
  PCodeSetEuroColor = 179, PcodeSetLireColor = 180, PcodeExternalExecPrg = 181,
  PCodeTableLast = 182, PCodeArrEuro = 183, PCodeBlockScan = 184, PCodeGericoAsInit = 185,
  PCodeGericoAsInclude = 186, PCodeGericoAsClose = 187, PCodeImportTel = 188, PCodeExecCmd = 189,
  PCodeShellQuadro = 190, PCodeChainGetBlock = 191, PCodeObjCmd = 192, PCodeImpStudio = 193,
  PCodeGenSOCI = 194, PCodeGenCDC = 195,};
inline constexpr int kTypePcodeCount = 196;
// The opcode's name ("PCodeCalc"); an empty text above 195.
QString TypePcodeName(int opcode);

// The parameter block of an external command: element 0 the command word,
// then its operands; the host may write results back.
using TExternalParam = std::array<QString, 50>;

// One text item of a section label: placed at a 1-based row and column,
// drawn padded or cut to length, aligned left ("L") or right, coloured by
// its colour kind (0-14), showing quadro field fieldLink (0: plain text).
struct TModText {
  int row = 0;
  int column = 0;
  int length = 0;
  QString text;
  QString alignment;
  int colourKind = 0;
  int fieldLink = 0;
};

// A request to the automatic index of a data file ("GET", "PUT", "AUTO"):
// the index answers record 1 without looking at any index file.
struct TRecAutoIndex {
  QString keyValue;
  QString operation;
  QString tableName;
  int keyLength = 0;
  QString folderWord;
};

}  // namespace crv
