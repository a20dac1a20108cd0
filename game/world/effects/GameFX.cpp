/*
 * Runs placed visual effects: each one keeps a position and direction, follows or is bound to a
 * scene object, and owns up to two attachments that are particle emitters or cloned models.
 * Changes only mark a restart; the next Update that gets through calls Play, which resolves the
 * sources and spawns the attachments, and then moves the emitters to the current pose. The simple
 * kind adds a sound and a light, both scaled by a world signal channel. Effects spawned by other
 * effects share one family counter, which together with a depth limit bounds their number.
 */
#include "game/world/effects/GameFX.h"

#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/world/particles/DBParticleEmitter.h"
#include "engine/world/particles/ParticleEmitter.h"
#include "engine/world/particles/ParticleManager.h"
#include "engine/world/WorldObject.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/effects/GameFXKeyframe.h"
#include "game/world/effects/GameFXSequence.h"
#include "game/world/GameWorld.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameLights.h"
#include "game/world/objects/GameObject.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kGameFXKind = {FourCC("dbIX"), "CDBGameFX"};
constexpr SDBKind kGameFXSimpleKind = {FourCC("dbFX"), "gFX"};

constexpr Real kFXEpsilon = 0.0001f;
const String kFXNoType;
// Nested effects deeper than this are refused: a definition that names
// itself would otherwise spawn without end within one update.
constexpr UI32 kFXMaxSpawnDepth = 8;

// Empty or "/" names nothing.
bool FXNamesSomething(const String& path) { return !path.IsEmpty() && !(path == "/"); }

DBRef FXResolve(const String& path, const CDBNode* pContext) {
	return FXNamesSomething(path) ? ResolveDefinition(path, pContext) : DBRef();
}

// Rows are right, up, forward and position: f = (0, 0, 1) with up = (0, 1, 0) gives the identity
// axes. f is used as it comes, so it should have unit length. If up is parallel to f the right row
// stays zero, which is why the callers pick up to suit f.
Matrix43 FXBasisFromUp(const Vec3f& f, const Vec3f& up, const Vec3f& position) {
	Vec3f r = up.Cross(f);
	const Real length = r.Length();
	if (length > 0.0f)
		r = r * (1.0f / length);
	Matrix43 m = Matrix43::Identity();
	m.SetRow(0, r);
	m.SetRow(1, f.Cross(r));
	m.SetRow(2, f);
	m.SetRow(3, position);
	return m;
}

// The scene object's world pose as the last transform pass left it.
const Matrix43* FXWorldPose(CSGObject* pObject) {
	const CSpatial* pSpatial = pObject ? pObject->GetSpatial() : nullptr;
	return pSpatial ? &pSpatial->GetWorldMatrix() : nullptr;
}

// The limit is compared with the squared length, so a vector of length 0.01 or less takes the
// fallback.
Vec3f FXNormalOr(const Vec3f& v, const Vec3f& fallback) {
	const Real length2 = v.Dot(v);
	return length2 > kFXEpsilon ? v * (1.0f / std::sqrt(length2)) : fallback;
}

} // namespace

