/*
 * Turns pairs of shader file names into linked GL programs and records what each program's
 * uniforms and attributes need. GetProgram is the path through it: a lookup by key, FindSource for
 * both texts, Compile for each stage, the link, then reflection, and only then AddProgram. Failed
 * compiles and links leave their text in m_szInfoLog, so ReportFailure has to run before another
 * build writes there. The free functions map GLSL names to stream flags, stream indices and
 * texture units, and the reflection methods build their tables from those.
 */
#include "engine/render/gles/GLSLProgram.h"

#include "engine/core/io/Archive.h"
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Stream.h"
#include "engine/core/object/Memory.h"
#include "engine/core/text/Runtime.h"
#include "engine/platform/Platform.h"
#include "engine/platform/device/SoftwareRenderer.h"
#include "engine/render/gles/GLReflection.h"
#include "engine/render/gles/GLState.h"

#include <cctype>
#include <cstring>
#include <string>

namespace vorn {

VORN_DEFINE_CLASS(CGLSLProgram, CShaderProgram);

namespace {

constexpr UI32 MAX_ATTRIBUTE_ENTRIES = 13;

// The format is handed three strings each time, so a caller with fewer to say passes empty ones.
// Without a platform the message is dropped.
void Log(const char* format, const char* a, const char* b, const char* c) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage(format, a, b, c);
}

} // namespace

// Each flag is a single bit, so ReflectAttributes can OR them into one mask. Names are matched
// whole and by case, and several spellings may share a flag.
UI32 ShaderAttributeStreamFlag(const char* name) {
	struct SName {
		const char* name;
		UI32 flag;
	};
	static const SName s_aNames[] = {
		{"position", 1}, {"attribPos", 1}, {"normal", 2}, {"attribNormal", 2}, {"color", 4}, {"color0", 4},
		{"attribColor", 4}, {"attribColor0", 4}, {"uv", 8}, {"uv0", 8}, {"attribUV0", 8}, {"uv1", 16},
		{"attribUV1", 16}, {"uv2", 32}, {"attribUV2", 32}, {"uv3", 64}, {"attribUV3", 64}, {"tangent", 128},
		{"attribTangent", 128}, {"index", 256}, {"attribIndex", 256}, {"weight", 512}, {"attribWeight", 512},
	};
	if (!name)
		return 0;
	for (const SName& entry : s_aNames)
		if (std::strcmp(entry.name, name) == 0)
			return entry.flag;
	return 0;
}

// Takes one flag, not a mask: 1|2 is 3 and falls to the default. The index cannot be computed from
// the bit's position, since 64 gives 6 but 128 gives 10.
UI32 ShaderStreamIndexOfFlag(UI32 uiFlag) {
	switch (uiFlag) {
	case 1: return 0;
	case 2: return 1;
	case 4: return 2;
	case 8: return 3;
	case 16: return 4;
	case 32: return 5;
	case 64: return 6;
	case 128: return 10;
	case 256: return 11;
	case 512: return 12;
	default: return GLSL_NO_STREAM;
	}
}

UI32 ShaderUniformTextureUnit(const char* name) {
	if (!name)
		return 0;
	// The name must end right after the digit, so "u_texture12" is not taken for unit 1. name[10]
	// is read only once name[9] is known to be a digit, which keeps the read inside the string.
	if (std::strncmp(name, "u_texture", 9) == 0 && name[9] >= '0' && name[9] <= '7' && name[10] == 0)
		return UI32(name[9] - '0');
	if (std::strcmp(name, "u_mtxTex1") == 0)
		return 1;
	return 0;
}

// ---- programs ----------------------------------------------------------------

CGLSLProgram::~CGLSLProgram() {
	if (m_uiGLName == 0)
		return;
	// GetProgram leaves both shaders attached after a link, so they are deleted here with the
	// program. The list is asked for first, as it cannot be had from a deleted program; GL frees
	// an attached shader once its program is gone.
	GLuint aShaders[8] = {};
	GLsizei count = 0;
	GLES_GetAttachedShaders(m_uiGLName, 8, &count, aShaders);
	for (GLsizei i = 0; i < count && i < 8; ++i)
		GLES_DeleteShader(aShaders[i]);
	GLES_DeleteProgram(m_uiGLName);
	m_uiGLName = 0;
}

