/*
 * Records the GL calls of a frame as they are made and plays them back as bare GL calls, setting
 * only the state that changed between draws. BeginRecording installs a copy of the system's
 * function table in which the hooked entries make the real call and report it to the recording
 * object; EndRecording puts the table back and gives the frame's own textures new names. The Add
 * methods copy client data into byte pools and append an event that indexes the matching array, so
 * Replay walks one ordered list. CompareReplayOnScreen checks the result against the pixels of the
 * frame itself.
 */
#include "bench/GLFrameReplay.h"

#include "engine/render/gles/GLFunctions.h"
#include "engine/render/gles/GLState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vorn::bench {

namespace {

// Null outside a recording, which the hooks test before reporting. There is one pointer and one
// table, so only one object can record at a time.
CGLFrameReplay* s_pRecording = nullptr;
// Static because GLES_SetFunctions is given its address: the table has to outlive the call that
// installs it.
SGLFunctions s_Table;

// N is the number of components in one array element; the column count is 1 because only matrices
// need it to tell their shapes apart.
template <CGLFrameReplay::EUniformKind KIND, unsigned N, class T> void RecordVector(GLint location, GLsizei count, const T* p) {
	if (s_pRecording)
		s_pRecording->AddUpload(KIND, N, 1, location, count, p);
}
// Keeps the product and the columns: a 2x3 matrix is stored as 6 components in 2 columns, a 3x2 as
// 6 in 3, which is how Replay picks the right call.
template <unsigned C, unsigned R> void RecordMatrix(GLint location, GLsizei count, GLboolean transpose, const GLfloat* p) {
	// ES never transposes: the call fails on GL as well.
	if (s_pRecording && !transpose)
		s_pRecording->AddUpload(CGLFrameReplay::U_MATRIX, C * R, C, location, count, p);
}

// The real call goes to the system's table, not the installed one, which would lead straight back
// into the hook.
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
	// Stored as an int array of one element, so Replay needs no case of its own and sends it with
	// glUniform1iv, which has the same effect.
	RecordVector<CGLFrameReplay::U_INT, 1>(a, 1, &b);
}

void RecDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
	// Drawing changes none of the state that AddDraw captures, so capturing it after the call
	// still gives what the draw saw.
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

// The texture target a texture of an upload target is bound to.
GLenum BindTargetOf(GLenum target) {
	// The six cube faces have consecutive values, so a range test finds them. Uploads name a face,
	// but binding and its queries work on the whole cube map.
	return target >= GL_TEXTURE_CUBE_MAP_POSITIVE_X && target <= GL_TEXTURE_CUBE_MAP_NEGATIVE_Z ? GL_TEXTURE_CUBE_MAP
																								: target;
}

GLenum TextureBindingOf(GLenum bindTarget) {
	return bindTarget == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
}

// The bytes of one pixel of client memory in that format and type; 0 for
// what the recording does not know.
size_t PixelBytes(GLenum format, GLenum type) {
	// Packed types hold a whole pixel in one value, so the format does not matter: GL_RGB with
	// 5_6_5 is 2 bytes, not 3 channels of some size.
	switch (type) {
	case GL_UNSIGNED_SHORT_5_6_5:
	case GL_UNSIGNED_SHORT_4_4_4_4:
	case GL_UNSIGNED_SHORT_5_5_5_1: return 2;
	case GL_UNSIGNED_INT_2_10_10_10_REV:
	case GL_UNSIGNED_INT_10F_11F_11F_REV:
	case GL_UNSIGNED_INT_5_9_9_9_REV:
	case GL_UNSIGNED_INT_24_8: return 4;
	default: break;
	}
	size_t channels = 0;
	switch (format) {
	case GL_RGBA:
	case GL_RGBA_INTEGER: channels = 4; break;
	case GL_RGB:
	case GL_RGB_INTEGER: channels = 3; break;
	case GL_RG:
	case GL_RG_INTEGER:
	case GL_LUMINANCE_ALPHA: channels = 2; break;
	case GL_RED:
	case GL_RED_INTEGER:
	case GL_LUMINANCE:
	case GL_ALPHA:
	case GL_DEPTH_COMPONENT: channels = 1; break;
	default: return 0;
	}
	// Here the type is the size of one channel: GL_RGBA with GL_HALF_FLOAT gives 4 * 2 = 8 bytes.
	switch (type) {
	case GL_UNSIGNED_BYTE:
	case GL_BYTE: return channels;
	case GL_UNSIGNED_SHORT:
	case GL_SHORT:
	case GL_HALF_FLOAT: return channels * 2;
	case GL_UNSIGNED_INT:
	case GL_INT:
	case GL_FLOAT: return channels * 4;
	default: return 0;
	}
}

