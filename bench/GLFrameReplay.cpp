#include "bench/GLFrameReplay.h"

#include "engine/render/gles/GLFunctions.h"
#include "engine/render/gles/GLState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vorn::bench {

namespace {

CGLFrameReplay* s_pRecording = nullptr;
SGLFunctions s_Table;

template <CGLFrameReplay::EUniformKind KIND, unsigned N, class T> void RecordVector(GLint location, GLsizei count, const T* p) {
	if (s_pRecording)
		s_pRecording->AddUpload(KIND, N, 1, location, count, p);
}
template <unsigned C, unsigned R> void RecordMatrix(GLint location, GLsizei count, GLboolean transpose, const GLfloat* p) {
	// ES never transposes: the call fails on GL as well.
	if (s_pRecording && !transpose)
		s_pRecording->AddUpload(CGLFrameReplay::U_MATRIX, C * R, C, location, count, p);
}

#define VORN_REPLAY_VECTOR(name, kind, n, T)                                     \
	void Rec##name(GLint a, GLsizei b, const T* c) {                             \
		GLES_SystemFunctions().name(a, b, c);                                    \
		RecordVector<CGLFrameReplay::kind, n>(a, b, c);                          \
	}
VORN_REPLAY_VECTOR(Uniform1fv, U_FLOAT, 1, GLfloat)
VORN_REPLAY_VECTOR(Uniform2fv, U_FLOAT, 2, GLfloat)
VORN_REPLAY_VECTOR(Uniform3fv, U_FLOAT, 3, GLfloat)
VORN_REPLAY_VECTOR(Uniform4fv, U_FLOAT, 4, GLfloat)
VORN_REPLAY_VECTOR(Uniform1iv, U_INT, 1, GLint)
VORN_REPLAY_VECTOR(Uniform2iv, U_INT, 2, GLint)
VORN_REPLAY_VECTOR(Uniform3iv, U_INT, 3, GLint)
VORN_REPLAY_VECTOR(Uniform4iv, U_INT, 4, GLint)
VORN_REPLAY_VECTOR(Uniform1uiv, U_UINT, 1, GLuint)
VORN_REPLAY_VECTOR(Uniform2uiv, U_UINT, 2, GLuint)
VORN_REPLAY_VECTOR(Uniform3uiv, U_UINT, 3, GLuint)
VORN_REPLAY_VECTOR(Uniform4uiv, U_UINT, 4, GLuint)
#undef VORN_REPLAY_VECTOR

#define VORN_REPLAY_MATRIX(name, c, r)                                           \
	void Rec##name(GLint a, GLsizei b, GLboolean t, const GLfloat* d) {          \
		GLES_SystemFunctions().name(a, b, t, d);                                 \
		RecordMatrix<c, r>(a, b, t, d);                                          \
	}
VORN_REPLAY_MATRIX(UniformMatrix2fv, 2, 2)
VORN_REPLAY_MATRIX(UniformMatrix3fv, 3, 3)
VORN_REPLAY_MATRIX(UniformMatrix4fv, 4, 4)
VORN_REPLAY_MATRIX(UniformMatrix2x3fv, 2, 3)
VORN_REPLAY_MATRIX(UniformMatrix3x2fv, 3, 2)
VORN_REPLAY_MATRIX(UniformMatrix2x4fv, 2, 4)
VORN_REPLAY_MATRIX(UniformMatrix4x2fv, 4, 2)
VORN_REPLAY_MATRIX(UniformMatrix3x4fv, 3, 4)
VORN_REPLAY_MATRIX(UniformMatrix4x3fv, 4, 3)
#undef VORN_REPLAY_MATRIX

void RecUniform1i(GLint a, GLint b) {
	GLES_SystemFunctions().Uniform1i(a, b);
	RecordVector<CGLFrameReplay::U_INT, 1>(a, 1, &b);
}

void RecDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
	GLES_SystemFunctions().DrawElements(mode, count, type, indices);
	if (s_pRecording)
		s_pRecording->AddDraw(CGLFrameReplay::E_DRAW_ELEMENTS, mode, 0, count, type, indices);
}

