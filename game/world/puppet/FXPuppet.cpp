/*
 * Runs an animated body: calls such as Move, Aim, Attack and Die become stored wishes, blend-tree
 * inputs, animations and ragdoll impulses. ReadDefinition comes first; it gives the body its own
 * model and its own copy of the blend tree, then resolves each channel name to an index that the
 * later calls play or fade. Until then the calls find no model or tree and do little beyond
 * storing state. Starting something new usually fades the current action and idle first, through
 * FadeActions, so they do not pile up. Die and Revive switch the ragdoll, the death animation and
 * the dead flag together.
 */
#include "game/world/puppet/FXPuppet.h"

#include "engine/core/math/Angles.h"
#include "engine/core/math/FastMath.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/AnimRagdoll.h"
#include "engine/scene/anim/DBBlendTree.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/character/AnimationInstanceRagdoll.h"
#include "game/world/puppet/PuppetInputs.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vorn {

namespace {

// Shared by all puppets; while it is null, Create picks among its own types.
CFXPuppet::CreateHook s_PuppetCreateHook = nullptr;

using Inputs = CDBFXPuppet_BlendTreeInputs;

// Entry i is looked up for channel i, so the order must match the channel enum. The spelling is
// what the blend tree is searched for.
constexpr const char* kChannelNames[CFXPuppet::CHANNEL_COUNT] = {"interact", "pickup", "fire", "fire_alt", "die",
	"DAMAGE_LEFT", "DAMAGE_RIGHT", "DAMAGE_BACK", "DAMAGE_FRONT", "sig_hideweapon", "sig_showjetpack", "IDLE_A",
	"IDLE_B", "IDLE_C", "AFF_SHOCKED", "AFF_STUNNED", "AFF_ACTIVATE", "AFF_DEACTIVATE", "AFF_DAZED", "AFF_KNOCKOUT",
	"AFF_KNOCKAROUND", "GETUP_STOMAC", "GETUP_BACK"};

// These two are found with FindSignal and read with GetSignal; the other channels are animations.
bool IsSignal(UI32 which) { return which == CFXPuppet::SIG_HIDEWEAPON || which == CFXPuppet::SIG_SHOWJETPACK; }

// Shorter horizontal directions are not normalised.
constexpr Real kMinDirectionSq = 0.0001f;

bool FlatDirection(const Vec3f& direction, Vec3f& out) {
	const Real lengthSq = direction.x * direction.x + direction.z * direction.z;
	// Written as a negation so that a NaN length fails too; the second test catches overflow to
	// infinity. On false the output is untouched, and callers rely on that to keep their previous
	// direction.
	if (!(lengthSq > kMinDirectionSq) || !std::isfinite(lengthSq))
		return false;
	const Real k = FastInvSqrt(lengthSq);
	out = Vec3f(direction.x * k, 0.0f, direction.z * k);
	return true;
}

// Only the text is lowered, so the word must be given in lower case: "hatch" is found in
// "Open_Hatch", but "Hatch" would never match.
bool ContainsNoCase(const String& text, const char* word) {
	const I32 n = I32(std::char_traits<char>::length(word));
	for (I32 i = 0; i + n <= text.GetLength(); ++i) {
		I32 k = 0;
		while (k < n && std::tolower(static_cast<unsigned char>(text[i + k])) == word[k])
			++k;
		if (k == n)
			return true;
	}
	return false;
}

bool IsSpatial(CSGObject* pNode) { return pNode && pNode->GetSpatial(); }

} // namespace

TSmartPtr<CFXPuppet> CFXPuppet::Create(const String& type) {
	// A hook replaces the whole choice, the tank included.
	if (s_PuppetCreateHook)
		return s_PuppetCreateHook(type);
	if (type.Equals(String("tank"), true))
		return TSmartPtr<CFXPuppet>(new CFXPuppetTank());
	return TSmartPtr<CFXPuppet>(new CFXPuppet());
}

void CFXPuppet::SetCreateHook(CreateHook hook) { s_PuppetCreateHook = hook; }

