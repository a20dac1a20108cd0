// CGameObject: the effects and lights it carries, and its drawing; the
// barrier's drawing.
#include "engine/render/RenderContext.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectLink.h"
#include "game/world/render/AppShaderFactory.h"

namespace vorn {

namespace {

// The context's pass flags, as the world's passes set them.
constexpr UI32 kObjectPassColour = 0x1;
// Either of the two bits is enough to take the material branch in CullObject.
constexpr UI32 kObjectPassMaterials = 0x2 | 0x4;
// Tested before the other passes in CullObject, so a context with this bit draws nothing else.
constexpr UI32 kObjectPassCustom = 0x1000000;

// The highlight: tint (alpha from the pulse), outline entry and its colour.
constexpr Real kHighlightRed = 28.0f / 255.0f;
constexpr Real kHighlightGreen = 78.0f / 255.0f;
constexpr Real kHighlightBlue = 158.0f / 255.0f;
constexpr UI32 kHighlightOutline = 3;
// Color4 takes alpha first, here as in the highlight's tint, so the leading 1.0 is full opacity.
const Color4 kHighlightOutlineColour(1.0f, 35.0f / 255.0f, 97.5f / 255.0f, 197.5f / 255.0f);
// The glow's share in the two material passes.
constexpr Real kEmissivePassScale = 0.33f;
const Vec3f kEmissiveStart(3.0f, 3.0f, 3.0f);

// The test is written as a negation so that a value that is not a number also gives 0.
Real BarrierClamp01(Real x) { return !(x > 0.0f) ? 0.0f : (x < 1.0f ? x : 1.0f); }

// The name without its trailing decimal digits.
String FXBaseName(const String& name) {
	// "FX_smoke12" becomes "FX_smoke", while digits inside a name stay. A name made of digits
	// alone becomes empty.
	UI32 length = name.GetLength();
	const char* text = name.GetText();
	while (length > 0 && text[length - 1] >= '0' && text[length - 1] <= '9')
		--length;
	return String(std::string(text, length).c_str());
}

// Holds plain pointers into the model, good only while the model lives; AttachNodeEffects uses
// them up straight after the walk.
struct SFXNodeVisit {
	TArray<CSGObject*> aNodes;
};

void CollectFXNode(CSGObject* pNode, void* pUser) {
	const String& name = pNode->GetName();
	if (name.GetLength() >= 3 && name.StartsWith("FX_", true))
		static_cast<SFXNodeVisit*>(pUser)->aNodes.Add(pNode);
}

} // namespace

// Makes the effect or light, places it and stores it in m_aAttached, from where Cull places it
// again as the object moves. Null means that there was no world, no definition, or nothing could
// be made of it.
CRefObject* CGameObject::AttachFX(const DBRef& fx, CSGObject* pFollow, const Vec3f& offset, const Vec3f& direction) {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld || fx.IsNull())
		return nullptr;
	SAttachedFX entry;
	// Without a node to follow, the offset and direction are read in the object's own space.
	entry.m_Follow = pFollow ? pFollow : static_cast<CSGObject*>(this);
	entry.m_vOffset = offset;
	entry.m_vDirection = direction;
	// A light definition makes a light; anything else an effect.
	if (!IsKindOf(fx.GetNode(), &db::CDBGameLight::s_ClassDesc))
		entry.m_spFX = pWorld->GetEffects().CreateFX(fx);
	if (entry.m_spFX) {
		entry.m_spFX->SetOwner(this);
		entry.m_spFX->SetFollowObject(this);
	} else {
		// Also reached when CreateFX made nothing, so such a definition is tried as a light too.
		entry.m_spLight = pWorld->GetLights().CreateLight(fx, 0);
	}
	if (!entry.GetEffect())
		return nullptr;
	// Placed before it is stored, so it already stands in the right spot ahead of the first cull.
	UpdateAttachedFX(entry);
	m_aAttached.Add(entry);
	return entry.GetEffect();
}

