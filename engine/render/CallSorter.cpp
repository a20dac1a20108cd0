/*
 * Turns a queued call into the float its pass is sorted by, from its priority or its position.
 */
#include "engine/render/CallSorter.h"

#include "engine/render/Render.h"

namespace vorn {

VORN_DEFINE_CLASS(ICallSorter, CRefObject);
VORN_DEFINE_CLASS(CCallSorterRenderPriority, ICallSorter);
VORN_DEFINE_CLASS(CCallSorterViewZ, ICallSorter);

float CCallSorterRenderPriority::GetKey(const SQueuedRenderCall& entry) const { return float(entry.m_Call.m_uiRenderPriority); }

float CCallSorterViewZ::GetKey(const SQueuedRenderCall& entry) const {
	const SRenderCall& call = entry.m_Call;
	const Vec3f d = call.m_mObject.Row(3) - call.m_mView.Row(3);
	// Negated because the lowest key draws first: depths 10 and 2 give -10 and -2.
	return -d.Dot(call.m_mView.Row(2));
}

} // namespace vorn
