#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "common/outcome.h"
#include "taxforms/engine/field_address.h"
#include "taxforms/engine/field_input.h"
#include "taxforms/engine/field_values.h"
#include "taxforms/engine/index_list.h"
#include "taxforms/engine/label_items.h"
#include "taxforms/engine/model_records.h"
#include "taxforms/engine/operator_host.h"
#include "taxforms/engine/pcode_types.h"
#include "taxforms/engine/quadro_host.h"
#include "taxforms/engine/quadro_machine.h"
#include "taxforms/engine/quadro_screen.h"
#include "taxforms/engine/quadro_sections.h"
#include "taxforms/engine/quadro_session.h"
#include "taxforms/engine/quadro_tables.h"
#include "taxforms/engine/taxform_environment.h"

namespace crv {

class CommitGuard;
class TConfPCode;
class TExternalQuadro;
class TMAdoTable;
class TPCodeObj;
class TPCodeQuadro;
class TQuadriMnu;

// The quadro's events (all optional).
using TNotifyQuadro = std::function<void(TPCodeQuadro& sender)>;
using TNotifyExternalQuadro = std::function<void(TExternalQuadro& sender)>;
using TNotifyExternalCommand =
    std::function<void(TPCodeQuadro& sender, TTypePcode instruction, TExternalParam& param)>;

// Runs one routine of the quadro's program from position; sets cancel when
// the routine refused (Return 0). The quadro runs its routines through
// Execute unless a runner is given (tests record the positions run).
using TRoutineRunner = std::function<Outcome(TPCodeQuadro& quadro, int& position, bool& cancel)>;

// A field on the screen: its cell in pixels, the field and its label item.
struct TDisplaySlot {
  int top = 0;
  int left = 0;
  int field = 0;
  int item = 0;
};

// The operands of a record-table command as the interpreter holds them:
// each one's value now, and its bytes (a field operand).
struct TTableOperands {
  int count = 0;
  std::function<FieldValue(int k)> value;    // operand k, from 1
  std::function<QByteArray(int k)> operand;
};

// What ends the operator's editing (the run loop waits for it).
struct TExitRequest {
  bool requested = false;
  int action = 1;           // 1 leave, 2 save and leave, 3/4 save and move record, 5 other quadro
  bool save = false;
  bool fromShiftF2 = false;
  QString targetQuadro;
  TVirtualPath targetFolder = vPathBinMod;
  int targetRecord = 0;
};

// One quadro of a tax form, without widgets: its model files, section model,
// field table and help lines, its 50 table slots and their records, its
// compiled program and the interpreter's state, the operator's current field
// and what ends the editing. A window shows it (TPCodeQuadroView); a quadro
// created without a screen serves as a table or a secondary quadro and has
// no section model.
//
// The engine never opens a box: it reaches the operator through its host
// (QuadroHost); a quadro running hidden sends its messages to the message
// label instead.
// The quadri that may be open one inside another: a deeper opening is
// refused (TPCodeQuadro::MayOpenInside).
inline constexpr int kMaxNestedQuadri = 8;

class TPCodeQuadro {
 public:
  explicit TPCodeQuadro(TaxFormEnvironment environment = {}, bool withScreen = true);
  ~TPCodeQuadro();
  TPCodeQuadro(const TPCodeQuadro&) = delete;
  TPCodeQuadro& operator=(const TPCodeQuadro&) = delete;

  // ---- Surroundings
  const TaxFormEnvironment& Environment() const { return env_; }
  void SetEnvironment(const TaxFormEnvironment& environment) { env_ = environment; }
  // The host as the runs reach it: the operator's time there is kept out
  // of the run's clock (OperatorHost).
  QuadroHost& Host() const { return operatorHost_; }
  // The host given to the quadro (an absent operator when none).
  QuadroHost& GivenHost() const;
  // Waits for a file through the host: the runs' readers and the commits of
  // the runs and of the saves.
  const std::shared_ptr<const FileWait>& FileWaitThroughHost() const { return fileWait_; }
  void SetHost(QuadroHost* host) { host_ = host; }
  void SetRoutineRunner(TRoutineRunner runner) { runner_ = std::move(runner); }
  bool HasScreen() const { return withScreen_; }
  // A secondary quadro has a screen while its host shows it.
  void SetHasScreen(bool on) { withScreen_ = on; }
  // The session the quadro belongs to: its own until it is given one; the
  // quadri it opens share it.
  QuadroSession& Session() const { return *session_; }
  const std::shared_ptr<QuadroSession>& SharedSession() const { return session_; }
  // nullptr gives the quadro a fresh session of its own.
  void SetSession(std::shared_ptr<QuadroSession> session);