I32 CGLSLProgram::GetUniformLocation(const char* name) const { return GLES_GetUniformLocation(m_uiGLName, name); }

I32 CGLSLProgram::GetAttributeLocation(const char* name) const { return GLES_GetAttribLocation(m_uiGLName, name); }

// Works in two passes: the first records the uniforms and finds the highest texture unit their
// names give, the second numbers the remaining samplers above it. If the query fails, the earlier
// records stay as they were.
void CGLSLProgram::ReflectUniforms() {
	GLActiveVariables uniforms;
	if (!GLReflectUniforms(m_uiGLName, uniforms))
		return;
	m_aUniforms.RemoveAll();
	I32 iMaxUnit = -1;
	UI64 total = 0;
	for (UI32 i = 0; i < uniforms.GetCount(); ++i) {
		const SGLActiveVariable& u = uniforms[i];
		const UI32 type = GLTypeToShaderVarType(u.m_uiType);
		const UI32 unit = ShaderUniformTextureUnit(u.m_szName);
		// A uniform without a location of its own (a block member, or a name
		// cut short) must upload nowhere: its index is another uniform's place.
		if (!u.m_bHasLocation && std::strlen(u.m_szName) >= size_t(GL_REFLECT_NAME_BUFFER - 1))
			Log("Shader uniform name too long, not uploaded: %s%s%s", u.m_szName, "", "");
		AddUniform(u.m_szName, type, unit, u.m_bHasLocation ? u.m_iLocation : -1, u.m_iSize);
		// The size is read back from the record just added. The sum is 64 bits wide so that the
		// clamp below sees the true total, not a wrapped one.
		total += UI32(m_aUniforms[m_aUniforms.GetCount() - 1].m_iSize);
		if (type > 43 && I32(unit) > iMaxUnit)
			iMaxUnit = I32(unit);
	}
	if (total != 0)
		CreateContextCache(total > 0x7FFFFFFF ? 0x7FFFFFFF : UI32(total));
	// Samplers not named "u_texture..." get units above the highest one found, so they cannot
	// collide with the numbered ones. With u_texture0, u_texture2 and u_shadow, the highest is 2
	// and u_shadow gets 3.
	I32 iNext = iMaxUnit;
	for (UI32 i = 0; i < m_aUniforms.GetCount(); ++i) {
		SShaderVar& var = m_aUniforms[i];
		if (var.m_usType <= 43)
			continue;
		if (var.m_strName.GetLength() >= 9 && var.m_strName.StartsWith("u_texture"))
			continue;
		++iNext;
		var.m_ucUnit = UI8(iNext);
	}
}

// The table, mask and count are reset before the query, so a failed query leaves a program that
// asks for no streams.
void CGLSLProgram::ReflectAttributes() {
	for (UI16& entry : m_ausAttributes)
		entry = GLSL_NO_ATTRIBUTE;
	m_uiStreamMask = 0;
	m_uiAttributeCount = 0;
	GLActiveVariables attributes;
	if (!GLReflectAttributes(m_uiGLName, attributes))
		return;
	for (UI32 i = 0; i < attributes.GetCount(); ++i) {
		const UI32 flag = ShaderAttributeStreamFlag(attributes[i].m_szName);
		if (i < MAX_ATTRIBUTE_ENTRIES) {
			// The location goes in the high byte and the stream index in the low one: "tangent" at
			// location 2 has flag 128, index 10, and is stored as 0x020A. A name without a stream
			// gets 100 (0x64) in the low byte.
			m_ausAttributes[i] = UI16((UI32(attributes[i].m_iLocation & 0xFF) << 8) | ShaderStreamIndexOfFlag(flag));
			m_uiAttributeCount = i + 1;
		}
		m_uiStreamMask |= flag;
	}
}