void RecDrawArrays(GLenum mode, GLint first, GLsizei count) {
	GLES_SystemFunctions().DrawArrays(mode, first, count);
	if (s_pRecording)
		s_pRecording->AddDraw(CGLFrameReplay::E_DRAW_ARRAYS, mode, first, count, 0, nullptr);
}

void RecClear(GLbitfield mask) {
	GLES_SystemFunctions().Clear(mask);
	if (s_pRecording)
		s_pRecording->AddClear(mask);
}

void RecBufferData(GLenum target, GLsizeiptr size, const void* pData, GLenum usage) {
	GLES_SystemFunctions().BufferData(target, size, pData, usage);
	if (s_pRecording)
		s_pRecording->AddBufferUpload(target, 0, size, pData, usage, false);
}

void RecBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* pData) {
	GLES_SystemFunctions().BufferSubData(target, offset, size, pData);
	if (s_pRecording)
		s_pRecording->AddBufferUpload(target, offset, size, pData, 0, true);
}

GLenum BindingOf(GLenum target) {
	return target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING : GL_ARRAY_BUFFER_BINDING;
}

void SetCapability(GLenum cap, GLboolean on) {
	if (on)
		glEnable(cap);
	else
		glDisable(cap);
}

} // namespace

void CGLFrameReplay::BeginRecording() {
	m_aEvents.clear();
	m_aStates.clear();
	m_aUploads.clear();
	m_aValues.clear();
	m_aBuffers.clear();
	m_aBytes.clear();
	m_uDraws = m_uClears = m_uSkipped = 0;
	s_Table = GLES_SystemFunctions();
#define VORN_REPLAY_HOOK(name) s_Table.name = &Rec##name;
	VORN_REPLAY_HOOK(Uniform1fv)
	VORN_REPLAY_HOOK(Uniform2fv)
	VORN_REPLAY_HOOK(Uniform3fv)
	VORN_REPLAY_HOOK(Uniform4fv)
	VORN_REPLAY_HOOK(Uniform1i)
	VORN_REPLAY_HOOK(Uniform1iv)
	VORN_REPLAY_HOOK(Uniform2iv)
	VORN_REPLAY_HOOK(Uniform3iv)
	VORN_REPLAY_HOOK(Uniform4iv)
	VORN_REPLAY_HOOK(Uniform1uiv)
	VORN_REPLAY_HOOK(Uniform2uiv)
	VORN_REPLAY_HOOK(Uniform3uiv)
	VORN_REPLAY_HOOK(Uniform4uiv)
	VORN_REPLAY_HOOK(UniformMatrix2fv)
	VORN_REPLAY_HOOK(UniformMatrix3fv)
	VORN_REPLAY_HOOK(UniformMatrix4fv)
	VORN_REPLAY_HOOK(UniformMatrix2x3fv)
	VORN_REPLAY_HOOK(UniformMatrix3x2fv)
	VORN_REPLAY_HOOK(UniformMatrix2x4fv)
	VORN_REPLAY_HOOK(UniformMatrix4x2fv)
	VORN_REPLAY_HOOK(UniformMatrix3x4fv)
	VORN_REPLAY_HOOK(UniformMatrix4x3fv)
	VORN_REPLAY_HOOK(DrawElements)
	VORN_REPLAY_HOOK(DrawArrays)
	VORN_REPLAY_HOOK(Clear)
	VORN_REPLAY_HOOK(BufferData)
	VORN_REPLAY_HOOK(BufferSubData)
#undef VORN_REPLAY_HOOK
	s_pRecording = this;
	GLES_SetFunctions(&s_Table);
}

void CGLFrameReplay::EndRecording() {
	s_pRecording = nullptr;
	GLES_SetFunctions(nullptr);
}

