#include "x11_errors.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace desktop {
namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
std::atomic<unsigned long> gWindow{0};
std::atomic<bool> gGone{false};

// Errors about our window mean it is gone; the rest (a request that raced a closing window)
// are ignored, as a window manager's own client libraries do.
int onError(Display*, XErrorEvent* e) {
    if (e->error_code == BadWindow && e->resourceid == gWindow.load()) gGone = true;
    return 0;
}

// Xlib exits when the handler returns: say so in one line first.
int onConnectionLost(Display*) {
    static const char kLine[] = "little-hooves: the connection to the display was lost\n";
    ssize_t ignored = ::write(2, kLine, sizeof kLine - 1);
    (void)ignored;
    ::_exit(kWindowGone);
}
#endif

}  // namespace

void catchX11Errors(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    gWindow = info.info.x11.window;
    // Xlib is loaded with SDL's X11 driver; looked up rather than linked, so nothing is added
    // to what the program needs.
    using SetError = XErrorHandler (*)(XErrorHandler);
    using SetIOError = XIOErrorHandler (*)(XIOErrorHandler);
    auto setError = reinterpret_cast<SetError>(::dlsym(RTLD_DEFAULT, "XSetErrorHandler"));
    auto setIOError = reinterpret_cast<SetIOError>(::dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
    if (setError) setError(onError);
    if (setIOError) setIOError(onConnectionLost);
#else
    (void)window;
#endif
}

bool x11WindowGone() {
#if defined(SDL_VIDEO_DRIVER_X11)
    return gGone.load();
#else
    return false;
#endif
}

}  // namespace desktop
