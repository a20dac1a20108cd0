// The save manager's cloud copies: every campaign save writes a copy named
// by the campaign and its progress, the cloud list keeps each campaign's
// newest copy and deletes the others, a campaign load takes a copy at least
// as far advanced as the local one, and deletions reach the cloud's files.
#include "game/app/save/AppSave.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/text/StringUtil.h"
#include "engine/platform/Platform.h"
#include "game/app/save/SaveMeta.h"

#include <cstring>

namespace vorn {

namespace {

const char* const kMetaSuffix = ".meta";

CCloudDevice* CloudDevice() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetCloudDevice() : nullptr;
}

bool EndsWithMeta(const String& name) {
	const I32 n = name.GetLength();
	return n >= 5 && String(name.GetText() + n - 5).Equals(String(kMetaSuffix), true);
}

String StripMeta(const String& name) {
	String stripped;
	stripped.Assign(name.GetText(), name.GetLength() - 5);
	return stripped;
}

I32 FindLast(const String& text, char c) {
	for (I32 i = text.GetLength() - 1; i >= 0; --i)
		if (text[i] == c)
			return i;
	return -1;
}

UI64 ParseProgress(const char* text) { return ParseIntegerText<UI64>(text, false); }

// A campaign the lists can hold: campaign names are reduced to letters,
// digits and "_", and a parameter name with a '.' would read as a path.
bool IsListableCampaign(const String& campaign) {
	if (campaign.IsEmpty())
		return false;
	for (I32 i = 0; i < campaign.GetLength(); ++i)
		if (campaign[i] == '.' || campaign[i] == '/')
			return false;
	return true;
}

// Whether the list already records a name (its parameters compare ignoring
// ASCII case).
bool ListHas(const DBRef& list, const String& name) { return list.HasParameter(name.GetText()); }

} // namespace

String CAppSave::MakeCloudFileName(const String& base, UI64 progress) {
	String name = MakeCloudPrefix(base);
	String number;
	number.Format(".%llu", static_cast<unsigned long long>(progress));
	name.Append(number);
	return name;
}

String CAppSave::MakeCloudPrefix(const String& base) {
	String prefix(FILE_PREFIX);
	prefix.Append(base);
	return prefix;
}

void CAppSave::ParseCloudName(const String& name, String& campaign, UI64& progress) {
	const I32 last = FindLast(name, '.');
	I32 first = -1;
	for (I32 i = 0; i < name.GetLength(); ++i)
		if (name[i] == '.') {
			first = i;
			break;
		}
	if (last < 0) {
		campaign = name;
		progress = 0;
		return;
	}
	progress = ParseProgress(name.GetText() + last + 1);
	if (first == last)
		campaign = name;
	else
		campaign.Assign(name.GetText() + first + 1, last - first - 1);
}

bool CAppSave::IsCloudUsable() const {
	const CCloudDevice* pCloud = CloudDevice();
	return pCloud && pCloud->IsReady() && !pCloud->IsDisabled() && pCloud->IsUserAllowed();
}

bool CAppSave::IsCloudBusy() const {
	if (!IsCloudUsable())
		return false;
	return CloudDevice()->HasPendingOperations() || m_cloudRead.m_bActive || m_bCloudDelete;
}

void CAppSave::ListenToCloud() {
	CCloudDevice* pCloud = CloudDevice();
	if (!pCloud || pCloud == m_pListening)
		return;
	m_cbCloudRead.Subscribe(pCloud->m_evRead, this, &CAppSave::OnCloudRead);
	m_cbCloudWrite.Subscribe(pCloud->m_evWrite, this, &CAppSave::OnCloudWrite);
	m_cbCloudList.Subscribe(pCloud->m_evList, this, &CAppSave::OnCloudList);
	m_pListening = pCloud;
}