  // Published properties.
  bool ActiveTest() const { return activeTest_; }
  TVirtualPath VirtualPathBin() const { return virtualPathBin_; }
  void SetVirtualPathBin(TVirtualPath kind) { virtualPathBin_ = kind; }
  TConfPCode* ConfPCode() const { return conf_; }
  void SetConfPCode(TConfPCode* conf) { conf_ = conf; }
  TQuadriMnu* QuadriMnu() const { return menu_; }
  void SetQuadriMnu(TQuadriMnu* menu) { menu_ = menu; }
  TPCodeObj* PCodeObj() const { return pcodeObj_; }
  void SetPCodeObj(TPCodeObj* object) { pcodeObj_ = object; }
  const QString& CurrentQuadro() const { return currentQuadro_; }
  void SetCurrentQuadro(const QString& name) { currentQuadro_ = name; }
  int CurrentField() const { return currentField_; }
  int CurrentFieldNumber() const { return currentFieldNumber_; }
  void SetCurrentFieldNumber(int field) { currentFieldNumber_ = field; }
  bool ActiveSep() const { return activeSep_; }
  void SetActiveSep(bool on) { activeSep_ = on; }
  TMAdoTable* TableCodAtt() const { return tableCodAtt_; }
  TMAdoTable* TableComuni() const { return tableComuni_; }
  TMAdoTable* TableDitte() const { return tableDitte_; }
  void SetTableCodAtt(TMAdoTable* table) { tableCodAtt_ = table; }
  void SetTableComuni(TMAdoTable* table) { tableComuni_ = table; }
  void SetTableDitte(TMAdoTable* table) { tableDitte_ = table; }
  QuadroLabel* LabelMessage() const { return labelMessage_; }
  QuadroLabel* LabelInfoQuadro() const { return labelInfoQuadro_; }
  QuadroLabel* LabelRecQuadro() const { return labelRecQuadro_; }
  void SetLabelMessage(QuadroLabel* label) { labelMessage_ = label; }
  void SetLabelInfoQuadro(QuadroLabel* label) { labelInfoQuadro_ = label; }
  void SetLabelRecQuadro(QuadroLabel* label) { labelRecQuadro_ = label; }

  TNotifyQuadro onOpenQuadro;
  TNotifyQuadro onInitDisplayQuadro;
  TNotifyQuadro onChangeCurrentRecTable;
  TNotifyQuadro onValidField;
  TNotifyQuadro onCloseQuadro;
  TNotifyExternalCommand onExternalCommand;

  // An error for the operator: the host's error box, or the message label
  // while the quadro runs hidden.
  void ShowMessage(const QString& message);

