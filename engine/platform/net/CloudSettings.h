/*
 * CloudSettings.h: the cloud's values in the platform's user settings, each
 * under the key "local.vorn" followed by its suffix (".icloud.userallowed"
 * ...). Booleans are one byte. Main thread.
 */
#pragma once

#include "engine/core/text/String.h"

#include <vector>

namespace vorn {

extern const char* const kCloudKeyPrefix; // "local.vorn"

String CloudSettingKey(const char* suffix);
bool WriteCloudSetting(const char* suffix, const void* pData, UI32 size);
bool WriteCloudText(const char* suffix, const String& text);
bool WriteCloudFlag(const char* suffix, bool value);
// False (out untouched) when the key holds nothing.
bool ReadCloudSetting(const char* suffix, std::vector<UI8>& out);
bool RemoveCloudSetting(const char* suffix);

} // namespace vorn
