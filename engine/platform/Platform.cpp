/*
 * Owns the two file devices and the application, and registers itself as the process-wide
 * platform. Touch queries go to m_TouchContainer, while settings, keys, language and message boxes
 * get plain default answers. Missing resources are recorded once per url together with the loading
 * context of the moment, and setting a new context empties that record.
 */
#include "engine/platform/Platform.h"

#include "engine/platform/EngineGameApp.h"
#include "engine/platform/FileDeviceIOS.h"

#include <cstdio>

namespace vorn {

namespace {
// Not an owner: it points at the platform constructed last and is null once that one is gone.
CPlatform* s_pPlatform = nullptr;
}

const SClassDesc CPlatform::s_ClassDesc = {"CPlatform", &IObject::s_ClassDesc};

SDeviceSet::SDeviceSet(const char* bundleRoot, const char* documentsRoot)
	: m_pFileDevice(new ios::CFileDeviceIOS(bundleRoot, documentsRoot)),
	  m_pSaveFileDevice(new ios::CFileDeviceIOS(bundleRoot, documentsRoot)) {
	// Both devices know both roots; the kind alone makes this one work in the documents folder.
	m_pSaveFileDevice->SetKind(ios::CFileDeviceIOS::KIND_DOCUMENTS);
}

SDeviceSet::~SDeviceSet() {
	delete m_pSaveFileDevice;
	delete m_pFileDevice;
}

CPlatform::CPlatform(const char* bundleRoot, const char* documentsRoot)
	: m_pDevices(new SDeviceSet(bundleRoot, documentsRoot)) {
	s_pPlatform = this;
}

CPlatform::~CPlatform() {
	// A platform that is not the registered one must not clear the pointer to another.
	if (s_pPlatform == this)
		s_pPlatform = nullptr;
	// The application goes before the devices, so its destructor can still reach files through
	// them. Platform() already gives null by then if this was the registered platform.
	delete m_pApplication;
	m_pApplication = nullptr;
	delete m_pDevices;
	// The members die after this body and may still let weak records go:
	// the store frees its block only once the last one is back.
	ReleaseWeakRecordStore();
}

CPlatform* CPlatform::Get() {
	return s_pPlatform;
}

CPlatform* Platform() {
	return s_pPlatform;
}

CFileDevice* CPlatform::GetFileDevice() {
	return m_pDevices->m_pFileDevice;
}

CFileDevice* CPlatform::GetSaveFileDevice() {
	return m_pDevices->m_pSaveFileDevice;
}

const String& CPlatform::GetDocumentsRoot() const {
	return m_pDevices->m_pSaveFileDevice->GetDocumentsRoot();
}

bool CPlatform::WriteUserSetting(const String&, CMemoryStream*) { return false; }

bool CPlatform::ReadUserSetting(const String&, CMemoryStream&) { return false; }

const SKeyState* CPlatform::GetKeyState() const {
	static const SKeyState s_None = {};
	return &s_None;
}

// Codes 1, 2 and 3 set one flag each; with another code all three stay false and the position is
// still filled in.
bool CPlatform::ConvertTouch(STouchSummary& out, const SPlatformTouch& touch) const {
	out.m_iId = touch.m_iId;
	out.m_bBegan = touch.m_iCode == 1;
	out.m_bMoved = touch.m_iCode == 2;
	out.m_bEnded = touch.m_iCode == 3;
	out.m_fX = Real(touch.m_iX);
	out.m_fY = Real(touch.m_iY);
	return true;
}

void CPlatform::InjectTouch(I32, Real, Real) {}

bool CPlatform::FindTouchInRect(const I32 rect[4], I32* pState, Real position[2]) {
	STouch* pFound = nullptr;
	if (!m_TouchContainer.FindTouchInRect(rect, pState, &pFound))
		return false;
	// position is optional and keeps its old content when no touch is found.
	if (position && pFound) {
		position[0] = Real(pFound->m_iX);
		position[1] = Real(pFound->m_iY);
	}
	return true;
}

bool CPlatform::GetTouch(I32 index, Real position[2], Real start[2], I32* pId) {
	return m_TouchContainer.GetTouch(index, position, start, nullptr, pId);
}

bool CPlatform::GetTouch(I32 index, Real position[2], Real start[2], Real delta[2], I32* pId) {
	return m_TouchContainer.GetTouch(index, position, start, delta, pId);
}

bool CPlatform::GetSystemLanguage(String& code) const {
	// The code is filled in although the result is false, so a caller that ignores the result
	// still has a language to use.
	code = "en";
	return false;
}

I32 CPlatform::ShowMessage(const char* title, const char* format, ...) {
	va_list args;
	va_start(args, format);
	const I32 result = ShowMessagev(title, format, args);
	va_end(args);
	return result;
}

I32 CPlatform::ShowMessageEx(I32 extra, const char* title, const char* format, ...) {
	va_list args;
	va_start(args, format);
	const I32 result = ShowMessageExv(extra, title, format, args);
	va_end(args);
	return result;
}

// Shows nothing and answers 1 at once, so callers never wait here.
I32 CPlatform::ShowMessagev(const char*, const char*, va_list) { return 1; }

I32 CPlatform::ShowMessageExv(I32, const char*, const char*, va_list) { return 1; }

void CPlatform::LogMessage(const char* format, ...) {
	va_list args;
	va_start(args, format);
	LogMessagev(format, args);
	va_end(args);
}

Vec2f CPlatform::GetCenteredOrigin(const Real size[2]) const {
	const Vec2f view = GetViewSize();
	// A view 1024 wide and a size of 200 give 512 - 100 = 412; something larger than the view gets
	// a negative origin.
	return Vec2f(view.x * 0.5f - size[0] * 0.5f, view.y * 0.5f - size[1] * 0.5f);
}

void CPlatform::Set3DScale(Real x, Real y) {
	// The comparisons are arranged so that a value that is not a number fails both and ends as 0.
	const auto clamp = [](Real v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); };
	SDeviceModel& device = m_DeviceInfo.GetDevice();
	device.m_a3DScale[0] = clamp(x);
	device.m_a3DScale[1] = clamp(y);
}

