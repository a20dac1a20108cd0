#include "tools/models/Intro.h"

#include "engine/core/math/Quaternion.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/anim/AnimationData.h"
#include "engine/scene/anim/AnimationInstance.h"
#include "engine/scene/anim/SGAnimation.h"
#include "tools/models/Sky.h"
#include "tools/models/Vista.h"

#include <cmath>

namespace vorn {

namespace {

constexpr float RATE = 30.0f;
// The cutscene's view is orthographic: the eye stands back along its line
// of sight only so that nothing between it and the camp is cut off.
constexpr float STAND_OFF = 40.0f;

// One shot: the point the eye looks at glides from one place to another
// under a fixed heading (about y, 0 looking along +z) and pitch.
struct SShot {
	const char* name;
	float seconds;
	Vec3f from, to;
	float headingDegrees, pitchDegrees;
};

const SShot kShots[] = {
	{"arrival", INTRO_ARRIVAL_SECONDS, Vec3f(4.5f, 1.0f, -12.5f), Vec3f(4.5f, 1.2f, -6.8f), 20.0f, 30.0f},
	{"camp", INTRO_CAMP_SECONDS, Vec3f(-11.5f, 1.6f, -1.0f), Vec3f(-3.0f, 1.6f, 10.5f), 55.0f, 28.0f},
	{"overlook", INTRO_OVERLOOK_SECONDS, Vec3f(2.0f, 1.2f, 1.0f), Vec3f(14.0f, 1.6f, 5.5f), -25.0f, 36.0f},
	// The overlook's last pose held, behind the campaign's setup.
	{"rest", INTRO_REST_SECONDS, Vec3f(14.0f, 1.6f, 5.5f), Vec3f(14.0f, 1.6f, 5.5f), -25.0f, 36.0f},
};

Vec3f Sight(const SShot& shot) {
	const float h = shot.headingDegrees * 3.1415927f / 180.0f, p = shot.pitchDegrees * 3.1415927f / 180.0f;
	return Vec3f(std::sin(h) * std::cos(p), -std::sin(p), std::cos(h) * std::cos(p));
}

// The eye's pose at a share of the shot, eased in and out.
Matrix43 EyeAt(const SShot& shot, float t) {
	const float s = t * t * (3.0f - 2.0f * t);
	const Vec3f target = shot.from + (shot.to - shot.from) * s;
	CSGCamera look;
	look.LookAtPoint(target - Sight(shot) * STAND_OFF, target);
	return look.GetTransform();
}

TSmartPtr<CAnimationData> BuildShotClip(const SShot& shot) {
	const UI32 frames = UI32(shot.seconds * RATE) + 1;
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = RATE;
	spClip->m_uiFrameCount = frames;
	CAnimationData::SChannel* pPosition =
		spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3, CAnimationData::CHANNEL_LINEAR, 1);
	CAnimationData::SChannel* pRotation =
		spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT, CAnimationData::CHANNEL_SPHERICAL, 1);
	if (!pPosition || !pRotation)
		return nullptr;
	pPosition->m_aTargets[0].m_strName = String("eye");
	pRotation->m_aTargets[0].m_strName = String("eye");
	for (UI32 f = 0; f < frames; ++f) {
		const Matrix43 m = EyeAt(shot, float(f) / float(frames - 1));
		Matrix33f r;
		for (int i = 0; i < 3; ++i)
			r.SetRow(i, m.Row(i));
		const Quatf q = QuaternionFromMatrix33(r);
		const Vec3f p = m.Row(3);
		const float position[3] = {p.x, p.y, p.z}, rotation[4] = {q.x, q.y, q.z, q.w};
		for (UI32 c = 0; c < 3; ++c)
			pPosition->m_aData[f * 3 + c] = position[c];
		for (UI32 c = 0; c < 4; ++c)
			pRotation->m_aData[f * 4 + c] = rotation[c];
	}
	return spClip;
}

} // namespace

TSmartPtr<CSGNode> BuildIntroScene() {
	TSmartPtr<CSGNode> spRoot = MakeRef<CSGNode>("intro");
	TSmartPtr<CSGNode> spVista = BuildCampVista("camp");
	if (!spVista)
		return nullptr;
	spRoot->AddChild(spVista.Get());
	// The camp's own sky: every eye of the shots stands well inside it, and
	// the intro's hour lights it as the camp's hour does the camp's.
	TSmartPtr<CSGPolyShape> spSky = BuildSky();
	if (!spSky)
		return nullptr;
	spRoot->AddChild(spSky.Get());
	CSGAnimation* pRig = new CSGAnimation("intro_rig");
	CSGNode* pEye = new CSGNode("eye");
	pEye->SetTransform(EyeAt(kShots[0], 0.0f));
	pRig->AddChild(pEye);
	for (const SShot& shot : kShots) {
		TSmartPtr<CAnimationData> spClip = BuildShotClip(shot);
		if (!spClip)
			return nullptr;
		CAnimationInstance* pShot = new CAnimationInstance(shot.name);
		pShot->SetClip(spClip);
		pShot->m_uiPlayMode = CAnimationInstance::MODE_HOLD;
		if (!pRig->AddAnimation(pShot))
			delete pShot;
	}
	spRoot->AddChild(pRig);
	// World transforms as a first frame would leave them.
	spRoot->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spRoot;
}

} // namespace vorn
