#include "game/app/save/AppSave.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/draw/locale/LocString.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/StreamZ.h"
#include "engine/core/object/Memory.h"
#include "engine/core/text/Path.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/db/DBNode.h"
#include "engine/platform/Platform.h"
#include "engine/platform/UploadDevice.h"
#include "game/app/save/SaveMeta.h"

#include <zlib.h>

#include <cerrno>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CAppSave, IObject);

String CAppSave::CampaignBase(const String& name) {
	String base(CAMPAIGN_PREFIX);
	base.Append(name);
	return base;
}

namespace {

const char* const kFilePrefix = CAppSave::FILE_PREFIX;
const char* const kCampaignPrefix = CAppSave::CAMPAIGN_PREFIX;
const char* const kHeaderTag = "QdZP";

CFileDevice* SaveDevice() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetSaveFileDevice() : nullptr;
}


String PairFileName(const String& base, const char* suffix, const char* extension) {
	String name(kFilePrefix);
	name.Append(base);
	name.Append(suffix);
	name.Append(extension);
	return name;
}

// The save file's name with its ".sav" replaced by ".meta".
String MetaFileName(const String& saveName) {
	String name;
	name.Assign(saveName.GetText(), saveName.GetLength() >= 4 ? saveName.GetLength() - 4 : 0);
	name.Append(".meta");
	return name;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(const String& a, const String& b) { return a.Equals(b, true); }

I32 FindLastChar(const String& text, char c) {
	for (I32 i = text.GetLength() - 1; i >= 0; --i)
		if (text[i] == c)
			return i;
	return -1;
}

bool ReadAllBytes(ISeekableStream* pIn, CMemoryStream& out) {
	byte block[4096];
	for (;;) {
		const I32 n = pIn->Read(block, sizeof(block));
		if (n <= 0)
			return true;
		if (out.Write(block, UI32(n)) != n)
			return false;
	}
}

UI32 ReadU32(const byte* p) { return UI32(p[0]) | UI32(p[1]) << 8 | UI32(p[2]) << 16 | UI32(p[3]) << 24; }

// The device name's 16-bit units, low byte first, in base64.
String EncodeDeviceName(const StringW& name) {
	TArray<byte> bytes;
	for (I32 i = 0; i < name.GetLength(); ++i) {
		const UI16 unit = UI16(name[i]);
		bytes.Add(byte(unit & 0xFF));
		bytes.Add(byte(unit >> 8));
	}
	return Base64Encode(bytes.GetCount() ? &bytes[0] : nullptr, I32(bytes.GetCount()));
}

} // namespace

CAppSave::CAppSave(const DBRef& databaseRoot) : m_dbGameState(databaseRoot.GetOrCreateChild("gamestate")) {}

CAppSave::~CAppSave() {}

// ---- files ------------------------------------------------------------------------

String CAppSave::MakeFileName(const String& base, I32& slot) {
	if (slot == 1) {
		slot = 2;
		return PairFileName(base, "_A", ".sav");
	}
	if (slot == 2) {
		slot = 1;
		return PairFileName(base, "_B", ".sav");
	}
	slot = 0;
	return String();
}

bool CAppSave::WriteTree(const DBRef& root, ISeekableStream* pOut) {
	CDatabase* pDatabase = root.GetDatabase();
	if (!root.IsValid() || !pDatabase || !pOut)
		return false;
	root.SetUI64("APPSAVE_REVISION", root.GetUI64("APPSAVE_REVISION", 0) + 1);
	root.SetUI64("APPSAVE_MIN_CLIENT_VERSION", 0);
	if (CPlatform* pPlatform = Platform()) {
		root.SetUI64("APPSAVE_CLIENT_VERSION", pPlatform->GetAppVersion().GetKey());
		root.SetString("APPSAVE_DEVICE_MODEL", pPlatform->GetDeviceModel());
		const StringW deviceName = pPlatform->GetDeviceName();
		if (!deviceName.IsEmpty())
			root.SetString("APPSAVE_DEVICE_NAME", EncodeDeviceName(deviceName));
	}
	CMemoryStream memory(0x20000, true, 64);
	CStreamWriter writer;
	const bool header = writer.Begin(&memory, SAVE_MAGIC, SAVE_VERSION) == 4;
	writer.Detach();
	if (!header || !pDatabase->WriteNode(&memory, root))
		return false;
	CStreamZ compressed(pOut, true, 0, 0);
	const UI32 size = memory.GetSize();
	if (compressed.Write(memory.GetData(), size) != I32(size)) {
		compressed.Close();
		return false;
	}
	return compressed.Close();
}