void CGameObject::UpdateAttachedFX(SAttachedFX& entry) {
	if (!entry.GetEffect())
		return;
	Vec3f position = entry.m_vOffset;
	Vec3f direction = entry.m_vDirection;
	if (CSGObject* pFollow = entry.m_Follow.Get()) {
		const Matrix43 world = pFollow == this ? GetWorldTransform() : SG::ComposeWorldMatrix(pFollow);
		// The offset is turned and then moved, the direction only turned. With unturned axes at
		// (5, 0, 5), an offset of (0, 2, 0) lands at (5, 2, 5).
		position = world.Row(3) + world.Row(0) * position.x + world.Row(1) * position.y + world.Row(2) * position.z;
		direction = world.Row(0) * direction.x + world.Row(1) * direction.y + world.Row(2) * direction.z;
	}
	if (entry.m_spFX) {
		entry.m_spFX->SetPosition(position);
		entry.m_spFX->SetDirection(direction);
	}
	if (entry.m_spLight)
		entry.m_spLight->Place(position, direction);
}

void CGameObject::SetObjectFX(const DBRef& fx) {
	if (m_spObjectFX || m_ObjectFXNode.IsValid()) {
		// Asking for the effect that is already set leaves it running instead of starting it
		// afresh.
		if (fx.IsValid() && m_ObjectFXNode == fx)
			return;
		for (UI32 i = 0; i < m_aAttached.GetCount(); ++i) {
			// The entry must leave the list as well, or the list would go on holding and moving
			// the old effect. The loop ends right after the removal, since the indexes behind it
			// have shifted.
			if (m_spObjectFX && m_aAttached[i].GetEffect() == m_spObjectFX.Get()) {
				m_aAttached.RemoveAt(i);
				break;
			}
		}
		m_spObjectFX.Release();
		m_ObjectFXNode = DBRef();
	}
	// An empty reference means back to the default: the starting glow and the definition's own
	// effect. The nested call gets a valid reference, so it cannot come back to this branch.
	if (fx.IsNull()) {
		SetEmissiveColour(kEmissiveStart.x, kEmissiveStart.y, kEmissiveStart.z);
		const DBRef own = m_pObjectDef ? m_pObjectDef->GetLinkedNode(GAME_OBJECT_FX_OBJECT) : DBRef();
		if (own.IsValid())
			SetObjectFX(own);
		return;
	}
	const Vec3f offset = m_pObjectDef ? m_pObjectDef->GetOffset() : Vec3f(0.0f, 0.0f, 0.0f);
	const Vec3f extent = m_pObjectDef ? m_pObjectDef->GetExtent() : Vec3f(1.0f, 1.0f, 1.0f);
	// Finds the middle of the object's tiles, measured from the visual. Positions count from a
	// tile's middle, so x and z lose half a tile: an extent of 3 and no offset give 1.5 - 0.5 = 1,
	// the middle one of tiles 0, 1 and 2. Height has no such half.
	const Vec3f centre(
		extent.x * 0.5f - offset.x - 0.5f, extent.y * 0.5f - offset.y, extent.z * 0.5f - offset.z - 0.5f);
	m_spObjectFX = AttachFX(fx, nullptr, centre, Vec3f(0.0f, 0.0f, 1.0f));
	// The definition stays the object's effect even where the world could
	// make nothing of it (no world yet, an empty node): asking again for the
	// same one changes nothing.
	m_ObjectFXNode = fx;
}

void CGameObject::SetObjectFXPath(const String& path) {
	SetObjectFX(m_pObjectDef && !path.IsEmpty() ? DBRef(m_pObjectDef).ResolvePath(path) : DBRef());
}

void CGameObject::SetEmissiveColour(Real r, Real g, Real b) {
	// The glow lives in the instance environment; without one the colour is dropped, and the
	// getter below answers black.
	if (m_spInstanceEnv)
		m_spInstanceEnv->m_vGlow = Vec3f(r, g, b);
}

Vec3f CGameObject::GetEmissiveColour() const {
	return m_spInstanceEnv ? m_spInstanceEnv->m_vGlow : Vec3f(0.0f, 0.0f, 0.0f);
}