bool CAppSave::UploadCampaign(const DBRef& node, const String& base, UI64 progress) {
	ListenToCloud();
	if (!CloudDevice())
		return false;
	CMemoryStream save(0x20000, true, 64);
	// The copy is of the save just written: it keeps that save's revision
	// rather than counting as one more save.
	const UI64 revision = node.GetUI64("APPSAVE_REVISION", 0);
	if (revision > 0)
		node.SetUI64("APPSAVE_REVISION", revision - 1);
	if (!WriteTree(node, &save))
		return false;
	SQueuedCopy copy;
	copy.m_strName = MakeCloudFileName(base, progress);
	copy.m_strInfo = node.GetString("meta_info", EmptyString());
	copy.m_uiProgress = progress;
	if (!copy.m_aSave.SetCount(save.GetSize()))
		return false;
	if (save.GetSize() > 0)
		std::memcpy(copy.m_aSave.GetData(), save.GetData(), save.GetSize());
	if (!IsCloudBusy()) {
		// A copy still queued is older than this one.
		m_queuedCopy = SQueuedCopy();
		return SendCloudCopy(copy.m_strName, copy.m_aSave, copy.m_strInfo, copy.m_uiProgress);
	}
	// The device may still list, read or delete for the copy before: a
	// newer save while it works replaces the copy that waits.
	copy.m_bQueued = true;
	m_queuedCopy = copy;
	return true;
}

bool CAppSave::SendQueuedCloudCopy() {
	if (!m_queuedCopy.m_bQueued || !IsCloudUsable() || IsCloudBusy())
		return false;
	SQueuedCopy copy = m_queuedCopy;
	m_queuedCopy = SQueuedCopy();
	return SendCloudCopy(copy.m_strName, copy.m_aSave, copy.m_strInfo, copy.m_uiProgress);
}

bool CAppSave::SendCloudCopy(const String& fileName, const TArray<byte>& save, const String& info, UI64 progress) {
	CCloudDevice* pCloud = CloudDevice();
	if (!pCloud)
		return false;
	CConstBufferStream stream(save.GetCount() ? save.GetData() : nullptr, save.GetCount());
	const bool bStarted = pCloud->HasFileDescriptions() ? pCloud->WriteCloudFileWithDescription(fileName, &stream, info)
														: pCloud->WriteCloudFile(fileName, &stream);
	if (!bStarted && m_pLog)
		m_pLog->Printf("AppSave: the cloud copy '%s' could not be stored (the cloud refused it); the cloud keeps its "
					   "older copies\r\n",
			fileName.GetText());
	if (!bStarted || pCloud->HasFileDescriptions())
		return bStarted;
	SSaveMeta meta;
	meta.m_bValid = true;
	meta.m_uiProgress = progress;
	meta.m_strInfo = info;
	CMemoryStream metaStream(256, true, 64);
	if (meta.Write(&metaStream)) {
		metaStream.Seek(0, 0);
		String metaName(fileName);
		metaName.Append(kMetaSuffix);
		pCloud->WriteCloudFile(metaName, &metaStream);
	}
	return true;
}

bool CAppSave::ReadCloudCampaign(const DBRef& node, const String& base, UI64 progress) {
	if (!node.GetParent().IsValid())
		return false;
	ListenToCloud();
	m_cloudRead.m_bActive = true;
	m_cloudRead.m_uiProgress = progress;
	m_cloudRead.m_strPrefix = MakeCloudPrefix(base);
	m_cloudRead.m_strFile.Clear();
	m_cloudRead.m_dbCampaign = node;
	m_cloudRead.m_aObsolete.RemoveAll();
	m_cloudRead.m_aCandidates.RemoveAll();
	CCloudDevice* pCloud = CloudDevice();
	if (!pCloud || !pCloud->EnumerateCloudFiles(m_cloudRead.m_strPrefix)) {
		ResetCloudRead();
		return false;
	}
	// A listing raised inside the call has settled the check already when
	// it found no copy to read.
	return m_cloudRead.m_bActive;
}

bool CAppSave::DeleteCloudFiles(const String& base) {
	ListenToCloud();
	m_bCloudDelete = true;
	if (base == String("*.*")) {
		m_strDeletePrefix.Clear();
		m_bCloudDeleteAll = true;
	} else {
		m_strDeletePrefix = MakeCloudPrefix(base);
		m_bCloudDeleteAll = false;
	}
	CCloudDevice* pCloud = CloudDevice();
	if (!pCloud || !pCloud->EnumerateCloudFiles(m_strDeletePrefix)) {
		m_bCloudDelete = m_bCloudDeleteAll = false;
		m_strDeletePrefix.Clear();
		return false;
	}
	return true;
}

