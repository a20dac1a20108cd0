/*
 * Writes database nodes as text and compares parameter values. DumpNode and
 * CDatabase::WriteTemplates both send their text through CDumpWriter, the first to a caller's log,
 * the second to a file. DumpAt writes a node's header, parameters, blob bytes and children in that
 * order, and calls itself for the children of a recursive dump. To leave defaults out, it makes a
 * fresh node of the same class and lets ValuesEqual compare parameters of the same name. The
 * template dump has a layout of its own, with tabs, semicolons and unescaped strings.
 */
#include "engine/db/DBExport.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/core/object/Memory.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBTemplate.h"
#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

namespace vorn {

namespace {

// Drops the top byte of a type code, so 0x01000101 is handled as 0x101.
constexpr UI32 TYPE_CODE_MASK = 0xFFFFFF;

// The console's keyword for a parameter of that type code, or null.
const char* TypeWord(UI32 typeCode) {
	// Codes that share a return share one word, so the word alone does not tell 0x602 from 0x102.
	// For null the node dump writes no word, while the template dump puts "uint" in its place.
	switch (typeCode & TYPE_CODE_MASK) {
	case 0x101: return "int";
	case 0x201: return "uint";
	case 0x301: return "int64";
	case 0x401: return "uint64";
	case 0x501: return "bool";
	case 0x601: return "real";
	case 0x602:
	case 0x102: return "vec2";
	case 0x603:
	case 0x103: return "vec3";
	case 0x604:
	case 0x10604:
	case 0x30604:
	case 0x104: return "argb";
	case 0x20604:
	case 0x20104: return "rect";
	case 0x609: return "matrix33";
	case 0x701: return "string";
	case 0x801: return "stringw";
	default: return nullptr;
	}
}

bool IsStringType(UI32 typeCode) {
	const UI32 code = typeCode & TYPE_CODE_MASK;
	return code == META_TYPE_STRING || code == META_TYPE_STRINGW;
}

// Writes texts of any length through a log that cuts each message: long
// values go out in pieces, always as arguments of a literal format.
class CDumpWriter {
public:
	explicit CDumpWriter(ILog& log) : m_Log(log) {}