DBRef CAppSave::ReadTree(ISeekableStream* pIn, const char** ppWhy) const {
	const char* pszUnused = nullptr;
	const char*& why = ppWhy ? *ppWhy : pszUnused;
	why = "it cannot be read";
	CDatabase* pDatabase = m_dbGameState.GetDatabase();
	if (!pIn || !pDatabase)
		return DBRef();
	// The whole stream is inflated in one step, so that zlib's check of the
	// complete data decides before any node is read.
	const UI32 known = pIn->GetSize();
	CMemoryStream memory(known < MAX_INFLATED_SIZE ? known : 0, true, 0x10000);
	if (!ReadAllBytes(pIn, memory))
		return DBRef();
	const byte* file = memory.GetData();
	const UI32 size = memory.GetSize();
	if (size < 12 || std::memcmp(file, kHeaderTag, 4) != 0) {
		why = size == 0 ? "it is empty" : size < 12 && std::memcmp(file, kHeaderTag, size < 4 ? size : 4) == 0
				? "it is cut short"
				: "it is no compressed save file";
		return DBRef();
	}
	const UI32 inflated = ReadU32(&file[4]);
	const UI32 deflated = ReadU32(&file[8]);
	if (deflated > size - 12) {
		why = "it is cut short";
		return DBRef();
	}
	if (deflated == 0 || inflated < 32 || inflated > MAX_INFLATED_SIZE ||
		UI64(inflated) > UI64(deflated) * MAX_INFLATE_RATIO) {
		why = "its header gives impossible lengths";
		return DBRef();
	}
	byte* pData = static_cast<byte*>(MemAlloc(inflated));
	if (!pData) {
		why = "there is no memory to inflate it";
		return DBRef();
	}
	uLongf produced = inflated;
	const int status = uncompress(pData, &produced, &file[12], deflated);
	DBRef root;
	if (status == Z_OK && produced == inflated) {
		CConstBufferStream data(pData, inflated);
		CStreamReader reader;
		const bool header = reader.Begin(&data, false) && !reader.IsLegacy() && reader.GetMagic() == SAVE_MAGIC &&
			reader.GetVersion() == SAVE_VERSION;
		reader.Detach();
		if (header)
			root = DBRef(pDatabase->ReadNode(&data));
		why = !header ? "it is a save of another kind or version" : root.IsValid() ? nullptr : "its nodes do not read";
	} else {
		why = "its compressed data fails zlib's check";
	}
	MemFree(pData);
	return root;
}

bool CAppSave::SaveNode(const DBRef& node, const String& base, I32& slot, UI64 progress) {
	I32 next = slot;
	const String fileName = MakeFileName(base, next);
	CFileDevice* pDevice = SaveDevice();
	if (fileName.IsEmpty() || !pDevice || !node.IsValid())
		return false;
	{
		// The C library's error of the failed step is the reason the player
		// reads (a full disk, a folder in the file's place).
		errno = 0;
		TSmartPtr<CFile> pFile = pDevice->CreateFile(fileName.GetText());
		if (!pFile) {
			ReportSaveFailure(fileName, errno, "it cannot be created");
			return false;
		}
		const bool written = WriteTree(node, pFile->GetStream());
		// A file that did not reach the disk whole is no save. Its older
		// save went when the file was created, so the cut file goes too, with
		// its meta file: left, it would be named as damaged at every load.
		if (!pFile->Close() || !written) {
			const int error = errno;
			pFile = nullptr;
			pDevice->RemoveFile(fileName.GetText());
			pDevice->RemoveFile(MetaFileName(fileName).GetText());
			ReportSaveFailure(fileName, error, "it was not written whole");
			return false;
		}
	}
	if (progress != 0) {
		const String metaName = MetaFileName(fileName);
		errno = 0;
		TSmartPtr<CFile> pMeta = pDevice->CreateFile(metaName.GetText());
		const bool written = pMeta && WriteMetaRecord(node, progress, pMeta->GetStream());
		if (!(pMeta && pMeta->Close() && written)) {
			// The save stands; the saves list shows it without its summary.
			const int error = errno;
			pMeta = nullptr;
			pDevice->RemoveFile(metaName.GetText());
			if (m_pLog)
				m_pLog->Printf("AppSave: '%s' could not be written (%s); the save is listed without its summary\r\n",
					metaName.GetText(), error != 0 ? std::strerror(error) : "it was not written whole");
		}
	}
	slot = next;
	return true;
}

