/*
 * Loads ads ahead of need and picks a loaded one to show, both by walking a tree of database nodes
 * depth first. Update drives the loading: UpdateNode reports whether a node gave up, and a group
 * that takes its children in turn then moves on to the next. IsAdAvailable and ShowAd share
 * FindAvailable, which only reads the tree, and ShowAd writes the group's indexes afterwards. Both
 * walks recognise an entry through ReadEntry and pass one SWalk down the recursion.
 */
#include "engine/online/AdManager.h"

#include "engine/core/io/Log.h"
#include "engine/db/console/EngineCommands.h"
#include "engine/platform/net/AdDevice.h"
#include "engine/platform/Platform.h"

#include <cmath>
#include <string>

namespace vorn {

namespace {

const char* const KEY_NETWORK = "network";
const char* const KEY_TYPE = "type";
const char* const KEY_REQUEST_TIMER = "request_timer";
const char* const KEY_REQUEST_INDEX = "request_index";
const char* const KEY_REQUEST_ALL = "request_all";
const char* const KEY_CYCLIC = "cyclic";
const char* const KEY_CYCLIC_INDEX = "cyclic_index";
const char* const KEY_REQUEST_TIMEOUT = "request_timeout";

CAdDevice* AdDevice() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetAdDevice() : nullptr;
}

// Node names are content; a control byte would break the log line.
std::string Printable(const String& text) {
	// The length comes from the string and not from a terminator, so an embedded zero byte is kept
	// here and turned into '?' below. Bytes from 0x80 up pass unchanged, which keeps UTF-8 names
	// readable.
	std::string out(text.GetText() ? text.GetText() : "", size_t(text.GetLength()));
	for (char& c : out)
		if (UI8(c) < 0x20 || UI8(c) == 0x7F)
			c = '?';
	return out;
}

} // namespace

// What one walk from the root has seen.
struct CAdManager::SWalk {
	// Looked up once per walk. The public methods return before walking when it is null, so the
	// helpers use it unchecked.
	CAdDevice* pDevice;
	bool bTooDeep = false;
};

bool CAdManager::ReadEntry(const DBRef& node, SAdEntry& entry) {
	const String& network = node.GetString(KEY_NETWORK, EmptyString());
	if (network.IsEmpty())
		return false;
	const String& type = node.GetString(KEY_TYPE, EmptyString());
	entry.m_strNetwork = network;
	// The comparison is exact. AD_TYPE_OTHER has no mask bit, so UpdateNode still requests such an
	// entry but FindAvailable does not pick it.
	entry.m_iType = type == "rewarded_video"       ? AD_TYPE_REWARDED_VIDEO
		: type == "interstitial_video" ? AD_TYPE_INTERSTITIAL_VIDEO
										: AD_TYPE_OTHER;
	entry.m_spNode = node.Get();
	return true;
}

UI32 CAdManager::GetCyclicStart(const DBRef& group) {
	if (!group.GetBool(KEY_CYCLIC, false))
		return 0;
	const UI32 index = group.GetUI32(KEY_CYCLIC_INDEX, 0);
	// With three children a stored index of 3 starts at 0 again, as does one left over from a time
	// when the group had more children.
	return index < UI32(group.GetChildCount()) ? index : 0;
}

Real CAdManager::GetRequestTimeout() const {
	const Real timeout = m_Root.GetReal(KEY_REQUEST_TIMEOUT, DEFAULT_REQUEST_TIMEOUT);
	return std::isfinite(timeout) ? timeout : DEFAULT_REQUEST_TIMEOUT;
}

void CAdManager::SetConfig(const DBRef& root) {
	if (!(root == m_Root))
		m_Root = root;
}

void CAdManager::NoteTooDeep(const DBRef& node, SWalk& walk) const {
	if (walk.bTooDeep)
		return;
	// Set once and kept for the whole walk, so several branches that are too deep still give one
	// log line.
	walk.bTooDeep = true;
	GetEngineConsoleLog().Printf("ads: the configuration is deeper than %d levels; \"%s\" and the levels below it are skipped\n",
		MAX_DEPTH, Printable(node.GetName()).c_str());
}

void CAdManager::Update(Real dt) {
	SWalk walk {AdDevice()};
	if (m_Root.IsNull() || !walk.pDevice)
		return;
	// Time does not run backwards, and a step that is not a number would
	// leave every timer not a number.
	if (!(dt >= 0))
		dt = 0;
	UpdateNode(m_Root, dt, 0, walk);
}

