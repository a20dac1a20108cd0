/*
 * Turns engine strings and arrays into standard C++ ones and back, formats local dates, compares
 * version texts and scales RGBA pictures down for the engine. Outgoing single texts are read under
 * one shared lock, and incoming narrow texts are cut by FittingUTF8 where they are too long.
 * Pictures pass from GetCImage through GetImagePixels to ManipulateImage, and the pixels end at
 * the maker that SetBridgedImageMaker installed beforehand.
 */
#include "engine/platform/PlatformBridge.h"

#include "engine/core/object/Lock.h"
#include "engine/core/text/StringUtil.h"

#include <cstring>

namespace vorn {

namespace {

constexpr size_t ASCII_BUFFER = 2048;

// The lock is made at first use, so a conversion that runs during static initialisation already
// finds it constructed.
CCriticalSection& StringClassLock() {
	static CCriticalSection s_Lock;
	return s_Lock;
}

class CStringClassLock {
public:
	CStringClassLock() { StringClassLock().Lock(); }
	~CStringClassLock() { StringClassLock().Unlock(); }
};

// The bytes that fit an engine string, ending on a whole UTF-8 character.
size_t FittingUTF8(const std::string& text) {
	size_t n = text.size();
	if (n <= size_t(String::MAX_LENGTH))
		return n;
	n = size_t(String::MAX_LENGTH);
	// Back off continuation bytes, then the lead byte whose sequence the cut
	// would split.
	size_t lead = n;
	// text[lead] is the first byte left out. If a three-byte character starts at 32764, byte 32765
	// is a continuation byte, so the cut moves back to 32764 and the character is dropped whole.
	while (lead > 0 && (byte(text[lead]) & 0xC0) == 0x80)
		--lead;
	return lead;
}

bool IsASCII(const std::string& text) {
	for (char c : text)
		if (byte(c) >= 0x80)
			return false;
	return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

PlatformText StringWithVornString(const String& text) {
	CStringClassLock lock;
	if (text.IsEmpty())
		return std::nullopt;
	return std::string(text.GetText(), size_t(text.GetLength()));
}

PlatformText StringWithVornStringW(const StringW& text) {
	CStringClassLock lock;
	if (text.IsEmpty())
		return std::nullopt;
	const I32 size = UTF8SizeOf(text.GetText(), text.GetLength());
	std::string out(size_t(size) + 1, '\0');
	const I32 written = UTF8Encode(out.data(), size + 1, text.GetText(), text.GetLength());
	out.resize(size_t(written));
	return out;
}

PlatformTextArray CreateFromStringArray(const TArray<String>& array) {
	return CreateFromStringArray(array, 0, I32(array.GetCount()));
}

PlatformTextArray CreateFromStringWArray(const TArray<StringW>& array) {
	if (array.IsEmpty())
		return std::nullopt;
	std::vector<std::string> out;
	out.reserve(array.GetCount());
	// An empty element goes in as an empty string, so the output keeps the positions and count of
	// the input.
	for (const StringW& element : array)
		out.push_back(StringWithVornStringW(element).value_or(std::string()));
	return out;
}

PlatformTextArray CreateFromStringArray(const TArray<String>& array, I32 start, I32 count) {
	// 64-bit sums keep first + count from overflowing: start 2 and count 2147483647 on five
	// elements give 2..4. A negative start becomes 0 without shortening the count.
	const I64 total = I64(array.GetCount());
	I64 first = start < 0 ? 0 : I64(start);
	if (first > total)
		first = total;
	I64 end = first + (count < 0 ? 0 : I64(count));
	if (end > total)
		end = total;
	if (first == end)
		return std::nullopt;
	std::vector<std::string> out;
	out.reserve(size_t(end - first));
	for (I64 i = first; i < end; ++i)
		out.emplace_back(array[UI32(i)].GetText(), size_t(array[UI32(i)].GetLength()));
	return out;
}

String ToVornString(const std::string& text) {
	String out;
	if (text.size() < ASCII_BUFFER && IsASCII(text))
		out.Assign(text.data(), I32(text.size()));
	else
		CopyToVornString(text, &out);
	return out;
}

void CopyToVornString(const std::string& text, String* pOut) {
	if (pOut)
		pOut->Assign(text.data(), I32(FittingUTF8(text)));
}

StringW ToVornStringW(const std::string& text) {
	StringW out;
	CopyToVornStringW(text, &out);
	return out;
}

void CopyToVornStringW(const std::string& text, StringW* pOut) {
	// The decoder stops at 32765 characters, each a whole one.
	if (pOut)
		pOut->AssignUTF8(text.c_str());
}

std::string DateString(time_t when) {
	struct tm local = {};
	localtime_r(&when, &local);
	char buffer[128];
	// strftime returns 0 when the result does not fit, which gives an empty text.
	const size_t n = strftime(buffer, sizeof(buffer), "%x %X %Z", &local);
	return std::string(buffer, n);
}

const char* GetSystemVersion() { return "99.0"; }

// Equal-length digit runs compare as numbers, so "1.02" equals "1.2". When one text ends first the
// longer one is greater: "1.0" is above "1". Null counts as empty.
I32 CompareVersionText(const char* a, const char* b) {
	a = a ? a : "";
	b = b ? b : "";
	while (*a && *b) {
		if (IsDigit(*a) && IsDigit(*b)) {
			// One digit is kept, so a run of zeros still counts as the number 0. With leading
			// zeros gone, the longer run is the larger number.
			while (*a == '0' && IsDigit(a[1]))
				++a;
			while (*b == '0' && IsDigit(b[1]))
				++b;
			size_t na = 0, nb = 0;
			while (IsDigit(a[na]))
				++na;
			while (IsDigit(b[nb]))
				++nb;
			if (na != nb)
				return na < nb ? -1 : 1;
			const int order = std::strncmp(a, b, na);
			if (order != 0)
				return order < 0 ? -1 : 1;
			a += na;
			b += nb;
		} else {
			if (*a != *b)
				return byte(*a) < byte(*b) ? -1 : 1;
			++a;
			++b;
		}
	}
	return *a ? 1 : (*b ? -1 : 0);
}

bool IsSystemVersionAtLeast(const char* version) { return CompareVersionText(GetSystemVersion(), version) >= 0; }

bool ManipulateImage(const byte* pRGBA, I32 width, I32 height,
	const std::function<void(byte* pPixels, I32 width, I32 height)>& block) {
	if (!pRGBA || width <= 0 || height <= 0)
		return false;
	const I32 w = width < BRIDGED_IMAGE_LIMIT ? width : BRIDGED_IMAGE_LIMIT;
	const I32 h = height < BRIDGED_IMAGE_LIMIT ? height : BRIDGED_IMAGE_LIMIT;
	std::vector<byte> pixels(size_t(w) * size_t(h) * 4);
	for (I32 y = 0; y < h; ++y) {
		// Takes the nearest lower source row. With 300 rows cut to 128, row 127 reads 38100 / 128
		// = 297, below the height.
		const I64 sy = I64(y) * height / h;
		for (I32 x = 0; x < w; ++x) {
			const I64 sx = I64(x) * width / w;
			const byte* src = pRGBA + (size_t(sy) * size_t(width) + size_t(sx)) * 4;
			byte* dst = pixels.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
			// The drawing keeps alpha premultiplied.
			const UI32 alpha = src[3];
			// Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives 25727 / 255 =
			// 100.
			for (int c = 0; c < 3; ++c)
				dst[c] = byte((UI32(src[c]) * alpha + 127) / 255);
			dst[3] = byte(alpha);
		}
	}
	if (block)
		block(pixels.data(), w, h);
	return true;
}

bool GetImagePixels(const byte* pRGBA, I32 width, I32 height, std::vector<byte>& pixels, I32& outWidth,
	I32& outHeight) {
	// The pixels are copied because ManipulateImage's buffer ends with its call. On false the
	// outputs stay untouched.
	return ManipulateImage(pRGBA, width, height, [&](byte* pPixels, I32 w, I32 h) {
		pixels.assign(pPixels, pPixels + size_t(w) * size_t(h) * 4);
		outWidth = w;
		outHeight = h;
	});
}

namespace {

BridgedImageMaker& ImageMaker() {
	static BridgedImageMaker s_Maker;
	return s_Maker;
}

} // namespace

void SetBridgedImageMaker(BridgedImageMaker maker) { ImageMaker() = std::move(maker); }

TSmartPtr<CRefObject> GetCImage(const byte* pRGBA, I32 width, I32 height) {
	// Tested first, since calling an empty std::function throws.
	if (!ImageMaker())
		return TSmartPtr<CRefObject>();
	std::vector<byte> pixels;
	I32 w = 0, h = 0;
	if (!GetImagePixels(pRGBA, width, height, pixels, w, h))
		return TSmartPtr<CRefObject>();
	return ImageMaker()(pixels.data(), w, h);
}

} // namespace vorn
