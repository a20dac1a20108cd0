#include "game/world/objects/GameLights.h"

#include "engine/core/math/Angles.h"
#include "engine/db/Database.h"
#include "engine/db/DBUrl.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/MathDevice.h"
#include "engine/render/TextureManager.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kGameLightKind = {FourCC("dbLI"), "glight"};
// The world makes its light set itself; the id it shares with the locator is
// never registered for it.
constexpr SDBKind kGameLightsKind = {FourCC("dbGL"), "CGameLights"};

constexpr Real kLightTurn = 6.283f;
constexpr Real kLightEpsilon = 0.0001f;
// The light map's share of a light: full brightness adds two thirds.
constexpr Real kLightMapShare = 0.665f;
// A spot's kite tilts by its pitch over half a turn (1 / 3.1415).
constexpr Real kLightPitchShare = 0.31831926f;

// Into [0, one turn]. A value from level data may be huge or not a number:
// the wrap must end whatever it holds (the caller keeps non-finite ones out).
Real WrapTurn(Real a) {
	a = std::fmod(a, kLightTurn);
	return a < 0.0f ? a + kLightTurn : a;
}

// Not a number counts as 0: a colour from data must still pack.
Real LightClamp01(Real v) { return !(v > 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }

bool IsFinite2(Real x, Real y) { return std::isfinite(x) && std::isfinite(y); }

UI32 ToByte(Real v) { return UI32(LightClamp01(v) * 255.0f); }

Vec2f Lerp2(const Vec2f& a, const Vec2f& b, Real t) { return a + (b - a) * t; }

// The keyframes' own draws: a flickering light must not move the sequence
// the simulation and its replays draw from the process-wide device.
class CLightRandom : public CMathDevice {
public:
	CLightRandom() { Seed(MATH_START_SEED); }
	void Seed(UI32 uiSeed) override {
		m_uiSeed = uiSeed;
		m_uiState = uiSeed ? uiSeed : 0x9E3779B9u;
	}
	UI32 GetSeed() const override { return m_uiSeed; }
	I32 RandomSigned32() override { return I32(Next()); }
	I32 Random31() override { return I32(Next() >> 1); }
	Real RandomUnit() override { return Real(Next() >> 16) * (1.0f / 65536.0f); }

private:
	UI32 Next() {
		m_uiState ^= m_uiState << 13;
		m_uiState ^= m_uiState >> 17;
		m_uiState ^= m_uiState << 5;
		return m_uiState;
	}
	UI32 m_uiSeed = 0;
	UI32 m_uiState = 0;
};

CMathDevice& LightRandom() {
	static CLightRandom s_Random;
	return s_Random;
}

// A node's own class is asked first: nearly every node tested here is a
// light, and the walk up the class chain is then never taken.
db::CDBGameLight* AsGameLight(CDBNode* pNode) {
	if (!pNode)
		return nullptr;
	const SClassDesc* pDesc = pNode->GetClassDesc();
	return pDesc == &db::CDBGameLight::s_ClassDesc || IsKindOf(pNode, &db::CDBGameLight::s_ClassDesc)
		? static_cast<db::CDBGameLight*>(pNode)
		: nullptr;
}

DBRef FindLightTextures(const CDatabase* pDb) {
	return pDb ? pDb->GetRoot().FindChild("game").FindChild("light_textures") : DBRef();
}

} // namespace