bool CAdManager::UpdateNode(const DBRef& node, Real dt, I32 depth, SWalk& walk) {
	// The root is depth 0, so levels 0 to 31 are visited. The check comes before the node is read,
	// and false leaves the parent's index where it is.
	if (depth >= MAX_DEPTH) {
		NoteTooDeep(node, walk);
		return false;
	}
	SAdEntry entry;
	if (ReadEntry(node, entry)) {
		// While its ad is loaded the entry holds its group.
		if (walk.pDevice->IsAdAvailable(entry, entry.m_iType)) {
			// Availability is tested before the timer, so an ad that arrives in the last frame of
			// its time limit still counts. The cleared timer lets a new request start as soon as
			// the ad is gone.
			node.SetReal(KEY_REQUEST_TIMER, 0.0f);
			return false;
		}
		Real timer = node.GetReal(KEY_REQUEST_TIMER, 0.0f);
		if (!std::isfinite(timer))
			timer = 0.0f;
		// A positive timer means a request is running. With a limit of 10 and steps of 0.5, the
		// twentieth step brings it to 0 and the true result sends the group on to its next child.
		if (timer > 0.0f) {
			timer -= dt;
			// An endless step ends the request like any long one.
			if (!std::isfinite(timer))
				timer = 0.0f;
			node.SetReal(KEY_REQUEST_TIMER, timer);
			return timer <= 0.0f;
		}
		if (!walk.pDevice->CanRequestAd(entry))
			return true;
		// From the next frame on, a positive timer leads into the countdown above, so the request
		// is not repeated while it runs.
		node.SetReal(KEY_REQUEST_TIMER, GetRequestTimeout());
		walk.pDevice->RequestAd(entry, entry.m_iType);
		return false;
	}
	const I32 count = node.GetChildCount();
	if (count <= 0)
		return false;
	// All children load side by side here and their results are dropped, so such a group does not
	// give up towards its own parent.
	if (node.GetBool(KEY_REQUEST_ALL, false)) {
		for (I32 i = 0; i < count; ++i)
			UpdateNode(node.GetChild(i), dt, depth + 1, walk);
		return false;
	}
	UI32 index = node.GetUI32(KEY_REQUEST_INDEX, 0);
	if (index >= UI32(count))
		index = 0;
	if (!UpdateNode(node.GetChild(I32(index)), dt, depth + 1, walk))
		return false;
	// With three children, giving up at index 0 stores 1 and returns false; giving up at index 2
	// stores 0 and returns true, so the parent group moves on too. The next child gets its first
	// turn in a later frame.
	const UI32 next = index + 1;
	node.SetUI32(KEY_REQUEST_INDEX, next < UI32(count) ? next : 0);
	return next >= UI32(count);
}

bool CAdManager::FindAvailable(const DBRef& group, I32 mask, SAdEntry& entry, I32 depth, SWalk& walk) {
	const I32 count = group.GetChildCount();
	if (count <= 0)
		return false;
	// Tests the children's level, which gives the same limit as UpdateNode.
	if (depth + 1 >= MAX_DEPTH) {
		NoteTooDeep(group.GetChild(0), walk);
		return false;
	}
	const UI32 start = GetCyclicStart(group);
	for (UI32 k = 0; k < UI32(count); ++k) {
		// Wraps around: a start of 2 among three children visits 2, 0, 1.
		const DBRef child = group.GetChild(I32((start + k) % UI32(count)));
		SAdEntry candidate;
		// An entry of a wanted kind is settled here and not searched further. Any other node is
		// treated as a group below, which ends at once when it has no children.
		if (ReadEntry(child, candidate) && (candidate.m_iType & mask) != 0) {
			if (walk.pDevice->IsAdAvailable(candidate, candidate.m_iType)) {
				entry = candidate;
				return true;
			}
			continue;
		}
		if (FindAvailable(child, mask, entry, depth + 1, walk))
			return true;
	}
	return false;
}

bool CAdManager::IsAdAvailable(I32 mask) {
	SWalk walk {AdDevice()};
	if (m_Root.IsNull() || !walk.pDevice)
		return false;
	SAdEntry entry;
	return FindAvailable(m_Root, mask, entry, 0, walk);
}

bool CAdManager::ShowAd(I32 mask) {
	SWalk walk {AdDevice()};
	if (m_Root.IsNull() || !walk.pDevice)
		return false;
	SAdEntry entry;
	if (!FindAvailable(m_Root, mask, entry, 0, walk))
		return false;
	// The found entry was a child in FindAvailable, so its node has a parent group for the updates
	// below.
	walk.pDevice->ShowAd(entry, entry.m_iType);
	// The shown entry's group starts its rotation again, and its next search
	// starts after the entry (past the end counts as the first child).
	const DBRef group = DBRef(entry.m_spNode.Get()).GetParent();
	const UI32 start = GetCyclicStart(group);
	group.SetUI32(KEY_REQUEST_INDEX, 0);
	group.SetUI32(KEY_CYCLIC_INDEX, start + 1);
	return true;
}

IAdManager* CreateAdManager() {
	IAdManager* pManager = new CAdManager();
	pManager->AddRef();
	return pManager;
}

} // namespace vorn
