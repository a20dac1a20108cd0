/*
 * DrawRecorder.h: what the batcher tests draw with: a render device that
 * logs every submitted call (range, flags, blend type, colour mode, shader
 * and textures), the projection and view it is given and the vertices of
 * every unlock; a platform whose view has a set size; textures with a name
 * and a size; and a fixture with a batcher initialised over the atlas
 * tool's "draw.plate" page.
 */
#pragma once

#include "engine/draw/DrawBase.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace vorn::test {

class CNamedTexture : public CTexture {
public:
	CNamedTexture(const char* name, I32 w, I32 h) : CTexture(String(name), 0) {
		m_Size.iWidth = w;
		m_Size.iHeight = h;
	}
};

// Answers named textures of 256 x 256 for the plates the tests load.
class CNamedTextureSource : public CRecordingTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		m_Calls.push_back({path, flags});
		return TSmartPtr<CRefObject>(new CNamedTexture(path, 256, 256));
	}
};

struct SRecordedVertex {
	float x, y, z;
	UI32 color;
	float u, v, s, t, w;
};

struct SRecordedCall {
	UI32 first, count, flags, blend;
	I32 colorMode;
	CShader* shader;
	std::string textures[4];
	CRefObject* shaderParams;
};

class CRecordingRender : public CRender {
public:
	void SetProjectionMatrix(const TMatrix44<>& m) override {
		m_Log.push_back("projection");
		CRender::SetProjectionMatrix(m);
	}
	void SetViewMatrix(const Matrix43& m) override {
		m_Log.push_back("view");
		CRender::SetViewMatrix(m);
	}
	using CRender::SetViewMatrix;
	void DrawCall(const SRenderCall& call, UI32 first, UI32 count, UI32) override {
		SRecordedCall r {first, count, call.m_uiFlags, call.m_uiBlendType, call.m_iColorMode, call.m_pShader, {}, call.m_pShaderParams};
		for (int i = 0; i < 4; ++i)
			r.textures[i] = call.m_apTextures[i] ? call.m_apTextures[i]->GetNameCStr() : "-";
		m_Calls.push_back(r);
		m_Log.push_back("draw " + std::to_string(first) + " " + std::to_string(count) + " " + r.textures[0]);
	}
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override {
		std::vector<SRecordedVertex> vertices(uiWritten);
		if (uiWritten > 0)
			std::memcpy(vertices.data(), LockVertexBuffer(pBuffer, 0, uiWritten), size_t(uiWritten) * sizeof(SRecordedVertex));
		m_Unlocks.push_back(vertices);
		m_Log.push_back("unlock " + std::to_string(uiWritten));
	}
	// The vertices of the last unlock.
	const std::vector<SRecordedVertex>& Last() const {
		static const std::vector<SRecordedVertex> s_None;
		return m_Unlocks.empty() ? s_None : m_Unlocks.back();
	}

	std::vector<std::string> m_Log;
	std::vector<SRecordedCall> m_Calls;
	std::vector<std::vector<SRecordedVertex>> m_Unlocks;
};

class CSizedPlatform : public CPlatform {
public:
	CSizedPlatform(const char* bundle, const char* documents, I32 w, I32 h) : CPlatform(bundle, documents), m_iW(w), m_iH(h) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

static_assert(sizeof(SRecordedVertex) == CDrawBase::VERTEX_SIZE, "the recorded vertex is the batcher's vertex");

// The bounds of a run of quads of the last unlock: {min x, min y, max x, max y}.
struct SBounds {
	float x0, y0, x1, y1;
};
inline SBounds Bounds(const std::vector<SRecordedVertex>& v, size_t firstQuad = 0, size_t quads = 1) {
	SBounds b {1e30f, 1e30f, -1e30f, -1e30f};
	for (size_t i = firstQuad * 4; i < (firstQuad + quads) * 4 && i < v.size(); ++i) {
		b.x0 = std::min(b.x0, v[i].x);
		b.y0 = std::min(b.y0, v[i].y);
		b.x1 = std::max(b.x1, v[i].x);
		b.y1 = std::max(b.y1, v[i].y);
	}
	return b;
}

// A batcher of T over the "draw.plate" page on a 320 x 240 view, with the
// recording device R installed.
template <class T = CDrawBase, class R = CRecordingRender> class TDrawFixture : public ::testing::Test {
protected:
	explicit TDrawFixture(UI32 uiQuads = 2048)
		: m_Platform(AtlasFixtureDir().c_str(), m_Roots.Documents().c_str(), 320, 240),
		  m_spBoxes(new CGenboxCollection()), m_spPlate(new CDrawPlate()) {
		CRender::Install(&m_Render);
		m_bLoaded = m_spPlate->LoadPlateFile(&m_Source, String("draw.plate"), String("draw.png"), 0, m_spBoxes.Get());
		// The screen batchers choose their y flip; the plane batcher has one.
		if constexpr (std::is_constructible_v<T, UI32, bool>)
			m_spDraw = new T(uiQuads, true);
		else
			m_spDraw = new T(uiQuads);
		m_spDraw->Init(nullptr, m_spBoxes.Get(), false);
	}
	~TDrawFixture() override {
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	SGenbox* Box(const char* name) { return m_spBoxes->Find(name).Get(); }
	void Begin() { m_spDraw->DrawBeginUntracked(); }
	const std::vector<SRecordedVertex>& End(UI32 flags = 0) {
		m_spDraw->DrawEndUntracked(flags);
		return m_Render.Last();
	}

	CTempRoots m_Roots;
	CSizedPlatform m_Platform;
	R m_Render;
	CNamedTextureSource m_Source;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDrawPlate> m_spPlate;
	TSmartPtr<T> m_spDraw;
	bool m_bLoaded = false;
};

} // namespace vorn::test