  // ---- Model files and folders
  // Reads the quadro named CurrentQuadro from BinFolder and prepares it
  // (mode 0-3). A damaged model file refuses the open before anything is
  // kept: the quadro stays closed and empty and the outcome names the file
  // and the offset. A missing Q.DEF or Q.MOD leaves the quadro empty.
  Outcome OpenModelFiles(int mode);
  const TDefHeader& Header() const { return header_; }
  const TDewBlock& Extension() const { return extension_; }
  int FieldCount() const { return int(fields_.size()); }
  // Field record n (1-based); an empty record outside the table.
  TFieldRecord GetFieldRecord(int n) const;
  const TFieldRecord& FieldRecord(int n) const;
  void SetFieldKindLetter(int n, QChar kind);
  // The help line of field n shown by field input.
  QString FieldHelpLine(int n) const;
  // The fields placed on the lines of the quadro's screen file, whether or
  // not the quadro shows them.
  int ScreenFieldCount() const { return screenFieldCount_; }
  TDefHeader LoadDefHeader(const QString& name, const QString& model, const QString& year);
  int FindLinkedTable(const QString& name) const;
  // The open slot of that name among the 50 (the first; a linked table
  // before the quadro's own slot 1 of the same name), 0 when none.
  int TableSlotNamed(const QString& name) const;
  QString DataFileExt(int addressingCode) const;
  QString TableFolder(const QString& folderWord, const QString& model, const QString& year);
  QString ProgramFolder();
  QString AnacomFolder();
  QString AnaDittaFolder();
  QString FiscFolder(const QString& year = {});
  QString BaseFiscFolder(const QString& year = {});
  QString ModFolder(const QString& model = {}, const QString& year = {});
  QString BinFolder(const QString& model = {}, const QString& year = {});
  QString DatiComFolder(const QString& model = {}, const QString& year = {});
  QString DatiFolder(const QString& model = {}, const QString& year = {});
  bool EnsureFolders();
  const QString& AnnoFisc() const { return annoFisc_; }
  const QString& ModName() const { return modName_; }
  // The model the quadro belongs to: its configuration's, else its own.
  QString OwnModel() const;
  void SetAnnoFisc(const QString& year);
  void SetModName(const QString& model);
  const TPCodeQuadroSez& Sections() const { return sections_; }
  TPCodeQuadroSez& MutableSections() { return sections_; }
  bool EuroMode() const { return euroMode_; }
  // The holiday dates of FESTE.<yy> in the program folder.
  QList<QDate> HolidayDates();

  // ---- Program, messages, value lists, comments
  bool IsOpen() const { return open_; }
  bool LoadProgram();
  bool LoadMessages();
  const QByteArray& Code() const { return code_; }
  int ProgramLength() const { return programLength_; }
  bool HasCode() const { return !code_.isEmpty(); }
  bool LookupValueList(const QString& list, const QString& code);
  bool ChooseFromList(const QString& list, QString& code);
  const QString& LastListDescription() const { return lastListDescription_; }
  const QString& ChosenListDescription() const { return chosenListDescription_; }
  void ClearComments();
  bool LoadComments();
  // The comment table: one help record per field of the .CMG.
  const QList<THelpRecord>& Comments() const { return comments_; }

  // ---- The interpreter
  // Runs the program from position (1-based) until EndProgram, a top-level
  // Return or the end; cancel is set by a top-level Return 0.
  Outcome Execute(int& position, bool& cancel);
  TPCodeMachine& Machine() { return machine_; }
  const TPCodeMachine& Machine() const { return machine_; }
  // Runs the routine at pc (0: none) and then the queued field events;
  // true when something refused.
  bool RunEvent(int pc);
  // Runs the queued ARRIVE, DEPART and CHANGE events; true when the last
  // routine run refused.
  bool DispatchFieldEvents();
  // Appends to the event queue ("Code event overflow ..." when full).
  void QueueEvent(const TQueuedEvent& event);
  bool EventsBlocked() const { return eventsBlocked_; }
  // The field whose event handler runs now (0 outside a dispatch).
  int RunningEventField() const { return runningEventField_; }
  // EvExec puts back the event of the handler that dispatched.
  void SetRunningEventField(int field) { runningEventField_ = field; }

  // ---- Section statuses and the message label, as programs use them
  // The text in the host's message label, shown unless blank.
  void ShowMessageText(const QString& text);
  // The section menu's status of the quadro; 3 without a menu.
  int GetSectionStatus(const QString& quadro, int record);
  void SetSectionStatus(const QString& quadro, int status, int record);
  void MarkCompiled(const QString& quadro);
  void MarkErrors(const QString& quadro);
  // The status read with record 0 is neither 0 nor 3.
  bool IsSelected(const QString& quadro);

  // ---- The working-day calendar
  // Fills "P.LAV.dd" (hours) and "P.COD.dd" (day code: "DO", "SA", "FN",
  // "SP" or empty) of the month's days from the first to the last date
  // (ddmmyyyy; no last date: 31 December of the fiscal year).
  void FillWorkCalendar(const QString& month, const QString& firstDate, const QString& saturdaySwitch,
                        double saturdayHours, double weekdayHours, const QString& specialDate,
                        const QString& lastDate);
  // A date of the holiday file read by the last fill.
  bool IsHoliday(const QDate& date);

