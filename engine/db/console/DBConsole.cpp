#include "engine/db/console/DBConsole.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/text/Runtime.h"
#include "engine/core/io/Stream.h"
#include "engine/core/io/TextWriter.h"
#include "engine/db/console/ConsoleLexicons.h"
#include "engine/db/console/KeptScans.h"
#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

#include <cstdarg>
#include <memory>
#include <utility>
#include <vector>

namespace vorn {

const SClassDesc CDBConsole::s_ClassDesc = {"CDBConsole", &ILog::s_ClassDesc};

namespace {

const char* const kUnableToParse = "Unable to parse line!";

bool EndsWithIgnoreCase(const String& text, const char* suffix) {
	const I32 n = I32(StrLen(suffix));
	const I32 length = text.GetLength();
	if (length < n)
		return false;
	return StrICmp(text.GetText() + (length - n), suffix) == 0;
}

bool IsCompiledName(const String& name) {
	return EndsWithIgnoreCase(name, ".qdc") || EndsWithIgnoreCase(name, ".qdb");
}

char FoldAscii(char c) {
	return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Whether find occurs anywhere in text, ASCII case ignored.
bool ContainsIgnoreCase(const char* text, const char* find) {
	if (!*find)
		return true;
	for (; *text; ++text) {
		const char* a = text;
		const char* b = find;
		while (*a && *b && FoldAscii(*a) == FoldAscii(*b)) {
			++a;
			++b;
		}
		if (!*b)
			return true;
	}
	return false;
}

// What a scanner left open at the end of a file, for the warning.
const char* DescribeOpenGroup(const SLexScanner& scanner) {
	const CLexicon* pLexicon = scanner.lexicon;
	if (!pLexicon)
		return "string";
	if (scanner.current == pLexicon->FindGroup("group_ccomment"))
		return "comment";
	if (scanner.current == pLexicon->FindGroup("group_text_data"))
		return "text data block";
	if (scanner.current == pLexicon->FindGroup("group_templurl"))
		return "url";
	if (scanner.current == pLexicon->FindGroup("group_usertag"))
		return "user tag";
	return "string";
}

} // namespace

// ---- construction ------------------------------------------------------------

CDBConsole::CDBConsole(CDatabase* pDatabase, int commandMode) : m_pDatabase(pDatabase), m_pParent(nullptr) {
	Construct();
	m_bCommandMode = commandMode != 0;
}

CDBConsole::CDBConsole(CDBConsole* pParent)
	: m_pDatabase(pParent ? pParent->m_pDatabase : nullptr), m_pParent(pParent) {
	Construct();
	m_bCommandMode = pParent && pParent->m_bCommandMode;
}

void CDBConsole::Construct() {
	m_iWatchHits = 0;
	m_bShortForm = false;
	m_iLexicon = 0;
	if (m_pDatabase) {
		m_target = DBRef(m_pDatabase);
		m_current = m_target;
	}
	m_bCommandMode = false;
	m_bPrompt = false;
	m_bEcho = false;
	m_iSkipDepth = 0;
	m_iIfDepth = 0;
	m_bImportOnce = false;
	m_iRunDepth = 0;
	m_spInputCallback = new TEventMemberCB<CDBConsole, String>(this, static_cast<void (CDBConsole::*)(String&)>(&CDBConsole::OnInput));
}

CDBConsole::~CDBConsole() {
	DeleteCsvState();
	m_scanner.Stop();
}

void CDBConsole::AttachInput(TEventHandler<String>& handler) {
	m_inputListener.Subscribe(handler, m_spInputCallback.Get());
}

CDatabase* CDBConsole::GetStatementDatabase() const {
	CDatabase* pDatabase = m_current.GetDatabase();
	return pDatabase ? pDatabase : m_pDatabase;
}

// ---- lexicons ----------------------------------------------------------------

CLexicon* CDBConsole::GetLexicon(int index) {
	return ::vorn::GetLexicon(index);
}

void CDBConsole::FreeLexicons() {
	::vorn::FreeLexicons();
}

void CDBConsole::AddLanguageRules(int variant) {
	::vorn::AddLanguageRules(variant);
}

// ---- running text --------------------------------------------------------------

void CDBConsole::Execute(const char* line) {
	m_tokens.RemoveAll();
	m_result.Clear();
	SLexScanner scanner;
	scanner.Start(GetLexicon(0), this);
	if (!scanner.Scan(line)) {
		ReportError(scanner.line, kUnableToParse);
		m_tokens.RemoveAll();
	}
	// A string or comment still open here is dropped with the scanner.
	scanner.Stop();
	if (!m_tokens.IsEmpty()) {
		SToken end;
		end.type = TOKEN_EXECUTE;
		end.line = scanner.line;
		OnToken(end, scanner);
	}
	if (m_result.IsEmpty()) {
		CDatabase* pDatabase = GetStatementDatabase();
		if (pDatabase)
			m_result = pDatabase->GetCommandResult();
	}
}

void CDBConsole::ExecuteF(const char* format, ...) {
	char aLine[MAX_FORMATTED_LINE + 1];
	va_list args;
	va_start(args, format);
	VSPrintf(aLine, sizeof(aLine), format, args);
	va_end(args);
	Execute(aLine);
}

void CDBConsole::OnInput(String& text) {
	CLexicon* pLexicon = GetLexicon(0);
	// A scanner left over from lexicons that were freed and built again
	// would point into the old ones.
	if (!m_scanner.started || m_scanner.lexicon != pLexicon)
		m_scanner.Start(pLexicon, this);
	// A NUL would end the text early and run only its first part.
	if (StrLen(text.GetText()) < size_t(text.GetLength())) {
		ReportError(m_scanner.line, MSG_NUL_IN_LINE);
		m_scanner.Stop();
		m_tokens.RemoveAll();
	} else if (!m_scanner.Scan(text.GetText())) {
		ReportError(m_scanner.line, kUnableToParse);
		m_scanner.Stop();
		m_tokens.RemoveAll();
	}
	if (m_tokens.IsEmpty())
		PrintPrompt();
}

void CDBConsole::OnInput(const char* text) {
	String copy(text);
	OnInput(copy);
}

void CDBConsole::ExecuteFile(const char* name, bool echo) {
	m_current = DBRef(GetStatementDatabase());
	m_target = m_current;
	RunFile(name, echo);
}

void CDBConsole::ExecuteFileAt(const char* name, const DBRef& node, bool echo) {
	// The node may be held only by one of the two references.
	const DBRef keep(node);
	m_current = keep;
	m_target = keep;
	RunFile(name, echo);
}

void CDBConsole::RunFile(const char* name, bool echo) {
	if (!name)
		return;
	const String fileName(name);
	if (fileName.GetLength() >= 4 && IsCompiledName(fileName)) {
		CDatabase* pDatabase = GetStatementDatabase();
		if (!pDatabase)
			return;
		const TArray<String> pieces = fileName.SplitAtChar('|');
		if (pieces.GetCount() == 1) {
			pDatabase->LoadText(pieces[0].GetText());
		} else if (pieces.GetCount() >= 2) {
			const DBRef node = DBRef(pDatabase).Resolve(DBUrl(pieces[0]));
			if (node.IsValid())
				pDatabase->LoadTextInto(pieces[1].GetText(), node);
		}
		return;
	}
	if (!CheckImportOnce(fileName))
		return;
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice)
		return;
	TSmartPtr<CFile> spFile = pDevice->Open(name, 0);
	if (!spFile)
		return;
	const bool csv = fileName.GetLength() >= 4 && EndsWithIgnoreCase(fileName, ".csv");
	if (csv)
		DeleteCsvState();
	RunStream(spFile->GetStream(), echo, name, csv ? 1 : 0);
}

bool CDBConsole::CheckImportOnce(const String& name) {
	if (!m_bImportOnce)
		return true;
	String copy(name);
	for (I32 i = 0; i < copy.GetLength(); ++i)
		if (copy[i] == '\\')
			copy.WriteAt("/", i, 1);
	for (const String& seen : m_importedFiles)
		if (seen.GetLength() == copy.GetLength() && seen.Equals(copy, true))
			return false;
	m_importedFiles.Add(copy);
	return true;
}

void CDBConsole::SetImportFolder(const char* folder) {
	m_bImportOnce = true;
	m_importedFiles.RemoveAll();
	m_importFolder = String(folder);
}

int CDBConsole::GetRunNesting() const {
	int depth = m_iRunDepth;
	for (const CDBConsole* pParent = m_pParent; pParent; pParent = pParent->m_pParent)
		depth += pParent->m_iRunDepth;
	return depth;
}

namespace {

// A source's bytes from the stream's position to its end, as one block.
struct SSourceBytes {
	// False, with the stream where it stood, when the bytes are not at hand
	// whole: a stream that cannot tell its position, or one beyond the cap.
	bool Read(ISeekableStream* pStream) {
		if (CConstBufferStream* pBuffer = pStream->AsConstBuffer()) {
			const UI32 at = pBuffer->Tell();
			if (at > pBuffer->GetSize())
				return false;
			m_pData = pBuffer->GetData() + at;
			m_uiSize = pBuffer->GetSize() - at;
			m_pStream = pBuffer;
			return true;
		}
		const UI32 at = pStream->Tell();
		if (at == 0xFFFFFFFFu || at > pStream->GetSize() || pStream->GetSize() - at > kept_scans::kMaxKeptBytes)
			return false;
		if (!m_Whole.LoadWhole(pStream, kept_scans::kMaxKeptBytes)) {
			pStream->Seek(I32(at), SEEK_ORIGIN_START);
			return false;
		}
		m_pData = m_Whole.GetData();
		m_uiSize = m_Whole.GetSize();
		m_View.reset(new CConstBufferStream(m_pData, m_uiSize));
		m_pStream = m_View.get();
		return true;
	}