Vec2f CPlatform::Get3DScale() const {
	const SDeviceModel& device = m_DeviceInfo.GetDeviceConst();
	return Vec2f(device.m_a3DScale[0], device.m_a3DScale[1]);
}

// Index 3 gives 8; an index outside 0 to 13 gives 1, the same bit as index 0.
I32 CPlatform::GetKeyBit(I32 index) { return (index >= 0 && index <= 13) ? (1 << index) : 1; }

Real CPlatform::GetScreenAspect() const {
	const I32 height = GetScreenHeight();
	// Without a usable height the aspect counts as square, which also avoids a division by zero.
	if (height < 1)
		return 1.0f;
	return Real(GetScreenWidth()) / Real(height);
}

void CPlatform::OnConsoleText(String& text) {
	// A folder of text sources loads through consoles nobody reads: what a
	// source reports (its errors and warnings with file and line) would show
	// nowhere else. Each line goes to the log without the console's line end.
	const char* p = text.GetText();
	const char* end = p + text.GetLength();
	while (p < end) {
		const char* lineEnd = p;
		while (lineEnd < end && *lineEnd != '\n')
			++lineEnd;
		I32 length = I32(lineEnd - p);
		while (length > 0 && p[length - 1] == '\r')
			--length;
		// The line is not zero-terminated, so its length goes with it; passing it as an argument
		// also keeps a '%' in the text from being read as a format. "a\r\n\nb" logs "a" and "b",
		// and the empty line is dropped.
		if (length > 0)
			LogMessage("%.*s", int(length), p);
		p = lineEnd + 1;
	}
}

void CPlatform::ReportMissingResource(const char* nodeName, const char* url) {
	if (!nodeName || !url)
		return;
	const String key(url);
	// Walks the one bucket the url can be in. The first report of a url is kept, so later nodes
	// that miss the same resource add nothing.
	for (UI32 i = m_MissingResources.m_aBuckets[SArchiveNameHash::Bucket(key)]; i != MissingResources::NONE;
		 i = m_MissingResources.m_pLinks[i].m_uiNext)
		if (SArchiveNameCompare::Equals(m_MissingResources.m_pLinks[i].m_Key, key))
			return;
	SMissingResource record;
	record.m_NodeName = nodeName;
	record.m_Context = m_LoadingContext;
	m_MissingResources.Insert(key, record);
}

void CPlatform::SetLoadingContext(const char* name) {
	m_LoadingContext = name ? name : "";
	while (m_MissingResources.GetCount() > 0) {
		auto it = m_MissingResources.begin();
		// Key and value are copied out because the entry that holds them goes away in Remove.
		const String key(it->m_Key);
		const SMissingResource value(it->m_Value);
		// An entry that could not be removed would come up first again forever, so the loop gives
		// up.
		if (m_MissingResources.Remove(key, value, true) == 0)
			break;
	}
}

} // namespace vorn