void CAppSave::ReportSaveFailure(const String& fileName, int error, const char* pszWhat) const {
	if (m_pLog)
		m_pLog->Printf("AppSave: '%s' could not be written (%s); the last save stays as it was\r\n",
			fileName.GetText(), error != 0 ? std::strerror(error) : pszWhat);
}

bool CAppSave::LoadNode(DBRef& node, const String& base, I32& slot, const char* pszKept) {
	const DBRef parent = node.GetParent();
	if (!parent.IsValid())
		return false;
	CFileDevice* pDevice = SaveDevice();
	DBRef trees[2];
	String names[2];
	// Why a file that is there did not give a tree; null for a file that
	// is missing or read.
	const char* why[2] = {nullptr, nullptr};
	bool opened = false;
	for (I32 i = 0; i < 2 && pDevice; ++i) {
		I32 which = i + 1;
		names[i] = MakeFileName(base, which);
		if (!pDevice->FileExists(names[i].GetText()))
			continue;
		TSmartPtr<CFile> pFile = pDevice->OpenRead(names[i].GetText(), 0);
		if (!pFile)
			continue;
		opened = true;
		trees[i] = ReadTree(pFile->GetStream(), &why[i]);
	}
	if (!opened) {
		slot = 1;
		return false;
	}
	for (I32 i = 0; i < 2; ++i)
		if (trees[i].IsValid() && !EqualsIgnoringCase(trees[i].GetName(), node.GetName()))
			why[i] = "it holds another node";
	const UI64 revisionA = trees[0].IsValid() ? trees[0].GetUI64("APPSAVE_REVISION", 0) : 0;
	const UI64 revisionB = trees[1].IsValid() ? trees[1].GetUI64("APPSAVE_REVISION", 0) : 0;
	const I32 order[2] = {revisionA > revisionB ? 0 : 1, revisionA > revisionB ? 1 : 0};
	for (I32 candidate : order) {
		const DBRef& tree = trees[candidate];
		if (!tree.IsValid() || why[candidate])
			continue;
		DBRef old = node;
		old.RemoveFromParent();
		parent.AddChild(tree, false);
		node = tree;
		slot = candidate == 0 ? 2 : 1;
		const I32 other = 1 - candidate;
		if (m_pLog && why[other])
			m_pLog->Printf("AppSave: '%s' is damaged (%s); '%s' is loaded instead\r\n", names[other].GetText(),
				why[other], names[candidate].GetText());
		return true;
	}
	slot = 1;
	const char* pszOutcome = pszKept ? pszKept : "nothing is loaded";
	if (m_pLog && why[0] && why[1])
		m_pLog->Printf("AppSave: '%s' is damaged (%s) and '%s' is damaged (%s); %s\r\n", names[0].GetText(), why[0],
			names[1].GetText(), why[1], pszOutcome);
	else if (m_pLog)
		for (I32 i = 0; i < 2; ++i)
			if (why[i])
				m_pLog->Printf("AppSave: '%s' is damaged (%s); %s\r\n", names[i].GetText(), why[i], pszOutcome);
	return false;
}