  // ---- Table slots and records
  TPTable& Table(int slot);
  const TPTable& Table(int slot) const;
  bool OpenTable(int slot, const QString& name, const QString& model, const QString& year);
  bool CloseTable(int slot);
  bool CloseAllTables();
  bool ReopenTable(int slot);
  bool ReadTableRecord(int slot, int record);
  bool WriteTableRecord(int slot, int record);
  bool DeleteTableRecord(int slot, int record);
  bool LocateTableRecord(int slot, int position, const QString& text, int length);
  void ClearTableBuffer(int slot);
  int FirstFreeRecord(int slot);
  bool FirstRecord(int slot);
  bool LastRecord(int slot);
  bool NextRecord(int slot);
  bool PriorRecord(int slot);
  int RecordCount(int slot) const;
  int QuadroRecordCount() const { return RecordCount(1); }
  // The run of that serial was kept: what its slots read or wrote is the
  // files as stored.
  void KeepWhatTheRunRead(quint64 serial);
  static bool IsValidStatus(char status) { return IsPresentStatus(status); }
  // Why the last record of a data file did not read (a damaged file): empty
  // when it read or was simply missing.
  const QString& LastRecordError() const { return lastRecordError_; }

  // ---- Field values
  TFieldAddress FieldAddress(int field) const;
  FieldValue GetValueAt(const TFieldAddress& address);
  FieldValue GetFieldValue(int field);
  double GetFieldNumber(int field);
  QString GetFieldText(int field);
  // Writes the value into its record buffer; previous gets the value before.
  bool PutValueAt(const TFieldAddress& address, const QString& text, double number, FieldValue* previous = nullptr);
  bool PutFieldValue(int field, const QString& text, double number, FieldValue* previous = nullptr);
  // The field write of programs and input: the manual-field rule, the value
  // list, the CHANGE event and the repaint. operand: an 11-byte field operand.
  bool PutFieldText(const QByteArray& operand, const QString& text, double number);
  bool AdjustFieldNumber(const QByteArray& operand, double added, double removed);
  bool SetFieldNumber(int field, double number);
  bool SetFieldTextValue(int field, const QString& text);
  // The quadro's text data file (<DATI>/<quadro>.NTW), one value per line.
  QString TextDataLine(int line, int length);

  // ---- Fields by name
  // The field of that (trimmed, case-sensitive) name, searched after the
  // last hit and then from the start; 0 when none, for "" and "@SKIP".
  int FindField(const QString& name);
  double GetNumByName(const QString& name);
  // The field named by spec (digits: the field number) as text, through up
  // to five "/" modifiers ("INT", "DEC2", "ARE", "CENT", "SEGNO", "DATA", ...).
  QString GetTextBySpec(const QString& spec, bool blankZero = false);
  void SetNumByName(const QString& name, double value);
  // spec: a name, optionally "/INC" or "/DEC".
  void PutTextBySpec(const QString& spec, const QString& text);
  bool ZeroDecimals() const { return zeroDecimals_; }

  // ---- Records of the quadro
  int CurrentRecTable() const { return currentRecTable_; }
  void SetCurrentRecTable(int record);
  bool MultiRecord() const { return header_.RecordMode() == 1; }
  bool DeleteQuadroRecord(int record);
  bool GotoQuadroRecord(int record);
  bool GotoFreeRecord();
  bool FirstQuadroRecord();
  bool LastQuadroRecord();
  bool NextQuadroRecord();
  bool PriorQuadroRecord();
  // CREATE on an empty record, then LOAD; a refusal closes the quadro unless
  // noClose or hidden. False when a routine refused.
  bool RunRecordEvents(bool noClose = false);
  bool CurrentRecordEmpty() const;
  int LookupRecord() const { return lookupRecord_; }
  void SetLookupRecord(int record) { lookupRecord_ = record; }
  int TableRecord() const { return tableRecord_; }
  void SetTableRecord(int record) { tableRecord_ = record; }
  // The record a slot works on, by the table's addressing code.
  int TableRecordNumber(const QString& folderWord, const QString& name, int slot, int recordMode,
                        int addressingCode);

