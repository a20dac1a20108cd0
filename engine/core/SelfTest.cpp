#include "engine/core/SelfTest.h"

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/text/StringUtil.h"

namespace vorn {

namespace {

struct SSelfTestStrings {
	String m_strFirst;
	String m_strSecond;
	String m_strThird;
};

} // namespace

bool RunEngineSelfTest() {
	bool ok = true;

	// Strings made and destroyed together.
	{
		SSelfTestStrings strings;
		strings.m_strFirst = String("korv");
		strings.m_strSecond = String("bulle");
		strings.m_strThird = String("hello");
		ok = ok && strings.m_strSecond.GetLength() == 5 && strings.m_strThird.Equals(String("HELLO"), true);
	}

	// Three objects whose only references end up in an array.
	TArray<TSmartPtr<CTestObjectCXX>> objects;
	CTestObjectCXX* apObjects[3] = {new CTestObjectCXX(5, 3), new CTestObjectCXX(100, 200), new CTestObjectCXX(0.0f)};
	TWeakRef<CTestObjectCXX> aWeak[3];
	for (int i = 0; i < 3; ++i) {
		apObjects[i]->AddRef();
		aWeak[i].Set(apObjects[i]);
	}
	for (int i = 0; i < 3; ++i)
		objects.Add(TSmartPtr<CTestObjectCXX>(apObjects[i]));
	for (int i = 0; i < 3; ++i)
		apObjects[i]->Release();
	ok = ok && objects.GetCount() == 3;
	for (UI32 i = 0; i < objects.GetCount(); ++i)
		ok = ok && objects[i]->GetRefCount() == 1;
	ok = ok && objects[1]->m_iFirst == 100 && objects[1]->m_iSecond == 200;

	// A copy shares the text; parsing a word as a number gives nothing.
	{
		String first("korv");
		String second = first;
		ok = ok && second.Equals(first) && ParseFloat(second.GetText(), nullptr) == 0.0f;
	}

	// Releasing the array's entries destroys the objects.
	for (UI32 i = 0; i < objects.GetCount(); ++i)
		objects[i].Release();
	for (int i = 0; i < 3; ++i)
		ok = ok && aWeak[i].Get() == nullptr;
	objects.RemoveAll();

	return ok;
}

} // namespace vorn
