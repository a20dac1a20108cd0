// CSV tables of CDBConsole. Outside a "#data" ... "#end" section a CSV file
// is the text language with commas ending statements; inside one, row 0
// names the table node, row 1 the column types, row 2 the column names, row
// 3 is free, and every later row becomes a node of the table whose cells are
// parameter statements run on that node.

#include "engine/db/console/DBConsole.h"

#include "engine/db/DBNode.h"
#include "engine/db/Database.h"

namespace vorn {

// The state of an open data section.
struct SCsvState {
	int row = 0;
	int column = 0;
	// Tokens already taken from the current cell.
	int cellTokens = 0;
	DBRef table;
	DBRef rowNode;
	// One token per column from row 1; while row 0 is read, its type cell.
	TArray<SToken> columnTypes;
	// One token per column from row 2.
	TArray<SToken> columnNames;
};

namespace {

constexpr int kLastHeaderRow = 3;

bool IsRawTextType(int type) {
	return type == TOKEN_KW_STRING || type == TOKEN_KW_STRINGW || type == TOKEN_VARIABLE;
}

// Pads with empty tokens up to the column, then appends the token.
void AddAtColumn(TArray<SToken>& tokens, int column, const SToken& token) {
	const SToken empty;
	while (I64(tokens.GetCount()) < I64(column))
		tokens.Add(empty);
	tokens.Add(token);
}

SToken MakeToken(int type, const char* text, int line) {
	SToken token;
	token.type = type;
	token.text = String(text);
	token.line = line;
	return token;
}

} // namespace

void CDBConsole::DeleteCsvState() {
	SCsvState* pState = m_pCsv;
	m_pCsv = nullptr;
	delete pState;
}

void CDBConsole::OnCsvToken(const SToken& token, SLexScanner& scanner) {
	if (!m_pCsv) {
		if (token.type == TOKEN_CSV_SEPARATOR)
			OnStatementToken(MakeToken(TOKEN_EXECUTE, "", token.line));
		else if (token.type == TOKEN_CSV_DATA_START)
			m_pCsv = new SCsvState;
		else
			OnStatementToken(token);
		return;
	}
	if (token.type == TOKEN_CSV_DATA_END) {
		DeleteCsvState();
		return;
	}
	// Out of the console while its cells run: a nested CSV run must neither
	// delete it nor read into it.
	SCsvState* pState = m_pCsv;
	m_pCsv = nullptr;
	ReadCsvToken(token, *pState, scanner);
	// A section that a nested run opened and left open ends with that run.
	DeleteCsvState();
	m_pCsv = pState;
}

void CDBConsole::ReadCsvToken(const SToken& token, SCsvState& state, SLexScanner& scanner) {
	const int type = token.type;
	const bool cellEnd = type == TOKEN_CSV_SEPARATOR || type == TOKEN_EXECUTE;
	if (cellEnd && state.rowNode.IsValid() && state.row > kLastHeaderRow) {
		// The cell's statement runs on the row's node.
		const DBRef savedCurrent = m_current;
		const DBRef savedTarget = m_target;
		m_current = state.rowNode;
		m_target = state.rowNode;
		OnStatementToken(MakeToken(TOKEN_EXECUTE, "", token.line));
		m_current = savedCurrent;
		m_target = savedTarget;
	}
	if (type == TOKEN_CSV_SEPARATOR) {
		++state.column;
		state.cellTokens = 0;
		if (state.row > kLastHeaderRow && state.rowNode.IsValid() && I64(state.column) < I64(state.columnTypes.GetCount()) &&
			IsRawTextType(state.columnTypes[UI32(state.column)].type))
			scanner.PushGroup("csv_cell_as_string");
		return;
	}
	if (type == TOKEN_EXECUTE) {
		++state.row;
		state.column = 0;
		state.cellTokens = 0;
		state.rowNode = nullptr;
		return;
	}

	if (state.row == 0) {
		if (state.column == 1)
			state.columnTypes.Add(token);
		else if (state.column == 2)
			MakeCsvTable(token, state);
		return;
	}
	if (!state.table.IsValid())
		return;
	if (state.row == 1 || state.row == 2) {
		AddAtColumn(state.row == 1 ? state.columnTypes : state.columnNames, state.column, token);
		++state.cellTokens;
		return;
	}
	if (state.row == kLastHeaderRow)
		return;

	if (I64(state.column) >= I64(state.columnTypes.GetCount()) || I64(state.column) >= I64(state.columnNames.GetCount()))
		return;
	const SToken& columnType = state.columnTypes[UI32(state.column)];
	if (state.column == 0) {
		// A row named ".." would select the table's parent, and its cells
		// would then rewrite (or rename) a node outside the table.
		if (token.text == String("..")) {
			state.rowNode = nullptr;
			String message;
			message.Format("Row ignored! - Bad row name '%s'.", token.text.GetText());
			ReportError(token.line, message.GetText());
			++state.cellTokens;
			return;
		}
		if (columnType.type == TOKEN_CSV_NODE_TYPE || columnType.text.IsEmpty()) {
			state.rowNode = state.table.GetOrCreateChild(token.text.GetText());
		} else {
			state.rowNode = state.table.CreateChild(columnType.text.GetText(), token.text.GetText());
			// A node type the database does not know: a plain named node.
			if (!state.rowNode.IsValid())
				state.rowNode = state.table.GetOrCreateChild(token.text.GetText());
		}
		++state.cellTokens;
		return;
	}
	if (!state.rowNode.IsValid())
		return;

	if (columnType.type == TOKEN_CSV_NODE_NAME) {
		state.rowNode.Rename(token.text.GetText());
	} else if (columnType.type == TOKEN_URL_CONSTANT) {
		const SToken& columnName = state.columnNames[UI32(state.column)];
		const bool filler = columnName.type == TOKEN_SKIP;
		if (!filler && columnName.text.IsEmpty())
			return;
		CDatabase* pDatabase = GetStatementDatabase();
		const DBRef holder = DBRef(pDatabase).Resolve(DBUrl(columnType.text));
		const DBRef source = holder.FindChild(token.text);
		if (!source.IsValid())
			return;
		if (filler) {
			CDBNode* pRow = state.rowNode.GetNode();
			CDBNode* pSource = source.GetNode();
			if (pRow && pSource)
				pRow->Merge(pSource);
		} else {
			const DBRef copy = source.Clone();
			copy.SetName(columnName.text, false);
			state.rowNode.AddChild(copy, true);
		}
	} else {
		if (state.cellTokens == 0) {
			// The cell becomes the statement TYPE NAME = VALUE.
			if (columnType.type == TOKEN_VARIABLE) {
				const char* name = columnType.text.GetText();
				while (*name == '$')
					++name;
				OnStatementToken(MakeToken(TOKEN_USER_NAME, name, columnType.line));
			} else {
				OnStatementToken(columnType);
			}
			OnStatementToken(state.columnNames[UI32(state.column)]);
			OnStatementToken(MakeToken(TOKEN_ASSIGN, "", token.line));
		}
		if (IsRawTextType(columnType.type)) {
			SToken text = token;
			text.type = TOKEN_STRING_CONSTANT;
			OnStatementToken(text);
		} else {
			OnStatementToken(token);
		}
	}
	++state.cellTokens;
}

void CDBConsole::MakeCsvTable(const SToken& token, SCsvState& state) {
	DBUrl path(token.text);
	path.SetParameterMode(true);
	const String name = path.GetParameterName();
	// ".." would name the parent itself, and the empty name its first
	// unnamed child: the table made anew would take that node and its whole
	// subtree with it.
	if (name.IsEmpty() || name == String("..")) {
		state.table = nullptr;
		String message;
		message.Format("Table ignored! - Bad table name '%s'.", token.text.GetText());
		ReportError(token.line, message.GetText());
		return;
	}
	const DBRef parent = DBRef(GetStatementDatabase()).Resolve(path);
	if (!parent.IsValid())
		return;
	DBRef old = parent.FindChild(name);
	old.Delete(true);

	const SToken* pTypeCell = state.columnTypes.IsEmpty() ? nullptr : &state.columnTypes[0];
	if (!pTypeCell || pTypeCell->text.IsEmpty())
		state.table = parent.GetOrCreateChild(name.GetText());
	else if (pTypeCell->type == TOKEN_URL_CONSTANT)
		state.table = parent.CreateFromTemplate(pTypeCell->text.GetText(), name.GetText());
	else
		state.table = parent.CreateChild(pTypeCell->text.GetText(), name.GetText());
	state.columnTypes.RemoveAll();
}

} // namespace vorn