// The bytes GL reads from client memory for an image of that size: whole
// rows padded to the unpack alignment but the last, which is read unpadded.
size_t ImageBytes(GLsizei width, GLsizei height, GLenum format, GLenum type, GLint alignment) {
	const size_t pixel = PixelBytes(format, type);
	if (width <= 0 || height <= 0 || pixel == 0)
		return 0;
	// An alignment of zero or less becomes 4, GL's default, which also keeps the division below
	// from dividing by zero.
	const size_t a = alignment > 0 ? size_t(alignment) : 4;
	// Rounds the row up: 5 RGB byte pixels are 15 bytes, padded to 16 at alignment 4. Three such
	// rows take 16 * 2 + 15 = 47 bytes, and copying 48 could read past the caller's memory.
	const size_t row = (size_t(width) * pixel + a - 1) / a * a;
	return row * size_t(height - 1) + size_t(width) * pixel;
}

// A texture upload as the recording keeps it: the target's texture (on the
// active unit) and the unpack alignment at the call.
CGLFrameReplay::STextureUpload TextureCall(CGLFrameReplay::ETextureCall call, GLenum target) {
	CGLFrameReplay::STextureUpload u;
	u.call = call;
	u.target = target;
	// Must run while the unit and binding of the call are still in place. The name is the live
	// one; AddTextureUpload turns it into the recorded form.
	glGetIntegerv(TextureBindingOf(BindTargetOf(target)), &u.texture);
	glGetIntegerv(GL_UNPACK_ALIGNMENT, &u.alignment);
	return u;
}

// Pixels from a bound unpack buffer are an offset into it, not client
// memory the recording could copy.
bool UnpackBufferBound() {
	GLint buffer = 0;
	glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &buffer);
	return buffer != 0;
}

void RecTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
	GLenum format, GLenum type, const void* pPixels) {
	GLES_SystemFunctions().TexImage2D(target, level, internalFormat, width, height, border, format, type, pPixels);
	if (!s_pRecording)
		return;
	CGLFrameReplay::STextureUpload u = TextureCall(CGLFrameReplay::T_IMAGE, target);
	u.level = level;
	u.internalFormat = internalFormat;
	u.width = width;
	u.height = height;
	u.format = format;
	u.type = type;
	// An image without client pixels is still recorded, since the call defines the texture's size
	// and format; it is replayed with a null pointer.
	const bool bPixels = pPixels && !UnpackBufferBound();
	u.size = bPixels ? ImageBytes(width, height, format, type, u.alignment) : 0;
	s_pRecording->AddTextureUpload(u, bPixels ? pPixels : nullptr);
}

void RecTexStorage2D(GLenum target, GLsizei levels, GLenum internalFormat, GLsizei width, GLsizei height) {
	GLES_SystemFunctions().TexStorage2D(target, levels, internalFormat, width, height);
	if (!s_pRecording)
		return;
	CGLFrameReplay::STextureUpload u = TextureCall(CGLFrameReplay::T_STORAGE, target);
	// For storage the level field carries the number of levels, which Replay hands to
	// glTexStorage2D as such.
	u.level = levels;
	u.internalFormat = GLint(internalFormat);
	u.width = width;
	u.height = height;
	s_pRecording->AddTextureUpload(u, nullptr);
}

void RecTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
	GLenum type, const void* pPixels) {
	GLES_SystemFunctions().TexSubImage2D(target, level, x, y, width, height, format, type, pPixels);
	// Unlike a whole image, a sub-image without client pixels defines nothing on its own, so it is
	// left out of the recording.
	if (!s_pRecording || !pPixels || UnpackBufferBound())
		return;
	CGLFrameReplay::STextureUpload u = TextureCall(CGLFrameReplay::T_SUB_IMAGE, target);
	u.level = level;
	u.x = x;
	u.y = y;
	u.width = width;
	u.height = height;
	u.format = format;
	u.type = type;
	u.size = ImageBytes(width, height, format, type, u.alignment);
	// ImageBytes gives 0 for an unknown format or an empty rectangle, and there is then nothing to
	// copy or replay.
	if (u.size)
		s_pRecording->AddTextureUpload(u, pPixels);
}

void RecCompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height,
	GLint border, GLsizei size, const void* pData) {
	GLES_SystemFunctions().CompressedTexImage2D(target, level, internalFormat, width, height, border, size, pData);
	if (!s_pRecording || !pData || size <= 0 || UnpackBufferBound())
		return;
	CGLFrameReplay::STextureUpload u = TextureCall(CGLFrameReplay::T_COMPRESSED, target);
	u.level = level;
	u.internalFormat = GLint(internalFormat);
	u.width = width;
	u.height = height;
	// The caller states the size of compressed data, so no format table is needed here.
	u.size = size_t(size);
	s_pRecording->AddTextureUpload(u, pData);
}

void RecTexParameteri(GLenum target, GLenum parameter, GLint value) {
	GLES_SystemFunctions().TexParameteri(target, parameter, value);
	if (!s_pRecording)
		return;
	CGLFrameReplay::STextureUpload u = TextureCall(CGLFrameReplay::T_PARAMETER, target);
	u.parameter = parameter;
	u.value = value;
	s_pRecording->AddTextureUpload(u, nullptr);
}

void RecGenerateMipmap(GLenum target) {
	GLES_SystemFunctions().GenerateMipmap(target);
	if (s_pRecording)
		s_pRecording->AddTextureUpload(TextureCall(CGLFrameReplay::T_MIPMAPS, target), nullptr);
}

void RecGenTextures(GLsizei count, GLuint* pNames) {
	// The names exist only once the system has filled them in, so the real call has to come first.
	GLES_SystemFunctions().GenTextures(count, pNames);
	if (s_pRecording)
		s_pRecording->AddTexturesMade(count, pNames);
}

void RecDeleteTextures(GLsizei count, const GLuint* pNames) {
	if (s_pRecording)
		s_pRecording->AddTexturesDeleted(count, pNames);
	GLES_SystemFunctions().DeleteTextures(count, pNames);
}

GLenum BindingOf(GLenum target) {
	// Two targets are enough: AddBufferUpload turns away all but the array and element array
	// buffers before asking.
	return target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING : GL_ARRAY_BUFFER_BINDING;
}

void SetCapability(GLenum cap, GLboolean on) {
	if (on)
		glEnable(cap);
	else
		glDisable(cap);
}

} // namespace

CGLFrameReplay::~CGLFrameReplay() {
	// Ends a running recording first, so that the hooks do not report to a destroyed object.
	// EndRecording may make textures, and for that reason the release comes after it.
	if (s_pRecording == this)
		EndRecording();
	ReleaseOwnTextures();
}

void CGLFrameReplay::ReleaseOwnTextures() {
	// Until EndRecording sets m_bOwnMade, the list holds the names the frame itself uses; deleting
	// those would take the textures away from their owner.
	if (m_bOwnMade && !m_aOwnTextures.empty())
		glDeleteTextures(GLsizei(m_aOwnTextures.size()), m_aOwnTextures.data());
	m_aOwnTextures.clear();
	m_aLiveMade.clear();
	m_bOwnMade = false;
}

void CGLFrameReplay::BeginRecording() {
	ReleaseOwnTextures();
	// Events hold indices into these arrays, and the arrays hold offsets into the byte pools, so
	// all of them are emptied together.
	m_aTextures.clear();
	m_aPixels.clear();
	m_aEvents.clear();
	m_aStates.clear();
	m_aUploads.clear();
	m_aValues.clear();
	m_aBuffers.clear();
	m_aBytes.clear();
	m_uDraws = m_uClears = m_uSkipped = 0;
	// Starts as a full copy, so functions without a hook go straight to the system. A new hook
	// needs both its Rec function and a line in the list below.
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
	VORN_REPLAY_HOOK(TexImage2D)
	VORN_REPLAY_HOOK(TexStorage2D)
	VORN_REPLAY_HOOK(TexSubImage2D)
	VORN_REPLAY_HOOK(CompressedTexImage2D)
	VORN_REPLAY_HOOK(TexParameteri)
	VORN_REPLAY_HOOK(GenerateMipmap)
	VORN_REPLAY_HOOK(GenTextures)
	VORN_REPLAY_HOOK(DeleteTextures)
#undef VORN_REPLAY_HOOK
	s_pRecording = this;
	// Installed last, when the recording pointer and the table are complete, so the first hooked
	// call is already recorded.
	GLES_SetFunctions(&s_Table);
}

