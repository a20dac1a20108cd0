/*
 * Stands in for the GL entry points with functions that log their arguments instead of drawing.
 * The constructor fills a table with one generated stub per GL function, replaces those whose
 * callers need a useful answer, and installs it; from then on engine calls made through the table
 * end in Record, which appends to the active recorder's list. Tests then search that list by name
 * and leading arguments, or print it. The stubs are plain functions without state, so they find
 * their recorder through one file-wide pointer, and one recorder should be alive at a time.
 */
#include "tests/render/gles/GLRecorder.h"

#include "engine/render/gles/GLState.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <type_traits>

namespace vorn::test {

namespace {

CGLRecorder* s_pRecorder = nullptr;

// Pointers become their address, so a buffer offset passed as a pointer, say 12, compares as the
// plain number 12.
template <typename T> double AsNumber(T v) {
	if constexpr (std::is_pointer_v<T>)
		return double(reinterpret_cast<uintptr_t>(v));
	else
		return double(v);
}

template <typename R, typename... A> R Record(const char* name, std::tuple<A...> args) {
	SGLCall call;
	call.name = name;
	std::apply([&](auto... a) { (call.args.push_back(AsNumber(a)), ...); }, args);
	s_pRecorder->m_Calls.push_back(call);
	// The default answer is a zero value: 0, false or null. Functions that must answer otherwise
	// are replaced in the constructor.
	if constexpr (!std::is_void_v<R>)
		return R {};
}

// The args parameter brings its own parentheses, so it completes the make_tuple call as it stands.
#define VORN_GL_RECORD_STUB(ret, name, params, args) \
	ret Record_##name params { return Record<ret>(#name, std::make_tuple args); }
VORN_GL_FUNCTIONS(VORN_GL_RECORD_STUB)
#undef VORN_GL_RECORD_STUB

void GenNames(GLsizei n, GLuint* names) {
	// All kinds of object share one counter: two buffers get 1 and 2, and a shader made next gets
	// 3. Mixing up kinds therefore shows in the recorded arguments.
	for (GLsizei i = 0; i < n; ++i)
		names[i] = s_pRecorder->m_uiNextName++;
}

} // namespace

CGLRecorder::CGLRecorder() {
	// The entries are matched to the table's fields by position, so the macro's list and the
	// fields must keep the same order.
	m_Table = {
#define VORN_GL_RECORD_ENTRY(ret, name, params, args) &Record_##name,
		VORN_GL_FUNCTIONS(VORN_GL_RECORD_ENTRY)
#undef VORN_GL_RECORD_ENTRY
	};
	// Just the count is recorded, not the output pointer, whose address would differ between runs.
	m_Table.GenBuffers = [](GLsizei n, GLuint* p) { Record<void>("GenBuffers", std::make_tuple(n)); GenNames(n, p); };
	m_Table.GenTextures = [](GLsizei n, GLuint* p) { Record<void>("GenTextures", std::make_tuple(n)); GenNames(n, p); };
	m_Table.GenFramebuffers = [](GLsizei n, GLuint* p) { Record<void>("GenFramebuffers", std::make_tuple(n)); GenNames(n, p); };
	m_Table.GenRenderbuffers = [](GLsizei n, GLuint* p) { Record<void>("GenRenderbuffers", std::make_tuple(n)); GenNames(n, p); };
	m_Table.CreateShader = [](GLenum kind) { Record<void>("CreateShader", std::make_tuple(kind)); return s_pRecorder->m_uiNextName++; };
	m_Table.CreateProgram = []() { Record<void>("CreateProgram", std::make_tuple()); return s_pRecorder->m_uiNextName++; };
	m_Table.CheckFramebufferStatus = [](GLenum target) {
		Record<void>("CheckFramebufferStatus", std::make_tuple(target));
		return s_pRecorder->m_uiFramebufferStatus;
	};
	m_Table.IsBuffer = [](GLuint n) { Record<void>("IsBuffer", std::make_tuple(n)); return GLboolean(GL_TRUE); };
	m_Table.IsTexture = [](GLuint n) { Record<void>("IsTexture", std::make_tuple(n)); return GLboolean(GL_TRUE); };
	m_Table.IsRenderbuffer = [](GLuint n) { Record<void>("IsRenderbuffer", std::make_tuple(n)); return GLboolean(GL_TRUE); };
	m_Table.GetString = [](GLenum name) {
		Record<void>("GetString", std::make_tuple(name));
		return reinterpret_cast<const GLubyte*>(name == GL_EXTENSIONS ? s_pRecorder->m_szExtensions : "");
	};
	// Without an entry for the name, *p is left as it was; with several, the last one wins.
	m_Table.GetIntegerv = [](GLenum name, GLint* p) {
		Record<void>("GetIntegerv", std::make_tuple(name));
		for (const auto& entry : s_pRecorder->m_Integers)
			if (entry.first == name)
				*p = entry.second;
	};
	// The pointer is recorded as 1 or 0, and the bytes are copied into the call just pushed,
	// because the caller may reuse its memory afterwards.
	m_Table.BufferData = [](GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
		Record<void>("BufferData", std::make_tuple(target, size, data ? 1 : 0, usage));
		if (data)
			s_pRecorder->m_Calls.back().data.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
	};
	m_Table.BufferSubData = [](GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
		Record<void>("BufferSubData", std::make_tuple(target, offset, size));
		if (data)
			s_pRecorder->m_Calls.back().data.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
	};
	// The pointer has to be set before the table is installed, since the stubs use it without a
	// null check. The destructor goes the other way round for the same reason.
	s_pRecorder = this;
	GLES_SetFunctions(&m_Table);
	GLES_ResetCache();
}

CGLRecorder::~CGLRecorder() {
	GLES_SetFunctions(nullptr);
	GLES_ResetCache();
	s_pRecorder = nullptr;
}

CGLRecorder* CGLRecorder::Get() { return s_pRecorder; }

std::vector<SGLCall> CGLRecorder::Find(const std::string& name, const std::vector<double>& args) const {
	std::vector<SGLCall> out;
	for (const SGLCall& call : m_Calls) {
		// The length test must come first: std::equal reads args.size() elements from the call's
		// own list.
		if (call.name != name || call.args.size() < args.size())
			continue;
		if (std::equal(args.begin(), args.end(), call.args.begin()))
			out.push_back(call);
	}
	return out;
}

int CGLRecorder::IndexOf(const std::string& name, const std::vector<double>& args) const {
	for (size_t i = 0; i < m_Calls.size(); ++i) {
		const SGLCall& call = m_Calls[i];
		if (call.name == name && call.args.size() >= args.size() && std::equal(args.begin(), args.end(), call.args.begin()))
			return int(i);
	}
	return -1;
}

// Arguments are cut to whole numbers here, so 0.5 prints as 0; use Find or Calls when fractions
// matter.
std::string CGLRecorder::Text() const {
	std::string out;
	for (const SGLCall& call : m_Calls) {
		out += call.name + "(";
		for (size_t i = 0; i < call.args.size(); ++i)
			out += (i ? "," : "") + std::to_string(static_cast<long long>(call.args[i]));
		out += ")\n";
	}
	return out;
}

} // namespace vorn::test