// ---- factory -----------------------------------------------------------------

CGLSLFactory::~CGLSLFactory() {
	// GL keeps a program alive while it is in use, so it is unbound before the programs are
	// released.
	GLES_UseProgram(0);
	m_pCurrent = nullptr;
	m_aPrograms.RemoveAll();
}

void CGLSLFactory::ReleaseAllPrograms() {
	CShadersFactory::ReleaseAllPrograms();
	// A reload may mend a broken source: its next failure is news again.
	m_aLoggedFailures.RemoveAll();
}

// The output is assigned only after a full read, so FindSource can pass the same string to one
// path after another. An empty file or one over GLSL_MAX_SOURCE counts as not found.
bool CGLSLFactory::ReadSource(const char* path, String& out) const {
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice || !path)
		return false;
	TSmartPtr<CFile> spFile = pDevice->Open(path, 0);
	if (!spFile)
		return false;
	const UI32 size = spFile->GetSize();
	if (size == 0 || size > GLSL_MAX_SOURCE)
		return false;
	ISeekableStream* pStream = spFile->GetStream();
	char* pText = static_cast<char*>(MemAlloc(size_t(size) + 1));
	if (!pStream || !pText) {
		MemFree(pText);
		return false;
	}
	const bool bRead = pStream->ReadAll(pText, size);
	if (bRead)
		out.Assign(pText, I32(size));
	MemFree(pText);
	return bRead;
}

// The folder named by m_strName comes first, so its files override the shared ones of the same
// name. The temporary path strings live until each full expression ends, which keeps their GetText
// pointers valid during the read.
bool CGLSLFactory::FindSource(const char* fileName, String& out) const {
	if (!fileName || !fileName[0])
		return false;
	if (!m_strName.IsEmpty() && ReadSource((String("shaders/") + m_strName + "/" + fileName).GetText(), out))
		return true;
	return ReadSource((String("shaders/") + fileName).GetText(), out) ||
		ReadSource((String("shaders/vorn/") + fileName).GetText(), out);
}

// Copies the text word by word, so only whole words change: "precision mediump float;" becomes
// "precision highp float;", while "mediump_scale" stays. Line breaks are kept, so line numbers in
// a compile log still match the source.
String RaiseShaderPrecision(const String& source) {
	const char* p = source.GetText();
	std::string out;
	out.reserve(size_t(source.GetLength()) + 16);
	// The cast matters: isalnum is undefined for negative values, which a plain char holds for
	// non-ASCII bytes on some platforms.
	auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
	for (size_t i = 0; p[i];) {
		if (isWord(p[i])) {
			size_t j = i;
			while (p[j] && isWord(p[j]))
				++j;
			const std::string word(p + i, j - i);
			out += word == "mediump" || word == "lowp" ? std::string("highp") : word;
			i = j;
		} else {
			out += p[i++];
		}
	}
	return String(out.c_str());
}

UI32 CGLSLFactory::Compile(UI32 uiKind, const String& source) {
	const GLuint shader = GLES_CreateShader(uiKind);
	if (shader == 0) {
		StrCopy(m_szInfoLog, sizeof(m_szInfoLog), "no shader object");
		return 0;
	}
	// Asked here rather than in the constructor because the renderer's name needs a current
	// context. The answer is kept for later compiles.
	if (m_iSoftwareRenderer < 0)
		m_iSoftwareRenderer =
			IsSoftwareRendererName(reinterpret_cast<const char*>(GLES_GetString2(GL_RENDERER))) ? 1 : 0;
	// Held in a local of its own because pText points into it until GLES_ShaderSource has copied
	// the text.
	const String raised = m_iSoftwareRenderer > 0 ? RaiseShaderPrecision(source) : String();
	const String& text = m_iSoftwareRenderer > 0 ? raised : source;
	const GLchar* pText = text.GetText();
	const GLint length = text.GetLength();
	GLES_ShaderSource(shader, 1, &pText, &length);
	GLES_CompileShader(shader);
	GLint status = 0;
	GLES_GetShaderiv(shader, GL_COMPILE_STATUS, &status);
	if (status)
		return shader;
	GLsizei logLength = 0;
	GLES_GetShaderInfoLog(shader, sizeof(m_szInfoLog), &logLength, m_szInfoLog);
	// Ends the log at the reported length, or at the buffer's last byte when that length is zero
	// or does not fit.
	m_szInfoLog[logLength > 0 && logLength < GLsizei(sizeof(m_szInfoLog)) ? logLength : sizeof(m_szInfoLog) - 1] = 0;
	GLES_DeleteShader(shader);
	return 0;
}

