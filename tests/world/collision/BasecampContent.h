// The content build's "basecamp.qdc", read from its objects.bar through the
// bundle's file device, and the static collision of its collision node: what
// the pictures of the base camp's collision look at.
#pragma once

#include "tests/TestPaths.h"
#include "tests/core/CaptureLog.h"
#include "tests/platform/TempRoots.h"

#include "engine/platform/FileDeviceIOS.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/collision/StaticCollision.h"
#include "game/world/render/AppRenderMaterial.h"
#include "game/world/scene/GameCuller.h"

#include <filesystem>
#include <string>

namespace vorn::test {

struct SBasecampContent {
	TSmartPtr<CSerializable> m_spScene;
	// Null, with m_strError saying why, when the scene or its collision is
	// missing.
	CStaticCollision* m_pStatic = nullptr;
	std::string m_strError;
	// What the static collision logged while it was read.
	std::string m_strLog;
};

inline SBasecampContent ReadBasecampContent() {
	SBasecampContent result;
	const std::filesystem::path content = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "content";
	if (!std::filesystem::exists(content / "objects.bar")) {
		result.m_strError = "build the content target first: " + (content / "objects.bar").string();
		return result;
	}
	// The file device wants a documents folder: one of this call's own.
	const CTempRoots roots;
	ios::CFileDeviceIOS files(content.string().c_str(), roots.Documents().c_str());
	TSmartPtr<CFile> spFile = files.Mount("objects.bar", 0) ? files.OpenStream("models/samples/basecamp.qdc", 0) : nullptr;
	if (!spFile) {
		result.m_strError = "no models/samples/basecamp.qdc in " + (content / "objects.bar").string();
		return result;
	}
	CResourceManager manager(nullptr);
	// The pond wears the game's scrolling material.
	manager.GetObjectFactory().Register(&CAppRenderMaterialArray::s_Creator);
	// The camp's scene is baked under the game's culler.
	manager.GetObjectFactory().Register(&CGameCuller::s_Creator);
	CCaptureLog log;
	CStaticCollision::SetLog(&log);
	result.m_spScene = manager.ReadStream(spFile->GetStream());
	CStaticCollision::SetLog(nullptr);
	result.m_strLog = log.Text();
	CSGObject* pNode = result.m_spScene && IsKindOf(result.m_spScene, &CSGObject::s_ClassDesc)
		? SG::FindByClass(static_cast<CSGObject*>(result.m_spScene.Get()), &CSGCollision::s_ClassDesc)
		: nullptr;
	CSerializable* pStatic = pNode ? static_cast<CSGCollision*>(pNode)->m_spCollision.Get() : nullptr;
	if (!IsKindOf(pStatic, &CStaticCollision::s_ClassDesc)) {
		result.m_strError = "basecamp.qdc holds no static collision: " + result.m_strLog;
		return result;
	}
	result.m_pStatic = static_cast<CStaticCollision*>(pStatic);
	return result;
}

} // namespace vorn::test
