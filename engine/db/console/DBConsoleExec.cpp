// The statement executor of CDBConsole: gathers the tokens of a statement,
// runs command lines and "#" commands, opens and closes blocks, and hands
// every other statement to the handler of its kind.

#include "engine/db/console/DBConsole.h"

#include "engine/db/Database.h"

namespace vorn {

namespace {

bool IsTypeWord(int type) {
	return type >= TOKEN_KW_STRING && type <= TOKEN_KW_BYTE_ARGB;
}

bool IsDirective(int type) {
	return type == TOKEN_IFDEF || type == TOKEN_IFNDEF || type == TOKEN_ENDIF;
}

} // namespace

void CDBConsole::OnStatementToken(const SToken& token) {
	switch (token.type) {
	case TOKEN_BLOCK_BEGIN:
	case TOKEN_BLOCK_END:
		// A brace ends the statement before it and is a statement of its own.
		if (!m_tokens.IsEmpty())
			ExecuteStatement();
		m_tokens.Add(token);
		ExecuteStatement();
		break;
	case TOKEN_EXECUTE:
		ExecuteStatement();
		break;
	default:
		m_tokens.Add(token);
		break;
	}
}

void CDBConsole::ExecuteStatement() {
	if (m_tokens.IsEmpty())
		return;
	if (m_bCommandMode) {
		if (!ExecuteCommandLine()) {
			m_tokens.RemoveAll();
			return;
		}
	} else if (IsDirective(m_tokens[0].type)) {
		EvaluateDirective();
	}
	// A command run above may have run lines of its own through this console.
	if (m_tokens.IsEmpty())
		return;
	if (m_iSkipDepth > 0) {
		// Skipped text opens and closes no blocks either.
		m_tokens.RemoveAll();
		return;
	}

	const int type = m_tokens[0].type;
	if (m_iRefusedDepth > 0) {
		if (type == TOKEN_BLOCK_BEGIN)
			++m_iRefusedDepth;
		else if (type == TOKEN_BLOCK_END)
			--m_iRefusedDepth;
		m_tokens.RemoveAll();
		return;
	}
	switch (type) {
	case TOKEN_BLOCK_BEGIN:
		EnterBlock();
		break;
	case TOKEN_BLOCK_END:
		LeaveBlock();
		break;
	case TOKEN_HASH:
		ExecuteHashCommand();
		break;
	case TOKEN_USER_NAME:
		if (IsInEnumeration())
			ExecuteEnumMember();
		else
			ExecuteNodeDeclaration();
		break;
	case TOKEN_STRING_CONSTANT:
		ExecuteAnonymousString();
		break;
	case TOKEN_SET:
		ExecuteSet();
		break;
	case TOKEN_PLUS:
		ExecuteRawBytes();
		break;
	case TOKEN_KW_ENUM:
		ExecuteEnumDeclaration();
		break;
	case TOKEN_IMPORT:
		ExecuteImport();
		break;
	case TOKEN_URL_CONSTANT:
		ExecuteTemplateInstance();
		break;
	default:
		if (IsTypeWord(type))
			ExecuteTypedDeclaration();
		// Numbers, user tags, operators, pipes, text data, directives and
		// CSV tokens start no statement: dropped without a message.
		break;
	}
	m_tokens.RemoveAll();
}

bool CDBConsole::ExecuteCommandLine() {
	CDatabase* pDatabase = GetStatementDatabase();
	const int line = m_tokens[0].line;
	if (m_tokens[0].type == TOKEN_TEXT_DATA) {
		if (m_tokens.GetCount() < 2) {
			ReportWarning(line, "Text data ignored! - No directions specified.");
			return false;
		}
		// The word after the text names the command; the text becomes its
		// first argument.
		const SToken text = m_tokens[0];
		m_tokens[0] = m_tokens[1];
		m_tokens[1] = text;
		if (pDatabase)
			pDatabase->DispatchCommand(m_current, &m_tokens, this);
		return false;
	}
	m_result.Clear();
	if (pDatabase && pDatabase->DispatchCommand(m_current, &m_tokens, this)) {
		// A command that wrote the console's result itself keeps it.
		if (m_result.IsEmpty())
			m_result = pDatabase->GetCommandResult();
		return false;
	}
	if (!m_tokens.IsEmpty() && m_tokens[0].type == TOKEN_SET)
		return true;
	ReportWarning(line, "Invalid command.");
	return false;
}

void CDBConsole::ExecuteHashCommand() {
	m_tokens.RemoveAt(0);
	// Whether a command took the words is not looked at, and the console's
	// result stays as it was.
	CDatabase* pDatabase = GetStatementDatabase();
	if (pDatabase)
		pDatabase->DispatchCommand(m_current, &m_tokens, this);
}

void CDBConsole::EnterBlock() {
	if (!m_target.IsValid()) {
		ReportError(m_tokens[0].line, "No target node!");
		return;
	}
	if (m_scopes.GetCount() >= MAX_BLOCK_DEPTH) {
		ReportError(m_tokens[0].line, "Blocks nested too deep - block skipped!");
		m_iRefusedDepth = 1;
		return;
	}
	m_scopes.Add(m_current);
	m_current = m_target;
}

void CDBConsole::LeaveBlock() {
	if (m_scopes.IsEmpty()) {
		ReportError(m_tokens[0].line, "Node has no parent - Scope mismatch!");
		return;
	}
	CDatabase* pDatabase = GetStatementDatabase();
	if (pDatabase)
		pDatabase->OnBlockClosed(m_current);
	m_target = m_current;
	const UI32 top = m_scopes.GetCount() - 1;
	m_current = m_scopes[top];
	m_scopes.RemoveAt(top);
}

} // namespace vorn
