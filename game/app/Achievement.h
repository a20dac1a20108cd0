/*
 * Achievement.h: IAchievement, the achievement tracker the application holds
 * and every part of the game grants achievements through, and CAchievement,
 * the tracker of the platform's achievement service. The service and the
 * counters it is computed from arrive with the game states; until then the
 * tracker keeps, in order, the names of the achievements awarded. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class IAchievement {
public:
	virtual ~IAchievement() {}
	// The definitions below the node.
	virtual void Init(const DBRef& definitions) = 0;
	virtual void Update(Real dt) = 0;
	virtual void SetProgress(const char* id, Real progress) = 0;
	virtual void Award(const char* id) = 0;
	virtual void ShowUI() = 0;
};

class CAchievement : public IAchievement {
public:
	void Init(const DBRef& definitions) override { m_Definitions = definitions; }
	void Update(Real dt) override { (void)dt; }
	void SetProgress(const char* id, Real progress) override {
		(void)id;
		(void)progress;
	}
	// An empty name is no achievement.
	void Award(const char* id) override {
		if (id && id[0])
			m_aAwarded.Add(String(id));
	}
	void ShowUI() override {}

	const TArray<String>& GetAwarded() const { return m_aAwarded; }

private:
	DBRef m_Definitions;
	TArray<String> m_aAwarded;
};

} // namespace vorn
