// The EGL driver without rendering, through libglvnd as the web process
// meets it: the only driver (__EGL_VENDOR_LIBRARY_FILENAMES names its
// manifest), a surfaceless display that initialises, and nothing that draws.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <gtest/gtest.h>

#include <string>

namespace {

EGLDisplay surfaceless_display() {
    auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (get_display == nullptr) return EGL_NO_DISPLAY;
    return get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

TEST(EglNone, OffersASurfacelessDisplayThatInitialises) {
    const std::string client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    EXPECT_NE(client.find("EGL_MESA_platform_surfaceless"), std::string::npos) << client;
    EXPECT_NE(client.find("EGL_EXT_platform_base"), std::string::npos) << client;

    const EGLDisplay display = surfaceless_display();
    ASSERT_NE(display, EGL_NO_DISPLAY);
    EGLint major = 0;
    EGLint minor = 0;
    ASSERT_TRUE(eglInitialize(display, &major, &minor));
    EXPECT_EQ(major * 10 + minor, 15);
    EXPECT_STREQ(eglQueryString(display, EGL_EXTENSIONS), "");
    EXPECT_TRUE(eglBindAPI(EGL_OPENGL_ES_API));
    EXPECT_TRUE(eglTerminate(display));
    // Any other display: none.
    EXPECT_EQ(eglGetDisplay(EGL_DEFAULT_DISPLAY), EGL_NO_DISPLAY);
}

TEST(EglNone, NothingDraws) {
    const EGLDisplay display = surfaceless_display();
    ASSERT_TRUE(eglInitialize(display, nullptr, nullptr));
    EGLint count = -1;
    EXPECT_TRUE(eglGetConfigs(display, nullptr, 0, &count));
    EXPECT_EQ(count, 0);
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    count = -1;
    EXPECT_TRUE(eglChooseConfig(display, wanted, &config, 1, &count));
    EXPECT_EQ(count, 0);

    const EGLint es2[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EXPECT_EQ(eglCreateContext(display, config, EGL_NO_CONTEXT, es2), EGL_NO_CONTEXT);
    EXPECT_EQ(eglGetError(), EGL_BAD_CONFIG);
    EXPECT_EQ(eglGetError(), EGL_SUCCESS);  // read once
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EXPECT_EQ(eglCreatePbufferSurface(display, config, size), EGL_NO_SURFACE);
    EXPECT_EQ(eglGetError(), EGL_BAD_CONFIG);
    // Making nothing current is allowed, and is all there is.
    EXPECT_TRUE(eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT));
    EXPECT_TRUE(eglReleaseThread());
}

}  // namespace