	const byte* m_pData = nullptr;
	UI32 m_uiSize = 0;
	// What the scan reads: the caller's own block, or the copy.
	ISeekableStream* m_pStream = nullptr;

private:
	CMemoryStream m_Whole;
	std::unique_ptr<CConstBufferStream> m_View;
};

void ReplayTokens(CDBConsole& console, const kept_scans::TTokens& tokens) {
	// Never started: no statement token calls back into its scanner.
	SLexScanner scanner;
	for (const SToken& token : tokens)
		console.OnToken(token, scanner);
}

} // namespace

void CDBConsole::RunStream(ISeekableStream* pStream, bool echo, const char* name, int lexicon) {
	if (lexicon != 0 && lexicon != 1)
		return;
	if (GetRunNesting() >= MAX_RUN_DEPTH) {
		// Import tracking compares names as written, so a file that imports
		// itself under an ever longer path would otherwise recurse until the
		// stack runs out; so would a script that runs itself, each time in
		// a new child console. Reported where the run was asked for.
		ReportError(m_tokens.IsEmpty() ? 0 : m_tokens[0].line, "Files nested too deep! - File ignored.");
		return;
	}
	const int savedLexicon = m_iLexicon;
	m_iLexicon = lexicon;
	m_bEcho = echo;
	// Only the text language's statements never steer the scanner, so only
	// their tokens are the same whatever runs them; an echoed run prints
	// its lines, which the tokens do not hold.
	SSourceBytes bytes;
	const bool keep = pStream && lexicon == 0 && !echo && !m_bShortForm && kept_scans::IsEnabled() && bytes.Read(pStream);
	const std::shared_ptr<const kept_scans::TTokens> spKept = keep ? kept_scans::Find(bytes.m_pData, bytes.m_uiSize) : nullptr;
	m_tokens.RemoveAll();
	const String savedFileName = m_fileName;
	m_fileName = String(name);
	++m_iRunDepth;
	if (spKept) {
		ReplayTokens(*this, *spKept);
		// Read to its end, as a scan leaves it.
		bytes.m_pStream->Seek(I32(bytes.m_pStream->GetSize()), SEEK_ORIGIN_START);
	} else if (keep) {
		ScanStream(bytes.m_pStream, bytes.m_pData, bytes.m_uiSize);
	} else {
		ScanStream(pStream, nullptr, 0);
	}
	--m_iRunDepth;
	m_fileName = savedFileName;
	m_iLexicon = savedLexicon;
}

namespace {

// Hands every token on, and writes it down for a scan worth keeping.
class CTokenRecorder : public ITokenReceiver {
public:
	explicit CTokenRecorder(ITokenReceiver* pTarget) : m_pTarget(pTarget) {}
	void OnToken(const SToken& token, SLexScanner& scanner) override {
		m_Tokens.push_back(token);
		m_pTarget->OnToken(token, scanner);
	}
	kept_scans::TTokens m_Tokens;

private:
	ITokenReceiver* m_pTarget;
};

} // namespace

void CDBConsole::ScanStream(ISeekableStream* pStream, const void* pKeepBytes, UI32 uiKeepSize) {
	CTextReader reader(pStream, false);
	CTokenRecorder recorder(this);
	SLexScanner scanner;
	scanner.Start(GetLexicon(m_iLexicon), pKeepBytes ? static_cast<ITokenReceiver*>(&recorder) : this);
	String line;
	line.SetCapacity(512, false);
	// The line on which the scanner last left its main group: where a
	// string or comment that never ends began.
	int openedAt = 0;
	// Whether the scan ran to the end without a message of its own: only
	// such a scan is kept, since a replay reports nothing.
	bool clean = true;
	for (;;) {
		if (reader.ReadLine(line) == CTextReader::LINE_NONE)
			break;
		const int lineNumber = scanner.line;
		const bool wasInMain = scanner.current == scanner.main;
		if (m_bEcho)
			Printf("%s\n", line.GetText());
		if (reader.WasLineCut()) {
			ReportWarning(lineNumber, "Line too long! - Text after 32765 characters ignored.");
			clean = false;
		}
		// The line and its line end are scanned one after the other: a line
		// cut at the length limit has no room left for the LF.
		bool ok = scanner.Scan(line.GetText());
		// A NUL byte is a character no rule reads; the text after it would
		// otherwise vanish unnoticed.
		if (ok && StrLen(line.GetText()) < size_t(line.GetLength()))
			ok = false;
		if (ok)
			ok = scanner.Scan("\n");
		if (!ok) {
			ReportError(scanner.line, kUnableToParse);
			clean = false;
			break;
		}
		if (wasInMain && scanner.current != scanner.main)
			openedAt = lineNumber;
	}
	// Ends the statement that the last line (or the failing one) left open.
	clean = scanner.Scan("\n") && clean;
	if (scanner.current != scanner.main) {
		char aMessage[96];
		SPrintf(aMessage, sizeof(aMessage), "Unterminated %s! - The rest of the file was ignored.", DescribeOpenGroup(scanner));
		ReportWarning(openedAt, aMessage);
		// Half a statement must not run with the next line of whoever
		// uses this console next.
		m_tokens.RemoveAll();
		clean = false;
	}
	scanner.Stop();
	// A run nested in this one may have turned the echo on for the lines
	// after it.
	if (pKeepBytes && clean && !m_bEcho)
		kept_scans::Keep(pKeepBytes, uiKeepSize, std::move(recorder.m_Tokens));
}

// ---- tokens and messages -----------------------------------------------------------

void CDBConsole::OnToken(const SToken& token, SLexScanner& scanner) {
	if (m_bShortForm)
		OnShortFormToken(token);
	else if (m_iLexicon == 1)
		OnCsvToken(token, scanner);
	else
		OnStatementToken(token);
}

void CDBConsole::OnShortFormToken(const SToken& token) {
	const bool ender = token.type == TOKEN_EXECUTE || token.type == TOKEN_BLOCK_BEGIN || token.type == TOKEN_BLOCK_END;
	if (!ender) {
		m_tokens.Add(token);
		if (m_tokens.GetCount() == 1)
			return;
	}
	if (m_tokens.IsEmpty())
		return;
	if (m_tokens.GetCount() == 1) {
		SToken node;
		node.text = String("node");
		node.type = TOKEN_USER_NAME;
		node.line = m_tokens[0].line;
		m_tokens[0].type = TOKEN_USER_NAME;
		m_tokens.Insert(0, node);
	} else if (m_tokens.GetCount() == 2) {
		SToken typeWord;
		typeWord.line = m_tokens[0].line;
		if (m_tokens[1].type == TOKEN_INT_CONSTANT) {
			typeWord.text = String("int");
			typeWord.type = TOKEN_KW_INT;
		} else if (m_tokens[1].type == TOKEN_REAL_CONSTANT) {
			typeWord.text = String("real");
			typeWord.type = TOKEN_KW_REAL;
		} else {
			typeWord.text = String("string");
			typeWord.type = TOKEN_KW_STRING;
		}
		m_tokens[0].type = TOKEN_USER_NAME;
		SToken assign;
		assign.text = String("=");
		assign.type = TOKEN_ASSIGN;
		assign.line = m_tokens[0].line;
		m_tokens.Insert(0, typeWord);
		m_tokens.Insert(2, assign);
	}
	SToken end;
	end.type = TOKEN_EXECUTE;
	end.line = token.line;
	OnStatementToken(end);
	if (ender)
		OnStatementToken(token);
}

void CDBConsole::Printv(const char* format, va_list args) {
	if (m_pParent) {
		m_pParent->Printv(format, args);
		return;
	}
	char aText[MAX_MESSAGE + 1];
	va_list again;
	va_copy(again, args);
	const int n = VSPrintf(aText, sizeof(aText), format, args);
	if (n >= I32(sizeof(aText))) {
		// A cut message keeps its line end, or the next one would be read
		// as the rest of its line.
		std::vector<char> whole(size_t(n) + 1);
		VSPrintf(whole.data(), whole.size(), format, again);
		const I32 end = whole[size_t(n) - 1] != '\n' ? 0 : n >= 2 && whole[size_t(n) - 2] == '\r' ? 2 : 1;
		if (end > 0)
			StrCopy(aText + MAX_MESSAGE - end, size_t(end) + 1, end == 2 ? "\r\n" : "\n");
	}
	va_end(again);
	if (!m_watchText.IsEmpty() && ContainsIgnoreCase(aText, m_watchText.GetText()))
		++m_iWatchHits;
	String text(aText);
	m_output.Raise(text);
}

void CDBConsole::Report(int line, const char* kind, const char* message) {
	// Built here rather than through a format so that the message, which may
	// hold text from a source file, is never read as one. A long message is
	// cut before the line end so the line still ends.
	char aText[MAX_MESSAGE + 1];
	I32 n = 0;
	if (!m_fileName.IsEmpty()) {
		n = StrCopyN(aText, I32(sizeof(aText)) - 2, m_fileName.GetText());
		n += SPrintf(aText + n, sizeof(aText) - 2 - size_t(n), "(%d) :", line);
		if (n > I32(sizeof(aText)) - 3)
			n = I32(sizeof(aText)) - 3;
	}
	n += StrCopyN(aText + n, I32(sizeof(aText)) - 2 - n, kind);
	n += StrCopyN(aText + n, I32(sizeof(aText)) - 2 - n, message ? message : "");
	StrCopy(aText + n, sizeof(aText) - size_t(n), "\r\n");
	Printf("%s", aText);
}

void CDBConsole::ReportError(int line, const char* message) {
	Report(line, " error DBCONSOLE: ", message);
}

void CDBConsole::ReportWarning(int line, const char* message) {
	Report(line, " warning DBCONSOLE: ", message);
}

void CDBConsole::PrintPrompt() {
	if (!m_bPrompt)
		return;
	const DBUrl url(m_current);
	Printf("[%s]\r\n> ", url.ToString().GetText());
}

int GetCommandArgKind(const Event_UserCommand& event, int index) {
	const TArray<SToken>* pArgs = event.args;
	if (!pArgs || index < 0 || I64(pArgs->GetCount()) < I64(index) + 2)
		return 0;
	const int type = (*pArgs)[UI32(index) + 1].type;
	if (type == TOKEN_INT_CONSTANT)
		return 1;
	if (type == TOKEN_REAL_CONSTANT)
		return 2;
	return 0;
}

} // namespace vorn