CFXPuppet::CFXPuppet() {
	// -1 stands for a channel the tree does not have; FadeOut ignores it.
	for (I32& index : m_aiChannels)
		index = -1;
	// Starts at a random point from -7 to -2, so bodies made together do not share one idle time.
	m_fIdleTimer = -RandFloat(2.0f, 7.0f);
}

CFXPuppet::~CFXPuppet() {
	// The tree was initialised with the inputs copy and the model, so it is let go before either
	// of them.
	m_spRoot.Release();
	m_InputsCopy = DBRef();
	m_Definition = DBRef();
	m_spTexture.Release();
	m_spModel.Release();
}

// Builds the body in dependent steps: the model, then the ragdoll and named nodes found on it,
// then the tree copy, and last the channels. False means a required part is missing or of the
// wrong kind; members set up to that point keep their values.
bool CFXPuppet::ReadDefinition(const DBRef& definition, CGameWorld* pWorld) {
	m_Definition = definition;
	// A body's resources load with it: an actor's definitions are unloaded
	// whenever a stage loads, so nothing else has them ready.
	if (CEngineGameApp* pApp = EngineApp())
		definition.LoadResources(pApp->GetResourceManager(), 0);

	CRefObject* pScene = definition.FindResource(DBUrl("scene"));
	if (!pScene || !IsKindOf(pScene, &CSGAnimation::s_ClassDesc))
		return false;
	// The scene resource belongs to the definition, so the body poses a clone. The clone's kind is
	// checked again before the cast.
	TSmartPtr<CSGObject> spCopy = SG::Clone(static_cast<CSGAnimation*>(pScene));
	if (!spCopy || !IsKindOf(spCopy, &CSGAnimation::s_ClassDesc))
		return false;
	m_spModel = static_cast<CSGAnimation*>(spCopy.Get());

	CRefObject* pSet = definition.FindResource(DBUrl("anim_set"));
	if (pSet && IsKindOf(pSet, &CSGAnimation::s_ClassDesc))
		m_spModel->AddAnimationSet(static_cast<CSGAnimation*>(pSet));

	if (pWorld && definition.GetDatabase()) {
		static const String s_strNone;
		const String& path = definition.GetString("ragdoll", s_strNone);
		const DBRef ragdollDef = path.IsEmpty() ? DBRef() : definition.GetDatabase()->GetRoot().ResolvePath(path);
		if (ragdollDef.IsValid()) {
			const Real massScale = definition.GetReal("ragdoll_mass_scale", 1.0f);
			CAnimationInstance_Ragdoll* pRagdoll =
				CAnimationInstance_Ragdoll::Create("ragdoll", ragdollDef, pWorld, this, massScale);
			// Once added, the animation is left to the model and this class keeps a plain pointer.
			// If adding fails it is deleted here, which is harmless for null.
			if (pRagdoll && m_spModel->AddAnimation(pRagdoll)) {
				m_pRagdoll = pRagdoll;
				// Stays unbreakable until Die; Revive sets this back.
				m_pRagdoll->SetBreakable(false);
			} else {
				delete pRagdoll;
			}
		}
	}

	// Each missing node falls back to one found earlier: head to the model, torso to head, centre
	// of mass to torso, feet to head. A model with only a "head" uses it for all five, so none of
	// the pointers is null.
	CSGObject* pModel = m_spModel;
	CSGObject* pFound = SG::Find(pModel, "head");
	m_pHead = IsSpatial(pFound) ? pFound : pModel;
	pFound = SG::Find(pModel, "torso");
	m_pTorso = pFound ? pFound : m_pHead;
	pFound = SG::Find(pModel, "com");
	m_pCentreOfMass = pFound ? pFound : m_pTorso;
	pFound = SG::Find(pModel, "L_foot");
	m_pLeftFoot = IsSpatial(pFound) ? pFound : m_pHead;
	pFound = SG::Find(pModel, "R_foot");
	m_pRightFoot = IsSpatial(pFound) ? pFound : m_pHead;

	DBRef copy;
	// The linked tree is preferred, and the definition's own child serves when the link gives no
	// copy. It is cloned because this body writes its own input values into it.
	const DBRef linked = definition.FollowLink("blend_tree", DBRef());
	if (linked.IsValid())
		copy = linked.Clone();
	if (!copy.IsValid()) {
		const DBRef child = definition.FindChild("blend_tree");
		if (child.IsValid())
			copy = child.Clone();
	}
	if (!copy.IsValid())
		return false;
	m_InputsCopy = copy;
	CDBNode* pCopy = copy.GetNode();
	if (!IsKindOf(pCopy, &Inputs::s_ClassDesc)) {
		m_pInputs = nullptr;
		return false;
	}
	m_pInputs = static_cast<Inputs*>(pCopy);

	CRefObject* pTexture = definition.FindResource(DBUrl("texture"));
	if (pTexture && IsKindOf(pTexture, &CTexture::s_ClassDesc))
		m_spTexture = static_cast<CTexture*>(pTexture);
	else
		m_spTexture.Release();

	// Taken from the copy, not from the definition, so that playing animations here does not touch
	// other bodies.
	CDBNode* pRoot = copy.FindChild("ROOT").GetNode();
	if (!pRoot || !IsKindOf(pRoot, &CDBBlendTreeNode::s_ClassDesc))
		return false;
	m_spRoot = static_cast<CDBBlendTreeNode*>(pRoot);

	m_bAimYawWrap = definition.GetBool("aim_yaw_wrap", false);
	if (m_bAimYawWrap) {
		// Written into the copy before Init reads it.
		copy.SetI32("aim_yaw_type", 1);
		copy.SetBool("aim_yaw_wrap", true);
	}
	m_fAimLowerThreshold = definition.GetReal("aim_rot_lb_threshold", 70.0f);
	m_fTurnSpeed = definition.GetReal("turn_speed", 270.0f);
	m_fTurnAnimSpeed = definition.GetReal("turn_anim_speed", 270.0f);
	m_pInputs->Input(Inputs::WEAPON).m_fValue = Real(definition.GetI32("gun_or_rifle", 1));
	// If nothing raises this, GetMaxDeathType gets 0.001 + 0.0001 and returns 0.
	m_pInputs->Input(Inputs::DEATH_TYPE).m_fMax = 0.001f;
	m_pInputs->Input(Inputs::DEATH_INSTANT).m_fMax = 1.0f;

	m_spRoot->Init(copy, m_spModel);
	m_spRoot->Prune();
	// Indexes are looked up after Init and Prune, so that they belong to the tree in its final
	// shape.
	for (UI32 i = 0; i < CHANNEL_COUNT; ++i)
		m_aiChannels[i] = IsSignal(i) ? m_spRoot->FindSignal(kChannelNames[i]) : m_spRoot->FindAnim(kChannelNames[i]);

	m_fWalkAnimSpeed = definition.GetReal("walk_anim_vel", 0.0f);
	m_fRunAnimSpeed = definition.GetReal("run_anim_vel", 0.0f);
	m_bMobile = definition.GetBool("mobile", true);
	m_bAllowHideWeapon = definition.GetBool("allow_hideweapon", true);
	m_bAlternatingAttacks = definition.GetBool("alternating_attacks", false);

	m_uiBodyMesh = 0;
	m_pMeshAlive = SG::Find(pModel, "mesh_alive");
	SG::Show(m_pMeshAlive);
	for (UI32 i = 0; i < 3; ++i) {
		char name[16] = "mesh_corspe_1";
		// Character 12 is the digit, so the names end in 1 to 3 and land in slots 0 to 2. The
		// corpses start hidden, with the living mesh shown.
		name[12] = char('1' + i);
		m_apCorpses[i] = SG::Find(pModel, name);
		SG::Hide(m_apCorpses[i]);
	}
	return true;
}

