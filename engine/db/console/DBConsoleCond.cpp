// Conditional blocks and imports of CDBConsole: "@ifdef" and "@ifndef" switch
// the statements up to their "@endif" on or off by a parameter's value, and
// "#import" runs another source from the import folder and returns to where
// the importing source was.

#include "engine/db/console/DBConsole.h"

namespace vorn {

void CDBConsole::EvaluateDirective() {
	const SToken& directive = m_tokens[0];
	if (directive.type == TOKEN_ENDIF) {
		if (m_iSkipDepth > 0)
			--m_iSkipDepth;
		else if (m_iIfDepth > 0)
			--m_iIfDepth;
		else
			ReportError(directive.line, "Mismatched @endif");
		return;
	}
	// Without a name the directive opens no block at all, so its "@endif"
	// closes an outer one.
	if (m_tokens.GetCount() < 2 || (m_tokens[1].type != TOKEN_USER_NAME && m_tokens[1].type != TOKEN_URL_CONSTANT))
		return;
	if (m_iSkipDepth > 0) {
		// A block inside a skipped one is skipped whole.
		++m_iSkipDepth;
		return;
	}
	const bool value = m_current.GetDatabase() && m_current.GetBool(m_tokens[1].text.GetText(), false);
	const bool holds = directive.type == TOKEN_IFDEF ? value : !value;
	if (holds)
		++m_iIfDepth;
	else
		++m_iSkipDepth;
}

void CDBConsole::ExecuteImport() {
	if (!m_bImportOnce) {
		ReportWarning(m_tokens[0].line, "Import ignored! - Import tracking is not enabled.");
		return;
	}
	if (!ExpectToken(1, kTokensString))
		return;
	// "archive|file" names a file inside an archive: the folder goes after
	// the "|".
	const TArray<String> pieces = m_tokens[1].text.SplitAtChar('|');
	String name;
	if (pieces.GetCount() < 2) {
		name = m_importFolder;
		name.Append(m_tokens[1].text);
	} else {
		name = pieces[0];
		name.Append("|");
		name.Append(m_importFolder);
		name.Append(pieces[1]);
	}
	// The imported source starts at the root; the importing one goes on
	// where it was. The run empties the statement buffer.
	const DBRef current = m_current;
	const DBRef target = m_target;
	ExecuteFile(name.GetText(), m_bEcho);
	m_current = current;
	m_target = target;
}

} // namespace vorn