void CGLFrameReplay::EndRecording() {
	// Cleared before the calls below, so that the replay's own glGenTextures is not taken for part
	// of the frame.
	s_pRecording = nullptr;
	GLES_SetFunctions(nullptr);
	// The frame's own textures become the replay's, named now: what the
	// frame made them of is in the recorded uploads.
	m_aLiveMade.clear();
	if (!m_aOwnTextures.empty()) {
		// Writes the new names over the frame's in place. The positions stay the same, so the
		// negative numbers in states and uploads still find their texture.
		glGenTextures(GLsizei(m_aOwnTextures.size()), m_aOwnTextures.data());
		m_bOwnMade = true;
	}
	// From here on states and uploads hold real GL names, and Replay can bind them without a
	// lookup.
	for (SState& state : m_aStates)
		for (unsigned i = 0; i < TEXTURE_UNITS; ++i) {
			state.textures[i] = ReplayName(state.textures[i]);
			state.cubeTextures[i] = ReplayName(state.cubeTextures[i]);
		}
	for (STextureUpload& u : m_aTextures)
		u.texture = ReplayName(u.texture);
}

// Textures made during the recording are written as -index - 1: index 0 becomes -1, index 2
// becomes -3. Zero and textures from before the recording keep their name, so the sign alone tells
// the two kinds apart.
GLint CGLFrameReplay::Recorded(GLint texture) const {
	for (const std::pair<GLuint, size_t>& made : m_aLiveMade)
		if (GLint(made.first) == texture && texture != 0)
			return -GLint(made.second) - 1;
	return texture;
}

GLint CGLFrameReplay::ReplayName(GLint recorded) const {
	if (recorded >= 0)
		return recorded;
	// Undoes Recorded: -3 gives -(-3 + 1) = 2. An index outside the list becomes 0, which is no
	// texture.
	const size_t index = size_t(-(recorded + 1));
	return index < m_aOwnTextures.size() ? GLint(m_aOwnTextures[index]) : 0;
}

size_t CGLFrameReplay::GetTextureLoads() const {
	size_t loads = 0;
	// Storage and mipmap generation count as loads along with the pixel uploads; only parameter
	// changes do not.
	for (const STextureUpload& u : m_aTextures)
		if (u.call != T_PARAMETER)
			++loads;
	return loads;
}

void CGLFrameReplay::AddTexturesMade(GLsizei count, const GLuint* pNames) {
	for (GLsizei i = 0; pNames && i < count; ++i) {
		AddTexturesDeleted(1, &pNames[i]); // a name given again is a new texture
		// The index is the list's size before the name is added, so this line has to stay ahead of
		// the push_back.
		m_aLiveMade.emplace_back(pNames[i], m_aOwnTextures.size());
		m_aOwnTextures.push_back(pNames[i]);
	}
}

// Drops only the link from the live name. The entry in m_aOwnTextures stays, because earlier
// events refer to it by position, and names not made during the recording are passed over.
void CGLFrameReplay::AddTexturesDeleted(GLsizei count, const GLuint* pNames) {
	for (GLsizei i = 0; pNames && i < count; ++i)
		for (size_t k = 0; k < m_aLiveMade.size(); ++k)
			if (m_aLiveMade[k].first == pNames[i]) {
				m_aLiveMade.erase(m_aLiveMade.begin() + std::ptrdiff_t(k));
				break;
			}
}

void CGLFrameReplay::AddTextureUpload(STextureUpload u, const void* pPixels) {
	u.texture = Recorded(u.texture);
	// An offset, not a pointer: the pool moves when it grows.
	u.first = m_aPixels.size();
	// With size 0 nothing is copied, and Replay passes a null pointer for this upload.
	if (!pPixels)
		u.size = 0;
	if (u.size) {
		m_aPixels.resize(m_aPixels.size() + u.size);
		std::memcpy(m_aPixels.data() + u.first, pPixels, u.size);
	}
	SEvent e;
	e.kind = E_TEXTURE;
	e.index = m_aTextures.size();
	m_aTextures.push_back(u);
	m_aEvents.push_back(e);
}