namespace db {

VORN_DEFINE_DBNODE(CDBGameLight, IDBGameLocator, kGameLightKind);

CDBGameLight::CDBGameLight(CGameLights* pOwner) : m_colColor(1, 1, 1, 1), m_pOwner(pOwner) {
	// The keys' order is also the order of the node's parameter list.
	SetBool("usedef", false, &m_bUseDef);
	SetString("def", "/game.lights.default", &m_strDef);
	SetVector3("pos", Vec3f(0, 0, 0), &m_vPosition);
	SetReal("radius", 5.0f, &m_fRadius);
	SetVector3("spotdir", Vec3f(0, 0, 0), &m_vDirection);
	SetBool("spot", false, &m_bSpot);
	SetColor("color", Color4(1, 1, 1, 1), &m_colColor);
	SetReal("flare", 0.0f, &m_fFlare);
	SetBool("lerp", false, &m_bLerp);
	SetVector2("duration", Vec2f(0, 0), &m_vDuration);
	SetInt("channel", -1, &m_iChannel);
	SetString("texture", "lightblob2_add", &m_strTexture);
	SetVector2("uv_scroll", Vec2f(0, 0), &m_vScroll);
	SetString("sound", "", &m_strSound);
	SetReal("sound_Y", 0.0f, &m_fSoundHeight);
}

CDBGameLight::~CDBGameLight() {
	if (CGameLights* pOwner = m_pOwner.Get())
		pOwner->Forget(this);
	m_Emitter.Stop();
}

void CDBGameLight::SetPosition(const Vec3f& position) {
	m_vPosition = position;
	m_iCellState = 0;
}

void CDBGameLight::Place(const Vec3f& position, const Vec3f& direction) {
	m_vPosition = position;
	m_vDirection = direction;
	m_iCellState = 0;
}

void CDBGameLight::LookAt(const Vec3f& target) { m_vDirection = target - m_vPosition; }

void CDBGameLight::SetRotation(const Vec3f& degrees) {
	const Real length2 = m_vDirection.Dot(m_vDirection);
	if (!(length2 > kLightEpsilon))
		return;
	const Real pitchIn = degrees.x * kRadiansPerDegree;
	const Real yawIn = degrees.y * kRadiansPerDegree;
	// An angle that is no number has no heading to give.
	if (!std::isfinite(pitchIn) || !std::isfinite(yawIn) || !std::isfinite(length2))
		return;
	const Real pitch = WrapTurn(pitchIn);
	const Real yaw = WrapTurn(yawIn);
	Vec3f d(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch));
	const Real dl = d.Length();
	if (dl > 0.0f)
		d = d * (std::sqrt(length2) / dl);
	m_vDirection = d;
}

Vec3f CDBGameLight::GetRotation() const {
	const Real length2 = m_vDirection.Dot(m_vDirection);
	if (!(length2 > kLightEpsilon) || !std::isfinite(length2))
		return Vec3f(0, 0, 0);
	const Vec3f d = m_vDirection * (1.0f / std::sqrt(length2));
	const Real pitch = std::asin(LightClamp01((d.y + 1.0f) * 0.5f) * 2.0f - 1.0f);
	Real yaw = std::atan2(-d.x, d.z);
	if (std::cos(pitch) <= kLightEpsilon)
		yaw = 0.0f;
	const auto wrap = [](Real a) {
		a = WrapTurn(a);
		return a >= kLightTurn ? 0.0f : a;
	};
	return Vec3f(wrap(pitch) * kDegreesPerRadian, wrap(yaw) * kDegreesPerRadian, 0.0f);
}

void CDBGameLight::SetScale(const Vec3f& scale) {
	const Real length2 = m_vDirection.Dot(m_vDirection);
	if (m_bSpot && length2 > kLightEpsilon)
		m_vDirection = m_vDirection * (scale.Length() / std::sqrt(length2));
	else
		m_fRadius = scale.Length();
}

Vec3f CDBGameLight::GetScale() const {
	const Real length2 = m_vDirection.Dot(m_vDirection);
	if (m_bSpot && length2 > kLightEpsilon) {
		const Real length = std::sqrt(length2);
		return Vec3f(length, length, length);
	}
	return Vec3f(m_fRadius, 0, 0);
}

DBRef CDBGameLight::GetDef() const {
	if (m_Def.Get() && (m_iDefChange == GetChangeCount() || m_strDefResolved == m_strDef))
		return DBRef(m_Def.Get());
	// Any key moves the change counter; only a new "def" text names
	// another node, and a run-time light outside every database could not
	// resolve its own again.
	m_Def = ResolveDefinition(m_strDef, this).GetNode();
	m_iDefChange = GetChangeCount();
	m_strDefResolved = m_strDef;
	const_cast<CDBGameLight*>(this)->m_pBox = nullptr;
	return DBRef(m_Def.Get());
}

