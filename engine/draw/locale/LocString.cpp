#include "engine/draw/locale/LocString.h"

#include "engine/draw/locale/LocaleManager.h"

namespace vorn {

void SLocString::Resolve() {
	CLocaleManager* pManager = CLocaleManager::Get();
	const bool current =
		m_Source.Get() && !m_Text.IsEmpty() && pManager && m_uiGeneration == pManager->GetGeneration();
	// A text of constants rendered for this generation stays as it is; only
	// live values are read again.
	if (current && !m_Source.Get()->IsLive())
		return;
	if (!current && !m_Key.IsEmpty() && pManager)
		m_Source = pManager->FindString(m_Key.GetText(), m_uiGeneration, m_uiFlags);
	const locale::CComponentString* pSource = m_Source.Get();
	if (!pSource) {
		// A key the language lacks is widened once and then kept.
		if (m_bKeyText)
			return;
		m_Text.Clear();
		for (I32 i = 0; i < m_Key.GetLength(); ++i) {
			const char16_t unit = char16_t(UI8(m_Key[i]));
			m_Text.Append(&unit, 1);
		}
		m_bKeyText = true;
		return;
	}
	m_bKeyText = false;
	m_Text.Clear();
	pSource->AppendText(m_Text);
}

} // namespace vorn