  // ---- The screen
  TQuadroScreen* Screen() const { return screen_; }
  void SetScreen(TQuadroScreen* screen) { screen_ = screen; }
  TPCodeLabelItems& LabelItems() { return labelItems_; }
  const TPCodeLabelItems& LabelItems() const { return labelItems_; }
  // The cell of one character of the label's font, in pixels.
  void SetCharacterCell(int width, int height);
  int CharWidth() const { return charWidth_; }
  int CharHeight() const { return charHeight_; }
  int SlotCount() const { return int(slots_.size()); }
  const TDisplaySlot& Slot(int slot) const;  // from 1
  // The slot showing a field; 0 when it is not on the screen.
  int SlotOfField(int field) const;
  void ShowSection(int section);
  void NextSection();
  void PrevSection();
  QString FormatFieldText(int field);
  // A click on the label's field item of this ordinal (its display slot).
  void ClickSlot(int slot);

  // ---- Field input
  // Makes a display slot current and shows its editor (0: none).
  void SetCurrentField(int slot);
  int FieldOfSlot(int slot) const { return Slot(slot).field; }
  TEditorSetup EditorSetupFor(int slot);
  bool CanEnterSlot(int slot) const;
  // Mode 0 first, 1 last, 2 forward, 3 backward; the slot found or 0.
  int FindEnterableSlot(int start, int mode);
  // Direction 0 first, 1 last, 2 next, 3 previous, 4 up, 5 down, 6 page up,
  // 7 page down, 8 find text; true only when a text search found it.
  bool MoveCurrentField(int direction, const QString& text = {}, int occurrence = 1);
  // The checks, lists, events and moves of leaving the current field.
  TFieldExitResult ExitField(const TFieldExit& exit);
  bool OpenRecordList(const QString& table, int record, bool fromField, const QStringList& filters,
                      const QString& startText, RecordListRequest* result = nullptr, int listNumber = 0,
                      const QString& caption = {});
  // A form program's record list of the table: list number, caption and
  // the key it starts at; the record picked or 0.
  int SelectTableRecord(const QString& table, int listNumber, const QString& caption, const QString& key);
  // F5: the quadro's documentation at the field's help topic.
  void ShowDocumentation(int field);
  const QString& LastShortcut() const { return lastShortcut_; }
  void SetLastShortcut(const QString& shortcut) { lastShortcut_ = shortcut; }
  bool LookupCodeTable(const QString& table, const QString& key, int indexChoice);