void CDBGameLight::SetDef(const DBRef& definition) {
	DBUrl url;
	if (definition.IsNull() || !definition.GetUrl(url))
		return;
	SetString("def", url.ToString().GetText());
	m_Def = definition.GetNode();
	m_iDefChange = GetChangeCount();
	m_strDefResolved = m_strDef;
	m_uiKeyframe = 0;
	m_pBox = nullptr;
}

void CDBGameLight::SetOn(bool bOn) {
	if (bOn == m_bOn)
		return;
	m_bOn = bOn;
	// The current keyframe ends at once: the next frame moves on.
	if (bOn)
		m_vDuration = Vec2f(0, 0);
}

void CDBGameLight::SetRadius(Real radius) {
	constexpr Real kGameLightMinRadius = 0.5f;
	constexpr Real kGameLightMaxRadius = 5000.0f;
	// NaN fails both tests and ends at the minimum.
	m_fRadius = !(radius >= kGameLightMinRadius) ? kGameLightMinRadius
												 : (radius > kGameLightMaxRadius ? kGameLightMaxRadius : radius);
}

CDBGameLight* CDBGameLight::KeyframeAt(const DBRef& def, UI32 index) const {
	CDBNode* pDef = def.GetNode();
	return pDef && index < pDef->GetChildCount() ? AsGameLight(pDef->GetChild(index)) : nullptr;
}

CDBGameLight* CDBGameLight::AdvanceKeyframe(const DBRef& def, Real dt, const CGameWorld* pWorld) {
	if (def.GetChildCount() == 1)
		return KeyframeAt(def, 0);
	CDBGameLight* pKey = KeyframeAt(def, m_uiKeyframe);
	if (!(dt > 0.0f))
		return pKey;
	Real step = dt;
	// Each pass either ends the step or crosses a keyframe; a keyframe of
	// (nearly) no length is taken as current at once, so a row of them
	// cannot spin here, and the count bounds a step of no number.
	for (UI32 pass = 0; pass <= UI32(def.GetChildCount()) + 1024; ++pass) {
		m_vDuration.x -= step;
		pKey = KeyframeAt(def, m_uiKeyframe);
		if (m_vDuration.x > 0.0f)
			return pKey;
		++m_uiKeyframe;
		pKey = KeyframeAt(def, m_uiKeyframe);
		if (!pKey && m_uiKeyframe >= UI32(def.GetChildCount())) {
			m_uiKeyframe = 0;
			pKey = KeyframeAt(def, 0);
		}
		if (!pKey)
			return nullptr;
		step = -m_vDuration.x;
		UpdateSound(*pKey, pWorld);
		const Vec2f range = pKey->m_vDuration;
		const Real time = range.y > range.x ? LightRandom().RandomFloatRange(range.x, range.y) : range.x;
		m_vDuration = Vec2f(time, time);
		if (!(time > kLightEpsilon) || !(step > 0.0f))
			return pKey;
	}
	return pKey;
}

void CDBGameLight::ApplyKeyframe(const DBRef& def, CDBGameLight& key) {
	CDBGameLight* pNext = nullptr;
	if (key.m_bLerp && m_vDuration.y > kLightEpsilon) {
		pNext = KeyframeAt(def, m_uiKeyframe + 1);
		if (!pNext)
			pNext = KeyframeAt(def, 0);
	}
	if (pNext) {
		const Real t = 1.0f - m_vDuration.x / m_vDuration.y;
		m_colColor = Color4(key.m_colColor.a + (pNext->m_colColor.a - key.m_colColor.a) * t,
			key.m_colColor.r + (pNext->m_colColor.r - key.m_colColor.r) * t,
			key.m_colColor.g + (pNext->m_colColor.g - key.m_colColor.g) * t,
			key.m_colColor.b + (pNext->m_colColor.b - key.m_colColor.b) * t);
		m_fRadius = key.m_fRadius + (pNext->m_fRadius - key.m_fRadius) * t;
		m_vScroll = Lerp2(key.m_vScroll, pNext->m_vScroll, t);
		m_fFlare = key.m_fFlare + (pNext->m_fFlare - key.m_fFlare) * t;
	} else {
		m_colColor = key.m_colColor;
		m_fRadius = key.m_fRadius;
		m_vScroll = key.m_vScroll;
		m_fFlare = key.m_fFlare;
	}
	m_strTexture = key.m_strTexture;
	// A keyframe's own box is a child of it; most keyframes have none.
	m_pBox = key.GetChildCount() == 0 ? LIGHTBLOB_ADD : static_cast<SGenbox*>(DBRef(&key).GetBox("box", LIGHTBLOB_ADD));
}