void CGameObject::AttachNodeEffects() {
	if (!m_spModel || !m_pObjectDef)
		return;
	SFXNodeVisit visit;
	SG::ForEach(m_spModel, &CollectFXNode, &visit);
	const DBRef def(m_pObjectDef);
	for (UI32 i = 0; i < visit.aNodes.GetCount(); ++i) {
		CSGObject* pNode = visit.aNodes[i];
		// Numbered nodes share one set of keys: "FX_smoke1" and "FX_smoke2" both read "FX_smoke",
		// "FX_smoke_offset" and "FX_smoke_dir". Each still gets an effect of its own, and a second
		// call for the same model would add them again.
		const String base = FXBaseName(pNode->GetName());
		const DBRef fx = def.FollowLink(base.GetText(), DBRef());
		if (fx.IsNull())
			continue;
		String offsetKey(base);
		offsetKey.Append("_offset");
		String directionKey(base);
		directionKey.Append("_dir");
		AttachFX(fx, pNode, def.GetVec3(offsetKey.GetText(), Vec3f(0.0f, 0.0f, 0.0f)),
			def.GetVec3(directionKey.GetText(), Vec3f(0.0f, 0.0f, 1.0f)));
	}
}

bool CGameObject::SetHidden(bool bHidden) {
	// Compares with the state before the change, so the base class, which takes the new state, is
	// called last.
	if (bHidden != IsHidden()) {
		for (UI32 i = 0; i < m_aAttached.GetCount(); ++i) {
			if (m_aAttached[i].m_spLight)
				m_aAttached[i].m_spLight->SetOn(!bHidden);
			if (m_aAttached[i].m_spFX)
				m_aAttached[i].m_spFX->m_bHidden = bHidden;
		}
	}
	return CWorldObject::SetHidden(bHidden);
}

CSGObject* CGameObject::GetRenderRoot() const {
	// A broken object is drawn through its broken part only when it has no intact part; otherwise
	// the whole model stays the root.
	if (m_bBroken && !m_spIntact)
		return m_spBroken;
	return m_spModel;
}

void CGameObject::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!pContext || IsHidden())
		return;
	// Done ahead of the object's own cull and whatever the pass, so the attached effects and
	// lights follow an object that has moved.
	for (UI32 i = 0; i < m_aAttached.GetCount(); ++i)
		UpdateAttachedFX(m_aAttached[i]);
	// Being culled counts as being seen. A hidden object has returned above and is not activated
	// this way.
	if (QualifiesForActivation())
		Activate(ACTIVE_ON_SIGHT);
	CullObject(pCamera, pContext);
}