  // ---- Secondary quadri, services and the table mode
  // Opens the named quadro as this quadro's secondary quadro; false for an
  // empty name.
  bool OpenExternalQuadro(const QString& name, const QString& company, int record);
  TExternalQuadro* ExternalQuadro() const { return external_.get(); }
  // The quadro this one was opened inside (chained, bound to a data
  // section); none for a quadro opened by itself.
  const TPCodeQuadro* Opener() const { return opener_; }
  // The secondary quadro of the chain opcodes, created on first use with
  // the host object.
  TExternalQuadro& ChainedQuadro();
  // The chained quadro exists and its quadro is open.
  bool ChainOpen() const;
  bool ShowingChain() const { return showingChain_; }
  void SetShowingChain(bool on) { showingChain_ = on; }
  // The secondary quadro bound to a data-section slot: created and bound on
  // first use, freed when this quadro closes.
  TExternalQuadro& BindSlotQuadro(int slot);
  // Whether the quadro of those keys may open inside this one (chained,
  // bound to a data section, a link's secondary quadro): its opening runs
  // its record events at once, so a quadro that comes back to itself, or to
  // any quadro this one was opened inside, would open again without end.
  // Such an opening is refused with the reason, as is one that would put
  // more than kMaxNestedQuadri quadri one inside another.
  Outcome MayOpenInside(const QString& name, const QString& model, const QString& year,
                        const QString& company) const;
  // The index list of the form program; none while the quadro is closed or
  // opened hidden for the preview.
  TIndexList* IndexList() const { return indexList_.get(); }
  // The reclassification balances file of the program (empty: none).
  const QString& ReclassPath() const { return reclassPath_; }
  void SetReclassPath(const QString& path) { reclassPath_ = path; }
  void GotoRecordNo(int record);
  void ChangeCompany(const QString& company, bool reopenSection1);
  // The record of the first record whose field holds the value; 0 when none
  // (or not multi-record).
  int LocateRecord(const QString& fieldName, const QString& value);
  // Runs "CREATE", "LOAD", "UPDATE", "OK", "ABORT", "DELETE" or the CHANGE
  // routine of the field of that name; flag as the routine's run answers.
  void RunNamedEvent(const QString& name, bool& flag);
  // Empties the quadro's data: its data file is deleted. Refused (false,
  // the caller tells) while the declaration may not be changed.
  bool EraseData();
  // The slot's data file removed (by the run under way when it completes).
  void EraseDataFile(TPTable& table);
  // The files as the run under way sees them, for a reader outside the
  // engine (the record list); none outside runs: the disk.
  RecordSourceOpener RunFilesOpener() const;
  // Stops every run under way, saying why: what it would hold passes a
  // limit (of the kind Stopped), a file it cannot read (of the reason's).
  void StopOnLimit(const QString& what) const;
  void StopOnLimit(const Outcome& why) const;
  // While the declaration may not be changed no data file is deleted: true,
  // with the operator told so, when that is the case.
  bool ReadOnlyRefusesDeletion();
  bool OpenHidden(int record);
  bool CloseHidden();
  void SetEuroColor();
  void SetLireColor();
  bool EuroFlags() const { return euroFlags_; }
  // A secondary quadro without defaults runs no CREATE or LOAD routine
  // (RunRecordEvents) until the flag is cleared.
  bool NoDefaults() const { return noDefaults_; }
  void SetNoDefaults(bool on) { noDefaults_ = on; }
  void SuspendRecordEvents(bool on) { suspendRecordEvents_ = on; }
  // Opens CurrentQuadro without program, screen or events; its field table
  // and its own data file only. Missing files refuse without a text, damaged
  // ones with the model-file message.
  Outcome OpenAsTable();
  bool TableFirst();
  bool TableRead(int record);
  bool TableWrite(int record);
  double TableGetNum(const QString& name);
  QString TableGetText(const QString& name);
  void TablePutText(const QString& name, const QString& text);
  void CloseAsTable();
  int TableRecordNo() const { return tableRecordNo_; }
  int TableRecordCount() const { return tableRecordCount_; }

  // ---- Life of an open quadro
  // The viewer's entry: a multi-record quadro without a record first offers
  // its record list. True when the editing ended with a save.
  bool OpenModel(int record);
  // Opens the quadro (shown or in the background) at a record in mode 0
  // edit, 1 and 2 edit from the record list, 3 delete.
  bool OpenAndEdit(bool show, int record, int mode);
  // The editing loop: the host runs the application's events until the
  // operator asks to leave, save, move or change quadro. True when it ended
  // with a save.
  bool EditLoop();
  // The editing loop waits for the operator now.
  bool InEditLoop() const { return waitingForOperator_; }
  // Kind 1 save and close, 2 close without saving; true when closed now.
  bool RequestClose(int kind);
  bool ActivateQuadro(const QString& name, int record);
  bool RunTableCommand(const QString& table, const QString& command, const TTableOperands& operands);
  void EnterFieldIfValid(int field);
  bool Saving() const { return saving_; }
  bool Editing() const { return editing_; }
  int EditingRecord() const { return editingRecord_; }
  void SetActiveTest(bool on);
  // Ends the editing loop's wait with this request.
  void RequestExit(int action, int record = 0);