void CDBGameLight::UpdateSound(CDBGameLight& key, const CGameWorld* pWorld) {
	if (key.m_strSound.IsEmpty())
		return;
	if (!key.m_SoundDef.Get() && !key.m_bSoundResolved && !key.m_strSound.Equals("/")) {
		key.m_SoundDef = ResolveDefinition(key.m_strSound, &key).GetNode();
		key.m_bSoundResolved = true;
	}
	m_SoundDef = key.m_SoundDef.Get();
	const DBRef sound(m_SoundDef.Get());
	if (sound.IsNull()) {
		m_Emitter.Stop();
		return;
	}
	const Vec3f at = m_vPosition + Vec3f(0, m_fSoundHeight, 0);
	const bool bOneShot = !sound.GetBool("loop", false);
	if (!m_Emitter.IsBound() || m_Emitter.IsOneShot() || m_PlayingSound.Get() != sound.GetNode()) {
		m_Emitter.SetSoundAtPosition(sound, at, bOneShot, DBRef(), 0.25f);
		m_PlayingSound = sound.GetNode();
	}
	if (m_Emitter.IsOneShot()) {
		const Real volume = m_iChannel > 255 ? 1.0f : ChannelScale(pWorld);
		m_Emitter.PlayAt(at, -1.0f, 0.0f, volume);
	}
}

Real CDBGameLight::ChannelScale(const CGameWorld* pWorld) const {
	if (!pWorld || m_iChannel > 255)
		return 1.0f;
	return pWorld->GetSignal(m_iChannel >= 1 ? m_iChannel : 0);
}

void CDBGameLight::UpdateAndDraw(
	CGameWorld* pWorld, CDrawBase& draw, const Vec2f& scale, const Vec2f& offset, Real dt, const DBRef* pTextures) {
	if (!m_bOn)
		return;
	if (m_bUseDef) {
		const DBRef def = GetDef();
		if (def.IsValid()) {
			if (CDBGameLight* pKey = AdvanceKeyframe(def, dt, pWorld))
				ApplyKeyframe(def, *pKey);
		}
	} else {
		const DBRef def(m_Def.Get());
		m_pBox = static_cast<SGenbox*>(def.IsValid() ? def.GetBox("box", LIGHTBLOB_ADD) : LIGHTBLOB_ADD);
	}

	// Looked up every frame: a texture may come and go with its library.
	CTexture* pTexture = nullptr;
	if (!m_strTexture.IsEmpty()) {
		const DBRef textures = pTextures ? *pTextures : FindLightTextures(GetDatabase());
		if (textures.IsValid()) {
			if (!m_strTextureParsed.Equals(m_strTexture)) {
				m_TextureUrl.Parse(m_strTexture);
				m_strTextureParsed = m_strTexture;
			}
			CRefObject* pFound = textures.FindResource(m_TextureUrl);
			if (pFound && IsKindOf(pFound, &CTexture::s_ClassDesc))
				pTexture = static_cast<CTexture*>(pFound);
		}
		m_pBox = nullptr;
	}
	// Set once: the same texture frame after frame keeps its count.
	if (m_spTexture.Get() != pTexture)
		m_spTexture = pTexture;

	Real h = m_fIntensity;
	if (pWorld) {
		// The cell's flags are read every frame; its key only when the
		// light has moved (carriers write the position directly).
		if (!(m_vCellKeyAt.x == m_vPosition.x && m_vCellKeyAt.y == m_vPosition.z)) {
			m_uiCellKey = tilemap::MakeCellKey(std::floor(m_vPosition.x), std::floor(m_vPosition.z));
			m_vCellKeyAt = Vec2f(m_vPosition.x, m_vPosition.z);
		}
		const UI32 flags = pWorld->GetTileMap().FindCell(m_uiCellKey).m_uiFlags;
		m_iCellState = (flags & 1) ? 1 : 2;
		if ((flags & 1) && !pWorld->IsIndoors())
			h *= pWorld->GetIndoorFade();
	}
	h *= ChannelScale(pWorld);

	if (m_Emitter.IsBound()) {
		m_Emitter.Play(dt);
		if (!m_Emitter.IsOneShot())
			m_Emitter.PlayAt(m_vPosition, -1.0f, 0.0f, h);
	}
	if (!(h > 0.0f))
		return;
	// A light from data (or blended from such keyframes) that lies or
	// reaches nowhere draws nothing rather than a shape without corners.
	const Vec3f& d = m_vDirection;
	if (!IsFinite2(m_vPosition.x, m_vPosition.z) || !std::isfinite(m_fRadius) || !IsFinite2(d.x, d.z) ||
		!std::isfinite(d.y) || !IsFinite2(scale.x, scale.y) || !IsFinite2(offset.x, offset.y))
		return;

	const Real u = kLightMapShare * h;
	draw.m_auiColors[0] = PackColor(ToByte(u * m_colColor.r), ToByte(u * m_colColor.g), ToByte(u * m_colColor.b), ToByte(h));
	draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	if (!m_pBox && !m_spTexture)
		m_pBox = LIGHTBLOB2_ADD;

	if (!m_bSpot || m_vDirection.Dot(m_vDirection) < kLightEpsilon)
		DrawPoint(draw, scale, offset, dt);
	else
		DrawSpot(draw, scale, offset, h, u);
}

