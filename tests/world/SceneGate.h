// A gate built with the scene classes for the world's tests: a CSGAnimation
// of two posts, a door on a hinge post, a trigger volume and two markers
// that the clip "open" moves, one by 0.1 a frame and one by 6 a frame.
// Every node but the markers has a collision type. "open" runs 30 frames
// at 30 a second, the door turning 90 degrees about Y.
#pragma once

#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/scene/anim/SGAnimation.h"

#include <cmath>

namespace vorn::test {

inline CSGNode* GateNode(CSGAnimation* pGate, const char* pszName, const Vec3f& pos, const Vec3f& half, bool bCollides) {
	CSGNode* pNode = new CSGNode(pszName);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, pos);
	pNode->SetTransform(m);
	pNode->m_Box.m_vExtent = half;
	if (bCollides) {
		pNode->SetUInt("vorn_eCollisionType", 1);
		pNode->SetBool("vorn_bSolid", true);
	}
	pGate->AddChild(pNode);
	return pNode;
}

inline TSmartPtr<CSGAnimation> BuildTestGate(UI32 uiMode = CAnimationInstance::MODE_HOLD) {
	TSmartPtr<CSGAnimation> spGate = MakeRef<CSGAnimation>("gate");
	GateNode(spGate, "post_l", Vec3f(-1.2f, 1, 0), Vec3f(0.1f, 1, 0.1f), true);
	GateNode(spGate, "post_r", Vec3f(1.2f, 1, 0), Vec3f(0.1f, 1, 0.1f), true);
	GateNode(spGate, "door", Vec3f(-1.0f, 1, 0), Vec3f(1.0f, 0.9f, 0.05f), true);
	CSGNode* pTrigger = GateNode(spGate, "zone", Vec3f(0, 1, 1), Vec3f(1, 1, 1), true);
	pTrigger->SetString("type", "Trigger");
	GateNode(spGate, "slider", Vec3f(0, 0, -3), Vec3f(0.2f, 0.2f, 0.2f), true);
	GateNode(spGate, "jumper", Vec3f(0, 0, -6), Vec3f(0.2f, 0.2f, 0.2f), true);

	const UI32 frames = 30;
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = frames;
	CAnimationData::SChannel* pPos =
		spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, 2);
	pPos->m_aTargets[0].m_strName = "jumper";
	pPos->m_aTargets[1].m_strName = "slider";
	CAnimationData::SChannel* pRot =
		spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, 1);
	pRot->m_aTargets[0].m_strName = "door";
	for (UI32 f = 0; f < frames; ++f) {
		const float jumper[3] = {6.0f * float(f), 0, -6}, slider[3] = {0.1f * float(f), 0, -3};
		for (UI32 c = 0; c < 3; ++c) {
			pPos->m_aData[f * 6 + c] = jumper[c];
			pPos->m_aData[f * 6 + 3 + c] = slider[c];
		}
		const double half = 0.5 * (3.14159265358979 / 2) * f / (frames - 1);
		const float q[4] = {0, float(std::sin(half)), 0, float(std::cos(half))};
		for (UI32 c = 0; c < 4; ++c)
			pRot->m_aData[f * 4 + c] = q[c];
	}
	CAnimationInstance* pOpen = new CAnimationInstance("open");
	pOpen->SetClip(spClip);
	pOpen->m_uiPlayMode = uiMode;
	pOpen->m_uiFlags = CAnimationInstance::FLAG_AUTOPLAY;
	pOpen->m_uiState = CAnimationInstance::STATE_PLAYING;
	if (!spGate->AddAnimation(pOpen))
		delete pOpen;
	spGate->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spGate;
}

// "/models.<name>": a resource node holding the loaded scene.
inline void AddModelResource(CDatabase* pDb, const char* pszName, CSGObject* pScene) {
	TSmartPtr<CDBResource> spRes(new CDBResource());
	spRes->SetName(pszName);
	spRes->SetObject(pScene);
	pDb->GetRoot().GetOrCreateChild("models").AddChild(DBRef(spRes.Get()), false);
}

} // namespace vorn::test
