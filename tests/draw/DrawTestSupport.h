/*
 * DrawTestSupport.h: what the plate and font tests share: a texture source
 * that records every request and answers textures of a set size, the object
 * loader that hands it out, an engine application over a database of its
 * own (what the game's drawing finds through CEngineGameApp::GetDBRef), and
 * the folder the atlas tool writes its fixtures to.
 */
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/DrawPlate.h"
#include "engine/platform/EngineGameApp.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

// The application while it lives: its database answers GetDBRef.
class CDatabaseApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return &m_Database; }
	CDatabase m_Database;
};

class CSizedTexture : public CDBTextureObject {
public:
	CSizedTexture(I32 w, I32 h) : m_iWidth(w), m_iHeight(h) {}
	bool IsReady() const override { return true; }
	void ApplyReloadFlag(bool) override {}
	bool GetPixelSize(I32& w, I32& h) const override {
		w = m_iWidth;
		h = m_iHeight;
		return true;
	}
	I32 m_iWidth, m_iHeight;
};

class CRecordingTextureSource : public IDBTextureSource, public IDBObjectLoader {
public:
	struct SCall {
		std::string path;
		UI32 flags;
	};
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		m_Calls.push_back({path, flags});
		return TSmartPtr<CRefObject>(new CSizedTexture(m_iWidth, m_iHeight));
	}
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
	TSmartPtr<CRefObject> LoadObject(const char*) override { return nullptr; }
	IDBTextureSource* GetTextureSource() const override { return const_cast<CRecordingTextureSource*>(this); }

	std::vector<SCall> m_Calls;
	I32 m_iWidth = 16, m_iHeight = 8;
};

inline std::string AtlasFixtureDir() { return std::string(VORN_FIXTURE_DIR) + "/atlas"; }
// Where the content build writes what it generates (font pages, the loading plate).
inline std::string GeneratedDir() { return std::string(VORN_FIXTURE_DIR) + "/../generated"; }

// A plate file read from any path (not through the platform's bundle).
inline bool ReadPlateFile(CDrawPlate* pPlate, const std::string& path, const char* texture, IDBTextureSource* pSource,
						  CGenboxCollection* pBoxes) {
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (bytes.empty())
		return false;
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	return pPlate->ReadPlate(&stream, pSource, String(texture), 0, pBoxes);
}

// What the batcher relies on of every device: a lock of (0, 1) answers the
// whole storage, and the unlock with the count written keeps every vertex.
// Answers the value read back from the last vertex (42 when it holds).
inline float LastVertexAfterLockOfOne() {
	SVertexBuffer vertices;
	vertices.Create(CDrawBase::VERTEX_FORMAT, 64, 5, 6);
	auto* p = static_cast<float*>(vertices.Lock(0, 1));
	if (!p)
		return 0.0f;
	p[63 * 9] = 42.0f;
	vertices.Unlock(64);
	const auto* r = static_cast<const float*>(vertices.MapRead(63, 1));
	const float value = r ? r[0] : 0.0f;
	vertices.Unmap();
	return value;
}

} // namespace vorn::test