bool CAppSave::DeleteLocalFiles(const String& base) {
	CFileDevice* pDevice = SaveDevice();
	if (!pDevice)
		return false;
	bool deleted = false;
	for (const char* suffix : {"_A", "_B"})
		deleted = pDevice->RemoveFile(PairFileName(base, suffix, ".sav").GetText()) || deleted;
	for (const char* suffix : {"_A", "_B"})
		pDevice->RemoveFile(PairFileName(base, suffix, ".meta").GetText());
	return deleted;
}

// ---- the save root ------------------------------------------------------------

void CAppSave::Update() {
	// The queued copy goes first: the listing a refresh asks for then
	// waits for it and lists it.
	SendQueuedCloudCopy();
	if (m_bRefreshLists && !IsCloudBusy()) {
		RefreshLists();
		m_bRefreshLists = false;
	}
}


DBRef CAppSave::GetProfile() {
	for (I32 i = 0; i < m_dbGameState.GetChildCount(); ++i) {
		const DBRef child = m_dbGameState.GetChild(i);
		if (EqualsIgnoringCase(child.GetName(), String("profile")))
			return child;
	}
	m_dbGameState.CreateFromTemplate("/defaults.profile", "profile");
	DBRef profile = m_dbGameState.FindChild("profile");
	if (profile.IsValid())
		return profile;
	profile = m_dbGameState.CreateChild("sg_ProfileDef", "profile");
	if (profile.IsValid())
		return profile;
	return m_dbGameState.GetOrCreateChild("profile");
}

bool CAppSave::LoadProfile() {
	DBRef profile = GetProfile();
	return LoadNode(profile, String("profile"), m_iProfileSlot, "the profile starts from its defaults");
}

bool CAppSave::SaveProfile() { return SaveNode(GetProfile(), String("profile"), m_iProfileSlot, 0); }

// ---- campaigns ------------------------------------------------------------------

bool CAppSave::NewCampaign(const char* name, const String& settingsName) {
	if (IsCloudBusy())
		return false;
	const String reduced = MakeCampaignName(name);
	// The files of the documents folder decide, not a list made before
	// they changed: a taken name given out again would let the older pair's
	// file outrank the new campaign's first save.
	RefreshLocalList();
	// A name is taken when either list knows it at all: a campaign whose meta
	// file is missing or unreadable lists 0 but still owns its save files.
	if (GetLocalList().HasParameter(reduced.GetText()) || GetCloudList().HasParameter(reduced.GetText()))
		return false;
	m_iCampaignSlot = 1;
	m_dbGameState.RemoveChild("campaign");
	const DBRef campaign = m_dbGameState.GetOrCreateChild("campaign");
	campaign.SetString("campaign_name", reduced);
	campaign.SetString("settings_name", settingsName);
	return true;
}

bool CAppSave::LoadCampaign(const char* name) {
	if (IsCloudBusy())
		return false;
	m_dbGameState.RemoveChild("campaign");
	const String reduced = MakeCampaignName(name);
	DBRef campaign = m_dbGameState.GetOrCreateChild("campaign");
	const bool bCloud = IsCloudUsable();
	const bool bLoaded =
		LoadNode(campaign, CampaignBase(reduced), m_iCampaignSlot, bCloud ? "the cloud's copies are tried next" : nullptr);
	if (!bLoaded)
		m_iCampaignSlot = 1;
	RefreshLocalList();
	if (!bCloud)
		return bLoaded;
	// A cloud copy at least as far advanced replaces the campaign once it
	// has been read; until then the gate stays closed. The flags are set
	// before the listing, which a device may give inside the call.
	campaign = GetCampaign();
	campaign.SetString("campaign_name", reduced);
	m_cloudRead.m_bLocalLoaded = bLoaded;
	m_cloudRead.m_bLocalDamaged = !bLoaded && GetLocalList().HasParameter(reduced.GetText());
	const bool bChecking =
		ReadCloudCampaign(campaign, CampaignBase(reduced), campaign.GetUI64("campaign_progress", 0));
	m_cloudRead.m_bLocalLoaded = bChecking && bLoaded;
	return bLoaded || bChecking;
}

