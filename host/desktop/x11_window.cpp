#include "x11_window.h"

#include <SDL_syswm.h>
#include <unistd.h>

#if defined(SDL_VIDEO_DRIVER_X11) && defined(LH_X11)
#define LH_USE_X11 1
#include <X11/Xatom.h>
#endif

#include <atomic>

namespace desktop {
namespace {

#if LH_USE_X11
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

bool x11(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}
#endif

}  // namespace

void catchX11Errors(SDL_Window* window) {
#if LH_USE_X11
    SDL_SysWMinfo info;
    if (!x11(window, info)) return;
    gWindow = info.info.x11.window;
    XSetErrorHandler(onError);
    XSetIOErrorHandler(onConnectionLost);
#else
    (void)window;
#endif
}

bool x11WindowGone() {
#if LH_USE_X11
    return gGone.load();
#else
    return false;
#endif
}

void x11OnEveryDesktop(SDL_Window* window, bool on) {
#if LH_USE_X11
    SDL_SysWMinfo info;
    if (!x11(window, info)) return;
    Display* d = info.info.x11.display;
    // The window manager's own request (EWMH): 0xFFFFFFFF is every desktop.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = XInternAtom(d, "_NET_WM_DESKTOP", False);
    e.xclient.format = 32;
    long current = 0;
    if (!on) {
        Atom type;
        int format;
        unsigned long items, left;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CURRENT_DESKTOP", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &left, &data) == Success && data && items == 1)
            current = long(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
    }
    e.xclient.data.l[0] = on ? long(0xFFFFFFFFul) : current;
    e.xclient.data.l[1] = 2;   // from a pager-like source: honoured as asked
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(d);
#else
    (void)window;
    (void)on;
#endif
}

}  // namespace desktop