void CFXPuppet::SetTransform(const Matrix43& transform) {
	if (!m_spModel)
		return;
	m_spModel->SetTransform(transform);
	// The bones must follow the new transform before the ragdoll snaps to them, or it would take
	// the old pose.
	RefreshModel();
	if (m_pRagdoll)
		m_pRagdoll->SnapToBones();
	m_vCentre = transform.Row(3);
}

void CFXPuppet::RefreshModel() {
	if (m_spModel)
		m_spModel->UpdateFromRoot(nullptr, 0);
}

void CFXPuppet::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext, CGameCuller* pCuller) {
	(void)pCuller;
	if (!pContext || !m_spModel)
		return;
	// The scale is on the model only while it is culled; afterwards the transform has unit axes
	// again.
	Matrix43 m = m_spModel->GetTransform();
	const Matrix43 before = m;
	for (int i = 0; i < 3; ++i)
		m.SetRow(i, m.Row(i) * m_fScale);
	m_spModel->SetTransform(m);
	m_spModel->Cull(pCamera, pContext);
	// A scale of 0 (or one too small to divide by) leaves no direction to
	// rebuild the rows from: the rows from before the scaling go back.
	const Vec3f side = m.Row(0);
	const Real length = side.Length();
	if (!(length >= 1e-6f) || !std::isfinite(length)) {
		m_spModel->SetTransform(before);
		return;
	}
	// The axes are rebuilt from the side row by cross products. With a scale of 2 on an unrotated
	// model, side (2, 0, 0) becomes (1, 0, 0), side x up gives (0, 0, 1) and forward x side gives
	// (0, 1, 0). A product of zero length falls back to the unscaled row.
	const Vec3f s = side * (1.0f / length);
	Vec3f forward = s.Cross(m.Row(1));
	Real n = forward.Length();
	forward = n > 0.0f ? forward * (1.0f / n) : before.Row(2);
	Vec3f up = forward.Cross(s);
	n = up.Length();
	up = n > 0.0f ? up * (1.0f / n) : before.Row(1);
	m.SetRow(0, s);
	m.SetRow(1, up);
	m.SetRow(2, forward);
	m_spModel->SetTransform(m);
}

