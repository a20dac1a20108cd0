// The call queues of the render device: routing a submitted call to its
// pass, the statistics, and drawing the queued passes at the end of a frame.

#include "engine/render/IndexBuffer.h"
#include "engine/render/Render.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/shader/ShaderFactory.h"

#include <algorithm>

namespace vorn {

namespace {

// Incomplete primitives are dropped by the integer division: 7 indices make 2 triangles.
// PRIM_BUFFER gives 0, so SubmitCall replaces it with the buffer's type first.
UI32 PrimitiveCount(UI32 type, UI32 count) {
	switch (type) {
	case PRIM_POINTS: return count;
	case PRIM_LINES: return count / 2;
	// Without the test, a count of 0 would wrap to the largest unsigned value.
	case PRIM_LINE_STRIP: return count >= 1 ? count - 1 : 0;
	case PRIM_LINE_LOOP: return count;
	case PRIM_TRIANGLES: return count / 3;
	// A strip or fan of fewer than three indices draws nothing.
	case PRIM_TRIANGLE_STRIP:
	case PRIM_TRIANGLE_FAN: return count >= 2 ? count - 2 : 0;
	default: return 0;
	}
}

} // namespace

// A forced pass beats the argument, and only 0 lets the call choose. The order of the tests
// matters: a call that both blends and alpha-tests goes to pass 5, unless its shader claims pass
// 3.
void CRender::SubmitCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiPass) {
	UI32 pass = m_uiForcedPass ? m_uiForcedPass : uiPass;
	if (pass == 0) {
		if (call.m_pShader && (call.m_pShader->GetPassFlags() & 1))
			pass = 3;
		else if (call.m_uiFlags & RCF_BLEND)
			pass = 5;
		else if (call.m_uiFlags & RCF_ALPHA_TEST)
			pass = 4;
		else if (call.m_uiFlags & RCF_LATE)
			pass = 2;
		else
			pass = 1;
	}
	if (IRenderCallHook* pHook = m_CallHook.Get()) {
		if (pHook->OnRenderCall(call, uiFirst, uiCount, uiPrimitiveType, pass) == 0)
			return;
	}
	// Counted on submission, so a queued call that is later discarded is still in the figures,
	// while one the hook stopped is not.
	if (call.m_pVertexBuffer && m_pStats) {
		UI32 type = uiPrimitiveType;
		if (type == PRIM_BUFFER)
			type = call.m_pIndexBuffer ? call.m_pIndexBuffer->m_usPrimitiveType : call.m_pVertexBuffer->m_usPrimitiveType;
		if (m_pStats->m_bTargetPending) {
			m_pStats->m_TargetsDrawn.Increment();
			m_pStats->m_bTargetPending = false;
		}
		m_pStats->m_DrawCalls.Increment();
		m_pStats->m_Primitives.Add(PrimitiveCount(type, uiCount));
	}
	if (pass <= 1) {
		DrawCall(call, uiFirst, uiCount, uiPrimitiveType);
		return;
	}
	if (pass > 5)
		return;
	SQueuedRenderCall entry;
	entry.m_Call = call;
	// The view may change before the queue is drawn, so each entry keeps the one it was submitted
	// under.
	entry.m_mView = m_mView;
	entry.m_uiPrimitiveType = uiPrimitiveType;
	entry.m_uiFirst = uiFirst;
	entry.m_uiCount = uiCount;
	// A queue that cannot grow drops the call rather than write nowhere.
	m_aQueues[pass].m_aEntries.Add(entry);
}

void CRender::DrawQueuedEntry(const SQueuedRenderCall& entry) {
	SetViewMatrix(entry.m_mView);
	DrawCall(entry.m_Call, entry.m_uiFirst, entry.m_uiCount, entry.m_uiPrimitiveType);
}

void CRender::EmptyQueue(UI32 uiPass) { m_aQueues[uiPass].m_aEntries.RemoveAll(); }

void CRender::DrawDepthPrepass() {
	auto& entries = m_aQueues[4].m_aEntries;
	// Depth alone first, so that the colour pass shades each pixel once.
	CShader* pPrevious = SetOverrideShader(CShaderFactory::Get()->GetShader(SHADER_DEPTH));
	for (SQueuedRenderCall& entry : entries) {
		// The second loop draws the same entries in colour, so the changed flags must be put back
		// after each depth draw.
		const UI32 flags = entry.m_Call.m_uiFlags;
		entry.m_Call.m_uiFlags = (flags & ~UI32(RCF_BLEND)) | RCF_NO_COLOR_WRITE | RCF_NO_ALPHA_WRITE;
		DrawQueuedEntry(entry);
		entry.m_Call.m_uiFlags = flags;
	}
	// The override has to end before the colour draws, or they would use the depth shader as well.
	SetOverrideShader(pPrevious);
	SetDepthFunc(2);
	for (const SQueuedRenderCall& entry : entries)
		DrawQueuedEntry(entry);
	SetDepthFunc(3);
	EmptyQueue(4);
}

// Mask bits 1, 2 and 8 draw queues 3, 4 and 5. Bit 4 draws queue 4 with the depth prepass, but
// only if bit 2 is clear. A queue not selected keeps its entries for a later call.
void CRender::DrawQueuedCalls(UI32 uiDiscardFlags, UI32 uiMask) {
	if (uiDiscardFlags & 1) {
		EmptyQueue(5);
		EmptyQueue(4);
		EmptyQueue(3);
		return;
	}
	if (uiMask & 1) {
		for (const SQueuedRenderCall& entry : m_aQueues[3].m_aEntries)
			DrawQueuedEntry(entry);
		EmptyQueue(3);
	}
	if (uiMask & 2) {
		for (const SQueuedRenderCall& entry : m_aQueues[4].m_aEntries)
			DrawQueuedEntry(entry);
		EmptyQueue(4);
	} else if (uiMask & 4) {
		DrawDepthPrepass();
	}
	if (uiMask & 8) {
		auto& entries = m_aQueues[5].m_aEntries;
		if (m_spActiveSorter) {
			// Stable by key: equal keys keep their submission order.
			m_aSortScratch.RemoveAll();
			// Only keys and indices are sorted, not the entries: keys 2, 1, 2 draw entries 1, 0,
			// 2.
			for (UI32 i = 0; i < entries.GetCount(); ++i)
				m_aSortScratch.Add({m_spActiveSorter->GetKey(entries[i]), i});
			std::stable_sort(m_aSortScratch.begin(), m_aSortScratch.end(),
				[](const SSortPair& a, const SSortPair& b) { return a.fKey < b.fKey; });
			for (const SSortPair& pair : m_aSortScratch)
				DrawQueuedEntry(entries[pair.uiIndex]);
		} else {
			for (const SQueuedRenderCall& entry : entries)
				DrawQueuedEntry(entry);
		}
		EmptyQueue(5);
	}
}

// Bit 0 discards the calls undrawn. Otherwise they use the view current now, not their stored one.
void CRender::DrawLateCalls(UI32 uiFlags) {
	if (!(uiFlags & 1)) {
		for (const SQueuedRenderCall& entry : m_aQueues[2].m_aEntries)
			DrawCall(entry.m_Call, entry.m_uiFirst, entry.m_uiCount, entry.m_uiPrimitiveType);
	}
	EmptyQueue(2);
}

} // namespace vorn