void CGLFrameReplay::AddUpload(EUniformKind kind, unsigned components, unsigned columns, GLint location, GLsizei count,
	const void* pValues) {
	if (location < 0 || count <= 0 || !pValues)
		return;
	SUpload u;
	GLint program = 0;
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	u.program = GLuint(program);
	u.location = location;
	u.kind = kind;
	u.components = (unsigned char)components;
	u.columns = (unsigned char)columns;
	u.count = count;
	u.first = m_aValues.size();
	const size_t bytes = size_t(count) * components * 4;
	m_aValues.resize(m_aValues.size() + bytes);
	std::memcpy(m_aValues.data() + u.first, pValues, bytes);
	SEvent e;
	e.kind = E_UPLOAD;
	e.index = m_aUploads.size();
	m_aUploads.push_back(u);
	m_aEvents.push_back(e);
}

void CGLFrameReplay::AddDraw(EEventKind kind, GLenum mode, GLint first, GLsizei count, GLenum type, const void* indices) {
	SState state;
	Capture(state);
	bool client = kind == E_DRAW_ELEMENTS && state.elementBuffer == 0;
	for (const SState::SAttribute& a : state.attributes)
		client = client || (a.enabled && a.buffer == 0);
	if (client) {
		++m_uSkipped;
		return;
	}
	SEvent e;
	e.kind = kind;
	e.index = m_aStates.size();
	e.mode = mode;
	e.first = first;
	e.count = count;
	e.type = type;
	e.indices = indices;
	m_aStates.push_back(state);
	m_aEvents.push_back(e);
	++m_uDraws;
}

void CGLFrameReplay::AddClear(GLbitfield mask) {
	SEvent e;
	e.kind = E_CLEAR;
	e.index = m_aStates.size();
	e.mask = mask;
	m_aStates.emplace_back();
	Capture(m_aStates.back());
	m_aEvents.push_back(e);
	++m_uClears;
}

void CGLFrameReplay::AddBufferUpload(GLenum target, GLintptr offset, GLsizeiptr size, const void* pData, GLenum usage,
	bool bSub) {
	if (target != GL_ARRAY_BUFFER && target != GL_ELEMENT_ARRAY_BUFFER)
		return;
	if (size < 0 || (bSub && !pData))
		return;
	SBufferUpload u;
	GLint buffer = 0;
	glGetIntegerv(BindingOf(target), &buffer);
	u.target = target;
	u.usage = usage;
	u.buffer = GLuint(buffer);
	u.offset = offset;
	u.size = size;
	u.bSub = bSub;
	u.bBytes = pData != nullptr;
	u.first = m_aBytes.size();
	if (pData) {
		m_aBytes.resize(m_aBytes.size() + size_t(size));
		std::memcpy(m_aBytes.data() + u.first, pData, size_t(size));
	}
	SEvent e;
	e.kind = E_BUFFER;
	e.index = m_aBuffers.size();
	m_aBuffers.push_back(u);
	m_aEvents.push_back(e);
}