namespace db {

Matrix43 EffectSpawnBasis(const Vec3f& f, const Vec3f& position) {
	// Near the vertical the y axis would be almost parallel to f, so x takes over: f = (0, 1, 0)
	// gets up = (1, 0, 0).
	const Vec3f up = std::fabs(f.y) < 0.9f ? Vec3f(0, 1, 0) : Vec3f(1, 0, 0);
	return FXBasisFromUp(f, up, position);
}

Matrix43 EffectFrameBasis(const Vec3f& f, const Vec3f& position) {
	Vec3f up(0, 1, 0);
	if (!(std::fabs(f.y) < 0.9f)) {
		const Real h = f.x * f.x + f.z * f.z;
		// The horizontal part of f turned by a quarter, which is always at right angles to f. For
		// f = (0.28, 0.96, 0) up becomes (0, 0, -1). Only an f with almost no horizontal part
		// falls back to the x axis.
		up = h > kFXEpsilon ? Vec3f(f.z, 0, -f.x) * (1.0f / std::sqrt(h)) : Vec3f(1, 0, 0);
	}
	return FXBasisFromUp(f, up, position);
}

VORN_DEFINE_DBNODE(CDBGameFX, IDBGameLocator, kGameFXKind);
VORN_DEFINE_DBNODE(CDBGameFX_Simple, CDBGameFX, kGameFXSimpleKind);

CDBGameFX::CDBGameFX(CGameEffects* pContainer) : m_cTint(1, 1, 1, 1), m_pContainer(pContainer) {
	SetString("def", "/game.fx.default", &m_strDef);
	SetVector3("pos", Vec3f(0, 0, 0), &m_vPos);
	SetVector3("dir", Vec3f(0, 0, 1), &m_vDir);
	SetBool("pause", false, &m_bPause);
	SetInt("channel", -1, &m_iChannel);
	SetBool("invert_signal", false, &m_bInvertSignal);
	// m_bPause is the stored property and m_bPaused the running state; Play copies the one to the
	// other again.
	m_bPaused = m_bPause;
}

CDBGameFX::~CDBGameFX() {
	// SpawnAttachment sets the flag together with the family, so the pointer needs no test here.
	// The test against 0 keeps the unsigned count from wrapping.
	if (m_bCountedInFamily && m_spFamily->m_uiNested > 0)
		--m_spFamily->m_uiNested;
	if (CGameEffects* pContainer = m_pContainer)
		pContainer->Remove(this);
	m_spAttachment[0].Release();
	m_spAttachment[1].Release();
}

void CDBGameFX::OnChanged() {
	IDBGameLocator::OnChanged();
	// The path itself may have changed, so the resolved node is dropped. The restart waits for
	// Update, so several changes in a row cost one Play.
	m_defCache = nullptr;
	m_bRestartPending = true;
}

// A target closer than about 0.01 gives no usable direction and turns the effect to +x.
void CDBGameFX::LookAt(const Vec3f& target) { m_vDir = FXNormalOr(target - m_vPos, Vec3f(1, 0, 0)); }

DBRef CDBGameFX::GetDef() const {
	// A path that did not resolve leaves the cache null, so the next call tries again.
	if (!m_defCache.Get())
		m_defCache = ResolveDefinition(m_strDef, this).GetNode();
	return DBRef(m_defCache.Get());
}

void CDBGameFX::SetDefinition(const DBRef& definition) {
	DBUrl url;
	// A definition without a URL could not be kept as a path, so the effect stays with its present
	// one. Nothing is restarted here: new sources come with the next Play.
	if (definition.IsNull() || !definition.GetUrl(url))
		return;
	m_strDef = url.ToString();
	m_defCache = definition.GetNode();
}

// Turns a world point and direction into the object's frame once; Update turns them back with the
// pose of the moment. With the object at (10, 0, 0) and unrotated, the point (12, 1, 0) is kept as
// (2, 1, 0), and when the object has moved to (20, 0, 0) the effect stands at (22, 1, 0). The dot
// products undo Update's sum only while the pose's rows are orthonormal.
void CDBGameFX::AttachTo(CSGObject* pObject, const Vec3f& position, const Vec3f& direction) {
	m_wpFollow = pObject;
	const Matrix43* pPose = FXWorldPose(pObject);
	if (!pPose) {
		// Without a pose there is no local frame, so Update will use the object's own point
		// instead.
		m_bLocalAttach = false;
		return;
	}
	m_bLocalAttach = true;
	m_vPos = position;
	m_vDir = FXNormalOr(direction, Vec3f(0, 1, 0));
	const Vec3f d = position - pPose->Row(3);
	m_vLocalPos = Vec3f(pPose->Row(0).Dot(d), pPose->Row(1).Dot(d), pPose->Row(2).Dot(d));
	m_vLocalDir = Vec3f(pPose->Row(0).Dot(m_vDir), pPose->Row(1).Dot(m_vDir), pPose->Row(2).Dot(m_vDir));
}

void CDBGameFX::BindTo(CSGObject* pObject) {
	m_wpBound = pObject;
	const Matrix43* pPose = FXWorldPose(pObject);
	// A null object has no pose, so it leaves here before it is used. Out of view, the old
	// position stays until an Update finds the object in view.
	if (!pPose || !pObject->IsInView())
		return;
	m_vPos = pPose->Row(3);
	m_vDir = FXNormalOr(pPose->Row(2), Vec3f(0, 1, 0));
}

Real CDBGameFX::GetSignalValue() const {
	// Returned before the inversion, so an inverted effect without a world or channel reads 0 and
	// not 1.
	if (!m_pWorld || m_iChannel < 0)
		return 0.0f;
	const Real value = m_pWorld->GetSignal(m_iChannel);
	return m_bInvertSignal ? 1.0f - value : value;
}

// A negative channel means no signal is needed, and channel 0 needs only a world. From channel 1
// on the signal, after any inversion, must be above 0.
bool CDBGameFX::IsSuspended() const {
	if (m_bPaused)
		return true;
	if (m_iChannel < 0)
		return false;
	if (!m_pWorld)
		return true;
	if (m_iChannel == 0)
		return false;
	return !(GetSignalValue() > 0.0f);
}

// Unlike OnChanged this plays at once, without waiting for the next Update.
void CDBGameFX::Restart() {
	m_defCache = nullptr;
	m_bRestartPending = true;
	Play();
}

void CDBGameFX::Play() {
	m_bRestartPending = false;
	m_bPaused = m_bPause;
}

void CDBGameFX::Stop() {
	for (UI32 i = 0; i < 2; ++i) {
		m_spAttachment[i].Release();
		m_fAttachmentY[i] = 0.0f;
	}
}

void CDBGameFX::Update(Real dt) {
	m_bPositioned = true;
	// Done before the pose is read, so new attachments are placed by this same update.
	if (m_bRestartPending)
		Play();
	bool bVisible = !m_bHidden;
	CSGObject* pBound = m_wpBound.Get();
	CSGObject* pFollow = m_wpFollow.Get();
	// A bound object goes before a followed one. While it is out of view the effect keeps its last
	// place and its emitters are stopped.
	if (const Matrix43* pPose = FXWorldPose(pBound)) {
		if (pBound->IsInView()) {
			m_vPos = pPose->Row(3);
			m_vDir = FXNormalOr(pPose->Row(2), Vec3f(0, 1, 0));
		} else {
			bVisible = false;
		}
	} else if (const Matrix43* pFollowPose = FXWorldPose(pFollow)) {
		const Matrix43& m = *pFollowPose;
		if (m_bLocalAttach) {
			m_vPos = m.Row(3) + m.Row(0) * m_vLocalPos.x + m.Row(1) * m_vLocalPos.y + m.Row(2) * m_vLocalPos.z;
			m_vDir = m.Row(0) * m_vLocalDir.x + m.Row(1) * m_vLocalDir.y + m.Row(2) * m_vLocalDir.z;
		} else {
			if (auto* pCharacter = dynamic_cast<CGameCharacter*>(pFollow)) {
				m_vPos = pCharacter->GetCenter();
			} else if (auto* pObject = dynamic_cast<CGameObject*>(pFollow)) {
				const Matrix43* pModelPose = FXWorldPose(pObject->GetModel().Get());
				m_vPos = pModelPose ? pModelPose->Row(3) : Vec3f(0, 0, 0);
			} else {
				m_vPos = m.Row(3);
			}
			m_vDir = m.Row(2);
		}
	}
	// Both emitters differ only in height: they share the frame's axes and
	// the cell under them, each made once an update (the axes only when the
	// direction moved).
	bool bBasis = false;
	// -1 means not asked yet, so the tile lookup is made only when there is an emitter to use it.
	I32 iIndoors = -1;
	for (UI32 i = 0; i < 2; ++i) {
		CRefObject* pAttachment = m_spAttachment[i].Get();
		// The class test, not a dynamic_cast: every effect asks it of both
		// attachments each frame.
		if (auto* pEmitter = IsKindOf(pAttachment, &CParticleEmitter::s_ClassDesc)
				? static_cast<CParticleEmitter*>(pAttachment)
				: nullptr) {
			const Vec3f at = m_vPos + Vec3f(0, m_fAttachmentY[i], 0);
			if (!bBasis) {
				if (!m_bAxesMade || !(m_vAxesFor == m_vDir)) {
					m_mAxes = EffectFrameBasis(m_vDir, at);
					m_vAxesFor = m_vDir;
					m_bAxesMade = true;
				}
				bBasis = true;
			}
			// The axes, then the point (the kept matrix's own point is
			// whichever the axes were made at): the point written into the
			// local matrix just before copying it out made every copy wait
			// on that store.
			pEmitter->SetMatrix(m_mAxes);
			pEmitter->SetEmissionPoint(at);
			// Moving 0.5 in a step of 0.1 gives a velocity of 5. A step of 0 would divide by zero,
			// so the former velocity stays.
			if (dt > 0.0f)
				pEmitter->m_vParentVelocity = (at - m_vLastEmitterPos[i]) * (1.0f / dt);
			m_vLastEmitterPos[i] = at;
			if (m_pWorld) {
				if (iIndoors < 0)
					iIndoors = IsIndoorsAt(at) ? 1 : 0;
				pEmitter->SetSpawnScale(iIndoors ? 0.0f : 1.0f);
			}
			if (bVisible)
				pEmitter->Restart();
			else
				pEmitter->Stop();
		} else if (auto* pModel = dynamic_cast<CSGObject*>(pAttachment)) {
			if (pModel->GetSpatial()) {
				// Unlike an emitter, a cloned model is not moved to the effect's position here; it
				// keeps the transform SpawnAttachment gave it.
				pModel->Update(dt);
				pModel->UpdateFromRoot(nullptr, 0);
			}
		}
	}
}

bool CDBGameFX::IsIndoorsAt(const Vec3f& point) const {
	if (!m_pWorld)
		return false;
	// The key floors the coordinates itself.
	const STileCell& cell = m_pWorld->GetTileMap().FindCell(tilemap::MakeCellKey(point.x, point.z));
	return (cell.m_uiFlags & 1u) != 0;
}

void CDBGameFX::Draw(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	// Before the first update the position has not been worked out from the bound or followed
	// object.
	if (!m_bPositioned)
		return;
	for (UI32 i = 0; i < 2; ++i)
		if (auto* pModel = dynamic_cast<CSGObject*>(m_spAttachment[i].Get())) {
			pModel->UpdateFromRoot(nullptr, 0);
			pModel->Cull(pCamera, pContext);
		}
}

UI32 CDBGameFX::GetNestedAlive() const { return m_spFamily ? m_spFamily->m_uiNested : 0; }

// Makes whatever the definition stands for, trying an emitter, a nested effect, a scene model and
// last a world object. Only an emitter or a model clone is returned, for the caller to keep in a
// slot. A null result therefore does not mean failure: nested effects and world objects are handed
// to the world's own lists.
TSmartPtr<CRefObject> CDBGameFX::SpawnAttachment(
	const DBRef& definition, const Vec3f& direction, const Vec3f& offset, CMetaData* pParams) {
	CDBNode* pNode = definition.GetNode();
	if (!pNode)
		return TSmartPtr<CRefObject>();
	const Vec3f at = GetPosition() + offset;
	if (IsKindOf(pNode, &CDBParticleEmitter::s_ClassDesc)) {
		CParticleManager* pParticles = m_pWorld ? m_pWorld->GetEventParticles() : nullptr;
		TSmartPtr<CParticleEmitter> spEmitter =
			pParticles ? pParticles->CreateEmitter(definition, nullptr) : TSmartPtr<CParticleEmitter>();
		if (!spEmitter)
			return TSmartPtr<CRefObject>();
		spEmitter->m_uiFlags &= ~CParticleEmitter::FOLLOW_PARENT;
		spEmitter->SetMatrix(EffectSpawnBasis(direction, at));
		// Starts the velocity measurement at the spawn point; otherwise the first update would see
		// a jump from an older position. The slot being filled isn't known here, so each empty one
		// is set.
		for (UI32 i = 0; i < 2; ++i)
			if (!m_spAttachment[i])
				m_vLastEmitterPos[i] = at;
		return TSmartPtr<CRefObject>(spEmitter.Get());
	}
	if (definition.GetString("type", kFXNoType) == "fx") {
		CGameEffects* pEffects = m_pWorld ? &m_pWorld->GetEffects() : m_pContainer;
		if (!pEffects)
			return TSmartPtr<CRefObject>();
		// A child is one deeper than its parent, so an effect at depth 8 spawns no further
		// effects.
		if (m_uiSpawnDepth >= kFXMaxSpawnDepth) {
			static bool s_bLogged = false;
			if (!s_bLogged) {
				s_bLogged = true;
				DebugPrint("effects: nested effects deeper than %u are not spawned (%s)\n", kFXMaxSpawnDepth,
					definition.GetName().GetText());
			}
			return TSmartPtr<CRefObject>();
		}
		// Made by the first effect that spawns a child and then passed down, so the limit counts
		// the nested effects of the whole tree and not of one parent.
		if (!m_spFamily)
			m_spFamily = MakeRef<CGameFXFamily>();
		if (m_spFamily->m_uiNested >= MAX_NESTED_ALIVE) {
			static bool s_bLogged = false;
			if (!s_bLogged) {
				s_bLogged = true;
				DebugPrint("effects: more than %u nested effects of one effect alive; %s is not spawned\n",
					MAX_NESTED_ALIVE, definition.GetName().GetText());
			}
			return TSmartPtr<CRefObject>();
		}
		TSmartPtr<CDBGameFX> spChild = pEffects->CreateFX(definition);
		if (!spChild)
			return TSmartPtr<CRefObject>();
		spChild->SetPosition(GetPosition());
		spChild->m_vDir = direction;
		spChild->m_uiSpawnDepth = m_uiSpawnDepth + 1;
		spChild->m_spFamily = m_spFamily;
		// Flag and count go together: the child's destructor takes the count back only when the
		// flag is set.
		spChild->m_bCountedInFamily = true;
		++m_spFamily->m_uiNested;
		// The child is bound to what this effect is bound to, else to the model of the followed
		// world object. A locator parameter narrows that to a named part below it.
		CSGObject* pAnchor = m_wpBound.Get();
		if (!pAnchor)
			if (auto* pFollow = dynamic_cast<CWorldObject*>(m_wpFollow.Get()))
				pAnchor = pFollow->GetModel().Get();
		if (pParams && pAnchor) {
			const String* pLocator = pParams->GetString("locator", nullptr);
			if (pLocator && !pLocator->IsEmpty())
				pAnchor = SG::Find(pAnchor, pLocator->GetText());
		}
		spChild->BindTo(pAnchor);
		spChild->m_bFireAndForget = true;
		spChild->m_wpOwner = m_wpOwner.Get();
		spChild->m_wpFollow = m_wpFollow.Get();
		spChild->m_cTint = m_cTint;
		return TSmartPtr<CRefObject>();
	}
	if (auto* pModel = dynamic_cast<CSGObject*>(definition.GetResource())) {
		// Cloned because the transform set below belongs to this one effect, while the resource
		// may be used by others.
		TSmartPtr<CSGObject> spClone = SG::Clone(pModel);
		CSpatial* pSpatial = spClone ? spClone->GetSpatial() : nullptr;
		if (!pSpatial)
			return TSmartPtr<CRefObject>();
		pSpatial->SetTransform(EffectSpawnBasis(direction, at));
		return TSmartPtr<CRefObject>(spClone.Get());
	}
	if (m_pContainer && m_pWorld) {
		CWorldLocator locator;
		locator.m_transform = EffectSpawnBasis(direction, at);
		m_pWorld->CreateObject(definition, &locator, UI32(-1));
	}
	return TSmartPtr<CRefObject>();
}

CDBGameFX_Simple::CDBGameFX_Simple() {
	SetString("sound", "", &m_strSound);
	SetString("light", "", &m_strLight);
	SetString("emit", "", &m_strEmit);
	SetReal("emit_Y", 0.0f, &m_fAttachmentY[0]);
	SetString("emit2", "", &m_strEmit2);
	SetReal("emit2_Y", 0.0f, &m_fAttachmentY[1]);
	SetBool("predef", false, &m_bPredef);
	SetReal("sound_Y", 0.0f, &m_fSoundY);
}

// The sound would otherwise depend on the emitter's own end; here it stops with the effect.
CDBGameFX_Simple::~CDBGameFX_Simple() { m_soundEmitter.Stop(); }

void CDBGameFX_Simple::Play() {
	m_bRestartPending = false;
	m_bPaused = m_bPause;
	DBRef emit[2];
	DBRef sound;
	DBRef light;
	// A run-time copy lives outside the database: its definition's stands
	// in when there is no application to resolve through.
	GetDef();
	const CDBNode* pContext = GetDatabase() ? static_cast<const CDBNode*>(this) : m_defCache.Get();
	// A keyframe definition lends its sources; any other definition leaves
	// the own strings.
	if (m_bPredef)
		if (const CDBGameFX_Keyframe* pKey = AsGameFXKeyframe(m_defCache.Get())) {
			emit[0] = pKey->GetEmitter(0);
			emit[1] = pKey->GetEmitter(1);
			sound = pKey->GetSound(DBRef());
			light = pKey->GetLight();
			m_fAttachmentY[0] = pKey->m_fEmitY;
			m_fAttachmentY[1] = pKey->m_fEmit2Y;
			m_fSoundY = pKey->m_fSoundY;
		}
	// Each source is filled in by itself: a keyframe that gives an emitter but no sound still lets
	// the effect's own sound string count.
	if (!emit[0].IsValid())
		emit[0] = FXResolve(m_strEmit, pContext);
	if (!emit[1].IsValid())
		emit[1] = FXResolve(m_strEmit2, pContext);
	if (!sound.IsValid())
		sound = FXResolve(m_strSound, pContext);
	if (!light.IsValid())
		light = FXResolve(m_strLight, pContext);
	for (UI32 i = 0; i < 2; ++i) {
		// Released before the spawn, as SpawnAttachment sets the starting point of empty slots
		// only.
		m_spAttachment[i].Release();
		if (emit[i].IsValid())
			m_spAttachment[i] = SpawnAttachment(emit[i], m_vDir, Vec3f(0, m_fAttachmentY[i], 0), nullptr);
	}
	if (light.IsValid() && m_pWorld) {
		m_spLight = m_pWorld->GetLights().CreateLight(light, true);
		m_spLight->SetPosition(GetPosition());
	} else {
		m_spLight.Release();
	}
	if (sound.IsValid())
		m_soundEmitter.SetSoundAtPosition(
			sound, GetPosition() + Vec3f(0, m_fSoundY, 0), false, DBRef(), SSoundEmitter::DEFAULT_HOLD);
	else
		m_soundEmitter.Stop();
}

void CDBGameFX_Simple::Update(Real dt) {
	m_bPositioned = true;
	// Ahead of the returns below, so a sound already bound keeps being served while the effect is
	// paused or its signal is down.
	if (m_soundEmitter.IsBound())
		m_soundEmitter.Play(dt);
	// These returns also hold back a pending restart: it stays marked until an update gets past
	// them.
	if (m_bPaused)
		return;
	if (m_iChannel >= 0 && !m_pWorld)
		return;
	if (m_iChannel >= 1 && !(GetSignalValue() > 0.0f))
		return;
	// Must come before the sound and light: it may call Play, which replaces them, and it sets the
	// position they use.
	CDBGameFX::Update(dt);
	Real c = 0.0f;
	if (m_pWorld)
		c = m_iChannel <= 0 ? 1.0f : GetSignalValue();
	// With a signal of 0.4 and a tint alpha of 0.5 the sound gets 0.2, while the light below gets
	// 0.4, as the tint does not touch it.
	if (m_soundEmitter.IsBound())
		m_soundEmitter.PlayAt(GetPosition() + Vec3f(0, m_fSoundY, 0), -1.0f, 0.0f, c * m_cTint.a);
	if (m_spLight)
		m_spLight->m_fIntensity = c;
}

void CDBGameFX_Simple::Draw(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (m_pWorld && m_spLight) {
		// Update sets only the intensity, so the light is brought to the effect's present position
		// here, just before it is added for the frame.
		m_spLight->SetPosition(GetPosition());
		m_pWorld->GetLights().AddFrameLight(m_spLight);
	}
	CDBGameFX::Draw(pCamera, pContext);
}

} // namespace db

// Gives null both for a null node and for a node of another kind, so callers can pass a lookup's
// result straight in.
CDBGameFX* AsGameFX(CDBNode* pNode) {
	return pNode && IsKindOf(pNode, &CDBGameFX::s_ClassDesc) ? static_cast<CDBGameFX*>(pNode) : nullptr;
}

void RegisterGameFXKinds(CDatabase& database) {
	static const char* const s_apszTypeNames[] = {"CDBGameFX", "gFX", "gFX_seq", "gFX_key"};
	for (const char* pszName : s_apszTypeNames)
		RegisterDBNodeTypeName(pszName);
	// The creators in the order the kinds derive: instance, simple,
	// sequence, keyframe.
	CObjectCreator* apCreators[] = {&CDBGameFX::s_Creator, &CDBGameFX_Simple::s_Creator,
		&CDBGameFX_Sequence::s_Creator, &CDBGameFX_Keyframe::s_Creator};
	// A class id that already has a creator keeps it, so calling this again on the same database
	// adds no second one.
	for (CObjectCreator* pCreator : apCreators)
		if (!database.GetObjectFactory().FindCreator(pCreator->GetClassId()))
			database.RegisterCreator(pCreator);
}

} // namespace vorn