bool CAppSave::SaveCampaign() {
	if (IsCloudUsable() && m_cloudRead.m_bActive)
		return false;
	const DBRef campaign = GetCampaign();
	const String name = campaign.GetString("campaign_name", EmptyString());
	if (name.IsEmpty())
		return false;
	const UI64 progress = campaign.GetUI64("campaign_progress", 0);
	if (!SaveNode(campaign, CampaignBase(name), m_iCampaignSlot, progress))
		return false;
	return !IsCloudUsable() || UploadCampaign(campaign, CampaignBase(name), progress);
}

void CAppSave::CloseCampaign() { m_dbGameState.RemoveChild("campaign"); }

bool CAppSave::DeleteCampaign(const char* name) {
	if (IsCloudBusy())
		return false;
	DeleteLocalFiles(CampaignBase(MakeCampaignName(name)));
	RefreshLocalList();
	if (name) {
		const DBRef cloud = GetCloudList();
		cloud.RemoveParameter(name);
		cloud.GetOrCreateChild("meta").RemoveParameter(name);
	}
	if (!IsCloudUsable())
		return true;
	return DeleteCloudFiles(CampaignBase(MakeCampaignName(name)));
}

bool CAppSave::DeleteAllSaves(TArray<String>* pLeft) {
	if (IsCloudBusy())
		return false;
	RefreshLocalList();
	const DBRef local = GetLocalList();
	for (UI32 i = 0; i < local.GetParameterCount(); ++i) {
		const String name = local.Get()->GetParamName(i);
		DeleteLocalFiles(CampaignBase(MakeCampaignName(name.GetText())));
	}
	// What is left: meta files whose save files were gone already, and
	// files that would not go.
	bool bAllGone = true;
	TArray<String> files;
	ListCampaignFiles(files);
	CFileDevice* pDevice = SaveDevice();
	for (UI32 i = 0; i < files.GetCount(); ++i) {
		if (pDevice && pDevice->RemoveFile(files[i].GetText()))
			continue;
		bAllGone = false;
		if (pLeft)
			pLeft->Add(files[i]);
	}
	for (const DBRef& list : {local, GetCloudList()}) {
		list.ClearParameters();
		list.GetOrCreateChild("meta").ClearParameters();
	}
	if (!bAllGone)
		RefreshLocalList();
	if (!IsCloudUsable())
		return bAllGone;
	return DeleteCloudFiles(String("*.*")) && bAllGone;
}

bool CAppSave::ExportCampaign(const char* name) {
	// The campaign to export is read into a scratch node beside the live
	// one: exporting during play must leave the simulation's campaign bound
	// and saved as it was.
	m_dbGameState.RemoveChild("export");
	const DBRef scratch = m_dbGameState.GetOrCreateChild("export");
	DBRef campaign = scratch.GetOrCreateChild("campaign");
	const String reduced = MakeCampaignName(name);
	I32 slot = 1;
	bool ok = LoadNode(campaign, CampaignBase(reduced), slot);
	if (ok) {
		const String stored = campaign.GetString("campaign_name", EmptyString());
		ok = !stored.IsEmpty() && UploadExport(campaign, CampaignBase(stored), campaign.GetUI64("campaign_progress", 0));
	}
	m_dbGameState.RemoveChild("export");
	return ok;
}

bool CAppSave::UploadExport(const DBRef& node, const String& base, UI64 progress) {
	CPlatform* pPlatform = Platform();
	CUploadDevice* pUpload = pPlatform ? pPlatform->GetUploadDevice() : nullptr;
	// The device refuses without an address it accepted.
	if (!pUpload)
		return false;
	const String fileName = MakeCloudFileName(base, progress);
	CMemoryStream save(0x20000, true, 64);
	if (!WriteTree(node, &save))
		return false;
	save.Seek(0, 0);
	if (!pUpload->Upload(fileName, &save))
		return false;
	CMemoryStream metaStream(256, true, 64);
	if (WriteMetaRecord(node, progress, &metaStream)) {
		metaStream.Seek(0, 0);
		String metaName(fileName);
		metaName.Append(".meta");
		pUpload->Upload(metaName, &metaStream);
	}
	return true;
}

