/*
 * Writes one database node out as C++ source text: a class declaration, a DBNODE_IMPLEMENT line
 * and a constructor. The export checks the node, derives the file, class and type names, opens the
 * file and then walks the parameters twice, first for the members and then for the constructor's
 * bindings. Both walks pick the spelling by the type code of the present value, so a parameter
 * whose type is not in the table appears in neither. Node text that lands between quotes is
 * escaped first.
 */
#include "engine/db/DBNodeClassExport.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

#include <cstdio>

namespace vorn {

namespace {

// The two spellings of a parameter type: in the declaration and in the
// constructor's binding; null for a type the export leaves out.
struct STypeForms {
	const char* pszDeclaration;
	const char* pszPlain;
};

// Only the low 24 bits of the type code count. Code 0, which the export passes for a parameter
// without a value, falls to the default and yields null forms.
STypeForms FormsOf(UI32 type) {
	switch (type & 0xFFFFFF) {
	case 0x101:
		return {"I32", "I32"};
	case 0x201:
		return {"UI32", "UI32"};
	case 0x301:
		return {"I64", "I64"};
	case 0x401:
		return {"UI64", "UI64"};
	case 0x501:
		return {"bool", "bool"};
	case 0x601:
		return {"vorn::Real", "Real"};
	case 0x602:
		return {"vorn::Vec2", "Vec2"};
	case 0x603:
		return {"vorn::Vec3", "Vec3"};
	// The mask keeps bit 16, so 0x604 and 0x10604 stay different codes and each needs its own
	// label, here and in DefaultText.
	case 0x604:
	case 0x10604:
		return {"vorn::Color4", "Color4"};
	case 0x701:
		return {"vorn::String", "String"};
	case 0x801:
		return {"vorn::StringW", "StringW"};
	default:
		return {nullptr, nullptr};
	}
}

// The default value as source text; false for the types that get none.
bool DefaultText(const SMetaValue& value, String& out) {
	char buffer[256];
	switch (value.GetType() & 0xFFFFFF) {
	case 0x101:
		std::snprintf(buffer, sizeof(buffer), "%d", value.ToInt());
		break;
	case 0x201:
		std::snprintf(buffer, sizeof(buffer), "%u", value.ToUInt());
		break;
	case 0x501:
		std::snprintf(buffer, sizeof(buffer), "%s", value.ToBool() ? "true" : "false");
		break;
	case 0x601:
		std::snprintf(buffer, sizeof(buffer), "REAL( %f )", double(value.ToReal()));
		break;
	case 0x602: {
		const Vec3f v = value.ToVector3();
		std::snprintf(buffer, sizeof(buffer), "VEC2( %f, %f )", double(v.x), double(v.y));
		break;
	}
	case 0x603: {
		const Vec3f v = value.ToVector3();
		std::snprintf(buffer, sizeof(buffer), "VEC3( %f, %f, %f )", double(v.x), double(v.y), double(v.z));
		break;
	}
	case 0x604:
	case 0x10604: {
		const SMetaVector4 v = value.ToVector4();
		std::snprintf(buffer, sizeof(buffer), "COL4( %f, %f, %f, %f )", double(v.x), double(v.y), double(v.z),
			double(v.w));
		break;
	}
	case 0x701:
	case 0x801:
		out = "\"";
		out.Append(EscapeCLiteral(value.ToString()));
		out.Append("\"");
		// Returns here because the shared tail would overwrite the result with the buffer, which
		// this case never filled.
		return true;
	// The 64-bit codes 0x301 and 0x401 also end here: the class declares such a member, but the
	// constructor gets no binding line for it.
	default:
		return false;
	}
	out = buffer;
	return true;
}

// text padded with spaces to width; longer text stays as it is.
String Padded(const String& text, I32 width) {
	String out(text);
	while (out.GetLength() < width)
		out.Append(" ");
	return out;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

} // namespace

String EscapeCLiteral(const String& text) {
	String out;
	for (I32 i = 0; i < text.GetLength(); ++i) {
		const char c = text[i];
		switch (c) {
		case '"':
			out.Append("\\\"");
			break;
		case '\\':
			out.Append("\\\\");
			break;
		case '\n':
			out.Append("\\n");
			break;
		case '\r':
			out.Append("\\r");
			break;
		case '\t':
			out.Append("\\t");
			break;
		default:
			// The cast to byte matters where char is signed: a byte such as 0xC3 would be negative
			// and pass for a control character. With it, bytes from 0x80 up are copied unchanged.
			if (byte(c) < 0x20 || byte(c) == 0x7F) {
				char escape[8];
				// Byte 0x01 before 'A' gives \x01" "A; without the break the compiler would read
				// the escape as \x01A.
				std::snprintf(escape, sizeof(escape), "\\x%02X", unsigned(byte(c)));
				out.Append(escape);
				// A hexadecimal escape runs on over hex digits: close the
				// literal so the next character stays itself.
				if (i + 1 < text.GetLength() && IsHexDigit(text[i + 1]))
					out.Append("\" \"");
			} else {
				out.Append(&c, 1);
			}
		}
	}
	return out;
}

String NodeClassFileName(const String& nodeName) {
	String safe;
	for (I32 i = 0; i < nodeName.GetLength(); ++i) {
		char c = nodeName[i];
		if (c == '.' && i + 1 < nodeName.GetLength() && nodeName[i + 1] == '.') {
			safe.Append("__");
			// Skips the second dot of the pair, so "..." becomes "__." and a single dot stays.
			++i;
			continue;
		}
		if (c == '/' || c == '\\' || c == ':' || byte(c) < 0x20 || byte(c) == 0x7F)
			c = '_';
		safe.Append(&c, 1);
	}
	String name("DBNODE_");
	name.Append(safe);
	name.Append(".txt");
	return name;
}

bool ExportNodeClass(const DBRef& node, const String& className, CFileDevice* pDevice, ILog* pLog) {
	CStdLog quiet;
	ILog* pOut = pLog ? pLog : &quiet;
	if (!node.IsValid()) {
		pOut->Printf("Failed to export db-node, invalid url.\r\n");
		return false;
	}
	const CDBNode* pNode = node.GetNode();
	if (!pNode) {
		pOut->Printf("Failed to export db-node, invalid node (not METADATA).\r\n");
		return false;
	}
	const String& name = node.GetName();
	const String fileName = NodeClassFileName(name);
	String cls = className;
	if (cls.IsEmpty()) {
		cls = "CDB_";
		cls.Append(name);
	}
	String serializeId;
	// At most the first four characters: "light" gives "ligh", while "ab" stays "ab".
	serializeId.Assign(name.GetText(), name.GetLength() < 4 ? name.GetLength() : 4);
	String typeName("dbdef_");
	typeName.Append(name);

	String path(NODE_CLASS_EXPORT_FOLDER);
	path.Append("/");
	path.Append(fileName);
	TSmartPtr<CFile> file;
	if (pDevice) {
		pDevice->CreateDirectory(NODE_CLASS_EXPORT_FOLDER);
		file = pDevice->OpenReadWrite(path.GetText());
	}
	if (!file || !file->GetStream()) {
		// The name as a text, never as a format.
		pOut->Printf("Failed to create file '%s'.\r\n", path.GetText());
		return false;
	}

	CStreamWriter writer;
	writer.SetStream(file->GetStream());
	CTextWriter text(&writer, false);
	// Lines are put together here and written whole: a long default is never
	// cut the way a formatted line would be.
	const auto line = [&text](const String& s) { text.WriteLine(s.GetText()); };

	line(String("class ") + cls + " : public CDBNode");
	text.OpenBlock();
	text.Unindent();
	line(String("public:"));
	text.Indent();
	line(String("DBNODE_DECLARE( ") + cls + ", CDBNode );");
	line(String("CDBNodePtr Allocate() const { return new ") + cls + "(); }");
	line(cls + "();\n");
	line(String("// parameters"));
	for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
		const SMetaValue* pValue = pNode->GetParamValue(i);
		// A missing value becomes type 0 and thus null forms, so the parameter is skipped. The
		// longest declaration, vorn::StringW, has 13 characters, so padding to 16 leaves at least
		// three spaces before the name.
		const STypeForms forms = FormsOf(pValue ? pValue->GetType() : 0);
		if (forms.pszDeclaration)
			line(Padded(String(forms.pszDeclaration), 16) + pNode->GetParamName(i) + ";");
	}
	text.CloseBlock(true);
	text.WriteNewLines(2);