void CFXPuppet::Move(const Vec3f& direction, Real speed) {
	FadeActions();
	// A speed that is no number would carry the model off to infinity.
	m_fMoveSpeed = std::isfinite(speed) ? speed : 0.0f;
	// A direction that is too short or not finite leaves the last heading in place.
	FlatDirection(direction, m_vMoveDirection);
	Log("Move %g %g %g %g", double(m_vMoveDirection.x), double(m_vMoveDirection.y), double(m_vMoveDirection.z),
		double(speed));
}

void CFXPuppet::StopMoving() {
	m_fMoveSpeed = 0.0f;
	Log("StopMoving");
}

void CFXPuppet::Aim(const Vec3f& direction, Real weight) {
	FadeActions();
	// Clamped to 0 to 1; NaN fails the first comparison and becomes 0.
	m_fAimWeight = weight > 0.0f ? (weight < 1.0f ? weight : 1.0f) : 0.0f;
	FlatDirection(direction, m_vAimDirection);
	Log("Aim %g %g %g %g", double(m_vAimDirection.x), double(m_vAimDirection.y), double(m_vAimDirection.z),
		double(m_fAimWeight));
}

void CFXPuppet::StopAiming() {
	m_fAimWeight = 0.0f;
	Log("StopAiming");
}

void CFXPuppet::CancelTurn() {
	m_bTurnPending = false;
	Log("CancelTurn");
}

void CFXPuppet::TurnTowards(const Vec3f& direction, bool bAnimated) {
	Log("TurnTowards %g %g %g %d", double(direction.x), double(direction.y), double(direction.z), bAnimated ? 1 : 0);
	// A heading cannot be taken from a direction that is no number.
	if (m_fAimWeight > 0.0f || !std::isfinite(direction.x) || !std::isfinite(direction.z))
		return;
	m_bTurnPending = true;
	m_bTurnAnimated = bAnimated;
	// Stored as given, neither flattened nor normalised.
	m_vTurnDirection = direction;
}

void CFXPuppet::FadeOut(I32 channel) {
	if (m_spRoot && channel != -1)
		m_spRoot->StopAnim(channel, false);
}