void CDBGameLight::DrawPoint(CDrawBase& draw, const Vec2f& scale, const Vec2f& offset, Real dt) {
	UI32 flags = 0;
	if (m_vDirection.Dot(m_vDirection) > kLightEpsilon) {
		draw.m_fDrawAngle = std::atan2(-m_vDirection.z, m_vDirection.x);
		flags = DRAW_ROTATE;
	}
	const Real x = m_vPosition.x * scale.x + offset.x;
	const Real y = m_vPosition.z * scale.y + offset.y;
	const Real w = 2.0f * m_fRadius * scale.x;
	const RectI& view = draw.GetViewport();
	const Real height = view.w > 0 ? w * Real(view.h) / Real(view.w) : w;
	if (!IsFinite2(x, y) || !IsFinite2(w, height))
		return;
	if (m_spTexture) {
		if (m_fRadius > 0.0f && m_vScroll.Dot(m_vScroll) > kLightEpsilon && std::isfinite(m_vScroll.Dot(m_vScroll)) &&
			std::isfinite(dt)) {
			m_vTextureOffset = m_vTextureOffset + m_vScroll * (dt / (2.0f * m_fRadius));
			m_vTextureOffset = Vec2f(std::fmod(m_vTextureOffset.x, 1.0f), std::fmod(m_vTextureOffset.y, 1.0f));
		}
		draw.DrawTextureUV(m_spTexture, flags, x, y, w, height, m_vTextureOffset.x, m_vTextureOffset.y, 1.0f, 1.0f);
	} else {
		draw.DrawGenboxXYWH(m_pBox, flags, 0, x, y, w, height);
	}
}