void CAppSave::ResetCloudRead() {
	m_cloudRead.m_bActive = false;
	m_cloudRead.m_uiProgress = 0;
	m_cloudRead.m_dbCampaign = DBRef();
	m_cloudRead.m_strPrefix.Clear();
	m_cloudRead.m_strFile.Clear();
	m_cloudRead.m_aObsolete.RemoveAll();
	m_cloudRead.m_aCandidates.RemoveAll();
	m_cloudRead.m_bLocalLoaded = false;
	m_cloudRead.m_bLocalDamaged = false;
}

bool CAppSave::IsCheckedCopy(const String& name) const {
	for (UI32 i = 0; i < m_aCheckedCopies.GetCount(); ++i)
		if (m_aCheckedCopies[i].Equals(name, true))
			return true;
	return false;
}

void CAppSave::NoteCheckedCopy(const String& name) {
	if (!name.IsEmpty() && !EndsWithMeta(name) && !IsCheckedCopy(name))
		m_aCheckedCopies.Add(name);
}

// A campaign's files are matched up to the '.' after its name, so a name
// that begins another campaign's name never takes that one's files.
bool CAppSave::IsCampaignFile(const String& name) const {
	String prefix(m_cloudRead.m_bActive ? m_cloudRead.m_strPrefix : m_strDeletePrefix);
	prefix.Append(".");
	return name.StartsWith(prefix.GetText(), true);
}

void CAppSave::OnCloudRead(Event_CloudRead& e) {
	if (EndsWithMeta(e.m_Name)) {
		OnCloudMetaRead(e);
		return;
	}
	if (!m_cloudRead.m_bActive)
		return;
	const DBRef campaign = m_cloudRead.m_dbCampaign;
	const DBRef parent = campaign.GetParent();
	const String file = m_cloudRead.m_strFile;
	const char* why = e.m_uiResult == Event_CloudRead::RESULT_MISSING ? "it is missing" : "it cannot be read";
	DBRef tree;
	if (e.m_uiResult == Event_CloudRead::RESULT_OK && e.m_Name.Equals(file, true) && e.m_aData.GetCount() > 0) {
		CConstBufferStream stream(&e.m_aData[0], e.m_aData.GetCount());
		tree = ReadTree(&stream, &why);
	}
	if (tree.IsValid() && parent.IsValid()) {
		DBRef old = campaign;
		old.RemoveFromParent();
		parent.AddChild(tree, false);
		NoteCheckedCopy(file);
		if (m_pLog && m_cloudRead.m_bLocalDamaged)
			m_pLog->Printf("AppSave: the cloud copy '%s' is loaded\r\n", file.GetText());
		// The copy that won is in place: the older ones may go now.
		if (CCloudDevice* pCloud = CloudDevice())
			for (UI32 i = 0; i < m_cloudRead.m_aObsolete.GetCount(); ++i)
				pCloud->DeleteCloudFile(m_cloudRead.m_aObsolete[i]);
		ResetCloudRead();
		return;
	}
	// An older copy may still read; the copy that did not stays for a later
	// look, and so does everything older.
	if (parent.IsValid() && ReadNextCandidate()) {
		if (m_pLog)
			m_pLog->Printf("AppSave: the cloud copy '%s' is damaged (%s); '%s' is tried next\r\n", file.GetText(), why,
				m_cloudRead.m_strFile.GetText());
		return;
	}
	if (m_pLog)
		m_pLog->Printf("AppSave: the cloud copy '%s' is damaged (%s); %s\r\n", file.GetText(), why,
			m_cloudRead.m_bLocalLoaded ? "the local save stays" : "nothing is loaded");
	if (!m_cloudRead.m_bLocalLoaded && parent.IsValid()) {
		// Only the empty node of a failed local load goes; a campaign that
		// loaded from its files stays.
		DBRef old = campaign;
		old.RemoveFromParent();
	}
	ResetCloudRead();
}