void CFXPuppet::StopActions() {
	FadeActions();
	Log("StopActions");
}

void CFXPuppet::FadeActions() {
	FadeOut(m_iAction);
	FadeOut(m_iIdle);
	// Forgetting the indexes makes a second call do nothing.
	m_iAction = -1;
	m_iIdle = -1;
}

bool CFXPuppet::PlayAction(const String& name) {
	Log("PlayAction %s", name.GetText() ? name.GetText() : "");
	const I32 index = m_spRoot ? m_spRoot->FindAnim(name.GetText() ? name.GetText() : "") : -1;
	// An action that is already running is not restarted. An unknown name gives -1: with no action
	// running it ends here, otherwise it fades the running one below and still returns false.
	if (index == m_iAction)
		return false;
	// FadeActions knows only the current action and idle, so this channel is faded separately.
	FadeOut(m_aiChannels[CH_INTERACT]);
	FadeActions();
	if (index == -1)
		return false;
	m_iAction = index;
	// A hatch switches at once.
	const float rate = ContainsNoCase(name, "hatch") ? 8000000.0f : 8.0f;
	m_spRoot->PlayAnim(index, 1.0f, -1.0f, rate, rate);
	return true;
}

// Follows the same steps as the base version; only the hatch rate differs.
bool CFXPuppetTank::PlayAction(const String& name) {
	Log("PlayAction %s", name.GetText() ? name.GetText() : "");
	const I32 index = m_spRoot ? m_spRoot->FindAnim(name.GetText() ? name.GetText() : "") : -1;
	if (index == m_iAction)
		return false;
	FadeOut(m_aiChannels[CH_INTERACT]);
	FadeActions();
	if (index == -1)
		return false;
	m_iAction = index;
	// A tank's hatch opens at half the pace of its other actions.
	const float rate = ContainsNoCase(name, "hatch") ? 4.0f : 8.0f;
	m_spRoot->PlayAnim(index, 1.0f, -1.0f, rate, rate);
	return true;
}

Real CFXPuppet::Attack() {
	Log("Attack %u", m_bAttackToggle ? 1u : 0u);
	FadeActions();
	if (m_spRoot) {
		if (m_bAlternatingAttacks && m_bAttackToggle && m_aiChannels[CH_FIRE_ALT] != -1)
			m_spRoot->PlayAnim(m_aiChannels[CH_FIRE_ALT], 1.0f, -1.0f, 10.0f, 10.0f);
		m_spRoot->PlayAnim(m_aiChannels[CH_FIRE], 1.0f, -1.0f, 10.0f, 10.0f);
	}
	// Flips after each attack when attacks alternate, otherwise stays false.
	m_bAttackToggle = m_bAlternatingAttacks ? !m_bAttackToggle : false;
	return m_pInputs ? m_pInputs->GetAttackDelay(Inputs::DELAY_GUN) : 0.0f;
}

void CFXPuppet::PlayHitReaction(const Vec3f& direction, Real weight) {
	Log("PlayHitReaction %g %g %g %g", double(direction.x), double(direction.y), double(direction.z), double(weight));
	FadeActions();
	if (!m_spModel || !m_spRoot)
		return;
	const Matrix43& m = m_spModel->GetTransform();
	// The angle is 0 for a blow against the facing direction (row 2) and 180 for one along it,
	// which strikes the back. A blow along row 0 gives 90, the right side, and the opposite one
	// -90, the left. Exactly 45 or 135 counts as a side.
	const Real a = FoldDegrees(std::atan2(direction.Dot(m.Row(0)), -direction.Dot(m.Row(2))) * kDegreesPerRadian);
	const Real magnitude = std::fabs(a);
	EChannel channel = CH_DAMAGE_RIGHT;
	if (magnitude > 135.0f)
		channel = CH_DAMAGE_BACK;
	else if (magnitude < 45.0f)
		channel = CH_DAMAGE_FRONT;
	else if (a < 0.0f)
		channel = CH_DAMAGE_LEFT;
	m_spRoot->PlayAnim(m_aiChannels[channel], std::isfinite(weight) ? weight : 0.0f, 1.0f, 10.0f, 10.0f);
}