void CGLFrameReplay::AddUpload(EUniformKind kind, unsigned components, unsigned columns, GLint location, GLsizei count,
	const void* pValues) {
	// GL ignores location -1, and a call without values sets nothing, so neither is worth
	// replaying.
	if (location < 0 || count <= 0 || !pValues)
		return;
	SUpload u;
	GLint program = 0;
	// A uniform belongs to the program current at the call, so its name is stored and made current
	// again before the replayed upload.
	glGetIntegerv(GL_CURRENT_PROGRAM, &program);
	u.program = GLuint(program);
	u.location = location;
	u.kind = kind;
	u.components = (unsigned char)components;
	u.columns = (unsigned char)columns;
	u.count = count;
	u.first = m_aValues.size();
	// Floats, ints and unsigned ints all take 4 bytes: two 4x4 matrices are 2 * 16 * 4 = 128. Each
	// size is a multiple of 4, so each offset is too, and Replay can read the pool as any of the
	// three.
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
	// Without an index buffer the indices lie in client memory, and an enabled attribute without a
	// buffer points there as well. That memory may be gone at replay, so such a draw is only
	// counted as skipped.
	bool client = kind == E_DRAW_ELEMENTS && state.elementBuffer == 0;
	for (const SState::SAttribute& a : state.attributes)
		client = client || (a.enabled && a.buffer == 0);
	// Leaving a draw out does not disturb the next one, since each event keeps a complete state
	// rather than the changes since the last.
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
	// An index buffer is known to be bound here, so for an element draw this is an offset into it
	// and not an address.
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
	// A clear depends on the framebuffer, write masks, scissor and clear values, so it needs a
	// captured state just as a draw does.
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
	// Buffers keep their live names, unlike textures, so the frame's buffers must still exist when
	// the recording is replayed, and the replay writes into them.
	glGetIntegerv(BindingOf(target), &buffer);
	u.target = target;
	u.usage = usage;
	u.buffer = GLuint(buffer);
	u.offset = offset;
	u.size = size;
	u.bSub = bSub;
	// Null data asks for storage without contents; this flag keeps that apart from an upload whose
	// bytes are in the pool.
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

void CGLFrameReplay::Capture(SState& s) const {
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
	// Texture bindings can only be read for the active unit, so the loop has to switch units. The
	// caller's unit is put back afterwards, or the frame would go on with the wrong one.
	GLint active = GL_TEXTURE0;
	glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
	for (unsigned i = 0; i < TEXTURE_UNITS; ++i) {
		glActiveTexture(GL_TEXTURE0 + i);
		glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.textures[i]);
		glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &s.cubeTextures[i]);
		s.textures[i] = Recorded(s.textures[i]);
		s.cubeTextures[i] = Recorded(s.cubeTextures[i]);
	}
	glActiveTexture(GLenum(active));
	for (unsigned i = 0; i < ATTRIBUTES; ++i) {
		SState::SAttribute& a = s.attributes[i];
		glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &a.enabled);
		// A disabled attribute keeps the other fields as SState made them, so its old pointer or
		// buffer does not show up as a change in Apply.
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
// Without a previous state every field counts as changed, so the first event sets everything.
// Comparing bytes lets one macro serve single values, arrays and whole attributes.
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
	// The four factors go through one GL call, so a change in any of them sends them all.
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
			// Leaves the last changed unit active. That is harmless to the later events, which
			// select their unit before they bind a texture.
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
		// glVertexAttribPointer takes the buffer bound at this moment, so the bind has to come
		// first. The array buffer binding is not compared anywhere, which lets buffer events
		// change it freely.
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
	// Points into m_aStates, which does not change during a replay. Only draws and clears move it
	// on, so it is the state GL is taken to be in when the next one is applied.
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
			// Three views of the same bytes; the upload's kind decides which one is used.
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
				// Components alone are ambiguous, so the columns join the key: 2x3 gives 6 * 16 +
				// 2 = 98 and 3x2 gives 99. The 4x4 matrix, 16 * 16 + 4 = 260, is the default.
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
			// A partial update keeps its offset. A whole one of 1024 bytes into a store of 2048
			// overwrites the start, and one without data into a large enough store sends nothing.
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
		if (e.kind == E_TEXTURE) {
			const STextureUpload& u = m_aTextures[e.index];
			const GLenum bindTarget = BindTargetOf(u.target);
			const void* pPixels = u.size ? m_aPixels.data() + u.first : nullptr;
			// Which unit the upload was made on does not matter to the texture, so all go through
			// the first, and only that unit's binding needs restoring.
			glActiveTexture(GL_TEXTURE0);
			glBindTexture(bindTarget, GLuint(u.texture));
			// Replay counts on an alignment of 4 between events, so another value is set just for
			// this upload and put back after it.
			if (u.alignment != 4)
				glPixelStorei(GL_UNPACK_ALIGNMENT, u.alignment);
			switch (u.call) {
			case T_IMAGE:
				glTexImage2D(u.target, u.level, u.internalFormat, u.width, u.height, 0, u.format, u.type, pPixels);
				break;
			case T_STORAGE: {
				// Storage is made once; the replay's second pass finds it made.
				GLint immutable = GL_FALSE;
				// glTexStorage2D on a texture that already has immutable storage is a GL error, so
				// the texture is asked first.
				glGetTexParameteriv(bindTarget, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
				if (!immutable)
					glTexStorage2D(bindTarget, u.level, GLenum(u.internalFormat), u.width, u.height);
				break;
			}
			case T_SUB_IMAGE:
				glTexSubImage2D(u.target, u.level, u.x, u.y, u.width, u.height, u.format, u.type, pPixels);
				break;
			case T_COMPRESSED:
				glCompressedTexImage2D(u.target, u.level, GLenum(u.internalFormat), u.width, u.height, 0,
					GLsizei(u.size), pPixels);
				break;
			// Parameters and mipmaps belong to the whole texture, so these calls take the bind
			// target and not a cube face.
			case T_PARAMETER: glTexParameteri(bindTarget, u.parameter, u.value); break;
			case T_MIPMAPS: glGenerateMipmap(bindTarget); break;
			}
			if (u.alignment != 4)
				glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
			// The first unit's binding is the draws' state: the last draw's
			// again, which the next one's is compared with.
			const GLint before = pLast ? (bindTarget == GL_TEXTURE_CUBE_MAP ? pLast->cubeTextures[0] : pLast->textures[0]) : 0;
			// Before the first draw this binds 0, which is enough: Apply then has no previous
			// state and sets all bindings itself.
			glBindTexture(bindTarget, GLuint(before));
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
	// Waits for the GPU, so that a caller timing the replay measures the work and not only its
	// submission.
	glFinish();
	// The calls above went past the state cache, so it has to forget what it holds before the
	// device draws again.
	GLES_ResetCache();
}

size_t CountDifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
	size_t differing = 0;
	// Compares the whole RGBA pixels both images have, so images of unequal length are judged on
	// their common part. Alpha is left out, and the break counts a pixel once however many
	// channels differ. At tolerance 2, 100 against 102 is equal and 100 against 103 is not.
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
		// Four bytes a pixel make each row a multiple of 4, so GL's default pack alignment adds no
		// padding and the buffer is exactly filled.
		out.assign(size_t(width) * size_t(height) * 4, 0);
		glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
	};
	std::vector<unsigned char> frame, replayed;
	// The frame has to be read before the replay draws over it, so call this while the frame is
	// still in the bound framebuffer.
	read(frame);
	replay.Replay();
	read(replayed);
	const size_t differing = CountDifferingPixels(frame, replayed, 2);
	// The images are handed over only now, since the comparison above still needed them; a null
	// pointer means the caller does not want that image.
	if (pFrame)
		*pFrame = std::move(frame);
	if (pReplayed)
		*pReplayed = std::move(replayed);
	return differing;
}

void PrintReplay(const char* pszWhat, const CGLFrameReplay& replay, size_t differing) {
	std::printf("%s's GL stream: %zu draws, %zu uniform uploads, %zu buffer uploads, %zu texture uploads (%zu"
				" textures made), %zu clears (%zu from client memory not replayed); replayed, %zu pixels differ from"
				" the frame\n",
		pszWhat, replay.GetDraws(), replay.GetUploads(), replay.GetBufferUploads(), replay.GetTextureUploads(),
		replay.GetTexturesMade(), replay.GetClears(), replay.GetSkipped(), differing);
	// Pushes the line out at once, so it keeps its place among output written by other means.
	std::fflush(stdout);
}

} // namespace vorn::bench
