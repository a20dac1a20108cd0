/*
 * AppSave.h: CAppSave, the save manager. It keeps the save root "gamestate"
 * (the player profile, the live campaign and the lists of saved campaigns)
 * and stores the profile and each campaign in an alternating pair of
 * compressed files in the documents folder: every save goes to the file
 * that was not loaded last, so a save cut short by a crash or a full disk
 * leaves the other file, the last good save, untouched, and the next load
 * takes the newer of the two that still reads. A file reads only when
 * zlib's own check accepts the whole stream, so a damaged file never
 * yields a partial tree.
 * The cloud copies need a cloud device that the player allowed; without one
 * the manager works on the local files alone. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/platform/net/OnlineDevices.h"
#include "game/sim/round/SimSlotSummary.h"

namespace vorn {

class ILog;
class ISeekableStream;

// A campaign's check against its cloud copies.
struct SCloudCampaignRead {
	bool m_bActive = false;
	UI64 m_uiProgress = 0;
	String m_strPrefix;
	String m_strFile;
	DBRef m_dbCampaign;
	// The campaign's older copies and stray meta files: deleted only once
	// the chosen copy has been read.
	TArray<String> m_aObsolete;
	// The copies that may still be read, newest first: a chosen copy that
	// does not read gives way to the next.
	TArray<String> m_aCandidates;
	// The local files loaded: a failed cloud read leaves the campaign.
	bool m_bLocalLoaded = false;
	// Local files were there and did not load: the check says what it
	// loaded in their place.
	bool m_bLocalDamaged = false;
};

class CAppSave : public CRefObject {
public:
	static constexpr UI32 SAVE_MAGIC = 0x54515673; // "sVQT"
	static constexpr UI32 SAVE_VERSION = 1000;
	// A header's uncompressed length beyond this many times the compressed
	// data, or beyond the absolute cap, is not believed.
	static constexpr UI32 MAX_INFLATE_RATIO = 64;
	static constexpr UI32 MAX_INFLATED_SIZE = 256u << 20;
	// Every save and cloud file name starts with the prefix; a campaign's
	// base name is "camp." + its name.
	static constexpr const char* FILE_PREFIX = "TQV_";
	static constexpr const char* CAMPAIGN_PREFIX = "camp.";
	static String CampaignBase(const String& name);

	// The save root becomes the root's child "gamestate", made when missing.
	explicit CAppSave(const DBRef& databaseRoot);
	~CAppSave() override;
	VORN_DECLARE_CLASS()

	// ---- files -----------------------------------------------------------
	// Slot 1 names "_A" and becomes 2, slot 2 names "_B" and becomes 1; any
	// other slot becomes 0 and names nothing.
	static String MakeFileName(const String& base, I32& slot);
	// Stamps the root's save parameters (the revision among them) and writes
	// the compressed save stream.
	static bool WriteTree(const DBRef& root, ISeekableStream* pOut);
	// The root node of one save stream; null for anything that is not a
	// whole, undamaged save of this format, with the reason in *ppWhy.
	DBRef ReadTree(ISeekableStream* pIn, const char** ppWhy = nullptr) const;
	// Writes the node to the file the slot names, then moves the slot on. A
	// file that cannot be created or written whole is named in the log with
	// the reason; the slot then stays, and the other file keeps the last save.
	bool SaveNode(const DBRef& node, const String& base, I32& slot, UI64 progress);
	// Puts the newer readable file of the pair in the node's place (the
	// reference then names the loaded node); the slot names the other file.
	// A file of the pair that is there but does not load is named in the
	// log with the reason, and what happened instead: the other file
	// loaded, or pszKept (what the node stays) when neither did.
	bool LoadNode(DBRef& node, const String& base, I32& slot, const char* pszKept = nullptr);
	bool DeleteLocalFiles(const String& base);

	// Where the save manager says what it skipped; null: nowhere.
	void SetLog(ILog* pLog) { m_pLog = pLog; }

	// ---- the save root ---------------------------------------------------
	void Update();
	// The cloud gate: closed only while a usable cloud has work pending.
	bool IsCloudBusy() const;
	// A campaign save's cloud copy that waits for the gate to open (the
	// local files hold that save already); Update sends it.
	bool HasQueuedCloudCopy() const { return m_queuedCopy.m_bQueued; }
	// Sends the queued copy when the gate is open; whether one went.
	bool SendQueuedCloudCopy();
	bool IsCloudUsable() const;
	const DBRef& GetSaveRoot() const { return m_dbGameState; }
	DBRef GetProfile();
	bool LoadProfile();
	bool SaveProfile();

	// ---- campaigns -------------------------------------------------------
	DBRef GetCampaign() const { return m_dbGameState.GetOrCreateChild("campaign"); }
	bool HasCampaign() const { return m_dbGameState.FindChild("campaign").IsValid(); }
	bool NewCampaign(const char* name, const String& settingsName);
	bool LoadCampaign(const char* name);
	// Writes the campaign's local file at once, busy cloud or not: only a
	// running cloud check, which may still put another copy in the
	// campaign's place, turns it away. The cloud copy follows when the gate
	// opens; of the saves made while it is closed only the newest is sent.
	bool SaveCampaign();
	void CloseCampaign();
	bool DeleteCampaign(const char* name);
	// Deletes every campaign's pair and meta files found in the documents
	// folder; false when the cloud is busy or a file would not go, each
	// such file then named in *pLeft.
	bool DeleteAllSaves(TArray<String>* pLeft = nullptr);
	// Uploads a copy of the saved campaign for development; the live
	// campaign stays as it is.
	bool ExportCampaign(const char* name);

	// ---- lists and titles ------------------------------------------------
	DBRef GetLocalList() const { return m_dbGameState.GetOrCreateChild("local_list"); }
	DBRef GetCloudList() const { return m_dbGameState.GetOrCreateChild("cloud_list"); }
	void RefreshLists();
	void RefreshLocalList();
	void GetSaveSlots(TArray<SSaveSlotInfo>& out);
	static String MakeCampaignName(const char* text);
	bool ResolveCampaignName(const String& id, DBRef& first, DBRef& second) const;
	StringW GetCampaignTitle(const String& id) const;

	I32 GetProfileSlot() const { return m_iProfileSlot; }
	I32 GetCampaignSlot() const { return m_iCampaignSlot; }

	// ---- cloud copies ----------------------------------------------------
	// "TQV_" + base + "." + progress, and "TQV_" + base.
	static String MakeCloudFileName(const String& base, UI64 progress);
	static String MakeCloudPrefix(const String& base);
	// The campaign and the progress a cloud file's name holds.
	static void ParseCloudName(const String& name, String& campaign, UI64& progress);
	void ListenToCloud();
	// Queued while the gate is closed (replacing a copy queued before).
	bool UploadCampaign(const DBRef& node, const String& base, UI64 progress);
	bool ReadCloudCampaign(const DBRef& node, const String& base, UI64 progress);
	// "*.*" deletes every cloud file.
	bool DeleteCloudFiles(const String& base);
	void ResetCloudRead();
	void OnCloudRead(Event_CloudRead& e);
	void OnCloudWrite(Event_CloudWrite& e);
	void OnCloudList(Event_CloudList& e);
	const SCloudCampaignRead& GetCloudRead() const { return m_cloudRead; }
	// A cloud copy read whole or stored in this session: the copies older
	// than it may go.
	bool IsCheckedCopy(const String& name) const;
	bool IsCloudDeleting() const { return m_bCloudDelete; }

private:
	// A cloud copy made at its save and sent later: the bytes of that save,
	// not of the campaign as it is by then.
	struct SQueuedCopy {
		bool m_bQueued = false;
		String m_strName;
		String m_strInfo;
		UI64 m_uiProgress = 0;
		TArray<byte> m_aSave;
	};
	bool SendCloudCopy(const String& fileName, const TArray<byte>& save, const String& info, UI64 progress);
	bool UploadExport(const DBRef& node, const String& base, UI64 progress);
	// Names the save file that failed and why: the C library's error, or
	// pszWhat when there is none.
	void ReportSaveFailure(const String& fileName, int error, const char* pszWhat) const;
	// The node's meta record (the progress and its "meta_info").
	static bool WriteMetaRecord(const DBRef& node, UI64 progress, ISeekableStream* pOut);
	void OnCloudMetaRead(Event_CloudRead& e);
	void OnCloudListForRead(const Event_CloudList& e);
	void OnCloudListForDelete(const Event_CloudList& e);
	void MergeCloudList(const Event_CloudList& e);
	// Reads the next candidate of the check; false when none is left or the
	// device refused.
	bool ReadNextCandidate();
	void NoteCheckedCopy(const String& name);
	bool IsCampaignFile(const String& name) const;
	// The campaign save and meta files of the documents folder, by name.
	static void ListCampaignFiles(TArray<String>& files);

	I32 m_iProfileSlot = 0;
	I32 m_iCampaignSlot = 0;
	bool m_bRefreshLists = false;
	DBRef m_dbGameState;
	SCloudCampaignRead m_cloudRead;
	SQueuedCopy m_queuedCopy;
	TArray<String> m_aCheckedCopies;
	bool m_bCloudDelete = false;
	bool m_bCloudDeleteAll = false;
	String m_strDeletePrefix;
	TEventListener<Event_CloudRead> m_cbCloudRead;
	TEventListener<Event_CloudWrite> m_cbCloudWrite;
	TEventListener<Event_CloudList> m_cbCloudList;
	CCloudDevice* m_pListening = nullptr;
	ILog* m_pLog = nullptr;
};

} // namespace vorn