void CDBGameLight::DrawSpot(CDrawBase& draw, const Vec2f& scale, const Vec2f& offset, Real h, Real u) {
	const Vec2f p(m_vPosition.x, m_vPosition.z);
	const Vec2f m = Vec2f(m_vDirection.x, m_vDirection.z) * m_fRadius;
	const Vec2f n(-m.y, m.x);
	Real dy = -m_vDirection.y;
	dy = dy < -1.0f ? -1.0f : (dy > 1.0f ? 1.0f : dy);
	const Real t = std::asin(dy) * kLightPitchShare;
	const Vec2f world[4] = {
		p - m * 0.4f,
		Lerp2(p + m * 0.36f - n * 0.9f, p + m * 0.05f - n * 0.3f, t),
		Lerp2(p + m * 0.66f, p + m * 0.2f, t),
		Lerp2(p + m * 0.36f + n * 0.9f, p + m * 0.05f + n * 0.3f, t),
	};
	const Color4 lit(h, u * m_colColor.r, u * m_colColor.g, u * m_colColor.b);
	const Color4 dark(0, 0, 0, 0);
	SDrawUVCorner c[4];
	const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	for (int i = 0; i < 4; ++i) {
		c[i].x = world[i].x * scale.x + offset.x;
		c[i].y = world[i].y * scale.y + offset.y;
		c[i].color = (i == 0 || i == 2) ? lit : dark;
		c[i].s = st[i][0];
		c[i].t = st[i][1];
		if (!IsFinite2(c[i].x, c[i].y))
			return;
	}
	draw.DrawQuadUV(c[0], c[1], c[2], c[3], m_pBox, m_pBox ? nullptr : m_spTexture.Get());
}

} // namespace db

VORN_DEFINE_DBNODE(CGameLights, CDBGameInstanceContainer, kGameLightsKind);

CGameLights::CGameLights(CGameWorld* pWorld)
	: m_pWorld(pWorld), m_Flares(MAX_FLARE_QUADS), m_Beams(2 * MAX_BEAMS), m_spShading(MakeRef<CASInstanceEnv>()) {}

CGameLights::~CGameLights() {
	// Dying lights must not reach back into a set that is going.
	for (UI32 i = 0; i < m_aRegistered.GetCount(); ++i)
		if (db::CDBGameLight* pLight = m_aRegistered[i].Get())
			pLight->ClearOwner();
	for (UI32 i = 0; i < m_aFrame.GetCount(); ++i)
		if (db::CDBGameLight* pLight = m_aFrame[i].Get())
			if (pLight->GetOwner() == this)
				pLight->ClearOwner();
}

TSmartPtr<db::CDBGameLight> CGameLights::CreateLight(const DBRef& definition, bool bNotListed) {
	TSmartPtr<db::CDBGameLight> spLight;
	const DBRef instance = definition.IsValid() ? definition.FindChild("instance") : DBRef();
	CDBNode* pTemplate = instance.GetNode();
	if (pTemplate && IsKindOf(pTemplate, &db::CDBGameLight::s_ClassDesc)) {
		CDBNodePtr spCopy = pTemplate->Clone();
		if (spCopy && IsKindOf(spCopy.Get(), &db::CDBGameLight::s_ClassDesc))
			spLight = static_cast<db::CDBGameLight*>(spCopy.Get());
	}
	if (spLight) {
		spLight->SetOwner(this);
		spLight->SetDef(definition);
	} else {
		spLight = TSmartPtr<db::CDBGameLight>(new db::CDBGameLight(this));
	}
	if (definition.IsValid())
		DBRef(spLight.Get()).SetName(definition.GetName(), false);
	if (!bNotListed)
		m_aRegistered.Add(TWeakRef<db::CDBGameLight>(spLight.Get()));
	spLight->m_iChannel = 256;
	return spLight;
}

TSmartPtr<IDBGameInstance> CGameLights::CreateItem(const SInstanceDesc& desc) {
	const DBRef definition = ResolveDefinition(desc.def, m_Lights.GetNode());
	TSmartPtr<db::CDBGameLight> spLight;
	const DBRef instance = definition.IsValid() ? definition.FindChild("instance") : DBRef();
	CDBNode* pTemplate = instance.GetNode();
	if (pTemplate && IsKindOf(pTemplate, &db::CDBGameLight::s_ClassDesc)) {
		CDBNodePtr spCopy = pTemplate->Clone();
		if (spCopy && IsKindOf(spCopy.Get(), &db::CDBGameLight::s_ClassDesc))
			spLight = static_cast<db::CDBGameLight*>(spCopy.Get());
	}
	if (!spLight)
		spLight = MakeRef<db::CDBGameLight>();
	if (definition.IsValid()) {
		spLight->SetName(definition.GetName().GetText());
		spLight->SetDef(definition);
	}
	spLight->SetPosition(desc.pos);
	if (!AddItem(spLight))
		return TSmartPtr<IDBGameInstance>();
	return TSmartPtr<IDBGameInstance>(spLight.Get());
}