// Yaw relative to the model: 0 along row 2, -90 along row 0 and 90 opposite to it. The model must
// exist; Die tests that before calling.
Real CFXPuppet::YawOf(const Vec3f& direction) const {
	const Matrix43& m = m_spModel->GetTransform();
	return FoldDegrees(std::atan2(-direction.Dot(m.Row(0)), direction.Dot(m.Row(2))) * kDegreesPerRadian);
}

void CFXPuppet::Die(const Vec3f& direction, I32 deathType, bool bInstant) {
	Log("Die %g %g %g %d %d", double(direction.x), double(direction.y), double(direction.z), deathType,
		bInstant ? 1 : 0);
	m_fDeathTime = 0.0f;
	// Used when the given direction has no usable horizontal part, so the yaw and the impulses
	// always have a unit vector.
	Vec3f h(1.0f, 0.0f, 0.0f);
	FlatDirection(direction, h);
	const Real a = m_spModel ? YawOf(h) : 0.0f;
	if (m_pInputs) {
		m_pInputs->Input(Inputs::DEATH_INSTANT).m_fValue = bInstant ? 1.0f : 0.0f;
		m_pInputs->Input(Inputs::DEATH_TYPE).m_fValue = Real(deathType);
		m_pInputs->Input(Inputs::DEATH_YAW).m_fValue = a;
		m_pInputs->Input(Inputs::KILL_YAW).m_fValue = a;
	}
	// A ragdoll that is already active gets no new impulses.
	if (m_pRagdoll && !IsRagdollActive()) {
		// One death takes six numbers of the sequence; the first two are
		// drawn and not used, so later draws land where they always have.
		CMathDevice* pMath = GetMathDevice();
		pMath->RandomFloat(1.0f);
		pMath->RandomFloat(1.0f);
		const Real r1 = pMath->RandomFloat(1.0f);
		const Real r2 = pMath->RandomFloat(1.0f);
		const Real r3 = pMath->RandomFloat(1.0f);
		const Real r4 = pMath->RandomFloat(1.0f);
		Real spin = 0.0f;
		// A draw above 0.8 topples the body and leaves the spin at 0. Otherwise r1 sets a spin
		// from -1 to 1, and small ones are dropped: 0.9 gives 0.8 and spins, 0.55 gives 0.1 and
		// does not.
		if (r2 > 0.8f)
			m_pRagdoll->AddToppleImpulse(h * (0.25f * r2), 0.05f);
		else
			spin = 2.0f * r1 - 1.0f;
		if (std::fabs(spin) > 0.2f) {
			if (spin >= 0.0f)
				m_pRagdoll->AddSpinImpulseNeg(h * 0.1f, 0.05f);
			else
				m_pRagdoll->AddSpinImpulsePos(h * 0.1f, 0.05f);
		}
		// With draws from 0 to 1 the sideways push is 0.11 to 0.13 and the upward one 0.225 to
		// 0.275.
		const Real mass = 1.1f + 0.2f * r4;
		const Real lift = 0.9f + 0.2f * r3;
		m_pRagdoll->AddPushImpulse(Vec3f(h.x * mass * 0.1f, lift * 0.25f, h.z * mass * 0.1f), 0.05f);
		m_pRagdoll->SetDynamic(false);
	}
	FadeActions();
	if (m_pRagdoll)
		m_pRagdoll->SetBreakable(true);
	if (m_spRoot) {
		m_spRoot->PlayAnim(m_aiChannels[CH_DIE], 1.0f, -1.0f, bInstant ? 4000.0f : 4.0f, 4.0f);
		// The high rate and this update of one second bring the death pose in within the call.
		if (bInstant)
			m_spRoot->Update(1.0f);
	}
	for (EChannel channel : {CH_AFF_SHOCKED, CH_AFF_STUNNED, CH_AFF_DAZED, CH_AFF_KNOCKOUT, CH_AFF_KNOCKAROUND})
		FadeOut(m_aiChannels[channel]);
	FadeActions();
	m_bDead = true;
	// Cleared so that a dead body keeps no movement or aim from before.
	m_fMoveYaw = 0.0f;
	m_fAimYaw = 0.0f;
	m_fAimError = 0.0f;
	m_fMoveSpeed = 0.0f;
	m_fAimWeight = 0.0f;
}

