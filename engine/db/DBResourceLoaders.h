/*
 * DBResourceLoaders.h: what resource nodes load through, as small interfaces
 * that the libraries above the database implement, so that the database
 * includes and links none of them: the scene-object loader handed to each
 * load (the scene's resource manager), the texture source it holds (the
 * render device's texture manager) with the textures it hands out, the
 * scene objects whose named nodes a "nodename" picks, the sample loader
 * (the audio device) that the engine application installs, and the box
 * resolver through which box nodes find their atlas boxes (the
 * application's genbox collection).
 * An installed loader must outlive its installation. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/text/String.h"

namespace vorn {

// Paths from urls, streams and saves must name a file below the device's
// root: absolute paths and ".." pieces that climb above the start are
// refused; ".." inside the path is fine.
bool StaysInsideRoot(const String& path);

// A texture as the resource that loaded it sees it (textures are written
// into scene-graph streams, so it is serializable).
class CDBTextureObject : public CSerializable {
	VORN_DECLARE_CLASS()
public:
	// Whether nothing is left to upload.
	virtual bool IsReady() const = 0;
	// Told after a reload of the resource that loaded the texture.
	virtual void ApplyReloadFlag(bool bFlag) = 0;
	// The size in pixels; false (and 0 x 0) while it is not known.
	virtual bool GetPixelSize(I32& iWidth, I32& iHeight) const {
		iWidth = iHeight = 0;
		return false;
	}
};

// Finds the node of that name (ASCII case ignored) in an object a scene file
// loaded into, or null: a "nodename" picks one named node of it. The scene
// installs it with its resource manager.
typedef CRefObject* (*DBNodeFinder)(CRefObject* pObject, const char* name);
void SetDBNodeFinder(DBNodeFinder pfnFinder);
DBNodeFinder GetDBNodeFinder();

// Hands out textures by file path; texture resources load through it, and
// every load collects weak links to the textures it produced.
class IDBTextureSource {
public:
	// Load flags.
	static constexpr UI32 TEX_CLAMP_U = 0x1;
	static constexpr UI32 TEX_CLAMP_V = 0x2;
	static constexpr UI32 TEX_LINEAR = 0x4;
	static constexpr UI32 TEX_IGNORE_ALPHA = 0x8;
	static constexpr UI32 TEX_MIPMAPS = 0x10;
	static constexpr UI32 TEX_FULL_COLOR = 0x20;
	static constexpr UI32 TEX_CALLER_40 = 0x40;
	static constexpr UI32 TEX_CALLER_400 = 0x400;

	virtual ~IDBTextureSource() {}

	// The texture for the file at the path, or null.
	virtual TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 uiFlags) = 0;
	virtual void SetLoadFlag(bool bFlag) = 0;
	// While set, every texture handed out is appended as a weak link (its
	// weak record with one added count, which the array's owner releases).
	virtual void SetResourceList(TArray<CProxyObject*>* pList) = 0;
	virtual void ClearResourceList() = 0;
};

// Reads the object a resource file holds; resource loads are handed one.
class IDBObjectLoader {
public:
	virtual ~IDBObjectLoader() {}

	// The object the file holds, or null.
	virtual TSmartPtr<CRefObject> LoadObject(const char* path) = 0;
	// Where texture resources load from; null when there is none.
	virtual IDBTextureSource* GetTextureSource() const = 0;
};

// The parameters of one sample, filled from a sample node; two loads share
// a sample only when these match. A fresh record is the audio device's
// defaults (volume 1); a sample node's keys have their own.
struct SSampleParams {
	bool m_bLoop = false;
	Real m_fVolume = 1.0f;
	Real m_fRange = 0.0f;
	Real m_fPitch = 0.0f;    // octaves
	Real m_fCooldown = 0.0f; // seconds between two starts
	Real m_fDoppler = 1.0f;
	bool m_bSmooth = true; // carried for the sound objects; the device does not read it
	String m_strOutput;    // bus name; empty is the master bus

	bool operator==(const SSampleParams& o) const;
};

// Loads and releases the sounds of sample resources.
class IDBSampleLoader {
public:
	virtual ~IDBSampleLoader() {}

	// The sample of the file played with the settings, or null when it
	// cannot be loaded or its sound data could not be used.
	virtual TSmartPtr<CRefObject> LoadSampleObject(const char* path, const SSampleParams& settings) = 0;
	// Gives back an object that LoadSampleObject handed out.
	virtual void ReleaseSampleObject(CRefObject* pSample) = 0;
};

// The sample loader of every database; null (the start) leaves sample
// resources without sound.
void SetDBSampleLoader(IDBSampleLoader* pLoader);
IDBSampleLoader* GetDBSampleLoader();

// Finds the atlas boxes that box nodes name. The database knows a box only
// as a counted object: what it is belongs to the drawing library.
class IDBBoxResolver {
public:
	virtual ~IDBBoxResolver() {}

	// The box of that name (ASCII case ignored), or null.
	virtual TSmartPtr<CRefObject> FindBox(const char* name) = 0;
};

// The box resolver of every database; null (the start) resolves no box.
void SetDBBoxResolver(IDBBoxResolver* pResolver);
IDBBoxResolver* GetDBBoxResolver();

} // namespace vorn