	// A text of 600 characters goes out as pieces of 256, 256 and 88. A null pointer or a count of
	// zero or less writes nothing.
	void Text(const char* pText, I32 count) {
		while (pText && count > 0) {
			const I32 n = count < PIECE ? count : PIECE;
			// The precision bounds the piece, which has no terminator at its end. As the text is
			// an argument, a percent sign in a value is printed and not read as a format.
			m_Log.Printf("%.*s", int(n), pText);
			pText += n;
			count -= n;
		}
	}
	void Text(const String& text) { Text(text.GetText(), text.GetLength()); }
	void Text(const char* pText) {
		I32 n = 0;
		while (pText && pText[n])
			++n;
		Text(pText, n);
	}
	void Indent(I32 depth) {
		for (I32 i = 0; i < depth; ++i)
			Text("   ", 3);
	}
	void LineEnd() { Text("\r\n", 2); }
	// The word and its blank, or nothing for a kind without a word.
	void TypeWordOf(const char* pWord) {
		if (pWord && pWord[0]) {
			Text(pWord);
			Text(" ", 1);
		}
	}

private:
	// Well below the shortest cut of the engine's logs (510 characters).
	static constexpr I32 PIECE = 256;
	// Held by reference, so the log must outlive the writer.
	ILog& m_Log;
};

// The word that introduces a node: its creator's type name; templates are
// introduced by the template keyword, behind a comment while unregistered.
const char* HeaderTypeWord(const CMetaData* pNode) {
	if (IsKindOf(pNode, &CDBTemplate::s_ClassDesc))
		return static_cast<const CDBTemplate*>(pNode)->IsRegistered() ? "template" : "/*dormant*/template";
	// A node without a creator gets no word, and its header line is the name alone.
	const CObjectCreator* pCreator = pNode->GetCreator();
	return pCreator ? pCreator->GetTypeName() : nullptr;
}

void WriteHeaderLine(CDumpWriter& out, const CMetaData* pNode, const String& name) {
	out.TypeWordOf(HeaderTypeWord(pNode));
	out.Text(name);
	out.LineEnd();
}

// A fresh node of the node's class, or null when there is none to compare with.
TSmartPtr<CSerializable> MakeDefaultObject(const CMetaData* pNode) {
	// DumpAt casts the result to CDBNode without a test of its own, so nothing but null or a
	// CDBNode may leave this function.
	if (!IsKindOf(pNode, &CDBNode::s_ClassDesc))
		return TSmartPtr<CSerializable>();
	const CObjectCreator* pCreator = pNode->GetCreator();
	TSmartPtr<CSerializable> spDefault(pCreator ? pCreator->Create() : nullptr);
	if (!spDefault || !IsKindOf(spDefault, &CDBNode::s_ClassDesc))
		return TSmartPtr<CSerializable>();
	return spDefault;
}

// Whether the default node has a parameter of exactly that name with an equal value.
bool EqualsDefault(const CMetaData* pDefault, const SMetaParam& param) {
	// Without a default node no parameter counts as equal, so a dump that keeps defaults takes the
	// same path as one that skips them.
	if (!pDefault)
		return false;
	for (UI32 i = 0; i < pDefault->GetParamCount(); ++i) {
		const SMetaParam* pOther = pDefault->GetParam(i);
		if (pOther->m_Name.Equals(param.m_Name, false))
			return ValuesEqual(pOther->m_Value, param.m_Value);
	}
	return false;
}

void WriteParameter(CDumpWriter& out, const SMetaParam& param, I32 depth) {
	const UI32 type = param.m_Value.GetType();
	out.Indent(depth);
	// An anonymous string has no name the console could read: it is written
	// as the statement that made it, a lone string constant.
	if (param.m_Name.Equals(String("?"), false)) {
		out.Text("\"", 1);
		out.Text(EscapeString(param.m_Value.ToString()));
		out.Text("\"", 1);
		out.LineEnd();
		return;
	}
	out.TypeWordOf(TypeWord(type));
	out.Text(param.m_Name);
	out.Text(" = ", 3);
	// Both string kinds are quoted and escaped, or a quote inside the value would end the constant
	// early: the text a"b is written as "a\"b".
	if (IsStringType(type)) {
		out.Text("\"", 1);
		out.Text(EscapeString(param.m_Value.ToString()));
		out.Text("\"", 1);
	} else {
		out.Text(param.m_Value.ToString());
	}
	out.LineEnd();
}

// "+ clear", then "+" lines of decimal byte values: 63 on the first line
// and 64 on every further one, as the console's "+" statement reads them.
void WriteBlobBytes(CDumpWriter& out, const byte* pBytes, UI32 size, I32 depth) {
	out.Indent(depth);
	out.Text("+ clear\r\n");
	out.Indent(depth);
	// The fullest line is the plus sign and 64 values of a blank and three digits: 1 + 64 * 4 =
	// 257 characters.
	char line[64 * 4 + 4];
	I32 used = 0;
	line[used++] = '+';
	for (UI32 i = 0; i < size; ++i) {
		UI32 value = pBytes[i];
		char digits[3];
		I32 n = 0;
		// The digits come out last first, 200 as 0, 0, 2, and are copied backwards below. The do
		// loop runs at least once, so the value 0 still gets its digit.
		do {
			digits[n++] = char('0' + value % 10);
			value /= 10;
		} while (value);
		line[used++] = ' ';
		while (n > 0)
			line[used++] = digits[--n];
		// Lines break after the indexes 62, 126, 190 and so on; 100 bytes make lines of 63 and 37
		// values. The size test leaves the last line to the write after the loop, so that no line
		// with a lone plus sign follows.
		if (i % 64 == 62 && i + 1 < size) {
			out.Text(line, used);
			out.LineEnd();
			out.Indent(depth);
			used = 0;
			line[used++] = '+';
		}
	}
	out.Text(line, used);
	out.LineEnd();
}

void DumpAt(CDumpWriter& out, CMetaData* pNode, const SNodeDumpOptions& options, I32 depth) {
	// DumpNode starts at depth 0 and children have the header options cleared, so this indent is
	// empty whenever no header line follows it.
	out.Indent(depth);

	// Keeps the fresh node alive while pDefault is used in the parameter loop.
	TSmartPtr<CSerializable> spDefault;
	if (options.bSkipDefaults)
		spDefault = MakeDefaultObject(pNode);
	const CMetaData* pDefault = static_cast<const CDBNode*>(spDefault.Get());

	if (!options.bNoHeader && !options.bNoBraces) {
		String name = pNode->GetName();
		// A node for which no path can be made keeps its plain name.
		if (options.bFullPath) {
			DBUrl url;
			if (DBRef(pNode).GetUrl(url))
				name = url.ToString();
		}
		WriteHeaderLine(out, pNode, name);
	}
	if (!options.bNoBraces) {
		out.Indent(depth);
		out.Text("{\r\n");
		// The depth grows only with the braces; without them the contents stand at the node's own
		// level.
		++depth;
	}

	for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
		const SMetaParam* pParam = pNode->GetParam(i);
		// The node itself can also hold a parameter back through ShouldWriteParameter, whatever
		// the options say.
		if (!EqualsDefault(pDefault, *pParam) && pNode->ShouldWriteParameter(*pParam, pParam->m_Value))
			WriteParameter(out, *pParam, depth);
	}

