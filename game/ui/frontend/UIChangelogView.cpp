/*
 * Gathers the change log's texts from the language data and shows them as one scrolling column.
 * CreateContent asks the locale manager for its string keys, SelectChangelogIds filters and sorts
 * them, and BuildChangelogText looks up and joins their texts. The result goes into a text control
 * inside the scroll view, which is resized to its measured height so that the scroll bounds can
 * follow.
 */
#include "game/ui/frontend/UIChangelogView.h"

#include "engine/draw/locale/LocaleManager.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIChangelogView, IUIFramedView);

namespace {

const char kChangelogPrefix[] = "ui_changelog_msg";
constexpr I32 kChangelogPrefixLength = 16;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool IsChangelogId(const String& id) {
	if (id.GetLength() < kChangelogPrefixLength)
		return false;
	for (I32 i = 0; i < kChangelogPrefixLength; ++i)
		if (LowerAscii(id[i]) != kChangelogPrefix[i])
			return false;
	return true;
}

// Byte by byte as signed characters; a prefix is the smaller.
bool ComesAfter(const String& a, const String& b) {
	// The ids compare as text, not as numbers: between "ui_changelog_msg2" and
	// "ui_changelog_msg10" the first difference is '2' against '1', so 2 ranks as newer than 10.
	// Numbered ids need equal digit counts to sort by number.
	const I32 n = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
	for (I32 i = 0; i < n; ++i) {
		const signed char ca = static_cast<signed char>(a[i]);
		const signed char cb = static_cast<signed char>(b[i]);
		if (ca != cb)
			return ca > cb;
	}
	return a.GetLength() > b.GetLength();
}

} // namespace

TArray<String> SelectChangelogIds(const TArray<String>& ids) {
	TArray<String> chosen;
	for (UI32 i = 0; i < ids.GetCount(); ++i)
		if (IsChangelogId(ids[i]))
			chosen.Add(ids[i]);
	const UI32 n = chosen.GetCount();
	// Written as pass + 1 < n because n is unsigned: with an empty list n - 1 would wrap round to
	// a huge value. The swap needs a strictly greater id, which is what leaves equal ones in
	// place.
	for (UI32 pass = 0; pass + 1 < n; ++pass)
		for (UI32 j = 0; j + 1 < n - pass; ++j)
			if (ComesAfter(chosen[j + 1], chosen[j])) {
				const String held = chosen[j];
				chosen[j] = chosen[j + 1];
				chosen[j + 1] = held;
			}
	return chosen;
}

StringW BuildChangelogText(const TArray<String>& ids) {
	StringW text;
	for (UI32 i = 0; i < ids.GetCount(); ++i) {
		const StringW entry = SLocString(ids[i]).GetString();
		if (entry.IsEmpty())
			continue;
		if (!text.IsEmpty())
			text.Append(u"\n\n");
		text.Append(entry);
	}
	return text;
}

UIChangelogView::UIChangelogView() : IUIFramedView(GetUIStyle("view_changelog"), String("ui_changelog_title")) {}

UIChangelogView::~UIChangelogView() { m_ScrollView.Reset(); }

void UIChangelogView::CreateContent(const Rect& frame) {
	SetRect(Rect(frame.x + frame.w * 0.5f, frame.y + frame.h * 0.5f, WIDTH, HEIGHT));
	const DBRef& style = GetStyleNode();
	TSmartPtr<UIScrollView> spScroll = MakeRef<UIScrollView>(this, style.FindChild("scroll_view"));
	IUIItem* pScroll = AddChild(spScroll, String("scroll_view"), Rect(0.0f, 0.0f, m_Content.w, m_Content.h));
	if (!pScroll)
		return;
	m_ScrollView = spScroll.Get();
	TArray<String> ids;
	if (CLocaleManager* pLocale = CLocaleManager::Get())
		pLocale->GetStringKeys(ids);
	const StringW text = BuildChangelogText(SelectChangelogIds(ids));
	const Rect& area = pScroll->GetContentRect();
	TSmartPtr<UIStaticTextCtrl> spText = MakeRef<UIStaticTextCtrl>(this, style.FindChild("message"), text);
	UIStaticTextCtrl* pText = static_cast<UIStaticTextCtrl*>(
		pScroll->AddChild(spText, String("msg"), Rect(0.0f, 8.0f, area.w, area.h - 8.0f)));
	if (!pText)
		return;
	IUIAppHost* pHost = GetUIAppHost();
	// Rounded up so that a fraction of a pixel is not lost from the text. The new height has to be
	// set before UpdateContentBounds for the bounds to take it in.
	const float height = std::ceil(pText->MeasureText(pHost ? pHost->GetUIDraw() : nullptr).y);
	const Rect& f = pText->GetFrame();
	pText->SetRect(Rect(f.x, f.y, f.w, height));
	spScroll->UpdateContentBounds();
}

} // namespace vorn