bool CAppSave::WriteMetaRecord(const DBRef& node, UI64 progress, ISeekableStream* pOut) {
	SSaveMeta meta;
	meta.m_bValid = true;
	meta.m_uiProgress = progress;
	meta.m_strInfo = node.GetString("meta_info", EmptyString());
	return pOut && meta.Write(pOut);
}

// ---- lists and titles -------------------------------------------------------------

void CAppSave::RefreshLists() {
	ListenToCloud();
	RefreshLocalList();
	CPlatform* pPlatform = Platform();
	CCloudDevice* pCloud = pPlatform ? pPlatform->GetCloudDevice() : nullptr;
	if (IsCloudUsable() && !pCloud->HasPendingOperations())
		pCloud->EnumerateCloudFiles(String(kFilePrefix));
}

namespace {

// A campaign's save or meta file ("TQV_camp." + campaign + "_A" or "_B" +
// ".sav" or ".meta"): its campaign and its name without the extension.
bool SplitCampaignFile(const String& name, const char* extension, String& campaign, String& stem) {
	String path = name;
	NormalizePath(path);
	const I32 dot = FindLastChar(path, '.');
	if (dot < 0 || std::strcmp(path.GetText() + dot + 1, extension) != 0)
		return false;
	stem.Assign(path.GetText(), dot);
	const I32 prefixLength = I32(std::strlen(kFilePrefix) + std::strlen(kCampaignPrefix));
	if (stem.GetLength() < prefixLength + 2)
		return false;
	String rest;
	rest.Assign(stem.GetText() + prefixLength, stem.GetLength() - prefixLength);
	const char last = LowerAscii(rest[rest.GetLength() - 1]);
	if (rest[rest.GetLength() - 2] != '_' || (last != 'a' && last != 'b'))
		return false;
	campaign.Assign(rest.GetText(), rest.GetLength() - 2);
	return true;
}

// The names of the documents folder that match "TQV_camp.*.*".
void ListCampaignNames(TArray<String>& names) {
	CFileDevice* pDevice = SaveDevice();
	if (!pDevice)
		return;
	String pattern(kFilePrefix);
	pattern.Append(kCampaignPrefix);
	pattern.Append("*.*");
	pDevice->ListFiles(pattern.GetText(), names);
}

} // namespace

void CAppSave::ListCampaignFiles(TArray<String>& files) {
	TArray<String> names;
	ListCampaignNames(names);
	String campaign, stem;
	for (UI32 i = 0; i < names.GetCount(); ++i)
		if (SplitCampaignFile(names[i], "sav", campaign, stem) || SplitCampaignFile(names[i], "meta", campaign, stem))
			files.Add(names[i]);
}

void CAppSave::RefreshLocalList() {
	ListenToCloud();
	const DBRef local = GetLocalList();
	const DBRef meta = local.GetOrCreateChild("meta");
	local.ClearParameters();
	meta.ClearParameters();
	CFileDevice* pDevice = SaveDevice();
	if (!pDevice)
		return;
	TArray<String> names;
	ListCampaignNames(names);
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		String campaign, stem;
		if (!SplitCampaignFile(names[i], "sav", campaign, stem))
			continue;
		UI64 best = local.GetUI64(campaign.GetText(), 0);
		String metaName(stem);
		metaName.Append(".meta");
		if (TSmartPtr<CFile> pFile = pDevice->OpenRead(metaName.GetText(), 0)) {
			SSaveMeta record;
			if (record.Read(pFile->GetStream()) && best <= record.m_uiProgress) {
				meta.SetString(campaign.GetText(), record.m_strInfo);
				best = record.m_uiProgress;
			}
		}
		local.SetUI64(campaign.GetText(), best);
	}
}