	if (options.bBlobData && IsKindOf(pNode, &CDBBlob::s_ClassDesc)) {
		const CMemoryStream* pStream = static_cast<CDBBlob*>(pNode)->GetRawData();
		if (pStream && pStream->GetSize() > 0 && pStream->GetData())
			WriteBlobBytes(out, pStream->GetData(), pStream->GetSize(), depth);
	}

	// The three options cleared here apply to the top node only. The filter, blob bytes, skipping
	// of defaults and recursion go on to every level.
	SNodeDumpOptions childOptions = options;
	childOptions.bFullPath = false;
	childOptions.bNoHeader = false;
	childOptions.bNoBraces = false;
	for (UI32 i = 0; i < pNode->GetChildCount(); ++i) {
		CMetaData* pChild = pNode->GetChild(i);
		if (!pChild)
			continue;
		// A refused child is left out together with its whole subtree.
		if (options.pFilter && !options.pFilter->Accept(DBRef(pChild)))
			continue;
		if (!options.bRecursive) {
			out.Indent(depth);
			WriteHeaderLine(out, pChild, pChild->GetName());
		} else {
			// Ends an empty line, which sets the child's block apart from what stands before it.
			out.LineEnd();
			DumpAt(out, pChild, childOptions, depth);
		}
	}

	if (!options.bNoBraces) {
		// Takes back the level added at the opening brace, so that both braces line up.
		out.Indent(depth - 1);
		out.Text("}\r\n");
	}
}

template <typename TStr> TStr EscapeText(const TStr& text) {
	typedef typename TStr::Char T;
	TStr result;
	const T* p = text.GetText();
	const I32 length = text.GetLength();
	// Index of the first character not yet copied. For a, TAB, b the loop appends "a" and the pair
	// \t and sets start to 2; the append after the loop adds "b".
	I32 start = 0;
	for (I32 i = 0; i < length; ++i) {
		T escape = 0;
		switch (p[i]) {
		case T('\t'): escape = T('t'); break;
		case T('\n'): escape = T('n'); break;
		case T('\r'): escape = T('r'); break;
		case T('"'): escape = T('"'); break;
		case T('\\'): escape = T('\\'); break;
		// Goes on with the for loop, not just out of the switch, so plain characters gather into
		// one run.
		default: continue;
		}
		result.Append(p + start, i - start);
		const T pair[2] = {T('\\'), escape};
		result.Append(pair, 2);
		start = i + 1;
	}
	result.Append(p + start, length - start);
	return result;
}

// The cells are read as T unchecked: ValuesEqual must have matched the type codes and ruled out
// null cells before.
template <typename T> bool CellsEqual(const SMetaValue& a, const SMetaValue& b) {
	return *static_cast<const T*>(a.GetCell()) == *static_cast<const T*>(b.GetCell());
}

// Component by component, so that 0 and -0 compare equal and NaN never does.
template <typename T> bool RealsEqual(const SMetaValue& a, const SMetaValue& b) {
	constexpr UI32 count = sizeof(T) / sizeof(Real);
	// The division above rounds down; a type with a remainder would have its last bytes left out
	// of the comparison.
	static_assert(sizeof(T) == count * sizeof(Real), "a value made of reals only");
	const Real* pA = static_cast<const Real*>(a.GetCell());
	const Real* pB = static_cast<const Real*>(b.GetCell());
	for (UI32 i = 0; i < count; ++i)
		if (!(pA[i] == pB[i]))
			return false;
	return true;
}

template <typename TStr> bool TextsEqual(const SMetaValue& a, const SMetaValue& b) {
	const TStr& sa = *static_cast<const TStr*>(a.GetCell());
	const TStr& sb = *static_cast<const TStr*>(b.GetCell());
	// Equal lengths keep the index valid in both texts, and counting by length compares zero bytes
	// like any others.
	if (sa.GetLength() != sb.GetLength())
		return false;
	for (I32 i = 0; i < sa.GetLength(); ++i)
		if (sa[i] != sb[i])
			return false;
	return true;
}

} // namespace

String EscapeString(const String& text) { return EscapeText(text); }

StringW EscapeString(const StringW& text) { return EscapeText(text); }

