/*
 * GLFrameReplay.h: one frame's GL stream taken down as the device issues it
 * and played back bare. While recording, the GL back end's table is a copy
 * of the system's whose draws, clears and uniform uploads also write an
 * event: an upload keeps its program, location and values; a draw or clear
 * keeps the state GL holds at that moment (target, viewport, masks,
 * capabilities, blend, depth, faces, stencil, the program, textures on the
 * first units, vertex attributes and index buffer); a buffer's upload keeps
 * the buffer and its bytes, since streamed vertices are written over within
 * the frame. The replay issues the same events with plain glUseProgram,
 * glUniform*, glBufferSubData (glBufferData only where the storage is too
 * small), state calls only where a value changed, glDrawElements /
 * glDrawArrays and a glFinish. Draws from
 * client memory are not kept (their memory is gone by then) and are
 * counted. Main thread, one current context.
 */
#pragma once

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace vorn::bench {

class CGLFrameReplay {
public:
	static constexpr unsigned TEXTURE_UNITS = 8;
	static constexpr unsigned ATTRIBUTES = 16;

	// Installs the recording table; every event until EndRecording is kept.
	void BeginRecording();
	// The system's table again, and the state cache forgotten.
	void EndRecording();
	// Plays the events back and finishes; afterwards the GL back end's
	// state cache is forgotten, GL holding what the last draw set.
	void Replay() const;

	size_t GetDraws() const { return m_uDraws; }
	size_t GetUploads() const { return m_aUploads.size(); }
	size_t GetClears() const { return m_uClears; }
	size_t GetBufferUploads() const { return m_aBuffers.size(); }
	size_t GetSkipped() const { return m_uSkipped; }

	struct SState {
		GLint framebuffer = 0;
		GLint viewport[4] = {};
		GLboolean colorMask[4] = {};
		GLboolean depthMask = GL_TRUE;
		GLboolean blend = GL_FALSE, depthTest = GL_FALSE, cull = GL_FALSE, stencilTest = GL_FALSE,
				  scissorTest = GL_FALSE;
		GLint blendSrcRGB = 0, blendDstRGB = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEquation = 0;
		GLint depthFunc = 0, cullFace = 0, frontFace = 0;
		GLint stencilFunc = 0, stencilRef = 0, stencilMask = 0, stencilFail = 0, stencilDepthFail = 0,
			  stencilPass = 0;
		GLint scissor[4] = {};
		GLint program = 0;
		GLint textures[TEXTURE_UNITS] = {};
		GLint cubeTextures[TEXTURE_UNITS] = {};
		struct SAttribute {
			GLint enabled = 0, buffer = 0, size = 0, type = 0, normalized = 0, stride = 0;
			const void* pointer = nullptr;
		} attributes[ATTRIBUTES];
		GLint elementBuffer = 0;
		GLfloat clearColor[4] = {};
		GLfloat clearDepth = 1.0f;
		GLint clearStencil = 0;
	};
	enum EUniformKind : unsigned char { U_FLOAT, U_INT, U_UINT, U_MATRIX };
	struct SUpload {
		GLuint program = 0;
		GLint location = -1;
		EUniformKind kind = U_FLOAT;
		unsigned char components = 0; // per element: 1..4, or a matrix's columns x rows
		unsigned char columns = 0;
		GLsizei count = 0;
		size_t first = 0; // into the values
	};
	struct SBufferUpload {
		GLenum target = 0, usage = 0;
		GLuint buffer = 0;
		GLintptr offset = 0;
		GLsizeiptr size = 0;
		bool bSub = false, bBytes = false;
		size_t first = 0; // into the bytes
	};
	enum EEventKind : unsigned char { E_UPLOAD, E_DRAW_ELEMENTS, E_DRAW_ARRAYS, E_CLEAR, E_BUFFER };
	struct SEvent {
		EEventKind kind = E_UPLOAD;
		size_t index = 0; // the upload's or the state's
		GLenum mode = 0, type = 0;
		GLint first = 0;
		GLsizei count = 0;
		const void* indices = nullptr;
		GLbitfield mask = 0;
	};

	// For the recording table's functions.
	void AddUpload(EUniformKind kind, unsigned components, unsigned columns, GLint location, GLsizei count,
		const void* pValues);
	void AddDraw(EEventKind kind, GLenum mode, GLint first, GLsizei count, GLenum type, const void* indices);
	void AddClear(GLbitfield mask);
	void AddBufferUpload(GLenum target, GLintptr offset, GLsizeiptr size, const void* pData, GLenum usage, bool bSub);

private:
	static void Capture(SState& state);
	static void Apply(const SState& state, const SState* pLast);

	std::vector<SEvent> m_aEvents;
	std::vector<SState> m_aStates;
	std::vector<SUpload> m_aUploads;
	std::vector<unsigned char> m_aValues;
	std::vector<SBufferUpload> m_aBuffers;
	std::vector<unsigned char> m_aBytes;
	size_t m_uDraws = 0, m_uClears = 0, m_uSkipped = 0;
};

// Pixels of two RGBA readings whose colour differs by more than the
// tolerance in a channel: how far a replay's picture is from its frame's.
size_t CountDifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance);

// Right after the recorded frame: the screen (its last target) read, the
// stream replayed once and read again; the pixels that differ by more than
// 2 a channel. The two readings are left in the vectors given.
size_t CompareReplayOnScreen(const CGLFrameReplay& replay, int width, int height, std::vector<unsigned char>* pFrame = nullptr,
	std::vector<unsigned char>* pReplayed = nullptr);
// One line for a person: what the stream holds and how far its replay's
// picture is from the frame's.
void PrintReplay(const char* pszWhat, const CGLFrameReplay& replay, size_t differing);

// The replay alone, with its draws and uploads per frame as counters.
void TimeReplay(benchmark::State& state, const CGLFrameReplay& replay);

// The frame and its replay in turns, so that a machine whose load drifts
// during the run weighs on both alike: the mean wall time of each (ms,
// counters frame_ms and replay_ms) and their ratio.
template <class FFrame> void TimeFrameAgainstReplay(benchmark::State& state, const CGLFrameReplay& replay, FFrame&& frame) {
	using Clock = std::chrono::steady_clock;
	Clock::duration drawn {}, bare {};
	for (auto _ : state) {
		const Clock::time_point t0 = Clock::now();
		frame();
		const Clock::time_point t1 = Clock::now();
		replay.Replay();
		const Clock::time_point t2 = Clock::now();
		drawn += t1 - t0;
		bare += t2 - t1;
	}
	const double n = double(state.iterations());
	const double frameMs = std::chrono::duration<double, std::milli>(drawn).count() / n;
	const double bareMs = std::chrono::duration<double, std::milli>(bare).count() / n;
	state.counters["frame_ms"] = frameMs;
	state.counters["replay_ms"] = bareMs;
	state.counters["ratio"] = bareMs > 0.0 ? frameMs / bareMs : 0.0;
}

} // namespace vorn::bench
