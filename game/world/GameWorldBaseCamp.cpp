#include "game/world/GameWorldBaseCamp.h"

#include "game/world/character/GameCharacter.h"
#include "game/world/render/ShaderConstants.h"

namespace vorn {

namespace {

// The constants the camp's shaders read as neutral tints.
constexpr UI32 kBaseCampNeutralConstantFirst = 10;
constexpr UI32 kBaseCampNeutralConstantLast = 19;
// A step shorter than this gives no velocity: dividing by it would give a
// meaningless speed for a unit that was merely placed.
constexpr Real kBaseCampPatrolMinStep = 0.0001f;

IDBGameInstance* AsPatrolNode(const DBRef& node) {
	CDBNode* pNode = node.GetNode();
	return pNode && IsKindOf(pNode, &IDBGameInstance::s_ClassDesc) ? static_cast<IDBGameInstance*>(pNode) : nullptr;
}

} // namespace

VORN_DEFINE_CLASS(CGameWorldBaseCamp, CGameWorld);

CGameWorldBaseCamp::~CGameWorldBaseCamp() { m_spBaseCampCamera = nullptr; }

bool CGameWorldBaseCamp::Init(const DBRef& level) {
	if (!CGameWorld::Init(level))
		return false;
	m_fLightMapScale = LIGHT_MAP_SCALE;
	m_spBaseCampCamera = CreateBaseCampCamera();
	return true;
}

TSmartPtr<CBaseCampCamera> CGameWorldBaseCamp::CreateBaseCampCamera() {
	return TSmartPtr<CBaseCampCamera>(new CBaseCampCamera(this));
}

void CGameWorldBaseCamp::SetCameraPath(UI32 index) {
	if (m_spBaseCampCamera)
		m_spBaseCampCamera->SetCameraIndex(index);
}

void CGameWorldBaseCamp::Update(Real dt) {
	if (m_spBaseCampCamera)
		m_spBaseCampCamera->Update(dt);
	for (CWorldObject* pObject = m_activeObjects.GetFirst(); pObject; pObject = pObject->GetNext())
		if (IsKindOf(pObject, &CGameCharacter::s_ClassDesc))
			UpdatePatrol(static_cast<CGameCharacter*>(pObject), dt);
	CGameWorld::Update(dt);
}

void CGameWorldBaseCamp::UpdatePatrol(CGameCharacter* pCharacter, Real dt) {
	if (!pCharacter || !m_spPaths)
		return;
	const String name = String("PATROL_") + pCharacter->GetName();
	const DBRef path = m_spPaths->GetItemsNode().FindChild(name);
	const I32 count = path.IsValid() ? path.GetChildCount() : 0;
	if (count <= 0)
		return;
	const UI32 n = UI32(count);
	// Read as unsigned: a negative count from content walks on from a node
	// of the circuit rather than failing.
	const UI32 raw = UI32(pCharacter->GetInt("patrol_node", 0));
	const UI32 i = raw % n;
	const IDBGameInstance* pA = AsPatrolNode(path.GetChild(I32(i)));
	const IDBGameInstance* pB = AsPatrolNode(path.GetChild(I32((i + 1) % n)));
	if (!pA || !pB)
		return;
	Real t = pCharacter->GetReal("patrol_t", 0.0f);
	const Vec3f a = pA->GetPosition();
	const Vec3f b = pB->GetPosition();
	const Vec3f target(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
	db::CDBGamePersistentEntity* pEntity = pCharacter->GetUnitEntity();
	if (IGameCharacterUnit* pUnit = pEntity ? pEntity->GetCharacterUnit() : nullptr) {
		const Vec3f position = pEntity->GetPosition();
		if (dt > kBaseCampPatrolMinStep) {
			const Real inv = 1.0f / dt;
			pUnit->SetVelocity(Vec3f((target.x - position.x) * inv, (target.y - position.y) * inv,
				(target.z - position.z) * inv));
		} else {
			pUnit->SetVelocity(Vec3f(0.0f, 0.0f, 0.0f));
		}
		pEntity->SetPosition(target);
	}
	t += pA->GetReal("speed_mod", 1.0f) * dt;
	// The stored index keeps counting (read modulo the node count), and a
	// step past the next node moves on by one only: the rest of the
	// progress stays above 1 and the next update moves on again.
	if (t >= 1.0f) {
		pCharacter->SetInt("patrol_node", I32(raw + 1));
		pCharacter->SetReal("patrol_t", t - 1.0f);
	} else {
		pCharacter->SetInt("patrol_node", I32(raw));
		pCharacter->SetReal("patrol_t", t);
	}
}

void CGameWorldBaseCamp::Render(CSGCamera* pCamera, bool bDrawNow) {
	for (UI32 n = kBaseCampNeutralConstantFirst; n <= kBaseCampNeutralConstantLast; ++n)
		SetGlobalShaderConstant(n, 1.0f, 1.0f, 1.0f, 1.0f);
	if (m_spBaseCampCamera)
		m_spBaseCampCamera->ApplyToCamera(pCamera);
	CGameWorld::Render(pCamera, bDrawNow);
}

void CGameWorldBaseCamp::UpdateViewFocus(CSGCamera* pCamera) {
	if (!pCamera)
		return;
	pCamera->ClearViewChanged();
	const Matrix43 world = pCamera->GetWorldTransform();
	const Vec3f p = world.Row(3);
	const Vec3f forward = world.Row(2); // the camera looks along its +Z axis
	const Real k = VIEW_FOCUS_SHARE * m_Env.m_fDistance;
	m_vViewFocus = Vec3f(p.x + forward.x * k, 0.0f, p.z + forward.z * k);
}

} // namespace vorn
