/*
 * PlatformBridge.h: the crossing between engine texts and arrays and the
 * system's own (here the C++ library's UTF-8 std::string), date texts, the
 * downscaling of a system image into engine pixels, and the system version
 * test. A missing system text is an empty optional, never an empty string:
 * callers test for it as they would for nil.
 * Conversions into the engine cut what does not fit an engine string
 * (32765 characters) at the last whole UTF-8 character.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorn {

typedef std::optional<std::string> PlatformText;
typedef std::optional<std::vector<std::string>> PlatformTextArray;

// None for an empty text, else the UTF-8 text (the wide one encoded).
PlatformText StringWithVornString(const String& text);
PlatformText StringWithVornStringW(const StringW& text);

// None for an empty array; else every element.
PlatformTextArray CreateFromStringArray(const TArray<String>& array);
PlatformTextArray CreateFromStringWArray(const TArray<StringW>& array);
// Start and start + count are cut to the count; none when they meet.
PlatformTextArray CreateFromStringArray(const TArray<String>& array, I32 start, I32 count);

// ASCII up to 2047 bytes is taken as it stands; anything else as UTF-8.
String ToVornString(const std::string& text);
void CopyToVornString(const std::string& text, String* pOut);
StringW ToVornStringW(const std::string& text);
void CopyToVornStringW(const std::string& text, StringW* pOut);

// The local date with the short date and the full time form of the locale.
std::string DateString(time_t when);

// The system version is at least the text, compared number by number
// ("10.0" is above "9.3"). The stand-in system reports "99.0".
bool IsSystemVersionAtLeast(const char* version);
// Below 0, 0 or above 0 as a is below, equal to or above b, digit runs
// compared as numbers.
I32 CompareVersionText(const char* a, const char* b);
const char* GetSystemVersion();

// An RGBA image drawn scaled into one of at most 128 x 128 (each side cut
// separately), premultiplied RGBA rows from the top; the block gets the
// pixels, width and height. False when there is nothing to draw.
constexpr I32 BRIDGED_IMAGE_LIMIT = 128;
bool ManipulateImage(const byte* pRGBA, I32 width, I32 height,
	const std::function<void(byte* pPixels, I32 width, I32 height)>& block);
// The pixels of that drawing, for the engine image "UIImageConV" (RGBA_8888).
bool GetImagePixels(const byte* pRGBA, I32 width, I32 height, std::vector<byte>& pixels, I32& outWidth,
	I32& outHeight);

// The engine image of a system picture: the maker the program installs
// wraps the drawn pixels (render sits above the platform); without a maker,
// or when nothing can be drawn, none.
typedef std::function<TSmartPtr<CRefObject>(const byte* pPixels, I32 width, I32 height)> BridgedImageMaker;
void SetBridgedImageMaker(BridgedImageMaker maker);
TSmartPtr<CRefObject> GetCImage(const byte* pRGBA, I32 width, I32 height);

} // namespace vorn
