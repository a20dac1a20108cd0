// The cloud's user settings through the platform's own.
#include "engine/platform/net/CloudSettings.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/platform/Platform.h"

namespace vorn {

const char* const kCloudKeyPrefix = "local.vorn";

String CloudSettingKey(const char* suffix) {
	String key(kCloudKeyPrefix);
	key.Append(suffix);
	return key;
}

bool WriteCloudSetting(const char* suffix, const void* pData, UI32 size) {
	CPlatform* pPlatform = Platform();
	if (!pPlatform)
		return false;
	// The stream is asked for at least 1 byte even for an empty value, which still goes on to be
	// written under its key.
	CMemoryStream stream(size ? size : 1, true, 64);
	if (size && stream.Write(pData, size) != I32(size))
		return false;
	return pPlatform->WriteUserSetting(CloudSettingKey(suffix), &stream);
}

bool WriteCloudText(const char* suffix, const String& text) {
	// The size is the text's length, so no terminator is counted in.
	return WriteCloudSetting(suffix, text.GetText(), UI32(text.GetLength()));
}

bool WriteCloudFlag(const char* suffix, bool value) {
	// Normalised to exactly 0 or 1, the two bytes that the consent flags' reader accepts.
	const UI8 byte = value ? 1 : 0;
	return WriteCloudSetting(suffix, &byte, 1);
}

bool ReadCloudSetting(const char* suffix, std::vector<UI8>& out) {
	CPlatform* pPlatform = Platform();
	CMemoryStream stream;
	if (!pPlatform || !pPlatform->ReadUserSetting(CloudSettingKey(suffix), stream))
		return false;
	// Reached only after a successful read, so a failed one leaves the caller's vector alone; a
	// successful one replaces its whole content.
	const UI8* pData = static_cast<const UI8*>(stream.GetData());
	out.assign(pData, pData + stream.GetSize());
	return true;
}

bool RemoveCloudSetting(const char* suffix) {
	CPlatform* pPlatform = Platform();
	// False also means that there is no platform to ask.
	return pPlatform && pPlatform->RemoveUserSetting(CloudSettingKey(suffix));
}

} // namespace vorn