bool ValuesEqual(const SMetaValue& a, const SMetaValue& b) {
	const UI32 type = a.GetType() & TYPE_CODE_MASK;
	if (type != (b.GetType() & TYPE_CODE_MASK))
		return false;
	// Stands before the cell test, so that two values without type are equal even when they have
	// no cell.
	if (type == META_TYPE_NONE)
		return true;
	if (!a.GetCell() || !b.GetCell())
		return false;
	switch (type) {
	case META_TYPE_INT: return CellsEqual<I32>(a, b);
	case META_TYPE_UINT: return CellsEqual<UI32>(a, b);
	case META_TYPE_INT64: return CellsEqual<I64>(a, b);
	case META_TYPE_UINT64: return CellsEqual<UI64>(a, b);
	case META_TYPE_BOOL: return CellsEqual<bool>(a, b);
	case META_TYPE_REAL: return RealsEqual<Real>(a, b);
	case META_TYPE_VECTOR2: return RealsEqual<Vec2f>(a, b);
	case META_TYPE_VECTOR3: return RealsEqual<Vec3f>(a, b);
	case META_TYPE_COLOR: return RealsEqual<Color4>(a, b);
	case META_TYPE_RECT: return RealsEqual<Rect>(a, b);
	case META_TYPE_MATRIX33: return RealsEqual<Matrix33f>(a, b);
	case META_TYPE_STRING: return TextsEqual<String>(a, b);
	case META_TYPE_STRINGW: return TextsEqual<StringW>(a, b);
	// A parameter of a type not listed is therefore written even when defaults are skipped.
	default: return false;
	}
}

void DumpNode(const DBRef& node, ILog* pLog, const SNodeDumpOptions& options) {
	CMetaData* pNode = node.Get();
	if (!pNode)
		return;
	// CDumpWriter needs a log to refer to even when the caller gave none.
	CStdLog discard;
	CDumpWriter out(pLog ? *pLog : discard);
	DumpAt(out, pNode, options, 0);
}

bool CDatabase::WriteTemplates(const char* path) {
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	TSmartPtr<CFile> spFile = (pDevice && path) ? pDevice->OpenReadWrite(path) : TSmartPtr<CFile>();
	if (!spFile || !spFile->GetStream())
		return false;

	// The text passes from CDumpWriter to CTextWriter to CStreamWriter to the file's stream. Each
	// is built on the one before, so the declarations must keep this order.
	CStreamWriter writer;
	writer.SetStream(spFile->GetStream());
	CTextWriter text(&writer, false);
	CDumpWriter out(text);
	out.Text("node templates\r\n{\r\n");

	// A return inside the callback skips one creator and not the rest of the walk.
	m_Factory.ForEachCreatorById([&out](CObjectCreator* pCreator) {
		if (!pCreator || pCreator->GetPhase() != 2)
			return;
		// The parameters of this fresh object are the defaults that get written.
		TSmartPtr<CSerializable> spObject(pCreator->Create());
		if (!spObject || !IsKindOf(spObject, &CDBNode::s_ClassDesc))
			return;
		const CDBNode* pNode = static_cast<const CDBNode*>(spObject.Get());
		const CObjectCreator* pNodeCreator = pNode->GetCreator();
		if (!pNodeCreator || !pNodeCreator->GetTypeName() || !pNodeCreator->GetTypeName()[0])
			return;

		char id[5];
		const UI32 classId = pCreator->GetClassId();
		// Copies the id in memory order, unlike FourCCToString: on a little-endian machine
		// 0x41424344 gives "DCBA" here.
		MemCopy(id, sizeof(id), &classId, 4);
		id[4] = 0;
		out.Text("\r\n\ttemplate ");
		out.Text(pCreator->GetTypeName());
		out.Text(" = \"");
		// The four id bytes as they stand, up to a zero byte.
		for (I32 i = 0; i < 4 && id[i]; ++i)
			out.Text(id + i, 1);
		out.Text("\"\r\n\t{\r\n");

		for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
			const SMetaParam* pParam = pNode->GetParam(i);
			const UI32 type = pParam->m_Value.GetType();
			const char* pWord = TypeWord(type);
			out.Text("\t\t");
			// A type without a word is written as "uint", so each parameter line starts with a
			// type.
			out.TypeWordOf(pWord ? pWord : "uint");
			out.Text(pParam->m_Name);
			out.Text(" = ");
			// Template defaults keep their texts as they are.
			if (IsStringType(type)) {
				out.Text("\"", 1);
				out.Text(pParam->m_Value.ToString());
				out.Text("\"", 1);
			} else {
				out.Text(pParam->m_Value.ToString());
			}
			out.Text(";\r\n");
		}
		out.Text("\t}\r\n");
	});

	out.Text("}\r\n");
	// A short write must not pass as a complete dump.
	const bool bWritten = !text.HasError();
	// Close comes first in the condition, so the file is closed even when writing has failed.
	return spFile->Close() && bWritten;
}

} // namespace vorn
