/*
 * Script text lives in a fixed set of slots, each with its lines, style, fade and placement.
 * Command finds the slot and RunOnSlot changes its state; Update then advances fades and typing,
 * and Render draws what the state says. GetLineText serves both Update and RenderSlot, so typing
 * is timed against the same string that is drawn. A block is placed by the height of its shown
 * lines, so one anchored at the bottom moves up as typed lines join it. Slot 0 stands for all
 * slots in a command and is not drawn.
 */
#include "game/ui/text/UIText.h"

#include "engine/core/text/StringUtil.h"
#include "engine/draw/DrawBase.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/draw/Draw2D.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/style/UILabel.h"
#include "game/world/GameWorld.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace vorn {

namespace {

// A null short name means the slot answers to its long one only.
struct SSlotKeyword {
	const char* m_pszLong;
	const char* m_pszShort;
};

// In the order they are tried; the index is the slot.
const SSlotKeyword kSlotKeywords[kUITextSlots] = {
	{"all", nullptr},
	{"topright", "TR"},
	{"topleft", "TL"},
	{"bottomleft", "BL"},
	{"bottomright", "BR"},
	{"topcenter", "TC"},
	{"bottomcenter", "BC"},
	{"subtitle", "ST"},
	{"center", "C"},
	{"BUBBLE_A", "BA"},
	{"BUBBLE_B", "BB"},
	{"BUBBLE_C", nullptr},
};

// FindStyle's index is stored as the slot's style, so the order here must match the UI_TEXT_
// values.
const char* const kStyleNames[] = {"normal", "typewriter", "normal_no_bkg", "typewriter_no_bkg", "speech_bubble"};

// The draw object's alignment of each slot's text.
const UI32 kSlotAlign[kUITextSlots] = {0, 10, 9, 9, 10, 12, 12, 12, 12, 12, 12, 12};

// A script's number; one the float range cannot hold counts as 0, so that
// no fade or typing step turns into a value without a number.
float ReadNumber(const String& text) {
	const float f = float(ParseFloat(text.GetText() ? text.GetText() : "", nullptr));
	return std::isfinite(f) ? f : 0.0f;
}

// Blanks and tabs skipped; "x" after the first character reads hex digits,
// else an optional sign and decimal digits. Index 1 or more is point 1.
I32 ReadPointIndex(const String& text) {
	const char* p = text.GetText() ? text.GetText() : "";
	while (*p == ' ' || *p == '\t')
		++p;
	// Only whether the value is above zero matters, so no number is built up and a long run of
	// digits cannot overflow. "0x10" and "007" give 1; "-3" and "abc" give 0. The result indexes
	// the slot's point arrays.
	bool bPositive = false;
	if (*p && (p[1] == 'x' || p[1] == 'X')) {
		for (p += 2; *p; ++p) {
			if (*p == ' ' || *p == '\t')
				continue;
			const bool bDigit = (*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f') || (*p >= 'A' && *p <= 'F');
			if (!bDigit)
				break;
			bPositive = bPositive || *p != '0';
		}
		return bPositive ? 1 : 0;
	}
	bool bNegative = false;
	if (*p == '+' || *p == '-')
		bNegative = *p++ == '-';
	for (; *p >= '0' && *p <= '9'; ++p)
		bPositive = bPositive || *p != '0';
	return bPositive && !bNegative ? 1 : 0;
}

I32 FindStyle(const String& name) {
	for (I32 i = 0; i < I32(sizeof(kStyleNames) / sizeof(kStyleNames[0])); ++i)
		if (name.Equals(String(kStyleNames[i]), true))
			return i;
	return -1;
}

CSGObject* FindSpatialNode(CGameWorld* pWorld, const String& name) {
	if (!pWorld || name.IsEmpty())
		return nullptr;
	CSGObject* pNode = SG::Find(pWorld->GetSceneRoot(), name.GetText());
	// A node without a spatial part is treated as not found, since callers want its position.
	return pNode && pNode->GetSpatial() ? pNode : nullptr;
}

// Where the node stands in the world: its transform composed now, standing
// for its spatial part's world position.
Vec3f WorldPosition(CSGObject* pNode) { return SG::ComposeWorldMatrix(pNode).Row(3); }

float LineHeight(CDrawBase* pDraw, I32 iFont) {
	if (!pDraw)
		return 0.0f;
	// The font stays selected afterwards, so the caller has to restore the earlier one.
	pDraw->SelectFont(iFont);
	return float(pDraw->GetFontHeight(0));
}

// Script colours count their alpha once, as the script gave it.
UI32 PackOnce(const Color4& c) { return PackUIColorOnce(c, 1.0f); }

} // namespace

UI32 SUITextSlot::GetShownCount() const {
	const UI32 count = m_aLines.GetCount();
	if (m_iStyle == UI_TEXT_NORMAL)
		return count;
	// The line being typed counts as shown: with five lines and m_iTypingLine 2, three are shown.
	// The wider type keeps the addition from overflowing, and the result is held between 0 and the
	// line count.
	const I64 shown = I64(m_iTypingLine) + 1;
	return shown < 0 ? 0 : (shown < I64(count) ? UI32(shown) : count);
}

TSmartPtr<CUIText> CUIText::Create() { return TSmartPtr<CUIText>(new CUIText); }

CUIText::CUIText() {
	// Each slot carries its own index because the private helpers receive only the slot and choose
	// its alignment and default position by this number.
	for (I32 i = 0; i < kUITextSlots; ++i)
		m_aSlots[i].m_iAnchor = i;
}

I32 CUIText::FindSlot(const String& keyword) {
	for (I32 i = 0; i < kUITextSlots; ++i) {
		const SSlotKeyword& k = kSlotKeywords[i];
		if (keyword.Equals(String(k.m_pszLong), true) || (k.m_pszShort && keyword.Equals(String(k.m_pszShort), true)))
			return i;
	}
	return -1;
}

String CUIText::Command(CGameWorld* pWorld, CSGCamera* pCamera, const String* pArgs) {
	// The array comes without a length: entry 0 is the command, 1 the slot and the rest its
	// parameters. Every command except is_typing needs at least four entries, and print_argb reads
	// six.
	if (!pArgs)
		return String();
	const String& command = pArgs[0];
	const I32 slot = FindSlot(pArgs[1]);
	if (slot < 0)
		return String();
	// A query that returns before anything is changed. For "all" it answers "1" as soon as one
	// slot is typing, and an empty string means no.
	if (command.Equals(String("is_typing"))) {
		bool bTyping = false;
		if (slot == 0) {
			for (const SUITextSlot& s : m_aSlots)
				bTyping = bTyping || s.IsTyping();
		} else {
			bTyping = m_aSlots[slot].IsTyping();
		}
		return String(bTyping ? "1" : "");
	}
	if (slot == 0) {
		// Entry 0 is changed along with the others, although Render passes over it.
		for (SUITextSlot& s : m_aSlots)
			RunOnSlot(s, command, pArgs, pWorld, pCamera);
	} else {
		RunOnSlot(m_aSlots[slot], command, pArgs, pWorld, pCamera);
	}
	return String();
}

void CUIText::RunOnSlot(SUITextSlot& slot, const String& command, const String* pArgs, CGameWorld* pWorld,
						CSGCamera* pCamera) {
	const String& a = pArgs[2];
	const String& b = pArgs[3];
	if (command.Equals(String("print"))) {
		SUITextLine line;
		line.m_Key = a;
		// Colour and font are copied into the line, so a later print_argb or print_font affects
		// only the lines printed after it.
		line.m_Color = slot.m_PrintColor;
		line.m_iFont = slot.m_iPrintFont;
		line.m_Loc.SetKey(a);
		slot.m_aLines.Add(line);
	} else if (command.Equals(String("clear"))) {
		slot.m_aLines.RemoveAll();
		// Without this reset, new lines would count as already typed. Style, print colour, font,
		// attachments and snapshots survive a clear.
		slot.m_iTypingLine = 0;
		slot.m_fTypedCount = 0.0f;
	} else if (command.Equals(String("style"))) {
		const I32 style = FindStyle(a);
		if (style < 0)
			return;
		const bool bTypewriter = style == UI_TEXT_TYPEWRITER || style == UI_TEXT_TYPEWRITER_NO_BKG;
		// Lines already on screen count as typed. With three of them the typing line becomes 3, so
		// typing starts with the fourth.
		if (bTypewriter && slot.m_iStyle == UI_TEXT_NORMAL)
			slot.m_iTypingLine = I32(slot.m_aLines.GetCount());
		slot.m_iStyle = style;
		// A negative speed would make the typed count fall for ever and a
		// script waiting for the end of the typing would never go on.
		const float speed = ReadNumber(b);
		slot.m_fTypingSpeed = speed > 0.0f ? speed : kUITextDefaultSpeed;
	} else if (command.Equals(String("alpha"))) {
		const float target = ReadNumber(a);
		const float time = ReadNumber(b);
		// Both ends get the target, so no blend is left to run. A zero or negative time never
		// reaches the division below.
		if (time <= 0.0001f) {
			slot.m_fAlphaFrom = slot.m_fAlphaTo = target;
			slot.m_fFadeRate = 0.0f;
			slot.m_fFadeRemaining = 0.0f;
		} else {
			// The alpha shown now must be read before the fields it depends on are replaced, so
			// that a fade interrupted halfway goes on without a jump. The remaining share runs
			// from 1 to 0: a time of 2 gives a rate of 0.5, and a dt of 0.5 leaves 0.75.
			slot.m_fAlphaFrom = slot.GetDisplayedAlpha();
			slot.m_fAlphaTo = target;
			slot.m_fFadeRemaining = 1.0f;
			slot.m_fFadeRate = 1.0f / time;
		}
	} else if (command.Equals(String("attach"))) {
		// Only the node is kept, and GetPoint projects it again at each call, so the text follows
		// it. A name that is not found leaves the earlier attachment in place.
		if (CSGObject* pNode = FindSpatialNode(pWorld, a))
			slot.m_aAttach[ReadPointIndex(b)] = pNode;
	} else if (command.Equals(String("attach_snapshot"))) {
		CSGObject* pNode = FindSpatialNode(pWorld, a);
		if (!pNode)
			return;
		const I32 k = ReadPointIndex(b);
		float screen[2] = {0.0f, 0.0f};
		if (!pCamera || !pCamera->ProjectToScreen(screen, WorldPosition(pNode)))
			screen[0] = screen[1] = 0.0f;
		CDrawBase* pDraw = GetUIAppHost() ? GetUIAppHost()->GetUIDraw() : nullptr;
		// The height at this moment goes into the stored y, so lines printed later extend downward
		// from it. For a node at y 400 and a block 60 high, the centre slot stores 370, the two
		// top corners 400 and the others 340.
		const float h = GetShownHeight(slot, pDraw);
		float y = screen[1];
		if (slot.m_iAnchor == 8)
			y -= h * 0.5f;
		else if (slot.m_iAnchor != 1 && slot.m_iAnchor != 2)
			y -= h;
		slot.m_aSnapshot[k] = Vec2f(screen[0], y);
		slot.m_abSnapshotValid[k] = true;
	} else if (command.Equals(String("print_font"))) {
		CDrawBase* pDraw = GetUIAppHost() ? GetUIAppHost()->GetUIDraw() : nullptr;
		slot.m_iPrintFont = pDraw && pDraw->GetFontCollection() ? pDraw->GetFontIndex(a) : -1;
	} else if (command.Equals(String("print_argb"))) {
		slot.m_PrintColor = Color4(ReadNumber(pArgs[2]), ReadNumber(pArgs[3]), ReadNumber(pArgs[4]), ReadNumber(pArgs[5]));
	}
}

StringW CUIText::GetLineText(CGameWorld* pWorld, SUITextLine& line, bool& bNone) {
	bNone = false;
	StringW text = line.m_Loc.GetString();
	// The level's own texts are consulted only when the localisation has no source for the key and
	// the level is marked "not_yet_localized".
	if (line.m_Loc.HasSource() || !pWorld)
		return text;
	const DBRef locale = pWorld->GetLevel().FindChild(String("script")).FindChild(String("locale"));
	if (!locale.IsValid() || !locale.GetBool("not_yet_localized", false))
		return text;
	// ".." names the parent to the database, never a text.
	const DBRef entry = line.m_Key.Equals(String("..")) ? DBRef() : locale.FindChild(line.m_Key);
	const String missing("#");
	const String raw = entry.IsValid() ? entry.GetString("txt", missing) : missing;
	StringW wide;
	const char* p = raw.GetText() ? raw.GetText() : "";
	for (I32 i = 0; i < raw.GetLength(); ++i) {
		// Each byte becomes one character. Going through unsigned char keeps 0xE9 as U+00E9; a
		// signed char would extend to 0xFFE9.
		const char16_t c = char16_t(static_cast<unsigned char>(p[i]));
		wide.Append(&c, 1);
	}
	// "#" is the default for a missing entry, so an entry whose text is just "#" also counts as
	// none.
	bNone = wide.GetLength() == 1 && wide.GetText()[0] == u'#';
	return wide;
}

void CUIText::Update(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	for (SUITextSlot& slot : m_aSlots) {
		if (slot.m_fFadeRemaining > 0.0f)
			slot.m_fFadeRemaining = Clamp01(slot.m_fFadeRemaining - dt * slot.m_fFadeRate);
		if (!slot.IsTyping())
			continue;
		slot.m_fTypedCount += dt * slot.m_fTypingSpeed;
		bool bNone = false;
		// The text is fetched anew at each update. A line of 5 characters ends when the count
		// reaches 6, so it stands complete for one more step before the next begins; a missing
		// text ends at 1. At most one line is finished per update, and the next starts from 0.
		const StringW text = GetLineText(ctx.m_pWorld, slot.m_aLines[UI32(slot.m_iTypingLine)], bNone);
		const I32 length = bNone ? 0 : text.GetLength();
		// The integer part of the count passes the length.
		if (slot.m_fTypedCount >= float(length) + 1.0f) {
			++slot.m_iTypingLine;
			slot.m_fTypedCount = 0.0f;
		}
	}
}

float CUIText::GetShownHeight(SUITextSlot& slot, CDrawBase* pDraw) {
	if (!pDraw)
		return 0.0f;
	// LineHeight selects a font for each line, so the current one is kept and put back.
	const I32 font = pDraw->GetCurrentFontIndex();
	float h = 0.0f;
	const UI32 shown = slot.GetShownCount();
	for (UI32 i = 0; i < shown; ++i)
		h += LineHeight(pDraw, slot.m_aLines[i].m_iFont);
	pDraw->SelectFont(font);
	return h;
}

Vec2f CUIText::GetPoint(I32 slot, I32 k, CGameWorld* pWorld, CSGCamera* pCamera, CDrawBase* pDraw) {
	(void)pWorld;
	if (slot < 0 || slot >= kUITextSlots)
		return Vec2f(0.0f, 0.0f);
	SUITextSlot& s = m_aSlots[slot];
	// Every k other than 0 means point 1, which keeps the index inside the two points.
	return GetPoint(s, k != 0 ? 1 : 0, GetShownHeight(s, pDraw), pCamera, pDraw);
}

Vec2f CUIText::GetPoint(SUITextSlot& slot, I32 k, float h, CSGCamera* pCamera, CDrawBase* pDraw) {
	const I32 anchor = slot.m_iAnchor;
	// The sources are tried in order: the attached node, the snapshot, then the slot's place in
	// the viewport. A node that is gone or has lost its spatial part falls through to the next
	// one, but one that cannot be projected gives (0, 0).
	if (CSGObject* pNode = slot.m_aAttach[k].Get()) {
		if (pNode->GetSpatial()) {
			float screen[2] = {0.0f, 0.0f};
			if (!pCamera || !pCamera->ProjectToScreen(screen, WorldPosition(pNode)))
				return Vec2f(0.0f, 0.0f);
			if (anchor == 1 || anchor == 2)
				return Vec2f(screen[0], screen[1]);
			return Vec2f(screen[0], anchor == 8 ? screen[1] - h * 0.5f : screen[1] - h);
		}
	}
	if (slot.m_abSnapshotValid[k])
		return slot.m_aSnapshot[k];
	// The returned y is the top of the block, so bottom slots subtract its height. In a 1280 x 720
	// viewport at the origin, a block 60 high starts at (18, 645) for slot 3 and at y 330 for slot
	// 8. The default ignores k, so both points coincide.
	const RectI view = pDraw ? pDraw->GetViewport() : RectI {0, 0, 0, 0};
	const float x = float(view.x), y = float(view.y), w = float(view.w), rh = float(view.h);
	switch (anchor) {
	case 1:
		return Vec2f(x + w - 18.0f, y + 15.0f);
	case 2:
		return Vec2f(x + 18.0f, y + 15.0f);
	case 3:
		return Vec2f(x + 18.0f, y + rh - 15.0f - h);
	case 4:
		return Vec2f(x + w - 18.0f, y + rh - 15.0f - h);
	case 5:
	case 11:
		return Vec2f(x + w / 2.0f, y + 15.0f);
	case 8:
		return Vec2f(x + w / 2.0f, y + rh / 2.0f - h / 2.0f);
	case 9:
		return Vec2f(x + w / 2.0f, y + rh / 2.0f);
	default: // 6, 7, 10
		return Vec2f(x + w / 2.0f, y + rh - 15.0f - h);
	}
}

void CUIText::Render(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	// The slots overwrite alignment, colour and font, which are put back once all are drawn.
	const UI32 align = pDraw->m_uiAlign;
	const UI32 color = pDraw->m_auiColors[0];
	const I32 font = pDraw->GetCurrentFontIndex();
	for (I32 i = 1; i < kUITextSlots; ++i)
		RenderSlot(m_aSlots[i], ctx);
	pDraw->m_uiAlign = align;
	pDraw->m_auiColors[0] = color;
	pDraw->SelectFont(font);
}

void CUIText::RenderSlot(SUITextSlot& slot, SUIRenderContext& ctx) {
	const UI32 shown = slot.GetShownCount();
	if (shown == 0)
		return;
	CDrawBase* pDraw = ctx.m_pDraw;
	const float h = GetShownHeight(slot, pDraw);
	const Vec2f p0 = GetPoint(slot, 0, h, ctx.m_pCamera, pDraw);
	// The second point is used only by the speech bubble, as the position handed over with its
	// box.
	const Vec2f p1 = GetPoint(slot, 1, h, ctx.m_pCamera, pDraw);
	const UI32 align = kSlotAlign[slot.m_iAnchor];
	const float shownAlpha = slot.GetDisplayedAlpha();
	pDraw->m_uiAlign = align;
	Vec2f pen = p0;
	for (UI32 i = 0; i < shown; ++i) {
		SUITextLine& line = slot.m_aLines[i];
		// Such a key draws nothing; it moves the pen down by the height of the font selected at
		// that moment.
		if (std::string_view(line.m_Key.GetText() ? line.m_Key.GetText() : "").find("newline") != std::string_view::npos) {
			pen.y += float(pDraw->GetFontHeight(0));
			continue;
		}
		bool bNone = false;
		StringW text = GetLineText(ctx.m_pWorld, line, bNone);
		if (bNone)
			return;
		// Only the line being typed is cut. A count of 3.7 shows three characters, and a count at
		// or past the length shows the whole line.
		if (slot.IsTypedStyle() && I32(i) == slot.m_iTypingLine && slot.m_fTypedCount >= 0.0f &&
			slot.m_fTypedCount < float(text.GetLength())) {
			StringW part;
			part.Assign(text.GetText(), I32(slot.m_fTypedCount));
			text = part;
		}
		pDraw->SelectFont(line.m_iFont);
		// The script's alpha is multiplied by the slot's fade: 0.8 at half fade gives 0.4.
		const float lineAlpha = line.m_Color.a * shownAlpha;
		const UI32 textColor = PackOnce(Color4(lineAlpha, line.m_Color.r, line.m_Color.g, line.m_Color.b));
		pDraw->m_auiColors[0] = textColor;
		if (slot.m_iStyle == UI_TEXT_NORMAL || slot.m_iStyle == UI_TEXT_TYPEWRITER) {
			// The backing is 8 wider than the text, 4 on each side. Centred text needs no shift;
			// otherwise the aligned edge moves out by 4, so right-aligned text 100 wide at x 500
			// gets a box from 396 to 504.
			const float w = MeasureUILabel(pDraw, text) + 8.0f;
			const float x = (align & ALIGN_HCENTER) ? pen.x : (align & ALIGN_RIGHT) ? pen.x + 4.0f : pen.x - 4.0f;
			// Black at half the text's alpha, so it fades along with the text.
			pDraw->m_auiColors[0] = PackOnce(Color4(0.5f * shownAlpha * line.m_Color.a, 0.0f, 0.0f, 0.0f));
			pDraw->FillRect(0, 0, x, pen.y, w, float(pDraw->GetFontHeight(0)));
			// Alignment, font and colour are set again so that the text does not depend on what
			// FillRect leaves behind.
			pDraw->m_uiAlign = align;
			pDraw->SelectFont(line.m_iFont);
			pDraw->m_auiColors[0] = textColor;
		} else if (slot.m_iStyle == UI_TEXT_SPEECH_BUBBLE) {
			const float wrap = float(pDraw->GetViewport().w) / 2.0f;
			// A short text keeps its own width and a long one wraps at half the viewport. The
			// bubble adds 150 each way: a text of 200 x 40 gets one of 350 x 190.
			const float tw = std::min(MeasureUILabel(pDraw, text), wrap);
			const float th = MeasureUILabelHeight(pDraw, text, wrap);
			const float bw = tw + 150.0f, bh = th + 150.0f;
			float x = pen.x, y = pen.y;
			// The pen is an anchor while the bubble needs its top left corner, so the alignment is
			// taken out by hand.
			if (align & ALIGN_HCENTER)
				x -= bw / 2.0f;
			else if (align & ALIGN_RIGHT)
				x -= bw;
			if (align & ALIGN_VCENTER)
				y -= bh / 2.0f;
			else if (align & ALIGN_BOTTOM)
				y -= bh;
			// For text aligned to the top this leaves a margin of 75 above it and the same below.
			y -= 75.0f;
			// Only CDraw2D has the bubble; with another draw object the text is still drawn,
			// without it.
			if (CDraw2D* pDraw2D = dynamic_cast<CDraw2D*>(pDraw))
				pDraw2D->DrawSpeechBubble(Rect(x, y, bw, bh), Color4(1.0f, 0.95f, 0.95f, 0.95f), p1.x, p1.y,
										  lineAlpha);
			pDraw->m_uiAlign = align;
			pDraw->SelectFont(line.m_iFont);
			pDraw->m_auiColors[0] = textColor;
			// Wrapped at the width the bubble was measured for. The plain label at the end of the
			// loop must then be skipped, or the text would be drawn twice.
			DrawUILabelWrapped(pDraw, pen.x, pen.y, wrap, 0, text);
			continue;
		}
		DrawUILabel(pDraw, pen.x, pen.y, 0, text);
	}
}

} // namespace vorn
