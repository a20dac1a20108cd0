/*
 * DBConsole.h: CDBConsole, the interpreter of the engine's text language. It
 * reads database sources (".hxx", ".inl", CSV tables) into the node tree and
 * runs the command lines that controls, flow scripts, the simulation and the
 * debug console send; statements either build nodes and parameters or go to
 * the database's command registry.
 * A console is owned by its user (a local for one file or line, or a member)
 * and is not reference counted; it holds counted references to its current
 * and target nodes. Messages go to its output event, or to its parent console
 * when it has one. The two lexicons are shared by every console: free them
 * with FreeLexicons only once no console is scanning. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/io/Log.h"
#include "engine/core/text/String.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/console/PatternLexer.h"
#include "engine/db/console/Token.h"

namespace vorn {

class CDatabase;
struct SCsvState;
class ISeekableStream;
struct Event_UserCommand;

class CDBConsole : public ITokenReceiver, public ILog {
public:
	// The longest message the console writes; the rest is cut.
	static constexpr I32 MAX_MESSAGE = 4094;
	// The longest line ExecuteF formats; the rest is cut.
	static constexpr I32 MAX_FORMATTED_LINE = 1023;
	// Files run from inside other files (imports, compiled-file branches of
	// loaders, a script's "exec", which runs in a child console) nest at
	// most this deep, counted over the console and its parents.
	static constexpr I32 MAX_RUN_DEPTH = 64;

	// A stand-alone console on the database; commandMode != 0 sends every
	// statement to the command registry first.
	CDBConsole(CDatabase* pDatabase, int commandMode);
	// A child console: database and command mode from the parent, and every
	// message goes to the parent. The parent must outlive the child.
	explicit CDBConsole(CDBConsole* pParent);
	~CDBConsole() override;
	CDBConsole(const CDBConsole&) = delete;
	CDBConsole& operator=(const CDBConsole&) = delete;

	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "CDBConsole"

	// ---- running text -------------------------------------------------------

	// Runs one line; no line end is added. Read the result with GetResult.
	void Execute(const char* line);
	void Run(const char* line) { Execute(line); }
	// Formats a literal format with its arguments (at most 1023 characters,
	// the rest cut) and runs the result. Outside text belongs in the
	// arguments, never in the format.
	void ExecuteF(const char* format, ...) VORN_PRINTF_FORMAT(2, 3);
	// Typed input: statements, strings and comments may span several calls.
	// The callback of the input listener.
	void OnInput(String& text);
	void OnInput(const char* text);
	// Runs a file from the database root.
	void ExecuteFile(const char* name, bool echo);
	// Runs a file with the node as current and target node.
	void ExecuteFileAt(const char* name, const DBRef& node, bool echo);
	// Runs a file by its extension: compiled files ("path|file.qdc" loads into
	// the node at path), CSV tables, and text sources. A file that cannot be
	// opened, or that import tracking has seen already, is skipped silently.
	void RunFile(const char* name, bool echo);
	// Runs the lines of a text stream with lexicon 0 (text language) or 1
	// (CSV); name is the file name that diagnostics show.
	void RunStream(ISeekableStream* pStream, bool echo, const char* name, int lexicon);
	// Turns import tracking on, forgets the files run so far and sets the
	// folder that "#import" paths are relative to.
	void SetImportFolder(const char* folder);

	// ---- tokens and messages -------------------------------------------------

	void OnToken(const SToken& token, SLexScanner& scanner) override;
	// Writes to the parent, or formats (cut at 4094 characters), counts the
	// watch text and raises the output event.
	void Printv(const char* format, va_list args) override;
	// The console's diagnostic lines: "file(line) :" while a file runs, then
	// " error DBCONSOLE: " or " warning DBCONSOLE: ", the message, CR LF. The
	// message is written as it stands, never used as a format.
	void ReportError(int line, const char* message);
	// The error of a typed line that holds a NUL byte: the line is refused,
	// since the text after the NUL would vanish unseen.
	static constexpr const char* MSG_NUL_IN_LINE = "Unable to parse line! - It holds a NUL byte.";
	void ReportWarning(int line, const char* message);
	void PrintPrompt();

	// ---- statement executor (DBConsoleExec.cpp) ------------------------------

	// Gathers the tokens of one statement and executes it when it ends.
	void OnStatementToken(const SToken& token);
	// Executes the statement buffer and empties it.
	void ExecuteStatement();

	// ---- token checks, integers and values (DBConsoleEnums.cpp, DBConsoleValues.cpp)

	// True when token index exists and its type is in the set; otherwise false,
	// after a syntax error unless quiet. An empty buffer or set: false, silent.
	bool ExpectToken(UI32 index, const TTokenSet& set, bool quiet = false);
	// A number from the token text, or, for a user name or url, the enumeration
	// constant of that path under the enum root ("Bad enum value (%s)!" and 0
	// when there is none).
	I32 ParseEnumI32(const SToken& token);
	UI32 ParseEnumUI32(const SToken& token);
	I64 ParseEnumI64(const SToken& token);
	UI64 ParseEnumUI64(const SToken& token);
	// Reads the parameter's value from the statement buffer at index, by the
	// parameter's value kind, and applies the operator (TOKEN_ADD_ASSIGN adds,
	// TOKEN_SUB_ASSIGN subtracts, any other type replaces). On success index
	// moves past the tokens used; on failure nothing is stored or moved.
	bool ParseValue(SMetaValue* pParam, UI32& index, int op);
	// index is an assignment operator; the values after it go to the target
	// node's parameters in their order. The target's OnChanged runs once.
	void AssignPositional(UI32 index);

	// ---- state ------------------------------------------------------------------

	// Result text of the last executed line.
	const String& GetResult() const { return m_result; }
	// A command may give the line its own result text.
	void SetResult(const String& result) { m_result = result; }
	CDatabase* GetDatabase() const { return m_pDatabase; }
	// The database of the current node when it belongs to one, else the
	// console's own.
	CDatabase* GetStatementDatabase() const;
	CDBConsole* GetParent() const { return m_pParent; }
	const DBRef& GetCurrent() const { return m_current; }
	const DBRef& GetTarget() const { return m_target; }
	void SetCurrent(const DBRef& node) { m_current = node; }
	void SetTarget(const DBRef& node) { m_target = node; }
	bool IsCommandMode() const { return m_bCommandMode; }
	// Set: every line must be a registered command; clear: lines are
	// database script statements.
	void SetCommandMode(bool bCommandMode) { m_bCommandMode = bCommandMode; }
	const String& GetFileName() const { return m_fileName; }
	const TArray<SToken>& GetTokens() const { return m_tokens; }
	UI32 GetScopeDepth() const { return m_scopes.GetCount(); }
	// Blocks nest no deeper than node records do on a stream: text deeper
	// than that could not be written and read back, and every level costs
	// the tree's recursive operations a stack frame. A "{" past it reports
	// one error and its whole block is skipped.
	static constexpr UI32 MAX_BLOCK_DEPTH = UI32(CDBNode::DBNODE_MAX_RECURSION);
	// Open conditional blocks being skipped, and taken ones outside them.
	int GetSkipDepth() const { return m_iSkipDepth; }
	int GetIfDepth() const { return m_iIfDepth; }
	// Whether a CSV data section is open.
	bool IsCsvSectionOpen() const { return m_pCsv != nullptr; }
	bool IsImportTracking() const { return m_bImportOnce; }
	const String& GetImportFolder() const { return m_importFolder; }
	const TArray<String>& GetImportedFiles() const { return m_importedFiles; }

	// Every string raised on the handler becomes typed input of this console.
	void AttachInput(TEventHandler<String>& handler);

	// ---- shared lexicons --------------------------------------------------------

	// Lexicon 0 (text language) or 1 (CSV), built on first use; null otherwise.
	static CLexicon* GetLexicon(int index);
	// Deletes both lexicons; the engine application calls it when it goes.
	static void FreeLexicons();
	// Adds the language rules of the variant to the lexicon of that index.
	static void AddLanguageRules(int variant);

	// Raised with the text of every message this console writes itself.
	TEventHandler<String> m_output;
	// Text whose appearance in written messages (ASCII case ignored) is
	// counted in m_iWatchHits; set ": error" and zero the count before a run.
	String m_watchText;
	int m_iWatchHits;

private:
	// Scans the stream's lines and runs their statements; with bytes, a
	// clean scan's tokens are kept for them.
	void ScanStream(ISeekableStream* pStream, const void* pKeepBytes, UI32 uiKeepSize);
	void Construct();
	// True when the file may run; records it under import tracking.
	bool CheckImportOnce(const String& name);
	void Report(int line, const char* kind, const char* message);
	void OnShortFormToken(const SToken& token);
	// CSV tables (DBCsv.cpp): the token route while lexicon 1 reads, and one
	// token of an open data section.
	void OnCsvToken(const SToken& token, SLexScanner& scanner);
	void ReadCsvToken(const SToken& token, SCsvState& state, SLexScanner& scanner);
	void MakeCsvTable(const SToken& token, SCsvState& state);
	void DeleteCsvState();

	// Executor steps.
	// Command mode: true when the statement goes on as a "set" statement.
	bool ExecuteCommandLine();
	void ExecuteHashCommand();
	void EnterBlock();
	void LeaveBlock();

	// Parameter statements (DBConsoleParams.cpp).
	void ExecuteTypedDeclaration();
	void ExecuteAnonymousString();
	void ExecuteSet();
	void ExecuteRawBytes();
	// Enumerations (DBConsoleEnums.cpp). A user name statement is a member
	// while the current node is the enum root or a direct child of it.
	bool IsInEnumeration() const;
	void ExecuteEnumDeclaration();
	void ExecuteEnumMember();
	// Node declarations and template instances (DBConsoleNodes.cpp).
	void ExecuteNodeDeclaration();
	void ExecuteTemplateInstance();
	// Conditional blocks and imports (DBConsoleCond.cpp).
	void EvaluateDirective();
	void ExecuteImport();

	TEventListener<String> m_inputListener;
	TSmartPtr<TEventCallbackBase<String>> m_spInputCallback;
	bool m_bShortForm;
	int m_iLexicon;
	SLexScanner m_scanner;
	CDatabase* m_pDatabase;
	CDBConsole* m_pParent;
	DBRef m_target;
	DBRef m_current;
	String m_fileName;
	String m_result;
	TArray<SToken> m_tokens;
	bool m_bCommandMode;
	bool m_bPrompt;
	bool m_bEcho;
	int m_iSkipDepth;
	int m_iIfDepth;
	bool m_bImportOnce;
	String m_importFolder;
	TArray<String> m_importedFiles;
	// Grows in large steps, up to MAX_BLOCK_DEPTH entries.
	TArray<DBRef, 0, 256> m_scopes;
	// Open blocks inside one refused for its depth: their statements are
	// dropped and only their braces are counted, so the text after the
	// refused block's "}" runs where it belongs. 0 outside one.
	int m_iRefusedDepth = 0;
	int m_iRunDepth;
	// The files running here and in the parents this console prints to.
	int GetRunNesting() const;
	// The open CSV data section, owned; null outside one.
	SCsvState* m_pCsv = nullptr;
};

// For command handlers: 1 when argument index (token index + 1) is an int
// constant, 2 when it is a real constant, else 0 (also when it is missing).
int GetCommandArgKind(const Event_UserCommand& event, int index);

// 64-bit parameters through a path whose last component names the parameter;
// the caller's path is copied, never changed. Reads give the default when
// the node or the parameter is missing; writes set or add the parameter.
I64 GetI64Param(const DBRef& ref, const DBUrl& path, I64 defaultValue);
UI64 GetUI64Param(const DBRef& ref, const DBUrl& path, UI64 defaultValue);
void SetI64Param(const DBRef& ref, const DBUrl& path, I64 value);
void SetUI64Param(const DBRef& ref, const DBUrl& path, UI64 value);

} // namespace vorn
