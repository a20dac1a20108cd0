/*
 * Telemetry.h: CTelemetryBase turns a few moments of play (the start of a
 * stage, a confirmed achievement, the answer to the rate-game prompt) into
 * named analytics events with text parameters; CTelemetry hands them to the
 * platform's telemetry sink, which on the device platforms drops them, so
 * nothing leaves the device. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace vorn {

class DBRef;

struct STelemetryParam {
	String m_strKey;
	String m_strValue;
};

typedef TArray<STelemetryParam> TelemetryParams;

class CTelemetryBase {
public:
	CTelemetryBase() {}
	virtual ~CTelemetryBase() {}
	CTelemetryBase(const CTelemetryBase&) = delete;
	CTelemetryBase& operator=(const CTelemetryBase&) = delete;

	virtual void Init() {}
	virtual void Update(Real dt) { (void)dt; }
	virtual void Send(const String& name, const TelemetryParams& params, bool bFlag) = 0;

	static void AddParam(TelemetryParams& params, const char* key, const String& value);
	// An empty name sends nothing.
	void SendEvent(const String& name, const char* key, const String& value, bool bFlag);
	// The stage that "/game.current" (below the root) names is about to load.
	void StageStarted(const DBRef& root);
	void AchievementUnlocked(const String& id) { SendEvent(String("ACHIEVEMENT"), "achievement", id, false); }
	void RateGame(const String& answer) { SendEvent(String("RATE_GAME"), "action", answer, false); }

	const String& GetReason() const { return m_strReason; }

private:
	String m_strReason;
};

class CTelemetry : public CTelemetryBase {
public:
	// The platform's sink takes one text per event: the parameters as
	// "key=value" pairs joined by "&".
	void Send(const String& name, const TelemetryParams& params, bool bFlag) override;
};

} // namespace vorn
