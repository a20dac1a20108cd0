/*
 * Achievement.h: IAchievement, the achievement tracker the application holds
 * and every part of the game grants achievements through, and CAchievement,
 * the tracker of the platform's achievement service. Grants wait in the
 * profile's "achievement_queue" until the service confirms them, so a grant
 * made while signed out or offline is reported later; the profile's lifetime
 * counters become grants when they first reach a definition's "requirement".
 * Main thread only: the service's answers arrive in the frame's queued-events
 * step.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/platform/net/OnlineDevices.h"

namespace vorn {

class CApp;

class IAchievement {
public:
	virtual ~IAchievement() {}
	// The definitions below the node.
	virtual void Init(const DBRef& definitions) = 0;
	virtual void Update(Real dt) = 0;
	virtual void SetProgress(const char* id, Real progress) = 0;
	virtual void Award(const char* id) = 0;
	virtual I32 ShowUI() = 0;
};

class CAchievement : public IAchievement {
public:
	enum { COUNTER_COUNT = 6 };

	explicit CAchievement(CApp& app) : m_App(app) {}
	CAchievement(const CAchievement&) = delete;
	CAchievement& operator=(const CAchievement&) = delete;

	void Init(const DBRef& definitions) override;
	void Update(Real dt) override;
	void SetProgress(const char* id, Real progress) override;
	// An empty id is no achievement; granting an id twice keeps one entry.
	void Award(const char* id) override;
	I32 ShowUI() override;

	void OnAchievementAwarded(Event_AchievementAwarded& e);

	// The counter ids in the order Update evaluates them.
	static const char* const s_apszCounterIds[COUNTER_COUNT];

private:
	CLeaderboards* GetLeaderboards() const;
	DBRef GetQueue() const;
	void RegisterDefinitions(const DBRef& node, const String& id);
	void CheckCounter(const char* id, I32 value, I32 previous);
	void CheckRequirements(const String& id, const DBRef& node, I32 value, I32 previous);
	DBRef FindDefinition(const char* id) const;

	CApp& m_App;
	TEventListener<Event_AchievementAwarded> m_AwardedListener;
	DBRef m_Definitions;
	UI32 m_auiLastSeen[COUNTER_COUNT] = {0, 0, 0, 0, 0, 0};
};

} // namespace vorn