void CGameLights::AddFrameLight(db::CDBGameLight* pLight) {
	for (UI32 i = 0; i < m_aFrame.GetCount(); ++i)
		if (m_aFrame[i].Get() == pLight)
			return;
	m_aFrame.Add(TWeakRef<db::CDBGameLight>(pLight));
}

void CGameLights::SetDynamicLight(const SDynamicLight& light) {
	if (light.m_pOwnerKey) {
		for (UI32 i = 0; i < m_aDynamic.GetCount(); ++i)
			if (m_aDynamic[i].m_pOwnerKey == light.m_pOwnerKey) {
				m_aDynamic[i] = light;
				return;
			}
	}
	m_aDynamic.Add(light);
}

void CGameLights::Forget(const db::CDBGameLight* pLight) {
	for (UI32 i = m_aRegistered.GetCount(); i-- > 0;)
		if (!m_aRegistered[i].Get() || m_aRegistered[i].Get() == pLight)
			m_aRegistered.RemoveAt(i);
	for (UI32 i = m_aFrame.GetCount(); i-- > 0;)
		if (!m_aFrame[i].Get() || m_aFrame[i].Get() == pLight)
			m_aFrame.RemoveAt(i);
}

void CGameLights::RenderLightSprites(CDrawBase& draw, const Vec2f& scale, const Vec2f& offset) {
	if (!m_pWorld)
		return;
	// The texture library is looked up once a frame for every light of the
	// set's database; each light still finds its texture in it every frame.
	CDatabase* pDb = m_Lights.GetDatabase();
	const DBRef textures = FindLightTextures(pDb);
	CDBNode* pLights = m_Lights.GetNode();
	for (UI32 i = 0; pLights && i < pLights->GetChildCount(); ++i)
		if (db::CDBGameLight* pLight = AsGameLight(pLights->GetChild(i)))
			pLight->UpdateAndDraw(m_pWorld, draw, scale, offset, m_fTime, pLight->GetDatabase() == pDb ? &textures : nullptr);
	const auto drawList = [&](TArray<TWeakRef<db::CDBGameLight>>& list) {
		for (UI32 i = 0; i < list.GetCount(); ++i) {
			// Held while it draws: a light may be let go by its carrier
			// through a sound callback.
			TSmartPtr<db::CDBGameLight> spLight(list[i].Get());
			if (!spLight)
				continue;
			if (pDb)
				spLight->SetDatabase(pDb);
			spLight->UpdateAndDraw(
				m_pWorld, draw, scale, offset, m_fTime, spLight->GetDatabase() == pDb ? &textures : nullptr);
		}
	};
	drawList(m_aRegistered);
	drawList(m_aFrame);
	m_fTime = 0.0f;
	m_aFrame.RemoveAll();
}

db::CDBGameLight* CGameLights::FindLight(const String& name) const {
	for (I32 i = 0; i < m_Lights.GetChildCount(); ++i) {
		const DBRef child = m_Lights.GetChild(i);
		CDBNode* pNode = child.GetNode();
		if (pNode && child.GetName().Equals(name, true) && IsKindOf(pNode, &db::CDBGameLight::s_ClassDesc))
			return static_cast<db::CDBGameLight*>(pNode);
	}
	return nullptr;
}

db::CDBGameLight* CGameLights::GetLight(I32 index) const {
	CDBNode* pLights = m_Lights.GetNode();
	return pLights && index >= 0 && UI32(index) < pLights->GetChildCount() ? AsGameLight(pLights->GetChild(UI32(index)))
																		   : nullptr;
}

void RegisterGameLightKinds(CDatabase& database) {
	RegisterDBNodeTypeName(kGameLightsKind.pszTypeName);
	if (!database.GetObjectFactory().FindCreator(db::CDBGameLight::s_Creator.GetClassId()))
		database.RegisterCreator(&db::CDBGameLight::s_Creator);
}

} // namespace vorn
