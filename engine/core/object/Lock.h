/*
 * Lock.h: the two thread primitives of the engine: CCriticalSection, a mutex
 * (recursive unless asked otherwise), and CSemaphore, a counting semaphore.
 * Used by the thread-safe event queues, the audio mixer, the texture manager
 * and the renderer's frames in flight. Neither reports failure; a lock must
 * not be used after it is destroyed, and neither may be copied.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CCriticalSection {
public:
	// Recursive: the holding thread may lock again (and must unlock as often).
	CCriticalSection();
	explicit CCriticalSection(bool bRecursive);
	~CCriticalSection();
	CCriticalSection(const CCriticalSection&) = delete;
	CCriticalSection& operator=(const CCriticalSection&) = delete;

	void Lock();
	void Unlock();

private:
	struct SImpl;
	SImpl* m_pImpl;
};

class CSemaphore {
public:
	explicit CSemaphore(I32 iCount);
	~CSemaphore();
	CSemaphore(const CSemaphore&) = delete;
	CSemaphore& operator=(const CSemaphore&) = delete;

	// Blocks until the count is above 0, then takes one.
	void Wait();
	void Signal();
	// The units left now (another thread may change it at once after).
	I32 GetCount() const;

private:
	struct SImpl;
	SImpl* m_pImpl;
};

} // namespace vorn