  // ---- (services used by the life cycle)
  bool CloseQuadro();
  bool SaveCurrentRecord(bool skipOk);
  // Writes the current record of data section 1 at its record number,
  // without routines; a failure is said.
  bool WriteOwnRecord();
  // The save before the editing loop moves; false keeps the quadro where it is.
  bool SaveBeforeMove(bool raiseStatus);
  // Carries the export list into the quadri it names.
  void CarryValues(const QString& quadro);
  void RefreshField(int field, int attribute);
  void RefreshAllFields();
  void Display();
  bool IsEuro() const;
  const TExitRequest& ExitRequest() const { return exit_; }
  TExitRequest& MutableExitRequest() { return exit_; }
  bool HiddenRun() const { return machine_.hiddenRun; }
  void SetHiddenRun(bool hidden) { machine_.hiddenRun = hidden; }
  bool DisplayOff() const { return displayOff_; }
  void SetDisplayOff(bool off) { displayOff_ = off; }
  bool PreviewOpening() const { return preview_; }
  void SetPreviewOpening(bool on) { preview_ = on; }
  bool BatchRun() const { return batch_; }
  void SetBatchRun(bool on) { batch_ = on; }
  const QString& CompanyCode() const { return companyCode_; }
  void SetCompanyCode(const QString& code);
  const QString& LinkedCompanyCode() const { return linkedCompanyCode_; }
  void SetLinkedCompanyCode(const QString& code) { linkedCompanyCode_ = code; }
  // The hidden opening without events: no routine runs, no event is queued.
  bool OpenedWithoutEvents() const { return eventsOff_; }
  void SetOpenedWithoutEvents(bool on) { eventsOff_ = on; }
  bool KeepLinkedTables() const { return keepLinkedTables_; }
  void SetKeepLinkedTables(bool on) { keepLinkedTables_ = on; }
  bool OpenedAsTable() const { return asTable_; }
  void SetOpenedAsTable(bool on) { asTable_ = on; }
  int OpenMode() const { return openMode_; }
  bool RecordGiven() const { return recordGiven_; }
  void SetRecordGiven(bool given) { recordGiven_ = given; }
  // F7 and F4 move between records: a multi-record quadro consulted from
  // the record list, or opened on no given record.
  bool RecordMovesAllowed() const;

 private:
  friend class TPCodeRun;  // the interpreter reads the machine's surroundings
  QString OwnYear() const;
  QString FolderOf(TVirtualPath kind, const QString& model = {}, const QString& year = {});
  void MakeOwnFolders();
  void ClearModel();
  void ApplyModelFiles(struct QuadroModelFiles& files);
  void OpenQuadroTables();
  QString NotesFileFolder();
  bool ReadRecordAt(TPTable& table, int record);
  bool TakeRecord(TPTable& table, int record, QByteArray bytes);
  StagedFiles* FileViews() const;
  StagedFile* ViewOf(const TPTable& table, std::unique_ptr<StagedFile>& once);
  StagedFile* ViewToChange(const TPTable& table, MergeUnit unit = MergeUnit::Record);
  bool GaveUpOn(const StagedFile& view) const;
  void NotReadable(const QString& path);
  bool openingTables_ = false;  // OpenQuadroTables is reading
  const QByteArray* AsRead(const TPTable& table, int record) const;
  static void Seen(TPTable& table, int record, const QByteArray& stored);
  void ReadInRun(TPTable& table, int record, const QByteArray& bytes);
  void ShareWrite(const TPTable& written, int record, const QByteArray& before, const QByteArray& after,
                  bool intoBuffers);
  void LeaveSession();
  Outcome HoldToRead(const QString& path, std::vector<CommitGuard>* guards) const;
  bool KeepChangeNow(bool changed, MovedRecords* moved = nullptr);
  bool WithinStagedLimit(qint64 more);
  void ReportRecordError(const QString& message, const QString& path);
  bool WriteRecordAt(TPTable& table, int record);
  bool MoveQuadro(bool (TPCodeQuadro::*find)(int), bool fromCurrent, bool toFirstWhenNone);
  bool SavedOrReadOnly();
  void TellRunFailure(const Outcome& run);
  int OwnRecordNumber();
  int NeighbourPresentRecord(bool next);
  void RaiseStatus(const QString& quadro, int record);
  void CompleteCarried(const QString& quadro, bool runRoutines, bool clearEditing);
  bool CarriedFieldFits(const QByteArray& operand) const;
  bool RunKeyRoutine(int pc, TFieldExitResult& result);
  bool LookupLinkedTable(const QString& table, double number);

