/*
 * Loads scene-graph files into object trees. LoadObject opens the path on the bundle device,
 * pushes its folder for texture lookups and hands the stream to ReadStream, where the factory
 * builds the tree. The factory has this object as its context, so nested objects can come back
 * through ReadObject, which also reports progress. Both constructors end in Setup, which connects
 * the factory and installs two hooks outside this object.
 */
#include "engine/scene/ResourceManager.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGResources.h"

namespace vorn {

VORN_DEFINE_CLASS(CResourceManager, CTextureContext);

// The device sits below the scene: its full-screen passes read a camera's
// world transform through this, brought up to date as the view would be.
void ReadCameraWorld(const CSGCamera* pCamera, Matrix43& out) {
	const_cast<CSGCamera*>(pCamera)->RefreshWorld();
	out = pCamera->m_World.m_mMatrix;
}

namespace {

// The database finds a resource's named node through this.
CRefObject* FindSceneNode(CRefObject* pObject, const char* name) {
	if (!IsKindOf(pObject, &CSGObject::s_ClassDesc))
		return nullptr;
	return SG::Find(static_cast<CSGObject*>(pObject), name);
}

} // namespace

// The owning pointer is declared before the raw one in the class, so it is initialised first and
// the raw pointer can be taken from it.
CResourceManager::CResourceManager()
	: m_spOwnTextureManager(CreateTextureManager()), m_pTextureManager(m_spOwnTextureManager.Get()),
	  m_Factory(SCENE_MAGIC, SCENE_HIGHEST_VERSION, SCENE_LOWEST_VERSION) {
	Setup();
}

CResourceManager::CResourceManager(CTextureManager* pTextureManager)
	: m_pTextureManager(pTextureManager), m_Factory(SCENE_MAGIC, SCENE_HIGHEST_VERSION, SCENE_LOWEST_VERSION) {
	Setup();
}

void CResourceManager::Setup() {
	m_Factory.SetContext(this);
	RegisterSceneClasses(m_Factory);
	// Both hooks are free functions that hold no manager, so making a second manager just sets the
	// same pointers again.
	CRender::SetCameraTransformReader(&ReadCameraWorld);
	SetDBNodeFinder(&FindSceneNode);
}

CResourceManager::~CResourceManager() {}

IDBTextureSource* CResourceManager::GetTextureSource() const { return m_pTextureManager; }

TSmartPtr<CSerializable> CResourceManager::ReadStream(ISeekableStream* pStream) {
	// Drops a message left by an earlier read, so that the one taken below belongs to this stream.
	CSGGroup::TakeReadError();
	TSmartPtr<CSerializable> spObject(m_Factory.ReadFromStream(pStream));
	if (const char* message = CSGGroup::TakeReadError())
		if (CPlatform* pPlatform = Platform())
			pPlatform->LogMessage("CSGGroup::Read: %s", message);
	return spObject;
}

TSmartPtr<CRefObject> CResourceManager::LoadObject(const char* path) {
	if (!path || !*path)
		return TSmartPtr<CRefObject>();
	// Only the bundle: resources never come from the save device.
	CPlatform* pPlatform = Platform();
	CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
	if (!pDevice)
		return TSmartPtr<CRefObject>();
	TSmartPtr<CFile> spFile = pDevice->OpenStream(path, 0);
	if (!spFile)
		return TSmartPtr<CRefObject>();
	// Pushed only once the file is open, so the early returns above leave the folder stack
	// untouched.
	if (m_pTextureManager)
		m_pTextureManager->PushFolder(String(path));
	TSmartPtr<CRefObject> spObject(ReadStream(spFile->GetStream()).Get());
	if (m_pTextureManager)
		m_pTextureManager->PopFolder();
	return spObject;
}

CSerializable* CResourceManager::ReadObject(CStreamReader& reader) {
	CSerializable* pObject = m_Factory.ReadObject(reader);
	if (pObject && m_pProgress) {
		const UI32 size = reader.Size();
		// Both divisions are whole: 5000 of 10240 bytes gives 4 / 10 = 0.4. The size test also
		// keeps the divisor from being zero.
		const Real fraction = size < 1024 ? 1.0f : Real(reader.Tell() / 1024) / Real(size / 1024);
		m_pProgress->ReportProgress(fraction);
	}
	return pObject;
}

bool CResourceManager::WriteObject(const CSerializable* pObject, CStreamWriter& writer) {
	if (pObject)
		return m_Factory.WriteObject(pObject, writer);
	TSmartPtr<CDummyResource> spPlaceholder = MakeRef<CDummyResource>();
	return m_Factory.WriteObject(spPlaceholder, writer);
}

} // namespace vorn