	line(String("DBNODE_IMPLEMENT( ") + cls + ", SERIALIZE_ID(\"" + EscapeCLiteral(serializeId) + "\"), \"" +
		 EscapeCLiteral(typeName) + "\" );");
	text.WriteNewLines(1);
	line(cls + "::" + cls + "()");
	text.OpenBlock();
	for (UI32 i = 0; i < pNode->GetParamCount(); ++i) {
		const SMetaValue* pValue = pNode->GetParamValue(i);
		const STypeForms forms = FormsOf(pValue ? pValue->GetType() : 0);
		String value;
		// The order of the tests guards the dereference: a null value has null forms, so the first
		// test ends the condition before pValue is used.
		if (!forms.pszPlain || !DefaultText(*pValue, value))
			continue;
		// An I32 parameter "speed" holding 5 becomes METADATA_EXTERNAL( I32, speed, 5 ); with
		// "I32," filled to 16 columns and "speed," to 24.
		line(String("METADATA_EXTERNAL( ") + Padded(String(forms.pszPlain) + ",", 16) +
			 Padded(pNode->GetParamName(i) + ",", 24) + value + " );");
	}
	text.CloseBlock(false);
	writer.Detach();
	const bool written = !text.HasError();
	file->Close();
	return written;
}

} // namespace vorn