void CGLFrameReplay::Capture(SState& s) {
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.framebuffer);
	glGetIntegerv(GL_VIEWPORT, s.viewport);
	glGetBooleanv(GL_COLOR_WRITEMASK, s.colorMask);
	glGetBooleanv(GL_DEPTH_WRITEMASK, &s.depthMask);
	s.blend = glIsEnabled(GL_BLEND);
	s.depthTest = glIsEnabled(GL_DEPTH_TEST);
	s.cull = glIsEnabled(GL_CULL_FACE);
	s.stencilTest = glIsEnabled(GL_STENCIL_TEST);
	s.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
	glGetIntegerv(GL_BLEND_SRC_RGB, &s.blendSrcRGB);
	glGetIntegerv(GL_BLEND_DST_RGB, &s.blendDstRGB);
	glGetIntegerv(GL_BLEND_SRC_ALPHA, &s.blendSrcAlpha);
	glGetIntegerv(GL_BLEND_DST_ALPHA, &s.blendDstAlpha);
	glGetIntegerv(GL_BLEND_EQUATION_RGB, &s.blendEquation);
	glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
	glGetIntegerv(GL_CULL_FACE_MODE, &s.cullFace);
	glGetIntegerv(GL_FRONT_FACE, &s.frontFace);
	glGetIntegerv(GL_STENCIL_FUNC, &s.stencilFunc);
	glGetIntegerv(GL_STENCIL_REF, &s.stencilRef);
	glGetIntegerv(GL_STENCIL_VALUE_MASK, &s.stencilMask);
	glGetIntegerv(GL_STENCIL_FAIL, &s.stencilFail);
	glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &s.stencilDepthFail);
	glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &s.stencilPass);
	glGetIntegerv(GL_SCISSOR_BOX, s.scissor);
	glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
	GLint active = GL_TEXTURE0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	for (unsigned i = 0; i < TEXTURE_UNITS; ++i) {
		glActiveTexture(GL_TEXTURE0 + i);
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textures[i]);
		glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &s.cubeTextures[i]);
	}
	glActiveTexture(GLenum(active));
	for (unsigned i = 0; i < ATTRIBUTES; ++i) {
		SState::SAttribute& a = s.attributes[i];
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
		if (!a.enabled)
			continue;
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &a.buffer);
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_SIZE, &a.size);
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_TYPE, &a.type);
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &a.normalized);
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &a.stride);
		void* pointer = nullptr;
		glGetVertexAttribPointerv(i, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
		a.pointer = pointer;
	}
	glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &s.elementBuffer);
	glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
	glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearDepth);
	glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &s.clearStencil);
}

// Each call only where the value differs from the last event's; the
// program is the replay's own to follow.
void CGLFrameReplay::Apply(const SState& s, const SState* p) {
#define VORN_CHANGED(field) (!p || std::memcmp(&p->field, &s.field, sizeof(s.field)) != 0)
	if (VORN_CHANGED(framebuffer))
		glBindFramebuffer(GL_FRAMEBUFFER, GLuint(s.framebuffer));
	if (VORN_CHANGED(viewport))
		glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
	if (VORN_CHANGED(colorMask))
		glColorMask(s.colorMask[0], s.colorMask[1], s.colorMask[2], s.colorMask[3]);
	if (VORN_CHANGED(depthMask))
		glDepthMask(s.depthMask);
	if (VORN_CHANGED(blend))
		SetCapability(GL_BLEND, s.blend);
	if (VORN_CHANGED(depthTest))
		SetCapability(GL_DEPTH_TEST, s.depthTest);
	if (VORN_CHANGED(cull))
		SetCapability(GL_CULL_FACE, s.cull);
	if (VORN_CHANGED(stencilTest))
		SetCapability(GL_STENCIL_TEST, s.stencilTest);
	if (VORN_CHANGED(scissorTest))
		SetCapability(GL_SCISSOR_TEST, s.scissorTest);
	if (VORN_CHANGED(blendSrcRGB) || VORN_CHANGED(blendDstRGB) || VORN_CHANGED(blendSrcAlpha) ||
		VORN_CHANGED(blendDstAlpha))
		glBlendFuncSeparate(GLenum(s.blendSrcRGB), GLenum(s.blendDstRGB), GLenum(s.blendSrcAlpha),
			GLenum(s.blendDstAlpha));
	if (VORN_CHANGED(blendEquation))
		glBlendEquation(GLenum(s.blendEquation));
	if (VORN_CHANGED(depthFunc))
		glDepthFunc(GLenum(s.depthFunc));
	if (VORN_CHANGED(cullFace))
		glCullFace(GLenum(s.cullFace));
	if (VORN_CHANGED(frontFace))
		glFrontFace(GLenum(s.frontFace));
	if (VORN_CHANGED(stencilFunc) || VORN_CHANGED(stencilRef) || VORN_CHANGED(stencilMask))
		glStencilFunc(GLenum(s.stencilFunc), s.stencilRef, GLuint(s.stencilMask));
	if (VORN_CHANGED(stencilFail) || VORN_CHANGED(stencilDepthFail) || VORN_CHANGED(stencilPass))
		glStencilOp(GLenum(s.stencilFail), GLenum(s.stencilDepthFail), GLenum(s.stencilPass));
	if (VORN_CHANGED(scissor))
		glScissor(s.scissor[0], s.scissor[1], s.scissor[2], s.scissor[3]);
	for (unsigned i = 0; i < TEXTURE_UNITS; ++i)
		if (VORN_CHANGED(textures[i]) || VORN_CHANGED(cubeTextures[i])) {
			glActiveTexture(GL_TEXTURE0 + i);
			glBindTexture(GL_TEXTURE_2D, GLuint(s.textures[i]));
			glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(s.cubeTextures[i]));
		}
	for (unsigned i = 0; i < ATTRIBUTES; ++i) {
		const SState::SAttribute& a = s.attributes[i];
		if (!VORN_CHANGED(attributes[i]))
			continue;
		if (!a.enabled) {
			glDisableVertexAttribArray(i);
			continue;
		}
		glBindBuffer(GL_ARRAY_BUFFER, GLuint(a.buffer));
		glEnableVertexAttribArray(i);
		glVertexAttribPointer(i, a.size, GLenum(a.type), GLboolean(a.normalized), a.stride, a.pointer);
	}
	if (VORN_CHANGED(elementBuffer))
		glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(s.elementBuffer));
	if (VORN_CHANGED(clearColor))
		glClearColor(s.clearColor[0], s.clearColor[1], s.clearColor[2], s.clearColor[3]);
	if (VORN_CHANGED(clearDepth))
		glClearDepthf(s.clearDepth);
	if (VORN_CHANGED(clearStencil))
		glClearStencil(s.clearStencil);
