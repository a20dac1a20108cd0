#include "tools/models/Walker.h"

#include "engine/core/math/Quaternion.h"
#include "engine/render/Render.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "tools/models/MeshModels.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace vorn {

namespace {

struct SBone {
	const char* name;
	const char* parent;
	Vec3f rest;
	// The box the bone carries, in the bone's frame: limbs hang from their
	// joint, so a rotation at the joint swings the whole limb.
	Vec3f half;
	Vec3f centre;
	UI32 colour;
};

// Colour words: alpha, blue, green, red from the highest byte.
constexpr UI32 UNIFORM = 0xFF3A6A4Au;
constexpr UI32 SLEEVES = 0xFF2C5238u;
constexpr UI32 TROUSERS = 0xFF303438u;
constexpr UI32 SKIN = 0xFF7FA8D8u;
constexpr UI32 BELT = 0xFF1E3A5Au;
constexpr UI32 GUNMETAL = 0xFF262422u;
constexpr UI32 FLASH = 0xFF40D8FFu;

// Parents before their children.
const SBone kBones[] = {
	{"hips", nullptr, Vec3f(0, 1.0f, 0), Vec3f(0.16f, 0.08f, 0.1f), Vec3f(0, 0.02f, 0), BELT},
	{"spine", "hips", Vec3f(0, 0.3f, 0), Vec3f(0.18f, 0.2f, 0.1f), Vec3f(0, 0.2f, 0), UNIFORM},
	{"head", "spine", Vec3f(0, 0.45f, 0), Vec3f(0.1f, 0.11f, 0.1f), Vec3f(0, 0.11f, 0), SKIN},
	{"arm_l", "spine", Vec3f(-0.25f, 0.35f, 0), Vec3f(0.05f, 0.26f, 0.05f), Vec3f(0, -0.24f, 0), SLEEVES},
	{"arm_r", "spine", Vec3f(0.25f, 0.35f, 0), Vec3f(0.05f, 0.26f, 0.05f), Vec3f(0, -0.24f, 0), SLEEVES},
	{"leg_l", "hips", Vec3f(-0.12f, 0, 0), Vec3f(0.065f, 0.48f, 0.065f), Vec3f(0, -0.5f, 0), TROUSERS},
	{"leg_r", "hips", Vec3f(0.12f, 0, 0), Vec3f(0.065f, 0.48f, 0.065f), Vec3f(0, -0.5f, 0), TROUSERS},
};

// What a character finds on the body by name: the weapon held in the right
// hand pointing forward, its muzzle flash (hidden until a shot shows it)
// with the point shots leave from, and where a death effect is attached.
struct SAttachment {
	const char* name;
	const char* parent;
	Vec3f rest;
	Vec3f half;
	Vec3f centre;
	UI32 colour;
	bool bHidden;
};

const SAttachment kAttachments[] = {
	{"weapon_1", "arm_r", Vec3f(0, -0.46f, 0.02f), Vec3f(0.03f, 0.04f, 0.22f), Vec3f(0, 0, 0.12f), GUNMETAL, false},
	{"muzzle", "arm_r", Vec3f(0, -0.46f, 0.4f), Vec3f(0.05f, 0.05f, 0.06f), Vec3f(0, 0, 0.06f), FLASH, true},
	{"attack", "muzzle", Vec3f(0, 0, 0), Vec3f(), Vec3f(), 0, false},
	{"slimeEmitter", "spine", Vec3f(0, 0.2f, 0), Vec3f(), Vec3f(), 0, false},
	// The right hand and the tip of a blade held in it, pointing down along
	// the arm: the anchors of the right hand's swing trail.
	{"hand_r", "arm_r", Vec3f(0, -0.5f, 0), Vec3f(), Vec3f(), 0, false},
	{"blade_tip", "arm_r", Vec3f(0, -1.2f, 0), Vec3f(), Vec3f(), 0, false},
	// What a puppet looks for: the upper body it aims, the centre of mass,
	// the soles it steps with, the living body and three flat corpses that
	// effects swap in (hidden until then).
	{"torso", "spine", Vec3f(0, 0.2f, 0), Vec3f(), Vec3f(), 0, false},
	{"com", "hips", Vec3f(0, 0, 0), Vec3f(), Vec3f(), 0, false},
	{"L_foot", "leg_l", Vec3f(0, -0.98f, 0), Vec3f(), Vec3f(), 0, false},
	{"R_foot", "leg_r", Vec3f(0, -0.98f, 0), Vec3f(), Vec3f(), 0, false},
	{"mesh_alive", "hips", Vec3f(0, 0, 0), Vec3f(), Vec3f(), 0, false},
	{"mesh_corspe_1", "hips", Vec3f(0, -0.96f, 0), Vec3f(0.3f, 0.03f, 0.6f), Vec3f(), UNIFORM, true},
	{"mesh_corspe_2", "hips", Vec3f(0, -0.96f, 0), Vec3f(0.35f, 0.02f, 0.5f), Vec3f(), TROUSERS, true},
	{"mesh_corspe_3", "hips", Vec3f(0, -0.96f, 0), Vec3f(0.25f, 0.04f, 0.55f), Vec3f(), BELT, true},
};

constexpr double kPi = 3.14159265358979323846;

Quatf About(int axis, double degrees) {
	const double half = degrees * kPi / 360;
	float v[3] = {0, 0, 0};
	v[axis] = float(std::sin(half));
	return Quatf(v[0], v[1], v[2], float(std::cos(half)));
}

// One frame of a clip: positions and rotations by bone name (sorted, as the
// channels list their targets).
struct SPose {
	std::map<std::string, Vec3f> positions;
	std::map<std::string, Quatf> rotations;
};

SPose Idle(int i) {
	const double phase = 2 * kPi * i / 59;
	SPose pose;
	pose.positions["hips"] = Vec3f(0, float(1.0 + 0.02 * std::sin(phase)), 0);
	pose.rotations["spine"] = About(2, 3 * std::sin(phase));
	return pose;
}

SPose Walk(int i) {
	const double phase = 2 * kPi * i / 29;
	const double s = std::sin(phase);
	SPose pose;
	pose.positions["hips"] = Vec3f(0, float(1.0 + 0.03 * std::cos(2 * phase)), 0);
	pose.rotations["leg_l"] = About(0, 30 * s);
	pose.rotations["leg_r"] = About(0, -30 * s);
	pose.rotations["arm_l"] = About(0, -20 * s);
	pose.rotations["arm_r"] = About(0, 20 * s);
	return pose;
}

SPose Wave(int i) {
	SPose pose;
	pose.rotations["arm_r"] = About(2, 150 * std::sin(kPi * i / 29));
	return pose;
}

// The right arm raised forward and back down.
SPose Fire(int i) {
	SPose pose;
	pose.rotations["arm_r"] = About(0, -80 * std::sin(kPi * i / 9));
	return pose;
}

// Falling backwards: the hips tip over and drop to the ground.
SPose Die(int i) {
	const double t = i / 29.0;
	SPose pose;
	pose.positions["hips"] = Vec3f(0, float(1.0 - 0.85 * t * t), float(-0.4 * t));
	pose.rotations["hips"] = About(0, -85 * t * t);
	return pose;
}

// A short twitch of the upper body about one axis.
std::function<SPose(int)> Twitch(int axis, double degrees) {
	return [axis, degrees](int i) {
		SPose pose;
		pose.rotations["spine"] = About(axis, degrees * std::sin(kPi * i / 7));
		return pose;
	};
}

TSmartPtr<CAnimationData> Sample(UI32 frames, const std::function<SPose(int)>& curve) {
	TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
	spClip->m_fRate = 30;
	spClip->m_uiFrameCount = frames;
	const SPose first = curve(0);
	if (!first.positions.empty()) {
		CAnimationData::SChannel* pChannel = spClip->AddChannel("POSITION", CAnimationData::TYPE_VEC3,
			CAnimationData::CHANNEL_LINEAR, UI32(first.positions.size()));
		UI32 t = 0;
		for (const auto& entry : first.positions)
			pChannel->m_aTargets[t++].m_strName = String(entry.first.c_str());
		UI32 at = 0;
		for (UI32 f = 0; f < frames; ++f)
			for (const auto& entry : curve(int(f)).positions)
				for (float c : {entry.second.x, entry.second.y, entry.second.z})
					pChannel->m_aData[at++] = c;
	}
	if (!first.rotations.empty()) {
		CAnimationData::SChannel* pChannel = spClip->AddChannel("ROTATION", CAnimationData::TYPE_QUAT,
			CAnimationData::CHANNEL_SPHERICAL, UI32(first.rotations.size()));
		UI32 t = 0;
		for (const auto& entry : first.rotations)
			pChannel->m_aTargets[t++].m_strName = String(entry.first.c_str());
		UI32 at = 0;
		for (UI32 f = 0; f < frames; ++f)
			for (const auto& entry : curve(int(f)).rotations)
				for (float c : {entry.second.x, entry.second.y, entry.second.z, entry.second.w})
					pChannel->m_aData[at++] = c;
	}
	return spClip;
}

} // namespace

