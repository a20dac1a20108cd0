/*
 * Gives world objects their base behaviour: scene passes are forwarded to a model, and placements
 * and spawn messages end in SetFromLocator. AttachToWorld must come first, as it stores the
 * definition, id and world that Setup and outgoing messages use. A locator carries the placement,
 * whether handed to Spawn or streamed inside a message. Actors add a weakly linked controller,
 * told after the base has done its own part.
 */
#include "engine/world/WorldObject.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/World.h"
#include "engine/world/WorldMessage.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CWorldLocator, CMetaData, 0x4F4C4F57, 0, 0, nullptr);
VORN_DEFINE_SERIALIZABLE(CWorldObject, CSGObject, 0x424F4F57, 0, 0, "_objectbase");
VORN_DEFINE_SERIALIZABLE(CWorldActor, CWorldObject, 0x43414F57, 0, 0, "_actorbase");

// ---- locators -----------------------------------------------------------------------

CWorldLocator::CWorldLocator(const CWorldLocator& other)
	: CMetaData(), m_strName(other.m_strName), m_transform(other.m_transform), m_def(other.m_def),
	  m_pSource(other.m_pSource), m_uiValue(other.m_uiValue) {}

CWorldLocator& CWorldLocator::operator=(const CWorldLocator& other) {
	m_strName = other.m_strName;
	m_transform = other.m_transform;
	m_def = other.m_def;
	m_pSource = other.m_pSource;
	m_uiValue = other.m_uiValue;
	return *this;
}

// The stream holds the name, the matrix, a count and that many 32-bit values. A failed read may
// leave the fields read so far already changed, so the locator should not be used after false.
bool CWorldLocator::Read(CStreamReader& reader) {
	UI32 count = 0;
	if (!reader.ReadString(m_strName) || !reader.ReadMatrix43(m_transform) || !reader.Read(&count, 4) || count == 0)
		return false;
	if (!reader.Read(&m_uiValue, 4))
		return false;
	// Later writers may carry more values; this one keeps the first. Each is
	// read, not skipped by arithmetic, so a huge count ends at the stream's end.
	for (UI32 i = 1; i < count; ++i) {
		UI32 dropped;
		if (!reader.Read(&dropped, 4))
			return false;
	}
	return true;
}

bool CWorldLocator::Write(CStreamWriter& writer) const {
	// Must match the number of values written after it, as Read takes that many.
	const UI32 count = 1;
	return writer.WriteString(m_strName) && writer.WriteMatrix43(m_transform) && writer.Write(&count, 4) &&
		writer.Write(&m_uiValue, 4);
}

// ---- objects ------------------------------------------------------------------------

CWorldObject::~CWorldObject() {
	m_def = DBRef();
	m_spModel.Release();
	Unlink();
}

// Unlike the passes below, this one does not ask whether the object is hidden: a hidden model with
// FLAG_UPDATE_SCENE goes on updating.
void CWorldObject::Update(Real dt) {
	if (m_spModel && (m_uiObjectFlags & FLAG_UPDATE_SCENE))
		m_spModel->Update(dt);
}

void CWorldObject::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (m_spModel && !IsHidden())
		m_spModel->Cull(pCamera, pContext);
}

void CWorldObject::UpdateDirtyTransforms() {
	if (m_spModel && !IsHidden())
		m_spModel->UpdateDirtyTransforms();
}

const CSpatial* CWorldObject::GetSpatial() const {
	// The cast to const selects the const overload of the model's GetSpatial.
	return m_spModel ? static_cast<const CSGObject*>(m_spModel.Get())->GetSpatial() : nullptr;
}

CSpatial* CWorldObject::GetSpatial() { return m_spModel ? m_spModel->GetSpatial() : nullptr; }

UI32 CWorldObject::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	if (!m_spModel || IsHidden())
		return 0;
	return m_spModel->UpdateTransform(pCamera, parentWorld, uiFlags);
}

Matrix43 CWorldObject::GetWorldTransform() const {
	const CSpatial* pSpatial = GetSpatial();
	if (!pSpatial)
		return Matrix43::Identity();
	// The matrix is read only after this call, so a move made since the last pass is included. The
	// model exists here, because GetSpatial returned something.
	m_spModel->UpdateDirtyTransforms();
	return pSpatial->GetWorldMatrix();
}

bool CWorldObject::Setup() {
	m_uiObjectFlags &= ~FLAG_DEFER_RELEASE;
	// The flag is only ever set here; a definition without "update_scene" leaves one set earlier
	// in place.
	if (m_def.GetBool("update_scene", false))
		m_uiObjectFlags |= FLAG_UPDATE_SCENE;
	return true;
}

void CWorldObject::ReleaseModel() { m_spModel.Release(); }

void CWorldObject::OnWorldMessage(CWorldMsg& msg) {
	CObjectCreator* pCreator = msg.GetCreator();
	// The class ids must be equal, which is what makes the cast valid; a message of any other
	// class is ignored.
	if (pCreator && pCreator->GetClassId() == WMsg_Spawn::s_Creator.GetClassId())
		SetFromLocator(&static_cast<WMsg_Spawn&>(msg).m_locator.Get());
}

bool CWorldObject::Spawn(const CWorldLocator* pLocator) {
	SetFromLocator(pLocator);
	return true;
}

void CWorldObject::SetFromLocator(const CWorldLocator* pLocator) {
	if (pLocator && !pLocator->m_strName.IsEmpty())
		SetName(pLocator->m_strName.GetText());
}

void CWorldObject::SendMessage(CWorldMsg& msg, UI32 uiTarget) {
	// The ids are written even when the object has no world, in which case the message goes
	// nowhere.
	msg.m_uiSender = m_uiId;
	msg.m_uiTarget = uiTarget;
	if (m_pWorld)
		m_pWorld->SendMessage(msg);
}

void CWorldObject::OnBodyTouch(CWorldObject* pOther, CCollisionBody* pOwn, CCollisionBody* pOtherBody) {
	(void)pOwn;
	(void)pOtherBody;
	// The base reduces a body contact to the other object, so a subclass that needs to know which
	// bodies met overrides OnBodyTouch instead.
	OnTouch(pOther);
}

bool CWorldObject::AttachToWorld(const DBRef& def, UI32 uiId, CWorld* pWorld) {
	m_def = def;
	m_uiId = uiId;
	m_pWorld = pWorld;
	// Setup comes last because it reads the definition, and overrides may use the world.
	return Setup();
}

bool CWorldObject::IsActive() const { return m_pWorld && m_pWorld->IsActive(this); }

// ---- actors -------------------------------------------------------------------------

void CWorldActor::ReleaseModel() {
	// The model is already gone when the controller hears of the release, so OnReleased must not
	// count on it.
	CWorldObject::ReleaseModel();
	if (IWorldActorController* pController = m_pController.Get())
		pController->OnReleased();
}

void CWorldActor::SetFromLocator(const CWorldLocator* pLocator) {
	CWorldObject::SetFromLocator(pLocator);
	// The weak link gives null once the controller is gone, and the actor then carries on without
	// one. The base has run by now, so the controller sees the new name.
	if (IWorldActorController* pController = m_pController.Get())
		pController->OnPlaced(pLocator);
}

void CWorldActor::OnContact(const SContactInfo& info) {
	if (IWorldActorController* pController = m_pController.Get())
		pController->OnContact(info);
}

} // namespace vorn