void CFXPuppet::Revive() {
	Log("Revive");
	FadeActions();
	m_bDead = false;
	if (m_pRagdoll)
		m_pRagdoll->SetBreakable(false);
	if (m_spRoot && m_aiChannels[CH_DIE] != -1)
		m_spRoot->StopAnim(m_aiChannels[CH_DIE], true);
	// Only a body that was showing another mesh needs the living one brought back.
	if (m_uiBodyMesh != 0) {
		SG::Hide(BodyMesh(m_uiBodyMesh));
		m_uiBodyMesh = 0;
		SG::Show(m_pMeshAlive);
	}
}

CSGObject* CFXPuppet::BodyMesh(UI32 index) const {
	if (index == 0)
		return m_pMeshAlive;
	// Indexes 1 to 3 are the corpse slots 0 to 2; higher ones give null.
	return index <= 3 ? m_apCorpses[index - 1] : nullptr;
}

void CFXPuppet::SetBodyMesh(UI32 index) {
	if (index == m_uiBodyMesh)
		return;
	SG::Hide(BodyMesh(m_uiBodyMesh));
	m_uiBodyMesh = index;
	SG::Show(BodyMesh(index));
}

bool CFXPuppet::IsRagdollActive() const {
	if (!m_pRagdoll)
		return false;
	const UI32 state = m_pRagdoll->m_uiState;
	const bool bApplied = state == CAnimationInstance::STATE_PLAYING || state == CAnimationInstance::STATE_HELD ||
		state == CAnimationInstance::STATE_APPLIED;
	// The state alone is not enough: a ragdoll with a weight below 0.001 counts as inactive.
	return bApplied && m_pRagdoll->m_fWeight >= 0.001f;
}

bool CFXPuppet::ShouldHideWeapon() const {
	// A ragdoll in one of these states hides the weapon whatever its weight, and even when
	// m_bAllowHideWeapon is off; that flag governs only the signal below.
	if (m_pRagdoll) {
		const UI32 state = m_pRagdoll->m_uiState;
		if (state == CAnimationInstance::STATE_PLAYING || state == CAnimationInstance::STATE_HELD ||
			state == CAnimationInstance::STATE_APPLIED)
			return true;
	}
	if (!m_bAllowHideWeapon || !m_spRoot)
		return false;
	const SBlendSignal* pSignal = m_spRoot->GetSignal(m_aiChannels[SIG_HIDEWEAPON]);
	return pSignal && pSignal->m_fSum > 0.1f;
}

I32 CFXPuppet::GetMaxDeathType() const {
	if (!m_pInputs)
		return 0;
	// The small addition makes up for rounding: 2.99995 becomes 3.00005 and is cut to 3, not 2.
	const Real top = m_pInputs->Input(Inputs::DEATH_TYPE).m_fMax + 0.0001f;
	// Content may hold anything; the tree keeps its own maximum at 9000.
	if (!(top > 0.0f))
		return 0;
	// Capped before the cast, since converting a float too large for the integer is undefined.
	return top < 9000.0f ? I32(top) : 9000;
}

void CFXPuppet::Log(const char* format, ...) {
	if (!m_bLogging)
		return;
	char buffer[256];
	va_list args;
	va_start(args, format);
	// Longer text is cut to 255 characters and still terminated.
	std::vsnprintf(buffer, sizeof buffer, format, args);
	va_end(args);
	// A body is told something every frame for as long as its level runs:
	// the log keeps the newest calls, dropping the older half when full.
	if (m_aLog.GetCount() >= LOG_LINES)
		m_aLog.RemoveAt(0, LOG_LINES / 2);
	m_aLog.Add(String(buffer));
}

} // namespace vorn