// Failed programs are not remembered by GetProgram, so the same pair is built again at each
// request. The counter rises every time, but the message is logged only for a pair not yet in the
// list.
void CGLSLFactory::ReportFailure(const char* vertex, const char* fragment, const char* stage) {
	++m_uiFailed;
	const String name = String(vertex) + "+" + fragment;
	for (UI32 i = 0; i < m_aLoggedFailures.GetCount(); ++i)
		if (m_aLoggedFailures[i] == name)
			return;
	m_aLoggedFailures.Add(name);
	Log("Shader program %s failed to %s: %s", name.GetText(), stage, m_szInfoLog);
}

CShaderProgram* CGLSLFactory::GetProgram(UI32 uiKey, const char* vertex, const char* fragment) {
	// Key 0 means no lookup: such a call builds a new program each time.
	if (uiKey != 0)
		if (CShaderProgram* pFound = FindProgram(uiKey))
			return pFound;
	if (!vertex || !fragment)
		return nullptr;
	String vertexSource, fragmentSource;
	if (!FindSource(vertex, vertexSource) || !FindSource(fragment, fragmentSource)) {
		// Not logged: a content without a program is not an error here.
		++m_uiFailed;
		return nullptr;
	}
	const UI32 vs = Compile(GL_VERTEX_SHADER, vertexSource);
	if (!vs) {
		ReportFailure(vertex, fragment, "compile");
		return nullptr;
	}
	const UI32 fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
	if (!fs) {
		// The vertex shader is not attached to any program yet, so nothing else would free it.
		GLES_DeleteShader(vs);
		ReportFailure(vertex, fragment, "compile");
		return nullptr;
	}
	const GLuint program = GLES_CreateProgram();
	GLES_AttachShader(program, vs);
	GLES_AttachShader(program, fs);
	GLES_LinkProgram(program);
	GLint status = 0;
	GLES_GetProgramiv(program, GL_LINK_STATUS, &status);
	if (!status) {
		GLsizei logLength = 0;
		GLES_GetProgramInfoLog(program, sizeof(m_szInfoLog), &logLength, m_szInfoLog);
		m_szInfoLog[logLength > 0 && logLength < GLsizei(sizeof(m_szInfoLog)) ? logLength : sizeof(m_szInfoLog) - 1] = 0;
		// Still attached, the shaders are only marked here and go when the program is deleted
		// below.
		GLES_DeleteShader(vs);
		GLES_DeleteShader(fs);
		GLES_DeleteProgram(program);
		ReportFailure(vertex, fragment, "link");
		return nullptr;
	}
	CGLSLProgram* pProgram = new CGLSLProgram(uiKey, program);
	// Reflection needs a linked program, and it comes before AddProgram so that a stored program
	// already has its tables.
	pProgram->ReflectUniforms();
	pProgram->ReflectAttributes();
	AddProgram(pProgram);
	++m_uiBuilt;
	return pProgram;
}

// A null program or a change of -1 unbinds. The cast relies on being given programs that this
// factory made.
void CGLSLFactory::BindProgram(CShaderProgram* pProgram, int iChange) {
	GLES_UseProgram(pProgram && iChange != -1 ? static_cast<CGLSLProgram*>(pProgram)->GetGLName() : 0);
}

} // namespace vorn
