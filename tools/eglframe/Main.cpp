// The floor under a headless start of the program: what any headless frame
// costs before the game does anything. It opens Mesa's surfaceless EGL
// display with a pbuffer of the program's default size, makes an OpenGL ES 3
// context current (the same choices as the program's headless shell),
// builds one small program, draws one full-screen triangle, swaps, reads a
// pixel back and closes. Timing the program's own console run beside this
// one shows what the game adds on top of the platform's start-up.
//
//   eglframe [WxH]
//
// Prints the pixel it read ("eglframe: 1280 x 720, pixel 0x33cc66ff") and
// exits 0, or names the step that failed and exits 1.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>

namespace {

int Fail(const char* what) {
	std::fprintf(stderr, "eglframe: %s failed (EGL error 0x%x, GL error 0x%x)\n", what, unsigned(eglGetError()),
		unsigned(glGetError()));
	return 1;
}

GLuint Compile(GLenum kind, const char* source) {
	const GLuint shader = glCreateShader(kind);
	glShaderSource(shader, 1, &source, nullptr);
	glCompileShader(shader);
	GLint ok = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	return ok ? shader : 0;
}

} // namespace

int main(int argc, char** argv) {
	int width = 1280, height = 720;
	char tail = 0;
	if (argc > 1 && (std::sscanf(argv[1], "%dx%d%c", &width, &height, &tail) != 2 || width < 1 || height < 1)) {
		std::fprintf(stderr, "usage: eglframe [WxH]\n");
		return 2;
	}
	auto getPlatformDisplay =
		reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	EGLDisplay display =
		getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : EGL_NO_DISPLAY;
	if (display == EGL_NO_DISPLAY)
		display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr))
		return Fail("eglInitialize");
	if (!eglBindAPI(EGL_OPENGL_ES_API))
		return Fail("eglBindAPI");
	const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_RED_SIZE,
		8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
	EGLConfig config = nullptr;
	EGLint count = 0;
	if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
		return Fail("eglChooseConfig");
	const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
	const EGLSurface surface = eglCreatePbufferSurface(display, config, size);
	if (surface == EGL_NO_SURFACE)
		return Fail("eglCreatePbufferSurface");
	const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
	const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
	if (context == EGL_NO_CONTEXT)
		return Fail("eglCreateContext");
	if (!eglMakeCurrent(display, surface, surface, context))
		return Fail("eglMakeCurrent");

	const GLuint vertex = Compile(GL_VERTEX_SHADER,
		"#version 100\nattribute vec2 position;\nvoid main() { gl_Position = vec4(position, 0.0, 1.0); }\n");
	const GLuint fragment = Compile(GL_FRAGMENT_SHADER,
		"#version 100\nprecision mediump float;\nuniform vec4 u_color;\nvoid main() { gl_FragColor = u_color; }\n");
	if (!vertex || !fragment)
		return Fail("glCompileShader");
	const GLuint program = glCreateProgram();
	glAttachShader(program, vertex);
	glAttachShader(program, fragment);
	glBindAttribLocation(program, 0, "position");
	glLinkProgram(program);
	GLint linked = 0;
	glGetProgramiv(program, GL_LINK_STATUS, &linked);
	if (!linked)
		return Fail("glLinkProgram");

	// One frame: clear, one triangle over the whole target, swap, read back.
	static const float s_aCorners[6] = {-1.0f, 1.0f, -1.0f, -3.0f, 3.0f, 1.0f};
	GLuint buffer = 0;
	glGenBuffers(1, &buffer);
	glBindBuffer(GL_ARRAY_BUFFER, buffer);
	glBufferData(GL_ARRAY_BUFFER, sizeof s_aCorners, s_aCorners, GL_STATIC_DRAW);
	glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
	glEnableVertexAttribArray(0);
	glViewport(0, 0, width, height);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	glUseProgram(program);
	glUniform4f(glGetUniformLocation(program, "u_color"), 0.2f, 0.8f, 0.4f, 1.0f);
	glDrawArrays(GL_TRIANGLES, 0, 3);
	eglSwapBuffers(display, surface);
	unsigned char pixel[4] = {};
	glReadPixels(width / 2, height / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	if (glGetError() != GL_NO_ERROR)
		return Fail("drawing the frame");
	std::printf("eglframe: %d x %d, pixel 0x%02x%02x%02x%02x\n", width, height, pixel[0], pixel[1], pixel[2], pixel[3]);

	glDeleteBuffers(1, &buffer);
	glDeleteProgram(program);
	glDeleteShader(vertex);
	glDeleteShader(fragment);
	eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	eglDestroyContext(display, context);
	eglDestroySurface(display, surface);
	eglTerminate(display);
	eglReleaseThread();
	return 0;
}
