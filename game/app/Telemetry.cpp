#include "game/app/Telemetry.h"

#include "engine/db/DBRef.h"
#include "engine/platform/Platform.h"

namespace vorn {

void CTelemetryBase::AddParam(TelemetryParams& params, const char* key, const String& value) {
	STelemetryParam param;
	param.m_strKey = key;
	param.m_strValue = value;
	params.Add(param);
}

void CTelemetryBase::SendEvent(const String& name, const char* key, const String& value, bool bFlag) {
	if (name.IsEmpty())
		return;
	TelemetryParams params;
	AddParam(params, key, value);
	Send(name, params, bFlag);
}

void CTelemetryBase::StageStarted(const DBRef& root) {
	const DBRef current = root.ResolvePath("/game.current");
	String world = current.GetString("world", EmptyString());
	String lowered;
	for (I32 i = 0; i < world.GetLength(); ++i) {
		const char c = world[i] >= 'A' && world[i] <= 'Z' ? char(world[i] - 'A' + 'a') : world[i];
		lowered.Append(&c, 1);
	}
	if (current.GetBool("is_cutscene", false)) {
		SendEvent(String("_CUTSCENE"), "name", lowered, false);
		return;
	}
	m_strReason = "for fun";
	String name("MISSION_START_");
	name.Append(lowered);
	TelemetryParams params;
	AddParam(params, "why", m_strReason);
	Send(name, params, true);
	AddParam(params, "name", lowered);
	Send(String("_MISSION_START"), params, true);
}

void CTelemetry::Send(const String& name, const TelemetryParams& params, bool bFlag) {
	(void)bFlag;
	CPlatform* pPlatform = Platform();
	if (!pPlatform)
		return;
	String text;
	for (UI32 i = 0; i < params.GetCount(); ++i) {
		if (i > 0)
			text.Append("&");
		text.Append(params[i].m_strKey);
		text.Append("=");
		text.Append(params[i].m_strValue);
	}
	pPlatform->SendTelemetry(name, text);
}

} // namespace vorn