void CGameObject::CullObject(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	CSGObject* pRoot = GetRenderRoot();
	if (!pRoot)
		return;
	const UI32 flags = pContext->m_uiLayerMask;
	CGameWorld* pWorld = GetGameWorld();
	if (flags & kObjectPassCustom) {
		if (pWorld) {
			// The world's handler takes the object if one is set, else the world itself. The model
			// is not culled in this pass.
			ICustomDrawEventHandler* pHandler = pWorld->GetCustomDrawHandler();
			(pHandler ? pHandler : pWorld)->OnCustomDrawObject(this);
		}
		return;
	}
	// The pass hands its context down read-only; what the object changes is
	// for its own cull and is put back.
	SSGRenderContext& context = const_cast<SSGRenderContext&>(*pContext);
	if (flags & kObjectPassColour) {
		// Kept to be put back after the cull, because the same context goes on to serve other
		// objects in the pass.
		CRefObject* pReplaced = context.m_pEnvironment;
		CASInstanceEnv* pEnv = m_spInstanceEnv;
		if (pEnv) {
			CASInstanceEnv* pPassEnv = dynamic_cast<CASInstanceEnv*>(pReplaced);
			// The instance environment takes over the world environment of the one it replaces, or
			// none if that was of another kind.
			pEnv->m_WorldEnv = pPassEnv ? pPassEnv->m_WorldEnv.Get() : nullptr;
			context.m_pEnvironment = pEnv;
			pEnv->m_fLightMapHeight = m_fLightMapOffset;
			if (pWorld && pWorld->IsHighlighted(this)) {
				// Half the pulse drives both the tint's alpha and the outline's weight: a pulse of
				// 0.8 gives 0.4 for each.
				const Real pulse = pWorld->GetHighlightIntensity();
				pEnv->m_colHighlight = Color4(pulse * 0.5f, kHighlightRed, kHighlightGreen, kHighlightBlue);
				pEnv->m_uiShaderConstant = kHighlightOutline;
				pEnv->m_fShaderConstantWeight = pulse * 0.5f;
				SetOutlineColor(kHighlightOutline, kHighlightOutlineColour);
				pRoot->Cull(pCamera, &context);
			} else {
				// The instance environment outlives the pass, so the values of an earlier
				// highlight must be overwritten here. The object's own outline applies only where
				// outlines are allowed.
				pEnv->m_colHighlight = Color4(0.0f, 0.0f, 0.0f, 0.0f);
				pEnv->m_uiShaderConstant = m_bCanOutline ? UI32(m_iOutlineIndex) : 0;
				pEnv->m_fShaderConstantWeight = m_bCanOutline ? m_fOutlineStrength : 0.0f;
			}
			pEnv->m_bGradient = HasVerticalGradient();
		}
		pRoot->Cull(pCamera, &context);
		context.m_pEnvironment = pReplaced;
		return;
	}
	if (flags & kObjectPassMaterials) {
		// The starting glow of 3 comes to 3 * 0.33 = 0.99 in each channel, close to a neutral
		// multiplier. An object without an instance environment gets 0.
		const Vec3f glow = GetEmissiveColour() * kEmissivePassScale;
		context.m_colMultiplier.r = glow.x;
		context.m_colMultiplier.g = glow.y;
		context.m_colMultiplier.b = glow.z;
		pRoot->Cull(pCamera, &context);
		context.m_colMultiplier = Color4(1.0f, 1.0f, 1.0f, 1.0f);
	}
}

void CGameBarrier::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	IGameObjectLink* pLink = GetLink();
	if (!pLink || !pLink->IsBarrier() || !m_spModel || !pContext)
		return;
	const Real t = pLink->GetBarrierTimer();
	const Real duration = pLink->GetBarrierDuration();
	// Rises over the first third of a second and falls over the last. With a duration of 10, both
	// t = 0.1 and t = 9.9 give about 0.3, and the time between the two ramps gives 1.
	const Real a = BarrierClamp01(3.0f * t) * BarrierClamp01(3.0f * (duration - t));
	const I32 shape = pLink->GetBarrierShape();
	if (shape != 0 && shape != 1)
		return;
	if (CSpatial* pSpatial = m_spModel->GetSpatial()) {
		Matrix43 local = pSpatial->GetTransform();
		Vec3f up = local.Row(1);
		// The row still carries the height set by the previous cull, so it is brought back to
		// length 1 first; otherwise the heights would multiply from one cull to the next.
		const Real length = up.Length();
		if (length > 0.0001f)
			up = up * (1.0f / length);
		const Real height = a * pLink->GetBarrierExtents().y;
		// At a = 0.5 a barrier 4 tiles high stands 2 high. The floor of 0.1 keeps the row from
		// shrinking to nothing, which would lose the direction needed next time.
		local.SetRow(1, up * (height > 0.1f ? height : 0.1f));
		pSpatial->SetTransform(local);
	}
	SSGRenderContext& context = const_cast<SSGRenderContext&>(*pContext);
	const Color4 savedColour = context.m_colMultiplier;
	const float savedFade = context.m_fOpacity;
	// Squared, the fade runs behind the height: at half height the colour and opacity are at 0.25.
	const Real a2 = a * a;
	context.m_colMultiplier = Color4(a2, a2, a2, a2);
	context.m_fOpacity = a2;
	CGameObject::Cull(pCamera, pContext);
	// The context belongs to the pass, so the barrier's fade must not stay in it for the objects
	// that come after.
	context.m_colMultiplier = savedColour;
	context.m_fOpacity = savedFade;
}

} // namespace vorn