bool CAppSave::ReadNextCandidate() {
	CCloudDevice* pCloud = CloudDevice();
	if (!pCloud || m_cloudRead.m_aCandidates.GetCount() == 0)
		return false;
	m_cloudRead.m_strFile = m_cloudRead.m_aCandidates[0];
	m_cloudRead.m_aCandidates.RemoveAt(0);
	const String& file = m_cloudRead.m_strFile;
	m_cloudRead.m_uiProgress = ParseProgress(file.GetText() + FindLast(file, '.') + 1);
	return pCloud->ReadCloudFile(file);
}

void CAppSave::OnCloudMetaRead(Event_CloudRead& e) {
	if (e.m_uiResult != Event_CloudRead::RESULT_OK || e.m_aData.GetCount() == 0)
		return;
	CConstBufferStream stream(&e.m_aData[0], e.m_aData.GetCount());
	SSaveMeta meta;
	if (!meta.Read(&stream) || !meta.m_bValid)
		return;
	String campaign;
	UI64 progress = 0;
	ParseCloudName(StripMeta(e.m_Name), campaign, progress);
	if (IsListableCampaign(campaign))
		GetCloudList().GetOrCreateChild("meta").SetString(campaign.GetText(), meta.m_strInfo);
}

void CAppSave::OnCloudWrite(Event_CloudWrite& e) {
	m_bRefreshLists = true;
	if (!e.m_bFailed)
		NoteCheckedCopy(e.m_Name);
	if (e.m_bFailed && m_pLog)
		m_pLog->Printf("AppSave: the cloud copy '%s' could not be stored (%s); the cloud keeps its older copies\r\n",
			e.m_strAsked.IsEmpty() ? "?" : e.m_strAsked.GetText(),
			e.m_iError != 0 ? std::strerror(e.m_iError) : "the cloud refused it");
}

void CAppSave::OnCloudList(Event_CloudList& e) {
	if (m_cloudRead.m_bActive)
		OnCloudListForRead(e);
	else if (m_bCloudDelete)
		OnCloudListForDelete(e);
	else
		MergeCloudList(e);
}

void CAppSave::OnCloudListForRead(const Event_CloudList& e) {
	// The copies at least as far advanced as the local save, newest first;
	// of two with one progress the one listed later comes first.
	TArray<String> candidates, metas, older;
	TArray<UI64> progresses;
	for (UI32 i = 0; i < e.m_aEntries.GetCount(); ++i) {
		const String& name = e.m_aEntries[i].m_Name;
		if (!IsCampaignFile(name))
			continue;
		if (EndsWithMeta(name)) {
			metas.Add(name);
			continue;
		}
		const UI64 progress = ParseProgress(name.GetText() + FindLast(name, '.') + 1);
		if (progress < m_cloudRead.m_uiProgress) {
			older.Add(name);
			continue;
		}
		UI32 at = 0;
		while (at < progresses.GetCount() && progresses[at] > progress)
			++at;
		candidates.Insert(at, name);
		progresses.Insert(at, progress);
	}
	if (candidates.GetCount() == 0) {
		if (m_pLog && m_cloudRead.m_bLocalDamaged)
			m_pLog->Printf("AppSave: the cloud holds no copy of '%s' either; nothing is loaded\r\n",
				m_cloudRead.m_strPrefix.GetText());
		ResetCloudRead();
		return;
	}
	// Once a copy has been read, the copies older than the local save go,
	// and the meta files of those and of no listed copy; the candidates
	// keep theirs.
	m_cloudRead.m_aObsolete = older;
	for (UI32 i = 0; i < metas.GetCount(); ++i)
		if (candidates.Find(StripMeta(metas[i])) == TArray<String>::NOT_FOUND)
			m_cloudRead.m_aObsolete.Add(metas[i]);
	m_cloudRead.m_aCandidates = candidates;
	if (!ReadNextCandidate())
		ResetCloudRead();
}

void CAppSave::OnCloudListForDelete(const Event_CloudList& e) {
	if (CCloudDevice* pCloud = CloudDevice()) {
		for (UI32 i = 0; i < e.m_aEntries.GetCount(); ++i) {
			const String& name = e.m_aEntries[i].m_Name;
			const I32 last = FindLast(name, '.');
			if (last < 0 || last + 1 >= name.GetLength())
				continue;
			if (m_bCloudDeleteAll || IsCampaignFile(name))
				pCloud->DeleteCloudFile(name);
		}
	}
	m_bCloudDelete = m_bCloudDeleteAll = false;
	m_strDeletePrefix.Clear();
}