#undef VORN_CHANGED
}

void CGLFrameReplay::Replay() const {
	const SState* pLast = nullptr;
	GLuint program = 0;
	bool programKnown = false;
	for (const SEvent& e : m_aEvents) {
		if (e.kind == E_UPLOAD) {
			const SUpload& u = m_aUploads[e.index];
			if (!programKnown || program != u.program) {
				glUseProgram(u.program);
				program = u.program;
				programKnown = true;
			}
			const void* v = m_aValues.data() + u.first;
			const auto* f = static_cast<const GLfloat*>(v);
			const auto* i = static_cast<const GLint*>(v);
			const auto* ui = static_cast<const GLuint*>(v);
			switch (u.kind) {
			case U_FLOAT:
				switch (u.components) {
				case 1: glUniform1fv(u.location, u.count, f); break;
				case 2: glUniform2fv(u.location, u.count, f); break;
				case 3: glUniform3fv(u.location, u.count, f); break;
				default: glUniform4fv(u.location, u.count, f); break;
				}
				break;
			case U_INT:
				switch (u.components) {
				case 1: glUniform1iv(u.location, u.count, i); break;
				case 2: glUniform2iv(u.location, u.count, i); break;
				case 3: glUniform3iv(u.location, u.count, i); break;
				default: glUniform4iv(u.location, u.count, i); break;
				}
				break;
			case U_UINT:
				switch (u.components) {
				case 1: glUniform1uiv(u.location, u.count, ui); break;
				case 2: glUniform2uiv(u.location, u.count, ui); break;
				case 3: glUniform3uiv(u.location, u.count, ui); break;
				default: glUniform4uiv(u.location, u.count, ui); break;
				}
				break;
			case U_MATRIX:
				switch (u.components * 16 + u.columns) {
				case 4 * 16 + 2: glUniformMatrix2fv(u.location, u.count, GL_FALSE, f); break;
				case 9 * 16 + 3: glUniformMatrix3fv(u.location, u.count, GL_FALSE, f); break;
				case 6 * 16 + 2: glUniformMatrix2x3fv(u.location, u.count, GL_FALSE, f); break;
				case 6 * 16 + 3: glUniformMatrix3x2fv(u.location, u.count, GL_FALSE, f); break;
				case 8 * 16 + 2: glUniformMatrix2x4fv(u.location, u.count, GL_FALSE, f); break;
				case 8 * 16 + 4: glUniformMatrix4x2fv(u.location, u.count, GL_FALSE, f); break;
				case 12 * 16 + 3: glUniformMatrix3x4fv(u.location, u.count, GL_FALSE, f); break;
				case 12 * 16 + 4: glUniformMatrix4x3fv(u.location, u.count, GL_FALSE, f); break;
				default: glUniformMatrix4fv(u.location, u.count, GL_FALSE, f); break;
				}
				break;
			}
			continue;
		}
		if (e.kind == E_BUFFER) {
			const SBufferUpload& u = m_aBuffers[e.index];
			glBindBuffer(u.target, u.buffer);
			const void* pBytes = u.bBytes ? m_aBytes.data() + u.first : nullptr;
			// Storage already large enough is written into, not made anew:
			// the bare floor reuses it, where a fresh store would cost the
			// driver an allocation a frame.
			GLint have = 0;
			if (!u.bSub)
				glGetBufferParameteriv(u.target, GL_BUFFER_SIZE, &have);
			if (u.bSub)
				glBufferSubData(u.target, u.offset, u.size, pBytes);
			else if (GLsizeiptr(have) < u.size)
				glBufferData(u.target, u.size, pBytes, u.usage);
			else if (pBytes)
				glBufferSubData(u.target, 0, u.size, pBytes);
			// The index buffer's binding is the draws' state: the last
			// draw's again, which the next one's is compared with.
			if (u.target == GL_ELEMENT_ARRAY_BUFFER && pLast)
				glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, GLuint(pLast->elementBuffer));
			continue;
		}
		const SState& s = m_aStates[e.index];
		Apply(s, pLast);
		// Uploads switch programs too: the program is followed here alone.
		if (!programKnown || program != GLuint(s.program))
			glUseProgram(GLuint(s.program));
		program = GLuint(s.program);
		programKnown = true;
		pLast = &s;
		if (e.kind == E_CLEAR)
			glClear(e.mask);
		else if (e.kind == E_DRAW_ELEMENTS)
			glDrawElements(e.mode, e.count, e.type, e.indices);
		else
			glDrawArrays(e.mode, e.first, e.count);
	}
	glFinish();
	GLES_ResetCache();
}

