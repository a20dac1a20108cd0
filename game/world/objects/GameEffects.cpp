/*
 * Runs the effects of one world. Template effects are copied out of database definitions. Run-time
 * copies go into a counted running list, while level-placed ones stay children of the effects
 * node. CreateFX is the one way into the running list, and the Play calls build on it by marking
 * the copy fire-and-forget. Update steps the placed effects first, then the running list, and
 * drops the entries that have ended or been let go. An effect's container pointer is cleared
 * whenever it leaves the list, since a caller may still hold the effect.
 */
#include "game/world/objects/GameEffects.h"

#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

namespace {

// The world makes its effect set itself; the id it shares with the light
// set is never registered for it.
constexpr SDBKind kGameEffectsKind = {FourCC("dbGL"), "CGameEffects"};

CDBGameFX* EffectsTemplateOf(const DBRef& definition) {
	const DBRef instance = definition.IsValid() ? definition.FindChild("instance") : DBRef();
	return AsGameFX(instance.GetNode());
}

// The template is cloned, so position, tint and owner set on one running effect leave the
// definition unchanged. Null comes back for a missing template or a clone that is not a game
// effect.
TSmartPtr<CDBGameFX> EffectsCopyOf(const CDBGameFX* pTemplate) {
	if (!pTemplate)
		return TSmartPtr<CDBGameFX>();
	CDBNodePtr spCopy = pTemplate->Clone();
	return TSmartPtr<CDBGameFX>(AsGameFX(spCopy.Get()));
}

} // namespace

VORN_DEFINE_DBNODE(CGameEffects, CDBGameInstanceContainer, kGameEffectsKind);

CGameEffects::CGameEffects(CGameWorld* pWorld) : m_pWorld(pWorld) {}

// Holders may outlive the set, so the back pointers are cleared before the references go.
CGameEffects::~CGameEffects() {
	for (UI32 i = 0; i < m_aRunning.GetCount(); ++i)
		if (m_aRunning[i])
			m_aRunning[i]->SetContainer(nullptr);
	m_aRunning.RemoveAll();
}

TSmartPtr<CDBGameFX> CGameEffects::CreateFX(const DBRef& definition) {
	TSmartPtr<CDBGameFX> spEffect = EffectsCopyOf(EffectsTemplateOf(definition));
	if (!spEffect)
		return spEffect;
	// The effect is only marked for a restart here, so the caller can still set its place, owner
	// and tint before the first update.
	spEffect->SetDefinition(definition);
	spEffect->m_bFireAndForget = false;
	spEffect->m_bRestartPending = true;
	if (m_aRunning.GetCount() >= MAX_RUNNING) {
		// The notice is printed once per program run, not once per world, as the flag is static.
		static bool s_bSaid = false;
		if (!s_bSaid) {
			s_bSaid = true;
			DebugPrint("effects: more than %u running effects; %s is not listed\n", MAX_RUNNING,
				definition.GetName().GetText());
		}
		return spEffect;
	}
	spEffect->SetContainer(this);
	m_aRunning.Add(spEffect);
	return spEffect;
}

void CGameEffects::PlayFX(const DBRef& definition, const Vec3f& position, const Vec3f& direction, CSGObject* pOwner,
	const Color4* pTint, CSGObject* pFollow) {
	TSmartPtr<CDBGameFX> spEffect = CreateFX(definition);
	if (!spEffect)
		return;
	spEffect->m_bFireAndForget = true;
	spEffect->SetPosition(position);
	spEffect->m_vDir = direction;
	spEffect->SetOwner(pOwner);
	spEffect->SetFollowObject(pFollow);
	if (pTint)
		spEffect->m_cTint = *pTint;
}

void CGameEffects::PlayFXAt(const DBRef& definition, const Vec3f& position, CSGObject* pOwner, const Color4* pTint) {
	PlayFX(definition, position, Vec3f(0, 0, 1), pOwner, pTint, nullptr);
}

void CGameEffects::PlayOnObject(const DBRef& definition, CSGObject* pObject) {
	if (!pObject || !pObject->GetSpatial())
		return;
	TSmartPtr<CDBGameFX> spEffect = CreateFX(definition);
	if (!spEffect)
		return;
	spEffect->m_bFireAndForget = true;
	spEffect->BindTo(pObject);
}

CDBGameFX* CGameEffects::FindBound(const DBRef& definition, CSGObject* pObject) const {
	CDBNode* pDef = definition.GetNode();
	for (UI32 i = 0; i < m_aRunning.GetCount(); ++i) {
		CDBGameFX* pEffect = m_aRunning[i];
		if (pEffect && pEffect->GetDef().GetNode() == pDef && pEffect->GetBound() == pObject)
			return pEffect;
	}
	return nullptr;
}