void CAppSave::MergeCloudList(const Event_CloudList& e) {
	const DBRef list = GetCloudList();
	const DBRef meta = list.GetOrCreateChild("meta");
	const DBRef old = list.Clone();
	const DBRef oldMeta = old.FindChild("meta");
	list.ClearParameters();
	meta.ClearParameters();
	TArray<String> obsolete;
	auto addObsolete = [&obsolete](const String& name) {
		for (UI32 i = 0; i < obsolete.GetCount(); ++i)
			if (obsolete[i] == name)
				return;
		obsolete.Add(name);
	};
	TArray<String> seen, metas, copies, campaigns;
	TArray<UI64> progresses;
	for (UI32 i = 0; i < e.m_aEntries.GetCount(); ++i) {
		const SCloudEntry& entry = e.m_aEntries[i];
		// A name listed twice is one file: taken twice it would count as an
		// older copy of itself and be deleted.
		if (seen.Find(entry.m_Name) != TArray<String>::NOT_FOUND)
			continue;
		seen.Add(entry.m_Name);
		if (EndsWithMeta(entry.m_Name)) {
			metas.Add(entry.m_Name);
			continue;
		}
		String campaign;
		UI64 progress = 0;
		ParseCloudName(entry.m_Name, campaign, progress);
		// A file of no form this game writes is left alone.
		if (!IsListableCampaign(campaign))
			continue;
		copies.Add(entry.m_Name);
		campaigns.Add(campaign);
		progresses.Add(progress);
		if (ListHas(list, campaign) && list.GetUI64(campaign.GetText(), 0) >= progress)
			continue;
		list.SetUI64(campaign.GetText(), progress);
		String summary = entry.m_Description;
		if (summary.IsEmpty() && ListHas(old, campaign) && old.GetUI64(campaign.GetText(), 0) == progress)
			summary = oldMeta.GetString(campaign.GetText(), EmptyString());
		meta.SetString(campaign.GetText(), summary);
	}
	// A copy goes only when a newer one of its campaign was read whole or
	// stored in this session: the newest copy listed may be damaged, and
	// the one before it the last that reads.
	TArray<String> kept;
	for (UI32 i = 0; i < copies.GetCount(); ++i) {
		bool bPassed = false;
		for (UI32 k = 0; k < copies.GetCount() && !bPassed; ++k)
			bPassed = progresses[k] > progresses[i] && campaigns[k].Equals(campaigns[i], true) && IsCheckedCopy(copies[k]);
		// One progress listed twice under two names is one save twice.
		for (UI32 k = 0; k < i && !bPassed; ++k)
			bPassed = progresses[k] == progresses[i] && campaigns[k].Equals(campaigns[i], true);
		if (bPassed)
			addObsolete(copies[i]);
		else
			kept.Add(copies[i]);
	}
	CCloudDevice* pCloud = CloudDevice();
	if (!pCloud)
		return;
	// Meta files go with their copies; without file descriptions a kept
	// copy keeps its own.
	for (UI32 i = 0; i < metas.GetCount(); ++i) {
		bool bOwnerKept = false;
		for (UI32 k = 0; k < kept.GetCount() && !bOwnerKept && !pCloud->HasFileDescriptions(); ++k)
			bOwnerKept = StripMeta(metas[i]).Equals(kept[k], true);
		if (!bOwnerKept)
			addObsolete(metas[i]);
	}
	if (!pCloud->HasFileDescriptions()) {
		for (UI32 i = 0; i < list.GetParameterCount(); ++i) {
			const String campaign = list.Get()->GetParamName(i);
			String metaName = MakeCloudFileName(CampaignBase(campaign), list.GetUI64(campaign.GetText(), 0));
			metaName.Append(kMetaSuffix);
			if (meta.GetString(campaign.GetText(), EmptyString()).IsEmpty())
				pCloud->ReadCloudFile(metaName);
		}
	}
	for (UI32 i = 0; i < obsolete.GetCount(); ++i)
		pCloud->DeleteCloudFile(obsolete[i]);
}

} // namespace vorn