TSmartPtr<CSGAnimation> BuildWalker() {
	TSmartPtr<CSGAnimation> spWalker = MakeRef<CSGAnimation>("walker");
	std::map<std::string, CSGNode*> bones;
	for (const SBone& bone : kBones) {
		CSGNode* pBone = new CSGNode(bone.name);
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, bone.rest);
		pBone->SetTransform(m);
		TSmartPtr<CPolyMesh> spBox = BuildBox(bone.half, bone.centre, bone.colour);
		if (!spBox)
			return nullptr;
		CSGPolyShape* pShape = new CSGPolyShape((std::string(bone.name) + "_box").c_str());
		pShape->SetMesh(spBox);
		pBone->AddChild(pShape);
		if (bone.parent)
			bones[bone.parent]->AddChild(pBone);
		else
			spWalker->AddChild(pBone);
		bones[bone.name] = pBone;
	}
	for (const SAttachment& attachment : kAttachments) {
		CSGNode* pNode = new CSGNode(attachment.name);
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, attachment.rest);
		pNode->SetTransform(m);
		if (attachment.colour) {
			TSmartPtr<CPolyMesh> spBox = BuildBox(attachment.half, attachment.centre, attachment.colour);
			if (!spBox)
				return nullptr;
			CSGPolyShape* pShape = new CSGPolyShape((std::string(attachment.name) + "_box").c_str());
			pShape->SetMesh(spBox);
			pNode->AddChild(pShape);
		}
		if (attachment.bHidden)
			pNode->SetHidden(true);
		bones[attachment.parent]->AddChild(pNode);
		bones[attachment.name] = pNode;
	}
	struct SClip {
		const char* name;
		UI32 frames;
		std::function<SPose(int)> curve;
		UI32 mode;
		UI32 flags;
	};
	const SClip clips[] = {
		{"idle", 60, Idle, CAnimationInstance::MODE_LOOP,
			CAnimationInstance::FLAG_AUTOPLAY | CAnimationInstance::FLAG_LOOP_SEAM},
		{"walk", 30, Walk, CAnimationInstance::MODE_LOOP, CAnimationInstance::FLAG_LOOP_SEAM},
		{"wave", 30, Wave, CAnimationInstance::MODE_ONCE, 0},
		{"fire", 10, Fire, CAnimationInstance::MODE_ONCE, 0},
		{"die", 30, Die, CAnimationInstance::MODE_ONCE, 0},
		{"DAMAGE_FRONT", 8, Twitch(0, -12), CAnimationInstance::MODE_ONCE, 0},
		{"DAMAGE_BACK", 8, Twitch(0, 12), CAnimationInstance::MODE_ONCE, 0},
		{"DAMAGE_LEFT", 8, Twitch(2, -12), CAnimationInstance::MODE_ONCE, 0},
		{"DAMAGE_RIGHT", 8, Twitch(2, 12), CAnimationInstance::MODE_ONCE, 0},
		{"IDLE_A", 30, Wave, CAnimationInstance::MODE_ONCE, 0},
	};
	for (const SClip& clip : clips) {
		CAnimationInstance* pInstance = new CAnimationInstance(clip.name);
		pInstance->SetClip(Sample(clip.frames, clip.curve));
		pInstance->m_uiPlayMode = clip.mode;
		pInstance->m_uiFlags = clip.flags;
		if (clip.flags & CAnimationInstance::FLAG_AUTOPLAY)
			pInstance->m_uiState = CAnimationInstance::STATE_PLAYING;
		if (!spWalker->AddAnimation(pInstance))
			delete pInstance;
	}
	const I32 walk = spWalker->FindAnimation("walk");
	spWalker->AddEvent(walk, String("footstep"), 0);
	spWalker->AddEvent(walk, String("footstep"), 15);
	spWalker->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
	return spWalker;
}

} // namespace vorn
