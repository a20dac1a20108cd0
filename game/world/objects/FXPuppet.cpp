/*
 * Keeps the state a character gives its body and hands the model the transform, update and cull
 * calls. The definition has to be read first, because that is where the model comes from; the
 * calls that use the model skip it while it is null. Moving, aiming and playing share the current
 * action: a new move or aim clears it, which lets the same action be played again.
 */
#include "game/world/objects/FXPuppet.h"

#include "engine/platform/EngineGameApp.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/objects/SceneClone.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vorn {

namespace {

CFXPuppet::CreateHook s_PuppetCreateHook = nullptr;

// Directions shorter than this keep the previous one.
constexpr Real kPuppetMinDirection = 0.0001f;

// Drops the height and normalises the rest: (3, 5, 4) has length 5 and gives (0.6, 0, 0.8). The
// negated test also turns away NaN, and on false out is untouched, which is how callers keep their
// last direction.
bool PuppetFlatDirection(const Vec3f& direction, Vec3f& out) {
	const Real length = std::sqrt(direction.x * direction.x + direction.z * direction.z);
	if (!(length > kPuppetMinDirection))
		return false;
	out = Vec3f(direction.x / length, 0.0f, direction.z / length);
	return true;
}

} // namespace

TSmartPtr<CFXPuppet> CFXPuppet::Create(const String& type) {
	if (s_PuppetCreateHook)
		return s_PuppetCreateHook(type);
	if (type.Equals(String("tank"), true))
		return TSmartPtr<CFXPuppet>(new CFXPuppetTank());
	return TSmartPtr<CFXPuppet>(new CFXPuppet());
}

void CFXPuppet::SetCreateHook(CreateHook hook) { s_PuppetCreateHook = hook; }

bool CFXPuppet::ReadDefinition(const DBRef& definition, CGameWorld* pWorld) {
	(void)pWorld;
	// A body's resources load with it: an actor's definitions are unloaded
	// whenever a stage loads, so nothing else has them ready.
	if (CEngineGameApp* pApp = EngineApp())
		definition.LoadResources(pApp->GetResourceManager(), 0);
	m_spModel = LoadMeshInstance(definition, "mesh");
	if (!m_spModel)
		m_spModel = MakeRef<CSGNode>(definition.GetName().GetText());
	// The feet are plain pointers into the tree m_spModel keeps alive, so they must be looked up
	// again whenever the model is replaced.
	m_pLeftFoot = SG::Find(m_spModel, "leg_l");
	m_pRightFoot = SG::Find(m_spModel, "leg_r");
	m_bAlternatingAttacks = definition.GetBool("alternating_attacks", false);
	Log("ReadDefinition %s", definition.GetName().GetText());
	return true;
}

// The matrix is kept even when the model cannot take it, so GetTransform returns what was last
// set.
void CFXPuppet::SetTransform(const Matrix43& transform) {
	m_mTransform = transform;
	if (m_spModel && IsKindOf(m_spModel, &CSGNode::s_ClassDesc))
		static_cast<CSGNode*>(m_spModel.Get())->SetTransform(transform);
	const Vec3f p = transform.Row(3);
	Log("SetTransform %g %g %g", double(p.x), double(p.y), double(p.z));
}

void CFXPuppet::Update(Real dt) {
	if (m_spModel)
		m_spModel->Update(dt);
}

void CFXPuppet::PrepareRender() {}

void CFXPuppet::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext, CGameCuller* pCuller) {
	(void)pCuller;
	if (m_spModel)
		m_spModel->Cull(pCamera, pContext);
	Log("Cull");
}

void CFXPuppet::SetMove(const Vec3f& direction, Real speed) {
	PuppetFlatDirection(direction, m_vMoveDirection);
	// The speed is stored even when the direction was too short to use.
	m_fMoveSpeed = speed;
	m_strAction.Clear();
	Log("SetMove %g %g %g %g", double(m_vMoveDirection.x), double(m_vMoveDirection.y), double(m_vMoveDirection.z),
		double(speed));
}

void CFXPuppet::StopMove() {
	m_fMoveSpeed = 0.0f;
	Log("StopMove");
}

void CFXPuppet::SetAim(const Vec3f& direction, Real weight) {
	PuppetFlatDirection(direction, m_vAimDirection);
	m_fAimWeight = weight < 0.0f ? 0.0f : (weight > 1.0f ? 1.0f : weight);
	m_strAction.Clear();
	Log("SetAim %g %g %g %g", double(m_vAimDirection.x), double(m_vAimDirection.y), double(m_vAimDirection.z),
		double(m_fAimWeight));
}

// Only the weight drops; GetAimDirection still returns the last direction.
void CFXPuppet::ClearAim() {
	m_fAimWeight = 0.0f;
	Log("ClearAim");
}

void CFXPuppet::TurnTo(const Vec3f& direction, bool bFlag) {
	Log("TurnTo %g %g %g %d", double(direction.x), double(direction.y), double(direction.z), bFlag ? 1 : 0);
}

void CFXPuppet::ClearTurn() {
	m_fTurnRate = 0.0f;
	Log("ClearTurn");
}

void CFXPuppet::StopActions() {
	m_strAction.Clear();
	Log("StopActions");
}

bool CFXPuppet::PlayAction(const String& name) {
	// A repeat of the current action is neither restarted nor logged.
	if (m_strAction == name)
		return false;
	m_strAction = name;
	Log("PlayAction %s", name.GetText());
	return true;
}

void CFXPuppet::PlayShoot() {
	// Logged before the flip, so the line names the hand of this shot; with alternating attacks
	// the calls log 0, 1, 0, 1.
	Log("PlayShoot %u", m_uiNextHand);
	if (m_bAlternatingAttacks)
		m_uiNextHand ^= 1u;
}

void CFXPuppet::PlayHit(const Vec3f& position, const Vec3f& direction, Real weight) {
	Log("PlayHit %g %g %g %g %g %g %g", double(position.x), double(position.y), double(position.z),
		double(direction.x), double(direction.y), double(direction.z), double(weight));
}

void CFXPuppet::StartDeath(const Vec3f& direction, I32 variant, bool bInstant) {
	m_bDead = true;
	Log("StartDeath %g %g %g %d %d", double(direction.x), double(direction.y), double(direction.z), variant,
		bInstant ? 1 : 0);
}

// Dropping the ragdoll flag also shows the weapon again, since IsWeaponHidden reads it. The death
// count is left as it is.
void CFXPuppet::Revive() {
	m_bDead = false;
	m_bRagdollActive = false;
	Log("Revive");
}

void CFXPuppet::Log(const char* format, ...) {
	char buffer[256];
	va_list args;
	va_start(args, format);
	// A longer line is cut to 255 characters and the terminator.
	std::vsnprintf(buffer, sizeof buffer, format, args);
	va_end(args);
	// A body is told something every frame for as long as its level runs:
	// the log keeps the newest calls, dropping the older half when full.
	if (m_aLog.GetCount() >= LOG_LINES)
		m_aLog.RemoveAt(0, LOG_LINES / 2);
	m_aLog.Add(String(buffer));
}

} // namespace vorn
