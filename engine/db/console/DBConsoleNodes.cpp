// Node statements of CDBConsole: children of the current node by name
// ("weapon"), by type and name ("soldier alpha = 20 5"), by type at a path
// ("node /game.items"), and copies of template nodes ("<templates.gun> rifle").
// Each leaves the node it made or selected as the target, for a following "{".

#include "engine/db/console/DBConsole.h"

namespace vorn {

namespace {

// The kind every fallback node gets.
const char* const kPlainNode = "node";

const TTokenSet& UserNameOnly() {
	static const TTokenSet s_set = [] {
		TTokenSet set;
		set.Set(UI32(TOKEN_USER_NAME));
		return set;
	}();
	return s_set;
}

// PATH of a path form: the last component names the new node, the others
// lead to its parent from the node resolved from.
DBUrl ParentPath(const String& text) {
	DBUrl url(text);
	url.SetParameterMode(true);
	return url;
}

} // namespace

void CDBConsole::ExecuteNodeDeclaration() {
	const UI32 count = m_tokens.GetCount();
	const int line = m_tokens[0].line;
	const String first = m_tokens[0].text;
	String message;

	if (count == 1 || m_tokens[1].type == TOKEN_ASSIGN) {
		m_target = m_current.GetOrCreateChild(first.GetText());
		if (!m_target.IsValid()) {
			message.Format("Failed to create node %s.", first.GetText());
			ReportError(line, message.GetText());
			m_target = m_current.CreateChild(kPlainNode, first.GetText());
		}
		if (count > 1 && m_target.IsValid())
			AssignPositional(1);
		return;
	}

	const String second = m_tokens[1].text;
	if (m_tokens[1].type == TOKEN_URL_CONSTANT) {
		const DBUrl path = ParentPath(second);
		const DBRef parent = m_current.Resolve(path);
		if (!parent.IsValid()) {
			message.Format("Failed to find parent node for %s.", second.GetText());
			ReportError(line, message.GetText());
			return;
		}
		m_target = parent.CreateChild(first.GetText(), path.GetParameterName().GetText());
	} else {
		if (!ExpectToken(1, UserNameOnly()))
			return;
		m_target = m_current.CreateChild(first.GetText(), second.GetText());
	}
	if (!m_target.IsValid()) {
		message.Format("Failed to create node (%s) %s.", first.GetText(), second.GetText());
		ReportError(line, message.GetText());
		// In the path form too the fallback goes under the current node,
		// named by the whole path text.
		m_target = m_current.CreateChild(kPlainNode, second.GetText());
	}
	if (m_target.IsValid())
		AssignPositional(2);
}

void CDBConsole::ExecuteTemplateInstance() {
	const UI32 count = m_tokens.GetCount();
	const int line = m_tokens[0].line;
	const String path = m_tokens[0].text;
	String message;

	if (count > 1 && m_tokens[1].type == TOKEN_URL_CONSTANT) {
		const String second = m_tokens[1].text;
		const DBUrl url = ParentPath(second);
		const DBRef parent = m_current.Resolve(url);
		if (!parent.IsValid()) {
			message.Format("Failed to find parent node for %s.", second.GetText());
			ReportError(line, message.GetText());
			return;
		}
		m_target = parent.CreateFromTemplate(path.GetText(), url.GetParameterName().GetText());
		if (!m_target.IsValid()) {
			message.Format("Failed to create template (%s) %s.", path.GetText(), second.GetText());
			ReportError(line, message.GetText());
			return;
		}
		AssignPositional(2);
		return;
	}

	const bool named = count > 1 && m_tokens[1].type == TOKEN_USER_NAME;
	m_target = m_current.CreateFromTemplate(path.GetText(), named ? m_tokens[1].text.GetText() : nullptr);
	if (!m_target.IsValid()) {
		if (count == 1)
			message.Format("Failed to create template (%s).", path.GetText());
		else
			message.Format("Failed to create template (%s) %s.", path.GetText(), m_tokens[1].text.GetText());
		ReportError(line, message.GetText());
		m_target = m_current.CreateChild(kPlainNode, path.GetText());
	}
	if (m_target.IsValid())
		AssignPositional(named ? 2 : 1);
}

} // namespace vorn
