/*
 * GLRecorder.h: a GL function table that records every call (name and
 * numeric arguments; buffer uploads keep their bytes) and answers like a
 * context that accepts everything: names count up from 1, framebuffers are
 * complete, every name is a buffer or texture. Install it for the life of
 * a test; it restores the system's table and resets the state cache on exit.
 */
#pragma once

#include "engine/render/gles/GLFunctions.h"

#include <string>
#include <vector>

namespace vorn::test {

struct SGLCall {
	std::string name;
	std::vector<double> args;
	std::vector<unsigned char> data; // BufferData / BufferSubData bytes
};

class CGLRecorder {
public:
	CGLRecorder();
	~CGLRecorder();
	CGLRecorder(const CGLRecorder&) = delete;
	CGLRecorder& operator=(const CGLRecorder&) = delete;

	static CGLRecorder* Get();

	void Clear() { m_Calls.clear(); }
	const std::vector<SGLCall>& Calls() const { return m_Calls; }
	// Calls of that name (and, when given, with those leading arguments).
	std::vector<SGLCall> Find(const std::string& name, const std::vector<double>& args = {}) const;
	size_t Count(const std::string& name, const std::vector<double>& args = {}) const { return Find(name, args).size(); }
	// Position of the first matching call, or -1.
	int IndexOf(const std::string& name, const std::vector<double>& args = {}) const;
	// Every call as "Name(a,b,...)", one a line.
	std::string Text() const;

	std::vector<SGLCall> m_Calls;
	GLuint m_uiNextName = 1;
	GLenum m_uiFramebufferStatus = GL_FRAMEBUFFER_COMPLETE;
	// glGetIntegerv answers from here (name, value); others leave the variable.
	std::vector<std::pair<GLenum, GLint>> m_Integers;
	const char* m_szExtensions = "";

private:
	SGLFunctions m_Table;
};

} // namespace vorn::test