  TaxFormEnvironment env_;
  bool withScreen_ = true;
  QuadroHost* host_ = nullptr;
  mutable QuadroHost absentOperator_;  // the host of a quadro nobody gave one: no operator there
  mutable OperatorHost operatorHost_{*this};
  // Waits through this quadro's host for a file its run reads that does not
  // answer; the run's readers hold it weakly, as they outlive the quadro.
  const std::shared_ptr<const FileWait> fileWait_ = std::make_shared<const FileWait>(
      [this](const QString& path, const std::function<bool(int ms)>& finished, FileWaitCause cause) {
        return Host().WaitForFile(path, finished, cause);
      });
  TRoutineRunner runner_;
  std::shared_ptr<QuadroSession> session_ = std::make_shared<QuadroSession>();
  TConfPCode* conf_ = nullptr;
  TQuadriMnu* menu_ = nullptr;
  TPCodeObj* pcodeObj_ = nullptr;
  TMAdoTable* tableCodAtt_ = nullptr;
  TMAdoTable* tableComuni_ = nullptr;
  TMAdoTable* tableDitte_ = nullptr;
  QuadroLabel* labelMessage_ = nullptr;
  QuadroLabel* labelInfoQuadro_ = nullptr;
  QuadroLabel* labelRecQuadro_ = nullptr;

  bool activeTest_ = false;
  TVirtualPath virtualPathBin_ = vPathBinMod;
  QString currentQuadro_;
  int currentField_ = 0;
  int currentFieldNumber_ = 0;
  bool activeSep_ = true;
  QString annoFisc_, modName_, companyCode_, linkedCompanyCode_;
  bool ownFoldersMade_ = false;

  TDefHeader header_;
  TDewBlock extension_;
  QList<TFieldRecord> fields_;
  QStringList helpLines_;
  QList<THelpRecord> comments_;
  TPCodeQuadroSez sections_;
  bool euroMode_ = false;

  bool open_ = false;
  QByteArray code_;
  int programLength_ = 0;
  QString lastListDescription_;
  QString chosenListDescription_;
  TPCodeMachine machine_;

  std::array<TPTable, kTableSlots + 1> tables_;
  TPTable outsideSlot_;  // what a slot number outside 1-50 reaches: an empty table
  QString lastRecordError_;
  QString reportedErrorPath_;
  // Why the last change made outside a run was not written.
  Outcome lastWriteFailure_ = Outcome::Success();
  int currentRecTable_ = 1;
  int lookupRecord_ = 0;
  int tableRecord_ = 0;
  int openMode_ = 0;
  bool recordGiven_ = false;

  TQuadroScreen* screen_ = nullptr;
  TPCodeLabelItems labelItems_;
  QList<TDisplaySlot> slots_;
  int charWidth_ = 10;
  int charHeight_ = 18;

  TExitRequest exit_;
  bool waitingForOperator_ = false;
  bool saving_ = false;
  bool editing_ = false;
  int editingRecord_ = 0;
  std::unique_ptr<TExternalQuadro> external_;
  std::array<std::unique_ptr<TExternalQuadro>, kTableSlots + 1> slotQuadri_;
  // The quadro this one was opened inside (it owns this one), if any.
  const TPCodeQuadro* opener_ = nullptr;
  std::unique_ptr<TIndexList> indexList_;
  QString reclassPath_;
  bool showingChain_ = false;
  int screenFieldCount_ = 0;
  bool euroFlags_ = false;
  bool noDefaults_ = false;
  int tableRecordNo_ = 0;
  int tableRecordCount_ = 0;
  QString lastShortcut_;
  int lastFoundField_ = 0;
  bool zeroDecimals_ = false;
  int runningEventField_ = 0;
  QList<QDate> holidays_;
  bool displayOff_ = false;
  bool preview_ = false;
  bool batch_ = false;
  bool eventsOff_ = false;
  bool eventsBlocked_ = false;
  bool keepLinkedTables_ = false;
  bool asTable_ = false;
  bool suspendRecordEvents_ = false;
};

}  // namespace crv