void CAppSave::GetSaveSlots(TArray<SSaveSlotInfo>& out) {
	RefreshLists();
	out.RemoveAll();
	const DBRef local = GetLocalList();
	const DBRef localMeta = local.GetOrCreateChild("meta");
	for (UI32 i = 0; i < local.GetParameterCount(); ++i) {
		SSaveSlotInfo info;
		info.m_strName = local.Get()->GetParamName(i);
		info.m_strInfo = localMeta.GetString(info.m_strName.GetText(), EmptyString());
		info.m_uiProgress = local.GetUI64(info.m_strName.GetText(), 0);
		info.m_bLocal = true;
		out.Add(info);
	}
	const DBRef cloud = GetCloudList();
	const DBRef cloudMeta = cloud.GetOrCreateChild("meta");
	for (UI32 i = 0; i < cloud.GetParameterCount(); ++i) {
		const String name = cloud.Get()->GetParamName(i);
		const UI64 progress = cloud.GetUI64(name.GetText(), 0);
		SSaveSlotInfo* pEntry = nullptr;
		for (UI32 j = 0; j < out.GetCount() && !pEntry; ++j)
			if (EqualsIgnoringCase(out[j].m_strName, name))
				pEntry = &out[j];
		if (pEntry) {
			pEntry->m_bInCloud = true;
			if (pEntry->m_uiProgress < progress) {
				pEntry->m_strInfo = cloudMeta.GetString(name.GetText(), EmptyString());
				pEntry->m_uiProgress = progress;
			}
			continue;
		}
		SSaveSlotInfo info;
		info.m_strName = name;
		info.m_strInfo = cloudMeta.GetString(name.GetText(), EmptyString());
		info.m_uiProgress = progress;
		info.m_bInCloud = true;
		out.Add(info);
	}
}

String CAppSave::MakeCampaignName(const char* text) {
	String name;
	for (const char* p = text; p && *p; ++p) {
		const char c = *p;
		if (c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
			name.Append(&c, 1);
	}
	return name.IsEmpty() ? String("unknown_campaign") : name;
}

namespace {
DBRef FindChildIgnoringCase(const DBRef& parent, const String& name) {
	for (I32 i = 0; i < parent.GetChildCount(); ++i) {
		const DBRef child = parent.GetChild(i);
		if (EqualsIgnoringCase(child.GetName(), name))
			return child;
	}
	return DBRef();
}

// The entry's "name" key as the player reads it; the locale manager's
// tables are not part of the program yet, so a key reads as itself.
// The part's "name" is a text key: its translation, or the key itself.
StringW DisplayName(const DBRef& entry) {
	const String& key = entry.GetString("name", entry.GetName());
	return SLocString(key).GetString();
}

I32 FindUnit(const StringW& text, char16_t unit, bool bLast) {
	I32 found = -1;
	for (I32 i = 0; i < text.GetLength(); ++i) {
		if (text[i] == unit) {
			found = i;
			if (!bLast)
				break;
		}
	}
	return found;
}
} // namespace

bool CAppSave::ResolveCampaignName(const String& id, DBRef& first, DBRef& second) const {
	TArray<String> pieces;
	String piece;
	for (I32 i = 0; i <= id.GetLength(); ++i) {
		if (i == id.GetLength() || id[i] == '_') {
			if (!piece.IsEmpty())
				pieces.Add(piece);
			piece.Clear();
		} else {
			piece.Append(id.GetText() + i, 1);
		}
	}
	if (pieces.GetCount() < 3)
		return false;
	const DBRef names = m_dbGameState.GetParent().ResolvePath("/game.ui.campaign_names");
	first = FindChildIgnoringCase(names.FindChild("part_a"), pieces[0]);
	second = FindChildIgnoringCase(names.FindChild("part_b"), pieces[1]);
	return first.IsValid() && second.IsValid();
}

StringW CAppSave::GetCampaignTitle(const String& id) const {
	DBRef first, second;
	if (!ResolveCampaignName(id, first, second))
		return StringW("<INVALID NAME>");
	StringW a = DisplayName(first);
	StringW b = DisplayName(second);
	const I32 open = FindUnit(b, u'(', false);
	const I32 close = FindUnit(b, u')', true);
	if (open >= 0 && close >= 0 && open < close) {
		StringW suffix;
		suffix.Assign(b.GetText() + open + 1, close - open - 1);
		a.Append(suffix);
		I32 start = close + 1;
		while (start < b.GetLength() && b[start] == u' ')
			++start;
		StringW rest;
		rest.Assign(b.GetText() + start, b.GetLength() - start);
		b = rest;
	}
	a.Append(u" ");
	a.Append(b);
	return a;
}

} // namespace vorn
