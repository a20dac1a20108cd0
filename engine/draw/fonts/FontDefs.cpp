// Registers the generated fonts; written by tools/fontgen, do not edit.
#include "engine/draw/fonts/FontDefs.h"

#include "engine/draw/fonts/cjk.h"
#include "engine/draw/fonts/editorfont_16.h"
#include "engine/draw/fonts/large.h"
#include "engine/draw/fonts/mail_body.h"
#include "engine/draw/fonts/medium.h"
#include "engine/draw/fonts/medium_bold.h"
#include "engine/draw/fonts/small.h"
#include "engine/draw/fonts/small_bold.h"
#include "engine/draw/fonts/tiny.h"
#include "engine/draw/fonts/tiny_bold.h"

namespace vorn::font_def {

void RegisterFontDefs(CFontDefTable& table) {
	Ccjk::Register(table);
	Ceditorfont_16::Register(table);
	Clarge::Register(table);
	Cmail_body::Register(table);
	Cmedium::Register(table);
	Cmedium_bold::Register(table);
	Csmall::Register(table);
	Csmall_bold::Register(table);
	Ctiny::Register(table);
	Ctiny_bold::Register(table);
}

} // namespace vorn::font_def
