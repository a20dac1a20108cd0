/*
 * CallSorter.h: ICallSorter, the key that orders the sorted pass (blended
 * calls) of the render device, lowest first, and its two kinds: by render
 * priority (the default) and by depth along the view (the cutscenes).
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

struct SQueuedRenderCall;

class ICallSorter : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	virtual float GetKey(const SQueuedRenderCall& entry) const = 0;
};

class CCallSorterRenderPriority : public ICallSorter {
	VORN_DECLARE_CLASS()
public:
	float GetKey(const SQueuedRenderCall& entry) const override;
};

// The farthest calls along the view direction first.
class CCallSorterViewZ : public ICallSorter {
	VORN_DECLARE_CLASS()
public:
	float GetKey(const SQueuedRenderCall& entry) const override;
};

} // namespace vorn
