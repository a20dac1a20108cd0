/*
 * Builds the lock on a pthread mutex and the semaphore on a counter guarded by a standard mutex
 * and condition variable. Each object owns its heap-allocated implementation from constructor to
 * destructor, so the platform types stay out of the class declarations.
 */
#include "engine/core/object/Lock.h"

#include <condition_variable>
#include <mutex>
#include <pthread.h>

namespace vorn {

struct CCriticalSection::SImpl {
	pthread_mutex_t mutex;
};

CCriticalSection::CCriticalSection() : CCriticalSection(true) {}

CCriticalSection::CCriticalSection(bool bRecursive) : m_pImpl(new SImpl) {
	pthread_mutexattr_t attr;
	pthread_mutexattr_init(&attr);
	// With a normal mutex, a thread that locks again while holding it deadlocks.
	pthread_mutexattr_settype(&attr, bRecursive ? PTHREAD_MUTEX_RECURSIVE : PTHREAD_MUTEX_NORMAL);
	pthread_mutex_init(&m_pImpl->mutex, &attr);
	pthread_mutexattr_destroy(&attr);
}

CCriticalSection::~CCriticalSection() {
	pthread_mutex_destroy(&m_pImpl->mutex);
	delete m_pImpl;
	m_pImpl = nullptr;
}

void CCriticalSection::Lock() {
	pthread_mutex_lock(&m_pImpl->mutex);
}

void CCriticalSection::Unlock() {
	pthread_mutex_unlock(&m_pImpl->mutex);
}

// No dispatch semaphores here: a count under a mutex with a condition.
struct CSemaphore::SImpl {
	std::mutex mutex;
	std::condition_variable cond;
	I32 iCount;
};

CSemaphore::CSemaphore(I32 iCount) : m_pImpl(new SImpl) {
	m_pImpl->iCount = iCount;
}

CSemaphore::~CSemaphore() {
	delete m_pImpl;
	m_pImpl = nullptr;
}

void CSemaphore::Wait() {
	std::unique_lock<std::mutex> lock(m_pImpl->mutex);
	// The count is tested again after each wake-up, so a spurious one, or a unit already taken by
	// another thread, just waits on.
	m_pImpl->cond.wait(lock, [this] { return m_pImpl->iCount > 0; });
	--m_pImpl->iCount;
}

void CSemaphore::Signal() {
	{
		std::lock_guard<std::mutex> lock(m_pImpl->mutex);
		++m_pImpl->iCount;
	}
	m_pImpl->cond.notify_one();
}

I32 CSemaphore::GetCount() const {
	std::lock_guard<std::mutex> lock(m_pImpl->mutex);
	return m_pImpl->iCount;
}

} // namespace vorn
