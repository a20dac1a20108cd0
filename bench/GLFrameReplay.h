/*
 * GLFrameReplay.h: one frame's GL stream taken down as the device issues it
 * and played back bare. While recording, the GL back end's table is a copy
 * of the system's whose draws, clears and uniform uploads also write an
 * event: an upload keeps its program, location and values; a draw or clear
 * keeps the state GL holds at that moment (target, viewport, masks,
 * capabilities, blend, depth, faces, stencil, the program, textures on the
 * first units, vertex attributes and index buffer); a buffer's upload keeps
 * the buffer and its bytes, since streamed vertices are written over within
 * the frame; a texture's upload (image, storage, part of one, parameter, mipmaps)
 * keeps the texture and its bytes, so a frame that loads a picture replays
 * that work and draws it. A texture the frame made itself is likely gone
 * when the replay runs (or its name taken by another): the replay draws and
 * uploads into a texture of its own in its place, which it keeps until the
 * next recording or its end. The replay issues the same events with plain
 * glUseProgram, glUniform*, glBufferSubData (glBufferData only where the
 * storage is too small), glTex*, state calls only where a value changed,
 * glDrawElements / glDrawArrays and a glFinish. Draws from
 * client memory are not kept (their memory is gone by then) and are
 * counted. Main thread, one current context.
 */
#pragma once

#include <GLES3/gl3.h>
#include <cstddef>
#include <utility>
#include <vector>

namespace vorn::bench {

class CGLFrameReplay {
public:
	static constexpr unsigned TEXTURE_UNITS = 8;
	static constexpr unsigned ATTRIBUTES = 16;

	CGLFrameReplay() = default;
	CGLFrameReplay(const CGLFrameReplay&) = delete;
	CGLFrameReplay& operator=(const CGLFrameReplay&) = delete;
	// Deletes the replay's own textures: the context is to be current.
	~CGLFrameReplay();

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
	size_t GetTextureUploads() const { return m_aTextures.size(); }
	// The texture calls that load a texture: all but the parameter changes
	// (a copy switching its source's sampling is no load).
	size_t GetTextureLoads() const;
	// Textures the frame made while it was recorded.
	size_t GetTexturesMade() const { return m_aOwnTextures.size(); }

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
	enum ETextureCall : unsigned char { T_IMAGE, T_STORAGE, T_SUB_IMAGE, T_COMPRESSED, T_PARAMETER, T_MIPMAPS };
	struct STextureUpload {
		ETextureCall call = T_IMAGE;
		GLenum target = 0;
		// The texture bound to the target, or one the frame made (see
		// m_aOwnTextures) until the recording ends.
		GLint texture = 0;
		GLint level = 0, internalFormat = 0, x = 0, y = 0; // level: a storage's level count
		GLsizei width = 0, height = 0;
		GLenum format = 0, type = 0, parameter = 0;
		GLint value = 0, alignment = 4;
		size_t first = 0, size = 0; // into the bytes; size 0: no pixels
	};
	enum EEventKind : unsigned char { E_UPLOAD, E_DRAW_ELEMENTS, E_DRAW_ARRAYS, E_CLEAR, E_BUFFER, E_TEXTURE };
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
	void AddTextureUpload(STextureUpload upload, const void* pPixels);
	void AddTexturesMade(GLsizei count, const GLuint* pNames);
	void AddTexturesDeleted(GLsizei count, const GLuint* pNames);

private:
	void Capture(SState& state) const;
	// A texture name as the recording keeps it: the frame's own textures by
	// their place in m_aOwnTextures (negative), until EndRecording gives
	// them the replay's names.
	GLint Recorded(GLint texture) const;
	GLint ReplayName(GLint recorded) const;
	void ReleaseOwnTextures();
	static void Apply(const SState& state, const SState* pLast);

	std::vector<SEvent> m_aEvents;
	std::vector<SState> m_aStates;
	std::vector<SUpload> m_aUploads;
	std::vector<unsigned char> m_aValues;
	std::vector<SBufferUpload> m_aBuffers;
	std::vector<unsigned char> m_aBytes;
	std::vector<STextureUpload> m_aTextures;
	std::vector<unsigned char> m_aPixels;
	// The names of the textures the frame made while recording (live ones
	// paired with their place here), then the replay's own textures.
	std::vector<GLuint> m_aOwnTextures;
	std::vector<std::pair<GLuint, size_t>> m_aLiveMade;
	bool m_bOwnMade = false;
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

} // namespace vorn::bench