CDBGameFX* CGameEffects::FindNearest(const DBRef& definition, const Vec3f& point, Real radius) const {
	CDBNode* pDef = definition.GetNode();
	CDBGameFX* pBest = nullptr;
	// Distances are compared squared and strictly. With radius 5 the limit is 25, so an effect
	// offset by (3, 0, 4) gives 9 + 16 = 25 and is not found.
	Real best = radius * radius;
	for (UI32 i = 0; i < m_aRunning.GetCount(); ++i) {
		CDBGameFX* pEffect = m_aRunning[i];
		if (!pEffect || pEffect->GetDef().GetNode() != pDef)
			continue;
		const Vec3f d = pEffect->GetPosition() - point;
		const Real distance = d.Dot(d);
		if (distance < best) {
			best = distance;
			pBest = pEffect;
		}
	}
	return pBest;
}

void CGameEffects::Remove(CDBGameFX* pEffect) {
	if (!pEffect)
		return;
	pEffect->SetContainer(nullptr);
	for (UI32 i = 0; i < m_aRunning.GetCount(); ++i)
		if (m_aRunning[i].Get() == pEffect) {
			// The effect may die with the list's reference: unlist it first.
			TSmartPtr<CDBGameFX> spKeep = m_aRunning[i];
			m_aRunning.RemoveAt(i);
			return;
		}
}

void CGameEffects::Reset() {
	for (I32 i = 0; i < m_effectsNode.GetChildCount(); ++i)
		if (CDBGameFX* pPlaced = AsGameFX(m_effectsNode.GetChild(i).GetNode()))
			pPlaced->Restart();
	// The list is emptied before the effects are let go. The copy keeps them alive while their
	// container pointers are cleared, and its end frees those nobody else holds.
	TArray<TSmartPtr<CDBGameFX>> running = m_aRunning;
	m_aRunning.RemoveAll();
	for (UI32 i = 0; i < running.GetCount(); ++i)
		if (running[i])
			running[i]->SetContainer(nullptr);
}

void CGameEffects::Update(Real dt) {
	if (!(dt > 0.0f))
		return;
	for (I32 i = 0; i < m_effectsNode.GetChildCount(); ++i)
		if (CDBGameFX* pPlaced = AsGameFX(m_effectsNode.GetChild(i).GetNode())) {
			pPlaced->SetWorld(m_pWorld);
			pPlaced->Update(dt);
		}
	for (UI32 i = 0; i < m_aRunning.GetCount();) {
		// The list holds a count; effects spawned meanwhile are appended
		// and run in this same pass.
		CDBGameFX* pEffect = m_aRunning[i];
		if (!pEffect) {
			++i;
			continue;
		}
		pEffect->SetWorld(m_pWorld);
		pEffect->Update(dt);
		// Updating an effect can change the list. If this slot now holds another effect, the index
		// stays put so that one gets its turn, and the old pointer is compared but not used again.
		if (i >= m_aRunning.GetCount() || m_aRunning[i].Get() != pEffect)
			continue;
		// A count of 1 means the list's own reference is the last. That ends an effect its caller
		// has let go, while a fire-and-forget one normally has just that reference and runs until
		// finished.
		const bool bDrop =
			pEffect->IsFinished() || (!pEffect->m_bFireAndForget && m_aRunning[i]->GetRefCount() == 1);
		if (!bDrop) {
			++i;
			continue;
		}
		pEffect->SetContainer(nullptr);
		TSmartPtr<CDBGameFX> spKeep = m_aRunning[i];
		m_aRunning.RemoveAt(i);
	}
}

void CGameEffects::Draw(CSGCamera* pCamera, const SSGRenderContext& context) {
	for (I32 i = 0; i < m_effectsNode.GetChildCount(); ++i)
		if (CDBGameFX* pPlaced = AsGameFX(m_effectsNode.GetChild(i).GetNode())) {
			pPlaced->SetWorld(m_pWorld);
			pPlaced->Draw(pCamera, &context);
		}
	for (UI32 i = 0; i < m_aRunning.GetCount(); ++i)
		if (CDBGameFX* pEffect = m_aRunning[i]) {
			pEffect->SetWorld(m_pWorld);
			pEffect->Draw(pCamera, &context);
		}
}

TSmartPtr<IDBGameInstance> CGameEffects::CreateItem(const SInstanceDesc& desc) {
	// Unlike CreateFX, this makes a placed effect: it goes in through AddItem and not into the
	// running list, so MAX_RUNNING does not apply to it.
	const DBRef definition = ResolveDefinition(desc.def, m_effectsNode.GetNode());
	TSmartPtr<CDBGameFX> spEffect = EffectsCopyOf(EffectsTemplateOf(definition));
	if (!spEffect)
		spEffect = MakeRef<CDBGameFX>();
	if (definition.IsValid())
		spEffect->SetName(definition.GetName().GetText());
	spEffect->SetDefinition(definition);
	spEffect->SetPosition(desc.pos);
	if (!AddItem(spEffect))
		return TSmartPtr<IDBGameInstance>();
	return TSmartPtr<IDBGameInstance>(spEffect.Get());
}

void RegisterGameEffectKinds(CDatabase& database) {
	RegisterDBNodeTypeName(kGameEffectsKind.pszTypeName);
	RegisterGameFXKinds(database);
}

} // namespace vorn
