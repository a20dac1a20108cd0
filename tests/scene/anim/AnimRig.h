// Small rigs for the animation tests: clips built from their defining
// values, an animated node over named bones, a callback that records what
// it was told, and the loader of scene fixtures.
#pragma once

#include "engine/core/io/MemoryStream.h"
#include "engine/platform/Platform.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/objects/SGUtil.h"
#include "tests/platform/TempRoots.h"
#include "tests/scene/SceneFixture.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

// A clip of one channel for one target; values holds frames x element floats.
inline TSmartPtr<CAnimationData> MakeClip(const char* channel, UI32 type, UI32 flags, const char* target, UI32 frames,
	const std::vector<float>& values, float rate = 10) {
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = rate;
	spClip->m_uiFrameCount = frames;
	CAnimationData::SChannel* pChannel = spClip->AddChannel(channel, type, flags, 1);
	pChannel->m_aTargets[0].m_strName = String(target);
	for (UI32 i = 0; i < values.size() && i < pChannel->m_aData.GetCount(); ++i)
		pChannel->m_aData[i] = values[i];
	return spClip;
}

// The instance, added to the node (which owns it).
inline CAnimationInstance* AddInstance(CSGAnimation& node, const char* name, CAnimationData* pClip) {
	CAnimationInstance* pInstance = new CAnimationInstance(name);
	pInstance->SetClip(pClip);
	if (!node.AddAnimation(pInstance)) {
		delete pInstance;
		return nullptr;
	}
	return pInstance;
}

class CRecordingCallback : public IAnimationCallbackInterface {
public:
	void OnAnimationEnd(CAnimationInstance* pInstance) override {
		(void)pInstance;
		++m_nEnds;
	}
	void OnAnimationEvent(CAnimationEvent& event) override { m_aEvents.push_back(event.m_strName.GetText()); }
	int m_nEnds = 0;
	std::vector<std::string> m_aEvents;
};

// A platform, a resource manager, and reading and writing whole streams.
class CSceneStreams {
public:
	CSceneStreams() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()), m_Manager(nullptr) {}
	TSmartPtr<CSerializable> Load(const std::vector<byte>& bytes) {
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		return m_Manager.ReadStream(&stream);
	}
	TSmartPtr<CSerializable> Load(const std::string& name) { return Load(SceneFixture(name)); }
	std::vector<byte> Write(const CSerializable* pObject) {
		CMemoryStream stream;
		m_Manager.GetObjectFactory().WriteToStream(pObject, &stream);
		return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
	}
	template <class T> static T* As(CSerializable* p) {
		return IsKindOf(p, &T::s_ClassDesc) ? static_cast<T*>(p) : nullptr;
	}

	CTempRoots m_Roots;
	CPlatform m_Platform;
	CResourceManager m_Manager;
};

} // namespace vorn::test