size_t CountDifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
	size_t differing = 0;
	for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
		for (size_t c = 0; c < 3; ++c)
			if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
				++differing;
				break;
			}
	return differing;
}

size_t CompareReplayOnScreen(const CGLFrameReplay& replay, int width, int height, std::vector<unsigned char>* pFrame,
	std::vector<unsigned char>* pReplayed) {
	const auto read = [&](std::vector<unsigned char>& out) {
		out.assign(size_t(width) * size_t(height) * 4, 0);
		glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
	};
	std::vector<unsigned char> frame, replayed;
	read(frame);
	replay.Replay();
	read(replayed);
	const size_t differing = CountDifferingPixels(frame, replayed, 2);
	if (pFrame)
		*pFrame = std::move(frame);
	if (pReplayed)
		*pReplayed = std::move(replayed);
	return differing;
}

void PrintReplay(const char* pszWhat, const CGLFrameReplay& replay, size_t differing) {
	std::printf("%s's GL stream: %zu draws, %zu uniform uploads, %zu buffer uploads, %zu clears (%zu from client"
				" memory not replayed); replayed, %zu pixels differ from the frame\n",
		pszWhat, replay.GetDraws(), replay.GetUploads(), replay.GetBufferUploads(), replay.GetClears(),
		replay.GetSkipped(), differing);
	std::fflush(stdout);
}

void TimeReplay(benchmark::State& state, const CGLFrameReplay& replay) {
	for (auto _ : state)
		replay.Replay();
	state.counters["draws"] = double(replay.GetDraws());
	state.counters["uploads"] = double(replay.GetUploads());
}

} // namespace vorn::bench
